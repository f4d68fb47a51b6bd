// The error, value-state, override, client-entered and TSJ servers, and installing them.

#include "Src/High/SS/Diagnstc/dgServrs.h"

#include <cstdio>
#include <new>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFIter.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Diagnstc/dgCache.h"
#include "Src/High/SS/Diagnstc/dgFFActn.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/High/SS/Hlx_Help/hbFAQs.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hhMenu.h"
#include "Src/High/SS/Hlx_Help/hhUtil.h"
#include "Src/High/SS/Note/nNoteMgr.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/Low/AT/EFConv/efAtAddr.h"
#include "Src/Low/CT/CoreAttr/ctFsLbls.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Turns what a form holds (calculation errors, overridden or client-entered values, TSJ values,
// notes) into diagnostics actions. The ProcessForm methods here pick the places on one form and
// pass each to zdgQueueFieldAction, which builds the help text and help reference and puts the
// action into the server's queue. The value-state servers share EachValue to collect places, and
// two of them use IsAnchored to leave fields out. zdgMakeServer builds the server for a request
// once zdgInstallServers has handed it to the engine, while zdgCountServerActions runs a single
// server itself just for its count. An error in rError stops the remaining work.
static const char kThisFile[] = "Src/High/SS/Diagnstc/dgServrs";

namespace {

// In these three texts the first "%s" takes the form's title and the second the field's name; Fill
// relies on that order.
const char kOverrideText[] =
    "%s, %s has been overridden.  To remove your override and restore the program's original calculation, click on "
    "the overridden field on the form displayed below, then select \"Cancel Override\" from the Edit Menu.";
const char kClientEnteredText[] =
    "%s, %s is client entered.  If you want to accept the client entered value, select \"Accept Client Entered\" "
    "from the Edit Menu.";
const char kTSJText[] =
    "%s, %s has an incorrect TSJ indicator.  The filing status is no longer married filing jointly.  Please change "
    "the TSJ indicator or delete the amount not for taxpayer.";

// Bits of a value's state flags, used as masks for EachValue and tested on the state it passes on.
// They can be combined: 0x000C is an overridden value that was also converted.
constexpr uint16_t kHasValue = 0x0001;
constexpr uint16_t kConverted = 0x0004;
constexpr uint16_t kOverridden = 0x0008;
constexpr uint16_t kSpouse = 0x2000;
constexpr uint16_t kJoint = 0x4000;
constexpr uint16_t kClientEntered = 0x8000;

// The format with its two "%s" filled; cut to 512 characters as the interview shows it.
std::string Fill(const std::string& format, const std::string& title, const std::string& name)
{
    std::string out;
    int filled = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && filled < 2) {
            out += filled++ == 0 ? title : name;
            ++i;
        } else {
            out += format[i];
        }
    }
    // At most 511 characters are kept: a text of 600 loses its last 89.
    return out.size() > 511 ? out.substr(0, 511) : out;
}

}  // namespace

// Finds the FAQ list for a field by the form's ID and the field's ID. Null with rError still OK
// means there is no reference, which callers accept; a list that is returned belongs to the
// caller.
zhbFAQList* zdgGetFieldHelpReference(zpError& rError, zhhInformation* help, zccForm* form, uint16_t field)
{
    if (rError.IsError() || !help || !form)
        return nullptr;
    zctForm* formTemplate = form->GetFormTemplate();
    if (!formTemplate)
        return nullptr;
    rError = formTemplate->LockFields();
    if (rError.IsError())
        return nullptr;
    const zctFieldRecord* record = formTemplate->GetField(field);
    // The ID is copied while the fields are locked. After the unlock the record pointer is only
    // tested for null, not read.
    const zctFormID fieldID = record ? record->GetFieldID() : zctFormID();
    (void)formTemplate->UnlockFields();
    if (!record)
        return nullptr;
    zhbFAQList* list = help->GetFormFAQs(rError, form->GetFormID().GetChars(), fieldID.GetChars());
    // A field without help of its own has no reference.
    if (rError.GetCode() == khhErrNoHelp)
        rError = zpError(0);
    if (rError.IsError()) {
        delete list;
        return nullptr;
    }
    return list;
}

