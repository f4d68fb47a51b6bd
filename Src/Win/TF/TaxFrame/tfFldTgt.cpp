// The whole of the itemize, Skarvel and dynamic-link command targets.

#include "Src/Win/TF/TaxFrame/tfFldTgt.h"

#include <cstring>
#include <memory>
#include <new>

#include "Platform/Win32/MessageBox.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/FormDisp/fdLink.h"
#include "Src/High/SS/FormDisp/fdLocate.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"
#include "Src/Win/TF/TaxFrame/tfClsVw.h"
#include "Src/Win/TF/TaxFrame/tfDblClk.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"
#include "Src/Win/TF/TaxFrame/tfTxDlg.h"

namespace {

// Runs three commands on the current field of the form in view: itemize, Skarvel and dynamic link.
// For each, an update handler enables the menu entry through a test, and the command handler
// fetches document, form, field and index afresh before acting. Itemize opens a dialog on the
// field's child form, making one if there is none; Skarvel shows the linked form; the dynamic link
// is followed and then announced to the application. The link work is done by zfdLinkForm with a
// locator from the document, which the handlers own.
constexpr uint32_t kTemplateFlagBit2 = 0x4;
constexpr uint32_t kTemplateFlagBit14 = 0x4000;

int Ask(const char* text, UINT style) { return ::MessageBoxA(nullptr, text, "ITEMIZE", style); }

} // namespace

void ztfGetViewFieldContext(ztfClassicFormView* view, ztfDocument*& document, zccForm*& form, uint16_t& field,
                            uint16_t& index)
{
    document = view ? view->GetDocument() : nullptr;
    form = view ? view->GetViewForm() : nullptr;
    field = 0, index = 0;
    if (form) {
        // Having no current field is an ordinary case here, so the error is dropped and both
        // numbers go back to 0. The commands read field 0 as no field.
        zpError dropped(kNoError);
        form->GetCurrentField(dropped, field, index);
        if (dropped.IsError())
            field = 0, index = 0;
    }
}

// ---- itemize ----

BEGIN_MESSAGE_MAP(ztfItemizeTarget, zafCommandTarget)
    ON_COMMAND(ktfCmdItemize, OnItemize)
    ON_UPDATE_COMMAND_UI(ktfCmdItemize, OnUpdateItemize)
END_MESSAGE_MAP()

uint16_t ztfItemizeTarget::CanItemize()
{
    ztfDocument* document = nullptr;
    zccForm* form = nullptr;
    uint16_t field = 0, index = 0;
    GetContext(document, form, field, index);
    // An itemization form can't be itemized in its turn, so the command goes no deeper than one
    // level.
    if (!document || !form || form->GetFormType() == zccForm::kTypeItemization || field == 0)
        return 0;
    zpError e(kNoError);
    // The answer and the error are both checked, since a yes that comes with an error does not
    // count.
    if (!zfdLinkForm::CanFollow(e, zfdLinkForm::kItemization, form, field, index) || e.IsError())
        return 0;
    const bool can = form->CanItemizeField(field, index, e);
    return can && e.IsOK() ? 1 : 0;
}

void ztfItemizeTarget::ShowItemization(ztfDocument* document, zccForm* itemization)
{
    ztfItemizationDialog dialog(document, itemization, ktfItemizationDialogTemplate);
    dialog.DoModal();
}

uint16_t ztfItemizeTarget::ConfirmItemize(uint16_t stateFlags, ztfDocument*, zccForm*, uint16_t, uint16_t)
{
    // Asks only about a computed value that is not a calculation default. Flags of 0 pass without
    // a question, as do both flags together; ktfValueComputed alone brings up the box.
    if ((stateFlags & ktfValueComputed) == 0 || (stateFlags & ktfValueCalcDefault) != 0)
        return 1;
    return Ask("Calculated. Itemize anyway?", MB_OKCANCEL | MB_ICONQUESTION) == IDOK ? 1 : 0;
}

uint16_t ztfItemizeTarget::AllowItemize(zccForm*, zctFormID, uint16_t) { return 1; }

void ztfItemizeTarget::OnUpdateItemize(CCmdUI* ui) { ui->Enable(CanItemize() != 0); }

