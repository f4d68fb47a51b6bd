// ztfDocument: the form sets of the entity, showing forms in their views, and the document's commands.
#include <memory>
#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormDisp/fdLocate.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctFldInf.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afFileIO.h"
#include "Src/Win/TF/TaxFrame/tfApp.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"
#include "Src/Win/TF/TaxFrame/tfClsVw.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"
#include "Src/Win/TF/TaxFrame/tfFileIO.h"
#include "Src/Win/TF/TaxFrame/tfFrmVwr.h"
#include "Src/Win/TF/TaxFrame/tfTxDlg.h"
#include "Src/Win/TF/TaxFrame/tfTxSum.h"
#include "Src/Win/TF/TaxFrame/tfactfs.h"

// Adds, finds, loads, deletes and activates the form sets of the document's entity, opens views on
// their forms and runs the two commands that finish work and close the application. A form set is
// looked for among the loaded ones first and then in the data stream, and AddFormSetByName makes a
// new one when neither has it. ActivateFormSet keeps mActiveFormSet, the entity's current form
// set, the help menu and the views in step, so switching goes through it. ShowForm settles the
// field and row first, then reuses a registered view or has MakeFormView build one.
static const char kThisFile[] = "tfdocfs";

namespace {

constexpr uint16_t kValueFormSetClass = 317;
constexpr uint16_t kFormSetAliasClass = 318;
// Tested against a template's GetFlags(). The mask of CollectFormSetTemplates is numbered
// differently: there the same kinds are 1 and 2.
constexpr uint32_t kKindBit0 = 0x10000;
constexpr uint32_t kKindBit1 = 0x20000;
constexpr uint32_t kRedirectedForm = 0x4;
constexpr uint16_t kItemizationForm = 8;

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    zpError error(code);
    error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

// Null goes through the cast as null, so callers can pass the result of ResolveValueFormSet
// unchecked; a form set that is not a zccFormSet also gives null.
zctFormSet* TemplateOf(zccFormSetBase* formSet)
{
    auto* values = dynamic_cast<zccFormSet*>(formSet);
    return values != nullptr ? values->GetFormSetTemplate() : nullptr;
}

// Anything but an alias comes back unchanged. So does an alias while no hook is installed, which
// is why ResolveValueFormSet checks the class again afterwards.
zccFormSetBase* AliasTarget(zccFormSetBase* formSet)
{
    const auto target = zccPersistentBase::GetOwnerHooks().formSetAliasTarget;
    return target != nullptr && formSet != nullptr && formSet->GetClassID() == kFormSetAliasClass ? target(formSet)
                                                                                                : formSet;
}

zctFormSetList* InstalledTemplates()
{
    zccEntityList* list = ztfApplicationServices::GetEntityList();
    return list != nullptr ? list->GetFormSetTemplateList() : nullptr;
}

// SendMessage returns only after the main window has handled WM_CLOSE, so the commands call this
// as their last step.
void SendCloseToMainWindow()
{
    if (zafApplication* application = zafGetApplication())
        if (CWnd* main = application->GetMainWnd(); main != nullptr && main->m_hWnd != nullptr)
            main->SendMessage(WM_CLOSE, 0, 0);
}

// Brackets work that must not be interrupted by idle calculations.
struct IdleCalculationsOff {
    // Tied to the scope, so every early return of the function holding it resumes the
    // calculations.
    IdleCalculationsOff() { ztfApplicationServices::SuspendIdleCalculations(); }
    ~IdleCalculationsOff() { ztfApplicationServices::ResumeIdleCalculations(); }
};

}  // namespace

BEGIN_MESSAGE_MAP(ztfDocument, zafDocument)
    ON_COMMAND(ktfSaveAndExitCommand, OnSaveAndExit)
    ON_COMMAND(ktfPrintAndExitCommand, OnPrintAndExit)
END_MESSAGE_MAP()

// ---- form sets ----

