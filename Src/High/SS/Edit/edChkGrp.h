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
    // The binding only keeps the address of the value attributes, so it may come
    // first; the value attributes then go before the binding that points at them.
    zedFormValueAttributes mBinding;
    zedValueAttributes mValues;
    uint16_t mFollowing = 0;
};

// The binding's queries and setters under their own names, for a model that
// keeps its binding as Model::GetBinding() gives it.
template <class Model>
class zedBindingForwards {
public:
    bool CanEdit() const { return Binding().CanEdit(); }
    bool CanEditUnimported() const { return Binding().CanEditUnimported(); }
    bool IsCalculated() const { return Binding().IsCalculated(); }
    zccForm* GetForm() const { return Binding().GetForm(); }
    zedTable* GetTable() const { return Binding().GetTable(); }
    void GetFieldPosition(uint16_t& field, uint16_t& row) const { Binding().GetFieldPosition(field, row); }
    uint16_t GetStateFlags() const { return Binding().GetStateFlags(); }
    const zctFormID& GetLinkedFormID() const { return Binding().GetLinkedFormID(); }
    bool IsLinked() const { return Binding().IsLinked(); }
    bool IsClientEntered() const { return Binding().IsClientEntered(); }
    bool IsComputed() const { return Binding().IsComputed(); }
    bool IsConverted() const { return Binding().IsConverted(); }
    bool IsConvertedFromState() const { return Binding().IsConvertedFromState(); }
    bool IsImported() const { return Binding().IsImported(); }
    bool IsOverride() const { return Binding().IsOverride(); }
    bool IsImportTracked() const { return Binding().IsImportTracked(); }
    void SetResetOriginOnEdit(bool on) { Binding().SetResetOriginOnEdit(on); }
    void SetClientEntered(bool on) { Binding().SetClientEntered(on); }
    void SetOverride(bool on) { Binding().SetOverride(on); }

private:
    const zedFormValueAttributes& Binding() const { return static_cast<const Model*>(this)->GetBinding(); }
    zedFormValueAttributes& Binding() { return static_cast<Model*>(this)->GetBinding(); }
};

// A field shown as a check box: ticked means the field holds a value (its
// estimate and error mark are the check box's own value attributes, which the
// binding points to).
class zedFieldCheckBox : public zedCheckBox, public zedBindingForwards<zedFieldCheckBox> {
public:
    zedFieldCheckBox() : mBinding(&mValueAttributes) {}

    bool SetEstimated(bool on) override { return mBinding.SetEstimated(on); }
    zpError MakeValue(bool checked, zccValue*& value) override { return zedCheckBox::MakeValue(checked, value); }

    zpError LoadState(zedCheckBoxGroup* group, uint16_t field, uint16_t row, uint16_t& checked);
    zpError SaveState(bool checked);
    zedFormValueAttributes& GetBinding() { return mBinding; }
    const zedFormValueAttributes& GetBinding() const { return mBinding; }
    zedCheckBoxGroup* GetGroupItem() const { return mGroup; }

private:
    zedCheckBoxGroup* mGroup = nullptr;
    zedFormValueAttributes mBinding;
};

// A field whose value is a link to another form (type 22).
class zedDynamicLinkField : public zpBase, public zedBindingForwards<zedDynamicLinkField> {
public:
    zedDynamicLinkField(zpError& rError, zedForm* formModel, uint16_t field, uint16_t row, zctFormID& linkedID,
                        zccForm*& link);
    zedDynamicLinkField(zpError& rError, zedTable* tableModel, uint16_t field, uint16_t row, zctFormID& linkedID,
                        zccForm*& link);
    zpError SetLink(zccForm* link);
    zedFormValueAttributes& GetBinding() { return mBinding; }
    const zedFormValueAttributes& GetBinding() const { return mBinding; }
    bool IsEstimated() const { return mBinding.IsEstimated(); }
    bool IsErrorMarked() const { return mBinding.IsErrorMarked(); }
    bool SetEstimated(bool on) { return mBinding.SetEstimated(on); }
    uint8_t GetType() const { return mBinding.GetType(); }
    uint8_t GetFormat() const { return mBinding.GetFormat(); }
    bool IsModified() const { return mBinding.IsModified(); }
    void SetModified(uint16_t flag) { mBinding.SetModified(flag); }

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
    zccForm* GetForm() const { return mBinding.GetForm(); }
    zedTable* GetTable() const { return mBinding.GetTable(); }
    void GetFieldPosition(uint16_t& field, uint16_t& row) const { mBinding.GetFieldPosition(field, row); }
    const zctFormID& GetLinkedFormID() const { return mBinding.GetLinkedFormID(); }
    uint8_t GetType() const { return mBinding.GetType(); }
    uint8_t GetFormat() const { return mBinding.GetFormat(); }

private:
    zedFormValueAttributes mBinding;
    zedValueAttributes mValues;
};