void ztfItemizeTarget::OnItemize()
{
    ztfDocument* document = nullptr;
    zccForm* form = nullptr;
    uint16_t field = 0, index = 0;
    GetContext(document, form, field, index);
    if (!document || !form)
        return;
    zpError e(kNoError);
    // A child form that exists already is opened directly; the checks and the question below are
    // for making a new one.
    zccForm* child = form->FindItemization(field, index, e);
    if (e.IsError())
        return;
    if (!child) {
        zctFormID fieldId("        ");
        form->GetFieldIDByNumber(e, field, fieldId);
        if (e.IsError() || !AllowItemize(form, fieldId, index))
            return;
        // The template is looked for before the user is asked anything, so nobody confirms an
        // itemization that can't be made.
        zpError looked(kNoError);
        if (!zfdLinkForm::GetItemizationTemplate(looked, form, field, index)) {
            Ask("No Itemization form defined for this field!!", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // Stays 0 when the value can't be locked or read, and ConfirmItemize then goes ahead
        // without asking.
        uint16_t flags = 0;
        zpError locked(kNoError);
        // The flags are copied out under the lock, which is released before the message box, so
        // the values don't stay locked while the user decides.
        form->LockValues(locked);
        if (locked.IsOK()) {
            zpError read(kNoError);
            if (zccFormValue* value = form->GetValue(read, field, index, false); value && read.IsOK())
                flags = value->GetStateFlags();
            form->UnlockValues();
        }
        if (!ConfirmItemize(flags, document, form, field, index))
            return;
        std::unique_ptr<zfdFormLocator> locator(document->CreateFormLocator());
        if (locator) {
            zfdLinkForm link(locator.get(), form, field, ztfApplicationServices::GetFormSelectList(), index);
            child = link.GetItemizationForm(e);
            locator.reset();
            if (e.IsError() || !child)
                return;
        }
    }
    ShowItemization(document, child);
}

// ---- Skarvel ----

BEGIN_MESSAGE_MAP(ztfSkarvelTarget, zafCommandTarget)
    ON_COMMAND(ktfCmdSkarvel, OnSkarvel)
    ON_UPDATE_COMMAND_UI(ktfCmdSkarvel, OnUpdateSkarvel)
END_MESSAGE_MAP()

bool ztfSkarvelTarget::AllowTarget(zctForm*) { return true; }

uint16_t ztfSkarvelTarget::CanSkarvel(zpString* shortName)
{
    ztfDocument* document = nullptr;
    zccForm* form = nullptr;
    uint16_t field = 0, index = 0;
    GetContext(document, form, field, index);
    if (!document || !form || field == 0)
        return 0;
    zpError e(kNoError);
    if (!zfdLinkForm::CanFollow(e, zfdLinkForm::kTemplateLink, form, field, index) || e.IsError())
        return 0;
    uint16_t targetField = 0;
    zctForm* target = zfdLinkForm::GetFieldLinkTemplate(e, form, field, targetField);
    // A template with bit 14 set is refused even when the link itself can be followed.
    if (e.IsError() || !target || (target->GetFlags() & kTemplateFlagBit14) != 0)
        return 0;
    // Filled only when the answer is yes. DoSkarvel passes null because it needs just the answer.
    if (shortName)
        target->GetShortName(*shortName);
    return 1;
}

bool ztfSkarvelTarget::AddShortNameToMenuText(zpString& text, const zpString& shortName)
{
    std::string menu(text.GetText() ? text.GetText() : "");
    // Without a tab find gives npos, which min turns into the end of the text, so the name is then
    // appended.
    const size_t tab = std::min(menu.find('\t'), menu.size());
    // The name goes in only behind an 'o': "Go to\tF9" with "Abc" becomes "Go to Abc\tF9". Text
    // that is empty or starts with a tab has no character to test, and the first condition keeps
    // the index from going below 0.
    if (tab == 0 || menu[tab - 1] != 'o' || shortName.GetLength() == 0)
        return false;
    menu.insert(tab, std::string(" ") + shortName.GetText());
    text.Assign(menu.c_str());
    return true;
}

void ztfSkarvelTarget::OnUpdateSkarvel(CCmdUI* ui)
{
    zpString name;
    if (!CanSkarvel(&name)) {
        ui->Enable(FALSE);
        return;
    }
    ui->Enable(TRUE);
    // MFC also calls update handlers for things that are not menu entries, such as toolbar
    // buttons; these have no m_pMenu and no text to extend.
    if (name.GetLength() == 0 || !ui->m_pMenu)
        return;
    // Zero filled, so an entry that can't be read gives an empty text, which
    // AddShortNameToMenuText turns down.
    char buffer[256] = {};
    ui->m_pMenu->GetMenuString(ui->m_nID, buffer, 255, MF_BYCOMMAND);
    zpString text(buffer);
    if (AddShortNameToMenuText(text, name))
        ui->SetText(text.GetText());
}

zpError ztfSkarvelTarget::DoSkarvel()
{
    if (!CanSkarvel(nullptr))
        return zpError(kNoError);
    ztfDocument* document = nullptr;
    zccForm* form = nullptr;
    uint16_t field = 0, index = 0;
    GetContext(document, form, field, index);
    if (!document)
        return zpError(ktfErrNoDocument);
    if (!form)
        return zpError(kfdErrNoLinkTarget);
    zpError e(kNoError);
    uint16_t exists = 0;
    zctForm* target = zfdLinkForm::GetTargetTemplate(e, exists, form, field, index);
    // Only a template with bit 2 set is put to AllowTarget; others go on unasked.
    if (target && (target->GetFlags() & kTemplateFlagBit2) != 0 && !AllowTarget(target))
        return e;
    // A failed template lookup just skips that question. Its error is cleared, and GetLinkedForm
    // decides the outcome.
    e = kNoError;
    std::unique_ptr<zfdFormLocator> locator(document->CreateFormLocator());
    if (!locator)
        return zpError(kNoError);
    uint16_t targetField = 0, targetRow = 0;
    zccForm* found = nullptr;
    {
        // The inner block destroys link before the locator it was given is deleted.
        zfdLinkForm link(locator.get(), form, field, ztfApplicationServices::GetFormSelectList(), index);
        found = link.GetLinkedForm(e, targetField, targetRow, zfdLinkForm::kTemplateLink);
    }
    locator.reset();
    if (e.IsOK() && found) {
        // An error in showing the form is kept apart, so the returned one tells about following
        // the link alone.
        zpError shown(kNoError);
        document->ShowForm(shown, found, targetField, targetRow);
    }
    return e;
}

void ztfSkarvelTarget::OnSkarvel() { (void)DoSkarvel(); }

// ---- dynamic link ----

BEGIN_MESSAGE_MAP(ztfDynamicLinkTarget, zafCommandTarget)
    ON_COMMAND(ktfCmdDynamicLink, OnDynamicLink)
    ON_UPDATE_COMMAND_UI(ktfCmdDynamicLink, OnUpdateDynamicLink)
END_MESSAGE_MAP()

uint16_t ztfDynamicLinkTarget::CanFollowLink()
{
    ztfDocument* document = nullptr;
    zccForm* form = nullptr;
    uint16_t field = 0, index = 0;
    GetContext(document, form, field, index);
    if (!document || !form || field == 0)
        return 0;
    zpError e(kNoError);
    return zfdLinkForm::CanFollow(e, zfdLinkForm::kDynamicLink, form, field, index) && e.IsOK() ? 1 : 0;
}

void ztfDynamicLinkTarget::OnUpdateDynamicLink(CCmdUI* ui) { ui->Enable(CanFollowLink() != 0); }

void ztfDynamicLinkTarget::OnDynamicLink()
{
    // The same test as for the menu entry, so a command that arrives while the entry is disabled
    // does nothing.
    if (!CanFollowLink())
        return;
    ztfDocument* document = nullptr;
    zccForm* form = nullptr;
    uint16_t field = 0, index = 0;
    GetContext(document, form, field, index);
    if (!document || !form)
        return;
    std::unique_ptr<zfdFormLocator> locator(document->CreateFormLocator());
    if (!locator)
        return;
    zpError e(kNoError);
    uint16_t targetField = 0, targetRow = 0;
    zccForm* found = nullptr;
    {
        zfdLinkForm link(locator.get(), form, field, ztfApplicationServices::GetFormSelectList(), index);
        found = link.GetLinkedForm(e, targetField, targetRow, zfdLinkForm::kDynamicLink);
    }
    locator.reset();
    // Unlike Skarvel, this does not show the linked form. The message carries the form the command
    // was given on, not the one found, and goes out only when the link gave a form without error.
    if (e.IsOK() && found)
        if (zafApplication* application = zafGetApplication())
            application->BroadcastMessage(ktfFormDataChanged, 0, reinterpret_cast<LPARAM>(form), true);
}