zafMenu* ztfDocument::SetActive(bool on)
{
    if (mActiveFormSet != nullptr) {
        zccFormSetBase* kept = mActiveFormSet;
        zpError ignored(0);
        // Works on a local error because activation must not stop the base class from running. If
        // a view refuses the deactivation, ActivateFormSet returns before it clears
        // mActiveFormSet, so only the successful case has to put the pointer back.
        ActivateFormSet(ignored, kept, on ? 1 : 0);
        // A document that goes to the background keeps its form set for
        // when it comes back (the deactivation alone would forget it).
        if (!on && ignored.IsOK())
            mActiveFormSet = kept;
    }
    return zafDocument::SetActive(on);
}

// Only class 317 gets through. A 318 alias is replaced by its target first; if that target is
// missing or is itself no value form set, the answer is null.
zccValueFormSet* ztfDocument::ResolveValueFormSet(zccFormSetBase* formSet)
{
    if (formSet == nullptr)
        formSet = mActiveFormSet;
    if (formSet == nullptr)
        return nullptr;
    if (formSet->GetClassID() == kFormSetAliasClass)
        formSet = AliasTarget(formSet);
    if (formSet == nullptr || formSet->GetClassID() != kValueFormSetClass)
        return nullptr;
    return dynamic_cast<zccValueFormSet*>(formSet);
}

// Looks through an alias to the form set behind it, unlike the two methods below, which read the
// template of the active form set itself. Template flags of 0x30000 carry both kind bits.
uint16_t ztfDocument::ActiveFormSetHasKindBit0()
{
    zctFormSet* formSetTemplate = TemplateOf(ResolveValueFormSet(nullptr));
    return formSetTemplate != nullptr && (formSetTemplate->GetFlags() & kKindBit0) != 0 ? 1 : 0;
}

uint16_t ztfDocument::ActiveFormSetHasKindBit1()
{
    zctFormSet* formSetTemplate = TemplateOf(mActiveFormSet);
    return formSetTemplate != nullptr && (formSetTemplate->GetFlags() & kKindBit1) != 0 ? 1 : 0;
}

uint16_t ztfDocument::ActiveFormSetHasFlagBit1()
{
    zctFormSet* formSetTemplate = TemplateOf(mActiveFormSet);
    return formSetTemplate != nullptr && (formSetTemplate->GetFlags() & 0x2) != 0 ? 1 : 0;
}

zctFormSet* ztfDocument::GetPrimaryFormSetTemplate(uint16_t followReference)
{
    if (ActiveFormSetHasKindBit0() != 0) {
        zctFormSet* own = TemplateOf(mActiveFormSet);
        // The referenced template is preferred only when asked for. If the target yields no
        // template, the active form set's own one is used; for a form set that is no alias the
        // target is the form set itself.
        if (own != nullptr && followReference != 0 && own->HasReferencedFormSet())
            if (zctFormSet* target = TemplateOf(AliasTarget(mActiveFormSet)))
                return target;
        if (own != nullptr)
            return own;
        // Reached when the active form set has no template of its own to offer, though the form
        // set it resolves to has kind bit 0.
        return TemplateOf(ResolveValueFormSet(nullptr));
    }
    zpArrayList templates(false);
    if (!CollectFormSetTemplates(templates, 1) || templates.GetCount() == 0)
        return nullptr;
    // The first template in the order of the info list wins when several form sets have kind bit
    // 0.
    return static_cast<zctFormSet*>(templates.GetAt(0));
}

zpError ztfDocument::BuildFormSetInfoList(zpError& rError, zccFormSetInfoList& list)
{
    // An error already in rError makes the call a no-op that hands it back, so a caller can chain
    // calls and test once at the end. Most methods here that take rError follow this.
    if (rError.IsError())
        return rError;
    if (mEntity == nullptr)
        return rError = Coded(ktfErrInternal, __LINE__, "listing the form sets without an entity");
    mEntity->BuildFormSetInfoList(rError, list);
    return rError;
}

