// The whole of zinQASequence: stages built in code for confirmations and diagnostics reviews.

#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/High/SS/Intrview/inQASeq.h"

#include <algorithm>
#include <memory>
#include <new>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Diagnstc/dgDgActn.h"
#include "Src/High/SS/Diagnstc/dgFFActn.h"
#include "Src/High/SS/Hlx_Help/hbContnt.h"
#include "Src/High/SS/Hlx_Help/hbFAQs.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inStStag.h"
#include "Src/High/SS/Intrview/inTpAddr.h"
#include "Src/High/SS/Intrview/inTpStag.h"
#include "Src/Low/AT/Image/iFrmNav.h"
#include "Src/Low/CT/CoreTmpl/ctFldInf.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

// Builds the stages of a review or a deletion confirmation and appends them to the sequence in the
// order they are to run. A diagnostic gets its explanation from CreateItemStage and then, when it
// names a topic, a topic stage behind it; a form-field finding gets the explanation alone.
// CreateItemStage derives two addresses from the same form and field: the one the stage points at
// and, under stricter conditions, the one the user may answer, for which AddFieldControls adds the
// controls. Errors travel in rError, and a stage joins the sequence only when it was built without
// one.
static const char kThisFile[] = "Src/High/SS/Intrview/inQASeq";

namespace {

// Field kinds of the template.
constexpr uint8_t kChoiceGroup = 1;
constexpr uint8_t kCheckGroup = 2;
constexpr uint8_t kChoice = 3;
constexpr uint32_t kPickListFlag = 0x100;
constexpr uint32_t kEditableFlag = 0x80;
constexpr uint32_t kLockedWhenSetFlag = 0x400;
constexpr uint16_t kFieldFormType = 8;
// Tested against the form template's flags, while kFieldFormType above is compared with the form's
// own type.
constexpr uint8_t kWholeSetForm = 4;
constexpr uint16_t kMaxEditWidth = 50;

zpError NoMemory(int line, const char* what)
{
    return zpCodedError(3, kThisFile, line, what);
}

// The line argument is the caller's own, so an out-of-memory error points at the place that wanted
// the text. The caller owns the block; null means that rError is set.
zhbTextBlock* NewBlock(zpError& rError, zccFormSet* formSet, const zpString& text, uint32_t style, int line,
                       uint16_t lineEnd = 1)
{
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zhbTextBlock> block(new (std::nothrow) zhbTextBlock);
    if (!block) {
        rError = NoMemory(line, "no memory for a text block");
        return nullptr;
    }
    block->SetFormSet(formSet);
    block->AddTextLines(rError, text, lineEnd, style);
    return rError.IsOK() ? block.release() : nullptr;
}

zpString Text(const char* text)
{
    zpString s;
    s.Assign(text);
    return s;
}

// The field's template information, read under the template's field lock.
bool FieldInfo(zpError& rError, zctForm* formTemplate, uint16_t number, zctFieldInfo& out)
{
    // A null template gives false without setting an error, so a caller that sees false cannot
    // assume that rError tells why.
    if (rError.IsError() || !formTemplate)
        return false;
    rError = formTemplate->LockFields();
    if (rError.IsError())
        return false;
    // An error from Fill stays in rError until the fields are unlocked, so no return leaves the
    // lock held.
    out.Fill(rError, formTemplate, number);
    formTemplate->UnlockFields();
    return rError.IsOK();
}

// A form that stands for one field of its parent is addressed through that field.
void ResolveFieldForm(zccForm*& form, uint16_t& fieldNumber, uint16_t& index)
{
    if (!form || form->GetFormType() != kFieldFormType)
        return;
    zccForm* parent = form->GetParentForm();
    if (!parent)
        return;
    // Number and index must be read before form is replaced, since they belong to the child. A
    // type 8 form standing for field 12, index 2 turns into its parent with 12 and 2. Only one
    // level is climbed.
    fieldNumber = form->GetParentFieldNumber();
    index = form->GetParentFieldIndex();
    form = parent;
}

// Null marks a severity above 2, which CreateItemStage turns into error 3.
const char* SeverityTitle(uint32_t severity)
{
    switch (severity) {
    case 0:
        return "For Your Information";
    case 1:
    case 2:
        return "Check This Entry";
    default:
        return nullptr;
    }
}

} // namespace

