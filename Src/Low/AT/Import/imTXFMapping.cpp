// The TXF mapping lists and their elements.
#include "Src/Low/AT/Import/imTXFMapping.h"

#include "Src/Low/AT/Import/imLayout.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pExcept.h"

// Checks stored TXF mapping data and binds views onto it: the list holds mappings, a mapping holds
// statements, and a statement joins a target to its source data. Each SetData drops the old
// binding, measures the new bytes through zimTXFLayout, and binds the parts only when that
// succeeds. BindData walks the whole list up front; FindMapping and the statement getters then
// bind elements supplied by the caller to parts of it. A statement keeps a plain pointer into the
// data it was given, so it must not be used after that data is unloaded.
static const char kThisFile[] = "Src/Low/AT/Import/imTXFMapping";

using zimLayout::Read16;
using zimLayout::Read32;

namespace {

constexpr uint32_t kBad = kAttElemUnreadable;

// A plain list: u16 count, then the elements back to back.
template <class Measure>
uint32_t PlainList(const uint8_t* p, uint32_t avail, Measure measure)
{
    if (avail < 2)
        return kBad;
    const uint16_t count = Read16(p);
    uint32_t offset = 2;
    for (uint16_t i = 0; i < count; ++i) {
        if (offset >= avail)
            return kBad;
        const uint32_t part = measure(p + offset, avail - offset);
        // A part of size 0 would leave the offset where it is and count the same bytes again.
        if (part == kBad || part == 0 || part > avail - offset)
            return kBad;
        offset += part;
    }
    return offset;
}

// An indexed list of kind 1: u16 count, count 16-bit offsets, the elements.
// Each offset must name the element that the walk finds there.
template <class Measure>
uint32_t IndexedList(const uint8_t* p, uint32_t avail, Measure measure)
{
    if (avail < 2)
        return kBad;
    const uint16_t count = Read16(p);
    // Offsets count from the first byte of the list, so the first element follows the table
    // directly. With two one-byte merge codes the table ends at 6, the offsets must read 6 and 7,
    // and the list measures 8.
    const uint32_t table = 2 + 2 * uint32_t(count);
    if (table > avail)
        return kBad;
    uint32_t offset = table;
    for (uint16_t i = 0; i < count; ++i) {
        // Demanding equality with the walk rules out gaps, overlaps and reordered elements. An
        // element that starts beyond 65535 cannot match a 16-bit entry, so such a list is
        // unreadable.
        if (offset >= avail || Read16(p + 2 + 2 * i) != offset)
            return kBad;
        const uint32_t part = measure(p + offset, avail - offset);
        if (part == kBad || part == 0 || part > avail - offset)
            return kBad;
        offset += part;
    }
    return offset;
}

// The layout is that of a kind 1 expression body, flag word and string, because mLiteral later
// binds the same bytes.
uint32_t Literal(const uint8_t* p, uint32_t avail)
{
    if (avail < 5)
        return kBad;
    const uint32_t text = zimLayout::String(p + 4, avail - 4);
    return text == kBad ? kBad : 4 + text;
}

}  // namespace

namespace zimTXFLayout {

uint32_t MergeCode(const uint8_t* p, uint32_t avail)
{
    if (avail < 1)
        return kBad;
    // Only kConstant is followed by a string; every other code stands alone in one byte.
    if (p[0] != zimAttTXFMergeInfoElement::kConstant)
        return 1;
    const uint32_t text = avail > 1 ? zimLayout::String(p + 1, avail - 1) : kBad;
    return text == kBad ? kBad : 1 + text;
}

uint32_t MergeInfo(const uint8_t* p, uint32_t avail) { return IndexedList(p, avail, MergeCode); }

uint32_t Target(const uint8_t* p, uint32_t avail)
{
    const uint32_t ref = zimLayout::ValueRef(p, avail);
    if (ref == kBad || ref >= avail)
        return kBad;
    // The outer list is plain, while each element in it is an indexed list whose offsets count
    // from that element's own start.
    const uint32_t infos = PlainList(p + ref, avail - ref, MergeInfo);
    return infos == kBad ? kBad : ref + infos;
}

uint32_t SourceData(const uint8_t* p, uint32_t avail)
{
    if (avail < 1)
        return kBad;
    // Any nonzero kind byte means a literal. SetData, GetNames and GetLiteral split the kinds the
    // same way, so a new kind has to be added in all of them.
    const uint32_t rest = p[0] == 0 ? PlainList(p + 1, avail - 1, zimLayout::String) : Literal(p + 1, avail - 1);
    return rest == kBad ? kBad : 1 + rest;
}

uint32_t Statement(const uint8_t* p, uint32_t avail)
{
    const uint32_t target = Target(p, avail);
    if (target == kBad || target >= avail)
        return kBad;
    const uint32_t source = SourceData(p + target, avail - target);
    return source == kBad ? kBad : target + source;
}

uint32_t Mapping(const uint8_t* p, uint32_t avail)
{
    if (avail < 4)
        return kBad;
    const uint32_t statements = PlainList(p + 2, avail - 2, Statement);
    return statements == kBad ? kBad : 2 + statements;
}

}  // namespace zimTXFLayout

