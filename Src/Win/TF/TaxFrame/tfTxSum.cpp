// The whole of ztfTaxSummaryTarget and ztfTaxSummaryDialog.

#include "Src/Win/TF/TaxFrame/tfTxSum.h"

#include <memory>
#include <new>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/FormDisp/fdLocate.h"
#include "Src/Low/CT/CoreAttr/ctFsLbls.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Win/TF/TaxFrame/tfApp.h"
#include "Src/Win/TF/TaxFrame/tfClsVw.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"
#include "Src/Win/TF/TaxFrame/tfFrmVwr.h"
#include "Src/Win/TF/TaxFrame/tfMagnfy.h"

namespace {

constexpr int32_t kVisibleZone[4] = {0, 15, 0, 15};
constexpr uint16_t kSummaryEntry = 0;
constexpr uint16_t kTrackerEntry = 15;

// The message map hands OnDetail and OnUpdateDetail only the range from first to third detail
// command, so the default case stands for the third: 10023 gives entry 2, 10024 entry 3 and 10025
// entry 10. Both handlers go through this mapping, which keeps a menu item's enabled state tied to
// the form it opens.
uint16_t DetailEntry(UINT command)
{
    switch (command) {
    case ktfFirstDetailCommand: return 2;
    case ktfSecondDetailCommand: return 3;
    default: return 10;
    }
}

// A failed load is dropped with the local status, so a caller cannot tell it from a good one; use
// it only for text that may be missing, such as a caption.
zafString LoadText(uint16_t id)
{
    zpError ignored(kNoError);
    return zafString(ignored, id);
}

} // namespace

// ---- ztfTaxSummaryDialog ----

BEGIN_MESSAGE_MAP(ztfTaxSummaryDialog, ztfTaxFormDialog)
    ON_BN_CLICKED(ktfCloseButton, OnClose)
    ON_BN_CLICKED(ktfHelpButton, OnHelp)
END_MESSAGE_MAP()

ztfTaxSummaryDialog::ztfTaxSummaryDialog(ztfDocument* document, zccForm* form, uint32_t templateId)
    : ztfTaxFormDialog(document, form, templateId)
{
}

ztfTaxSummaryDialog::~ztfTaxSummaryDialog() = default;

BOOL ztfTaxSummaryDialog::DestroyWindow()
{
    // The flag is set before the base call, so a nested call made while the window is being torn
    // down already gets FALSE. It is not cleared again here.
    if (mDestroyed)
        return FALSE;
    mDestroyed = 1;
    return ztfTaxFormDialog::DestroyWindow();
}

ztfClassicFormView* ztfTaxSummaryDialog::CreateFormView(RECT& area)
{
    zpError status(kNoError);
    // Construction can fail in two ways, a null pointer or an error left in status, and both are
    // tested before the view is used. Until CreateView succeeds the view belongs to this method,
    // so each failing exit deletes it.
    auto* view = new (std::nothrow)
        ztfClassicFormView(status, GetDocument(), GetForm(), false, true, ktfDialogFormContextMenu, 100, true, true,
                           RECT{5, 5, 5, 5}, false, true, 1, false, kVisibleZone);
    if (!view)
        return nullptr;
    if (status.IsError()) {
        delete view;
        return nullptr;
    }
    if (!view->CreateView(this, "", WS_CHILD | WS_TABSTOP, area, ktfHostedViewId, nullptr)) {
        delete view;
        return nullptr;
    }
    zpError ignored(kNoError);
    // The result of adding the command is discarded, so the view is still returned when the
    // magnify command could not be registered.
    view->GetCommandTargets().Add(ignored, new (std::nothrow) zfmCmdMagnifyForm(view, "zfmCmdMagnifyForm"));
    // The template id given at construction picks the caption: the tracker's template gets the
    // details caption, any other id the summary caption.
    SetWindowText(LoadText(GetTemplateId() == ktfDeductionTrackerDialog ? ktfViewDetailsCaption : ktfTaxSummaryCaption)
                      .GetText());
    return view;
}

