// The help and UI declarations, the diagnostic routine and the review routine attribute.

#include "Src/Low/AT/Diagnstc/dlAtRevw.h"

#include "Src/Low/AT/Diagnstc/dgAtVers.h"
#include "Src/Low/AT/Diagnstc/dlAtMult.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pString.h"

static const char kThisFile[] = "Src/Low/AT/Diagnstc/dlAtRevw";

namespace {

constexpr uint32_t kBad = kAttElemUnreadable;

uint32_t Add(uint32_t a, uint32_t b) { return a == kBad || b == kBad || a > kBad - 1 - b ? kBad : a + b; }

uint32_t PartSize(zctAttVarElemBase& part, const uint8_t* data, uint32_t avail, uint32_t at)
{
    if (at == kBad || at > avail) {
        part.SetData(nullptr, 0);
        return kBad;
    }
    part.SetData(data + at, avail - at);
    const uint32_t n = part.GetSize();
    return n == kBad || n > avail - at ? kBad : n;
}

uint16_t WordAt(const uint8_t* data, uint32_t avail, uint32_t at)
{
    return at != kBad && at + 2 <= avail && at + 2 > at ? uint16_t(data[at] | data[at + 1] << 8) : 0;
}

}  // namespace

// ---- help-text declaration ----

void zdlAttHelpDeclaration::SetData(const uint8_t* data, uint32_t avail)
{
    zpcAttElem::SetData(data, avail);
    if (mData && mAvail >= 1 && mData[0] != 0)
        mList.SetData(mData + 1, mAvail - 1);
    else
        mList.SetData(nullptr, 0);
}

uint32_t zdlAttHelpDeclaration::GetSize() const
{
    if (!mData)
        return 1;
    if (mAvail < 1)
        return kBad;
    if (mData[0] == 0)
        return 1;
    zpcAttValue value;
    return Add(1, mList.GetTotalSize(value));
}

uint16_t zdlAttHelpDeclaration::GetValueCount() const
{
    return mData && mAvail >= 1 && mData[0] != 0 ? mList.GetCount() : 0;
}

bool zdlAttHelpDeclaration::GetNextValue(zpcAttValue& value)
{
    return GetValueCount() != 0 && mList.GetNext(value);
}

// ---- message declaration ----

void zdlAttDiagnosticUIDeclaration::SetData(const uint8_t* data, uint32_t avail)
{
    zpcAttElem::SetData(data, avail);
    if (mList.SetData(mData, mAvail).IsError())
        mList.SetData(nullptr, 0);
}

uint32_t zdlAttDiagnosticUIDeclaration::GetSize() const
{
    if (!mData)
        return 2;
    if (mAvail < 2 || (mList.GetCount() == 0 && (mData[0] | mData[1] << 8) != 0))
        return kBad;
    zpcAttValue value;
    return mList.GetTotalSize(value);
}

// ---- diagnostic routine ----

zdlAttDiagnosticRoutine::zdlAttDiagnosticRoutine() = default;
zdlAttDiagnosticRoutine::~zdlAttDiagnosticRoutine() = default;

void zdlAttDiagnosticRoutine::Reset()
{
    mHelpText.reset();
    mField.reset();
    mCall.reset();
    mMessage.reset();
    mHelpReference.reset();
    mFieldFlag = mCode1 = mCode2 = 0;
    mHeadSize = 0;
    mDamaged = false;
}

void zdlAttDiagnosticRoutine::SetData(const uint8_t* data, uint32_t avail)
{
    Reset();
    if (!data) {
        zpcAttRoutine::SetData(nullptr, 0);
        return;
    }
    uint32_t at = 0;
    auto part = [&](zctAttVarElemBase& element) { at = Add(at, PartSize(element, data, avail, at)); };
    auto flag = [&]() {
        const uint16_t f = WordAt(data, avail, at);
        at = Add(at, 2);
        return f;
    };
    if (flag() != 0) {
        mHelpText = std::make_unique<zdlAttHelpDeclaration>();
        part(*mHelpText);
    }
    if (flag() != 0) {
        mFieldFlag = WordAt(data, avail, at);
        at = Add(at, 2);
        mField = std::make_unique<zpcAttFormFieldAddress>();
        part(*mField);
    }
    mCode1 = WordAt(data, avail, at);
    mCode2 = WordAt(data, avail, Add(at, 2));
    at = Add(at, 4);
    if (flag() != 0) {
        mCall = std::make_unique<zpcAttCallStatement>();
        part(*mCall);
    }
    mMessage = std::make_unique<zdlAttDiagnosticUIDeclaration>();
    part(*mMessage);
    if (flag() != 0) {
        mHelpReference = std::make_unique<zhhAttFAQList>();
        mHelpReference->SetFormSet(mFormSet);
        part(*mHelpReference);
    }
    if (at == kBad || at > avail) {
        mDamaged = true;
        zpcAttRoutine::SetData(nullptr, 0);
        return;
    }
    mHeadSize = at;
    zpcAttRoutine::SetData(data + at, avail - at);
    // Checked through a plain routine: this class measures its declarations too.
    zdlRegisterStatementSizes();
    zpcAttRoutine probe;
    probe.SetData(data + at, avail - at);
    mDamaged = probe.Check().IsError();
    if (mDamaged)
        zpcAttRoutine::SetData(nullptr, 0);
}

