// Code-section copies: linking and the run of one copy.
#include "Src/High/SS/FormCalc/calcCSC1.h"

#include <algorithm>
#include <strings.h>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/FormCalc/calcBridge.h"
#include "Src/Low/AT/MisAttrb/zAttQknContent.h"
#include "Src/High/SS/FormCalc/calcCSC2.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/calcPDep.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/Low/AT/PCodCalc/caAtCode.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"

// Links compiled code sections into a dependency graph and runs one section against its form.
// Linking compares the fields one copy assigns with those another reads, and stores the reader in
// the assigning copy's dependents. Execute takes the field and value locks, clears what the
// section assigned before, runs the code on the shared interpreter, hands declared work to the
// engine bridge, then flushes the recorded value events to learn whether anything changed. The
// current queue, when there is one, supplies the bridge and the change origin, and is told of new
// dependents and of itemizations to rerun.
static const char kThisFile[] = "calcCSC1";

namespace {

// A table counts as large only above this number: 100 rows still take the per-field choice in
// ClearAssignedFields, 101 rows switch the whole section to one pass over the stored values.
constexpr uint16_t kLargeTableRows = 100;

zpError Raise(Error_t_t code, uint32_t line)
{
    return zpError(zpExceptionBase(code, kThisFile, line, false));
}

// The list is read through its own cursor, so it is rewound first. The result is a plain copy,
// which lets ClearAssignedFields give the list's lock back before it works on the fields.
std::vector<uint16_t> Fields(zcaAttLocalFieldList& list)
{
    std::vector<uint16_t> out;
    list.Rewind();
    for (uint16_t i = 0; i < list.GetCount(); ++i)
        out.push_back(list.GetNext());
    return out;
}

}  // namespace

// Both dependent lists draw from the same pool, so that pool has to outlive the copy. The form,
// the list and the dependents are held as plain pointers and are not owned here.
zCalcCodeSectionCopy::zCalcCodeSectionCopy(zpError& rError, zccForm* form, uint16_t section,
                                           zCalcCodeSectionCopyList* list, zCalcSmallPool* pool)
    : mSection(section), mForm(form), mList(list),
      mDependents{Dependents(Dependents::allocator_type(pool)), Dependents(Dependents::allocator_type(pool))}
{
    (void)rError;
}

zCalcCodeSectionCopy::~zCalcCodeSectionCopy() = default;

// Code 202 from the name list means the template has no names: the result stays empty and no error
// is passed on. Other read errors do reach rError, which in Execute stops the run before a lock is
// taken. A section number beyond the name count also gives an empty name.
void zCalcCodeSectionCopy::GetSectionName(zpError& rError, zpString& out) const
{
    out.Clear();
    zctForm* formTemplate = mForm ? mForm->GetFormTemplate() : nullptr;
    if (formTemplate == nullptr)
        return;
    zpError read(0);
    zcaCodeSectionInfoList names(read, formTemplate, 0);
    if (read.GetCode() == 202)
        return;
    if (read.IsError()) {
        rError = read;
        return;
    }
    if (mSection <= names.GetCount())
        out = names.GetCodeSectionID(mSection);
}

// The comparison ignores case. A section without a name matches nothing, not even an empty text,
// and an error while reading the name counts as no match.
bool zCalcCodeSectionCopy::MatchesSectionName(const char* name) const
{
    zpError ignored(0);
    zpString own;
    GetSectionName(ignored, own);
    return name != nullptr && own.GetLength() > 0 && ::strcasecmp(own.GetText(), name) == 0;
}

// Duplicates are not looked for here; LinkToChild asks HasDependent before it calls. A list number
// other than 0 means the other-forms list.
void zCalcCodeSectionCopy::AddDependent(zpError& rError, zCalcCodeSectionCopy* copy, uint16_t list)
{
    if (rError.IsOK() && copy != nullptr) {
        GetDependents(list).push_back(copy);
        // A queue's kept order holds only while each kept copy's dependents are below it.
        zCalcQueue::DependentAdded(this, copy);
    }
}

bool zCalcCodeSectionCopy::HasDependent(const zCalcCodeSectionCopy* copy, uint16_t list) const
{
    const auto& l = mDependents[list != 0 ? 1 : 0];
    return std::find(l.begin(), l.end(), copy) != l.end();
}

