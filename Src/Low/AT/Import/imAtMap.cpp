// The importable mapping attributes and their elements.
#include "Src/Low/AT/Import/imAtMap.h"

#include <cstring>
#include <new>

#include "Src/Low/AT/Import/imLayout.h"
#include "Src/Low/AT/Import/imLayoutMemo.h"
#include "Src/Low/P/Primary/pExcept.h"

// Measures and binds the attributes that map importables to forms and fields. The zimMapLayout
// functions work out how many bytes an element takes, or kAttElemUnreadable when a part does not
// fit, and the SetData methods bind the parts inside that size. The index attribute finds a name
// by a halving search, and the position found, added to a base type, selects the mapping attribute
// to load. A mapping binds its text, target, lists and statements in stored order, and a statement
// wrapper then creates the statement object for its kind. Elements refer to the loaded block and
// must not outlive it.
static const char kThisFile[] = "Src/Low/AT/Import/imAtMap";

using zimLayout::Read16;
using zimLayout::Read32;

namespace zimMapLayout {
namespace {

constexpr uint32_t kBad = kAttElemUnreadable;

// Adds a part's size to a running offset; false (and the offset unreadable) when it does not fit.
bool Add(uint32_t& offset, uint32_t part, uint32_t avail)
{
    // The offset is compared with avail before the subtraction, which therefore cannot wrap, and
    // no sum is made that could overflow. At offset 10 of 16 a part of 6 fits and ends at 16,
    // while a part of 7 fails.
    if (part == kBad || offset > avail || part > avail - offset) {
        offset = kBad;
        return false;
    }
    offset += part;
    return true;
}

// Adds the part measured at offset.
template <class Measure>
bool AddAt(uint32_t& offset, const uint8_t* p, uint32_t avail, Measure measure)
{
    // A part starting exactly at the end fails too, since a part takes at least one byte. An
    // offset that is already unreadable stays so, which lets callers chain calls and look only at
    // the final offset.
    if (offset == kBad || offset >= avail) {
        offset = kBad;
        return false;
    }
    return Add(offset, measure(p + offset, avail - offset), avail);
}

// A two-byte count and then the elements back to back, with no offset table, so an element is
// found only by measuring those before it. Two elements of 3 and 5 bytes make a list of 10, and an
// empty list takes 2.
template <class Measure>
uint32_t CountedList(const uint8_t* p, uint32_t avail, Measure measure)
{
    if (avail < 2)
        return kBad;
    const uint16_t count = Read16(p);
    uint32_t offset = 2;
    for (uint16_t i = 0; i < count; ++i)
        if (!AddAt(offset, p, avail, measure))
            return kBad;
    return offset;
}

// These references are stored without a wrapper, so the expression kind has to be supplied here.
uint32_t ValueRefBody(const uint8_t* p, uint32_t avail)
{
    return zimLayout::ExpressionBody(kimExprValueRef, p, avail, 0);
}

uint32_t ExpressionWrapper(const uint8_t* p, uint32_t avail) { return zimLayout::Wrapper(p, avail, 0); }

// Returns the bytes the body uses, or kBad. The parts have to be taken in the same order as in the
// SetData of the matching statement class.
uint32_t StatementBody(uint8_t kind, const uint8_t* p, uint32_t avail, int depth)
{
    uint32_t offset = 0;
    switch (kind) {
    case zimAttImportableMappingStatement::kAssign:
        return AddAt(offset, p, avail, FieldAddress) && AddAt(offset, p, avail, ExpressionWrapper) ? offset : kBad;
    case zimAttImportableMappingStatement::kItemize:
        return AddAt(offset, p, avail, FieldAddress) && AddAt(offset, p, avail, ExpressionWrapper) &&
                       AddAt(offset, p, avail, ExpressionWrapper)
                   ? offset
                   : kBad;
    // Three flag bytes lead, then the condition, which is present in any case. The flags tell
    // which of the then branch, else branch and value reference follow, in that order.
    case zimAttImportableMappingStatement::kIf: {
        if (avail < 3 || !Add(offset, 3, avail) || !AddAt(offset, p, avail, ExpressionWrapper))
            return kBad;
        // A branch counts as one level deeper, so statements nested in each other run into
        // kMaxImportNesting before the recursion gets out of hand.
        auto branch = [depth](const uint8_t* b, uint32_t n) { return StatementWrapper(b, n, depth + 1); };
        if (p[0] && !AddAt(offset, p, avail, branch))
            return kBad;
        if (p[1] && !AddAt(offset, p, avail, branch))
            return kBad;
        if (p[2] && !AddAt(offset, p, avail, zimLayout::ValueRef))
            return kBad;
        return offset;
    }
    // A list inside a statement adds a level as well; its wrappers are then measured at the list's
    // own depth.
    case zimAttImportableMappingStatement::kList: return StatementList(p, avail, depth + 1);
    default: return avail;  // a statement this reader does not know: its wrapper gives its size
    }
}

}  // namespace

// Takes a plain function pointer, so code outside the unnamed namespace can measure a counted list
// without the template.
uint32_t CountedListOf(const uint8_t* p, uint32_t avail, uint32_t (*measure)(const uint8_t*, uint32_t))
{
    return CountedList(p, avail, measure);
}

uint32_t Strings(const uint8_t* p, uint32_t avail) { return CountedList(p, avail, zimLayout::String); }

uint32_t FormAddress(const uint8_t* p, uint32_t avail) { return zimLayout::RefPartList(p, avail); }

// The form address, one flag byte and the field's reference part, as zimAttFieldAddress::SetData
// reads them.
uint32_t FieldAddress(const uint8_t* p, uint32_t avail)
{
    uint32_t offset = 0;
    if (!AddAt(offset, p, avail, FormAddress) || !Add(offset, 1, avail) ||
        !AddAt(offset, p, avail, zimLayout::RefPart))
        return kBad;
    return offset;
}

uint32_t FormAddressWrapper(const uint8_t* p, uint32_t avail)
{
    if (avail < 1)
        return kBad;
    // The results of AddAt can be ignored, since a failure leaves the offset unreadable and that
    // is returned. A kind that is neither of the two measures as the kind byte alone.
    uint32_t offset = 1;
    if (p[0] == zimAttFormAddressWrapper::kFormAddress)
        AddAt(offset, p, avail, FormAddress);
    else if (p[0] == zimAttFormAddressWrapper::kFieldAddress)
        AddAt(offset, p, avail, FieldAddress);
    return offset;
}

uint32_t Target(const uint8_t* p, uint32_t avail)
{
    uint32_t offset = FormAddressWrapper(p, avail);
    if (offset == kBad || !Add(offset, 1, avail))
        return kBad;
    // The byte just added, at offset - 1, is the target kind. Only a field list has more data
    // behind it.
    if (p[offset - 1] == zimAttImportableMappingTarget::kFieldList)
        AddAt(offset, p, avail, zimLayout::RefPartList);
    return offset;
}

uint32_t IndexEntry(const uint8_t* p, uint32_t avail)
{
    uint32_t offset = 0;
    return AddAt(offset, p, avail, zimLayout::String) && AddAt(offset, p, avail, Target) ? offset : kBad;
}

uint32_t Ordering(const uint8_t* p, uint32_t avail)
{
    uint32_t offset = 0;
    if (!Add(offset, 1, avail) || !AddAt(offset, p, avail, Strings))
        return kBad;
    // Only kind 3 stores a second list, of value references, behind the names. For other kinds the
    // element ends after the names.
    if (p[0] == 3 && !AddAt(offset, p, avail, [](const uint8_t* e, uint32_t n) {
            return CountedList(e, n, ValueRefBody);
        }))
        return kBad;
    return offset;
}

uint32_t Substitution(const uint8_t* p, uint32_t avail)
{
    uint32_t offset = 0;
    return AddAt(offset, p, avail, zimLayout::String) && AddAt(offset, p, avail, zimLayout::RefPartList) ? offset
                                                                                                        : kBad;
}

uint32_t FieldEntry(const uint8_t* p, uint32_t avail)
{
    if (avail < 10)
        return kBad;
    // Eight bytes of field id, a two-byte count at byte 8, then eight bytes for each path id: a
    // count of 3 gives 10 + 24 = 34. The largest count, 65535, still fits 32 bits.
    const uint32_t size = 10 + 8u * Read16(p + 8);
    return size <= avail ? size : kBad;
}

uint32_t StatementWrapper(const uint8_t* p, uint32_t avail, int depth)
{
    if (depth > kMaxImportNesting || avail < 3)
        return kBad;
    const uint32_t total = Read16(p);
    // The total includes its own two bytes and the kind byte, so less than 3 cannot be right. A
    // total of 20 leaves 17 for the body.
    if (total < 3 || total > avail)
        return kBad;
    // Binding nested statements would measure the same bytes again and again, so blocks that
    // passed are remembered, separately for each thread. Only depth 0 uses the memo, because the
    // answer depends on the depth: bytes that pass from depth 0 may exceed the nesting limit when
    // they start deeper.
    thread_local zimLayoutMemo memo;
    if (depth == 0 && memo.Knows(p, total))
        return total;
    // The stored size is the element's size; the body only has to lie within it.
    if (StatementBody(p[2], p + 3, total - 3, depth) == kBad)
        return kBad;
    // Reached only after the body was measured, so a block that failed is never remembered.
    if (depth == 0)
        memo.Remember(p, total);
    return total;
}

uint32_t StatementList(const uint8_t* p, uint32_t avail, int depth)
{
    if (depth > kMaxImportNesting || avail < 4)
        return kBad;
    const uint32_t total = Read16(p);
    // The smallest list is its size word and a count of zero, 4 bytes together.
    if (total < 4 || total > avail)
        return kBad;
    thread_local zimLayoutMemo memo;
    if (depth == 0 && memo.Knows(p, total))
        return total;
    // The wrappers keep the list's depth. In a list at depth 0 they are themselves measured at
    // depth 0, and so each goes through the memo of StatementWrapper.
    auto wrapper = [depth](const uint8_t* w, uint32_t n) { return StatementWrapper(w, n, depth); };
    if (CountedList(p + 2, total - 2, wrapper) == kBad)
        return kBad;
    if (depth == 0)
        memo.Remember(p, total);
    return total;
}

}  // namespace zimMapLayout

