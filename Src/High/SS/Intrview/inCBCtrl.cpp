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
// Part numbers are read per kind of control: 18 is the first list here, but the title of a check
// box, the collapsed title of a toggle button and the group of a radio button.
constexpr uint8_t kSettingPart = 16, kFirstListPart = 18, kSecondListPart = 20, kFlagPart = 21;

// For a check box over an item this flag counts inverted: set means unchecked, clear means
// checked.
bool StateFlag(const zouOutlineItem& item) { return (item.GetFlags() & zouOutlineItem::kStateFlag) != 0; }

// Stores one value (owned) into a local through the edit-control base.
void StoreLocal(zpError& rError, zinEditControlBase& control, zccValue* value)
{
    zpcGenericValue stored;
    stored.Create(rError, 1, 0);
    // The caller has given value away, so it has to be freed here when there is no place to put
    // it.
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

// A local takes what its box model makes of the state: its yes value when checked, none when not; the
// model then shows the new value.
void StoreBoxStateLocal(zpError& rError, zinEditControlBase& control, zedCheckBox* model, bool checked)
{
    zedCheckBox spare;
    uint16_t state = 0;
    // Without a model a spare box does the conversion, so the local gets the same value either
    // way.
    if (!model)
        spare.Reset(nullptr, 3, 0, state);
    zedCheckBox& box = model ? *model : spare;
    zccValue* value = nullptr;
    rError = box.MakeValue(checked, value);
    // The model reads value before StoreLocal takes it over; after that call the pointer must not
    // be used here any more.
    if (rError.IsOK())
        box.Reset(value, 3, 0, state);
    if (rError.IsOK())
        StoreLocal(rError, control, value);
    else
        delete value;
}

// A box over a field stores as the form view stores a box: through the field's box model and its
// group, bound again now that the form is there. Clearing a field whose form is missing makes no form.
void StoreBoxStateOnField(zpError& rError, zinEditControlBase& control, zinFieldBoxModels& field, bool on)
{
    // GetForm with true only looks the form up, with false it makes a missing one. Switching off
    // is therefore tested with true, and a missing form ends the store at once. Switching on skips
    // the test.
    if (!control.GetFieldAddress() || (!on && !control.GetForm(rError, true)))
        return;
    control.GetForm(rError, false);
    // The models may date from a time when the form did not exist. Rebind gives them a form model
    // made after the call above; without it SaveState would work on the old one.
    field.Rebind(rError, control);
    if (rError.IsOK() && field.box)
        rError = field.box->SaveState(on);
}

// A description part's value as a formatted text bound to the evaluator's form set (a plain one becomes
// one run when plainToBlock, else an empty block); without the part a new empty block (code 3 under source
// at line when memory runs out).
zhbTextBlock* PartBlock(zpError& rError, const zinAttDialogControlBase& description, uint8_t part,
                        zpcExpnEvaluator& evaluator, bool plainToBlock, const char* source, uint32_t line)
{
    if (rError.IsError())
        return nullptr;
    zpcAttValue value;
    std::unique_ptr<zhbTextBlock> block;
    if (description.BindAt(part, value))
        block.reset(zinEvaluateTextBlock(rError, value, evaluator, plainToBlock, source, line));
    // Also reached when the part exists but its evaluation gave no block, so a return without an
    // error hands out a block, possibly empty. The caller owns it.
    if (rError.IsOK() && !block) {
        block.reset(new (std::nothrow) zhbTextBlock);
        if (!block)
            rError = zpCodedError(3, source, line, "no memory for a text block");
        else
            block->SetFormSet(evaluator.GetFormSet());
    }
    return rError.IsOK() ? block.release() : nullptr;
}

}  // namespace

// ---- zinCheckBoxControl ----

zinCheckBoxControl::zinCheckBoxControl() = default;

// The box over an outline item: it has no local and no field, and it takes over titleBlock. Item
// and block are set in the initializer list, because CreateControl in the body already reads the
// item's state.
zinCheckBoxControl::zinCheckBoxControl(zpError& rError, zouOutlineItem* item, zhbTextBlock* titleBlock,
                                       uint32_t placement, uint32_t vAlign, uint32_t hAlign, uint16_t width,
                                       uint16_t span, uint16_t leading, uint16_t extra)
    : zinEditControlBase(rError, 0, 0, nullptr, placement, vAlign, hAlign, width, span, leading, extra, zpString()),
      mTitleBlock(titleBlock), mItem(item)
{
    if (rError.IsOK())
        CreateControl(rError, true);
}

