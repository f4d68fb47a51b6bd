// zcvConversionList: the converters the loaded templates offer.
//
// Every form-set template can hold converters, one entry each in its
// conversion information attribute. A list walks one template or every
// template of the entity list's template list, keeps the entries that pass
// its filters (source id, kind, converter id, include-self) as pooled
// descriptions and hands them out one at a time as zcvClientConvInfo copies.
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

class zccEntityList;
class zccFormSetInfoList;
class zosPath;
class zcvConvInfo;
class zctFormSetList;

class zcvConversionList : public zpBase {
public:
    // Kind 2 takes every kind; an empty source id every source; an empty template id every
    // template; no converter id every converter (its id compared ignoring case).
    // 103 without template list or named template, 530 when the list's first template is missing.
    zcvConversionList(zpError& rError, zccEntityList* owner, const zpString& sourceID, const zpString& templateID,
                      const zpString* converterID, uint32_t kind, uint16_t includeSelf);
    zcvConversionList(zpError& rError, zccEntityList* owner, const zpString& sourceID, const zpString& templateID,
                      uint32_t kind, uint16_t includeSelf);
    // The file conversions (kind 3) whose source form set the source data file holds; those
    // whose target form set the target data file already holds are marked target-present.
    // An empty path is not read; the end of a file is no error.
    zcvConversionList(zpError& rError, zccEntityList* owner, const zosPath& sourceFile, const zosPath& targetFile);
    // The same over a template list directly.
    zcvConversionList(zpError& rError, zctFormSetList* templates, const zpString& sourceID,
                      const zpString& templateID, const zpString* converterID, uint32_t kind, uint16_t includeSelf);
    ~zcvConversionList() override;
    zcvConversionList(const zcvConversionList&) = delete;
    zcvConversionList& operator=(const zcvConversionList&) = delete;

    uint16_t GetCount() const { return uint16_t(mConverters.size()); }
    // 5 at or past the count (out unchanged).
    zpError GetAt(zpError& rError, uint16_t index, zcvClientConvInfo& out) const;
    // The first converter equal to the description in every field; the count when none.
    uint16_t FindIndex(const zcvClientConvInfo& info) const;
    // 5 when FindIndex finds none.
    void MarkTargetPresent(zpError& rError, const zcvClientConvInfo& info, uint16_t value);

    const zccFormSetInfoList& GetSourceDirectory() const { return *mSourceDirectory; }
    const zccFormSetInfoList& GetTargetDirectory() const { return *mTargetDirectory; }

private:
    void Build(zpError& rError, zctFormSetList* templates, const zpString& sourceID, const zpString& templateID,
               const zpString* converterID, uint32_t kind, uint16_t includeSelf);
    void Walk(zpError& rError, zctFormSet* formSet, const zpString& sourceID, const zpString* converterID,
              uint32_t kind, uint16_t includeSelf);

    std::vector<zcvConvInfo*> mConverters;
    std::unique_ptr<zccFormSetInfoList> mSourceDirectory;
    std::unique_ptr<zccFormSetInfoList> mTargetDirectory;
};
