// The check box and the FI list box.
#include "Src/High/SS/Intrview/inCBCtrl.h"

#include <cstdlib>
#include <new>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Edit/edChkBx.h"
#include "Src/High/SS/Edit/edChkGrp.h"
#include "Src/High/SS/Edit/edForm.h"
#include "Src/High/SS/Intrview/inTxCtrl.h"
#include "Src/High/SS/Outline/ouOutItm.h"
#include "Src/High/SS/PsudCalc/pcExpnEv.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/Low/AT/Intrview/inAtDlog.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {

// Check box: its formatted text value and plain title; FI list: setting, the two lists, the flag.
constexpr uint8_t kCheckTextPart = 17, kCheckTitlePart = 18;
constexpr uint8_t kSettingPart = 16, kFirstListPart = 18, kSecondListPart = 20, kFlagPart = 21;

bool StateFlag(const zouOutlineItem& item) { return (item.GetFlags() & zouOutlineItem::kStateFlag) != 0; }

// Stores one value (owned) into a local through the edit-control base.
void StoreLocal(zpError& rError, zinEditControlBase& control, zccValue* value)
{
    zpcGenericValue stored;
    stored.Create(rError, 1, 0);
    if (rError.IsError()) {
        delete value;
        return;
    }
    if (value)
        stored.SetValue(value, 1);
    else
        stored.SetBlank(1);
    control.SetLocalValue(rError, stored);
}

// A local takes what a box model makes of the state: its yes value when checked, none when not.
void StoreBoxStateLocal(zpError& rError, zinEditControlBase& control, bool checked)
{
    zedCheckBox box;
    uint16_t state = 0;
    box.Reset(nullptr, 3, 0, state);
    zccValue* value = nullptr;
    rError = box.MakeValue(checked, value);
    if (rError.IsOK())
        box.Reset(value, 3, 0, state);
    if (rError.IsOK())
        StoreLocal(rError, control, value);
    else
        delete value;
}

}  // namespace

// ---- zinCheckBoxControl ----

zinCheckBoxControl::zinCheckBoxControl() = default;

zinCheckBoxControl::zinCheckBoxControl(zpError& rError, zouOutlineItem* item, zhbTextBlock* titleBlock,
                                       uint32_t placement, uint32_t vAlign, uint32_t hAlign, uint16_t width,
                                       uint16_t span, uint16_t leading, uint16_t extra)
    : zinEditControlBase(rError, 0, 0, nullptr, placement, vAlign, hAlign, width, span, leading, extra, zpString()),
      mTitleBlock(titleBlock), mItem(item)
{
    if (rError.IsOK())
        CreateControl(rError, true);
}

zinCheckBoxControl::zinCheckBoxControl(zpError& rError, uint16_t tied, uint16_t localNumber,
                                       zccFormFieldAddress* field, uint32_t placement, uint32_t vAlign,
                                       uint32_t hAlign, uint16_t width, uint16_t span, uint16_t leading,
                                       uint16_t extra, const zpString& reader)
    : zinEditControlBase(rError, tied, localNumber, field, placement, vAlign, hAlign, width, span, leading, extra,
                         reader)
{
    if (rError.IsOK())
        CreateControl(rError, true);
}

zinCheckBoxControl::~zinCheckBoxControl() = default;

void zinCheckBoxControl::GetTitle(zpError& rError, zpString& out) const
{
    if (rError.IsOK())
        rError = out.Assign(mTitle);
}

void zinCheckBoxControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                             zpcExpnEvaluator& evaluator)
{
    InitFromParts(rError, description, evaluator, kCheckTextPart, kCheckTitlePart);
}

void zinCheckBoxControl::InitFromParts(zpError& rError, const zinAttDialogControlBase& description,
                                       zpcExpnEvaluator& evaluator, uint8_t blockPart, uint8_t titlePart)
{
    if (rError.IsError())
        return;
    zpcAttValue text;
    if (description.BindAt(blockPart, text))
        mTitleBlock.reset(zinEvaluateTextBlock(rError, text, evaluator, true));
    if (rError.IsOK() && !mTitleBlock) {
        mTitleBlock.reset(new (std::nothrow) zhbTextBlock);
        if (!mTitleBlock)
            rError = zpCodedError(3, "inCBCtrl", 353, "no memory for the title block");
        else
            mTitleBlock->SetFormSet(evaluator.GetFormSet());
    }
    if (rError.IsError())
        return;
    mHasTitle = zinReadDescriptionText(rError, description, titlePart, mTitle) ? 1 : 0;
    zinEditControlBase::InitFromDescription(rError, description, evaluator);
    CreateControl(rError, true);
}

