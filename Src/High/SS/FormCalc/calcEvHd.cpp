// The whole of zCalcEventHandler: data changes turned into queued calculations and relevancy.

#include "Src/High/SS/FormCalc/calcEvHd.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "Interface/IPropertyMap.h"
#include "System/src/ApiBus.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSAlias.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/QKN/Logging/qknLogging.h"
#include "Src/High/SS/FormCalc/calcBridge.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Src/High/SS/FormCalc/calcStrt.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"

namespace {

// Tested against the form set's flags when it is loaded. If the bit is set, LoadEnd queues the
// whole form set instead of only its changed forms.
constexpr uint16_t kCalcPending = 4;

// The ID is taken as eight characters that need no terminator. "AB12" padded with blanks gives
// "AB12", and an ID that fills all eight is returned whole.
std::string IDUpToBlank(const zctFormID& id)
{
    std::string text(id.GetChars(), 8);
    // The length is given because the set contains a zero byte, at which a plain literal would end
    // and leave only the blank.
    const size_t end = text.find_first_of(std::string(" \0", 2));
    return end == std::string::npos ? text : text.substr(0, end);
}

void DebugRelevancy(const std::string& line)
{
    if (qknLogging::IsDebugEnabled(zCalcEventHandler::kRelevancyDomain))
        qknLogging::LogDebug(line, zCalcEventHandler::kRelevancyDomain);
}

// Without a form or a template the answer is false, so callers need not check for either first.
bool IsRelevancyField(zccForm* form, uint16_t field)
{
    zctForm* t = form != nullptr ? form->GetFormTemplate() : nullptr;
    return t != nullptr && t->IsRelevancyControlledField(field);
}

}  // namespace

zCalcEventHandler::zCalcEventHandler(zpError& rError, zccEntityList* entityList)
{
    if (rError.IsError() || entityList == nullptr)
        return;
    entityList->AddEventReceiver(rError, kccEventAny, this);
    // Remembered only after a successful registration, so the destructor removes just what was
    // added. The entity list has to outlive this handler, since the destructor calls it.
    if (rError.IsOK())
        mEntityList = entityList;
}

zCalcEventHandler::~zCalcEventHandler()
{
    if (mEntityList != nullptr) {
        zpError ignored(0);
        mEntityList->RemoveEventReceiver(ignored, kccEventAny, this);
    }
}

// Removes what the calculation side holds for a form set that is going: recorded changes, deferred
// work, errors, queue entries and finally the code sections. Failures are not reported, as the
// deletion goes ahead regardless.
void zCalcEventHandler::DropFormSet(zccFormSet* formSet)
{
    // The recorded changes are class-wide: they go even with no queue current.
    zCalcQueue::DropPendingFieldChanges(formSet, nullptr);
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    if (queue == nullptr || formSet == nullptr)
        return;
    queue->DropDeferred(formSet);
    // Its errors go with it, before its forms do.
    if (zCalcErrorList* errors = queue->GetErrorList())
        errors->ForgetFormSetErrors(formSet);
    zpError dropped(0);
    queue->RemoveFormSet(dropped, formSet);
    // Reset so that a failed removal from the queue does not carry over into deleting the code
    // sections.
    dropped = 0;
    queue->DeleteFormSetCodeSections(dropped, formSet);
    if (mBatchFormSet == formSet)
        mBatchFormSet = nullptr;
}

// Collects forms for FixUpRelevancy, which LoadEnd may run later. The pointers are not owned and a
// form may be noted more than once; the list is emptied at the start and end of a load.
void zCalcEventHandler::NoteRelevancyForm(zccForm* form)
{
    zctForm* t = form != nullptr && form->GetFormSet() != nullptr ? form->GetFormTemplate() : nullptr;
    if (t != nullptr && !t->GetRelevancyControlledFields().empty())
        mRelevancyForms.push_back(form);
}

