// The auto-fill group and membership attributes: their sizes, data and members.

#include "Src/High/SS/Edit/edAFGrp.h"

zedAttAutoFillFieldGroupList::~zedAttAutoFillFieldGroupList() = default;
zedAutoFillFieldGroupMemberList::~zedAutoFillFieldGroupMemberList() = default;

uint32_t zedAttAutoFillFieldGroup::GetSize() const
{
    if (!mData) {
        zctAttFieldAddressWithTextPart member;
        return 1 + mText.GetSize() + mMembers.GetSize(member);
    }
    return mSize;
}

void zedAttAutoFillFieldGroup::SetData(const uint8_t* data, uint32_t avail)
{
    mData = data;
    mAvail = data ? avail : 0;
    mSize = 0;
    mKind = 1;
    if (!data) {
        mText.SetData(nullptr, 0);
        mMembers.SetData(nullptr, 0);
        return;
    }
    if (avail < 2) {
        mSize = kAttElemUnreadable;
        return;
    }
    mKind = data[0];
    mText.SetData(data + 1, avail - 1);
    const uint32_t text = mText.GetSize();
    // The member list needs at least its count after the name.
    if (text == kAttElemUnreadable || uint64_t(1) + text + 2 > avail) {
        mSize = kAttElemUnreadable;
        mMembers.SetData(nullptr, 0);
        return;
    }
    const uint32_t start = 1 + text;
    mMembers.SetData(data + start, avail - start);
    zctAttFieldAddressWithTextPart member;
    const uint32_t list = mMembers.GetSize(member);
    mSize = list > avail - start ? kAttElemUnreadable : start + list;
}

zpError zedAttAutoFillFieldGroup::GetMembers(std::vector<zedAutoFillMember>& out) const
{
    if (!mData)
        return 0;
    if (mSize == kAttElemUnreadable)
        return zpError(120);
    const uint16_t count = mMembers.GetCount();
    for (uint16_t i = 0; i < count; ++i) {
        zctAttFieldAddressWithTextPart part;
        zpError error = mMembers.GetAt(i, part);
        if (error.IsError())
            return error;
        zedAutoFillMember member;
        part.GetAddress(member.formID, member.fieldID);
        member.text.assign(part.GetString().GetText(), part.GetString().GetLength());
        out.push_back(std::move(member));
    }
    return 0;
}

uint32_t zedAutoFillMembershipInfo::GetSize() const { return mSize; }

void zedAutoFillMembershipInfo::SetData(const uint8_t* data, uint32_t avail)
{
    mGroups.clear();
    mSize = 6;
    if (!data)
        return;
    if (avail < 6) {
        mSize = kAttElemUnreadable;
        return;
    }
    // Numbers are little-endian, as every template block is read.
    const uint32_t size = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                          uint32_t(data[3]) << 24;
    const uint16_t count = uint16_t(data[4] | data[5] << 8);
    if (size > avail || size < 6 + 2 * uint32_t(count)) {
        mSize = kAttElemUnreadable;
        return;
    }
    mSize = size;
    mGroups.reserve(count);
    for (uint16_t i = 0; i < count; ++i)
        mGroups.push_back(uint16_t(data[6 + 2 * i] | data[7 + 2 * i] << 8));
}