namespace {

// Binds s at offset and moves past it (the element was measured already).
void Next(zctAttVarElemBase& e, const uint8_t* data, uint32_t size, uint32_t& offset)
{
    e.SetData(data + offset, size - offset);
    offset += e.GetSize();
}

// Binds a list at offset to exactly the bytes measure gives it.
template <class Measure>
void NextList(zctAttVarListPartBase& list, const uint8_t* data, uint32_t size, uint32_t& offset, Measure measure)
{
    // The size is not checked again: the enclosing element must have been measured with the same
    // function first. Binding to exactly n bytes keeps the list from reaching into the part after
    // it.
    const uint32_t n = measure(data + offset, size - offset);
    list.SetData(data + offset, n);
    offset += n;
}

void Copy(const zctAttString& stored, zpString& out) { out.Assign(stored.GetText(), stored.GetLength()); }

uint32_t RefParts(const uint8_t* p, uint32_t avail) { return zimLayout::RefPartList(p, avail); }

}  // namespace

// ------------------------------------------------------------ addresses

bool zimAttFormAddress::BindLevels(const uint8_t* data, uint32_t size)
{
    mLevels.SetData(nullptr, 0);
    mBound = false;
    if (data == nullptr || size == kAttElemUnreadable)
        return false;
    // For a field address, size also covers the flag and the field, so the leading form address is
    // measured again to find where the levels end.
    const uint32_t levels = zimMapLayout::FormAddress(data, size);
    mLevels.SetData(data, levels);
    mBound = true;
    return true;
}