// Without a property map the answer is no, and relevancy fields changed during a batch are not
// queued one by one.
bool zCalcEventHandler::EnqueueRelevancyInBatch()
{
    auto* properties = Velanor::Osk::Vmo::ApiBus::TryResolve<qkn::IPropertyMap>(kRelevancyProperties);
    return properties != nullptr && properties->GetBool(kEnqueueInBatch);
}

void zCalcEventHandler::EnqueueRelevancyField(zccFormSet* formSet, zccForm* form, uint16_t field, uint16_t row)
{
    // The text is built only when debugging is on, because finding the field's ID needs the
    // template's fields locked. If the lock fails, the form's ID is logged alone.
    if (qknLogging::IsDebugEnabled(kRelevancyDomain)) {
        std::string line = "Enqueing data relevancy field: " + IDUpToBlank(form->GetFormID());
        if (zctForm* t = form->GetFormTemplate(); t != nullptr && t->LockFields().IsOK()) {
            if (const zctFieldRecord* record = t->GetField(field))
                line += "." + IDUpToBlank(record->GetFieldID());
            (void)t->UnlockFields();
        }
        qknLogging::LogDebug(line, kRelevancyDomain);
    }
    zpError dropped(0);
    zCalcQueue::AddQKNValueChange(dropped, formSet, form, field, row);
}

// Hands the entity one key for each relevancy field outside a table, and one for each used row of
// a field inside one. If rows 1 and 3 of a table are used and row 2 is not, its field gives two
// keys, each ending in that row's UUID in brackets.
void zCalcEventHandler::FixUpRelevancy(zccEntity* entity)
{
    if (entity == nullptr)
        return;
    // Each form once, in address order, as a set would give them.
    std::sort(mRelevancyForms.begin(), mRelevancyForms.end(), std::less<zccForm*>());
    // std::unique drops only neighbouring duplicates, so it depends on the sort before it.
    mRelevancyForms.erase(std::unique(mRelevancyForms.begin(), mRelevancyForms.end()), mRelevancyForms.end());
    for (zccForm* form : mRelevancyForms) {
        zccFormSet* set = form->GetFormSet();
        zctForm* t = form->GetFormTemplate();
        if (set == nullptr || t == nullptr)
            continue;
        const std::string name = zCalcQknName(set);
        const std::vector<zccForm*> chain = zCalcFormChain(form);
        if (t->LockFields().IsError())
            continue;
        // The template's fields stay locked for this whole loop. Skipping a field with continue
        // still reaches the unlock below; a return from inside would leave them locked.
        for (uint16_t field : t->GetRelevancyControlledFields()) {
            const std::string key = zCalcFormatFieldKey(name, chain, zCalcFieldID(t, field));
            // The field's own record says whether it lies in a table; one that no table holds is skipped.
            const zctFieldRecord* record = t->GetField(field);
            if (record == nullptr || !record->IsInTable()) {
                entity->AddDataRelevancyFixup(key);
                continue;
            }
            const uint16_t table = t->GetTableIndexOfField(field);
            if (table == 0)
                continue;
            zpError fetched(0);
            // The scope holds the form's values while the table's rows are read. If they could not
            // be locked, the table is not asked for and the field is skipped.
            zccValueLockScope values(fetched, *form);
            zccTable* rows = values.IsLocked() ? form->GetTableOfArray(fetched, table) : nullptr;
            if (fetched.IsError() || rows == nullptr)
                continue;
            const uint16_t last = rows->GetLastUsedRow(false);
            // Rows count from 1. Unused rows within the range are passed over, as is a row whose
            // state cannot be read.
            for (uint16_t row = 1; row <= last; ++row) {
                zpError used(0);
                if (!rows->IsRecordUsed(used, row) || used.IsError())
                    continue;
                zpError asked(0);
                const std::string uuid = form->GetRecordUUID(asked, table, row);
                // The empty UUID is tested first, so a failed request that returned nothing is
                // logged with this message and not with the error's own text.
                if (uuid.empty()) {
                    DebugRelevancy("Error: Failed to get the uuid of the field during relevacy fixup for: " + key);
                } else if (asked.IsError()) {
                    if (qknLogging::IsDebugEnabled(kRelevancyDomain)) {
                        std::ostringstream printed;
                        asked.Print(printed, "\n");
                        qknLogging::LogDebug("Error: Trying to get uuid during relevacy fixup for: " + key +
                                                 printed.str(),
                                             kRelevancyDomain);
                    }
                } else {
                    entity->AddDataRelevancyFixup(key + "[" + uuid + "]");
                }
            }
        }
        (void)t->UnlockFields();
    }
}