// The box over a local or a field. mItem is not set here, so CreateControl chooses between the two
// by asking IsTiedToField.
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

// Shared with the toggle button, which passes its own part numbers and source name: the check box
// uses parts 17 and 18, the toggle button 18 and 20.
void zinCheckBoxControl::InitFromParts(zpError& rError, const zinAttDialogControlBase& description,
                                       zpcExpnEvaluator& evaluator, uint8_t blockPart, uint8_t titlePart,
                                       bool plainToBlock, const char* source)
{
    if (rError.IsError())
        return;
    mTitleBlock.reset(PartBlock(rError, description, blockPart, evaluator, plainToBlock, source, 353));
    if (rError.IsError())
        return;
    mHasTitle = zinReadDescriptionText(rError, description, titlePart, mTitle) ? 1 : 0;
    // The base has to be set up before CreateControl, which asks it whether the box stands on a
    // field or on a local and reads the value from there.
    zinEditControlBase::InitFromDescription(rError, description, evaluator);
    CreateControl(rError, true);
}

// ---- zinFieldBoxModels ----

zinFieldBoxModels::zinFieldBoxModels() = default;
zinFieldBoxModels::~zinFieldBoxModels() = default;

void zinFieldBoxModels::Reset()
{
    // Freed in the reverse order of Build: the box was loaded with a pointer to the group, the
    // group was made over the form model, and the form model over the address.
    box.reset();
    group.reset();
    form.reset();
    address.reset();
}

void zinFieldBoxModels::Build(zpError& rError, const zinEditControlBase& control, const char* source)
{
    Reset();
    // Kept for Rebind, which names the same source when it runs out of memory.
    errorSource = source;
    if (rError.IsError() || !control.GetFieldAddress())
        return;
    auto outOfMemory = [&](uint32_t line) { rError = zpCodedError(3, source, line, "no memory for the check box"); };
    uint16_t field = 0, index = 0;
    control.GetBoundFieldNumberAndIndex(rError, field, index);
    if (rError.IsError())
        return;
    // A copy of the control's address, owned by this object, because the form model is made over a
    // pointer to it and Rebind uses it again for each new form model.
    address.reset(new (std::nothrow) zccFormFieldAddress(*control.GetFieldAddress()));
    if (address)
        form.reset(new (std::nothrow) zedForm(rError, address.get()));
    // One test covers both allocations: without the address no form model is tried, so form is
    // null in either case.
    if (!form)
        return outOfMemory(408);
    if (rError.IsOK())
        group.reset(new (std::nothrow) zedCheckBoxGroup(rError, form.get(), field, index));
    // Null counts as lack of memory only while rError is clear; an error reported by the form or
    // the group is kept as it is. The box is then not made, which Rebind and the store helper
    // check for.
    if (rError.IsOK() && !group)
        return outOfMemory(418);
    if (rError.IsOK())
        box.reset(new (std::nothrow) zedFieldCheckBox);
    if (rError.IsOK() && !box)
        return outOfMemory(428);
    // Bound to the group, field and index at once; a missing form is not made here.
    uint16_t checked = 0;
    // The state read here is dropped; the call serves to bind the box. Callers get the state
    // through LoadValue.
    if (rError.IsOK())
        rError = box->LoadState(group.get(), field, index, checked);
}

void zinFieldBoxModels::Rebind(zpError& rError, const zinEditControlBase& control, uint16_t* checked)
{
    // An incomplete set of models is no error, but *checked is left untouched then, so the caller
    // has to preset it.
    if (rError.IsError() || !box || !group || !address)
        return;
    uint16_t field = 0, index = 0, state = 0;
    control.GetBoundFieldNumberAndIndex(rError, field, index);
    if (rError.IsError())
        return;
    // The address is the one kept since Build, but the form model is new, so a form made in the
    // meantime is found.
    std::unique_ptr<zedForm> fresh(new (std::nothrow) zedForm(rError, address.get()));
    if (!fresh) {
        rError = zpCodedError(3, errorSource, 408, "no memory for a form model");
        return;
    }
    // The group is turned to the new form model before the assignment below frees the old one it
    // was bound to.
    if (rError.IsOK())
        rError = group->InitFromForm(fresh.get(), field, index);
    form = std::move(fresh);
    // The box follows last, since it takes its state from the group that has just been bound.
    if (rError.IsOK())
        rError = box->LoadState(group.get(), field, index, state);
    // After a failure the caller gets 0, not a half-read state.
    if (checked)
        *checked = rError.IsOK() ? state : 0;
}

