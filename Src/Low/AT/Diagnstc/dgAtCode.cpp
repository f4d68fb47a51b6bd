// The whole of zdgAttCode: one code block's procedures and diagnostic routines read.

#include "Src/Low/AT/Diagnstc/dgAtCode.h"

#include "Src/Low/AT/Diagnstc/dgAtVers.h"
#include "Src/Low/AT/Diagnstc/dlAtMult.h"
#include "Src/Low/AT/Diagnstc/dlAtRevw.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "Src/Low/AT/Diagnstc/dgAtCode";

zdgAttCode::~zdgAttCode()
{
    if (IsLoaded())
        Unload();
}

void zdgAttCode::Select(zctFormSet* formSet, uint16_t block)
{
    if (IsLoaded())
        Unload();
    SetFormSet(formSet);
    SetIndex(block);
}

zpError zdgAttCode::Load()
{
    zpError e = zctAttBase::Load();
    if (e.IsError())
        return e;
    if (!GetData()) {
        zctAttBase::Unload();
        return zpCodedError(203, kThisFile, __LINE__, "the diagnostics code holds no data");
    }
    e = Bind(GetData(), GetDataSize());
    if (e.IsError())
        Unload();
    return e;
}

zpError zdgAttCode::Bind(const uint8_t* data, uint32_t size)
{
    mProcedures.BindRoutines(nullptr, 0);
    mDiagnostics.SetData(nullptr, 0);
    zpError e(0);
    CheckAttributeHeader(e, data, size, kdgCodeVersion, "Diagnostic Procedure/Routine Code", kThisFile);
    if (e.IsError())
        return e;
    zdlRegisterStatementSizes();
    const uint8_t* body = data + kdgVersionHeaderSize;
    const uint32_t bodySize = size - kdgVersionHeaderSize;
    const uint32_t first = bodySize >= 4 ? uint32_t(body[0] | body[1] << 8) : bodySize;
    const uint32_t second = bodySize >= 4 ? uint32_t(body[2] | body[3] << 8) : bodySize;
    if (first >= bodySize || second >= bodySize)
        return zpCodedError(kpcPastBlock, kThisFile, __LINE__, "a routine list lies outside the diagnostics code");
    e = mProcedures.BindRoutines(body + first, bodySize - first);
    if (e.IsOK())
        e = mDiagnostics.SetData(body + second, bodySize - second);
    return e;
}

zpError zdgAttCode::Unload()
{
    mProcedures.BindRoutines(nullptr, 0);
    mDiagnostics.SetData(nullptr, 0);
    return zctAttBase::Unload();
}

uint16_t zdgAttCode::GetBlockCount(zctFormSet* formSet)
{
    return formSet ? formSet->QueryAttribute(kdgAttCode, 65535) : 0;
}

int zdgAttCode::ReadProcedure(uint16_t number, zpcAttRoutine& routine) const
{
    if (number >= mProcedures.GetRoutineCount())
        return 0;
    return mProcedures.GetRoutine(number, routine).IsOK() ? 1 : 0;
}

int zdgAttCode::ReadDiagnostic(uint16_t number, zdlAttDiagnosticRoutine& routine) const
{
    if (number >= mDiagnostics.GetCount() || mDiagnostics.GetAt(number, routine).IsError())
        return 0;
    return routine.IsDamaged() ? 0 : 1;
}

bool IsContentControlCode(uint8_t byte) { return byte <= 15 && byte != 9 && byte != 10 && byte != 13; }