// The form id picks the list: this form's own id searches the same-form list by section number
// alone, while another id searches the other-forms list and must match as well. Only the first
// match goes, and it is marked detached before its entry is erased.
bool zCalcCodeSectionCopy::RemoveDependent(const zctFormID& formID, uint16_t section, bool mark)
{
    bool same = mForm && mForm->GetFormID() == formID;
    auto& l = mDependents[same ? 0 : 1];
    for (auto it = l.begin(); it != l.end(); ++it) {
        zCalcCodeSectionCopy* c = *it;
        if (c->GetSectionNumber() == section && (same || (c->GetForm() && c->GetForm()->GetFormID() == formID))) {
            if (mark)
                c->SetDetached(1);
            l.erase(it);
            return true;
        }
    }
    return false;
}

// Answers whether this copy depends on other, not the reverse. For list 1 the caller passes reads
// already locked, so LinkTo locks them once and tests them against many copies. Missing reads,
// list, form or template mean no dependency rather than an error.
bool zCalcCodeSectionCopy::DependsOn(zpError& rError, zCalcCodeSectionCopy* other, uint16_t list,
                                     zCalcCodeSectionCopyList* otherList, const zcaAttExternalFieldList* reads)
{
    if (rError.IsError() || other == nullptr)
        return false;
    if (list == 0) {
        // A failed read of the pair list stays in the local error and counts as no dependency.
        zpError read(0);
        zcaSectionPairList pairs(read, mForm->GetFormTemplate());
        return read.IsOK() && pairs.Contains(mSection, other->GetSectionNumber());
    }
    if (list != 1) {
        rError = Raise(6, 910);
        return false;
    }
    if (reads == nullptr || otherList == nullptr || other->GetForm() == nullptr)
        return false;
    zctForm* otherTemplate = other->GetForm()->GetFormTemplate();
    if (otherTemplate == nullptr)
        return false;
    zcaAttLocalFieldList assigned;
    // The unlock follows on each path, also after a failed lock, as with the other lists locked in
    // this class.
    otherList->LockAssigned(rError, other->GetSectionNumber(), assigned);
    if (rError.IsError()) {
        otherList->UnlockAssigned();
        return false;
    }
    bool depends = false;
    const zctFormID& otherID = other->GetForm()->GetFormID();
    // A child's code names its parent "__STFM__": those reads count for the parent's copies.
    const bool parent = mForm->GetParentForm() == other->GetForm();
    const zctFormID parentID(kCalcParentFormID);
    // The assigned list holds field numbers while the reads hold field ids, so each number is
    // turned into its id through the other form's template, whose fields stay locked meanwhile.
    // For example, if a parent's section assigns a field and this child reads that field's id
    // under "__STFM__", the second test finds the dependency.
    if (otherTemplate->LockFields().IsOK()) {
        for (uint16_t field : Fields(assigned)) {
            const zctFieldRecord* record = otherTemplate->GetField(field);
            if (record && (reads->Contains(otherID, record->GetFieldID()) ||
                           (parent && reads->Contains(parentID, record->GetFieldID())))) {
                depends = true;
                break;
            }
        }
        otherTemplate->UnlockFields();
    }
    otherList->UnlockAssigned();
    return depends;
}

// The dependency is stored on the assigning side: this copy is added to the lists of other's
// copies. An itemization with a parent goes to LinkToChild, where reading the child as a whole is
// enough and no assigned field is compared.
void zCalcCodeSectionCopy::LinkTo(zpError& rError, zCalcCodeSectionCopyList* own, zCalcCodeSectionCopyList* other)
{
    if (rError.IsError() || own == nullptr || other == nullptr || other->GetForm() == nullptr)
        return;
    if (other->GetForm()->GetFormType() == zccForm::kTypeItemization && other->GetForm()->GetParentForm() != nullptr) {
        LinkToChild(rError, own, other);
        return;
    }
    zcaAttExternalFieldList reads;
    own->LockExternalReads(rError, mSection, reads);
    if (rError.IsOK() && reads.GetCount() > 0) {
        // Looking for the form id first spares the field-by-field comparison for forms this
        // section never names. The parent's alias is tried only when the real id is not found.
        uint16_t position = 0;
        zpError found(0);
        bool named = reads.FindForm(found, other->GetForm()->GetFormID(), position);
        if (!named && mForm->GetParentForm() == other->GetForm())
            named = reads.FindForm(found, zctFormID(kCalcParentFormID), position);
        if (named)
            for (zCalcCodeSectionCopy* copy : other->GetCopies())
                if (DependsOn(rError, copy, 1, other, &reads))
                    copy->AddDependent(rError, this, 1);
    }
    own->UnlockExternalReads();
}

