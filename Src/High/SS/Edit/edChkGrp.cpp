// The check-box group and the field models of check boxes, links and Skarvel fields.
#include "Src/High/SS/Edit/edChkGrp.h"

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Edit/edForm.h"
#include "Src/High/SS/Edit/edTable.h"

zedCheckBoxGroup::zedCheckBoxGroup(zpError& rError, zedForm* formModel, uint16_t field, uint16_t second)
    : mBinding(&mValues)
{
    if (rError.IsOK())
        rError = InitFromForm(formModel, field, second);
}

zedCheckBoxGroup::zedCheckBoxGroup(zpError& rError, zedTable* tableModel, uint16_t field, uint16_t second)
    : mBinding(&mValues)
{
    if (rError.IsOK())
        rError = InitFromTable(tableModel, field, second);
}

zpError zedCheckBoxGroup::InitFromForm(zedForm* formModel, uint16_t field, uint16_t second)
{
    zccValue* copy = nullptr;
    zpError error = mBinding.LoadForField(formModel, field, second, copy);
    delete copy;
    mFollowing = 0;
    return error;
}

zpError zedCheckBoxGroup::InitFromTable(zedTable* tableModel, uint16_t field, uint16_t second)
{
    zccValue* copy = nullptr;
    zpError error = mBinding.LoadForTableField(tableModel, field, second, copy);
    delete copy;
    mFollowing = 0;
    return error;
}

zpError zedFieldCheckBox::LoadState(zedCheckBoxGroup* group, uint16_t field, uint16_t row, uint16_t& checked)
{
    checked = 0;
    mGroup = group;
    if (group == nullptr)
        return zpError(6);
    zccValue* copy = nullptr;
    zpError error = group->GetTable() != nullptr ? mBinding.LoadForTableField(group->GetTable(), field, row, copy)
                                                 : mBinding.LoadForField(group->GetForm(), field, row, copy);
    if (error.IsOK())
        Reset(copy, mValueAttributes.GetType(), mValueAttributes.GetFormat(), checked);
    delete copy;
    return error;
}

zpError zedFieldCheckBox::SaveState(bool checked)
{
    zccValue* value = nullptr;
    zpError error = MakeValue(checked, value);
    if (error.IsError())
        return error;
    if (mBinding.GetResetOriginOnEdit())
        mBinding.MarkUserEntered();
    mBinding.SetClientEntered(true);
    return mBinding.StoreValue(value);
}

namespace {
// The binding of either model, the stored value copy handed back.
zpError Bind(zedFormValueAttributes& binding, zedForm* model, uint16_t field, uint16_t row, zccValue*& copy)
{
    return binding.LoadForField(model, field, row, copy);
}

zpError Bind(zedFormValueAttributes& binding, zedTable* model, uint16_t field, uint16_t row, zccValue*& copy)
{
    return binding.LoadForTableField(model, field, row, copy);
}

template <class Model>
zccValue* BindInto(zpError& rError, zedFormValueAttributes& binding, Model* model, uint16_t field, uint16_t row)
{
    zccValue* copy = nullptr;
    if (rError.IsOK())
        rError = Bind(binding, model, field, row, copy);
    return copy;
}
}  // namespace

zedDynamicLinkField::zedDynamicLinkField(zpError& rError, zedForm* formModel, uint16_t field, uint16_t row,
                                         zctFormID& linkedID, zccForm*& link)
    : mBinding(&mValues)
{
    link = nullptr;
    Read(rError, BindInto(rError, mBinding, formModel, field, row), linkedID, link);
}

zedDynamicLinkField::zedDynamicLinkField(zpError& rError, zedTable* tableModel, uint16_t field, uint16_t row,
                                         zctFormID& linkedID, zccForm*& link)
    : mBinding(&mValues)
{
    link = nullptr;
    Read(rError, BindInto(rError, mBinding, tableModel, field, row), linkedID, link);
}

void zedDynamicLinkField::Read(zpError& rError, zccValue* copy, zctFormID& linkedID, zccForm*& link)
{
    delete copy;
    if (rError.IsError())
        return;
    linkedID = mBinding.GetLinkedFormID();
    zccForm* form = mBinding.GetForm();
    uint16_t field = 0, row = 0;
    mBinding.GetFieldPosition(field, row);
    if (form != nullptr)
        link = form->GetLinkedForm(rError, field, row);
}

zpError zedDynamicLinkField::SetLink(zccForm* link)
{
    zccForm* form = mBinding.GetForm();
    if (form == nullptr)
        return zpError(10250);
    uint16_t field = 0, row = 0;
    mBinding.GetFieldPosition(field, row);
    if (mBinding.GetResetOriginOnEdit())
        mBinding.MarkUserEntered();
    mBinding.SetClientEntered(true);
    zpError error(0);
    form->SetLink(error, field, row, link);
    // A link set after the override went off takes the override state off the value.
    if (error.IsOK() && mBinding.IsOverrideCleared())
        form->SetValueFlags(error, field, row, 0, 0, kedStateOverride, 0, nullptr);
    return error;
}

zedSkarvel::zedSkarvel(zpError& rError, zedForm* formModel, uint16_t field, uint16_t row) : mBinding(&mValues)
{
    delete BindInto(rError, mBinding, formModel, field, row);
}

zedSkarvel::zedSkarvel(zpError& rError, zedTable* tableModel, uint16_t field, uint16_t row) : mBinding(&mValues)
{
    delete BindInto(rError, mBinding, tableModel, field, row);
}