// Gives a new form its calculation lists, if its form set has code sections. Outside a load and a
// batch its code is queued at once; otherwise LoadEnd or the end of the batch decides what to
// queue.
zpError zCalcEventHandler::NewForm(zccFormSet* formSet, zccForm* form)
{
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    zCalcFormSetCodeSections* sections = queue != nullptr ? queue->PeekFormSetCodeSections(formSet) : nullptr;
    if (sections == nullptr || form == nullptr)
        return 0;
    uint16_t enqueueNow = 1;
    uint16_t link = 1;
    if (mLoadingEntity == nullptr) {
        enqueueNow = formSet == mBatchFormSet ? 0 : 1;
    } else {
        enqueueNow = 0;
        const bool stored = form->FindPersistentObject(zCalcPersistentDependencies::kClassID) != nullptr;
        // While loading, linking is left out only if the form brought stored dependencies, the
        // versions match and the form is unchanged. If one of these fails, the links are made
        // anew.
        link = (!stored || formSet->IsVersionMismatch() || form->GetChangeKind() != 0) ? 1 : 0;
    }
    zpError result(0);
    // Only a form that is being loaded and needs linking can be put off. When the queue declines,
    // the lists are made right here.
    if (enqueueNow == 0 && link != 0 && mLoadingEntity != nullptr && queue->DeferNewForm(result, sections, form))
        return result;
    // Anything waiting is made first, as it would have been.
    queue->SettleDeferred(result);
    if (result.IsOK())
        sections->GetLists().AddList(result, form, enqueueNow, link);
    return result;
}

zpError zCalcEventHandler::DeleteForm(zccFormSet* formSet, zccForm* form)
{
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    // Errors are forgotten before the code sections are looked up, so this happens even for a form
    // set that has none.
    if (zCalcErrorList* errors = queue != nullptr ? queue->GetErrorList() : nullptr)
        errors->ForgetFormErrors(form);
    zCalcFormSetCodeSections* sections = queue != nullptr ? queue->GetFormSetCodeSections(formSet) : nullptr;
    if (sections == nullptr || form == nullptr)
        return 0;
    // Skipped while the form set is closing, and during its batch, whose end queues the whole form
    // set anyway.
    if (!formSet->IsClosing() && formSet != mBatchFormSet) {
        // The code of other forms that reads the one going runs again without it.
        zpError ignored(0);
        queue->EnqueueFormSetReaders(ignored, formSet, form);
    }
    zpError removed(0);
    // The queue is given the form's list, so this has to come before the list is removed. The
    // outcome is not reported, and the deletion proceeds.
    queue->RemoveForm(removed, form, sections->GetLists().FindList(form));
    sections->GetLists().RemoveList(form);
    return 0;
}

// A row added or deleted counts as a change to every field of its table, because code may read any
// of them. Nothing is recorded during a load or for the form set in a batch, as those are queued
// as a whole or by form later.
zpError zCalcEventHandler::RecordChanged(zccFormSet* formSet, zccForm* form, uint16_t table)
{
    if (mLoadingEntity != nullptr || formSet == mBatchFormSet || form == nullptr)
        return 0;
    zctForm* formTemplate = form->GetFormTemplate();
    if (formTemplate == nullptr)
        return 0;
    zpError result = formTemplate->LockFields();
    if (result.IsError())
        return result;
    if (zctTable* t = formTemplate->GetTable(table))
        for (uint32_t f = t->GetFirstField(); f <= t->GetLastField() && result.IsOK(); ++f)
            zCalcQueue::AddPendingFieldChange(result, formSet, form, uint16_t(f));
    (void)formTemplate->UnlockFields();
    return result;
}