// Tells whether a field of copy 0 of a form has a value at index 0. A form set without that form
// gives false and no error, so a caller that must tell failure from "no value" has to look at
// rError as well.
bool zdgFieldHoldsValue(zpError& rError, zccFormSet* formSet, const zctFormID& formID, const zctFormID& fieldID)
{
    if (rError.IsError() || !formSet)
        return false;
    zccForm* found = nullptr;
    for (zccFormBase* candidate : formSet->GetFormsByFormID(formID))
        if (auto* form = dynamic_cast<zccForm*>(candidate); form && form->GetCopyNumber() == 0) {
            found = form;
            break;
        }
    if (!found)
        return false;
    const uint16_t number = found->GetFieldNumber(rError, fieldID);
    if (rError.IsError())
        return false;
    found->LockValues(rError);
    if (rError.IsError())
        return false;
    // The value pointer is compared with null under the lock and not kept; the unlock comes before
    // rError is looked at, so a failed read does not leave the values locked.
    const bool holds = found->GetValue(rError, number, 0, false) != nullptr;
    found->UnlockValues();
    return rError.IsOK() && holds;
}

// The common last step of the servers here: builds one action for a form field and queues it on
// the server. Does nothing when rError already holds an error, so callers may pass a text whose
// making failed.
void zdgQueueFieldAction(zpError& rError, zdgMultiActionServerBase& server, zccForm* form, uint16_t field,
                         uint16_t index, const std::string& text, uint32_t severity, uint16_t promotion, uint8_t noEdit)
{
    if (rError.IsError() || !form)
        return;
    zhbTextBlock* help = zpcGenericValue::MakeHelpTextBlock(rError, text.c_str());
    if (rError.IsOK() && !help)
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a help text");
    // The block may exist even though an error was set, so it is deleted on this path too.
    if (rError.IsError()) {
        delete help;
        return;
    }
    help->SetFormSet(form->GetFormSet());
    help->SetForm(form);
    // A null reference without an error is normal here; the action is then made without one.
    zhbFAQList* reference = zdgGetFieldHelpReference(rError, server.GetHelpInformationForQueue(), form, field);
    if (rError.IsError()) {
        delete help;
        return;
    }
    // From here on the action owns both the help text and the reference, and they must not be
    // deleted separately.
    auto* action = new (std::nothrow) zdgFormFieldAction(rError, server.GetReviewIndexForQueue(),
                                                         server.GetReviewKindForQueue(), severity, form->GetFormSet(),
                                                         form->GetFormNumber(), field, index, promotion, help,
                                                         reference, noEdit);
    // Without memory no constructor ran, so both parts still belong to this function.
    if (!action) {
        delete help;
        delete reference;
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an action");
        return;
    }
    server.QueueAction(action);
}

// ---- errors ----

zdgErrorServer::zdgErrorServer(zpError& rError, zCalcErrorList* errors, zhhInformation* help)
    : zdgMultiActionServerBase(help), mErrors(errors)
{
    (void)rError;
}

// Queues the calculation errors of one form as severity 1 actions. The error list is shared and
// holds errors of other forms too, so it is set to this form's form set for the loop and the
// entries are then compared by form.
void zdgErrorServer::ProcessForm(zpError& rError, zccForm* form)
{
    if (rError.IsError() || !mErrors || !form)
        return;
    zccFormSet* previous = mErrors->SetFormSet(form->GetFormSet());
    const uint16_t level = uint16_t(GetFilingCheckLevel());
    // Promotion needs both the server's own setting and filing-check level 1 or 3. Overrides use
    // levels 2 and 3 instead, so level 3 covers both kinds.
    const uint16_t promotion = mPromotion != 0 && (level == 1 || level == 3) ? 1 : 0;
    const uint16_t count = mErrors->GetCount();
    for (uint16_t i = 0; i < count && rError.IsOK(); ++i) {
        zCalcErrorInfo info;
        mErrors->GetErrorInfo(rError, i, info);
        // After an error, continue leads to the loop condition, which ends the loop; the code
        // below the loop that restores the list still runs.
        if (rError.IsError() || info.form != form)
            continue;
        zpString text;
        mErrors->GetErrorText(rError, text, i, 1);
        zdgQueueFieldAction(rError, *this, form, info.field, info.index, text.GetText(), 1, promotion, 0);
    }
    // The list's filter is put back whatever happened.
    mErrors->SetFormSet(previous);
}