void zCalcCodeSectionCopy::LinkToChild(zpError& rError, zCalcCodeSectionCopyList* own,
                                       zCalcCodeSectionCopyList* childList)
{
    if (rError.IsError() || childList == nullptr || !ReadsChildForm(rError, own, childList->GetForm()))
        return;
    for (zCalcCodeSectionCopy* copy : childList->GetCopies())
        if (rError.IsOK() && !copy->HasDependent(this, kOtherForms))
            copy->AddDependent(rError, this, kOtherForms);
}

// Without a given list the copy's own list is used. A form without a parent is never read as a
// child, since both tests go through the parent.
bool zCalcCodeSectionCopy::ReadsChildForm(zpError& rError, zCalcCodeSectionCopyList* own, zccForm* child)
{
    if (rError.IsError() || child == nullptr || child->GetParentForm() == nullptr)
        return false;
    if (own == nullptr)
        own = mList;
    zccForm* parent = child->GetParentForm();
    bool reads = false;
    if (parent != mForm) {
        zcaAttExternalFieldList external;
        own->LockExternalReads(rError, mSection, external);
        reads = rError.IsOK() && external.Contains(parent->GetFormID(), child->GetFormID());
        own->UnlockExternalReads();
    } else {
        zcaAttLocalFieldList local;
        own->LockLocalReads(rError, mSection, local);
        reads = rError.IsOK() && local.Contains(child->GetParentFieldNumber());
        own->UnlockLocalReads();
    }
    return reads;
}

bool zCalcCodeSectionCopy::ReadsForm(zpError& rError, zCalcCodeSectionCopy* other)
{
    if (rError.IsError() || other == nullptr || other->GetForm() == nullptr)
        return false;
    return ReadsFormID(rError, other->GetForm()->GetFormID());
}

// A section counts as reading its own form without a look at its read lists.
bool zCalcCodeSectionCopy::ReadsFormID(zpError& rError, const zctFormID& id)
{
    if (rError.IsError())
        return false;
    if (mForm->GetFormID() == id)
        return true;
    zcaAttExternalFieldList reads;
    mList->LockExternalReads(rError, mSection, reads);
    uint16_t position = 0;
    zpError found(0);
    bool reads_ = rError.IsOK() && reads.FindForm(found, id, position);
    mList->UnlockExternalReads();
    return reads_;
}

// The own form is recognised by form id, not by pointer, so a form with the same id is answered
// from the local reads too. When the field number cannot be turned into an id, the answer is no
// and rError stays as it was.
bool zCalcCodeSectionCopy::ReadsField(zpError& rError, zccForm* form, uint16_t field)
{
    if (rError.IsError() || form == nullptr)
        return false;
    bool reads = false;
    if (form->GetFormID() == mForm->GetFormID()) {
        zcaAttLocalFieldList local;
        mList->LockLocalReads(rError, mSection, local);
        reads = rError.IsOK() && local.Contains(field);
        mList->UnlockLocalReads();
        return reads;
    }
    // A child hangs from its parent's field: the parent reading that field reads the child.
    if (form->GetFormType() == zccForm::kTypeItemization && form->GetParentForm() == mForm)
        return ReadsChildForm(rError, mList, form);
    zctFormID fieldID;
    zpError named(0);
    form->GetFieldIDByNumber(named, field, fieldID);
    if (named.IsError())
        return false;
    zcaAttExternalFieldList external;
    mList->LockExternalReads(rError, mSection, external);
    reads = rError.IsOK() && external.Contains(form->GetFormID(), fieldID);
    mList->UnlockExternalReads();
    return reads;
}

bool zCalcCodeSectionCopy::AssignsField(zpError& rError, uint16_t field)
{
    if (rError.IsError())
        return false;
    zcaAttLocalFieldList assigned;
    mList->LockAssigned(rError, mSection, assigned);
    bool assigns = rError.IsOK() && assigned.Contains(field);
    mList->UnlockAssigned();
    return assigns;
}

// Only the other-forms list is searched. Going from the end keeps the indexes still to be visited
// valid while entries are erased.
void zCalcCodeSectionCopy::DropDependentsOf(zpError& rError, zCalcCodeSectionCopyList* list)
{
    if (rError.IsError())
        return;
    auto& l = mDependents[1];
    for (size_t i = l.size(); i-- > 0;)
        if (l[i]->GetList() == list)
            l.erase(l.begin() + long(i));
}