bool ztfDocument::CollectFormSetTemplates(zpArrayList& templates, uint16_t mask)
{
    zccFormSetInfoList list;
    zpError err(0);
    BuildFormSetInfoList(err, list);
    bool collected = err.IsOK();
    zctFormSetList* installed = InstalledTemplates();
    // Stops at the first template that cannot be added; the templates already collected stay in
    // the caller's list although the result is false.
    for (uint16_t i = 0; collected && i < list.GetCount(); ++i) {
        const zccFormSetInfo* info = list.GetAt(i);
        // The mask bits are alternatives: mask 5 takes a form set with kind bit 0 or kind bit 3,
        // mask 2 only those with kind bit 1.
        const bool taken = ((mask & 1) != 0 && info->HasKindBit0()) || ((mask & 2) != 0 && info->HasKindBit1()) ||
                           ((mask & 4) != 0 && info->HasKindBit3());
        // Without installed templates nothing is collected, yet the result is still true, so
        // callers have to look at the count as well.
        if (!taken || installed == nullptr)
            continue;
        zctFormSet* found = installed->FindFormSet(info->GetName().GetText());
        // A form set whose template is not installed is skipped without an error. The Contains
        // test keeps the count right when two entries lead to the same template.
        if (found != nullptr && !templates.Contains(found))
            collected = templates.Add(found).IsOK();
    }
    list.DeleteAll();
    return collected;
}

uint16_t ztfDocument::CountDocumentFormSetsWithKindBit1()
{
    zpArrayList templates(false);
    // Zero stands both for no such form set and for a list that could not be built.
    return CollectFormSetTemplates(templates, 2) ? templates.GetCount() : 0;
}

uint16_t ztfDocument::CountInstalledFormSetTemplatesWithKindBit1()
{
    zctFormSetList* installed = InstalledTemplates();
    uint16_t count = 0;
    if (installed != nullptr)
        for (const zctFormSet* formSetTemplate : installed->GetFormSets())
            if (formSetTemplate != nullptr && (formSetTemplate->GetFlags() & kKindBit1) != 0)
                ++count;
    return count;
}

// Static, so it acts on the application's current document and on the form set its entity calls
// current, not on some document's mActiveFormSet. If any link in that chain is missing it quietly
// does nothing.
void ztfDocument::RecalculateCurrentFormSet()
{
    ztfApplication* application = ztfGetApplication();
    zCalcQueue* queue = application != nullptr ? application->GetCalcQueue() : nullptr;
    auto* document = application != nullptr ? dynamic_cast<ztfDocument*>(application->GetCurrentDocument()) : nullptr;
    if (queue == nullptr || document == nullptr || document->mEntity == nullptr)
        return;
    if (auto* formSet = dynamic_cast<zccFormSet*>(document->mEntity->GetCurrentFormSet())) {
        zpError ignored(0);
        queue->CalculateFormSet(ignored, formSet);
    }
}

zccFormSetBase* ztfDocument::AddFormSet(zpError& rError, zctFormSet* formSetTemplate)
{
    if (rError.IsError())
        return nullptr;
    if (formSetTemplate == nullptr) {
        rError = Coded(ktfErrInternal, __LINE__, "adding a form set without a template");
        return nullptr;
    }
    zpString name;
    formSetTemplate->GetIDString(name);
    return AddFormSetByName(rError, name);
}

