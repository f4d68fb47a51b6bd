// The converter auto-run.
#include "Src/High/SS/ConvCalc/cvMOFS.h"

#include <exception>
#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/ConvCalc/cvCnvrsn.h"
#include "Src/High/SS/ConvCalc/cvSaved.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/Low/AT/ConvCalc/cvAtFSMp.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"

// Starts converters without being asked, on two signals: the calc queue's report that a form set
// is done, and events from the entity list. The event side mostly takes notes: a run after
// creation, a run after an override was removed, or a change that matters to a converter. The runs
// themselves happen in DoneWithFormSet and RunPending, which both go through RunConverter. The
// notes hold plain form set pointers, so delete events have to reach Forget before those pointers
// are used again. A separate handler marks a form set's update record when an override is switched
// off.
static const char kThisFile[] = "Src/High/SS/ConvCalc/cvMOFS";

namespace {


zpError Raise(Error_t_t code, uint32_t line, const std::string& text = std::string())
{
    zpError error(zpExceptionBase(code, kThisFile, line, true));
    if (!text.empty())
        error.AddContext(zpCStringContext(kThisFile, line, text.c_str()));
    return error;
}

void AddText(zpError& rError, uint32_t line, const std::string& text)
{
    // Adds an explanation to an error that already exists; its code stays as it was.
    rError.AddContext(zpCStringContext(kThisFile, line, text.c_str()));
}

uint32_t TemplateFlags(zccFormSetBase* formSet)
{
    // Null, a form set of another class or one without a template gives 0, so flag tests on the
    // result simply come out false.
    auto* set = dynamic_cast<zccFormSet*>(formSet);
    zctFormSet* templ = set ? set->GetFormSetTemplate() : nullptr;
    return templ ? templ->GetFlags() : 0;
}

std::string IdOf(zccFormSetBase* formSet) { return formSet ? formSet->GetFormSetID().GetText() : ""; }

// Exceptions that reach the auto-run become codes: 4 for the framework's and the
// standard ones (unless an error is already held), 22 for anything else.
template <class Body>
void Guard(zpError& rError, Body body)
{
    // Of the three branches, the framework's alone leaves an error that is already held; the other
    // two replace it.
    try {
        body();
    } catch (const zpExceptionBase&) {
        if (rError.IsOK())
            rError = zpError(4);
    } catch (const std::exception&) {
        rError = zpError(4);
    } catch (...) {
        rError = zpError(22);
    }
}

}  // namespace

zcvMOFSOptimizations::~zcvMOFSOptimizations()
{
    Unregister();
    // The callback is taken back only if it is still this object; another one may have been
    // installed on the queue since.
    if (mQueue != nullptr && mQueue->GetDoneWithFormsetCallback() == this)
        mQueue->SetDoneWithFormsetCallback(nullptr);
}

void zcvMOFSOptimizations::Install()
{
    // Installing starts clean: a run noted earlier for creation or override is dropped.
    mBusy = 0;
    mCreatePending = 0;
    mOverridePending = 0;
    if (mQueue)
        mQueue->SetDoneWithFormsetCallback(this);
}

void zcvMOFSOptimizations::Register()
{
    if (mRegistered || !mQueue || !mQueue->GetEntityList())
        return;
    zpError error(0);
    mQueue->GetEntityList()->AddEventReceiver(error, kccEventFirstType, static_cast<zccEventTargetBase*>(this));
    if (error.IsOK()) {
        mRegistered = 1;
        // The list is remembered because the queue may be exchanged later, and Unregister must go
        // to the same list that was registered with.
        mEntityList = mQueue->GetEntityList();
    }
}

void zcvMOFSOptimizations::Unregister()
{
    if (!mRegistered || !mEntityList)
        return;
    zpError ignored(0);
    mEntityList->RemoveEventReceiver(ignored, kccEventFirstType, static_cast<zccEventTargetBase*>(this));
    mRegistered = 0;
    mEntityList = nullptr;
}

void zcvMOFSOptimizations::ReleaseMaps()
{
    // The maps are unloaded while they still exist; clearing the vector then destroys them.
    for (HeldMaps& h : mMaps)
        if (h.maps)
            h.maps->Unload();
    mMaps.clear();
}

void zcvMOFSOptimizations::SetCalcQueue(zCalcQueue* queue) noexcept
{
    // The old queue has to let go of this object before the pointer to it is overwritten.
    if (mQueue != nullptr && mQueue->GetDoneWithFormsetCallback() == this)
        mQueue->SetDoneWithFormsetCallback(nullptr);
    mQueue = queue;
    if (mEnabled && mQueue)
        Install();
}

