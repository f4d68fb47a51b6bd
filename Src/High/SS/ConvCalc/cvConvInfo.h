// zcvConvInfo: one converter description as a form-set template's
// information record gives it, kept in the process-wide pool of such blocks.
#pragma once

#include <cstdint>

#include "Src/Low/P/OSFS/osMovBuf.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zctFormSet;
class zcvAttInfo;
class zcvClientConvInfo;

class zcvConvInfo : public zosMoveablePoolObject {
public:
    zcvConvInfo(const zpString& sourceID, zctFormSet* formSet, const zpString& description, uint16_t number,
                uint32_t kind, uint16_t option1, uint16_t option2, uint16_t option3, const zpString& converterID,
                uint32_t flagWord, const zpString& text4, const zpString& text5, uint16_t word1, uint16_t word2);
    ~zcvConvInfo() override;

    // A new description from a loaded information record, in the pool (null when it cannot be had).
    static zcvConvInfo* Create(zpError& rError, const zcvAttInfo& info, zctFormSet* formSet, uint16_t number);
    // The pool all descriptions come from.
    static zosMoveablePool& Pool();

    // The copy a caller keeps, fields in the setter's order.
    void CopyTo(zcvClientConvInfo& out) const;

    const zpString& GetSourceID() const { return mSourceID; }
    zctFormSet* GetFormSet() const { return mFormSet; }
    const zpString& GetDescription() const { return mDescription; }
    uint16_t GetConversionNumber() const { return mNumber; }
    uint32_t GetKind() const { return mKind; }
    uint16_t GetOption1() const { return mOption1; }
    uint16_t GetOption2() const { return mOption2; }
    uint16_t GetOption3() const { return mOption3; }
    uint16_t GetOption4() const { return mOption4; }
    void SetOption4(uint16_t v) { mOption4 = v; }
    const zpString& GetConverterID() const { return mConverterID; }
    uint32_t GetFlagWord() const { return mFlagWord; }
    const zpString& GetText4() const { return mText4; }
    const zpString& GetText5() const { return mText5; }
    uint16_t GetWord1() const { return mWord1; }
    uint16_t GetWord2() const { return mWord2; }

private:
    zpString mSourceID;
    zctFormSet* mFormSet;
    zpString mDescription;
    uint16_t mNumber;
    uint32_t mKind;
    uint16_t mOption1, mOption2, mOption3;
    uint16_t mOption4 = 0;
    zpString mConverterID;
    uint32_t mFlagWord;
    zpString mText4, mText5;
    uint16_t mWord1, mWord2;
};