// ------------------------------------------------------------ elements

void zimAttTXFMergeInfoElement::SetData(const uint8_t* data, uint32_t avail)
{
    // Cleared before measuring, so that a failed rebind cannot leave the previous text reachable;
    // mSize still records kBad.
    mData = nullptr;
    mCode = 0;
    mSize = data ? zimTXFLayout::MergeCode(data, avail) : 1;
    if (!data || mSize == kBad)
        return;
    mData = data;
    mCode = data[0];
}

int zimAttTXFMergeInfoElement::Compare(const zpBase& other) const
{
    // Only the code is compared, so two constants with different texts count as equal. The cast is
    // unchecked: other must be a merge info element.
    const auto& o = static_cast<const zimAttTXFMergeInfoElement&>(other);
    return mCode < o.mCode ? -1 : (mCode > o.mCode ? 1 : 0);
}

bool zimAttTXFMergeInfoElement::GetText(zctAttString& text) const
{
    if (!mData || mCode != kConstant) {
        text.SetData(nullptr, 0);
        return false;
    }
    text.SetData(mData + 1, mSize - 1);
    return true;
}

void zimAttTXFMergeInfo::SetData(const uint8_t* data, uint32_t avail)
{
    mList.SetData(nullptr, 0);
    mSize = data ? zimTXFLayout::MergeInfo(data, avail) : 2;
    if (!data || mSize == kBad)
        return;
    mList.SetData(data, mSize);
}

void zimAttTXFMappingTarget::SetData(const uint8_t* data, uint32_t avail)
{
    mRef.SetData(nullptr, 0);
    // The base is named because a plain SetData call would enter this very method again.
    zctAttVarListPartBase::SetData(nullptr, 0);
    mBound = false;
    mTotal = data ? zimTXFLayout::Target(data, avail) : 4;
    if (!data || mTotal == kBad)
        return;
    // The reference must be bound first, since its size tells where the merge infos begin.
    mRef.SetData(data, avail);
    const uint32_t ref = mRef.GetSize();
    zctAttVarListPartBase::SetData(data + ref, mTotal - ref);
    mBound = true;
}

void zimAttTXFMappingSourceData::SetData(const uint8_t* data, uint32_t avail)
{
    mNames.SetData(nullptr, 0);
    mLiteral.SetData(nullptr, 0);
    mKind = 0;
    mBound = false;
    mSize = data ? zimTXFLayout::SourceData(data, avail) : 3;
    if (!data || mSize == kBad)
        return;
    mKind = data[0];
    if (mKind == 0)
        mNames.SetData(data + 1, mSize - 1);
    else
        mLiteral.SetData(data + 1, mSize - 1);
    mBound = true;
}

bool zimAttTXFMappingSourceData::GetNames(const zctAttVarListPartBase*& names) const
{
    // The pointer leads into this object, so it lasts only until the object is rebound or
    // destroyed.
    names = mBound && mKind == 0 ? &mNames : nullptr;
    return names != nullptr;
}

bool zimAttTXFMappingSourceData::GetLiteral(const zimAttLiteralExpression*& literal) const
{
    literal = mBound && mKind != 0 && mLiteral.IsBound() ? &mLiteral : nullptr;
    return literal != nullptr;
}

void zimAttTXFMappingStatement::SetData(const uint8_t* data, uint32_t avail)
{
    mData = nullptr;
    mTargetSize = 0;
    mSize = data ? zimTXFLayout::Statement(data, avail) : 0;
    if (!data || mSize == kBad)
        return;
    mData = data;
    // Measured a second time because Statement answers only the total, and GetSourceData needs the
    // point where the target ends.
    mTargetSize = zimTXFLayout::Target(data, mSize);
}