// Tries three sources in order: a form set already loaded, one stored in the data stream, and
// finally a new one. The result is not activated here; ReplaceActiveFormSet does that.
zccFormSetBase* ztfDocument::AddFormSetByName(zpError& rError, const zpString& name)
{
    if (rError.IsError())
        return nullptr;
    if (mEntity == nullptr) {
        rError = Coded(ktfErrInternal, __LINE__, "adding a form set without an entity");
        return nullptr;
    }
    IdleCalculationsOff busy;
    zccFormSetBase* found = mEntity->FindFormSetByID(name);
    {
        zpError ignored(0);
        // Saves the active form set's shared data before another form set is brought in, so that
        // the LoadSharedData call below comes after it. A failure here does not stop the adding.
        mEntity->SaveSharedData(ignored, ResolveValueFormSet(nullptr), nullptr);
    }
    zccFormSetBase* formSet = found;
    bool made = false;
    // A document without a data stream has nothing stored to look through and goes straight on to
    // making the form set.
    if (found == nullptr && mDataStream != nullptr) {
        zccFormSetInfoList stored;
        mEntity->ReadFormSetInfoList(rError, stored);
        if (rError.IsError())
            return nullptr;
        if (zccFormSetInfo* entry = stored.FindByName(name)) {
            zpArrayList problems(true);
            formSet = LoadFormSetFromInfo(rError, entry, &problems);
            // The problems gathered by the load are shown in one alert, and the value that comes
            // back decides whether the caller gets the form set.
            rError = ReportLoadProblems(rError, rError, &problems, 1);
            problems.DeleteAll();
            stored.DeleteAll();
            return rError.IsOK() ? formSet : nullptr;
        }
        stored.DeleteAll();
    }
    if (formSet == nullptr) {
        auto* created = new (std::nothrow) zccValueFormSet(rError, mEntity, name, std::string());
        if (created == nullptr)
            return nullptr;
        // The constructor reports through rError, so a non-null pointer alone does not mean
        // success. The half-made object is deleted, and the caller sees code 3 whatever the
        // constructor reported.
        if (rError.IsError()) {
            delete created;
            rError = Coded(ktfErrOutOfMemory, __LINE__, "creating the form set");
            return nullptr;
        }
        formSet = created;
        made = true;
    }
    // Skipped when the named form set is already the active one, since its shared data was just
    // saved from it.
    if (made || formSet != mActiveFormSet) {
        zpError ignored(0);
        mEntity->LoadSharedData(ignored, name, nullptr);
    }
    if (rError.IsError()) {
        if (made)
            delete formSet;
        return nullptr;
    }
    return formSet;
}

zccFormSetBase* ztfDocument::LoadFormSetFromInfo(zpError& rError, zccFormSetInfo* info, zpArrayList* problems)
{
    // A missing info or entity gives null with rError left as it was, so a null result does not by
    // itself mean an error was set.
    if (rError.IsError() || info == nullptr || mEntity == nullptr)
        return nullptr;
    // Keeps a form set that is already in memory from being loaded a second time beside the first.
    if (zccFormSetBase* loaded = mEntity->FindFormSetByID(info->GetName()))
        return loaded;
    return mEntity->LoadFormSets(rError, info, problems, 0, 1, 0);
}

zpError ztfDocument::DeleteFormSet(zpError& rError, zctFormSet* formSetTemplate)
{
    if (rError.IsError())
        return rError;
    if (formSetTemplate == nullptr)
        return rError = Coded(ktfErrInternal, __LINE__, "deleting a form set without a template");
    zpString name;
    formSetTemplate->GetIDString(name);
    return DeleteFormSetByName(rError, name);
}

zpError ztfDocument::DeleteFormSetByName(zpError& rError, const zpString& name)
{
    if (rError.IsError())
        return rError;
    if (mEntity == nullptr)
        return rError = Coded(ktfErrInternal, __LINE__, "deleting a form set without an entity");
    // Both the document and the entity may point to this form set. Those pointers are cleared
    // before the delete, or they would refer to freed memory.
    if (zccFormSetBase* loaded = mEntity->FindFormSetByID(name)) {
        if (loaded == mActiveFormSet)
            mActiveFormSet = nullptr;
        if (mEntity->GetCurrentFormSet() == loaded)
            mEntity->SetCurrentFormSet(nullptr);
        delete loaded;
    }
    // A separate error, so that a list that cannot be read still lets the document be marked
    // modified below; it is handed to the caller at the end.
    zpError read(0);
    if (mDataStream != nullptr) {
        zccFormSetInfoList stored;
        mEntity->ReadFormSetInfoList(read, stored);
        zccFormSetInfo* entry = read.IsOK() ? stored.FindByName(name) : nullptr;
        if (entry != nullptr) {
            // A stored form set is still in the data file, so dropping the loaded one is not
            // enough: it has to be recorded for the next store to leave out.
            MarkFormSetRemoved(rError, entry);
            stored.DeleteAll();
            return rError;
        }
        stored.DeleteAll();
    }
    // Reached when the name is not found in the stream. The document counts as modified even if no
    // form set had that name, and the result is then OK unless reading the list failed.
    SetStateFlag(1);
    return rError = read;
}