void zinQASequence::AddDiagnosticAction(zpError& rError, const zdgDiagnosticAction& item)
{
    if (rError.IsError())
        return;
    const zpString* topic = item.GetCallText();
    // An empty call text counts as no topic: the item then gets no buttons and no topic stage.
    const bool fixes = topic && !topic->IsEmpty();
    if (item.GetHelpText()) {
        // Without a topic there is nothing to offer, so no buttons. With one, review kind 3 gets
        // the single "Tell Me More" and every other kind the pair to fix or skip.
        const uint16_t buttons = !fixes ? 0 : (item.GetReviewKind() == 3 ? 2 : 1);
        // The 1 for noFieldControls keeps answer controls out of a diagnostic's explanation; its
        // fix is the topic stage that follows.
        AddStage(CreateItemStage(rError, item, 1, buttons));
        if (rError.IsError())
            return;
    }
    if (!fixes)
        return;
    std::unique_ptr<zinTopicAddress> address(new (std::nothrow) zinTopicAddress);
    if (!address) {
        rError = NoMemory(__LINE__, "no memory for the fix topic");
        return;
    }
    rError = address->SetName(topic->GetText());
    // The path is sized first and then filled; the loop stops at the first number that fails.
    address->SetPathCount(rError, item.GetCallValueCount());
    for (uint16_t i = 0; i < item.GetCallValueCount() && rError.IsOK(); ++i)
        address->SetPathNumber(rError, i, item.GetCallValue(i));
    address->SetKind(uint16_t(item.GetCallWord1()));
    if (rError.IsError())
        return;
    std::unique_ptr<zinTopicStage> stage(new (std::nothrow) zinTopicStage(rError, mFormSet, address.release(), 1));
    if (!stage) {
        rError = NoMemory(__LINE__, "no memory for the fix topic's stage");
        return;
    }
    // The constructor reports through rError, so a stage that was allocated but failed to set
    // itself up is destroyed here and not queued.
    if (rError.IsOK())
        AddStage(stage.release());
}

void zinQASequence::AddTopicStage(zpError& rError, const zinInterviewItem& item)
{
    if (rError.IsError())
        return;
    const zinInterviewItemManager* manager = item.GetManager();
    if (!manager) {
        rError = zpCodedError(15, kThisFile, __LINE__, "the item has no item manager");
        return;
    }
    // The address comes from the item's manager, which is why an item without one ends in error 15
    // and adds no stage.
    zinTopicAddress* address = manager->MakeAddress(rError, &item);
    if (rError.IsError())
        return;
    std::unique_ptr<zinTopicStage> stage(new (std::nothrow) zinTopicStage(rError, mFormSet, address, 0));
    if (!stage) {
        // No stage exists to take the address over, so it is freed here.
        delete address;
        rError = NoMemory(__LINE__, "no memory for a topic stage");
        return;
    }
    if (rError.IsOK())
        AddStage(stage.release());
}

void zinQASequence::AddFormFieldAction(zpError& rError, const zdgFormFieldAction& item)
{
    // A failed build returns null, which AddStage ignores, so only rError tells the caller. The
    // item itself decides through GetNoEdit whether its field can be answered in the stage.
    AddStage(CreateItemStage(rError, item, item.GetNoEdit(), 0));
}

