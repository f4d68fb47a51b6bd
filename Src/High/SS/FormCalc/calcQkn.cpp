// The queue's links to the tax-knowledge side: field changes the engine's
// content marks as data-relevant, and requests of the engine's binding to
// enqueue the code that depends on an instance path. Both lists are worked
// before the queued copies run; the code they enqueue runs in the same run.
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/High/QKN/Mapping/qknMappingMgr.h"
#include "Src/High/QKN/Mapping/qknMefCtx.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/High/QKN/MetaData/qknHandlers.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/SS/FormCalc/QKNMetaDataDependencies.h"
#include "Src/High/SS/FormCalc/calcBridge.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {

const char kThisFile[] = "calcQ";

// The form set and form are bare pointers the entry does not own, and ProcessQKNValueChange later
// reads through them. An entry must therefore be removed with DropQknChangesOf before its form is
// destroyed.
struct QknValueChange {
    zccFormSet* formSet;
    zccForm* form;
    uint16_t field;
    uint16_t row;
};

// Both lists stand at namespace scope, so every zCalcQueue works on the same entries, and the
// counts and DropQknLists concern all of them.
std::vector<QknValueChange> gValueChanges;
std::vector<QKNMetaDataChange> gRequests;

} // namespace

zpError zCalcQueue::AddQKNValueChange(zpError& rError, zccFormSet* formSet, zccForm* form, uint16_t field,
                                      uint16_t row)
{
    // Nothing is checked or merged here. Two changes of one field make two entries, and an entry
    // without a form set or form is discarded when ProcessQKNValueChange reaches it.
    gValueChanges.push_back({formSet, form, field, row});
    rError = 0;
    return rError;
}

uint32_t zCalcQueue::GetQKNValueChangeCount() noexcept { return uint32_t(gValueChanges.size()); }
uint32_t zCalcQueue::GetExternalRequestCount() noexcept { return uint32_t(gRequests.size()); }

void zCalcQueue::DropQknLists() noexcept
{
    gValueChanges.clear();
    gRequests.clear();
}

void zCalcQueue::DropQknChangesOf(const zccForm* form) noexcept
{
    // The form is compared by address and not read. Requests in gRequests name a form set rather
    // than a form, so they stay listed.
    std::erase_if(gValueChanges, [form](const QknValueChange& c) { return c.form == form; });
}

// Takes the oldest change off the list, stores its last value in the data model and fills request.
// A request whose path is still empty on return means there is nothing to enqueue, whether or not
// rError holds an error.
void zCalcQueue::ProcessQKNValueChange(zpError& rError, QKNMetaDataChange& request)
{
    rError = 0;
    if (gValueChanges.empty())
        return;
    // The entry is copied out first, because erasing the front moves the others and would leave a
    // reference pointing at the wrong one. It is off the list before the work starts, so a change
    // that fails is not tried again.
    const QknValueChange change = gValueChanges.front();
    gValueChanges.erase(gValueChanges.begin());
    if (change.formSet == nullptr || change.form == nullptr)
        return;
    const std::string name = zCalcQknName(change.formSet);
    uint16_t field = change.field;
    zctForm* formTemplate = change.form->GetFormTemplate();
    // If the fields cannot be locked, the field number is used just as it was reported.
    if (formTemplate != nullptr && formTemplate->LockFields().IsOK()) {
        const zctFieldRecord* record = formTemplate->GetField(field);
        // A field of kind 3 may belong to a group with an anchor field, whose number tells which
        // box is chosen. The key must then name that box: with the anchor at 40 and a value of 2,
        // field becomes 42. Without an anchor, or with a value of 0, the reported field stays.
        if (record != nullptr && record->GetKind() == 3) {
            zpError found(0);
            uint16_t anchor = 0;
            uint8_t kind = 0;
            formTemplate->FindAnchorField(found, field, anchor, kind);
            if (found.IsOK() && anchor > 0) {
                zpError read(0);
                change.form->LockValues(read);
                // The number is copied into chosen while the values are locked, since v is not to
                // be used after UnlockValues.
                zccFormValue* v = read.IsOK() ? change.form->GetValue(read, anchor, 0, false) : nullptr;
                // Only a number above 0 names a box of the group.
                const int32_t chosen = v ? int32_t(v->GetData()) : 0;
                if (read.IsOK())
                    change.form->UnlockValues();
                if (chosen > 0)
                    field = uint16_t(chosen + anchor);
            }
        }
        formTemplate->UnlockFields();
    }
    std::string key = zCalcFormatFieldKey(name, zCalcFormChain(change.form), zCalcFieldID(formTemplate, field));
    // Row 0 adds nothing to the key, while row 3 adds "[3]".
    if (change.row > 0)
        key += "[" + std::to_string(change.row) + "]";
    zccEntity* entity = change.formSet->GetEntity();
    qkn::data::VkrBackedDataModel* model = nullptr;
    // A model that cannot be had is not an error for the calculation: an exception counts as no
    // model, and the change is dropped with rError at 0.
    try {
        model = qkn::data::VkrBackedDataModel::GetDataModel(entity, name);
    } catch (...) {
        model = nullptr;
    }
    if (model == nullptr || model->GetMappingMgr() == nullptr)
        return;
    qkn::EntityVkrContext context(entity);
    // Stays in force until the function returns, so it covers the mapping look-up as well as the
    // reads and writes of the model below.
    qkn::data::ScopedVkrContext scoped(*model, &context);
    qkn::InstanceValueListMefContext mef({});
    const qkn::MappedInstanceValues found =
        model->GetMappingMgr()->GetMefInstanceValuesForInstanceFormFieldAddress(key, &context, &mef);
    // A field that no mapping knows is ordinary and ends quietly. Error 12001 is reported only
    // when the look-up gave errors and no value.
    if (found.values.empty()) {
        if (!found.errors.empty())
            rError = zpError(zpExceptionBase(12001, kThisFile, __LINE__, true));
        return;
    }
    // The value the field had when it changed is kept as its "LastValue", with the field's flags beside it.
    const qkn::data::InstanceValue& first = found.values.front();
    const std::string last = first.GetMetaDataXPath("LastValue");
    std::vector<qkn::data::InstanceValue> writes;
    qkn::data::InstanceValue lastValue(last + "/Value");
    if (first.HasValue()) {
        lastValue.SetValue(first.GetValue());
        writes.push_back(lastValue);
    } else if (first.GetUseMefInputValue()) {
        // With no value of its own, the instance takes the one the model holds under
        // "MefInputValue" in its container.
        lastValue.SetValue(model->GetValue(first.GetXPathInContainer("MefInputValue", "Value")).GetValue());
        writes.push_back(lastValue);
    } else {
        // With neither source the old last value is deleted rather than left stale. The attributes
        // are still written and the request still filled, so dependents also run when a field
        // becomes empty.
        model->DeleteValue(first.GetXPath(), {"LastValue"});
    }
    qkn::data::InstanceValue attributes(last + "/Attributes");
    // Both flag sets go into one text, parted by a comma: field state flags 5 and value flags 2
    // give "5,2".
    attributes.SetValue(std::to_string(context.GetFieldStateFlags(key)) + "," +
                        std::to_string(context.GetValueFlags(key)));
    writes.push_back(attributes);
    model->SetValues(writes);
    // Filled in after the writes, because WorkQknListsUnguarded takes a path as the sign to
    // enqueue dependents, and those should find the new last value in the model.
    request.path = last + "/Value";
    request.entity = entity;
    request.formSet = change.formSet;
}

