// The whole of zfmEditItemization and znvFastAccessMultipleCopyForm, with the itemization dialog.

#include "Src/High/SS/Navig/nvEdItm.h"

#include <algorithm>
#include <memory>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/FormDisp/fdLocate.h"
#include "Src/High/SS/Navig/nvRemove.h"
#include "Src/High/SS/Navig/nvRes.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Win/TF/TaxFrame/tfClsVw.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"

namespace {

// Handles the commands that open or remove the itemization behind the current field, and those
// that move between copies of the shown form. The itemization command finds the child form, asks
// through a dialog, then shows the child or hands it to the document's remove command. The copy
// commands gather the form's siblings afresh each time, since no list is kept that could go stale.
// Both end in Show, which ignores null arguments and drops errors. A copy limit of 0 counts as
// many, as does any above 1.
bool AllowsManyCopies(const zccForm* form)
{
    const zctForm* formTemplate = form ? form->GetFormTemplate() : nullptr;
    if (!formTemplate)
        return false;
    const int16_t limit = formTemplate->GetMaxCopies();
    return limit == 0 || limit > 1;
}

void Show(ztfDocument* document, zccForm* form)
{
    if (!document || !form)
        return;
    zpError shown(kNoError);
    document->ShowForm(shown, form, 0, 0);
}

} // namespace

// ---- zfmEditItemizationDialog ----

BEGIN_MESSAGE_MAP(zfmEditItemizationDialog, zafDialog)
    ON_BN_CLICKED(knvOpenDetailsId, OnOpen)
    ON_BN_CLICKED(knvRemoveDetailsId, OnRemove)
END_MESSAGE_MAP()

zfmEditItemizationDialog::zfmEditItemizationDialog(uint32_t templateId) : zafDialog(templateId)
{
    // Done in the constructor so that the resources are there before DoModal needs the dialog
    // template.
    znvEnsureNavigationResources();
}

// ---- zfmEditItemization ----

BEGIN_MESSAGE_MAP(zfmEditItemization, zafCommandTarget)
    ON_COMMAND(knvCmdEditItemization, OnEditItemization)
END_MESSAGE_MAP()

zfmEditItemization::zfmEditItemization(zccForm* form, ztfDocument* document, uint32_t templateId, const char* name)
    : zafCommandTarget(name), mForm(form), mDocument(document), mTemplateId(templateId)
{
}

zfmEditItemization::~zfmEditItemization() = default;

void zfmEditItemization::Execute()
{
    zccForm* form = mForm;
    // A form given at construction takes precedence. Otherwise the current form is looked up at
    // each call, so the command follows the user from form to form.
    if (!form && mDocument && mDocument->GetEntity()) {
        if (auto* formSet = dynamic_cast<zccFormSet*>(mDocument->GetEntity()->GetCurrentFormSet()))
            form = formSet->GetCurrentForm();
    }
    if (!form)
        return;
    zpError e(kNoError);
    uint16_t field = 0, index = 0;
    form->GetCurrentField(e, field, index);
    if (e.IsError())
        return;
    // A field without an itemization ends the command before any dialog appears.
    zccForm* child = form->FindItemization(field, index, e);
    if (!child || e.IsError())
        return;
    zfmEditItemizationDialog dialog(mTemplateId);
    // The result is compared with the button ids, so the dialog's handlers must end it with their
    // own id. Any other result, such as a cancel, leaves the child as it is.
    switch (dialog.DoModal()) {
    case knvOpenDetailsId: Show(mDocument, child); break;
    case knvRemoveDetailsId: RemoveItemization(child); break;
    default: break;
    }
}

bool zfmEditItemization::RemoveItemization(zccForm* child)
{
    // Looked up by name and then checked by type, so the remove command has to be registered with
    // the document under exactly this name.
    auto* remover = mDocument ? dynamic_cast<zfmRemoveForm*>(mDocument->GetCommandTargets().Find("zfmRemoveForm"))
                              : nullptr;
    if (!remover)
        return false;
    remover->RemoveFormWithMessage(child, 0, false);
    // True means the request was passed on, not that the form is gone.
    return true;
}

// ---- znvFastAccessMultipleCopyForm ----

BEGIN_MESSAGE_MAP(znvFastAccessMultipleCopyForm, zafCommandTarget)
    ON_COMMAND(knvCmdNextCopy, OnNextCopy)
    ON_COMMAND(knvCmdPreviousCopy, OnPreviousCopy)
    ON_COMMAND(knvCmdChooseCopy, OnLocateCopy)
    ON_UPDATE_COMMAND_UI(knvCmdNextCopy, OnUpdateCopyStep)
    ON_UPDATE_COMMAND_UI(knvCmdPreviousCopy, OnUpdateCopyStep)
    ON_UPDATE_COMMAND_UI(knvCmdChooseCopy, OnUpdateLocateCopy)
END_MESSAGE_MAP()