namespace {

// The box model of a local: over the local's value when fromValue; a failed read gets the context.
zedCheckBox* NewLocalBox(zpError& rError, const zinEditControlBase& control, bool fromValue, const char* source,
                         uint32_t line, const char* context)
{
    std::unique_ptr<zccValue> start;
    if (fromValue) {
        // The value is owned here and freed on return; it is needed just to construct the box.
        // Without fromValue the box starts from null.
        start.reset(control.GetLocalValue(rError));
        if (rError.IsError()) {
            rError.AddContext(zpCStringContext(source, line, context));
            return nullptr;
        }
    }
    uint16_t state = 0;
    zedCheckBox* box = new (std::nothrow) zedCheckBox(start.get(), 3, 0, state);
    // The memory error is reported 8 after the given number: a caller passing 464 gets 472.
    if (!box)
        rError = zpCodedError(3, source, line + 8, "no memory for the check box");
    return box;
}

}  // namespace

// ---- zinCheckBoxControl: models and values ----

void zinCheckBoxControl::CreateControl(zpError& rError, bool fromValue)
{
    if (rError.IsError())
        return;
    // Both models are dropped first, as just one of them is built below: mField for a field, mBox
    // for a local or an item. fromValue matters for a local alone.
    mBox.reset();
    mField.Reset();
    if (IsTiedToField()) {
        mField.Build(rError, *this, "inCBCtrl");
        return;
    }
    if (!mItem) {
        mBox.reset(NewLocalBox(rError, *this, fromValue, "inCBCtrl", 464, "zinCheckBoxControl::CreateControl"));
        return;
    }
    std::unique_ptr<zccValue> start;
    // A clear flag means checked, so the box starts from the number 1; with the flag set start
    // stays null and the box starts without a value.
    if (!StateFlag(*mItem)) {
        // This new throws when memory runs out, unlike the nothrow ones around it, so it is caught
        // and turned into code 3.
        try {
            start.reset(new zccValue(rError, zccValue::kNumber, uint32_t(1), 0));
        } catch (const std::bad_alloc&) {
            rError = zpCodedError(3, "inCBCtrl", 444, "no memory for the check box");
            return;
        }
    }
    if (rError.IsError())
        return;
    uint16_t state = 0;
    mBox.reset(new (std::nothrow) zedCheckBox(start.get(), 3, 0, state));
    if (!mBox)
        rError = zpCodedError(3, "inCBCtrl", 452, "no memory for the check box");
}

void zinCheckBoxControl::LoadValue(zpError& rError, uint16_t& checked)
{
    // Preset, so that each early return after an error leaves the box unchecked.
    checked = 0;
    if (rError.IsError())
        return;
    if (mItem) {
        // The inverse of StoreValue: flag set gives 0, flag clear gives 1.
        checked = StateFlag(*mItem) ? 0 : 1;
        return;
    }
    if (!IsTiedToField()) {
        std::unique_ptr<zccValue> value(GetLocalValue(rError));
        if (rError.IsError()) {
            rError.AddContext(zpCStringContext("inCBCtrl", 106, "zinCheckBoxControl::LoadValue"));
            return;
        }
        // A local without a value counts as unchecked, the same as one holding 0.
        checked = value && value->GetData() != 0 ? 1 : 0;
        return;
    }
    bool found = false;
    // The state comes from the field's own value, not from the box model; the model is only
    // brought up to date afterwards, which is why Rebind gets no place for a state.
    std::unique_ptr<zccValue> value(CopyFieldValue(rError, &found));
    checked = rError.IsOK() && value && value->GetData() != 0 ? 1 : 0;
    // The field box model follows what the field now holds.
    if (found && rError.IsOK())
        mField.Rebind(rError, *this);
}

