// Converter descriptions from the information records.
#include "Src/High/SS/ConvCalc/cvConvInfo.h"

#include "Src/High/SS/ConvCalc/cvConvList.h"
#include "Src/Low/AT/ConvCalc/cvAtInfo.h"
#include "Src/Low/P/Primary/pExcept.h"

// Turns one loaded information record into a pooled zcvConvInfo and copies such an entry into a
// caller's zcvClientConvInfo. Create reads the texts first, because those reads can fail, and
// builds the object only when they have all succeeded. The form-set pointer is kept as given and
// is not deleted here. The fourth option does not come from the record: it starts at 0 and changes
// only through SetOption4.
static const char kThisFile[] = "Src/High/SS/ConvCalc/cvConvInfo";

zcvConvInfo::zcvConvInfo(const zpString& sourceID, zctFormSet* formSet, const zpString& description, uint16_t number,
                         uint32_t kind, uint16_t option1, uint16_t option2, uint16_t option3,
                         const zpString& converterID, uint32_t flagWord, const zpString& text4, const zpString& text5,
                         uint16_t word1, uint16_t word2)
    : mSourceID(sourceID), mFormSet(formSet), mDescription(description), mNumber(number), mKind(kind),
      mOption1(option1), mOption2(option2), mOption3(option3), mConverterID(converterID), mFlagWord(flagWord),
      mText4(text4), mText5(text5), mWord1(word1), mWord2(word2)
{
}

zcvConvInfo::~zcvConvInfo() = default;

zosMoveablePool& zcvConvInfo::Pool()
{
    static zosMoveablePool pool(sizeof(zcvConvInfo), 0, 0);
    return pool;
}

zcvConvInfo* zcvConvInfo::Create(zpError& rError, const zcvAttInfo& info, zctFormSet* formSet, uint16_t number)
{
    if (rError.IsError())
        return nullptr;
    zpString texts[5];
    // Each read runs only if the one before it succeeded, so error holds the first failure and no
    // half-filled description is ever built.
    zpError error = info.GetSourceID(texts[0]);
    if (error.IsOK())
        error = info.GetDescription(texts[1]);
    if (error.IsOK())
        error = info.GetConverterID(texts[2]);
    if (error.IsOK())
        error = info.GetText4(texts[3]);
    if (error.IsOK())
        error = info.GetText5(texts[4]);
    if (error.IsError()) {
        rError = error;
        return nullptr;
    }
    auto* made = new (Pool()) zcvConvInfo(texts[0], formSet, texts[1], number, info.GetKind(), info.GetOption1(),
                                          info.GetOption2(), info.GetOption3(), texts[2], info.GetFlagWord(),
                                          texts[3], texts[4], info.GetWord1(), info.GetWord2());
    if (!made)
        rError = zpError(zpExceptionBase(3, kThisFile, __LINE__, true));
    return made;
}

void zcvConvInfo::CopyTo(zcvClientConvInfo& out) const
{
    // The order differs from the constructor's: the options go last, so mOption1 arrives as
    // recalculateAfter, mOption2 as fromState, mOption3 as codeSectionFlag and mOption4 as
    // targetPresent.
    out.Set(mSourceID, mFormSet, mDescription, mNumber, mKind, mConverterID, mFlagWord, mText4, mText5, mWord1,
            mWord2, mOption1, mOption2, mOption3, mOption4);
}