znvFastAccessMultipleCopyForm::znvFastAccessMultipleCopyForm(ztfClassicFormView* view, zfdFormSelectList* selectList,
                                                             const char* name)
    : zafCommandTarget(name), mView(view), mSelectList(selectList)
{
}

znvFastAccessMultipleCopyForm::~znvFastAccessMultipleCopyForm() = default;

zccForm* znvFastAccessMultipleCopyForm::Form() const { return mView ? mView->GetViewForm() : nullptr; }

std::vector<zccForm*> znvFastAccessMultipleCopyForm::CopiesOf(zccForm* form)
{
    std::vector<zccForm*> copies;
    zccFormSet* formSet = form ? form->GetFormSet() : nullptr;
    if (!formSet)
        return copies;
    for (uint16_t i = 0; i < formSet->GetFormCount(); ++i) {
        auto* other = dynamic_cast<zccForm*>(formSet->GetFormAt(i));
        // Copies share both template and parent. Without the parent test, copies that belong under
        // different parents would be mixed in one walk.
        if (other && other->GetFormTemplate() == form->GetFormTemplate() &&
            other->GetParentForm() == form->GetParentForm())
            copies.push_back(other);
    }
    // Child forms live with their parents rather than in the set's list.
    if (copies.empty() || std::find(copies.begin(), copies.end(), form) == copies.end()) {
        // The first walk may have found other forms but not this one. Those are dropped so that
        // they do not mix with the children gathered next.
        copies.clear();
        if (zccForm* parent = form->GetParentForm()) {
            for (uint16_t i = 0; i < parent->GetChildCount(); ++i) {
                auto* other = dynamic_cast<zccForm*>(parent->GetChildAt(i));
                if (other && other->GetFormTemplate() == form->GetFormTemplate())
                    copies.push_back(other);
            }
        } else {
            // Neither listed nor a child: the form stands alone, and a count of 1 leaves stepping
            // disabled.
            copies.push_back(form);
        }
    }
    // The walk follows copy numbers, not list order; copies with equal numbers keep the order they
    // were found in.
    std::stable_sort(copies.begin(), copies.end(),
                     [](const zccForm* a, const zccForm* b) { return a->GetCopyNumber() < b->GetCopyNumber(); });
    return copies;
}

bool znvFastAccessMultipleCopyForm::HasMultipleCopies()
{
    zccForm* form = Form();
    // The template test comes first and also answers false for a null form, which spares the walk
    // over the form set.
    return AllowsManyCopies(form) && CopiesOf(form).size() >= 2;
}

void znvFastAccessMultipleCopyForm::Step(bool forward)
{
    // Passing this guard proves there is a view, a form and at least two copies, so the view can
    // be used and the modulo below has no zero divisor.
    if (!HasMultipleCopies())
        return;
    zccForm* form = Form();
    std::vector<zccForm*> copies = CopiesOf(form);
    const size_t n = copies.size();
    // Equals n when the form is not in the list. Steps wrap around: with n = 3, forward from 2
    // gives 3 % 3 = 0, and back from 0 gives (0 + 3 - 1) % 3 = 2. Adding n first keeps the
    // unsigned value from going below zero.
    const size_t position = size_t(std::find(copies.begin(), copies.end(), form) - copies.begin());
    // A shown form missing from the walk steps to the first (last) copy.
    zccForm* target = position == n ? (forward ? copies.front() : copies.back())
                                    : copies[forward ? (position + 1) % n : (position + n - 1) % n];
    Show(mView->GetDocument(), target);
}

void znvFastAccessMultipleCopyForm::SelectCopy()
{
    zccForm* form = Form();
    ztfDocument* document = mView ? mView->GetDocument() : nullptr;
    if (!form || !document)
        return;
    std::unique_ptr<zfdFormLocator> locator(document->CreateFormLocator());
    if (!locator)
        return;
    zpError e(kNoError);
    // Forms of the multi type are located by their template alone; the others start from the shown
    // form and use the select list.
    if (form->GetFormType() != zccForm::kTypeMulti)
        locator->LocateFromForm(e, form->GetFormSet(), form, mSelectList);
    else
        locator->LocateForm(e, form->GetFormSet(), form->GetFormTemplate(), nullptr, 0);
    // Fetching the form can set e as well, which is why e is tested again before showing.
    zccForm* located = e.IsOK() ? locator->GetLocatedForm(e) : nullptr;
    // The locator is gone before the form is shown, so the located form must not depend on it.
    locator.reset();
    if (e.IsOK() && located)
        Show(document, located);
}

// Runs the full search for copies on every update of the command, so CopiesOf should stay cheap.
void znvFastAccessMultipleCopyForm::OnUpdateCopyStep(CCmdUI* ui) { ui->Enable(HasMultipleCopies()); }

// Choosing needs only a template that allows several copies, so it is enabled even while one copy
// exists; stepping needs two.
void znvFastAccessMultipleCopyForm::OnUpdateLocateCopy(CCmdUI* ui) { ui->Enable(AllowsManyCopies(Form())); }