// The item must have a help text: without one the build ends in error 3, so AddDiagnosticAction
// calls this only after checking for it.
zinStarterStage* zinQASequence::CreateItemStage(zpError& rError, const zdgActionBase& item, uint16_t noFieldControls,
                                                uint16_t buttons)
{
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zinStarterStage> stage(new (std::nothrow) zinStarterStage);
    if (!stage) {
        rError = NoMemory(__LINE__, "no memory for a review stage");
        return nullptr;
    }
    // A diagnostic brings its own title, while a form-field finding is titled by its severity.
    if (item.IsKindOf(zdgDiagnosticAction::kClassID)) {
        stage->SetTitleText(item.GetTitle());
    } else if (item.IsKindOf(zdgFormFieldAction::kClassID)) {
        const char* title = SeverityTitle(item.GetSeverity());
        if (!title) {
            rError = zpCodedError(3, kThisFile, __LINE__, "a finding of an unknown severity");
            return nullptr;
        }
        stage->SetTitleText(Text(title));
    }
    // Severities 0, 1 and 2 become styles 3, 4 and 5. A higher one keeps the stage's initial
    // style; a form-field finding never gets this far with one, having failed at its title.
    if (item.GetSeverity() <= 2)
        stage->SetStyle(uint16_t(item.GetSeverity() + 3));
    if (item.GetReviewKind() == 2)
        stage->SetMode(0);
    zccForm* form = item.HasForm() ? item.GetForm() : nullptr;
    if (form) {
        // This address may be null without an error. The stage is then still built, only without a
        // field address.
        std::unique_ptr<zccFormFieldAddress> field(
            ItemFieldAddress(rError, form, item.GetFieldNumber(), item.GetFieldIndex()));
        if (field)
            stage->SetFieldAddress(rError, *field, item.HasField() ? 2 : 0);
    }
    if (rError.IsError())
        return nullptr;
    if (const zhbFAQList* faqs = item.GetFAQList()) {
        zhbFAQList* copy = faqs->Clone(rError);
        if (rError.IsError())
            return nullptr;
        stage->SetFAQList(rError, copy);
    }
    // Text mode 1 is for a stage without a picture. With one, the picture is added ahead of the
    // text and its placement picks mode 3 or 4.
    int16_t textMode = 1;
    if (item.GetPictureID() != 0) {
        stage->AddGraphic(rError, item.GetPictureID(), 1);
        textMode = item.GetPicturePlacement() ? 3 : 4;
    }
    // The stage gets a copy, so neither the restyling nor the form set given below touches the
    // item's own text. Only form-field findings are restyled.
    zhbTextBlock* copy = nullptr;
    if (item.GetHelpText())
        copy = item.IsKindOf(zdgFormFieldAction::kClassID) ? zinRestyleTextBlock(rError, *item.GetHelpText())
                                                           : item.GetHelpText()->Clone();
    if (!copy) {
        rError = NoMemory(__LINE__, "no copy of the finding's explanation");
        return nullptr;
    }
    copy->SetFormSet(mFormSet);
    stage->AddText(rError, copy, textMode, 0);
    stage->AddSpacer(rError, 3, 0);
    if (form && !noFieldControls) {
        // Asked for separately from the address the stage points at, because a field can be worth
        // showing and still not be open to an answer. Null without an error leaves the controls
        // out.
        std::unique_ptr<zccFormFieldAddress> field(
            EditableFieldAddress(rError, form, item.GetFieldNumber(), item.GetFieldIndex()));
        if (field)
            AddFieldControls(rError, *field, *stage);
    }
    if (buttons == 1) {
        stage->AddButton(rError, Text("Fix This Problem"), 0);
        stage->AddButton(rError, Text("Skip This Problem"), 0);
    } else if (buttons == 2) {
        stage->AddButton(rError, Text("Tell Me More"), 0);
    }
    // Only the pair to fix or skip goes without the continue flag; a stage with no buttons or with
    // "Tell Me More" alone gets it.
    if (buttons != 1)
        stage->SetContinueFlag();
    // Marked items get the skip flag only outside review mode; after SetReviewMode they are
    // treated like the rest.
    if (mReviewMode == 0 && item.IsMarked())
        stage->SetSkipReviewFlag();
    return rError.IsOK() ? stage.release() : nullptr;
}