uint32_t zdlAttDiagnosticRoutine::GetSize() const
{
    if (mDamaged)
        return kBad;
    return Add(mHeadSize, zpcAttRoutine::GetSize());
}

zpcAttFormFieldAddress* zdlAttDiagnosticRoutine::ReleaseFieldDeclaration(uint16_t& flagWord)
{
    flagWord = mFieldFlag;
    mFieldFlag = 0;
    return mField.release();
}

// ---- review information ----

uint32_t zdlAttReviewInfo::TailAt() const
{
    if (!mData)
        return kBad;
    zctAttString title, description;
    const uint32_t a = PartSize(title, mData, mAvail, 2);
    const uint32_t b = PartSize(description, mData, mAvail, Add(2, a));
    return Add(Add(2, a), b);
}

uint32_t zdlAttReviewInfo::GetSize() const
{
    if (!mData)
        return 12;
    const uint32_t n = Add(TailAt(), 8);
    return n == kBad || n > mAvail ? kBad : n;
}

zpError zdlAttReviewInfo::GetTitle(zpString& out) const
{
    out.Clear();
    if (GetSize() == kBad)
        return zpCodedError(kpcPastBlock, kThisFile, __LINE__, "a review entry reaches past its block");
    return zpcShortText(mData + 2, mAvail - 2, out);
}

zpError zdlAttReviewInfo::GetDescription(zpString& out) const
{
    out.Clear();
    if (GetSize() == kBad)
        return zpCodedError(kpcPastBlock, kThisFile, __LINE__, "a review entry reaches past its block");
    const uint32_t at = 2 + zpcShortTextSize(mData + 2, mAvail - 2);
    return zpcShortText(mData + at, mAvail - at, out);
}

// ---- review routine attribute ----

zdlAttReviewRoutine::zdlAttReviewRoutine() : zctAttBase(kdgReviewRoutineBase) {}

zdlAttReviewRoutine::zdlAttReviewRoutine(zctFormSet* formSet, uint16_t reviewIndex)
    : zctAttBase(formSet, uint16_t(kdgReviewRoutineBase + reviewIndex))
{
}

zpError zdlAttReviewRoutine::Load()
{
    zpError e = zctAttBase::Load();
    if (e.IsError())
        return e;
    const uint8_t* data = GetData();
    const uint32_t size = GetDataSize();
    if (!data) {
        zctAttBase::Unload();
        return zpCodedError(203, kThisFile, __LINE__, "the review routine attribute holds no data");
    }
    CheckAttributeHeader(e, data, size, kdgReviewRoutineVersion, "Diagnostic Review Code", kThisFile);
    if (e.IsOK()) {
        zdlRegisterStatementSizes();
        const uint8_t* body = data + kdgVersionHeaderSize;
        const uint32_t avail = size - kdgVersionHeaderSize;
        const uint32_t block = PartSize(mBlock, body, avail, 0);
        const uint32_t routine = PartSize(mRoutine, body, avail, block);
        if (routine == kBad || mRoutine.Check().IsError())
            e = zpCodedError(kpcPastBlock, kThisFile, __LINE__, "the review routine reaches past its block");
    }
    if (e.IsError())
        Unload();
    return e;
}

zpError zdlAttReviewRoutine::Unload()
{
    mRoutine.SetData(nullptr, 0);
    mBlock.SetData(nullptr, 0);
    return zctAttBase::Unload();
}
