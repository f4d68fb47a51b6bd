// The form select list: cache updates, loading and releasing display data, and the engine's services.
#include "Src/High/SS/FormDisp/fdFSList.h"

#include <ctime>
#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/SS/Letter/clPInsCC.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Keeps the display data of open form sets in memory and serves it to the form engine. Update
// fills the cache from the templates; LoadFormSet reads one block into a use-counted
// zfdLoadedFormSet, and ReleaseFormSet gives a use back, after which Trim may evict it. mCurrent
// is a plain pointer into mLoaded, so code that erases an entry clears it first, and the view
// lookups search only that current form set. The services object at the end forwards the engine's
// calls to the list it is handed.
static const char kThisFile[] = "fdFSList";

namespace {

uint16_t gSelectListOption = 0;

zpError Coded(Error_t_t code, uint32_t line, const char* text) { return zpCodedError(code, kThisFile, line, text); }

}  // namespace

uint16_t zfdFormSelectList::SetOption(uint16_t on)
{
    const uint16_t previous = gSelectListOption;
    gSelectListOption = on;
    return previous;
}

uint16_t zfdFormSelectList::GetOption() { return gSelectListOption; }

zfdFormSelectList::zfdFormSelectList(zpError& rError, const zosPath& cachePath, zctFormSetList* templates)
    : mTemplates(templates)
{
    zpError cache(0);
    mCache = std::make_unique<zfdFormInfoCache>(cache, cachePath);
    // A cache that cannot be made leaves every form set without a block (213 at its load).
    rError = 0;
}

void zfdFormSelectList::Update(zpError& rError, zctFormSetList* templates, uint32_t checkValue)
{
    if (rError.IsError())
        return;
    // The new list is taken over even when the stamp below matches and nothing is rebuilt; a null
    // argument keeps the earlier one.
    if (templates != nullptr)
        mTemplates = templates;
    if (mCache->IsStamp(checkValue))
        return;
    // Built whole in memory and written once: the stamp never goes out over missing blocks.
    mCache->ResetHeader();
    mCache->SetStamp(checkValue);
    if (mTemplates != nullptr) {
        for (zctFormSet* formSetTemplate : mTemplates->GetFormSets()) {
            if (rError.IsError())
                break;
            // The loop is left with break, not return, so that blocks already made still reach
            // Commit.
            if (formSetTemplate == nullptr) {
                rError = Coded(103, __LINE__, "a form-set template of the list is missing");
                break;
            }
            std::unique_ptr<zfdLoadedFormSet> built(new (std::nothrow) zfdLoadedFormSet(formSetTemplate));
            if (!built) {
                rError = Coded(3, __LINE__, "no memory for a loaded form set");
                break;
            }
            built->Build(rError, formSetTemplate);
            mCache->AddBlock(rError, *built);
        }
    }
    // The blocks made before a failure are kept; a failed template has none.
    // A rebuild that kept no block leaves stamp 0 on disk, so the next start tries again.
    const bool none = mCache->GetEntryCount() == 0;
    // The zero is only for the commit. The check value goes back into memory afterwards, so a
    // later Update with the same value in this run returns early instead of rebuilding.
    if (none)
        mCache->SetStamp(0);
    // A separate status lets the commit run after a failed build. The write error is passed on
    // only when the build succeeded, so the first failure is the one reported.
    zpError written(0);
    mCache->Commit(written);
    if (none)
        mCache->SetStamp(checkValue);
    if (rError.IsOK())
        rError = written;
}

zfdLoadedFormSet* zfdFormSelectList::FindLoadedFormSet(const zctFormSet* formSetTemplate) const
{
    for (const auto& loaded : mLoaded)
        if (loaded->GetTemplate() == formSetTemplate)
            return loaded.get();
    return nullptr;
}

bool zfdFormSelectList::IsInUse(const zctFormSet* formSetTemplate) const
{
    const zfdLoadedFormSet* loaded = FindLoadedFormSet(formSetTemplate);
    return loaded != nullptr && loaded->GetUseCount() > 0;
}

void zfdFormSelectList::MakeCurrent(const zctFormSet* formSetTemplate)
{
    zfdLoadedFormSet* loaded = FindLoadedFormSet(formSetTemplate);
    mCurrent = loaded != nullptr && loaded->GetUseCount() > 0 ? loaded : nullptr;
}

