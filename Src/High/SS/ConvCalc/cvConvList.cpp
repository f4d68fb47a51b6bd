#include "Src/High/SS/ConvCalc/cvConvList.h"

namespace {

std::unique_ptr<zcvConversionList>& Installed()
{
    static std::unique_ptr<zcvConversionList> list = std::make_unique<zcvConversionList>();
    return list;
}

} // namespace

zcvClientConvInfo::~zcvClientConvInfo() = default;

void zcvClientConvInfo::Set(const zpString& sourceID, zctFormSet* targetTemplate, const zpString& description,
                            uint16_t conversionNumber, uint32_t kind, const zpString& converterID, uint32_t entryFlags,
                            const zpString& text4, const zpString& text5, uint16_t word1, uint16_t word2,
                            uint16_t recalculateAfter, uint16_t fromState, uint16_t codeSectionFlag,
                            uint16_t targetPresent)
{
    mSourceID.Assign(sourceID);
    mTarget = targetTemplate;
    mDescription.Assign(description);
    mNumber = conversionNumber;
    mKind = kind;
    mConverterID.Assign(converterID);
    mEntryFlags = entryFlags;
    mText4.Assign(text4);
    mText5.Assign(text5);
    mWord1 = word1;
    mWord2 = word2;
    mRecalculateAfter = recalculateAfter;
    mFromState = fromState;
    mCodeSectionFlag = codeSectionFlag;
    mTargetPresent = targetPresent;
}

zcvConversionList::~zcvConversionList() = default;

std::vector<zcvClientConvInfo> zcvConversionList::Build(zpError& rError, zccFormSet*, zccFormSet*)
{
    rError = zpError(0);
    return {};
}

void zcvConversionList::Convert(zpError& rError, const zcvClientConvInfo&, zccFormSet*, zccFormSet*)
{
    rError = zpError(0);
}

zcvConversionList& zcvConversionList::Get()
{
    return *Installed();
}

std::unique_ptr<zcvConversionList> zcvConversionList::Install(std::unique_ptr<zcvConversionList> list)
{
    if (!list)
        list = std::make_unique<zcvConversionList>();
    std::swap(list, Installed());
    return list;
}
