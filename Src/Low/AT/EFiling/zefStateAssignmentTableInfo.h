// zefStateAssignmentTableInfo: the form-set attribute (4266) that says where
// the state assignment table lives and which field each of its columns is.
//
// Entries 0-29 are the records of a fixed list of field addresses (entry 0 the
// form and table, entry 1 the key column); entries 30-37 are named fields of
// the form set ("EF_Amend1_Selected" ... "EF_Amend2_AcceptDate").
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

class zefStateAssignmentTableInfo : public zctAttBase {
public:
    static constexpr uint16_t kType = 4266;
    static constexpr uint16_t kListEntries = 30;
    static constexpr uint16_t kNamedEntries = 8;

    explicit zefStateAssignmentTableInfo(zctFormSet* formSet) : zctAttBase(formSet, kType), mList(0, 0) {}
    ~zefStateAssignmentTableInfo() override;

    // 203 without data.
    zpError Load() override;
    zpError Unload() override;

    // The entry's form id and field id; a list entry beyond the count is the
    // list's error, a named entry that is not found leaves the outputs and succeeds.
    zpError GetFieldAddress(uint16_t entry, zctFormID& form, zctFormID& field) const;
    // The name of a named entry (30-37); "" otherwise.
    static const char* GetEntryName(uint16_t entry);

#define FV_STATE_TABLE_ENTRY(n)                                                      \
    zpError GetFieldAddress##n(zctFormID& form, zctFormID& field) const               \
    {                                                                                 \
        return GetFieldAddress(n, form, field);                                       \
    }
    FV_STATE_TABLE_ENTRY(0) FV_STATE_TABLE_ENTRY(1) FV_STATE_TABLE_ENTRY(2) FV_STATE_TABLE_ENTRY(3)
    FV_STATE_TABLE_ENTRY(4) FV_STATE_TABLE_ENTRY(5) FV_STATE_TABLE_ENTRY(6) FV_STATE_TABLE_ENTRY(7)
    FV_STATE_TABLE_ENTRY(8) FV_STATE_TABLE_ENTRY(9) FV_STATE_TABLE_ENTRY(10) FV_STATE_TABLE_ENTRY(11)
    FV_STATE_TABLE_ENTRY(12) FV_STATE_TABLE_ENTRY(13) FV_STATE_TABLE_ENTRY(14) FV_STATE_TABLE_ENTRY(15)
    FV_STATE_TABLE_ENTRY(16) FV_STATE_TABLE_ENTRY(17) FV_STATE_TABLE_ENTRY(18) FV_STATE_TABLE_ENTRY(19)
    FV_STATE_TABLE_ENTRY(20) FV_STATE_TABLE_ENTRY(21) FV_STATE_TABLE_ENTRY(22) FV_STATE_TABLE_ENTRY(23)
    FV_STATE_TABLE_ENTRY(24) FV_STATE_TABLE_ENTRY(25) FV_STATE_TABLE_ENTRY(26) FV_STATE_TABLE_ENTRY(27)
    FV_STATE_TABLE_ENTRY(28)
#undef FV_STATE_TABLE_ENTRY

    uint16_t GetListCount() const { return mList.GetCount(); }

private:
    zctAttFixListPartBase mList;
};