void zinCheckBoxControl::CreateControl(zpError& rError, bool fromValue)
{
    CreateModels(rError, fromValue, "inCBCtrl", "zinCheckBoxControl::CreateControl");
}

void zinCheckBoxControl::DropModels()
{
    mBox.reset();
    mFieldBox.reset();
    mGroup.reset();
    mForm.reset();
    mAddress.reset();
}

void zinCheckBoxControl::CreateModels(zpError& rError, bool fromValue, const char* source, const char* context)
{
    if (rError.IsError())
        return;
    DropModels();
    auto outOfMemory = [&](uint32_t line) { rError = zpCodedError(3, source, line, "no memory for the check box"); };
    uint16_t state = 0;
    if (IsTiedToField()) {
        if (!GetFieldAddress())
            return;
        uint16_t field = 0, index = 0;
        GetBoundFieldNumberAndIndex(rError, field, index);
        if (rError.IsError())
            return;
        mAddress.reset(new (std::nothrow) zccFormFieldAddress(*GetFieldAddress()));
        if (mAddress)
            mForm.reset(new (std::nothrow) zedForm(rError, mAddress.get()));
        if (!mForm)
            return outOfMemory(408);
        if (rError.IsOK())
            mGroup.reset(new (std::nothrow) zedCheckBoxGroup(rError, mForm.get(), field, index));
        if (rError.IsOK() && !mGroup)
            return outOfMemory(418);
        if (rError.IsOK())
            mFieldBox.reset(new (std::nothrow) zedFieldCheckBox);
        if (rError.IsOK() && !mFieldBox)
            outOfMemory(428);
        // The field box loads its state when the value is loaded, so a missing form is not made here.
        return;
    }
    std::unique_ptr<zccValue> start;
    if (mItem) {
        if (!StateFlag(*mItem)) {
            try {
                start.reset(new zccValue(rError, zccValue::kNumber, uint32_t(1), 0));
            } catch (const std::bad_alloc&) {
                return outOfMemory(444);
            }
        }
    } else if (fromValue) {
        start.reset(GetLocalValue(rError));
        if (rError.IsError()) {
            rError.AddContext(zpCStringContext(source, 464, context));
            return;
        }
    }
    if (rError.IsError())
        return;
    mBox.reset(new (std::nothrow) zedCheckBox(start.get(), 3, 0, state));
    if (!mBox)
        outOfMemory(mItem ? 452 : 472);
}

void zinCheckBoxControl::LoadValue(zpError& rError, uint16_t& checked)
{
    checked = 0;
    if (rError.IsError())
        return;
    if (mItem) {
        checked = StateFlag(*mItem) ? 0 : 1;
        return;
    }
    if (!IsTiedToField()) {
        std::unique_ptr<zccValue> value(GetLocalValue(rError));
        if (rError.IsError()) {
            rError.AddContext(zpCStringContext("inCBCtrl", 106, "zinCheckBoxControl::LoadValue"));
            return;
        }
        checked = value && value->GetData() != 0 ? 1 : 0;
        return;
    }
    std::unique_ptr<zccValue> value(CopyFieldValue(rError));
    checked = rError.IsOK() && value && value->GetData() != 0 ? 1 : 0;
}