void zfdFormSelectList::LoadFormSet(zpError& rError, zctFormSet* formSetTemplate)
{
    if (rError.IsError())
        return;
    // A kept form set with use count 0 is revived here without reading the cache: its count goes
    // to 1 and it becomes current.
    if (zfdLoadedFormSet* loaded = FindLoadedFormSet(formSetTemplate)) {
        mCurrent = loaded;
        loaded->SetUseCount(uint8_t(loaded->GetUseCount() + 1));
        return;
    }
    // Makes room before loading: with the default keep limit of 2 the list is cut to 1, and the
    // new form set brings it back to 2. Entries in use are not evicted, so with three form sets
    // open a fourth still makes four.
    Trim(rError, mKeepLimit > 0 ? uint16_t(mKeepLimit - 1) : 0);
    if (rError.IsError())
        return;
    std::unique_ptr<zfdLoadedFormSet> loaded(new (std::nothrow) zfdLoadedFormSet(formSetTemplate));
    if (!loaded) {
        rError = Coded(3, __LINE__, "no memory for a loaded form set");
        return;
    }
    // The form set joins mLoaded only after its block was read, so a failed load leaves no
    // half-filled entry behind; the unique_ptr frees it on return.
    mCache->Load(rError, *loaded);
    if (rError.IsError())
        return;
    try {
        mLoaded.push_back(std::move(loaded));
    } catch (const std::bad_alloc&) {
        rError = Coded(3, __LINE__, "no memory for the loaded form sets");
        return;
    }
    mLoaded.back()->SetUseCount(1);
    mCurrent = mLoaded.back().get();
}

void zfdFormSelectList::ReleaseFormSet(zctFormSet* formSetTemplate)
{
    zfdLoadedFormSet* before = mCurrent;
    zfdLoadedFormSet* loaded = FindLoadedFormSet(formSetTemplate);
    // A release without a matching load is ignored, which keeps the 8-bit count from going below
    // zero.
    if (loaded == nullptr || loaded->GetUseCount() == 0)
        return;
    mCurrent = loaded;
    loaded->SetUseCount(uint8_t(loaded->GetUseCount() - 1));
    // Only the last release stamps the time and trims. Two loads followed by one release leave the
    // count at 1, and the entry stays.
    if (loaded->GetUseCount() == 0) {
        loaded->SetReleaseTime(uint32_t(std::time(nullptr)));
        zpError trimmed(0);
        Trim(trimmed, mKeepLimit);
    }
    // The earlier current one comes back only while it is still loaded.
    if (before != nullptr && before->GetTemplate() != formSetTemplate)
        for (const auto& kept : mLoaded)
            if (kept.get() == before)
                mCurrent = before;
}

void zfdFormSelectList::Trim(zpError& rError, uint16_t limit)
{
    if (rError.IsError())
        return;
    while (mLoaded.size() > limit) {
        // The list size means "no victim yet", since no valid index equals it. With limit 1 and
        // unused entries released at 50, 40 and 40, index 2 is found first and the tie at index 1
        // does not replace it; index 2 goes, then index 1.
        size_t victim = mLoaded.size();
        for (size_t i = mLoaded.size(); i-- > 0;) {
            const zfdLoadedFormSet* candidate = mLoaded[i].get();
            if (candidate == nullptr) {
                rError = Coded(118, __LINE__, "a loaded form set is missing");
                return;
            }
            if (candidate->GetUseCount() != 0)
                continue;
            // Scanned from the end: a tie keeps the one found first.
            if (victim == mLoaded.size() || candidate->GetReleaseTime() < mLoaded[victim]->GetReleaseTime())
                victim = i;
        }
        if (victim == mLoaded.size())
            return;  // every one is in use
        if (mCurrent == mLoaded[victim].get())
            mCurrent = nullptr;
        mLoaded.erase(mLoaded.begin() + std::ptrdiff_t(victim));
    }
}

void zfdFormSelectList::DeleteUnused(zpError& rError)
{
    if (rError.IsError())
        return;
    // Walking down from the end keeps the indexes still to be visited valid, as an erase shifts
    // only later entries. The keep limit plays no part here.
    for (size_t i = mLoaded.size(); i-- > 0;) {
        if (!mLoaded[i]) {
            rError = Coded(118, __LINE__, "a loaded form set is missing");
            return;
        }
        if (mLoaded[i]->GetUseCount() == 0) {
            if (mCurrent == mLoaded[i].get())
                mCurrent = nullptr;
            mLoaded.erase(mLoaded.begin() + std::ptrdiff_t(i));
        }
    }
}