uint16_t zcvMOFSOptimizations::SetEnabled(uint16_t on) noexcept
{
    uint16_t previous = mEnabled;
    mEnabled = on;
    // Without a queue the switch is just remembered; SetCalcQueue installs the callback once a
    // queue arrives.
    if (!mQueue)
        return previous;
    if (on) {
        Install();
        Register();
    } else {
        // Events stop first, so no new maps are taken up after the held ones are released.
        Unregister();
        ReleaseMaps();
        if (mQueue->GetDoneWithFormsetCallback() == this)
            mQueue->SetDoneWithFormsetCallback(nullptr);
    }
    return previous;
}

void zcvMOFSOptimizations::RunConverter(zpError& rError, const zcvClientConvInfo& converter, zccFormSet* source)
{
    if (rError.IsError())
        return;
    if (!source) {
        rError = Raise(103, __LINE__, "Auto-run of converters got a null source formset");
        return;
    }
    zccEntity* entity = source->GetEntity();
    zccEntityList* entities = entity ? entity->GetEntityList() : nullptr;
    zCalcErrorList* errors = mQueue ? mQueue->GetErrorList() : nullptr;
    if (!errors) {
        rError = Raise(103, __LINE__, "cannot get error list from calc queue");
        return;
    }
    // An entity without a form set for the converter's target has nothing to fill, which is no
    // error. A null entity also ends here, so the code below can use it freely.
    auto* target = entity ? dynamic_cast<zccFormSet*>(entity->FindFormSetByTemplate(converter.GetTargetTemplate())) : nullptr;
    if (!target)
        return;
    // Kept so that the entity's own current form set can be put back once the converter is done.
    zccFormSetBase* current = entity->GetCurrentFormSet();
    entity->SetCurrentFormSet(target);
    // A failure to attach the error list does not keep the converter from running.
    zpError attached(0);
    errors->AttachErrorList(attached, target);
    std::string from = "converter from '" + IdOf(source) + "' to '" +
                       (converter.GetTargetTemplate() ? converter.GetTargetTemplate()->GetIDText() : "") + "'";
    Guard(rError, [&] {
        zcvConversion conversion;
        conversion.Init(rError, converter, source, target, 4);
        if (rError.IsError()) {
            AddText(rError, __LINE__, from + " couldn't be initialized.");
        } else {
            conversion.Run(rError, entities, errors, mQueue, nullptr, 1, 0, nullptr);
            if (rError.IsError())
                AddText(rError, __LINE__, from + " couldn't be run.");
        }
        entity->SetCurrentFormSet(current);
    });
}

zpError zcvMOFSOptimizations::RunPendingSets(zccFormSet* formSet)
{
    zpError result(0);
    // A gated form set runs its converters just when DetectChange has seen a change that matters.
    // The flag is used up here, so the next run needs a new change.
    if (TemplateFlags(formSet) & kChangeGated) {
        if (!mRelevantChange)
            return result;
        mRelevantChange = 0;
    }
    // The set is queued before the busy test. If a converter run leads back here for set B while
    // set A is being handled, the inner call adds B and returns, and the outer loop picks B up
    // afterwards. This keeps runs from nesting.
    mPending.push_back(formSet);
    if (mBusy)
        return result;
    mBusy = 1;
    while (!mPending.empty() && result.IsOK()) {
        zccFormSet* next = mPending.front();
        mPending.pop_front();
        zpError built(0);
        // Here the list is asked for by source id, as the finished set is what the converters read
        // from; HoldMaps and the two Note methods ask by target id. When no entity list is
        // registered, the one of the set's own entity serves.
        zcvConversionList list(built, mEntityList ? mEntityList : (next->GetEntity() ? next->GetEntity()->GetEntityList() : nullptr),
                               next->GetFormSetID(), zpString(), 1, 0);
        // A list that can't be built costs this one set its converters; the loop goes on with the
        // next and the result stays good.
        if (built.IsError()) {
            AddText(built, __LINE__, IdOf(next));
            continue;
        }
        for (uint16_t i = 0; i < list.GetCount() && result.IsOK(); ++i) {
            zcvClientConvInfo converter;
            if (list.GetAt(result, i, converter).IsError()) {
                AddText(result, __LINE__,
                        "converter list index (" + std::to_string(i) + ") out of range, max is " +
                            std::to_string(list.GetCount()));
                // This return skips the reset at the end, so the flag is cleared here.
                mBusy = 0;
                return result;
            }
            RunConverter(result, converter, next);
        }
    }
    mBusy = 0;
    return result;
}