// ---- values by state ----

std::string zdgValueStateServer::Text(zpError& rError, zccForm* form, uint16_t field) const
{
    // Gives the empty string on an error; rError then keeps zdgQueueFieldAction from using it.
    zpString title, name;
    form->GetFullTitle(rError, title, true, true);
    if (zctForm* formTemplate = form->GetFormTemplate(); formTemplate && rError.IsOK())
        rError = formTemplate->GetFieldName(field, name);
    return rError.IsOK() ? Fill(mFormat, title.GetText(), name.GetText()) : std::string();
}

// Decides from the template's field kinds whether a field is left out of the override and
// client-entered findings. Kind 2 is anchored by itself; kind 3 is anchored when the unbroken run
// of kind 3 fields it stands in directly follows a field of kind 1.
bool zdgValueStateServer::IsAnchored(zccForm* form, uint16_t field)
{
    zctForm* formTemplate = form->GetFormTemplate();
    // When the fields cannot be locked the answer is false, so the value is still reported.
    if (!formTemplate || formTemplate->LockFields().IsError())
        return false;
    auto kindOf = [&](uint16_t n) {
        const zctFieldRecord* record = formTemplate->GetField(n);
        return record ? record->GetKind() : uint8_t(0);
    };
    bool anchored = false;
    const uint8_t kind = kindOf(field);
    if (kind == 2) {
        anchored = true;
    } else if (kind == 3) {
        // Walks back to the start of the run. With kinds 1, 3, 3, 3 in fields 4 to 7, field 7 goes
        // back to 5, and field 4 of kind 1 makes it anchored. A run that starts at field 1 has
        // nothing before it and is not anchored.
        uint16_t n = field;
        while (n > 1 && kindOf(uint16_t(n - 1)) == 3)
            --n;
        anchored = n > 1 && kindOf(uint16_t(n - 1)) == 1;
    }
    formTemplate->UnlockFields();
    return anchored;
}

template <class Take>
void zdgValueStateServer::EachValue(zpError& rError, zccForm* form, uint16_t mask, Take take)
{
    // Field, index and state are copied out while the values are locked, and take is called after
    // the unlock. It can thus look up titles and build actions without the lock, working from a
    // snapshot and not from live value pointers.
    struct Place {
        uint16_t field, index, state;
    };
    std::vector<Place> places;
    form->LockValues(rError);
    if (rError.IsError())
        return;
    zccFormValueIterator values(form, 0, mask, 0, true);
    for (zccFormValue* v = values.First(); v; v = values.Next())
        places.push_back({v->GetFieldNumber(), v->GetElementIndex(), v->GetStateFlags()});
    form->UnlockValues();
    for (const Place& p : places) {
        if (rError.IsError())
            break;
        take(p.field, p.index, p.state);
    }
}

// A null format selects the built-in text; another format should keep the order of title, then
// field name.
zdgOverrideServer::zdgOverrideServer(zpError& rError, zhhInformation* help, const char* format)
    : zdgValueStateServer(help, format ? format : kOverrideText)
{
    (void)rError;
}

void zdgOverrideServer::ProcessForm(zpError& rError, zccForm* form)
{
    const uint32_t level = GetFilingCheckLevel();
    const uint16_t promotion = level == 2 || level == 3 ? 1 : 0;
    // Overrides are information (severity 0). A state of 0x000C, overridden and converted, is
    // passed over, while 0x0008 alone is reported unless the field is anchored.
    EachValue(rError, form, kOverridden, [&](uint16_t field, uint16_t index, uint16_t state) {
        if (state & kConverted)
            return;
        const std::string text = Text(rError, form, field);
        if (!IsAnchored(form, field))
            zdgQueueFieldAction(rError, *this, form, field, index, text, 0, promotion, 1);
    });
}