void zimAttFormAddress::SetData(const uint8_t* data, uint32_t avail)
{
    mSize = data ? zimMapLayout::FormAddress(data, avail) : 2;
    // When the measuring failed, mSize is the unreadable mark, and BindLevels then leaves the
    // address unbound.
    BindLevels(data, mSize);
}

void zimAttFieldAddress::SetData(const uint8_t* data, uint32_t avail)
{
    mFlag = 0;
    mField.SetData(nullptr, 0);
    mSize = data ? zimMapLayout::FieldAddress(data, avail) : 5;
    if (!BindLevels(data, mSize))
        return;
    // The levels were bound to exactly their own bytes, so their data size is the offset of the
    // flag.
    uint32_t offset = mLevels.GetDataSize();
    mFlag = data[offset++];
    mField.SetData(data + offset, mSize - offset);
}

void zimAttFormAddressWrapper::SetData(const uint8_t* data, uint32_t avail)
{
    mBody = nullptr;
    mBodySize = 0;
    mKind = 0;
    mSize = data ? zimMapLayout::FormAddressWrapper(data, avail) : 1;
    if (!data || mSize == kAttElemUnreadable)
        return;
    mKind = data[0];
    // A kind with no known body measures as one byte. The body then stays null, and both Bind
    // methods refuse it.
    if (mSize > 1) {
        mBody = data + 1;
        mBodySize = mSize - 1;
    }
}

// On a mismatch out is unbound, so an address object used again does not keep an earlier binding.
bool zimAttFormAddressWrapper::BindFormAddress(zimAttFormAddress& out) const
{
    if (mKind != kFormAddress || !mBody) {
        out.SetData(nullptr, 0);
        return false;
    }
    out.SetData(mBody, mBodySize);
    return true;
}