void zinCheckBoxControl::StoreValue(zpError& rError, uint16_t checked)
{
    if (rError.IsError())
        return;
    if (mItem) {
        mItem->SetStateFlag(rError, checked == 0);
        return;
    }
    if (!IsTiedToField()) {
        StoreBoxStateLocal(rError, *this, checked != 0);
        if (rError.IsError())
            rError.AddContext(zpCStringContext("inCBCtrl", 196, "zinCheckBoxControl::StoreValue"));
        return;
    }
    // Unchecking a field whose form is missing makes no form.
    if (!GetFieldAddress() || (!checked && !GetForm(rError, true)))
        return;
    GetForm(rError, false);
    // Stored as the form view stores a box: through the field's box model and its group.
    zccFormFieldAddress address(*GetFieldAddress());
    zedForm model(rError, &address);
    uint16_t field = 0, index = 0;
    GetBoundFieldNumberAndIndex(rError, field, index);
    zedCheckBoxGroup group(rError, &model, field, index);
    zedFieldCheckBox box;
    uint16_t was = 0;
    if (rError.IsOK())
        rError = box.LoadState(&group, field, index, was);
    if (rError.IsOK())
        rError = box.SaveState(checked != 0);
}

// ---- zinToggleButtonControl ----

namespace {

// The toggle button's parts: state, collapsed and expanded titles, title text.
constexpr uint8_t kToggleStatePart = 17, kCollapsedPart = 18, kExpandedPart = 19, kToggleTitlePart = 20;

}  // namespace

zinToggleButtonControl::zinToggleButtonControl() = default;
zinToggleButtonControl::~zinToggleButtonControl() = default;

void zinToggleButtonControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                                 zpcExpnEvaluator& evaluator)
{
    if (rError.IsError())
        return;
    mInitialState = 0;
    zpcAttValue value;
    if (description.BindAt(kToggleStatePart, value)) {
        zpcGenericValue result;
        evaluator.Evaluate(rError, value, result);
        zpString text;
        if (rError.IsOK() && result.HasValue(1))
            result.GetText(rError, text, 1);
        if (rError.IsOK())
            mInitialState = uint16_t(std::strtoul(text.GetText(), nullptr, 10));
    }
    if (rError.IsOK() && description.BindAt(kExpandedPart, value))
        mExpanded.reset(zinEvaluateTextBlock(rError, value, evaluator, true));
    if (rError.IsOK() && !mExpanded) {
        mExpanded.reset(new (std::nothrow) zhbTextBlock);
        if (!mExpanded)
            rError = zpCodedError(3, "zinToggleButtonCtrl", 84, "no memory for the expanded title");
        else
            mExpanded->SetFormSet(evaluator.GetFormSet());
    }
    InitFromParts(rError, description, evaluator, kCollapsedPart, kToggleTitlePart);
}

// ---- zinSingleRadioButtonControl ----

namespace {

constexpr uint8_t kRadioLabelPart = 17, kRadioGroupPart = 18, kRadioTitlePart = 19;

}  // namespace

int zinControlBaseVisitor::VisitToggleButtonControl(zinToggleButtonControl& control)
{
    return VisitOtherControl(control);
}

int zinControlBaseVisitor::VisitSingleRadioButtonControl(zinSingleRadioButtonControl& control)
{
    return VisitOtherControl(control);
}

void zinSingleRadioButtonControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                                      zpcExpnEvaluator& evaluator)
{
    if (rError.IsError())
        return;
    zinReadDescriptionText(rError, description, kRadioGroupPart, mGroup);
    InitFromParts(rError, description, evaluator, kRadioLabelPart, kRadioTitlePart);
}

void zinSingleRadioButtonControl::CreateControl(zpError& rError, bool fromValue)
{
    CreateModels(rError, fromValue, "zinSingleRadioButtonCtrl", "zinSingleRadioButtonControl::CreateControl");
}

void zinSingleRadioButtonControl::LoadValue(zpError& rError, uint16_t& selected)
{
    selected = 0;
    if (rError.IsError())
        return;
    if (!IsTiedToField()) {
        std::unique_ptr<zccValue> value(GetLocalValue(rError));
        if (rError.IsError()) {
            rError.AddContext(zpCStringContext("inCBCtrl", 260, "zinSingleRadioButtonControl::LoadValue"));
            return;
        }
        zedCheckBox box(value.get(), 3, 0, selected);
        return;
    }
    zccForm* form = GetForm(rError, true);
    if (!form || rError.IsError() || !GetFieldAddress())
        return;
    std::unique_ptr<zccValue> value(CopyFieldValue(rError));
    if (rError.IsError())
        return;
    selected = value && value->GetData() != 0 ? 1 : 0;
    zccFormFieldAddress address(*GetFieldAddress());
    zedForm model(rError, &address);
    uint16_t field = 0, index = 0;
    GetBoundFieldNumberAndIndex(rError, field, index);
    if (rError.IsError())
        return;
    zedCheckBoxGroup group(rError, &model, field, index);
    zedFieldCheckBox box;
    if (rError.IsOK())
        rError = box.LoadState(&group, field, index, selected);
    if (rError.IsError())
        selected = 0;
}