// Null without an error means the field is not offered for an answer, which is an ordinary result
// and not a failure.
zccFormFieldAddress* zinQASequence::EditableFieldAddress(zpError& rError, zccForm* form, uint16_t fieldNumber,
                                                         uint16_t index)
{
    if (rError.IsError() || !form)
        return nullptr;
    ResolveFieldForm(form, fieldNumber, index);
    // Still 0 after the parent was looked up: the item names a form as a whole, and there is
    // nothing to answer.
    if (fieldNumber == 0)
        return nullptr;
    zctForm* formTemplate = form->GetFormTemplate();
    if (!formTemplate || (formTemplate->GetFlags() & kWholeSetForm))
        return nullptr;
    zctFieldInfo info;
    if (!FieldInfo(rError, formTemplate, fieldNumber, info))
        return nullptr;
    // The two group kinds pass without the editable flag, since AddFieldControls answers them
    // through the choice fields that follow them.
    const bool editable = (info.mFlags & kEditableFlag) || info.mKind == kChoiceGroup || info.mKind == kCheckGroup;
    // These refusals outweigh the editable flag: a field with a second group, or one of kind 22,
    // is turned down even when flagged.
    if (info.mSecondGroup != 0 || !editable || info.mKind == 22)
        return nullptr;
    zccFormAddress formAddress(rError, form);
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zccFormFieldAddress> field(new (std::nothrow) zccFormFieldAddress(formAddress));
    if (!field) {
        rError = NoMemory(__LINE__, "no memory for the field to edit");
        return nullptr;
    }
    field->SetFieldNumber(rError, fieldNumber, index);
    if (rError.IsError())
        return nullptr;
    if (info.mFlags & kLockedWhenSetFlag) {
        // Such a field may be answered only while it holds no value of its own.
        const zccFormValue* value = field->GetFieldValueLocked(rError, false);
        // No value at all, or one without state flag 2, leaves the field open.
        if (rError.IsError() || (value && value->HasStateFlags(2)))
            return nullptr;
    }
    return field.release();
}

// Ends in one of three ways: the set's main form with field 0 when the form stands for the whole
// set, the form alone when the field has a second group, otherwise the field itself.
zccFormFieldAddress* zinQASequence::ItemFieldAddress(zpError& rError, zccForm* form, uint16_t fieldNumber,
                                                     uint16_t index)
{
    if (rError.IsError() || !form)
        return nullptr;
    ResolveFieldForm(form, fieldNumber, index);
    zctForm* formTemplate = form->GetFormTemplate();
    if (formTemplate && (formTemplate->GetFlags() & kWholeSetForm) && mFormSet) {
        // The form stands for the whole set: point at the set's main form.
        zctFormSet* setTemplate = mFormSet->GetFormSetTemplate();
        if (!setTemplate)
            return nullptr;
        zctFormID id;
        // GetMainFormID can throw, while callers here look only at rError, so the exception's code
        // is moved into it.
        try {
            id = setTemplate->GetMainFormID();
        } catch (const zpExceptionBase& failure) {
            rError = zpCodedError(failure.GetErrorCode(), kThisFile, __LINE__, "the set names no main form");
            return nullptr;
        }
        zccForm* main = nullptr;
        // Takes the first copy 0 that really is a zccForm. For any other class the cast leaves
        // main null and the search goes on.
        for (zccFormBase* each : mFormSet->GetFormsByFormID(id))
            if (each && each->GetCopyNumber() == 0 && (main = dynamic_cast<zccForm*>(each)) != nullptr)
                break;
        if (!main) {
            // Looking up an address can therefore add a form to the set: the main form is created
            // when it has no copy 0 yet.
            main = mFormSet->CreateForm(rError, id, 0, 0, nullptr);
            if (rError.IsError() || !main)
                return nullptr;
        }
        form = main;
        fieldNumber = 0;
        index = 0;
    } else if (formTemplate && fieldNumber != 0) {
        zctFieldInfo info;
        if (!FieldInfo(rError, formTemplate, fieldNumber, info))
            return nullptr;
        // A check group is addressed through the field after it, its first box: group 20 becomes
        // field 21. AddFieldControls counts on the same layout. The test below still uses the
        // group's information, not the box's.
        if (info.mKind == kCheckGroup)
            ++fieldNumber;
        if (info.mSecondGroup != 0) {
            fieldNumber = 0;
            index = 0;
        }
    }
    zccFormAddress formAddress(rError, form);
    if (rError.IsError())
        return nullptr;
    auto* field = new (std::nothrow) zccFormFieldAddress(formAddress);
    if (!field) {
        rError = NoMemory(__LINE__, "no memory for the finding's field");
        return nullptr;
    }
    // With number 0 the address names the form alone.
    if (fieldNumber != 0)
        field->SetFieldNumber(rError, fieldNumber, index);
    if (rError.IsError()) {
        delete field;
        return nullptr;
    }
    return field;
}

