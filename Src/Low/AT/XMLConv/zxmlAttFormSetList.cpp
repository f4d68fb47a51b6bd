// The form-set list of the XML conversion.
#include "Src/Low/AT/XMLConv/zxmlAttFormSetList.h"

#include <strings.h>

#include <cstring>

#include "Src/Low/AT/XMLConv/zxmlAttBank.h"

// Reads entries made of a form-set id string followed by a list of form ids, and searches a list
// of them by id. SetData binds both parts inside one block and keeps their combined size, or the
// unreadable marker when they do not fit. A kept size of zero means unbound, and GetSize then adds
// up the sizes of the empty parts. The accessors read through these bindings, so the block must
// stay locked while an entry is in use.
uint32_t zxmlAttFormSet::GetSize() const
{
    if (mSize == 0) {
        zctAttFixFormID id;
        return mID.GetSize() + mForms.GetSize(id);
    }
    return mSize;
}

void zxmlAttFormSet::SetData(const uint8_t* data, uint32_t avail)
{
    mSize = 0;
    if (!data) {
        mID.SetData(nullptr, 0);
        mForms.SetData(nullptr, 0);
        return;
    }
    mID.SetData(data, avail);
    uint32_t idSize = mID.GetSize();
    // The marker is tested first because 0xFFFFFFFF + 2 would wrap to 1 and pass the second test.
    if (idSize == kAttElemUnreadable || idSize + 2 > avail) {
        mForms.SetData(nullptr, 0);
        mSize = kAttElemUnreadable;
        return;
    }
    mForms.SetData(data + idSize, avail - idSize);
    zctAttFixFormID id;
    // Held in 64 bits so that the sum below cannot wrap to a small value and slip under avail.
    uint64_t listSize = mForms.GetSize(id);
    if (idSize + listSize > avail) {
        mForms.SetData(nullptr, 0);
        mSize = kAttElemUnreadable;
        return;
    }
    mSize = uint32_t(idSize + listSize);
}

int zxmlAttFormSet::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zxmlAttFormSet*>(&other);
    if (!o)
        return zpBase::Compare(other);
    // Only the common prefix is compared, then the shorter id sorts first: "AB" against "abc" ties
    // on two characters and 2 < 3 gives -1.
    uint32_t a = mID.GetLength(), b = o->mID.GetLength();
    int c = strncasecmp(mID.GetText(), o->mID.GetText(), a < b ? a : b);
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a < b ? -1 : (a > b ? 1 : 0);
}

zpError zxmlAttFormSet::GetFormSetID(zpString& out) const { return out.Assign(mID.GetText(), mID.GetLength()); }

zpError zxmlAttFormSet::GetFormAt(uint16_t index, zctFormID& out) const
{
    zctAttFixFormID id;
    zpError error = mForms.GetAt(index, id);
    if (error.IsOK())
        id.GetFormID(out);
    return error;
}

bool zxmlAttFormSet::FindForm(const zctFormID& form, uint16_t& index) const
{
    zctAttFixFormID key, work;
    key.SetData(reinterpret_cast<const uint8_t*>(form.GetChars()), 8);
    return mForms.FindFrom(key, work, index);
}

zxmlAttFormSetList::zxmlAttFormSetList(zctFormSet* formSet)
    : zctAttVarListBase(formSet, zxmlGetFormSetListAttributeID(), 0, 0, 0)
{
}

zxmlAttFormSetList::~zxmlAttFormSetList() = default;

bool zxmlAttFormSetList::FindFormSet(const zpString& formSetID, uint16_t& position) const
{
    uint16_t count = GetCount();
    zxmlAttFormSet entry;
    uint32_t length = formSetID.GetLength();
    for (uint16_t i = 0; i < count; ++i) {
        if (GetAt(i, entry).IsError()) {
            // An entry that cannot be read ends the search as a miss, without trying later
            // entries.
            position = count;
            return false;
        }
        zpString id;
        entry.GetFormSetID(id);
        // Case counts here, unlike in Compare. Equal lengths are required first, which keeps
        // memcmp inside both texts.
        if (id.GetLength() == length && std::memcmp(id.GetText(), formSetID.GetText(), length) == 0) {
            position = i;
            return true;
        }
    }
    position = count;
    return false;
}
