// The importable-list attribute and its elements.
#include "Src/Low/AT/Import/imAtImp.h"

#include <cstring>
#include <new>

#include "Src/Low/AT/Import/imLayout.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/Primary/pExcept.h"

// Reads the stored tree of importables and its name index in place, handing out elements bound to
// the attribute's block. A SetData here first lets zimLayout measure the element, then binds its
// parts in stored order inside that size, and an element that cannot be measured stays unbound.
// Load runs BindData, which measures the header, both lists and their elements before any look-up.
// A look-up goes from a name through the index list to a position in the importable list, and from
// there down the children through wrappers that tell importables from values. Bound elements must
// not be used once the attribute is unloaded.
static const char kThisFile[] = "Src/Low/AT/Import/imAtImp";

using zimLayout::Read16;
using zimLayout::Read32;

namespace {

// The lengths are compared first, so a stored "Net" does not match "Network" and memcmp stays
// inside both texts. Case counts.
bool SameText(const zctAttString& stored, const char* name)
{
    const size_t length = std::strlen(name);
    return stored.GetLength() == length && std::memcmp(stored.GetText(), name, length) == 0;
}

// Compares the common length bytewise, then lets the shorter text come first: "Ab" against "Abc"
// is equal over 2 bytes and gives -1. The result is cut down to -1, 0 or 1.
int CompareTexts(const char* a, uint32_t aLength, const char* b, uint32_t bLength)
{
    int c = std::memcmp(a, b, aLength < bLength ? aLength : bLength);
    if (c != 0)
        return c < 0 ? -1 : 1;
    return aLength < bLength ? -1 : (aLength > bLength ? 1 : 0);
}

void Copy(const zctAttString& stored, zpString& out) { out.Assign(stored.GetText(), stored.GetLength()); }

// Binds the string at offset and moves past it (the element was measured already).
void Next(zctAttString& s, const uint8_t* data, uint32_t size, uint32_t& offset)
{
    // The string gets all the remaining bytes and finds its own end, and GetSize then gives the
    // step to the next part. The offset must not be past size, or the subtraction would wrap.
    s.SetData(data + offset, size - offset);
    offset += s.GetSize();
}

}  // namespace

// ------------------------------------------------------------ index entry

zimAttImportableIndexEntry::zimAttImportableIndexEntry(zpError& rError, const char* name)
{
    // An error on entry leaves the object without a name, so callers test rError before they
    // search with it.
    if (rError.IsError())
        return;
    mNameOverride.reset(new (std::nothrow) zpString);
    if (!mNameOverride || mNameOverride->Assign(name ? name : "").IsError()) {
        // A half-made name is dropped, so NameText cannot take it for an override.
        mNameOverride.reset();
        rError = 3;
    }
}

// Rebinding leaves the overrides alone: an entry with an override keeps answering with it whatever
// data it is bound to.
void zimAttImportableIndexEntry::SetData(const uint8_t* data, uint32_t avail)
{
    mPosition = 0;
    mName.SetData(nullptr, 0);
    mTopLevelName.SetData(nullptr, 0);
    mSize = data ? zimLayout::IndexEntry(data, avail) : 4;
    // Unreadable data leaves position 0 and empty strings, and mSize carries the mark by which a
    // caller sees the failure.
    if (!data || mSize == kAttElemUnreadable)
        return;
    mPosition = Read16(data);
    uint32_t offset = 2;
    Next(mName, data, mSize, offset);
    Next(mTopLevelName, data, mSize, offset);
}

// The characters come with a length and callers must use it instead of looking for a terminating
// zero. The pointer holds only until the entry is rebound or its overrides change.
const char* zimAttImportableIndexEntry::NameText(uint32_t& length) const
{
    if (mNameOverride) {
        length = mNameOverride->GetLength();
        return mNameOverride->GetText();
    }
    length = mName.GetLength();
    return mName.GetText();
}

// Both sides go through NameText, so a key that has just an override can be compared with entries
// that have just stored names.
int zimAttImportableIndexEntry::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zimAttImportableIndexEntry*>(&other);
    if (!o)
        return zpBase::Compare(other);
    uint32_t a = 0, b = 0;
    const char* x = NameText(a);
    const char* y = o->NameText(b);
    return CompareTexts(x, a, y, b);
}

void zimAttImportableIndexEntry::GetName(zpString& out) const
{
    uint32_t length = 0;
    const char* text = NameText(length);
    out.Assign(text, length);
}