void zinQASequence::AddFieldControls(zpError& rError, const zccFormFieldAddress& field, zinStarterStage& stage)
{
    if (rError.IsError())
        return;
    const uint16_t number = field.GetFieldNumber(rError);
    zctForm* formTemplate = field.FindFormTemplate(rError);
    // A field number of 0 or a missing template adds no controls and sets no error of its own.
    if (rError.IsError() || !formTemplate || number == 0)
        return;
    zctFieldInfo info;
    if (!FieldInfo(rError, formTemplate, number, info))
        return;
    // The run of choice fields after a group field.
    auto following = [&](auto each) {
        // A missing field reads as kind 0 and ends the run.
        for (uint16_t n = uint16_t(number + 1); n != 0 && rError.IsOK(); ++n) {
            // For a group at 10 with choices at 11 and 12 and another kind at 13, each is called
            // for 11 and 12. The counter has 16 bits, so after 65535 it wraps to 0, which ends the
            // loop.
            zctFieldInfo next;
            if (!FieldInfo(rError, formTemplate, n, next) || next.mKind != kChoice)
                break;
            each(n, next);
        }
    };
    // Tested before the kind, so a flagged choice group gets a popup and not radio buttons.
    if (info.mFlags & kPickListFlag) {
        stage.AddPopup(rError, field, 3, 0);
        return;
    }
    switch (info.mKind) {
    case kChoiceGroup: {
        auto* labels = new (std::nothrow) std::vector<std::unique_ptr<zpString>>;
        if (!labels) {
            rError = NoMemory(__LINE__, "no memory for the choices");
            return;
        }
        std::unique_ptr<std::vector<std::unique_ptr<zpString>>> owned(labels);
        // Entry 0 is a blank label ahead of the choices, so the first choice sits at index 1 and
        // three choices make four labels.
        labels->emplace_back(new (std::nothrow) zpString);
        following([&](uint16_t, const zctFieldInfo& next) { labels->emplace_back(new (std::nothrow) zpString(next.mName)); });
        // A label that could not be allocated sits in the vector as null, so the vector is checked
        // before it is handed on.
        for (const auto& label : *labels)
            if (!label)
                rError = NoMemory(__LINE__, "no memory for a choice");
        // Until this release owned holds the vector, so an error above frees it with its labels.
        if (rError.IsOK())
            stage.AddRadioButtons(rError, field, owned.release(), 3, 0);
        break;
    }
    case kCheckGroup:
        // Each box gets its own copy of the group's address, with the number replaced and the
        // group's index kept.
        following([&](uint16_t n, const zctFieldInfo& next) {
            zccFormFieldAddress box(field);
            box.SetFieldNumber(rError, n, field.GetIndex());
            // A check box's title is its field's name on one line without a break.
            stage.AddCheckBox(rError, box, NewBlock(rError, mFormSet, next.mName, 0, __LINE__, 0), 3, 0);
        });
        break;
    // A choice reached by itself, not through its group, becomes one check box titled with its own
    // name.
    case kChoice:
        stage.AddCheckBox(rError, field, NewBlock(rError, mFormSet, info.mName, 0, __LINE__, 0), 3, 0);
        break;
    // Kind 0, which a missing field reads as, and kind 23 are refused with 526, so the stage is
    // not built without a way to answer.
    case 0:
    case 23:
        rError = zpCodedError(526, kThisFile, __LINE__, "the field cannot be answered in a review");
        break;
    default: {
        uint16_t width = 0;
        zIFieldWidth measure;
        // Measuring has an error of its own, so a failure there does not stop the stage.
        zpError measured(0);
        measure.Measure(measured, width, formTemplate, number, 0);
        stage.AddText(rError, NewBlock(rError, mFormSet, info.mName, 0, __LINE__), 3, 0);
        // The box is 3 wider than the measured field but at most 50: a width of 12 gives 15, one
        // of 60 gives 50. The cap also keeps the value within the 8 bits of the cast.
        stage.AddEditText(rError, field, 2, uint8_t(std::min<uint16_t>(uint16_t(width + 3), kMaxEditWidth)));
        break;
    }
    }
}