zpError zcvMOFSOptimizations::DoneWithFormSet(zccFormSet* formSet)
{
    if (!mQueue)
        return Raise(6, __LINE__, "Calc Q is null");
    if (!formSet)
        return Raise(6, __LINE__, "formset handle parm is null");
    // RunPendingSets and RunConverter reach through the entity to its list, so both are checked up
    // front.
    if (!formSet->GetEntity() || !formSet->GetEntity()->GetEntityList())
        return Raise(103, __LINE__, "cannot get entity list from entity");
    zpError result(0);
    Guard(result, [&] { result = RunPendingSets(formSet); });
    // An exception leaves RunPendingSets before it can clear the flag. If it stayed set, later
    // calls would queue their form sets and run nothing.
    if (result.IsError())
        mBusy = 0;
    // The override run comes after the queued sets and only if they went well; otherwise it stays
    // noted for a later call.
    if (result.IsOK() && mOverridePending) {
        // Cleared before the run, so a call back into this method during the run doesn't start it
        // again.
        mOverridePending = 0;
        Guard(result, [&] { RunConverter(result, mOverrideConverter, mOverrideSource); });
    }
    return result;
}

zpError zcvMOFSOptimizations::RunPending()
{
    zpError result(0);
    if (mCreatePending) {
        // The note is used up before the run, so a failed run is not tried again.
        mCreatePending = 0;
        Guard(result, [&] { RunConverter(result, mCreateConverter, mCreateSource); });
    }
    return result;
}

void zcvMOFSOptimizations::Forget(zccFormSetBase* formSet)
{
    if (mCreatePending && mCreateTarget == formSet)
        mCreatePending = 0;
    if (mOverridePending && mOverrideTarget == formSet)
        mOverridePending = 0;
    for (auto it = mPending.begin(); it != mPending.end(); ++it)
        if (*it == formSet) {
            // Erasing invalidates the iterator, so the loop has to end here.
            mPending.erase(it);
            break;
        }
    // The comparison in DetectChange is by address; a new form set that happened to get the same
    // address would otherwise pass for this one.
    if (mLastChanged == formSet)
        mLastChanged = nullptr;
}

void zcvMOFSOptimizations::HoldMaps(zccFormSet* formSet)
{
    // A flag that is set proves there is a template, so it can be used below without a further
    // test.
    if (!formSet || !(TemplateFlags(formSet) & kHoldsMaps))
        return;
    zctFormSet* templ = formSet->GetFormSetTemplate();
    std::string id = templ->GetIDText();
    // Maps are held per template, not per form set: a second set with the same template finds them
    // here.
    for (const HeldMaps& h : mMaps)
        if (h.templateID == id)
            return;
    zpError error(0);
    zcvConversionList list(error, mEntityList, zpString(), zpString(id), 1, 0);
    if (error.IsError())
        return;
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        zcvClientConvInfo converter;
        if (list.GetAt(error, i, converter).IsError())
            return;
        auto maps = std::make_unique<zcvAttFormSetMaps>(templ, converter.GetConversionNumber(), 1);
        maps->SetIndex2(kcvInfoAttribute);
        maps->SetIndex(converter.GetConversionNumber());
        // One entry is kept for each conversion whose maps load, so several can share a template
        // id. Maps that fail to load are dropped without a message.
        if (maps->Load().IsOK())
            mMaps.push_back({id, std::move(maps)});
    }
}

void zcvMOFSOptimizations::NoteCreateRun(zccFormSet* formSet)
{
    mCreateTarget = formSet;
    // Gated form sets wait for a relevant change and get no run on creation.
    if (!formSet || (TemplateFlags(formSet) & kChangeGated))
        return;
    zpError error(0);
    zcvConversionList list(error, mEntityList, zpString(), zpString(formSet->GetFormSetTemplate()->GetIDText()), 1, 0);
    if (error.IsError())
        return;
    for (uint16_t i = 0; i < list.GetCount() && !mCreatePending; ++i) {
        // Read straight into the member: the loop stops at the first converter whose source form
        // set exists in the entity, and that converter is then already in place for RunPending.
        if (list.GetAt(error, i, mCreateConverter).IsError())
            return;
        zccEntity* entity = formSet->GetEntity();
        mCreateSource =
            entity ? dynamic_cast<zccFormSet*>(entity->FindFormSetByID(mCreateConverter.GetSourceID())) : nullptr;
        if (mCreateSource)
            mCreatePending = 1;
    }
}

void zcvMOFSOptimizations::NoteOverrideRun(zccFormSet* formSet)
{
    if (!formSet)
        return;
    mOverrideTarget = formSet;
    if (TemplateFlags(formSet) & kChangeGated)
        return;
    zpError error(0);
    zcvConversionList list(error, mEntityList, zpString(), zpString(formSet->GetFormSetTemplate()->GetIDText()), 1, 0);
    if (error.IsError() || list.GetCount() == 0)
        return;
    // Just the first converter in the list is considered here, whereas NoteCreateRun goes on until
    // it finds one with a source.
    if (list.GetAt(error, 0, mOverrideConverter).IsError())
        return;
    zccEntity* entity = formSet->GetEntity();
    mOverrideSource =
        entity ? dynamic_cast<zccFormSet*>(entity->FindFormSetByID(mOverrideConverter.GetSourceID())) : nullptr;
    if (mOverrideSource)
        mOverridePending = 1;
}