zdgClientEnteredServer::zdgClientEnteredServer(zpError& rError, zhhInformation* help)
    : zdgValueStateServer(help, kClientEnteredText)
{
    (void)rError;
}

void zdgClientEnteredServer::ProcessForm(zpError& rError, zccForm* form)
{
    // Like the overrides, but without the converted test and not promoted at any filing-check
    // level.
    EachValue(rError, form, kClientEntered, [&](uint16_t field, uint16_t index, uint16_t) {
        const std::string text = Text(rError, form, field);
        if (!IsAnchored(form, field))
            zdgQueueFieldAction(rError, *this, form, field, index, text, 0, 0, 1);
    });
}

zdgTSJErrorServer::zdgTSJErrorServer(zpError& rError, zhhInformation* help, uint16_t mode)
    : zdgValueStateServer(help, kTSJText), mMode(mode)
{
    (void)rError;
}

// Reports spouse and joint values as errors when the form set is not filed jointly. The status is
// looked up again for each form, and mode 0 turns the server off.
void zdgTSJErrorServer::ProcessForm(zpError& rError, zccForm* form)
{
    if (rError.IsError() || mMode == 0 || !form)
        return;
    zccFormSet* formSet = form->GetFormSet();
    zctFormSet* formSetTemplate = formSet ? formSet->GetFormSetTemplate() : nullptr;
    if (formSetTemplate) {
        zctAttTSJStatus status(formSetTemplate);
        // Code 202 from the load is tolerated: the check goes on as if no joint status had been
        // found, as it does without a form set template. Another load error ends the work and is
        // passed on.
        zpError loaded = status.Load();
        if (loaded.IsOK()) {
            zctFormID formID, fieldID;
            status.GetAddress(formID, fieldID);
            status.Unload();
            // A value in the filing-status field (copy 0, index 0) means filed jointly.
            if (zdgFieldHoldsValue(rError, formSet, formID, fieldID) || rError.IsError())
                return;
        } else if (loaded.GetCode() != 202) {
            rError = loaded;
            return;
        }
    }
    const uint32_t level = GetFilingCheckLevel();
    const uint16_t promotion = level == 1 || level == 3 ? 1 : 0;
    // Two passes, with masks 0x2001 and 0x4001, so the findings of the spouse mask are queued
    // ahead of those of the joint mask.
    for (uint16_t mask : {uint16_t(kHasValue | kSpouse), uint16_t(kHasValue | kJoint)})
        EachValue(rError, form, mask, [&](uint16_t field, uint16_t index, uint16_t) {
            zdgQueueFieldAction(rError, *this, form, field, index, Text(rError, form, field), 1, promotion, 1);
        });
}

zdgNoteServer::zdgNoteServer(zpError& rError, zhhInformation* help, uint16_t mode)
    : zdgMultiActionServerBase(help), mMode(mode)
{
    (void)rError;
}

// Queues the notes collected for the form as severity 0 actions, in the order of the list; mode 0
// turns the server off.
void zdgNoteServer::ProcessForm(zpError& rError, zccForm* form)
{
    if (rError.IsError() || mMode == 0 || !form)
        return;
    zpArrayList notes(false, 0, 4, nullptr, 0);
    CollectNotesOfForm(rError, form, notes, 2);
    for (uint16_t i = 0; i < notes.GetCount() && rError.IsOK(); ++i) {
        const auto* note = static_cast<const znFieldNote*>(notes.GetAt(i));
        if (!note)
            continue;
        // The note's own text only, its carriage returns dropped.
        std::string text = "Attached note.\n";
        // A note "a\r\nb" becomes "Attached note.\na\nb": line feeds stay, so the line breaks
        // survive.
        for (const char* c = note->GetText().GetText(); *c; ++c)
            if (*c != '\r')
                text += *c;
        zdgQueueFieldAction(rError, *this, form, note->GetFieldNumber(), note->GetFieldIndex(), text, 0, 0, 1);
    }
}