zpError ztfDocument::MarkFormSetRemoved(zpError& rError, zccFormSetInfo* info)
{
    if (rError.IsError())
        return rError;
    if (mEntity == nullptr || info == nullptr)
        return rError = Coded(ktfErrInternal, __LINE__, "marking no form set removed");
    mEntity->AddDeletedFormSet(rError, *info);
    // Modified either way: a caller has already dropped the loaded form set.
    SetStateFlag(1);
    return rError;
}

bool ztfDocument::HasFormSet(zpError& rError, zctFormSet* formSetTemplate)
{
    if (rError.IsError() || formSetTemplate == nullptr)
        return false;
    zpString name;
    formSetTemplate->GetIDString(name);
    return HasFormSetNamed(rError, name);
}

// Looks in memory first and reads the stream only when that fails. False can also mean that the
// list could not be read; rError tells the two apart.
bool ztfDocument::HasFormSetNamed(zpError& rError, const zpString& name)
{
    if (rError.IsError() || mEntity == nullptr)
        return false;
    if (mEntity->FindFormSetByID(name) != nullptr)
        return true;
    if (mDataStream == nullptr)
        return false;
    zccFormSetInfoList stored;
    mEntity->ReadFormSetInfoList(rError, stored);
    const bool held = rError.IsOK() && stored.FindByName(name) != nullptr;
    stored.DeleteAll();
    return held;
}

void ztfDocument::ReplaceActiveFormSet(zccFormSetBase* formSet)
{
    zccFormSetBase* previous = mActiveFormSet;
    // Set before the old form set is closed. Deactivation clears mActiveFormSet only if it still
    // equals the form set being closed, so the new pointer survives, and the old one is passed
    // explicitly so that its own shared data is saved.
    mActiveFormSet = formSet;
    zpError ignored(0);
    if (previous != nullptr && previous != formSet)
        ActivateFormSet(ignored, previous, 0);
    // Cleared because ActivateFormSet returns at once on an incoming error, and a failed
    // deactivation would otherwise block the activation.
    ignored = 0;
    ActivateFormSet(ignored, formSet, 1);
    if (auto* fileIO = dynamic_cast<ztfFileIO*>(GetFileIO()))
        fileIO->AfterOpen(this, true);
}