// Works in two passes: the first picks a visiting path and gathers field and index pairs, the
// second empties them. Each value is looked up again by its pair in the second pass, as no value
// pointer is kept. An error there ends the loop with the earlier values already emptied, and the
// value lock is still released.
void zCalcCodeSectionCopy::ClearAssignedFields(zpError& rError, bool& rowsCleared)
{
    zctForm* formTemplate = mForm->GetFormTemplate();
    zcaAttLocalFieldList assigned;
    mList->LockAssigned(rError, mSection, assigned);
    if (rError.IsError()) {
        mList->UnlockAssigned();
        return;
    }
    std::vector<uint16_t> fields = Fields(assigned);
    mList->UnlockAssigned();
    mForm->LockValues(rError);
    if (rError.IsError())
        return;
    // Row counts come from the template, so the check is made once and its result kept for later
    // runs of this copy.
    if (!mTablesChecked) {
        for (uint16_t field : fields)
            if (formTemplate->GetTableRowCount(field) > kLargeTableRows) {
                mLargeTable = 1;
                break;
            }
        mTablesChecked = 1;
    }
    // Gathered first: clearing changes the stored values being visited.
    std::vector<std::pair<uint16_t, uint16_t>> clear;
    auto visit = [&](zccFormValue* v, uint16_t field, uint16_t index) {
        if (v == nullptr)
            return;
        uint16_t state = v->GetStateFlags();
        // An itemized value fails the state test, so it is cleared only when the template names
        // its field as calculation-cleared. That is the one way the itemization step further down
        // is reached.
        if (((state & 2) != 0 && (state & 8) == 0 && (state & zccFormValue::kStateItemized) == 0) ||
            formTemplate->IsCalcClearedField(field))
            clear.emplace_back(field, index);
    };
    auto visitStored = [&](const std::vector<uint16_t>& wanted) {
        zpError ignored(0);
        uint16_t count = mForm->GetValueCount();
        for (uint16_t p = 0; p < count; ++p) {
            zccFormValue* v = mForm->GetValueAt(ignored, p);
            if (v && std::find(wanted.begin(), wanted.end(), v->GetFieldNumber()) != wanted.end())
                visit(v, v->GetFieldNumber(), v->GetElementIndex());
        }
    };
    if (mLargeTable) {
        visitStored(fields);
        mLastClearPath = ClearPath::AllStoredValues;
    } else {
        for (uint16_t field : fields) {
            uint16_t rows = formTemplate->GetTableRowCount(field);
            // Compares the stored values of the whole form with the rows of this table. With 40
            // rows, 20 stored values give 0.5 and the stored values are walked; 21 give 0.525 and
            // the rows are asked one by one.
            if (rows > 0 && double(mForm->GetValueCount()) / double(rows) <= 0.5) {
                visitStored({field});
                mLastClearPath = ClearPath::StoredValues;
            } else {
                zpError ignored(0);
                // A field without table rows is visited once at index 0; a table with 3 rows is
                // visited at 1, 2 and 3.
                for (uint16_t r = rows > 0 ? 1 : 0; r <= rows; ++r)
                    visit(mForm->GetValue(ignored, field, r, false), field, r);
                mLastClearPath = ClearPath::Rows;
            }
        }
    }
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    for (const auto& [field, index] : clear) {
        // An itemized value's form loses what fed it: its sections run again.
        zpError ignored(0);
        zccFormValue* v = mForm->GetValue(ignored, field, index, false);
        // The form is queued before the value is emptied, while the value can still be found as
        // itemized.
        if (queue && v && (v->GetStateFlags() & zccFormValue::kStateItemized) != 0)
            if (zccForm* items = mForm->FindItemization(field, index, ignored))
                queue->EnqueueForm(rError, items);
        if (rError.IsError())
            break;
        mForm->SetValue(rError, field, index, nullptr, 0, queue ? queue->GetChangeOrigin() : nullptr, 0, 0xFFFF,
                        0xFF);
        if (rError.IsError())
            break;
        if (index != 0)
            rowsCleared = true;
    }
    mForm->UnlockValues();
}

void zCalcCodeSectionCopy::ReportHandOverFailure()
{
    zctForm* formTemplate = mForm->GetFormTemplate();
    uint16_t field = formTemplate ? formTemplate->FindField(zctFormID("__POR__")) : 0;
    // As every field error: marked first, a full list (1011) ends interrupt polls; its number is 1.
    (void)zCalcReportFormFieldError(mForm, mSection, field, 0,
                                    "Your calculations could not be completed at this moment.", 1);
}