void zimAttImportableIndexEntry::GetTopLevelName(zpString& out) const
{
    if (mTopLevelOverride)
        out.Assign(*mTopLevelOverride);
    else
        Copy(mTopLevelName, out);
}

// Either both overrides are set or neither is; when one fails, the stored strings show through
// again. Null becomes an empty text, which still counts as an override.
zpError zimAttImportableIndexEntry::SetOverrides(const char* name, const char* topLevelName)
{
    mNameOverride.reset(new (std::nothrow) zpString);
    mTopLevelOverride.reset(new (std::nothrow) zpString);
    if (!mNameOverride || !mTopLevelOverride || mNameOverride->Assign(name ? name : "").IsError() ||
        mTopLevelOverride->Assign(topLevelName ? topLevelName : "").IsError()) {
        mNameOverride.reset();
        mTopLevelOverride.reset();
        return 3;
    }
    return 0;
}

// ------------------------------------------------------------ description

void zimAttImportableDescription::SetData(const uint8_t* data, uint32_t avail)
{
    mHasCondition = 0;
    // The node was built from the previous binding, so it goes before the wrapper is bound
    // elsewhere.
    mConditionNode.reset();
    mCondition.SetData(nullptr, 0);
    mParts.SetData(nullptr, 0);
    mSize = data ? zimLayout::Description(data, avail) : 7;
    if (!data || mSize == kAttElemUnreadable)
        return;
    // The optional condition starts behind the size word (4 bytes) and the flag at byte 4. Without
    // a condition the parts start there instead.
    uint32_t offset = 5;
    if (data[4] != 0) {
        mHasCondition = 1;
        mCondition.SetData(data + offset, mSize - offset);
        offset += mCondition.GetSize();
        zpError ignored(0);
        mConditionNode = mCondition.NewExpression(ignored);
    }
    // The parts are the last member, so they get whatever the condition left of the measured
    // element.
    mParts.SetData(data + offset, mSize - offset);
}

// ------------------------------------------------------------ value

void zimAttImportableValue::SetData(const uint8_t* data, uint32_t avail)
{
    // Pointer and length are kept even when the measuring below fails, so having bound data does
    // not mean IsBound is true.
    mData = data;
    mAvail = avail;
    mBound = false;
    mFlags = mRepeating = mScopeMode = 0;
    mRequired = mIdentifying = 0;
    mName.SetData(nullptr, 0);
    mDescription.SetData(nullptr, 0);
    mSecond.SetData(nullptr, 0);
    mSize = data ? zimLayout::Value(data, avail) : 18;
    if (!data || mSize == kAttElemUnreadable)
        return;
    // Set only after the whole element was measured; the Bind methods of the wrapper return this
    // flag as their result.
    mBound = true;
    mFlags = Read32(data);
    mRepeating = data[4];
    mScopeMode = data[5];
    mRequired = data[6];
    mIdentifying = data[7];
    uint32_t offset = 8;
    Next(mName, data, mSize, offset);
    // Next takes only strings, so the description makes the same two steps by hand. Its size must
    // be added before the second text is bound.
    mDescription.SetData(data + offset, mSize - offset);
    offset += mDescription.GetSize();
    Next(mSecond, data, mSize, offset);
}

int zimAttImportableValue::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zimAttImportableValue*>(&other);
    return o ? mName.Compare(o->mName) : zpBase::Compare(other);
}

void zimAttImportableValue::GetName(zpString& out) const { Copy(mName, out); }

// ------------------------------------------------------------ importable-or-value

void zimAttImportableOrValueWrapper::SetData(const uint8_t* data, uint32_t avail)
{
    mBody = nullptr;
    mBodyAvail = 0;
    // 0xFF is neither of the two known kinds, so an unbound wrapper matches no Bind call.
    mKind = 0xFF;
    mSize = data ? zimLayout::ImportableOrValue(data, avail, 0) : 1;
    if (!data || mSize == kAttElemUnreadable)
        return;
    mKind = data[0];
    // The body follows the kind byte: a wrapper of 40 bytes has a body of 39.
    mBody = data + 1;
    mBodyAvail = mSize - 1;
}

// With another kind the caller's element is not touched and keeps its earlier binding, so the
// result has to be tested before out is read.
bool zimAttImportableOrValueWrapper::BindImportable(zimAttImportable& out) const
{
    if (!mBody || mKind != kImportable)
        return false;
    out.SetData(mBody, mBodyAvail);
    return out.IsBound();
}