// Nonzero activate opens the form set, 0 closes it. Opening drops the errors of the notified
// views; closing lets a view stop it. Without an entity nothing happens and no error is set.
zpError ztfDocument::ActivateFormSet(zpError& rError, zccFormSetBase* formSet, uint16_t activate)
{
    if (rError.IsError() || mEntity == nullptr)
        return rError;
    // No form set is no form set of this entity; deactivating none has nothing to close.
    if (formSet == nullptr)
        return activate != 0 ? rError = Coded(ktfErrFormSetNotInEntity, __LINE__, "activating no form set") : rError;
    zccEntityList* entities = mEntity->GetEntityList();
    if (activate != 0) {
        // Membership is tested on the alias's target, but the alias itself becomes the current and
        // active form set.
        zccFormSetBase* target = AliasTarget(formSet);
        bool held = false;
        for (uint16_t i = 0; i < mEntity->GetFormSetCount() && !held; ++i)
            held = mEntity->GetFormSetAt(i) == target;
        if (!held)
            return rError = Coded(ktfErrFormSetNotInEntity, __LINE__, "activating a form set of another entity");
        if (entities != nullptr)
            entities->SetCurrentEntity(mEntity);
        mEntity->SetCurrentFormSet(formSet);
        zpError ignored(0);
        ztfApplicationServices::SetEntityActive(ignored, formSet, true);
        if (ztfHelpMenuTarget* help = ztfApplicationServices::FindHelpMenu(this))
            help->OnFormSetChanged(formSet);
        // Set before the views are notified, so a view that asks the document for its active form
        // set while handling the message gets the new one.
        mActiveFormSet = formSet;
        ztfActiveFormSet::Record(mEntity, formSet);
        zpError notified(0);
        // The message carries the activate value in WPARAM and the form set pointer in LPARAM;
        // closing sends 0 with the form set being closed.
        NotifyViews(notified, ktfFormSetActivation, static_cast<WPARAM>(static_cast<intptr_t>(activate)),
                    reinterpret_cast<LPARAM>(formSet));
        return rError = 0;
    }
    {
        zpError ignored(0);
        // Done first, while the form set is still current. The argument is not null here, so
        // ResolveValueFormSet does not fall back to the active form set.
        mEntity->SaveSharedData(ignored, ResolveValueFormSet(formSet), nullptr);
    }
    zpError notified(0);
    NotifyViews(notified, ktfFormSetActivation, 0, reinterpret_cast<LPARAM>(formSet));
    // A view's error ends the closing here, with the form set still current in the entity and
    // still active in the document; only its shared data has been saved.
    if (notified.IsError())
        return rError = notified;
    if (ztfHelpMenuTarget* help = ztfApplicationServices::FindHelpMenu(this))
        help->OnFormSetChanged(nullptr);
    zpError ignored(0);
    ztfApplicationServices::SetEntityActive(ignored, formSet, false);
    mEntity->SetCurrentFormSet(nullptr);
    if (entities != nullptr)
        entities->SetCurrentEntity(nullptr);
    // The test matters to ReplaceActiveFormSet, which has already put the next form set here.
    if (mActiveFormSet == formSet)
        mActiveFormSet = nullptr;
    return rError = 0;
}

// ---- forms and their views ----

zccForm* ztfDocument::ShowStartForm()
{
    // Only locates the form and returns it; putting it on screen is left to the caller, as
    // ShowForm does.
    auto* formSet = dynamic_cast<zccFormSet*>(mActiveFormSet);
    zctFormSet* formSetTemplate = formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr;
    if (formSetTemplate == nullptr)
        return nullptr;
    // An exception from the template or the locator becomes null, the same answer as for a
    // template without a start form.
    try {
        const zctFormID id = formSetTemplate->GetMainFormID();
        if (id.IsBlank())
            return nullptr;
        zctForm* formTemplate = formSetTemplate->FindForm(id);
        if (formTemplate == nullptr)
            return nullptr;
        std::unique_ptr<zfdFormLocator> locator(CreateFormLocator());
        if (!locator)
            return nullptr;
        zpError located(0);
        locator->LocateForm(located, formSet, formTemplate, nullptr, 0);
        zccForm* form = located.IsOK() ? locator->GetLocatedForm(located) : nullptr;
        // Checked again because GetLocatedForm can itself put an error into located.
        return located.IsOK() ? form : nullptr;
    } catch (...) {
        return nullptr;
    }
}

void ztfDocument::AddFormView(CWnd* view)
{
    // A view registering twice is listed once, so a single RemoveFormView takes it out.
    if (view != nullptr && !mFormViews.Contains(view))
        (void)mFormViews.Add(view);
}

CWnd* ztfDocument::RemoveFormView(CWnd* view)
{
    // The active pointer goes along with the list entry, so a view deleted after this call is not
    // left behind as the active one.
    if (mActiveFormView == view)
        mActiveFormView = nullptr;
    return static_cast<CWnd*>(mFormViews.Remove(view));
}

