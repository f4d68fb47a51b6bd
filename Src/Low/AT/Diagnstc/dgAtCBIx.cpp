// The whole of zdgAttCodeBlockIndex: the code blocks of the diagnostics code and their groups.

#include "Src/Low/AT/Diagnstc/dgAtCBIx.h"

#include "Src/Low/AT/Diagnstc/dgAtVers.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pString.h"

static const char kThisFile[] = "Src/Low/AT/Diagnstc/dgAtCBIx";

zdgAttCodeBlockIndex::~zdgAttCodeBlockIndex()
{
    if (IsLoaded())
        Unload();
}

void zdgAttCodeBlockIndex::Select(zctFormSet* formSet, uint16_t block)
{
    if (IsLoaded())
        Unload();
    SetFormSet(formSet);
    SetIndex(block);
}

zpError zdgAttCodeBlockIndex::Load()
{
    zpError e = zctAttBase::Load();
    if (e.IsError())
        return e;
    if (!GetData()) {
        zctAttBase::Unload();
        return zpCodedError(203, kThisFile, __LINE__, "the code block index holds no data");
    }
    e = Bind(GetData(), GetDataSize());
    if (e.IsError())
        Unload();
    return e;
}

zpError zdgAttCodeBlockIndex::Bind(const uint8_t* data, uint32_t size)
{
    mBody = nullptr;
    mBodySize = 0;
    zpError e(0);
    CheckAttributeHeader(e, data, size, kdgBlockIndexVersion, "Diagnostic Code Block Index", kThisFile);
    if (e.IsOK() && size < kdgVersionHeaderSize + 6)
        e = zpCodedError(kpcPastBlock, kThisFile, __LINE__, "the code block index is shorter than its offsets");
    if (e.IsError())
        return e;
    mBody = data + kdgVersionHeaderSize;
    mBodySize = size - kdgVersionHeaderSize;
    return e;
}

zpError zdgAttCodeBlockIndex::Unload()
{
    mBody = nullptr;
    mBodySize = 0;
    return zctAttBase::Unload();
}

uint16_t zdgAttCodeBlockIndex::GetBlockCount(zctFormSet* formSet)
{
    return formSet ? formSet->QueryAttribute(kdgAttCodeBlockIndex, 65535) : 0;
}

bool zdgAttCodeBlockIndex::Part(uint32_t slot, const uint8_t*& at, uint32_t& avail) const
{
    if (!mBody || mBodySize < 6)
        return false;
    const uint32_t offset = uint32_t(mBody[slot] | mBody[slot + 1] << 8);
    if (offset >= mBodySize)
        return false;
    at = mBody + offset;
    avail = mBodySize - offset;
    return true;
}

zpError zdgAttCodeBlockIndex::GetGroupName(zpString& out) const
{
    const uint8_t* at = nullptr;
    uint32_t avail = 0;
    if (!Part(0, at, avail)) {
        out.Clear();
        return zpCodedError(kpcPastBlock, kThisFile, __LINE__, "the group name lies outside the code block index");
    }
    return zpcShortText(at, avail, out);
}

zpError zdgAttCodeBlockIndex::BindIndex(uint32_t slot, zpcAttRoutineIndex& index) const
{
    const uint8_t* at = nullptr;
    uint32_t avail = 0;
    if (!Part(slot, at, avail)) {
        index.SetData(nullptr, 0);
        return zpCodedError(kpcPastBlock, kThisFile, __LINE__, "a routine index lies outside the code block index");
    }
    return index.SetData(at, avail);
}

bool zdgAttCodeBlockIndex::FindProcedure(const char* name, uint16_t& number) const
{
    zpcAttRoutineIndex index;
    return name && BindIndex(2, index).IsOK() && index.FindRoutineNumber(name, number);
}

bool zdgAttCodeBlockIndex::FindDiagnostic(const char* name, uint16_t& number) const
{
    zpcAttRoutineIndex index;
    return name && BindIndex(4, index).IsOK() && index.FindRoutineNumber(name, number);
}

zpError zdgAttCodeBlockIndex::GetProcedureName(uint16_t number, zpString& out) const
{
    zpcAttRoutineIndex index;
    zpError e = BindIndex(2, index);
    return e.IsError() ? e : index.GetRoutineName(number, out);
}

zpError zdgAttCodeBlockIndex::GetDiagnosticName(uint16_t number, zpString& out) const
{
    zpcAttRoutineIndex index;
    zpError e = BindIndex(4, index);
    return e.IsError() ? e : index.GetRoutineName(number, out);
}

zpError zdgAttCodeBlockIndex::BindIndexes(zpcAttRoutineIndex& procedures, zpcAttRoutineIndex& diagnostics) const
{
    zpError e = BindIndex(2, procedures);
    return e.IsError() ? e : BindIndex(4, diagnostics);
}