void zinCheckBoxControl::StoreValue(zpError& rError, uint16_t checked)
{
    if (rError.IsError())
        return;
    if (mItem) {
        // Checking clears the flag and unchecking sets it: checked 1 passes false, and LoadValue
        // then reads 1 again.
        mItem->SetStateFlag(rError, checked == 0);
        return;
    }
    if (!IsTiedToField()) {
        // mBox may be null here; the helper then converts with a spare box.
        StoreBoxStateLocal(rError, *this, mBox.get(), checked != 0);
        if (rError.IsError())
            rError.AddContext(zpCStringContext("inCBCtrl", 196, "zinCheckBoxControl::StoreValue"));
        return;
    }
    StoreBoxStateOnField(rError, *this, mField, checked != 0);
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
    // Stays 0 when the description has no state part or the part evaluates to nothing.
    mInitialState = 0;
    zpcAttValue value;
    if (description.BindAt(kToggleStatePart, value)) {
        zpcGenericValue result;
        evaluator.Evaluate(rError, value, result);
        zpString text;
        if (rError.IsOK() && result.HasValue(1))
            result.GetText(rError, text, 1);
        // The text is read as a decimal number up to the first character that is no digit: "2"
        // gives 2, "1 open" gives 1, and an empty text or "abc" gives 0. Only the low 16 bits are
        // kept, so "65537" gives 1.
        if (rError.IsOK())
            mInitialState = uint16_t(std::strtoul(text.GetText(), nullptr, 10));
    }
    // A title that is not a formatted text leaves the block empty.
    mExpanded.reset(PartBlock(rError, description, kExpandedPart, evaluator, false, "zinToggleButtonCtrl", 84));
    // The collapsed title becomes the block of the underlying check box. An error from the state
    // or the expanded title makes this call return at once, so base and box model are not set up
    // then.
    InitFromParts(rError, description, evaluator, kCollapsedPart, kToggleTitlePart, false, "zinToggleButtonCtrl");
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

zinSingleRadioButtonControl::zinSingleRadioButtonControl() = default;
zinSingleRadioButtonControl::~zinSingleRadioButtonControl() = default;

void zinSingleRadioButtonControl::GetTitle(zpError& rError, zpString& out) const
{
    if (rError.IsOK())
        rError = out.Assign(mTitle);
}

void zinSingleRadioButtonControl::CopyLabelBlock(zpError& rError, zhbTextBlock& target) const
{
    if (rError.IsError())
        return;
    // Cleared before the label is looked at, so a button without a label gives an empty block and
    // not the target's old text.
    target.Clear();
    if (!mLabel)
        return;
    // The target gets the label's form set, its id and its form before the text is appended, so
    // the copy refers to the same forms as the label.
    target.SetFormSet(mLabel->GetFormSet());
    target.SetFormSetId(mLabel->GetFormSetId());
    target.SetForm(mLabel->GetForm());
    target.AppendTextBlock(rError, *mLabel, 0);
}

void zinSingleRadioButtonControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                                      zpcExpnEvaluator& evaluator)
{
    // PartBlock gives null when rError is already set, so this also drops an earlier label, and
    // the test below ends the setup. A plain label is accepted and becomes one run.
    mLabel.reset(PartBlock(rError, description, kRadioLabelPart, evaluator, true, "zinSingleRadioButtonCtrl", 353));
    if (rError.IsError())
        return;
    // The result is not tested, so a missing group name does not stop the setup; for the title
    // below it decides mHasTitle.
    zinReadDescriptionText(rError, description, kRadioGroupPart, mGroup);
    if (rError.IsOK())
        mHasTitle = zinReadDescriptionText(rError, description, kRadioTitlePart, mTitle) ? 1 : 0;
    zinEditControlBase::InitFromDescription(rError, description, evaluator);
    CreateControl(rError, true);
}

// As for the check box, but without the case of an outline item: a radio button stands on a field
// or on a local.
void zinSingleRadioButtonControl::CreateControl(zpError& rError, bool fromValue)
{
    if (rError.IsError())
        return;
    mBox.reset();
    mField.Reset();
    if (IsTiedToField())
        mField.Build(rError, *this, "zinSingleRadioButtonCtrl");
    else
        mBox.reset(NewLocalBox(rError, *this, fromValue, "zinSingleRadioButtonCtrl", 464,
                               "zinSingleRadioButtonControl::CreateControl"));
}