// An error already in rError is discarded at the start, and a copy without a form template returns
// success without running. Later steps run only while rError is OK, but the flush and the unlocks
// at the end depend on what this call itself began.
zpError zCalcCodeSectionCopy::Execute(zpError& rError, uint16_t interruptible, bool* changed)
{
    if (changed)
        *changed = false;
    rError = 0;
    zctForm* formTemplate = mForm ? mForm->GetFormTemplate() : nullptr;
    if (formTemplate == nullptr)
        return rError;
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    zcaAttCodeSection section(formTemplate, mSection, 0);
    zpString name;
    GetSectionName(rError, name);
    const std::string sectionName = name.GetText() ? name.GetText() : "";
    CalcBridgeTimingScope trace("zCalcCodeSectionCopy::Execute", sectionName);
    zCalcClearFormAddressCache();

    // Each flag records what this call took, so the end releases exactly that, whichever step
    // failed.
    bool fieldsLocked = false, valuesLocked = false, recording = false;
    if (rError.IsOK()) {
        rError = formTemplate->LockFields();
        fieldsLocked = rError.IsOK();
    }
    if (rError.IsOK()) {
        mForm->LockValues(rError);
        valuesLocked = rError.IsOK();
    }
    zccValueForm* valueForm = zccValueForm::DynamicCast(mForm);
    // When the form is already deferring events, the recording belongs to whoever began it: this
    // call does not flush it, and changed stays false.
    if (rError.IsOK() && valueForm && !valueForm->HasDeferredEvents()) {
        valueForm->BeginDeferredEvents(rError);
        recording = rError.IsOK() && valueForm->HasDeferredEvents();
    }
    bool rowsCleared = false;
    if (rError.IsOK())
        ClearAssignedFields(rError, rowsCleared);
    if (rError.IsOK()) {
        section.Attach(mSection, mList->GetFormDependencyList(), mList->GetDependencyFormTypes());
        zCalcCodeInterpreter& interpreter = zCalcCodeInterpreter::Shared();
        interpreter.SetCalcCodeSection(&section, nullptr, interruptible);
        // These flags are shared between runs, so they are reset before the code starts and do not
        // carry over from the section that ran before.
        zCalcSetErrorLimitReached(false);
        zCalcQueue::SetInterrupted(0);
        zCalcQueue::SetNoInterrupt(0);
        zctFormSet* setTemplate = formTemplate->GetFormSet();
        const std::string agency = zAttQknMeFDataTypes::ReadAgency(setTemplate);
        const std::string taxYear = agency.empty() ? std::string() : zAttQknMeFDataTypes::ReadTaxYear(setTemplate);
        // Built before the code runs, so that agency and tax year are in the bridge when the
        // section declares its keys, and destroyed at the end of this block, which empties the key
        // sets. Without a queue the bridge is null and the hand-over succeeds with nothing to do.
        CalcBridgeTransaction transaction(queue ? queue->GetCalcBridge() : nullptr, agency, taxYear);
        rError = interpreter.Execute();
        interpreter.ResetStack();
        // Forms may go before the next run: no lock may outlive this one.
        zCalcClearFormAddressCache();
        {
            CalcBridgeTimingScope bridgeTrace("zCalcCodeSectionCopy::Execute::bridge::ExecuteTransaction",
                                              sectionName);
            // The result is kept apart from rError, so the interpreter's own result is what the
            // caller gets.
            const zpError handed = transaction.Execute(mForm->GetFormSet());
            // A failed hand-over is no failure of the run: the form says so on its "__POR__" field.
            if (handed.IsError())
                ReportHandOverFailure();
        }
        section.Detach();
    }
    bool raised = false;
    // Also flushed after a failed run, so that deferring does not stay on. It comes after the
    // hand-over and before the value lock is released. A flush error is reported only when no
    // earlier error would be overwritten.
    if (recording) {
        zpError flushed(0);
        valueForm->FlushDeferredEvents(flushed, &raised);
        if (rError.IsOK() && flushed.IsError())
            rError = flushed;
    }
    if (changed)
        *changed = raised;
    if (valuesLocked)
        mForm->UnlockValues();
    if (fieldsLocked)
        formTemplate->UnlockFields();
    return rError;
}