bool zimAttImportableOrValueWrapper::BindValue(zimAttImportableValue& out) const
{
    if (!mBody || mKind != kValue)
        return false;
    out.SetData(mBody, mBodyAvail);
    return out.IsBound();
}

// ------------------------------------------------------------ importable

void zimAttImportable::SetData(const uint8_t* data, uint32_t avail)
{
    mData = data;
    mAvail = avail;
    mBound = false;
    mRepeating = mScopeMode = 0;
    mSecondValue = mMaxTextLength = 0;
    mParentName.SetData(nullptr, 0);
    mName.SetData(nullptr, 0);
    mThird.SetData(nullptr, 0);
    mDescriptions.SetData(nullptr, 0);
    mChildren.SetData(nullptr, 0);
    mSize = data ? zimLayout::Importable(data, avail, 0) : 12;
    if (!data || mSize == kAttElemUnreadable)
        return;
    mBound = true;
    mRepeating = data[0];
    mSecondValue = data[1];
    mScopeMode = data[2];
    mMaxTextLength = Read16(data + 3);
    uint32_t offset = 5;
    Next(mParentName, data, mSize, offset);
    Next(mName, data, mSize, offset);
    Next(mThird, data, mSize, offset);
    // The description list can tell its size only by walking its elements, which needs a scratch
    // element of the right type. That size is what locates the children behind it.
    zimAttImportableDescription description;
    mDescriptions.SetData(data + offset, mSize - offset);
    offset += mDescriptions.GetSize(description);
    mChildren.SetData(data + offset, mSize - offset);
}

int zimAttImportable::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zimAttImportable*>(&other);
    return o ? mName.Compare(o->mName) : zpBase::Compare(other);
}

void zimAttImportable::GetName(zpString& out) const { Copy(mName, out); }

// Searches depth first: a child's own tree is gone through before its next sibling. If the
// children are A, which holds an X, and then another X, a recursive search for X finds the one
// inside A, at position 1. Without a match, out and position keep their values.
uint16_t zimAttImportable::FindChildImportable(zpError& rError, const char* name, zimAttImportable& out,
                                               uint16_t& position, bool recursive) const
{
    if (rError.IsError() || !mBound || !name)
        return 0;
    zimAttImportableOrValueWrapper child;
    // Candidates are bound to this local, and out is bound only on a hit.
    zimAttImportable importable;
    const uint16_t count = mChildren.GetCount();
    for (uint16_t i = 0; i < count; ++i) {
        rError = mChildren.GetAt(i, child);
        if (rError.IsError())
            return 0;
        if (!child.BindImportable(importable))
            continue;
        if (SameText(importable.GetName(), name)) {
            child.BindImportable(out);
            // The position counts children of both kinds: an importable behind one value is at
            // position 2.
            position = uint16_t(i + 1);
            return 1;
        }
        if (recursive && importable.FindChildImportable(rError, name, out, position, true))
            return 1;
        // The recursive call returns 0 both for no match and for a failure, so the error is
        // checked before the next sibling is tried.
        if (rError.IsError())
            return 0;
    }
    return 0;
}

// Looks only at direct children, and the first match wins. Importables are skipped but still
// counted in the position.
uint16_t zimAttImportable::FindValue(zpError& rError, const char* name, zimAttImportableValue& out,
                                     uint16_t& position) const
{
    if (rError.IsError() || !mBound || !name)
        return 0;
    zimAttImportableOrValueWrapper child;
    zimAttImportableValue value;
    const uint16_t count = mChildren.GetCount();
    for (uint16_t i = 0; i < count; ++i) {
        rError = mChildren.GetAt(i, child);
        if (rError.IsError())
            return 0;
        if (child.BindValue(value) && SameText(value.GetName(), name)) {
            child.BindValue(out);
            position = uint16_t(i + 1);
            return 1;
        }
    }
    return 0;
}

// ------------------------------------------------------------ the list attribute

zimAttImportableList::zimAttImportableList(zctFormSetList* list, uint16_t index)
    : zctAttBase(list ? list->GetApplicationFormSet() : nullptr, kType), mIndexList(4, 0, 0), mImportables(4, 0, 0)
{
    SetIndex(index);
}

zimAttImportableList::~zimAttImportableList()
{
    // The base destructor can no longer reach this class's Unload, so a loaded attribute has to
    // release its bindings here.
    if (IsLoaded())
        zimAttImportableList::Unload();
}