void zinSingleRadioButtonControl::LoadValue(zpError& rError, uint16_t& selected)
{
    // The preset matters for the field case too: Rebind leaves selected untouched when the models
    // are incomplete.
    selected = 0;
    if (rError.IsError())
        return;
    if (!IsTiedToField()) {
        std::unique_ptr<zccValue> value(GetLocalValue(rError));
        if (rError.IsError()) {
            rError.AddContext(zpCStringContext("inCBCtrl", 260, "zinSingleRadioButtonControl::LoadValue"));
            return;
        }
        // Reset does two things: it makes the model show the local's present value and writes the
        // resulting state to selected. Without a model a spare box still gives the state.
        zedCheckBox spare;
        (mBox ? *mBox : spare).Reset(value.get(), 3, 0, selected);
        return;
    }
    // A missing form loads unselected and is not made.
    if (!GetForm(rError, true) || rError.IsError())
        return;
    // The group decides whether this button is the one selected.
    mField.Rebind(rError, *this, &selected);
}

void zinSingleRadioButtonControl::StoreValue(zpError& rError, uint16_t selected)
{
    if (rError.IsError())
        return;
    if (!IsTiedToField()) {
        StoreBoxStateLocal(rError, *this, mBox.get(), selected != 0);
        if (rError.IsError())
            rError.AddContext(zpCStringContext("inCBCtrl", 290, "zinSingleRadioButtonControl::StoreValue"));
        return;
    }
    // Deselecting a button whose form is missing ends in the helper without making the form;
    // selecting makes it.
    StoreBoxStateOnField(rError, *this, mField, selected != 0);
}

// ---- zinFIListControl ----

void zinFIListControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                           zpcExpnEvaluator& evaluator)
{
    // The base comes first; if it fails, setting, flag and lists keep what they had.
    zinEditControlBase::InitFromDescription(rError, description, evaluator);
    if (rError.IsError())
        return;
    // Setting and flag are cut to 16 and 8 bits, so a flag of 256 would become 0.
    mSetting = uint16_t(description.GetNumber(kSettingPart));
    mFlag = uint8_t(description.GetNumber(kFlagPart));
    auto read = [&](uint8_t part, std::vector<zpString>& out) {
        const uint8_t* at = nullptr;
        uint32_t avail = 0;
        // An absent part is no error and adds nothing. After an error in the first list the second
        // is not read, since both calls share rError.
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
            // An entry without a value still adds an empty text, so positions are kept: three
            // entries with a blank second one give three texts.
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
    // Appended, not assigned: a vector that holds 2 texts has 5 after taking a list of 3. The flag
    // is overwritten.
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
        // An empty text for a missing form has nothing to clear, so no form is made for it.
        if (rError.IsError() || (!form && text.IsEmpty()))
            return;
        if (!form)
            form = GetForm(rError, false);
        const uint16_t field = rError.IsOK() ? GetFieldAddress()->GetFieldNumber(rError) : 0;
        // The field's type decides how the text is read below, so the value made fits the field
        // and is not simply a text.
        const uint8_t type = form && rError.IsOK() ? form->GetFieldType(rError, field) : 0;
        if (rError.IsError())
            return;
        // Stays null for an empty text, and null is then what the field is set to.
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
            // A text that cannot be read as the field's type ends here with the parse error,
            // before the field is touched. A form made above stays.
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
        // A local gets a text value whatever the text looks like. An empty text gives an empty
        // text value here, not null as for a field.
        value = new zccValue(parsed, zccValue::kText, text.GetText(), 0);
    } catch (const std::bad_alloc&) {
        value = nullptr;
    }
    if (!value) {
        rError = zpCodedError(3, "inFICtrl", 185, "no memory for the value");
        return;
    }
    // StoreLocal takes over value and frees it if it cannot prepare the store, so it is not
    // deleted here.
    StoreLocal(rError, *this, value);
    if (rError.IsError())
        rError.AddContext(zpCStringContext("inFICtrl", 188, "zinFIListControl::SetString"));
}