void zcvMOFSOptimizations::DetectChange(zccEvent& event)
{
    const zccEventContext& c = event.GetContext();
    zccFormSetBase* set = c.GetFormSet();
    // The flag speaks for one form set at a time, so a change in another one starts the question
    // afresh.
    if (set != mLastChanged) {
        mRelevantChange = 0;
        mLastChanged = set;
    }
    // One relevant change is enough; the lookups below are skipped until the flag is used up or
    // the set changes.
    if (mRelevantChange)
        return;
    // Without the gate flag any change of value counts.
    if (!(TemplateFlags(set) & kChangeGated)) {
        mRelevantChange = 1;
        return;
    }
    zccForm* form = c.GetForm();
    zctForm* formTemplate = form ? form->GetFormTemplate() : nullptr;
    if (!formTemplate)
        return;
    zpError error(0);
    zctFormID fieldID;
    // The event gives a field number, but the maps are searched by field id, so the number is
    // translated first.
    form->GetFieldIDByNumber(error, c.GetFieldNumber(), fieldID);
    if (error.IsError())
        return;
    // A change counts if one of the held maps knows the form and maps the field. With no maps
    // held, a gated set sees no relevant change.
    for (const HeldMaps& h : mMaps) {
        zcvAttFormMap map;
        if (!h.maps->FindFormMap(form->GetFormID(), map))
            continue;
        uint16_t number = 0;
        if (map.FindFieldNumber(fieldID, number) && map.IsFieldMapped(number)) {
            mRelevantChange = 1;
            return;
        }
    }
}

zpError zcvMOFSOptimizations::HandleEvent(zccEvent& event)
{
    zpError dropped(0);
    // Failures while handling an event are dropped and the sender gets 0 in each case.
    Guard(dropped, [&] {
        const zccEventContext& c = event.GetContext();
        // Handled before the registration test, so pointers into a deleted entity are forgotten
        // even when this object isn't registered.
        if (event.GetType() == kccEventDeleteEntity) {
            zccEntity* entity = c.GetEntity();
            if (!entity)
                return;
            for (uint16_t i = 0; i < entity->GetFormSetCount(); ++i)
                Forget(entity->GetFormSetAt(i));
            // A count of 1 means the entity being deleted is the last one, so no form set remains
            // that would need the maps.
            if (mEntityList && mEntityList->GetEntityCount() == 1)
                ReleaseMaps();
            return;
        }
        if (!mRegistered)
            return;
        auto* set = dynamic_cast<zccFormSet*>(c.GetFormSet());
        switch (event.GetType()) {
        case kccEventNewFormSet:
        case kccEventFormSetLoad:
            HoldMaps(set);
            // A loaded form set gets its maps held like a new one, but only a new one is noted for
            // a run.
            if (event.GetType() == kccEventNewFormSet)
                NoteCreateRun(set);
            break;
        case kccEventFormValueChange:
            DetectChange(event);
            break;
        case kccEventDeleteFormSet:
            // The uncast pointer is enough, since Forget just compares addresses.
            Forget(c.GetFormSet());
            break;
        case kccEventFormValueOverrideOff:
            NoteOverrideRun(set);
            break;
        default:
            break;
        }
    });
    return 0;
}

zcvOverrideOffEventHandler::~zcvOverrideOffEventHandler() = default;

zpError zcvOverrideOffEventHandler::HandleEvent(zccEvent& event)
{
    if (event.GetType() != kccEventFormValueOverrideOff)
        return 0;
    auto* set = dynamic_cast<zccFormSet*>(event.GetContext().GetFormSet());
    if (!set)
        return 0;
    zpMoveableArrayList& objects = set->GetPersistentObjectList();
    for (uint16_t i = 0; i < objects.GetCount(); ++i) {
        // The list can hold objects of other classes; the cast picks out the update records, and
        // the id test picks the one that belongs to this form set.
        auto* record = dynamic_cast<zcvUpdateDataVersion*>(static_cast<zpBase*>(objects.GetAt(i)));
        if (record && record->GetFormSet() && record->GetFormSet()->GetFormSetID() == set->GetFormSetID()) {
            // A flag that is already nonzero is left as it is, and the search ends at the first
            // matching record either way.
            if (record->GetOverrideOffFlag() == 0)
                record->SetOverrideOffFlag(1);
            break;
        }
    }
    return 0;
}

// The same switch as the conversions' skip-unchanged one: the e-file option turns it on.
uint16_t zcvConversionOption::Set(uint16_t on) noexcept { return zcvConversion::SetSkipUnchanged(on); }

uint16_t zcvConversionOption::Get() noexcept { return zcvConversion::GetSkipUnchanged(); }