bool zimAttFormAddressWrapper::BindFieldAddress(zimAttFieldAddress& out) const
{
    if (mKind != kFieldAddress || !mBody) {
        out.SetData(nullptr, 0);
        return false;
    }
    out.SetData(mBody, mBodySize);
    return true;
}

void zimAttImportableMappingTarget::SetData(const uint8_t* data, uint32_t avail)
{
    mTargetKind = 0;
    mFieldList.SetData(nullptr, 0);
    const uint32_t size = data ? zimMapLayout::Target(data, avail) : kAttElemUnreadable;
    // The base class binds the address part and resets it when it is given null. It also sets
    // mSize, to the size of the address part alone, so mSize has to be set again on both ways out.
    zimAttFormAddressWrapper::SetData(size == kAttElemUnreadable ? nullptr : data, size);
    if (!data || size == kAttElemUnreadable) {
        mSize = data ? kAttElemUnreadable : 2;
        return;
    }
    // GetSize still gives the size of the address part here. If that is 12, the target kind is
    // byte 12 and a field list starts at byte 13.
    uint32_t offset = zimAttFormAddressWrapper::GetSize();
    mTargetKind = data[offset++];
    if (mTargetKind == kFieldList)
        NextList(mFieldList, data, size, offset, RefParts);
    mSize = size;
}

// ------------------------------------------------------------ index entries and orderings

void zimAttImportableMappingIndexImportableEntry::SetData(const uint8_t* data, uint32_t avail)
{
    mName.SetData(nullptr, 0);
    mTarget.SetData(nullptr, 0);
    mSize = data ? zimMapLayout::IndexEntry(data, avail) : 3;
    if (!data || mSize == kAttElemUnreadable)
        return;
    uint32_t offset = 0;
    Next(mName, data, mSize, offset);
    Next(mTarget, data, mSize, offset);
}

// A search key carries its name in mKey and has no stored data, while an entry read from the block
// has only mName. Callers need the length, as the text is not promised to end in a zero.
const char* zimAttImportableMappingIndexImportableEntry::NameText(uint32_t& length) const
{
    if (mKey) {
        length = mKey->GetLength();
        return mKey->GetText();
    }
    length = mName.GetLength();
    return mName.GetText();
}

// Byte order with the shorter text first, case-sensitive. FindEntry depends on the entries being
// stored in this same order.
int zimAttImportableMappingIndexImportableEntry::Compare(const zpBase& other) const
{
    const auto* entry = dynamic_cast<const zimAttImportableMappingIndexImportableEntry*>(&other);
    if (!entry)
        return zpBase::Compare(other);
    uint32_t a = 0, b = 0;
    const char* left = NameText(a);
    const char* right = entry->NameText(b);
    const int c = std::memcmp(left, right, a < b ? a : b);
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a < b ? -1 : (a > b ? 1 : 0);
}

void zimAttImportableMappingIndexImportableEntry::GetName(zpString& out) const
{
    uint32_t length = 0;
    const char* text = NameText(length);
    out.Assign(text, length);
}

void zimAttImportableOrdering::SetData(const uint8_t* data, uint32_t avail)
{
    mKind = 0;
    mNames.SetData(nullptr, 0);
    mExpressions.SetData(nullptr, 0);
    mSize = data ? zimMapLayout::Ordering(data, avail) : 5;
    if (!data || mSize == kAttElemUnreadable)
        return;
    mKind = data[0];
    uint32_t offset = 1;
    NextList(mNames, data, mSize, offset, zimMapLayout::Strings);
    // With other kinds mExpressions stays empty. The list is the last part, so it takes the rest
    // of the measured element.
    if (mKind == 3)
        mExpressions.SetData(data + offset, mSize - offset);
}

void zimAttImportableOrdering::GetNameAt(zpError& rError, uint16_t index, zpString& out) const
{
    // Cleared before the error check, so a failed call does not leave the previous name in out.
    out.Clear();
    if (rError.IsError())
        return;
    zctAttString name;
    rError = mNames.GetAt(index, name);
    if (rError.IsOK())
        Copy(name, out);
}

// False with rError still clear means there is no such expression: another kind, or an index past
// the end. A list element that cannot be read sets rError as well.
bool zimAttImportableOrdering::GetExpressionAt(zpError& rError, uint16_t index, zimAttValueRefExpression& out) const
{
    if (rError.IsError() || mKind != 3 || index >= mExpressions.GetCount())
        return false;
    rError = mExpressions.GetAt(index, out);
    return rError.IsOK() && out.IsBound();
}

