// The check-box group, field check-box, dynamic-link and Skarvel models: the
// window-free side of the fields that are not typed into.
//
// Each binds its field through zedFormValueAttributes, so that the field
// editors read and change the value and its state word as the edit control does.
#pragma once

#include "Src/High/SS/Edit/edChkBx.h"
#include "Src/High/SS/Edit/edFValAt.h"

class zccForm;
class zedForm;
class zedTable;

// The group the form editor binds before it attaches the check-box editor.
class zedCheckBoxGroup : public zpBase {
public:
    zedCheckBoxGroup() : mBinding(&mValues) {}
    zedCheckBoxGroup(zpError& rError, zedForm* formModel, uint16_t field, uint16_t second);
    zedCheckBoxGroup(zpError& rError, zedTable* tableModel, uint16_t field, uint16_t second);

    zpError InitFromForm(zedForm* formModel, uint16_t field, uint16_t second);
    zpError InitFromTable(zedTable* tableModel, uint16_t field, uint16_t second);
    zedForm* GetForm() const { return mBinding.GetFormModel(); }
    zedTable* GetTable() const { return mBinding.GetTable(); }
    zedFormValueAttributes& GetBinding() { return mBinding; }
    uint16_t GetFollowingCount() const { return mFollowing; }
    void SetFollowingCount(uint16_t count) { mFollowing = count; }

private:
    zedValueAttributes mValues;
    zedFormValueAttributes mBinding;
    uint16_t mFollowing = 0;
};

// A field shown as a check box: ticked means the field holds a value.
class zedFieldCheckBox : public zedCheckBox {
public:
    zedFieldCheckBox() : mBinding(&mValueAttributes) {}

    bool SetEstimated(bool on) override { return mBinding.SetEstimated(on); }
    zpError MakeValue(bool checked, zccValue*& value) override { return zedCheckBox::MakeValue(checked, value); }

    zpError LoadState(zedCheckBoxGroup* group, uint16_t field, uint16_t row, uint16_t& checked);
    zpError SaveState(bool checked);
    zedFormValueAttributes& GetBinding() { return mBinding; }
    zedCheckBoxGroup* GetGroupItem() const { return mGroup; }

private:
    zedCheckBoxGroup* mGroup = nullptr;
    zedFormValueAttributes mBinding;
};

// A field whose value is a link to another form (type 22).
class zedDynamicLinkField : public zpBase {
public:
    zedDynamicLinkField(zpError& rError, zedForm* formModel, uint16_t field, uint16_t row, zctFormID& linkedID,
                        zccForm*& link);
    zedDynamicLinkField(zpError& rError, zedTable* tableModel, uint16_t field, uint16_t row, zctFormID& linkedID,
                        zccForm*& link);
    zpError SetLink(zccForm* link);
    zedFormValueAttributes& GetBinding() { return mBinding; }

private:
    void Read(zpError& rError, zccValue* copy, zctFormID& linkedID, zccForm*& link);

    zedFormValueAttributes mBinding;
    zedValueAttributes mValues;
};

// A field that leads to the source of a calculated or linked amount (type 23).
class zedSkarvel : public zpBase {
public:
    zedSkarvel(zpError& rError, zedForm* formModel, uint16_t field, uint16_t row);
    zedSkarvel(zpError& rError, zedTable* tableModel, uint16_t field, uint16_t row);
    zedFormValueAttributes& GetBinding() { return mBinding; }

private:
    zedFormValueAttributes mBinding;
    zedValueAttributes mValues;
};