zpError zCalcQueue::EnqueueMetaDataDependents(zpError& rStatus, const std::string& path, zccEntity* entity,
                                              zccFormSet* formSet)
{
    EnqueueExternalRequest(rStatus, QKNMetaDataChange{path, entity, formSet});
    return rStatus;
}

void zCalcQueue::InstallMetaDataDependentsEnqueuer()
{
    // Metadata written outside a calculation reaches the queue of the running engine.
    (void)qkn::data::SetMetaDataDependentsEnqueuer([](const std::string& path, zccEntity* entity,
                                                       zccFormSet* formSet) {
        zpError status(0);
        // The queue is looked up at each call instead of being captured, so the installed function
        // holds no pointer to an engine that may be gone by then.
        zCalcQueue* queue = gFormEngine != nullptr ? gFormEngine->GetCalcQueue() : nullptr;
        if (queue == nullptr)
            return zpError(zpExceptionBase(15, kThisFile, __LINE__, true));
        return queue->EnqueueMetaDataDependents(status, path, entity, formSet);
    });
}

void zCalcQueue::EnqueueExternalRequest(zpError& rError, const QKNMetaDataChange& request)
{
    rError = 0;
    // Paths nothing depends on are dropped here without an error, which keeps gRequests short. The
    // null checks below thus apply to relevant paths alone.
    if (!mMetaDataDependencies || !mMetaDataDependencies->IsRelevant(request.path))
        return;
    if (request.entity == nullptr || request.formSet == nullptr) {
        rError = zpError(zpExceptionBase(15, kThisFile, __LINE__, true));
        rError.AddContext(zpCStringContext(
            kThisFile, __LINE__, ("Entity and or formset is NULL while enqueing calcs for : " + request.path).c_str()));
        return;
    }
    gRequests.push_back(request);
}

namespace {

// The engine side's exceptions end the run with an error rather than leave the queue.
template <class Work>
void Guarded(zpError& rError, Work work)
{
    try {
        work();
    } catch (const zpExceptionBase& e) {
        // Keeps the error the exception carries. Other standard exceptions become error 21 with
        // their text as context.
        rError = zpError(e);
    } catch (const std::exception& e) {
        rError = zpError(zpExceptionBase(21, kThisFile, __LINE__, true));
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, e.what()));
    }
}

} // namespace

void zCalcQueue::WorkQknLists(zpError& rError, uint16_t complete)
{
    Guarded(rError, [&] { WorkQknListsUnguarded(rError, complete); });
}

void zCalcQueue::WorkQknListsUnguarded(zpError& rError, uint16_t complete)
{
    rError = 0;
    if (!mMetaDataDependencies)
        return;
    while (rError.IsOK() && !gValueChanges.empty()) {
        if (mDoneCallback)
            (void)mDoneCallback->FlushPending();
        QKNMetaDataChange request;
        ProcessQKNValueChange(rError, request);
        if (rError.IsOK() && !request.path.empty())
            rError = mMetaDataDependencies->EnqueueDependents(*this, request);
        // With complete at 0 a call works one value change and leaves the rest: of three entries,
        // two wait for later calls. The requests below are worked either way.
        if (!complete)
            break;
    }
    // An error from the value changes returns before the requests are touched, so they stay
    // listed. An error from a request ends the loop below, but the whole list is then cleared,
    // including those not reached.
    if (rError.IsError() || gRequests.empty())
        return;
    // Without a form set being calculated (single-list mode) the requests go unworked.
    if (mDoneCallback && mCurrentFormSet)
        for (const QKNMetaDataChange& request : gRequests) {
            rError = mMetaDataDependencies->EnqueueDependents(*this, request);
            if (rError.IsError())
                break;
        }
    gRequests.clear();
}