bool zimAttTXFMappingStatement::GetTarget(zimAttTXFMappingTarget& target) const
{
    target.SetData(mData, mData ? mTargetSize : 0);
    return target.IsBound();
}

bool zimAttTXFMappingStatement::GetSourceData(zimAttTXFMappingSourceData& source) const
{
    if (!mData) {
        source.SetData(nullptr, 0);
        return false;
    }
    source.SetData(mData + mTargetSize, mSize - mTargetSize);
    return source.GetSize() != kBad;
}

void zimAttTXFMapping::SetData(const uint8_t* data, uint32_t avail)
{
    mStatements.SetData(nullptr, 0);
    mBound = false;
    mSize = data ? zimTXFLayout::Mapping(data, avail) : 4;
    if (!data || mSize == kBad)
        return;
    // The number has meaning only while mBound is true, so test IsBound before reading it, as
    // FindMapping does.
    mReference = Read16(data);
    mStatements.SetData(data + 2, mSize - 2);
    mBound = true;
}

int zimAttTXFMapping::Compare(const zpBase& other) const
{
    const auto& o = static_cast<const zimAttTXFMapping&>(other);
    return mReference < o.mReference ? -1 : (mReference > o.mReference ? 1 : 0);
}

// ------------------------------------------------------------ the list attribute

zimAttTXFMappingList::zimAttTXFMappingList(zctFormSet* formSet, uint16_t index)
    : zimAttMappingListBase(formSet, kType), mMappings(1, 1, 0)
{
    SetIndex(index);
}

zimAttTXFMappingList::~zimAttTXFMappingList()
{
    // Naming the class fixes which Unload runs, as a destructor cannot reach an override in a
    // further derived class.
    if (IsLoaded())
        zimAttTXFMappingList::Unload();
}

void zimAttTXFMappingList::Unbind()
{
    mLow = mHigh = 0;
    mMappings.SetData(nullptr, 0);
}

zpError zimAttTXFMappingList::Damaged(uint32_t line, const char* what)
{
    // Load unloads the bytes after an error without calling Unbind, so the bindings are dropped
    // here.
    Unbind();
    zpError error(zctAttributeException(kimErrTXFMappingFormat, kThisFile, line, *this));
    error.AddContext(zpCStringContext(kThisFile, line, what));
    return error;
}

zpError zimAttTXFMappingList::BindData(const uint8_t* data, uint32_t size)
{
    Unbind();
    if (!data || size < 4 || Read32(data) != kFormat)
        return Damaged(__LINE__, "TXF mapping list of another format");
    // Ten bytes are the format word, the two 16-bit bounds and the count of an empty list.
    if (size < 10)
        return Damaged(__LINE__, "TXF mapping list ends before its mappings");
    // The table's offsets are relative to byte 8, where the count stands, and not to the start of
    // data.
    const uint32_t list = IndexedList(data + 8, size - 8, zimTXFLayout::Mapping);
    if (list == kBad)
        return Damaged(__LINE__, "TXF mappings reach past the list's data");
    mLow = Read16(data + 4);
    mHigh = Read16(data + 6);
    mMappings.SetData(data + 8, list);
    return 0;
}

zpError zimAttTXFMappingList::Unload()
{
    // Unbinding comes first, so that mMappings does not refer to bytes that the base class has
    // given up.
    Unbind();
    return zctAttBase::Unload();
}

bool zimAttTXFMappingList::FindMapping(uint16_t reference, zimAttTXFMapping& out) const
{
    // Sorted by reference number: a binary search over the offsets.
    uint32_t low = 0, high = mMappings.GetCount();
    // The range runs from low up to but not including high. Among references 10, 20, 30, 40, a
    // search for 25 probes 30 (high becomes 2), then 20 (low becomes 2), and ends without a match.
    while (low < high) {
        const uint32_t middle = (low + high) / 2;
        if (mMappings.GetAt(uint16_t(middle), out).IsError() || !out.IsBound())
            break;
        if (out.GetReferenceNumber() == reference)
            return true;
        if (out.GetReferenceNumber() < reference)
            low = middle + 1;
        else
            high = middle;
    }
    // The last probe may have left out bound to a neighbouring mapping, so it is unbound before
    // reporting failure.
    out.SetData(nullptr, 0);
    return false;
}