// Goes through the names one by one, since they need not be in any order, and ignores case, unlike
// the look-up in the index. Null is searched as an empty name, the first match wins, and position
// counts from 0.
bool zimAttImportableOrdering::FindName(zpError& rError, const char* name, uint16_t& position) const
{
    zpString text;
    for (uint16_t i = 0; rError.IsOK() && i < mNames.GetCount(); ++i) {
        GetNameAt(rError, i, text);
        if (rError.IsOK() && text.EqualsNoCase(name != nullptr ? name : "")) {
            position = i;
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------ substitutions and field entries

void zimAttVariableSubstitution::SetData(const uint8_t* data, uint32_t avail)
{
    mName.SetData(nullptr, 0);
    mFields.SetData(nullptr, 0);
    mSize = data ? zimMapLayout::Substitution(data, avail) : 3;
    if (!data || mSize == kAttElemUnreadable)
        return;
    uint32_t offset = 0;
    // The name must be bound first, because its size gives the start of the field list.
    Next(mName, data, mSize, offset);
    NextList(mFields, data, mSize, offset, RefParts);
}

void zimAttVariableSubstitution::GetName(zpString& out) const { Copy(mName, out); }

void zimAttImportableMappingFieldEntry::SetData(const uint8_t* data, uint32_t avail)
{
    mData = nullptr;
    mCount = 0;
    mField.SetText("");
    mSize = data ? zimMapLayout::FieldEntry(data, avail) : 10;
    if (!data || mSize == kAttElemUnreadable)
        return;
    mData = data;
    mField.SetRaw(reinterpret_cast<const char*>(data));
    // Taken from the block after FieldEntry has checked that this many path ids fit, which is what
    // GetPathID relies on.
    mCount = Read16(data + 8);
}

// An index past the count, or an unbound entry, gives a default id and no error. Index 2 reads the
// eight bytes from 10 + 16 = 26.
zctFormID zimAttImportableMappingFieldEntry::GetPathID(uint16_t index) const
{
    zctFormID id;
    if (mData && index < mCount)
        id.SetRaw(reinterpret_cast<const char*>(mData + 10 + 8u * index));
    return id;
}

// Orders by path length first, then by the path ids from the front, and by the field itself last.
// A path of one id therefore comes before any path of two, whatever the ids are.
int zimAttImportableMappingFieldEntry::Compare(const zpBase& other) const
{
    const auto* entry = dynamic_cast<const zimAttImportableMappingFieldEntry*>(&other);
    if (!entry)
        return zpBase::Compare(other);
    if (mCount != entry->mCount)
        return mCount < entry->mCount ? -1 : 1;
    for (uint16_t i = 0; i < mCount; ++i) {
        const int c = GetPathID(i).Compare(entry->GetPathID(i));
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    const int c = mField.Compare(entry->mField);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// ------------------------------------------------------------ statements

void zimAttImportableMappingAssignmentStatement::SetData(const uint8_t* data, uint32_t avail)
{
    mAddress.SetData(nullptr, 0);
    mValue.SetData(nullptr, 0);
    mBound = false;
    mSize = 6;
    if (!data)
        return;
    // Set in advance, so that each early return below leaves the statement unreadable. Only the
    // last two lines make it valid.
    mSize = kAttElemUnreadable;
    uint32_t offset = 0;
    Next(mAddress, data, avail, offset);
    // The size is tested before the offset, because adding an unreadable size makes the offset
    // meaningless. An offset equal to avail also fails, as the value still has to follow.
    if (mAddress.GetSize() == kAttElemUnreadable || offset >= avail)
        return;
    Next(mValue, data, avail, offset);
    // This is the last part, so it may end exactly at avail.
    if (mValue.GetSize() == kAttElemUnreadable || offset > avail)
        return;
    // The size is what the parts used, which can be less than the bytes offered.
    mSize = offset;
    mBound = true;
}

void zimAttImportableMappingItemizeStatement::SetData(const uint8_t* data, uint32_t avail)
{
    mAddress.SetData(nullptr, 0);
    mDescriptions.SetData(nullptr, 0);
    mAmounts.SetData(nullptr, 0);
    mBound = false;
    mSize = 7;
    if (!data)
        return;
    // The same scheme as for an assignment, with two expressions behind the address. Parts bound
    // before a failure stay bound, so callers have to go by IsBound.
    mSize = kAttElemUnreadable;
    uint32_t offset = 0;
    Next(mAddress, data, avail, offset);
    if (mAddress.GetSize() == kAttElemUnreadable || offset >= avail)
        return;
    Next(mDescriptions, data, avail, offset);
    // The amounts still have to follow, so reaching the end here is a failure.
    if (mDescriptions.GetSize() == kAttElemUnreadable || offset >= avail)
        return;
    Next(mAmounts, data, avail, offset);
    if (mAmounts.GetSize() == kAttElemUnreadable || offset > avail)
        return;
    mSize = offset;
    mBound = true;
}

void zimAttImportableMappingIfStatement::SetData(const uint8_t* data, uint32_t avail)
{
    mHasThen = mHasElse = mHasValueRef = 0;
    mCondition.SetData(nullptr, 0);
    mThen.SetData(nullptr, 0);
    mElse.SetData(nullptr, 0);
    mValueRef.SetData(nullptr, 0);
    mBound = false;
    mSize = 4;
    if (!data)
        return;
    mSize = kAttElemUnreadable;
    // Three flag bytes and at least one byte of condition.
    if (avail < 4)
        return;
    // The flags are kept even if a later part fails, so they mean something only when IsBound is
    // true.
    mHasThen = data[0];
    mHasElse = data[1];
    mHasValueRef = data[2];
    uint32_t offset = 3;
    Next(mCondition, data, avail, offset);
    // With all flags zero the condition is the last part, so ending exactly at avail is allowed.
    if (mCondition.GetSize() == kAttElemUnreadable || offset > avail)
        return;
    // An absent branch is a null pointer and takes no bytes. With flags 0 and 1 the else branch is
    // read directly behind the condition.
    for (auto* branch : {mHasThen ? &mThen : nullptr, mHasElse ? &mElse : nullptr}) {
        if (!branch)
            continue;
        if (offset >= avail)
            return;
        Next(*branch, data, avail, offset);
        if (branch->GetSize() == kAttElemUnreadable || offset > avail)
            return;
    }
    if (mHasValueRef) {
        if (offset >= avail)
            return;
        mValueRef.SetData(data + offset, avail - offset);
        offset += mValueRef.GetSize();
        if (mValueRef.GetSize() == kAttElemUnreadable || offset > avail)
            return;
    }
    mSize = offset;
    mBound = true;
}

void zimAttImportableMappingStatementList::SetData(const uint8_t* data, uint32_t avail)
{
    mStatements.SetData(nullptr, 0);
    mBound = false;
    mSize = data ? zimMapLayout::StatementList(data, avail, 0) : 4;
    if (!data || mSize == kAttElemUnreadable)
        return;
    // Skips the size word, so the list starts at its count: a total of 30 leaves 28 bytes.
    mStatements.SetData(data + 2, mSize - 2);
    mBound = true;
}

void zimAttImportableMappingStatementWrapper::SetData(const uint8_t* data, uint32_t avail)
{
    mBody = nullptr;
    mBodySize = 0;
    mKind = 0;
    mSize = data ? zimMapLayout::StatementWrapper(data, avail, 0) : 3;
    if (!data || mSize == kAttElemUnreadable)
        return;
    // The kind comes behind the two-byte size, and the body behind that. A kind not known here is
    // still bound, so it can be stepped over by its size.
    mKind = data[2];
    mBody = data + 3;
    mBodySize = mSize - 3;
}

// The caller chooses the statement class, and its kind must equal the stored one. Otherwise the
// statement is unbound, so it cannot show the data of an earlier call.
bool zimAttImportableMappingStatementWrapper::Bind(zimAttImportableMappingStatement& statement) const
{
    if (!mBody || statement.GetKind() != mKind) {
        statement.SetData(nullptr, 0);
        return false;
    }
    statement.SetData(mBody, mBodySize);
    return statement.IsBound();
}

std::unique_ptr<zimAttImportableMappingStatement> zimAttImportableMappingStatementWrapper::NewStatement(
    zpError& rError) const
{
    // An unbound wrapper gives null without an error, and so does an unknown kind below. Null with
    // rError set to 3 means that memory ran out.
    if (rError.IsError() || !mBody)
        return nullptr;
    std::unique_ptr<zimAttImportableMappingStatement> statement;
    switch (mKind) {
    case zimAttImportableMappingStatement::kAssign:
        statement.reset(new (std::nothrow) zimAttImportableMappingAssignmentStatement);
        break;
    case zimAttImportableMappingStatement::kItemize:
        statement.reset(new (std::nothrow) zimAttImportableMappingItemizeStatement);
        break;
    case zimAttImportableMappingStatement::kIf:
        statement.reset(new (std::nothrow) zimAttImportableMappingIfStatement);
        break;
    case zimAttImportableMappingStatement::kList:
        statement.reset(new (std::nothrow) zimAttImportableMappingStatementList);
        break;
    default: return nullptr;
    }
    if (!statement) {
        rError = 3;
        return nullptr;
    }
    // The object is returned whether or not its body could be bound, so the caller has to ask
    // IsBound.
    Bind(*statement);
    return statement;
}

// ------------------------------------------------------------ the index attribute

zimAttImportableMappingIndex::zimAttImportableMappingIndex(zctFormSet* formSet)
    : zctAttBase(formSet, kType), mOwner(formSet), mOrderings(0, 0, 0), mEntries(0, 1, 0)
{
}

zimAttImportableMappingIndex::~zimAttImportableMappingIndex()
{
    // Must happen in this destructor, while the lists still exist and before the base part is
    // destroyed.
    if (IsLoaded())
        zimAttImportableMappingIndex::Unload();
}

zpError zimAttImportableMappingIndex::Damaged(uint32_t line, const char* what)
{
    // Both lists are emptied first, so a failure in the entries also takes back the orderings
    // bound before it.
    mOrderings.SetData(nullptr, 0);
    mEntries.SetData(nullptr, 0);
    zpError error(zctAttributeException(kimErrMappingIndexFormat, kThisFile, line, *this));
    error.AddContext(zpCStringContext(kThisFile, line, what));
    return error;
}

zpError zimAttImportableMappingIndex::Load()
{
    zpError error = zctAttBase::Load();
    if (error.IsError())
        return error;
    error = BindData(GetData(), GetDataSize());
    // Damaged has already unbound the lists, so only the base class's block is left to release.
    if (error.IsError())
        zctAttBase::Unload();
    return error;
}

zpError zimAttImportableMappingIndex::BindData(const uint8_t* data, uint32_t size)
{
    mOrderings.SetData(nullptr, 0);
    mEntries.SetData(nullptr, 0);
    // The size is tested before the version is read, and no version but kVersion is accepted.
    if (!data || size < 4 || Read32(data) != kVersion)
        return Damaged(__LINE__, "Importable mapping index of an unknown version");
    uint32_t offset = 4;
    // The list has no stored size, so measuring it is both the check and the way to find where the
    // entries start. An empty remainder counts as unreadable.
    const uint32_t orderings =
        offset < size ? zimMapLayout::CountedListOf(data + offset, size - offset, zimMapLayout::Ordering)
                      : kAttElemUnreadable;
    if (orderings == kAttElemUnreadable)
        return Damaged(__LINE__, "Importable mapping index orderings reach past its data");
    mOrderings.SetData(data + offset, orderings);
    offset += orderings;
    const uint32_t entries =
        offset < size ? zimMapLayout::CountedListOf(data + offset, size - offset, zimMapLayout::IndexEntry)
                      : kAttElemUnreadable;
    if (entries == kAttElemUnreadable)
        return Damaged(__LINE__, "Importable mapping index entries reach past their data");
    mEntries.SetData(data + offset, entries);
    return 0;
}

zpError zimAttImportableMappingIndex::Unload()
{
    // The lists are unbound while their block still exists.
    mOrderings.SetData(nullptr, 0);
    mEntries.SetData(nullptr, 0);
    return zctAttBase::Unload();
}

// The caller's entry is also the scratch element of the search, so after a miss it may hold some
// other entry. Only a true result makes entry and position usable.
bool zimAttImportableMappingIndex::FindEntry(zpError& rError, const zpString& name,
                                             zimAttImportableMappingIndexImportableEntry& entry,
                                             uint16_t& position) const
{
    if (rError.IsError())
        return false;
    // The entries are sorted by name: a halving search.
    uint16_t low = 0, high = mEntries.GetCount();
    const zimAttImportableMappingIndexImportableEntry key(name);
    // The key makes its own copy of the name; without that copy there is nothing to compare, and 3
    // is reported.
    if (!key.IsKey()) {
        rError = 3;
        return false;
    }
    while (low < high) {
        // The search range runs from low up to but not including high. With 5 entries the first
        // probe is 2; if that name is too small, low becomes 3 and the next probe is 4.
        const uint16_t middle = uint16_t(low + (high - low) / 2);
        rError = mEntries.GetAt(middle, entry);
        if (rError.IsError())
            return false;
        const int c = entry.Compare(key);
        if (c == 0) {
            position = middle;
            return true;
        }
        if (c < 0)
            low = uint16_t(middle + 1);
        else
            high = middle;
    }
    return false;
}

// The place of an entry in the index is also the number of its mapping: position 7 loads type
// kFirstType + 7. The entries therefore cannot be reordered without renumbering the mappings. Null
// with rError clear means the name is not in the index. Each call makes and loads a new object,
// which the caller owns.
std::unique_ptr<zimAttImportableMapping> zimAttImportableMappingIndex::GetMapping(zpError& rError,
                                                                                  const zpString& name) const
{
    zimAttImportableMappingIndexImportableEntry entry;
    uint16_t position = 0;
    if (!FindEntry(rError, name, entry, position))
        return nullptr;
    std::unique_ptr<zimAttImportableMapping> mapping(new (std::nothrow) zimAttImportableMapping(mOwner, position));
    if (!mapping) {
        rError = 3;
        return nullptr;
    }
    rError = mapping->Load();
    // A mapping that failed to load is destroyed here and not handed out unbound.
    if (rError.IsError())
        return nullptr;
    return mapping;
}

// ------------------------------------------------------------ the mapping attribute

zimAttImportableMapping::zimAttImportableMapping(zctFormSet* formSet, uint16_t position)
    : zctAttBase(formSet, uint16_t(kFirstType + position)), mSubstitutions(0, 0, 0), mFieldEntries(0, 1, 0)
{
}

zimAttImportableMapping::~zimAttImportableMapping()
{
    if (IsLoaded())
        zimAttImportableMapping::Unload();
}

// Shared by BindData, Damaged and Unload, so a new member that is bound to the block has to be
// reset here too.
void zimAttImportableMapping::Unbind()
{
    mMode = 0;
    mText.SetData(nullptr, 0);
    mTarget.SetData(nullptr, 0);
    mSubstitutions.SetData(nullptr, 0);
    mFieldEntries.SetData(nullptr, 0);
    mStatements.SetData(nullptr, 0);
}

zpError zimAttImportableMapping::Damaged(uint32_t line, const char* what)
{
    Unbind();
    zpError error(zctAttributeException(kimErrMappingFormat, kThisFile, line, *this));
    error.AddContext(zpCStringContext(kThisFile, line, what));
    return error;
}

zpError zimAttImportableMapping::Load()
{
    zpError error = zctAttBase::Load();
    if (error.IsError())
        return error;
    error = BindData(GetData(), GetDataSize());
    if (error.IsError())
        zctAttBase::Unload();
    return error;
}

zpError zimAttImportableMapping::BindData(const uint8_t* data, uint32_t size)
{
    Unbind();
    // Four bytes of version and the mode byte have to be there before either is read.
    if (!data || size < 5 || Read32(data) != kVersion)
        return Damaged(__LINE__, "Importable mapping of an unknown version");
    uint32_t offset = 4;
    // Held in a local until all parts fit, so mMode is not set from data that is then refused.
    const uint8_t mode = data[offset++];
    // Each part starts where the one before it ends; every part must fit.
    const uint32_t text = offset < size ? zimLayout::String(data + offset, size - offset) : kAttElemUnreadable;
    if (text == kAttElemUnreadable)
        return Damaged(__LINE__, "Importable mapping text reaches past its data");
    // Bound to its exact size, which is also the step to the target.
    mText.SetData(data + offset, text);
    offset += text;
    const uint32_t target = offset < size ? zimMapLayout::Target(data + offset, size - offset) : kAttElemUnreadable;
    if (target == kAttElemUnreadable)
        return Damaged(__LINE__, "Importable mapping target reaches past its data");
    mTarget.SetData(data + offset, target);
    offset += target;
    // Substitutions come before field entries in the data, and the pairs must keep that order.
    // Each list is measured with the function for its own element type.
    for (auto part : {std::make_pair(&mSubstitutions, zimMapLayout::Substitution),
                      std::make_pair(&mFieldEntries, zimMapLayout::FieldEntry)}) {
        const uint32_t n =
            offset < size ? zimMapLayout::CountedListOf(data + offset, size - offset, part.second) : kAttElemUnreadable;
        if (n == kAttElemUnreadable)
            return Damaged(__LINE__, "Importable mapping list reaches past its data");
        part.first->SetData(data + offset, n);
        offset += n;
    }
    // Measured from depth 0, as SetData below will do again, so that second measuring can be
    // answered from the memo.
    const uint32_t statements =
        offset < size ? zimMapLayout::StatementList(data + offset, size - offset, 0) : kAttElemUnreadable;
    if (statements == kAttElemUnreadable)
        return Damaged(__LINE__, "Importable mapping statements reach past their data");
    mStatements.SetData(data + offset, statements);
    mMode = mode;
    return 0;
}

zpError zimAttImportableMapping::Unload()
{
    // Comes before the base Unload, so that no part is still bound when the block goes.
    Unbind();
    return zctAttBase::Unload();
}

void zimAttImportableMapping::GetText(zpString& out) const { Copy(mText, out); }
