// zCalcEventHandler: how form calculation hears of every change to the form data.
//
// The calculation queue makes it over the entity list, where it receives every
// event. It keeps the queue's copy lists in step with form sets and forms,
// records changed fields as pending changes for the next run, and holds
// recalculation back while an entity loads (nothing is recorded then; the load's
// end queues what needs it) and while a form set is updated in a batch (its
// forms are queued once at the batch's end).
#pragma once

#include <cstdint>
#include <functional>
#include <set>

#include "Src/High/CC/CoreCopy/ccEvent.h"

class zccEntity;
class zccFormSet;

class zCalcEventHandler : public zccEventTargetBase {
public:
    // Called at an entity load's end with the first loaded form set and the forms whose
    // templates name data-relevancy fields, when the form set's stored version is not its template's.
    using RelevancyFixUp = std::function<void(zccEntity*, zccFormSet*, const std::set<zccForm*>&)>;

    // Registers for every event type; the registration's result goes to rError.
    zCalcEventHandler(zpError& rError, zccEntityList* entityList);
    virtual ~zCalcEventHandler();
    zCalcEventHandler(const zCalcEventHandler&) = delete;
    zCalcEventHandler& operator=(const zCalcEventHandler&) = delete;

    zpError HandleEvent(zccEvent& event) override;

    zccEntity* GetLoadingEntity() const noexcept { return mLoadingEntity; }
    zccFormSet* GetBatchFormSet() const noexcept { return mBatchFormSet; }
    const std::set<zccForm*>& GetRelevancyForms() const noexcept { return mRelevancyForms; }
    static void SetRelevancyFixUp(RelevancyFixUp hook);

private:
    zpError NewForm(zccFormSet* formSet, zccForm* form);
    zpError DeleteForm(zccFormSet* formSet, zccForm* form);
    zpError RecordChanged(zccFormSet* formSet, zccForm* form, uint16_t table);
    zpError LoadEnd(zccEntity* entity, zccFormSet* formSet);
    void NoteRelevancyForm(zccForm* form);
    void DropFormSet(zccFormSet* formSet);

    zccEntityList* mEntityList = nullptr;
    zccEntity* mLoadingEntity = nullptr;
    zccFormSet* mBatchFormSet = nullptr;
    uint16_t mLoadedWithPending = 0;
    std::set<zccForm*> mRelevancyForms;
};
