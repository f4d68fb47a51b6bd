// zfdFormSelectList: the form engine's keeper of display data for the open form sets.
//
// It owns the display cache, rebuilds it when the template check value
// changes, and keeps the loaded form sets of the open form-set instances in
// memory, plus a few recently closed ones (the keep limit) so that reopening
// a form set does not read the cache again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/FormDisp/fdFICach.h"
#include "Src/High/SS/FormDisp/fdLFSet.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zccEntity;
class zccFormSet;
class zctForm;
class zctFormSet;
class zctFormSetList;

class zfdFormSelectList : public zpBase {
public:
    static constexpr uint16_t kDefaultKeepLimit = 2;

    // Whatever the cache reported is dropped: rError holds success afterwards.
    zfdFormSelectList(zpError& rError, const zosPath& cachePath, zctFormSetList* templates);
    ~zfdFormSelectList() override = default;
    zfdFormSelectList(const zfdFormSelectList&) = delete;
    zfdFormSelectList& operator=(const zfdFormSelectList&) = delete;

    // Rebuilds the cache unless it was built for this check value.
    void Update(zpError& rError, zctFormSetList* templates, uint32_t checkValue);
    void LoadFormSet(zpError& rError, zctFormSet* formSetTemplate);
    void ReleaseFormSet(zctFormSet* formSetTemplate);
    // Evicts loaded form sets out of use, the earliest released first, down to limit;
    // of those released in the same second the one nearest the end of the list goes.
    void Trim(zpError& rError, uint16_t limit);
    // The current form set's first entry that groups this form with others.
    zfdFormUIView* FindViewOfForm(const zctForm* formTemplate) const;
    void RefreshCounts(zpError& rError, zccFormSet* formSet);

    zfdLoadedFormSet* FindLoadedFormSet(const zctFormSet* formSetTemplate) const;
    bool IsLoaded(const zctFormSet* formSetTemplate) const { return FindLoadedFormSet(formSetTemplate) != nullptr; }
    bool IsInUse(const zctFormSet* formSetTemplate) const;
    // None when that form set is not in use.
    void MakeCurrent(const zctFormSet* formSetTemplate);
    zfdLoadedFormSet* GetCurrent() const { return mCurrent; }
    // The current form set's first entry holding the form id.
    zfdFormUIView* FindViewOfFormID(const zctFormID& id) const;
    void SetKeepLimit(uint16_t limit) { mKeepLimit = limit; }
    uint16_t GetKeepLimit() const { return mKeepLimit; }
    void DeleteUnused(zpError& rError);
    const std::vector<std::unique_ptr<zfdLoadedFormSet>>& GetLoadedFormSets() const { return mLoaded; }
    zfdFormInfoCache& GetCache() { return *mCache; }
    zctFormSetList* GetTemplateList() const { return mTemplates; }

    // The process-wide option (off by default): with it on, activating an
    // entity refreshes the counts of its current form set. Returns the old value.
    static uint16_t SetOption(uint16_t on);
    static uint16_t GetOption();

private:
    std::unique_ptr<zfdFormInfoCache> mCache;
    zfdLoadedFormSet* mCurrent = nullptr;
    zctFormSetList* mTemplates;
    std::vector<std::unique_ptr<zfdLoadedFormSet>> mLoaded;  // in order of loading
    uint16_t mKeepLimit = kDefaultKeepLimit;
};

// Installs the form display services in the form engine unless some are installed already.
void zfdInstallFormDisplayServices();