void zinQASequence::AddDeleteConfirmation(zpError& rError, const zpString& list, uint8_t kind,
                                          const zccFormFieldAddress* field)
{
    if (rError.IsError())
        return;
    const char* question = nullptr;
    // The kind is settled before anything is allocated; an unknown one ends in error 3 and adds no
    // stage.
    switch (kind) {
    case 59:
        question = "The following record(s) are about to be deleted.  Are you sure you want to delete them?";
        break;
    case 60:
        question = "The following form(s) are about to be deleted.  Are you sure you want to delete them?";
        break;
    case 62:
        question = "The following topic(s) are about to be deleted.  Are you sure you want to delete them?";
        break;
    default:
        rError = zpCodedError(3, kThisFile, __LINE__, "a deletion of an unknown kind");
        return;
    }
    std::unique_ptr<zinStarterStage> stage(new (std::nothrow) zinStarterStage);
    if (!stage) {
        rError = NoMemory(__LINE__, "no memory for the confirmation");
        return;
    }
    stage->SetTitleText(Text("Delete Confirmation"));
    // The field is optional: without one the confirmation points at no place in the forms.
    if (field)
        stage->SetFieldAddress(rError, *field, 0);
    stage->AddText(rError, NewBlock(rError, mFormSet, Text(question), 11, __LINE__), 1, 0);
    stage->AddSpacer(rError, 3, 0);
    stage->AddText(rError, NewBlock(rError, mFormSet, list, 0, __LINE__), 3, 0);
    stage->AddButton(rError, Text("Yes"), 0);
    stage->AddButton(rError, Text("No"), 0);
    // The steps above are not checked one by one. An error in any of them is still in rError here,
    // and the half-built stage is then destroyed, so no confirmation is queued without its
    // question or list.
    if (rError.IsOK())
        AddStage(stage.release());
}

zhbTextBlock* zinRestyleTextBlock(zpError& rError, const zhbTextBlock& block)
{
    if (rError.IsError())
        return nullptr;
    // The caller's block is const and stays as it is; the styles change only in this copy, which
    // the caller then owns.
    std::unique_ptr<zhbTextBlock> copy(block.Clone());
    if (!copy) {
        rError = NoMemory(__LINE__, "no memory for a restyled text");
        return nullptr;
    }
    for (uint16_t i = 0; i < copy->GetContentUnitCount() && rError.IsOK(); ++i) {
        zhbContentUnit* unit = copy->GetContentUnit(i);
        if (!unit)
            continue;
        // Each unit is mapped once by its present style, and other styles stay. The results 12, 13
        // and 14 are not themselves mapped and 11 maps to itself, so restyling a copy again
        // changes nothing.
        switch (unit->GetStyle()) {
        case 1: unit->SetStyle(rError, 12); break;
        case 19: unit->SetStyle(rError, 13); break;
        case 3: unit->SetStyle(rError, 14); break;
        case 0:
        case 11: unit->SetStyle(rError, 11); break;
        default: break;
        }
    }
    return rError.IsOK() ? copy.release() : nullptr;
}
