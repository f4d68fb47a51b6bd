// The whole of zdgAttReviewCode: a form set's reviews and their routines.

#include "Src/Low/AT/Diagnstc/dgAtRvCd.h"

#include <new>

#include "Src/Low/AT/Diagnstc/dgAtVers.h"
#include "Src/Low/AT/Diagnstc/dlAtRevw.h"
#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "Src/Low/AT/Diagnstc/dgAtRvCd";

zdgAttReviewCode::~zdgAttReviewCode()
{
    if (IsLoaded())
        Unload();
}

zpError zdgAttReviewCode::Load()
{
    zpError e = zctAttBase::Load();
    if (e.IsError())
        return e;
    if (!GetData()) {
        zctAttBase::Unload();
        return zpCodedError(203, kThisFile, __LINE__, "the review code holds no data");
    }
    e = Bind(GetData(), GetDataSize());
    if (e.IsError())
        Unload();
    return e;
}

zpError zdgAttReviewCode::Bind(const uint8_t* data, uint32_t size)
{
    mList.SetData(nullptr, 0);
    zpError e(0);
    CheckAttributeHeader(e, data, size, kdgReviewCodeVersion, "Diagnostic Review Info", kThisFile);
    return e.IsOK() ? mList.SetData(data + kdgVersionHeaderSize, size - kdgVersionHeaderSize) : e;
}

zpError zdgAttReviewCode::Unload()
{
    mList.SetData(nullptr, 0);
    return zctAttBase::Unload();
}

zdlAttReviewInfo* zdgAttReviewCode::CreateReviewInfo(zpError& rError, uint16_t index) const
{
    if (rError.IsError())
        return nullptr;
    auto* info = new (std::nothrow) zdlAttReviewInfo;
    if (!info) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a review entry");
        return nullptr;
    }
    rError = mList.GetAt(index, *info);
    if (rError.IsError()) {
        delete info;
        return nullptr;
    }
    return info;
}

zdlAttReviewRoutine* zdgAttReviewCode::CreateReviewRoutine(zpError& rError, uint16_t index) const
{
    if (rError.IsError())
        return nullptr;
    if (index >= 65535 - kdgReviewRoutineBase) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no review routine for that index");
        return nullptr;
    }
    auto* routine = new (std::nothrow) zdlAttReviewRoutine(GetFormSet(), index);
    if (!routine)
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a review routine");
    return routine;
}