void ztfTaxSummaryDialog::OnHelp()
{
    if (ztfApplication* application = ztfGetApplication())
        application->ShowScreenHelp("Scr30175");
}

// ---- ztfTaxSummaryTarget ----

BEGIN_MESSAGE_MAP(ztfTaxSummaryTarget, zafCommandTarget)
    ON_COMMAND(ktfShowSummaryCommand, OnShowSummary)
    ON_UPDATE_COMMAND_UI(ktfShowSummaryCommand, OnUpdateShowSummary)
    ON_COMMAND_RANGE(ktfFirstDetailCommand, ktfThirdDetailCommand, OnDetail)
    ON_UPDATE_COMMAND_UI_RANGE(ktfFirstDetailCommand, ktfThirdDetailCommand, OnUpdateDetail)
    ON_COMMAND(ktfShowTrackerCommand, OnShowTracker)
END_MESSAGE_MAP()

ztfTaxSummaryTarget::ztfTaxSummaryTarget(ztfDocument* document)
    : zafCommandTarget("ztfTaxSummaryTarget"), mDocument(document)
{
}

ztfTaxSummaryTarget::~ztfTaxSummaryTarget()
{
    if (mDialog) {
        // DestroyWindow can clear mDialog while it runs, so the call goes through a local copy.
        // Afterwards the dialog may be gone, and neither pointer may be followed.
        zafDialog* dialog = mDialog;
        // The dialog clears the holder and deletes itself when its window goes.
        dialog->DestroyWindow();
        mDialog = nullptr;
    }
}

// Looked up again on each call, so the answer follows a change of the active form set. Null means
// no document, or no active form set of the expected type.
zctFormSet* ztfTaxSummaryTarget::ActiveTemplate() const
{
    auto* formSet = mDocument ? dynamic_cast<zccFormSet*>(mDocument->GetActiveFormSet()) : nullptr;
    return formSet ? formSet->GetFormSetTemplate() : nullptr;
}

bool ztfTaxSummaryTarget::ReadOption(uint16_t entry, zctFormID& out) const
{
    zctFormSet* formSetTemplate = ActiveTemplate();
    if (!formSetTemplate)
        return false;
    // The list must be loaded before an entry is read, and the result is kept in a local so that
    // Unload can run whether or not the read worked. The value in out counts only when the answer
    // is true.
    zctAttFsOptionList options(formSetTemplate);
    if (options.Load().IsError())
        return false;
    const bool read = options.GetFormIDAt(entry, out).IsOK();
    options.Unload();
    return read;
}

// Null covers three cases alike: no active form set, an entry that cannot be read, and an id for
// which the template has no form. The menu updates rely on this to grey out their items.
zctForm* ztfTaxSummaryTarget::OptionForm(uint16_t entry) const
{
    zctFormID id;
    zctFormSet* formSetTemplate = ActiveTemplate();
    return formSetTemplate && ReadOption(entry, id) ? formSetTemplate->FindForm(id) : nullptr;
}

bool ztfTaxSummaryTarget::IsSummaryForm(zctForm* formTemplate)
{
    zctFormID id;
    // Forms are matched by id and not by pointer, so the caller's template need not be the object
    // that FindForm would return.
    return formTemplate && ReadOption(kSummaryEntry, id) && id == formTemplate->GetFormID();
}

bool ztfTaxSummaryTarget::HasSummaryForm() { return OptionForm(kSummaryEntry) != nullptr; }

ztfTaxSummaryDialog* ztfTaxSummaryTarget::CreateSummaryDialog(zccForm* form, uint32_t templateId)
{
    return new (std::nothrow) ztfTaxSummaryDialog(mDocument, form, templateId);
}

