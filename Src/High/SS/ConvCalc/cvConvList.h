// zcvConversionList: the converters that bring one form set up to date from another.
//
// The fed-to-state update asks for the conversions from the main form set
// into each state form set. The conversion code comes with its subsystem;
// until then the installed builder finds no converters, so the update only
// runs the calculations. A host or a test installs its own builder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccFormSet;
class zctFormSet;

// A caller's copy of one converter description.
class zcvClientConvInfo : public zpBase {
public:
    zcvClientConvInfo() = default;
    zcvClientConvInfo(const zcvClientConvInfo& other) = default;
    zcvClientConvInfo& operator=(const zcvClientConvInfo& other) = default;
    ~zcvClientConvInfo() override;

    // Every field but the client word.
    void Set(const zpString& sourceID, zctFormSet* targetTemplate, const zpString& description,
             uint16_t conversionNumber, uint32_t kind, const zpString& converterID, uint32_t entryFlags,
             const zpString& text4, const zpString& text5, uint16_t word1, uint16_t word2, uint16_t recalculateAfter,
             uint16_t fromState, uint16_t codeSectionFlag, uint16_t targetPresent);
    void SetClientWord(uint32_t word) { mClientWord = word; }

    const zpString& GetSourceID() const { return mSourceID; }
    zctFormSet* GetTargetTemplate() const { return mTarget; }
    const zpString& GetDescription() const { return mDescription; }
    uint16_t GetConversionNumber() const { return mNumber; }
    uint32_t GetKind() const { return mKind; }
    uint16_t GetRecalculateAfter() const { return mRecalculateAfter; }
    uint16_t GetFromState() const { return mFromState; }
    uint16_t GetCodeSectionFlag() const { return mCodeSectionFlag; }
    uint16_t GetTargetPresent() const { return mTargetPresent; }
    const zpString& GetConverterID() const { return mConverterID; }
    uint32_t GetEntryFlags() const { return mEntryFlags; }
    bool GetEntryFlag16() const { return (mEntryFlags & 0x10000) != 0; }
    bool GetEntryFlag17() const { return (mEntryFlags & 0x20000) != 0; }
    bool GetEntryFlag18() const { return (mEntryFlags & 0x40000) != 0; }
    const zpString& GetText4() const { return mText4; }
    const zpString& GetText5() const { return mText5; }
    uint16_t GetWord1() const { return mWord1; }
    uint16_t GetWord2() const { return mWord2; }
    uint32_t GetClientWord() const { return mClientWord; }

private:
    zpString mSourceID;
    zctFormSet* mTarget = nullptr;
    zpString mDescription;
    uint16_t mNumber = 0;
    uint32_t mKind = 0;
    uint16_t mRecalculateAfter = 0;
    uint16_t mFromState = 0;
    uint16_t mCodeSectionFlag = 0;
    uint16_t mTargetPresent = 0;
    zpString mConverterID;
    uint32_t mEntryFlags = 0;
    zpString mText4;
    zpString mText5;
    uint16_t mWord1 = 0;
    uint16_t mWord2 = 0;
    uint32_t mClientWord = 0;
};

class zcvConversionList {
public:
    virtual ~zcvConversionList();
    // The converters from source into target that apply, in list order.
    virtual std::vector<zcvClientConvInfo> Build(zpError& rError, zccFormSet* source, zccFormSet* target);
    // Runs one converter from source into target.
    virtual void Convert(zpError& rError, const zcvClientConvInfo& converter, zccFormSet* source, zccFormSet* target);

    // The process-wide list (never null); Install hands back the one before
    // (null installs the empty default again).
    static zcvConversionList& Get();
    static std::unique_ptr<zcvConversionList> Install(std::unique_ptr<zcvConversionList> list);
};