// Decides what a finished load has to calculate. With no pending mark and matching versions, only
// forms with a nonzero change kind are queued, each with the code that reads it. Otherwise the
// whole form set is queued, or deferred if the queue accepts that, and is marked modified.
zpError zCalcEventHandler::LoadEnd(zccEntity* entity, zccFormSet* formSet)
{
    zpError result(0);
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    if (formSet != nullptr && queue != nullptr) {
        const uint16_t pending = mLoadedWithPending;
        // Taken and cleared together, so the mark of one load does not affect the next.
        mLoadedWithPending = 0;
        if (pending == 0 && !formSet->IsVersionMismatch()) {
            for (uint16_t i = 0; i < formSet->GetFormCount() && result.IsOK(); ++i) {
                auto* form = dynamic_cast<zccForm*>(formSet->GetFormAt(i));
                if (form == nullptr || form->GetChangeKind() == 0)
                    continue;
                queue->EnqueueForm(result, form);
                if (result.IsOK())
                    queue->EnqueueFormSetReaders(result, formSet, form);
            }
        } else {
            zpError ignored(0);
            if (!queue->DeferEnqueueFormSet(formSet))
                queue->EnqueueFormSet(ignored, formSet);
            formSet->SetModified();
        }
    }
    // Stored relevancy is fixed up only on a version mismatch, and only if queuing went well.
    if (result.IsOK() && !mRelevancyForms.empty() && formSet != nullptr && formSet->IsVersionMismatch())
        FixUpRelevancy(entity);
    // Both are cleared whether or not an error occurred. While mLoadingEntity stays set, later
    // value and record changes would be ignored.
    mRelevancyForms.clear();
    mLoadingEntity = nullptr;
    return result;
}

