// The category-begin and multi-action statements and the diagnostics' statement sizes.

#include "Src/Low/AT/Diagnstc/dlAtMult.h"

#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "Src/Low/AT/Diagnstc/dlAtMult";

namespace {

constexpr uint32_t kBad = kAttElemUnreadable;

uint32_t Add(uint32_t a, uint32_t b) { return a == kBad || b == kBad || a > kBad - 1 - b ? kBad : a + b; }

uint32_t PartSize(zctAttVarElemBase& part, const uint8_t* data, uint32_t avail, uint32_t at)
{
    if (at == kBad || at > avail)
        return kBad;
    part.SetData(data + at, avail - at);
    const uint32_t n = part.GetSize();
    return n == kBad || n > avail - at ? kBad : n;
}

template <class Statement>
uint32_t SizeOf(const uint8_t* data, uint32_t avail)
{
    Statement s;
    s.SetData(data, avail);
    const uint32_t n = s.GetSize();
    return n == kBad || n > avail ? kBad : n;
}

}  // namespace

void zdlRegisterStatementSizes()
{
    zpcSetStatementSizeHook(kdlActionStatement, SizeOf<zdlAttActionStatement>);
    zpcSetStatementSizeHook(kdlCategoryBeginStatement, SizeOf<zdlAttCategoryBeginStatement>);
    zpcSetStatementSizeHook(kdlCategoryEndStatement, SizeOf<zdlAttCategoryEndStatement>);
    zpcSetStatementSizeHook(kdlMultiActionStatement, SizeOf<zdlAttMultiActionStatement>);
}

uint32_t zdlAttCategoryBeginStatement::GetSize() const
{
    if (!mData)
        return 1;
    zpcAttLiteral literal;
    zpcAttValue value;
    const uint32_t title = PartSize(literal, mData, mAvail, 1);
    return Add(Add(1, title), PartSize(value, mData, mAvail, Add(1, title)));
}

bool zdlAttCategoryBeginStatement::GetTitleLiteral(zpcAttLiteral& literal) const
{
    return mData && PartSize(literal, mData, mAvail, 1) != kBad;
}

bool zdlAttCategoryBeginStatement::GetNumberValue(zpcAttValue& value) const
{
    if (!mData)
        return false;
    zpcAttLiteral literal;
    return PartSize(value, mData, mAvail, Add(1, PartSize(literal, mData, mAvail, 1))) != kBad;
}

uint32_t zdlAttMultiActionStatement::GetSize() const
{
    if (!mData)
        return 4;
    const uint32_t flagAt = ListFlagAt();
    if (mAvail <= flagAt)
        return kBad;
    uint32_t n = flagAt + 1;
    if (mData[flagAt] != 0) {
        zpcAttIndexedList list(2);
        if (list.SetData(mData + n, mAvail - n).IsError())
            return kBad;
        zpcAttFormAddress address;
        n = Add(n, list.GetTotalSize(address));
    }
    return n;
}

zpError zdlAttMultiActionStatement::BindList(zpcAttIndexedList& list) const
{
    if (!mData || GetListFlag() == 0)
        return zpCodedError(6, kThisFile, __LINE__, "the multi-action statement names no forms");
    const uint32_t at = ListFlagAt() + 1;
    if (mAvail < at)
        return zpCodedError(kpcPastBlock, kThisFile, __LINE__, "the multi-action statement reaches past its block");
    return list.SetData(mData + at, mAvail - at);
}

uint16_t zdlAttMultiActionStatement::GetAddressCount() const
{
    zpcAttIndexedList list(2);
    return GetListFlag() && BindList(list).IsOK() ? list.GetCount() : 0;
}

zpError zdlAttMultiActionStatement::GetAddress(uint16_t index, zpcAttFormAddress& address) const
{
    zpcAttIndexedList list(2);
    zpError e = BindList(list);
    if (e.IsError())
        return e;
    return list.GetAt(index, address);
}