// The lists are emptied before the error is made, so nothing stays bound to rejected data.
// mVersion keeps what was read, so GetVersion still shows a refused version.
zpError zimAttImportableList::Damaged(uint32_t line, const char* what)
{
    mIndexList.SetData(nullptr, 0);
    mImportables.SetData(nullptr, 0);
    mHeader.SetData(nullptr, 0);
    zpError error(zctAttributeException(kimErrImportableListFormat, kThisFile, line, *this));
    error.AddContext(zpCStringContext(kThisFile, line, what));
    return error;
}

zpError zimAttImportableList::Load()
{
    // The constructor cannot report a missing form set, so it is found here, before the base class
    // tries to load.
    if (!GetFormSet()) {
        zpError error(zctAttributeException(202, kThisFile, __LINE__, *this));
        error.AddContext(zpCStringContext(kThisFile, __LINE__, "Missing APPLICATION formset needed by Import SubSystem."));
        return error;
    }
    zpError error = zctAttBase::Load();
    if (error.IsError())
        return error;
    error = BindData(GetData(), GetDataSize());
    // The base Unload is enough, because Damaged has already emptied the lists and the header.
    if (error.IsError())
        zctAttBase::Unload();
    return error;
}

zpError zimAttImportableList::BindData(const uint8_t* data, uint32_t size)
{
    mIndexList.SetData(nullptr, 0);
    mImportables.SetData(nullptr, 0);
    mHeader.SetData(nullptr, 0);
    mVersion = 0;
    if (!data || size < 4)
        return Damaged(__LINE__, "Importable list shorter than its version");
    mVersion = Read32(data);
    if (mVersion != kVersion)
        return Damaged(__LINE__, "Importable list of an unknown version");
    uint32_t offset = 4;
    // The header is stored as a bare literal body with no kind in front, so the kind is passed in.
    const uint32_t header = zimLayout::ExpressionBody(kimExprLiteral, data + offset, size - offset, 0);
    if (header == kAttElemUnreadable)
        return Damaged(__LINE__, "Importable list header reaches past its data");
    mHeader.SetData(data + offset, header);
    offset += header;

    // Both lists are measured whole, and each element through its offset.
    zimAttImportableIndexEntry entry;
    zimAttImportable importable;
    // The table order is the stored order: the index list comes first, and its size gives the
    // start of the importables.
    struct {
        zctAttVarListPartBase* list;
        zctAttVarElemBase* element;
    } lists[2] = {{&mIndexList, &entry}, {&mImportables, &importable}};
    for (auto& l : lists) {
        if (offset >= size)
            return Damaged(__LINE__, "Importable list ends before its lists");
        l.list->SetData(data + offset, size - offset);
        // The first binding covers all the remaining bytes just to measure the list. It is then
        // bound again to its exact size, so that no element can run into what follows.
        const uint32_t listSize = l.list->GetSize(*l.element);
        if (listSize > size - offset)
            return Damaged(__LINE__, "Importable list reaches past its data");
        l.list->SetData(data + offset, listSize);
        for (uint16_t i = 0; i < l.list->GetCount(); ++i)
            if (l.list->GetAt(i, *l.element).IsError())
                return Damaged(__LINE__, "Importable list element reaches past its data");
        offset += listSize;
    }
    return 0;
}

zpError zimAttImportableList::Unload()
{
    // Everything is unbound before the base class gives up the block.
    mIndexList.SetData(nullptr, 0);
    mImportables.SetData(nullptr, 0);
    mHeader.SetData(nullptr, 0);
    return zctAttBase::Unload();
}

// Per the index layout, the entry of a nested importable holds the position of its top-level
// importable. A nested name therefore binds out to that top-level one, and FindChildImportable has
// to go on from there.
uint16_t zimAttImportableList::FindImportable(zpError& rError, const char* name, zimAttImportable& out)
{
    if (rError.IsError())
        return 0;
    zimAttImportableIndexEntry key(rError, name);
    if (rError.IsError())
        return 0;
    zimAttImportableIndexEntry entry;
    uint16_t index = 0;
    if (!mIndexList.FindFrom(key, entry, index))
        return 0;
    rError = mImportables.GetAt(entry.GetPosition(), out);
    if (rError.IsError()) {
        // BindData does not compare index positions with the number of importables, so a position
        // outside the list shows up here. The error of GetAt is replaced by the format error, as
        // the stored data contradicts itself.
        rError = kimErrImportableListFormat;
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "Importable index entry names no importable: %s", name));
        return 0;
    }
    return 1;
}