// Entry point for every event of the entity list. It works out the form set once and then sends
// the event to its case; kinds not listed have no effect and return no error.
zpError zCalcEventHandler::HandleEvent(zccEvent& event)
{
    const zccEventContext& c = event.GetContext();
    zccFormSetBase* base = c.GetFormSet();
    zccFormSet* formSet = nullptr;
    // Every event of a load asks: the kinds a load makes are told by their type alone.
    if (base != nullptr && typeid(*base) == typeid(zccValueFormSet)) {
        formSet = static_cast<zccValueFormSet*>(base);
    } else {
        // Events told for an alias end here, before any case is reached.
        if (base != nullptr && dynamic_cast<zccFormSetAlias*>(base) != nullptr)
            return 0;
        formSet = dynamic_cast<zccFormSet*>(base);
    }
    zccForm* form = c.GetForm();
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    zpError result(0);
    switch (event.GetType()) {
    case kccEventNewEntity:
    case kccEventEntityStoreStart:
    case kccEventEntityStoreEnd:
    case kccEventFormSetStore:
    case kccEventFormLoad:
        // Some of these events may come without a form, which NoteRelevancyForm ignores.
        NoteRelevancyForm(form);
        break;
    case kccEventDeleteEntity:
        // Recorded changes are dropped for the entity as a whole first, then each of its form sets
        // is cleared in turn.
        zCalcQueue::DropPendingFieldChangesOfEntity(c.GetEntity());
        if (zccEntity* entity = c.GetEntity())
            for (uint16_t i = 0; i < entity->GetFormSetCount(); ++i)
                DropFormSet(dynamic_cast<zccFormSet*>(entity->GetFormSetAt(i)));
        break;
    case kccEventNewFormSet:
        if (queue != nullptr && formSet != nullptr)
            queue->AddFormSetCodeSections(result, formSet);
        break;
    case kccEventDeleteFormSet:
        // A whole entity going is told as one event: its form sets went with it above.
        if (formSet != nullptr) {
            // The form set's own work is removed first, and only then is the code that depends on
            // it queued.
            DropFormSet(formSet);
            if (queue != nullptr)
                queue->EnqueueDependentsOfFormSet(result, formSet);
        }
        break;
    case kccEventNewForm:
        result = NewForm(formSet, form);
        break;
    case kccEventDeleteForm:
        if (formSet != nullptr)
            result = DeleteForm(formSet, form);
        break;
    case kccEventFormCopyNumChange:
        // The code reading the form's copy number hears of it through the form's two special
        // fields; the addresses of the copies move with the number.
        if (zCalcCodeSectionCopyList* list = queue != nullptr && form != nullptr ? queue->FindCopyList(form) : nullptr) {
            list->QueueSpecialFields(result);
            zpError moved(0);
            queue->UpdateFormAddresses(moved);
        }
        break;
    case kccEventNewRecord:
    case kccEventDeleteRecord:
        result = RecordChanged(formSet, form, c.GetTableNumber());
        break;
    case kccEventFormValueChange:
        // Values set while loading are not changes to calculate; LoadEnd judges the forms as a
        // whole instead.
        if (mLoadingEntity == nullptr && formSet != nullptr && form != nullptr) {
            const uint16_t field = c.GetFieldNumber();
            if (formSet == mBatchFormSet) {
                // Held back with the batch, unless the host asks for relevancy fields at once.
                if (IsRelevancyField(form, field) && EnqueueRelevancyInBatch())
                    EnqueueRelevancyField(formSet, form, field, c.GetRowNumber());
            } else {
                zpError dropped(0);
                // A change is recorded for the field without its row. A relevancy field is also
                // queued on its own below, and that call does carry the row.
                zCalcQueue::AddPendingFieldChange(dropped, formSet, form, field);
                if (IsRelevancyField(form, field))
                    EnqueueRelevancyField(formSet, form, field, c.GetRowNumber());
            }
        }
        break;
    case kccEventFormValueOverrideOff:
        // Unlike a value change, this is not held back by a load or a batch.
        if (queue != nullptr && form != nullptr)
            queue->EnqueueFieldComputer(result, form, c.GetFieldNumber());
        break;
    case kccEventEntityLoadStart:
        mLoadedWithPending = 0;
        // From here until LoadEnd, new forms are not queued and value and record changes are
        // skipped. Leftovers from an earlier load are cleared along with it.
        mLoadingEntity = c.GetEntity();
        mRelevancyForms.clear();
        break;
    case kccEventEntityLoadEnd: {
        // The cast relies on the event type just tested, since only the load end event carries the
        // first form set.
        auto& end = static_cast<zccEntityLoadEndEvent&>(event);
        result = LoadEnd(c.GetEntity(), dynamic_cast<zccFormSet*>(end.GetFirstFormSet()));
        break;
    }
    case kccEventFormSetLoad:
        // Reduced to 0 or 1: flags of 6 contain the bit and give 1, flags of 3 do not and give 0.
        // LoadEnd uses the value up.
        if (base != nullptr)
            mLoadedWithPending = (base->GetFlags() & kCalcPending) != 0 ? 1 : 0;
        break;
    case kccEventFormSetUpdateBegin:
        // From here on, changes to this form set are not recorded one by one; the matching end
        // event makes up for them.
        mBatchFormSet = formSet;
        break;
    case kccEventFormSetUpdateEnd:
        // Only the end for the form set that opened the batch closes it. The whole set is queued
        // once in place of the changes held back, and the batch closes even when there is no
        // queue.
        if (mBatchFormSet != nullptr && mBatchFormSet == formSet) {
            if (queue != nullptr)
                queue->EnqueueFormSet(result, formSet);
            mBatchFormSet = nullptr;
        }
        break;
    default:
        break;
    }
    return result;
}