void ztfDocument::RaiseFrameOf(CWnd* view)
{
    CWnd* frame = view->GetParentFrame();
    // Falls back to the view itself when it has no frame window yet, and gives up when the view
    // has no window either.
    if (frame == nullptr || frame->m_hWnd == nullptr)
        frame = view;
    if (frame->m_hWnd == nullptr)
        return;
    if (frame->IsIconic())
        frame->ShowWindow(SW_RESTORE);
    else
        frame->BringWindowToTop();
}

// Has a side effect: the frame of the view it finds is restored if minimized, otherwise brought to
// the top.
CWnd* ztfDocument::FindFormView(zccForm* form)
{
    if (form == nullptr)
        return nullptr;
    for (uint16_t i = 0; i < mFormViews.GetCount(); ++i) {
        auto* view = static_cast<CWnd*>(mFormViews.GetAt(i));
        // A cross-cast: CWnd and ztfFormViewSite are unrelated types, and a registered view that
        // does not implement the interface is passed over.
        auto* site = dynamic_cast<ztfFormViewSite*>(view);
        if (site != nullptr && site->GetViewForm() == form) {
            RaiseFrameOf(view);
            return view;
        }
    }
    return nullptr;
}

CWnd* ztfDocument::MakeFormView(zpError& rError, zccForm* form)
{
    CWnd* view = CreateFormView(form);
    if (view == nullptr) {
        rError = Coded(ktfErrOutOfMemory, __LINE__, "no view for the form");
        return nullptr;
    }
    CreateViewFrame(rError, view, kafMDIChildFrame, nullptr, nullptr);
    if (rError.IsError()) {
        // The view may have registered itself with the document, so it is taken out of the list
        // before it is deleted; otherwise FindFormView would walk over a dead pointer.
        RemoveFormView(view);
        delete view;
        return nullptr;
    }
    return view;
}

CWnd* ztfDocument::OpenFormView(zccForm* form)
{
    if (form == nullptr)
        return nullptr;
    if (CWnd* shown = FindFormView(form))
        return shown;
    zpError ignored(0);
    // The error is dropped, so null is the only sign that no view could be made.
    return MakeFormView(ignored, form);
}

zpError ztfDocument::ShowForm(zpError& rError, zccForm* form, uint16_t field, uint16_t row)
{
    if (rError.IsError())
        return rError;
    if (form == nullptr)
        return rError = Coded(ktfErrInternal, __LINE__, "showing no form");
    zctForm* formTemplate = form->GetFormTemplate();
    // The start form replaces the redirected one for the rest of the call. Field and row belonged
    // to the old form, so they go to 0 and are filled in further down from the start form's
    // current field.
    if (formTemplate != nullptr && (formTemplate->GetFlags() & kRedirectedForm) != 0) {
        form = ShowStartForm();
        field = 0;
        row = 0;
        if (form == nullptr)
            return rError = Coded(ktfErrNoStartForm, __LINE__, "the redirected form has no start form");
        // Read again because the checks below must look at the start form's template. The redirect
        // flag is not tested a second time, so there is one hop at most.
        formTemplate = form->GetFormTemplate();
    }
    // Supporting details open in their own modal dialog.
    if (form->GetFormType() == kItemizationForm) {
        // The dialog receives only the form, so a requested field has to be stored in the form
        // before it opens. DoModal returns when the user closes it.
        if (field != 0)
            form->SetCurrentField(field, row);
        ztfItemizationDialog dialog(this, form, ktfSupportingDetailsDialog);
        dialog.DoModal();
        return rError;
    }
    // Nonzero means the summary target dealt with the form; whatever error it set is passed on.
    if (ztfTaxSummaryTarget::ShowFormIfSummary(rError, this, formTemplate) != 0)
        return rError;
    // The field questions are asked between LockFields and UnlockFields. If the lock fails, field
    // and row are used as they were passed.
    if (field != 0 && formTemplate != nullptr) {
        zpError locked(0);
        formTemplate->LockFields(locked);
        if (locked.IsOK()) {
            // A field of the second group is not a place to move to, so the request turns into one
            // for the form's current field.
            if (formTemplate->IsSecondGroupField(field)) {
                field = 0;
                row = 0;
            }
            zctFieldInfo info;
            if (field != 0)
                info.Fill(locked, formTemplate, field);
            formTemplate->UnlockFields();
            if (field != 0) {
                zpError typed(0);
                const uint8_t type = form->GetFieldType(typed, field);
                // The position moves one field on for types 1 and 2, while info still describes
                // the field asked for. Field 12 of type 1, in a table, with row 0 becomes field
                // 13, row 1.
                if (typed.IsOK() && (type == 1 || type == 2))
                    ++field;
                // Row 0 means no row was given: a table field then starts at row 1, any other
                // field stays at 0.
                if (row == 0)
                    row = locked.IsOK() && info.mInTable != 0 ? 1 : 0;
            }
        }
    }
    // Also reached with field 0 from the redirect and the second-group case. If the form has no
    // current field to give, both values go back to 0.
    if (field == 0) {
        zpError current(0);
        form->GetCurrentField(current, field, row);
        if (current.IsError()) {
            field = 0;
            row = 0;
        }
    }
    for (uint16_t i = 0; i < mFormViews.GetCount(); ++i) {
        auto* view = static_cast<CWnd*>(mFormViews.GetAt(i));
        auto* site = dynamic_cast<ztfFormViewSite*>(view);
        if (site != nullptr && site->GetViewForm() == form) {
            // An error from the move still lets the frame come to the front; the caller gets it in
            // rError.
            site->MoveToField(rError, field, row);
            RaiseFrameOf(view);
            return rError;
        }
    }
    // MakeFormView is given only the form, so the wanted field travels to the new view as the
    // form's current field.
    form->SetCurrentField(field, row);
    MakeFormView(rError, form);
    return rError;
}

