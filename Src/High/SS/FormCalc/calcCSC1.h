// zCalcCodeSectionCopy: one compiled code section of a form template bound to one form.
//
// The unit the calculation queue queues, orders and runs. It carries the
// copies that depend on what it assigns (same form, other forms) and the
// queue's bookkeeping (position, order value, mark, triggers, forced-run and
// detached flags). Execute clears what the section assigns, runs the code on
// the shared FormCalc interpreter and tells whether values changed. The copy
// list of the form creates and owns its copies.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/High/SS/FormCalc/calcPool.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccForm;
class zCalcCodeSectionCopyList;
class zcaAttExternalFieldList;

class zCalcCodeSectionCopy : public zpBase {
public:
    enum : uint16_t { kSameForm = 0, kOtherForms = 1 };
    // How the last clearing visited the assigned values.
    enum class ClearPath : uint8_t { None, Rows, StoredValues, AllStoredValues };
    // From the form set's pool when its list made it (issue #234: the heap saw two small blocks
    // a copy, freed one by one when the form set closed).
    using Dependents = std::vector<zCalcCodeSectionCopy*, zCalcPoolAllocator<zCalcCodeSectionCopy*>>;

    // pool: where the dependents come from (null: operator new); the list that makes its copies
    // gives its own, which outlives them.
    zCalcCodeSectionCopy(zpError& rError, zccForm* form, uint16_t section, zCalcCodeSectionCopyList* list,
                         zCalcSmallPool* pool = nullptr);
    ~zCalcCodeSectionCopy() override;

    // Runs the section on its form; changed (when given) tells whether values changed.
    zpError Execute(zpError& rError, uint16_t interruptible, bool* changed);

    // The section's name from the template (empty when the template has no names).
    void GetSectionName(zpError& rError, zpString& out) const;
    bool MatchesSectionName(const char* name) const;

    void AddDependent(zpError& rError, zCalcCodeSectionCopy* copy, uint16_t list);
    // From list 0 (the form id is this form's) or 1 the first copy with that section number; mark: detached.
    // Whether a dependent was there to remove.
    bool RemoveDependent(const zctFormID& formID, uint16_t section, bool mark);
    // 0: the template pairs the two sections; 1: other assigns a field this section reads from its form.
    bool DependsOn(zpError& rError, zCalcCodeSectionCopy* other, uint16_t list, zCalcCodeSectionCopyList* otherList,
                   const zcaAttExternalFieldList* reads);
    // Makes this copy a dependent of the copies of other that assign what it reads.
    // (For a child form: LinkToChild.)
    void LinkTo(zpError& rError, zCalcCodeSectionCopyList* own, zCalcCodeSectionCopyList* other);
    // Makes this copy a dependent of every copy of a child form's list when it reads that child.
    void LinkToChild(zpError& rError, zCalcCodeSectionCopyList* own, zCalcCodeSectionCopyList* childList);
    // The child's parent reads it through its anchor field (local reads); any other form through
    // the pair (parent form id, the child's template id) among its external reads.
    bool ReadsChildForm(zpError& rError, zCalcCodeSectionCopyList* own, zccForm* child);
    bool ReadsForm(zpError& rError, zCalcCodeSectionCopy* other);
    // The same test by form id: a form without code of its own has no copy to ask with.
    bool ReadsFormID(zpError& rError, const zctFormID& id);
    // Whether the section reads field number of form (its own form: local reads; else external
    // reads); a child form of this copy's form is read whole when the section reads the child.
    bool ReadsField(zpError& rError, zccForm* form, uint16_t field);
    bool AssignsField(zpError& rError, uint16_t field);
    void DropDependentsOf(zpError& rError, zCalcCodeSectionCopyList* list);

    uint16_t GetSectionNumber() const { return mSection; }
    zccForm* GetForm() const { return mForm; }
    zCalcCodeSectionCopyList* GetList() const { return mList; }
    Dependents& GetDependents(uint16_t list) { return mDependents[list != 0 ? 1 : 0]; }
    bool HasDependent(const zCalcCodeSectionCopy* copy, uint16_t list) const;
    int32_t GetQueuePosition() const { return mQueuePosition; }
    void SetQueuePosition(int32_t position)
    {
        mQueuePosition = position;
        if (position == -1)
            mQueueMark = 0;
    }
    int32_t GetQueueOrder() const { return mQueueOrder; }
    void SetQueueOrder(int32_t order) { mQueueOrder = order; }
    uint16_t GetQueueMark() const { return mQueueMark; }
    void SetQueueMark(uint16_t mark) { mQueueMark = mark; }
    uint32_t GetTriggers() const { return mTriggers; }
    void SetTriggers(uint32_t count) { mTriggers = count; }
    uint8_t GetForcedRun() const { return mForcedRun; }
    void SetForcedRun(uint8_t forced) { mForcedRun = forced; }
    uint8_t IsDetached() const { return mDetached; }
    void SetDetached(uint8_t detached) { mDetached = detached; }
    bool IsLargeTable() const { return mLargeTable != 0; }
    ClearPath GetLastClearPath() const { return mLastClearPath; }

private:
    void ReportHandOverFailure();
    void ClearAssignedFields(zpError& rError, bool& rowsCleared);

    uint16_t mSection;
    zccForm* mForm;
    zCalcCodeSectionCopyList* mList;
    Dependents mDependents[2];
    int32_t mQueuePosition = -1;
    int32_t mQueueOrder = -1;
    uint16_t mQueueMark = 0;
    uint8_t mTablesChecked = 0;
    uint8_t mLargeTable = 0;
    uint32_t mTriggers = 0;
    uint8_t mForcedRun = 0;
    uint8_t mDetached = 0;
    ClearPath mLastClearPath = ClearPath::None;
};
