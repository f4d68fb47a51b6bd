// zCalcEventHandler: how form calculation hears of every change to the form data.
//
// The calculation queue makes it over the entity list, where it receives every
// event. It keeps the queue's copy lists in step with form sets and forms,
// records changed fields as pending changes for the next run, and holds
// recalculation back while an entity loads (nothing is recorded then; the load's
// end queues what needs it) and while a form set is updated in a batch (its
// forms are queued once at the batch's end). Fields the templates name as
// controlled by data relevancy also go to the tax-knowledge engine when they
// change; after a load under another template version their keys are handed
// to the entity for the engine's metadata to be brought up to date.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEvent.h"

class zccEntity;
class zccFormSet;

class zCalcEventHandler : public zccEventTargetBase {
public:
    // Where the handler logs about data-relevancy fields (debug level; never a value).
    static constexpr const char* kRelevancyDomain = "QKN.IDataModel.DataRelevancy";
    // The settings a host may register on the API bus (a qkn::IPropertyMap under this name):
    // with the switch on, a relevancy field changed in a batch update goes to the engine at once.
    static constexpr const char* kRelevancyProperties = "DataRelevancyProperties";
    static constexpr const char* kEnqueueInBatch = "EnqueueRelevancyFieldsInBatchUpdate";

    // Registers for every event type; the registration's result goes to rError.
    zCalcEventHandler(zpError& rError, zccEntityList* entityList);
    virtual ~zCalcEventHandler();
    zCalcEventHandler(const zCalcEventHandler&) = delete;
    zCalcEventHandler& operator=(const zCalcEventHandler&) = delete;

    zpError HandleEvent(zccEvent& event) override;

    zccEntity* GetLoadingEntity() const noexcept { return mLoadingEntity; }
    zccFormSet* GetBatchFormSet() const noexcept { return mBatchFormSet; }
    // The forms noted during the load under way, in the order noted (a form may come twice).
    const std::vector<zccForm*>& GetRelevancyForms() const noexcept { return mRelevancyForms; }

private:
    zpError NewForm(zccFormSet* formSet, zccForm* form);
    zpError DeleteForm(zccFormSet* formSet, zccForm* form);
    zpError RecordChanged(zccFormSet* formSet, zccForm* form, uint16_t table);
    zpError LoadEnd(zccEntity* entity, zccFormSet* formSet);
    void NoteRelevancyForm(zccForm* form);
    // A changed data-relevancy field goes to the tax-knowledge engine's list of value changes.
    static void EnqueueRelevancyField(zccFormSet* formSet, zccForm* form, uint16_t field, uint16_t row);
    static bool EnqueueRelevancyInBatch();
    // After a load under another template version: the keys of the noted forms' relevancy
    // fields (a table field's once per used row, by the row's UUID) go to the entity.
    void FixUpRelevancy(zccEntity* entity);
    void DropFormSet(zccFormSet* formSet);

    zccEntityList* mEntityList = nullptr;
    zccEntity* mLoadingEntity = nullptr;
    zccFormSet* mBatchFormSet = nullptr;
    uint16_t mLoadedWithPending = 0;
    // A list, not a set: every loaded form is noted, and the list keeps its room from
    // load to load; FixUpRelevancy puts it in order and drops repeats.
    std::vector<zccForm*> mRelevancyForms;
};