void ztfTaxSummaryTarget::ShowSummaryDialog(zctForm* formTemplate, uint32_t templateId)
{
    // One holder serves both the summary and the tracker, so an open dialog is brought forward
    // whatever form or template is asked for now. A dialog without a window yet is left as it is,
    // and no second one is made.
    if (mDialog) {
        if (mDialog->m_hWnd)
            mDialog->BringWindowToTop();
        return;
    }
    auto* formSet = mDocument ? dynamic_cast<zccFormSet*>(mDocument->GetActiveFormSet()) : nullptr;
    std::unique_ptr<zfdFormLocator> locator(mDocument ? mDocument->CreateFormLocator() : nullptr);
    if (!formSet || !locator || !formTemplate)
        return;
    zpError status(kNoError);
    locator->LocateForm(status, formSet, formTemplate, nullptr, 0);
    zccForm* form = status.IsOK() ? locator->GetLocatedForm(status) : nullptr;
    if (!form || status.IsError())
        return;
    ztfTaxSummaryDialog* dialog = CreateSummaryDialog(form, templateId);
    if (!dialog)
        return;
    zafApplication* application = zafGetApplication();
    // RunModeless receives the address of mDialog as the dialog's holder. Only a failed run that
    // also left the holder empty leaves the dialog with this method to delete; once the holder is
    // set, deleting it here would leave mDialog dangling.
    if (!dialog->RunModeless(&mDialog, application ? application->GetMainWnd() : nullptr) && !mDialog)
        delete dialog;
}

void ztfTaxSummaryTarget::OpenOptionForm(const zctFormID& formID)
{
    zctFormSet* formSetTemplate = ActiveTemplate();
    zctForm* formTemplate = formSetTemplate ? formSetTemplate->FindForm(formID) : nullptr;
    auto* formSet = mDocument ? dynamic_cast<zccFormSet*>(mDocument->GetActiveFormSet()) : nullptr;
    std::unique_ptr<zfdFormLocator> locator(mDocument ? mDocument->CreateFormLocator() : nullptr);
    if (!formTemplate || !formSet || !locator)
        return;
    zpError status(kNoError);
    locator->LocateForm(status, formSet, formTemplate, nullptr, 0);
    zccForm* form = status.IsOK() ? locator->GetLocatedForm(status) : nullptr;
    // The locator is released before the document shows the form, so it is not alive while
    // ShowForm runs.
    locator.reset();
    if (form && status.IsOK())
        mDocument->ShowForm(status, form, 0, 0);
}

uint16_t ztfTaxSummaryTarget::ShowFormIfSummary(zpError&, ztfDocument* document, zctForm* formTemplate)
{
    // The lookup depends on the same name string that the constructor passes to zafCommandTarget;
    // change one and the other must follow, or the form is never recognised.
    auto* target =
        document ? dynamic_cast<ztfTaxSummaryTarget*>(document->GetCommandTargets().Find("ztfTaxSummaryTarget")) : nullptr;
    if (!target || !target->IsSummaryForm(formTemplate))
        return 0;
    target->ShowSummaryDialog(formTemplate, ktfTaxFormDialogTemplate);
    return 1;
}

void ztfTaxSummaryTarget::OnShowSummary()
{
    if (zctForm* formTemplate = OptionForm(kSummaryEntry))
        ShowSummaryDialog(formTemplate, ktfTaxFormDialogTemplate);
}

void ztfTaxSummaryTarget::OnUpdateShowSummary(CCmdUI* item) { item->Enable(HasSummaryForm()); }

void ztfTaxSummaryTarget::OnDetail(UINT command)
{
    zctFormID id;
    if (ReadOption(DetailEntry(command), id))
        OpenOptionForm(id);
}

void ztfTaxSummaryTarget::OnUpdateDetail(CCmdUI* item) { item->Enable(OptionForm(DetailEntry(item->m_nID)) != nullptr); }

void ztfTaxSummaryTarget::OnShowTracker()
{
    if (zctForm* formTemplate = OptionForm(kTrackerEntry))
        ShowSummaryDialog(formTemplate, ktfDeductionTrackerDialog);
}