// ---- the factory ----

zdgMultiActionServerBase* zdgMakeServer(zpError& rError, const zdgServerRequest& request)
{
    if (rError.IsError())
        return nullptr;
    zdgMultiActionServerBase* server = nullptr;
    switch (request.kind) {
    case 0:
        server = new (std::nothrow) zdgClientEnteredServer(rError, request.help);
        break;
    case 1: {
        auto* errors = new (std::nothrow) zdgErrorServer(rError, request.errors, request.help);
        if (errors)
            errors->SetPromotion(request.option);
        server = errors;
        break;
    }
    case 2:
        // When the engine has no text set and gives null, the constructor falls back to the
        // built-in one.
        server = new (std::nothrow) zdgOverrideServer(rError, request.help, zdgEngine::GetOverrideServerText());
        break;
    case 4:
        server = new (std::nothrow) zdgNoteServer(rError, request.help, zdgEngineOptions::GetNoteServer());
        break;
    case 3: {
        // Only a form set that is e-filed: its e-file id form holds the id field's value.
        zctFormSet* formSetTemplate = request.formSet ? request.formSet->GetFormSetTemplate() : nullptr;
        if (!formSetTemplate)
            return nullptr;
        zattElfIDs ids(formSetTemplate);
        zctFormID formID, fieldID;
        const zpError loaded = ids.Load();
        if (loaded.IsOK())
            ids.GetIDs(formID, fieldID);
        ids.Unload();
        // A failed load counts as "not e-filed" and is not copied into rError, whereas an error
        // while looking for the value is left there.
        if (loaded.IsError() || !zdgFieldHoldsValue(rError, request.formSet, formID, fieldID))
            return nullptr;
        server = new (std::nothrow) zdgEFErrorServer(rError, request.help);
        break;
    }
    case 5:
        server = new (std::nothrow) zdgTSJErrorServer(rError, request.help, zdgEngineOptions::GetTSJErrorServer());
        break;
    default:
        return nullptr;
    }
    if (!server)
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a diagnostics server");
    return server;
}

// Runs one server outside a review and returns how many actions it queued, 0 on an error or an
// unknown number. The actions are deleted with the server on return.
uint32_t zdgCountServerActions(zpError& rError, uint16_t number, zCalcErrorList* errors, zhhInformation* help,
                               zccFormSet* formSet, uint32_t level, std::vector<std::unique_ptr<zccFormAddress>> forms)
{
    if (rError.IsError())
        return 0;
    std::unique_ptr<zdgMultiActionServerBase> server;
    // These numbers are the factory's kinds plus 5: 7 here is kind 2 there. Number 8 makes its
    // server without the factory's test for an e-filed form set.
    switch (number) {
    case 5:
        server.reset(new (std::nothrow) zdgClientEnteredServer(rError, help));
        break;
    case 6:
        server.reset(new (std::nothrow) zdgErrorServer(rError, errors, help));
        break;
    case 7:
        server.reset(new (std::nothrow) zdgOverrideServer(rError, help, nullptr));
        break;
    case 8:
        server.reset(new (std::nothrow) zdgEFErrorServer(rError, help));
        break;
    case 9:
        server.reset(new (std::nothrow) zdgNoteServer(rError, help, 0));
        break;
    case 10:
        server.reset(new (std::nothrow) zdgTSJErrorServer(rError, help, 0));
        break;
    default:
        return 0;
    }
    if (!server) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a diagnostics server");
        return 0;
    }
    server->Run(rError, formSet, kdgNoReview, 0, level, std::move(forms));
    return rError.IsOK() ? server->GetQueuedCount() : 0;
}

// Returns whatever SetServerFactory gives back, so the caller can keep it.
zdgServerFactory zdgInstallServers() { return zdgEngine::SetServerFactory(zdgMakeServer); }