zfdFormUIView* zfdFormSelectList::FindViewOfForm(const zctForm* formTemplate) const
{
    if (mCurrent == nullptr || formTemplate == nullptr)
        return nullptr;
    for (const auto& view : mCurrent->GetUIViews()) {
        // Build gives a tree node one form info and MergeDuplicates adds more, so a count of 2 or
        // higher marks a merged entry.
        if (view->GetFormInfos().size() < 2)
            continue;
        for (const zfdFormInfo* info : view->GetFormInfos())
            if (info != nullptr && info->GetFormID() == formTemplate->GetFormID())
                return view.get();
    }
    return nullptr;
}

zfdFormUIView* zfdFormSelectList::FindViewOfFormID(const zctFormID& id) const
{
    if (mCurrent == nullptr)
        return nullptr;
    for (const auto& view : mCurrent->GetUIViews())
        for (const zfdFormInfo* info : view->GetFormInfos())
            if (info != nullptr && info->GetFormID() == id)
                return view.get();
    return nullptr;
}

void zfdFormSelectList::RefreshCounts(zpError& rError, zccFormSet* formSet)
{
    if (rError.IsError())
        return;
    zfdLoadedFormSet* found = nullptr;
    if (formSet != nullptr)
        for (const auto& loaded : mLoaded) {
            zpString key;
            loaded->GetKey(key);
            // Compares id texts, not template addresses as FindLoadedFormSet does. An entry merely
            // kept after its release does not match.
            if (loaded->GetUseCount() > 0 && std::string(key.GetText()) == formSet->GetFormSetID().GetText()) {
                found = loaded.get();
                break;
            }
        }
    if (found == nullptr) {
        rError = Coded(kfdErrNotInUse, __LINE__, "no display data in use for the form set");
        return;
    }
    found->RefreshCounts(rError, formSet);
}

// --- the form engine's services ---

namespace {

class FormDisplayServices : public zfeFormDisplayServices {
public:
    zfdFormSelectList* CreateFormSelectList(zpError& rError, const zosPath& file, zctFormSetList* templates) override
    {
        if (rError.IsError())
            return nullptr;
        // The constructor leaves rError at success, so a cache failure does not show here. A null
        // result means there was no memory for the list object itself.
        auto* list = new (std::nothrow) zfdFormSelectList(rError, file, templates);
        if (list == nullptr)
            rError = Coded(3, __LINE__, "no memory for the form select list");
        return list;
    }
    void DeleteFormSelectList(zfdFormSelectList* list) override { delete list; }
    void UpdateFormSelectList(zpError& rError, zfdFormSelectList* list, zctFormSetList* templates,
                              uint32_t loadState) override
    {
        if (list != nullptr)
            list->Update(rError, templates, loadState);
    }
    void FormSetInUse(zpError& rError, zfdFormSelectList* list, zctFormSet* formSet) override
    {
        if (list != nullptr && formSet != nullptr)
            list->LoadFormSet(rError, formSet);
    }
    void FormSetReleased(zpError& rError, zfdFormSelectList* list, zctFormSet* formSet) override
    {
        (void)rError;
        if (list != nullptr && formSet != nullptr)
            list->ReleaseFormSet(formSet);
    }
    void EntityActive(zpError& rError, zfdFormSelectList* list, zccEntity* entity) override
    {
        if (list == nullptr || entity == nullptr || zfdFormSelectList::GetOption() == 0)
            return;
        // IsInUse is asked first because RefreshCounts answers a form set that is not in use with
        // kfdErrNotInUse; activating an entity without loaded display data thus raises no error.
        if (auto* formSet = dynamic_cast<zccFormSet*>(entity->GetCurrentFormSet()))
            if (list->IsInUse(formSet->GetFormSetTemplate()))
                list->RefreshCounts(rError, formSet);
    }
    // The letters' insert codes: the entity's cache rebuilt, the form set's helper made.
    void UpdateEntityInsertCodes(zpError& rError, zccEntity* entity) override
    {
        (void)EnsureInsertCodeCache(rError, entity);
    }
    void UpdateFormSetInsertCodes(zpError& rError, zccFormSet* formSet) override { EnsureCacheHelper(rError, formSet); }
};

}  // namespace

void zfdInstallFormDisplayServices()
{
    // The engine keeps the address of this object beyond the call, so it must be static. A second
    // call finds services installed and changes nothing.
    static FormDisplayServices services;
    if (zfeFormEngine::GetFormDisplayServices() == nullptr)
        zfeFormEngine::SetFormDisplayServices(&services);
}