void zinSingleRadioButtonControl::StoreValue(zpError& rError, uint16_t selected)
{
    if (rError.IsError())
        return;
    if (IsTiedToField()) {
        zinCheckBoxControl::StoreValue(rError, selected);
        return;
    }
    StoreBoxStateLocal(rError, *this, selected != 0);
    if (rError.IsError())
        rError.AddContext(zpCStringContext("inCBCtrl", 290, "zinSingleRadioButtonControl::StoreValue"));
}

// ---- zinFIListControl ----

void zinFIListControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                           zpcExpnEvaluator& evaluator)
{
    zinEditControlBase::InitFromDescription(rError, description, evaluator);
    if (rError.IsError())
        return;
    mSetting = uint16_t(description.GetNumber(kSettingPart));
    mFlag = uint8_t(description.GetNumber(kFlagPart));
    auto read = [&](uint8_t part, std::vector<zpString>& out) {
        const uint8_t* at = nullptr;
        uint32_t avail = 0;
        if (rError.IsError() || !description.GetPartData(part, at, avail))
            return;
        zctAttVarListPartBase list(0, 0, 0);
        list.SetData(at, avail);
        for (uint16_t i = 0; rError.IsOK() && i < list.GetCount(); ++i) {
            zpcAttValue value;
            rError = list.GetAt(i, value);
            zpcGenericValue result;
            if (rError.IsOK())
                evaluator.Evaluate(rError, value, result);
            zpString text;
            if (rError.IsOK() && result.HasValue(1))
                result.GetText(rError, text, 1);
            if (rError.IsOK())
                out.push_back(text);
        }
    };
    read(kFirstListPart, mFirst);
    read(kSecondListPart, mSecond);
}

void zinFIListControl::GetLists(zpError& rError, std::vector<zpString>& first, std::vector<zpString>& second,
                                uint8_t& flag) const
{
    if (rError.IsError())
        return;
    first.insert(first.end(), mFirst.begin(), mFirst.end());
    second.insert(second.end(), mSecond.begin(), mSecond.end());
    flag = mFlag;
}

void zinFIListControl::SetString(zpError& rError, const zpString& text)
{
    if (rError.IsError())
        return;
    if (IsTiedToField()) {
        zccForm* form = GetForm(rError, true);
        if (rError.IsError() || (!form && text.IsEmpty()))
            return;
        if (!form)
            form = GetForm(rError, false);
        const uint16_t field = rError.IsOK() ? GetFieldAddress()->GetFieldNumber(rError) : 0;
        const uint8_t type = form && rError.IsOK() ? form->GetFieldType(rError, field) : 0;
        if (rError.IsError())
            return;
        zccValue* value = nullptr;
        if (!text.IsEmpty()) {
            zpError parsed(0);
            try {
                value = new zccValue(parsed, type, text.GetText(), 0);
            } catch (const std::bad_alloc&) {
                value = nullptr;
            }
            if (!value) {
                rError = zpCodedError(3, "inFICtrl", 165, "no memory for the value");
                return;
            }
            if (parsed.IsError()) {
                delete value;
                rError = parsed;
                return;
            }
        }
        zpcSetFieldValue(rError, form, field, GetFieldAddress()->GetIndex(), value);
        return;
    }
    zpError parsed(0);
    zccValue* value = nullptr;
    try {
        value = new zccValue(parsed, zccValue::kText, text.GetText(), 0);
    } catch (const std::bad_alloc&) {
        value = nullptr;
    }
    if (!value) {
        rError = zpCodedError(3, "inFICtrl", 185, "no memory for the value");
        return;
    }
    StoreLocal(rError, *this, value);
    if (rError.IsError())
        rError.AddContext(zpCStringContext("inFICtrl", 188, "zinFIListControl::SetString"));
}