CWnd* ztfDocument::CreateFormView(zccForm* form)
{
    if (form == nullptr)
        return nullptr;
    // Static, so the address passed to the view stays valid after this function returns.
    static const int32_t kVisibleZone[4] = {0, 15, 0, 15};
    zpError status(0);
    auto* view = new (std::nothrow) ztfClassicFormView(status, this, form, true, true, ktfViewerContextMenu, 100, true,
                                                       true, RECT{5, 5, 5, 5}, false, true, 1, false, kVisibleZone);
    // The constructor reports failure through status, so the object has to be deleted here; a
    // failed allocation simply returns null below.
    if (view != nullptr && status.IsError()) {
        delete view;
        return nullptr;
    }
    return view;
}

zfdFormLocator* ztfDocument::CreateFormLocator()
{
    // The caller owns the result; ShowStartForm holds it in a unique_ptr. A derived document can
    // supply another locator.
    return new (std::nothrow) zfdFormLocator();
}

// ---- commands ----

void ztfDocument::OnSaveAndExit()
{
    // Queued calculations are finished first so that their results are in the saved data. The
    // error of the save is dropped and the close follows in any case.
    WaitForCalculations();
    if (zafFileIO* fileIO = GetFileIO()) {
        zpError ignored(0);
        (void)fileIO->Save(ignored, this);
    }
    SendCloseToMainWindow();
}

void ztfDocument::OnPrintAndExit()
{
    WaitForCalculations();
    // With no target of that name, or one of another type, nothing is printed and the application
    // is still asked to close.
    if (auto* print = dynamic_cast<ztfPrintJobTarget*>(GetCommandTargets().Find("zflFormsPrintJob"))) {
        zpError ignored(0);
        print->Print(ignored, 0);
    }
    SendCloseToMainWindow();
}

void ztfDocument::WaitForCalculations()
{
    ztfCalculationsDone done;
    zpError ignored(0);
    // Any error from the wait stays here, so both commands carry on when it returns.
    ztfWaitForPreCondition(done, ignored, ktfStoreWaitThreshold, ktfCompletingCalculationsId,
                           ktfStoreWaitMinimumMs);
}
