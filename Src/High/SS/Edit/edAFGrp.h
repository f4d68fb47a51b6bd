// Auto-fill field groups of a form template: the groups (2117) and each
// field's membership (2113).
//
// A group ties fields together: its first member is the key field, the others
// are filled from data remembered under the key's value. 2117 lists the
// groups (a kind byte, the group's name, its members); 2113 gives each field
// the numbers of the groups it belongs to. Both are read in place; what a
// caller keeps (members, group numbers) is copied out, so it outlives the
// attribute's unload.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"

class zctForm;

inline constexpr uint16_t kedAttAutoFillGroups = 2117;
inline constexpr uint16_t kedAttAutoFillMembership = 2113;

// Group kind bits.
inline constexpr uint8_t kedAutoFillNoRemember = 0x01;
inline constexpr uint8_t kedAutoFillOverwriteTyped = 0x02;

// One member as the group names it; a field id of eight blanks is no member.
struct zedAutoFillMember {
    zctFormID formID;
    zctFormID fieldID;
    std::string text;
};

// Kind byte, length-prefixed name, counted list of (form id, field id, text).
class zedAttAutoFillFieldGroup : public zctAttVarElemBase {
public:
    zedAttAutoFillFieldGroup() : mMembers(0, 0, 0) {}
    uint16_t GetClassID() const override { return 2117; }
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;

    // 1 while unbound.
    uint8_t GetKind() const { return mData ? mKind : 1; }
    const zctAttString& GetText() const { return mText; }
    std::string GetName() const { return std::string(mText.GetText(), mText.GetLength()); }
    // Appends a copy of every member, in stored order; 120 for a damaged list.
    zpError GetMembers(std::vector<zedAutoFillMember>& out) const;

private:
    const uint8_t* mData = nullptr;
    uint32_t mAvail = 0;
    uint8_t mKind = 1;
    zctAttString mText;
    zctAttVarListPartBase mMembers;
    uint32_t mSize = 0;
};

class zedAttAutoFillFieldGroupList : public zctAttVarListBase {
public:
    explicit zedAttAutoFillFieldGroupList(zctForm* form) : zctAttVarListBase(form, kedAttAutoFillGroups, 4, 0, 0) {}
    ~zedAttAutoFillFieldGroupList() override;
};

// Record size (32 bits), group count (16 bits), the group numbers (16 bits each).
class zedAutoFillMembershipInfo : public zctAttVarElemBase {
public:
    uint16_t GetClassID() const override { return 2113; }
    // The stored record size; unreadable when it cannot hold its groups or leaves the block.
    uint32_t GetSize() const override;
    // Copies the group numbers; the element no longer needs the block afterwards.
    void SetData(const uint8_t* data, uint32_t avail) override;
    // Replaces out with the group numbers in stored order.
    void GetGroups(std::vector<uint16_t>& out) const { out = mGroups; }

private:
    std::vector<uint16_t> mGroups;
    uint32_t mSize = 6;
};

class zedAutoFillFieldGroupMemberList : public zctVarSizeFieldData {
public:
    explicit zedAutoFillFieldGroupMemberList(zctForm* form)
        : zctVarSizeFieldData(form, kedAttAutoFillMembership, 4)
    {
    }
    ~zedAutoFillFieldGroupMemberList() override;
};
