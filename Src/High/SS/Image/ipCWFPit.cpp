// Actions over the print order: the merge with a stored list, gathering the
// form instances to print, their sort order and the forms created on demand.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFldIt.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/SS/Image/ipCWFP.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

namespace {

// Holds, field by field, the id of a linked form; SortForms searches it for the field that leads
// to a statement.
inline constexpr uint16_t kFieldLinkAttribute = 2150;


// The position, in the form's tab order, of (field, index); 0 when not met.
uint16_t TabPosition(zpError& rError, zccForm* form, uint16_t field, uint16_t index)
{
    zccFieldMatchBase all;
    zccFieldIterator it(form, &all);
    uint16_t found = 0, f = 0, second = 0, anchor = 0, table = 0;
    uint16_t position = 0;
    for (it.First(rError, found, f, second, anchor, table); rError.IsOK() && found != 0;
         it.Next(rError, found, f, second, anchor, table)) {
        // Counted before the comparison, so positions start at 1 and 0 stays free for "not met".
        // If the place wanted is the third one walked, the result is 3.
        ++position;
        if (f == field && second == index)
            return position;
    }
    return 0;
}

}  // namespace

// --- iteration ---

zipCWFPDataIterator::zipCWFPDataIterator(zpError& rError, zipCWFPDataList& list) : mList(list)
{
    if (rError.IsOK() && list.GetFormSetTemplate() == nullptr)
        rError = kCWFPErrNoList;
}

// Runs Act on each record in print order and stops at the first error. The pointers are collected
// before the first call, so an action may change the records but must not delete them.
void zipCWFPDataIterator::Run(zpError& rError)
{
    for (zipCWFPData* r : mList.GetPrintOrder()) {
        Act(rError, *r);
        if (rError.IsError())
            return;
    }
}

// --- merge ---

namespace {

class zipCWFPDataItPrepareOldList : public zipCWFPDataIterator {
public:
    zipCWFPDataItPrepareOldList(zpError& rError, zipCWFPDataList& list, std::map<std::string, zipCWFPData*>& target)
        : zipCWFPDataIterator(rError, list), mTarget(target)
    {
    }
    void Act(zpError&, zipCWFPData& r) override
    {
        // Numbers the stored order from 1; these numbers become the sort key of the merged list.
        r.mSequence = ++mCounter;
        // The length is given because the id is taken as eight raw characters. For an id met
        // twice, emplace keeps the first record.
        mTarget.emplace(std::string(r.mFormID.GetChars(), 8), &r);
    }

private:
    std::map<std::string, zipCWFPData*>& mTarget;
    uint16_t mCounter = 0;
};

class zipCWFPDataItMergExisting : public zipCWFPDataIterator {
public:
    zipCWFPDataItMergExisting(zpError& rError, zipCWFPDataList& list, std::map<std::string, zipCWFPData*>& old)
        : zipCWFPDataIterator(rError, list), mOld(old)
    {
    }
    void Act(zpError&, zipCWFPData& r) override
    {
        auto it = mOld.find(std::string(r.mFormID.GetChars(), 8));
        if (it == mOld.end())
            return;
        const zipCWFPData& old = *it->second;
        // Only a condition that differs from its own default is a choice worth keeping. Old 2 with
        // default 3 carries 2 over; old 3 with default 3 leaves the new record its own condition,
        // even if the default is now 4.
        if (r.IsChangeable() && old.mCondition != old.mDefaultCondition && old.mCondition >= 1 && old.mCondition <= 4)
            r.mCondition = old.mCondition;
        // A mark for zipCWFPDataItMergNew, which clears it again.
        r.mFlags |= kCWFPMatched;
        r.mSequence = old.mSequence;
    }

private:
    std::map<std::string, zipCWFPData*>& mOld;
};

// Opens a gap in the numbering: with threshold 3, the numbers 1, 2, 3, 4 become 1, 2, 4, 5 and 3
// is free.
class zipCWFPDataItBumpSequence : public zipCWFPDataIterator {
public:
    zipCWFPDataItBumpSequence(zpError& rError, zipCWFPDataList& list, uint16_t threshold)
        : zipCWFPDataIterator(rError, list), mThreshold(threshold)
    {
    }
    void Act(zpError&, zipCWFPData& r) override
    {
        if (r.mSequence >= mThreshold)
            ++r.mSequence;
    }

private:
    uint16_t mThreshold;
};

// Gives a record that the old list did not have the place right behind its predecessor in the new
// list. Take A = 1 and B = 2 from the old list and the new order A, X, B: at X, mLast is 1, so B
// is bumped to 3 and X gets 2. Needs the marks and sequence numbers set by
// zipCWFPDataItMergExisting.
class zipCWFPDataItMergNew : public zipCWFPDataIterator {
public:
    using zipCWFPDataIterator::zipCWFPDataIterator;
    void Act(zpError& rError, zipCWFPData& r) override
    {
        if ((r.mFlags & kCWFPMatched) != 0) {
            r.mFlags = uint8_t(r.mFlags & ~kCWFPMatched);
        } else {
            r.mFlags |= kCWFPInserted;
            // The bump runs over the full list, including new records still to come; their numbers
            // are overwritten when their turn comes.
            zipCWFPDataItBumpSequence bump(rError, mList, uint16_t(mLast + 1));
            bump.Run(rError);
            if (rError.IsError())
                return;
            r.mSequence = uint16_t(mLast + 1);
        }
        // Read after any bump, so it is the record's current number that the next new record is
        // placed behind.
        mLast = r.mSequence;
    }

private:
    uint16_t mLast = 0;
};

}  // namespace

// Carries the user's order and conditions from oldList into this freshly built list. The steps
// depend on each other: the old records are numbered, the numbers copied to the records with the
// same form id, the new ones fitted in between, and then the listed records sorted. Old records
// without a counterpart here are dropped.
void zipCWFPDataList::MergeWith(zpError& rError, zipCWFPDataList* oldList)
{
    rError = 0;
    if (oldList == nullptr) {
        rError = 6;
        return;
    }
    // If the old list has its entries in place and at their default conditions, there is nothing
    // to carry over, and this list keeps its own order and defaults.
    bool unchanged = true;
    for (uint16_t i = 0; i < oldList->GetCount() && unchanged; ++i) {
        zipCWFPInfo info;
        oldList->GetEntryInfo(rError, info, i);
        if (rError.IsError())
            return;
        unchanged = info.mInPlace != 0 && info.mCondition == info.mDefaultCondition;
    }
    if (unchanged)
        return;
    // Points into oldList's records, which stay owned by that list.
    std::map<std::string, zipCWFPData*> old;
    {
        zipCWFPDataItPrepareOldList prepare(rError, *oldList, old);
        if (rError.IsOK())
            prepare.Run(rError);
    }
    if (rError.IsOK()) {
        zipCWFPDataItMergExisting existing(rError, *this, old);
        if (rError.IsOK())
            existing.Run(rError);
    }
    if (rError.IsOK()) {
        zipCWFPDataItMergNew fresh(rError, *this);
        if (rError.IsOK())
            fresh.Run(rError);
    }
    if (rError.IsError())
        return;
    // Unlisted records are not sorted themselves: they follow their listed head, and the leading
    // chain stays in front. The order numbers are left alone, so GetInfo can still tell which
    // entries are out of place.
    std::stable_sort(mListed.begin(), mListed.end(),
                     [](const zipCWFPData* a, const zipCWFPData* b) { return zipCWFPCompareBySequence(*a, *b) < 0; });
}

// --- sort key ---

void zipCWFPSort::Assign(zpError& rError, zccForm* form, uint16_t linkPosition)
{
    mForm = form;
    mLinkPosition = linkPosition;
    // Cleared first, so a reused key does not keep the path of an earlier form.
    mCopyPath.clear();
    zccCopyPath path;
    rError = path.BuildFromForm(form);
    for (uint16_t i = 0; rError.IsOK() && i < path.GetCount(); ++i)
        mCopyPath.push_back(path.GetAt(i));
}

// Compares the copy numbers from the start of the path, a missing level counting as 0. So {1, 3}
// comes before {2}, and {2} before {2, 1}. Equal paths are decided by the link position.
int zipCWFPSort::CompareCopyPathThenLink(const zipCWFPSort& a, const zipCWFPSort& b)
{
    const size_t n = std::max(a.mCopyPath.size(), b.mCopyPath.size());
    for (size_t i = 0; i < n; ++i) {
        const uint16_t x = i < a.mCopyPath.size() ? a.mCopyPath[i] : 0;
        const uint16_t y = i < b.mCopyPath.size() ? b.mCopyPath[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return CompareLink(a, b);
}

int zipCWFPSort::CompareLink(const zipCWFPSort& a, const zipCWFPSort& b)
{
    return a.mLinkPosition < b.mLinkPosition ? -1 : (a.mLinkPosition > b.mLinkPosition ? 1 : 0);
}

// Builds a key for each form and then refills the list in key order. The list is emptied only
// after the keys are complete, so an error before that leaves it as it was. Its entries must not
// be null.
void zipCWFPDataList::SortForms(zpError& rError, zpMoveableArrayList& forms, SortKey key) const
{
    rError = 0;
    std::vector<zipCWFPSort> keys;
    keys.reserve(forms.GetCount());
    for (uint16_t i = 0; i < forms.GetCount(); ++i) {
        zccForm* form = static_cast<zccForm*>(forms.GetAt(i));
        // Stays 0 for a form that is not a statement, so only its copy path decides.
        uint16_t position = 0;
        zctForm* t = form->GetFormTemplate();
        // A statement is placed by the field of its parent it belongs to, counted in the parent's
        // tab order, so it cannot be sorted without a parent that has a template.
        if (zipIsStatementTemplate(t)) {
            zccForm* parent = form->GetParentForm();
            if (parent == nullptr || parent->GetFormTemplate() == nullptr) {
                rError = 4;
                return;
            }
            // Held while the parent's fields are searched and walked; the ways out below pass the
            // unlock first.
            parent->LockTemplate(rError);
            if (rError.IsError())
                return;
            uint16_t field = 0, index = 0;
            // This form type knows its parent field and index itself. For the others the field is
            // searched in the parent's link attribute, and the index stays 0.
            if (form->GetFormType() == 8) {
                field = form->GetParentFieldNumber();
                index = form->GetParentFieldIndex();
            } else {
                zctForm* pt = parent->GetFormTemplate();
                zctFixedSizeFieldData links(pt, kFieldLinkAttribute);
                if (links.Load().IsOK()) {
                    const uint16_t count = pt->GetFieldCount();
                    // Field numbers start at 1, and the first field linking to this form's id
                    // wins; 0 means none was found.
                    for (uint16_t f = 1; f <= count && field == 0; ++f) {
                        zAttFieldLinkForm record;
                        if (links.GetFieldData(f, record).IsOK() && record.GetFormID() == form->GetFormID())
                            field = f;
                    }
                    links.Unload();
                }
            }
            if (field != 0)
                position = TabPosition(rError, parent, field, index);
            parent->UnlockTemplate();
            // Tested after the unlock, so a missing link does not leave the parent's template
            // locked.
            if (rError.IsOK() && field == 0)
                rError = 4;
            if (rError.IsError())
                return;
        }
        zipCWFPSort k;
        k.Assign(rError, form, position);
        if (rError.IsError())
            return;
        keys.push_back(std::move(k));
    }
    auto compare = key == SortKey::kLinkOnly ? &zipCWFPSort::CompareLink : &zipCWFPSort::CompareCopyPathThenLink;
    // The keys stay where they are; only pointers to them move (the same stable order).
    std::vector<const zipCWFPSort*> order;
    // The pointers go into keys, which is complete by now and must not grow while they are in use.
    order.reserve(keys.size());
    for (const zipCWFPSort& k : keys)
        order.push_back(&k);
    std::stable_sort(order.begin(), order.end(),
                     [compare](const zipCWFPSort* a, const zipCWFPSort* b) { return compare(*a, *b) < 0; });
    forms.RemoveAll();
    for (const zipCWFPSort* k : order)
        forms.Add(k->GetForm());
}

// --- gathering ---

namespace {

// The instances of the form set by form id, each id's in the form list's order. The eight
// characters of an id are its key as one number: no text is made for each form.
struct FormsByID {
    using Entry = std::pair<uint64_t, zccForm*>;
    std::vector<Entry> forms;
    explicit FormsByID(zccFormSet* formSet)
    {
        const zpMoveableArrayList& list = formSet->GetFormList();
        forms.reserve(list.GetCount());
        for (uint16_t i = 0; i < list.GetCount(); ++i) {
            zccForm* form = static_cast<zccForm*>(list.GetAt(i));
            if (form != nullptr)
                forms.emplace_back(Key(form->GetFormID()), form);
        }
        // Stable, so copies of one form keep the order of the form set's list.
        std::stable_sort(forms.begin(), forms.end(),
                         [](const Entry& a, const Entry& b) { return a.first < b.first; });
    }
    // The half-open range of entries for one id; both ends are equal when the form set has no such
    // form. It relies on the order made in the constructor.
    std::pair<std::vector<Entry>::const_iterator, std::vector<Entry>::const_iterator> equal_range(
        const zctFormID& id) const
    {
        const uint64_t key = Key(id);
        const auto first = std::lower_bound(forms.begin(), forms.end(), key,
                                            [](const Entry& e, uint64_t k) { return e.first < k; });
        const auto last = std::upper_bound(first, forms.end(), key,
                                           [](uint64_t k, const Entry& e) { return k < e.first; });
        return {first, last};
    }
    static uint64_t Key(const zctFormID& id)
    {
        uint64_t key = 0;
        // Copies the bytes as they lie in memory, so the numeric order depends on the machine and
        // need not be alphabetical. It serves only to bring equal ids together; the print order
        // comes from the records.
        std::memcpy(&key, id.GetChars(), sizeof key);
        return key;
    }
};

}  // namespace

// Tells whether some place in the form's tab order has a value in a field that is not flagged
// kCWFPFieldNoData, and stops at the first. places may be null; it spares the walk through the
// template and must have been built from the form's own template to be used. An error gives false
// with rError set.
bool zipHasPrintableData(zpError& rError, zccForm* form, const zccTabOrderPlaces* places)
{
    form->LockTemplate(rError);
    if (rError.IsError())
        return false;
    form->LockValues(rError);
    // The template is already locked here and has to be released before leaving.
    if (rError.IsError()) {
        form->UnlockTemplate();
        return false;
    }
    bool found = false;
    // Only the places a user tabs through count: a value held elsewhere prints nowhere.
    // true: go on to the next place.
    auto test = [&](zpError& error, uint16_t f, uint16_t second) {
        if (form->GetValue(error, f, second, false) == nullptr || error.IsError())
            return true;
        const zctFieldRecord* field = form->GetFieldTemplate(error, f);
        if (field == nullptr) {
            error = 5;
            return false;
        }
        // A value in a flagged field does not count, and the walk goes on to the next place.
        found = (field->GetFlags() & kCWFPFieldNoData) == 0;
        return !found;
    };
    // Places of another template would name the wrong fields, so the form's own tab order is
    // walked instead.
    if (places != nullptr && places->GetTemplate() == form->GetFormTemplate()) {
        places->Walk(rError, form, test);
    } else {
        zccFieldMatchBase all;
        zccFieldIterator it(form, &all);
        uint16_t more = 0, f = 0, second = 0, anchor = 0, table = 0;
        for (it.First(rError, more, f, second, anchor, table); rError.IsOK() && more != 0 && test(rError, f, second);
             it.Next(rError, more, f, second, anchor, table)) {
        }
    }
    form->UnlockValues();
    // A separate error for the unlock, so that it cannot replace one from the walk; it is passed
    // on only when the walk went well.
    zpError unlocked(0);
    form->UnlockTemplate(unlocked);
    if (rError.IsOK())
        rError = unlocked;
    return found && rError.IsOK();
}

namespace {

// Counts the records in print order and remembers the position of the last
// statement-type one: the place the deferred statements go.
class zipCWFPDataItGatherForms_iMark : public zipCWFPDataIterator {
public:
    using zipCWFPDataIterator::zipCWFPDataIterator;

    void Act(zpError& rError, zipCWFPData& r) override
    {
        // Counts listed and unlisted records alike, as mProcessed does in
        // zipCWFPDataItGatherForms, so the two numbers can be compared.
        ++mCounter;
        zctForm* t = mList.GetFormSetTemplate()->FindForm(r.mFormID);
        if (t == nullptr) {
            rError = 4;
            return;
        }
        if (zipIsStatementTemplate(t)) {
            // Overwritten at each statement record, so the last one remains: in the order A, S, B,
            // T, C with statements S and T the position is 4.
            mPosition = mCounter;
            mFound = true;
        }
    }
    uint16_t GetPosition() const { return mFound ? mPosition : 0; }

private:
    uint16_t mCounter = 0;
    uint16_t mPosition = 0;
    bool mFound = false;
};

// Collects the form instances to print, record by record. Ordinary forms go straight to the
// output; with mark set, the statements that belong to them are put aside in mDeferred and
// inserted together at the end of Run. With mark 0 no statements are gathered.
class zipCWFPDataItGatherForms : public zipCWFPDataIterator {
public:
    zipCWFPDataItGatherForms(zpError& rError, zipCWFPDataList& list, zpMoveableArrayList& output, zccFormSet* formSet,
                             uint16_t mark, uint16_t force)
        : zipCWFPDataIterator(rError, list), mOutput(output), mMark(mark), mForce(force), mByID(formSet)
    {
    }

    // The mark has to be found in a pass of its own, because Act compares its running count with
    // the position to learn where the statements belong.
    void Run(zpError& rError) override
    {
        if (mMark != 0) {
            zipCWFPDataItGatherForms_iMark mark(rError, mList);
            if (rError.IsOK())
                mark.Run(rError);
            if (rError.IsError())
                return;
            mMarkPosition = mark.GetPosition();
        }
        zipCWFPDataIterator::Run(rError);
        if (rError.IsError())
            return;
        if (mMark != 0) {
            // mInsertIndex is how many forms were in the output when the marked record was done.
            // In the order A, S, B, T, C with one copy each of A, B and C it is 2, so the
            // statements go between B and C. Without a statement record they go to the end.
            uint16_t at = mMarkPosition != 0 ? mInsertIndex : mOutput.GetCount();
            // The index moves on with each form, which keeps the statements in the order they were
            // gathered.
            for (zccForm* f : mDeferred)
                rError = mOutput.InsertAt(at++, f);
        }
    }

    void Act(zpError& rError, zipCWFPData& r) override
    {
        // force overrides each record's condition, even the 1 that takes no form.
        const uint32_t condition = mForce != 0 ? 4 : r.mCondition;
        if (condition != 1) {
            // The copies of this record are sorted among themselves before they join the output,
            // so forms of earlier records are not disturbed.
            zpMoveableArrayList collected(4, 4);
            auto range = mByID.equal_range(r.mFormID);
            // The copies of one id share their template: its fields are held for the whole walk
            // rather than copied in and dropped again for every copy tested for data.
            zctForm* held = condition == 3 && range.first != range.second ? range.first->second->GetFormTemplate()
                                                                           : nullptr;
            // Without the lock the test still works, copy by copy, so this failure is not passed
            // on.
            if (held != nullptr && held->LockFields().IsError())
                held = nullptr;
            // Their tab order too, read once; without it each copy walks the order itself.
            zccTabOrderPlaces places;
            const bool placed = held != nullptr && places.Build(held);
            for (auto it = range.first; it != range.second && rError.IsOK(); ++it) {
                zccForm* form = it->second;
                // Statements are not taken by their own record; CollectStatements reaches them
                // through the parent form.
                if (zipIsStatementTemplate(form->GetFormTemplate()))
                    continue;
                bool take = false;
                switch (condition) {
                case 2:
                    take = form->HasPORValue(rError);
                    break;
                case 3:
                    take = zipHasPrintableData(rError, form, placed ? &places : nullptr);
                    break;
                case 4:
                    take = true;
                    break;
                default:
                    rError = kCWFPErrInvalid;
                    break;
                }
                if (take && rError.IsOK())
                    rError = collected.Add(form);
            }
            // Reached after an error in the loop too, so the lock taken above is released either
            // way.
            if (held != nullptr)
                held->UnlockFields();
            if (rError.IsError())
                return;
            if (collected.GetCount() > 1)
                mList.SortForms(rError, collected);
            for (uint16_t i = 0; i < collected.GetCount() && rError.IsOK(); ++i)
                rError = mOutput.Add(collected.GetAt(i));
            // After the sort, so the statements follow the order in which their parent forms
            // print.
            if (mMark != 0)
                for (uint16_t i = 0; i < collected.GetCount() && rError.IsOK(); ++i)
                    CollectStatements(rError, static_cast<zccForm*>(collected.GetAt(i)));
            if (rError.IsError())
                return;
        }
        // Outside the condition test: a record that prints nothing still counts, or the number
        // would fall behind the marked position.
        ++mProcessed;
        if (mProcessed == mMarkPosition)
            mInsertIndex = mOutput.GetCount();
    }

private:
    // Finds the statements of one printed form in two ways, among its children and, if its
    // template has flag 12, as itemizations of its fields. Only those with HasPORValue are taken.
    void CollectStatements(zpError& rError, zccForm* form)
    {
        zpMoveableArrayList taken(4, 4);
        for (uint16_t i = 0; i < form->GetChildCount() && rError.IsOK(); ++i) {
            zccForm* child = dynamic_cast<zccForm*>(form->GetChildAt(i));
            if (child != nullptr && zipIsStatementTemplate(child->GetFormTemplate()) && child->HasPORValue(rError) &&
                rError.IsOK())
                rError = taken.Add(child);
        }
        // The lock covers the walk through the tab order, and the unlock after the loop is reached
        // even when the loop ends with an error.
        if (rError.IsOK() && form->GetFormTemplate() != nullptr && form->GetFormTemplate()->TestFlag12()) {
            form->LockTemplate(rError);
            if (rError.IsError())
                return;
            zccFieldMatchBase all;
            zccFieldIterator it(form, &all);
            uint16_t more = 0, f = 0, second = 0, anchor = 0, table = 0;
            for (it.First(rError, more, f, second, anchor, table); rError.IsOK() && more != 0;
                 it.Next(rError, more, f, second, anchor, table)) {
                // An itemization may already have been found among the children; the Contains test
                // below keeps it from printing twice.
                zccForm* child = form->FindItemization(f, second, rError);
                if (rError.IsOK() && child != nullptr && child->HasPORValue(rError) && rError.IsOK() &&
                    !taken.Contains(child))
                    rError = taken.Add(child);
            }
            form->UnlockTemplate();
        }
        if (rError.IsError())
            return;
        // The statements found for one form are ordered by the place of their link in the parent's
        // tab order, without regard to copy paths.
        if (taken.GetCount() > 1)
            mList.SortForms(rError, taken, zipCWFPDataList::SortKey::kLinkOnly);
        for (uint16_t i = 0; i < taken.GetCount() && rError.IsOK(); ++i)
            mDeferred.push_back(static_cast<zccForm*>(taken.GetAt(i)));
    }

    zpMoveableArrayList& mOutput;
    uint16_t mMark;
    uint16_t mForce;
    FormsByID mByID;
    std::vector<zccForm*> mDeferred;
    uint16_t mProcessed = 0;
    uint16_t mMarkPosition = 0;
    uint16_t mInsertIndex = 0;
};

}  // namespace

zipCWFPDataItOpenForms::zipCWFPDataItOpenForms(zpError& rError, zipCWFPDataList& list, zccFormSet* formSet)
    : zipCWFPDataIterator(rError, list), mFormSet(formSet)
{
    if (rError.IsOK() && formSet == nullptr)
        rError = 6;
}

// Returns the first template in the form set's list that has copy type 4 and names parentID as its
// parent, or null.
zctForm* zipCWFPDataItOpenForms::FindChildTemplate(const zctFormID& parentID) const
{
    zctFormSet* fs = mList.GetFormSetTemplate();
    if (fs == nullptr)
        return nullptr;
    for (zctForm* t : fs->GetFormList())
        if (t != nullptr && t->GetCopyType() == 4 && t->GetString11() == parentID)
            return t;
    return nullptr;
}

// Makes sure that a form with condition 4 has an instance to print. The chain of parent templates
// is built first and then walked from the top, since a child can only be placed under parents that
// exist.
void zipCWFPDataItOpenForms::Act(zpError& rError, zipCWFPData& r)
{
    if (r.mCondition != 4)
        return;
    zctFormSet* fs = mList.GetFormSetTemplate();
    zctForm* t = fs->FindForm(r.mFormID);
    if (t == nullptr) {
        rError = 4;
        return;
    }
    std::vector<zctForm*> chain{t};
    // Copy type 4 means the template names a parent in GetString11. If C names B and B names A,
    // the chain becomes A, B, C.
    while (chain.front()->GetCopyType() == 4) {
        zctForm* parent = fs->FindForm(chain.front()->GetString11());
        // A parent that is not found ends the chain, and so does one already in it, without which
        // templates naming each other would loop for ever.
        if (parent == nullptr || std::find(chain.begin(), chain.end(), parent) != chain.end())
            break;
        chain.insert(chain.begin(), parent);
    }
    std::vector<zccForm*> level;
    for (size_t depth = 0; depth < chain.size() && rError.IsOK(); ++depth) {
        zctForm* lt = chain[depth];
        // The instances of this depth become the parents of the next, so a child is placed under
        // each of them. If a depth yields none, the deeper ones have no parent and create nothing.
        std::vector<zccForm*> next;
        if (depth == 0) {
            Place(rError, lt, nullptr, next);
        } else {
            for (zccForm* parent : level)
                if (rError.IsOK())
                    Place(rError, lt, parent, next);
        }
        level = std::move(next);
    }
}

// Adds to out the instances of lt under parent, or at the top when parent is null, and creates one
// only if there are none.
void zipCWFPDataItOpenForms::Place(zpError& rError, zctForm* lt, zccForm* parent, std::vector<zccForm*>& out)
{
    // out may already hold forms of other parents, so it is the growth during this call that tells
    // whether this parent has an instance.
    const size_t before = out.size();
    if (parent == nullptr) {
        const zpMoveableArrayList& list = mFormSet->GetFormList();
        for (uint16_t i = 0; i < list.GetCount(); ++i) {
            zccForm* f = static_cast<zccForm*>(list.GetAt(i));
            if (f != nullptr && f->GetFormTemplate() == lt && f->GetParentForm() == nullptr)
                out.push_back(f);
        }
    } else {
        for (uint16_t i = 0; i < parent->GetChildCount(); ++i) {
            zccForm* f = dynamic_cast<zccForm*>(parent->GetChildAt(i));
            if (f != nullptr && f->GetFormTemplate() == lt)
                out.push_back(f);
        }
    }
    if (out.size() != before)
        return;
    std::string text;
    if (parent != nullptr) {
        zccFormAddress own(rError, parent);
        if (rError.IsError())
            return;
        text = std::string(own.GetText().GetText()) + ":";
    }
    // Room for the eight id characters and the ending zero.
    char id[9];
    lt->GetFormID().GetText(id);
    text += id;
    zpString copies;
    lt->GetTemplateString(10, copies);
    // Templates that allow several copies need a copy number in the address, and the first copy is
    // asked for. With P as the parent's address and X as the id, the text is "P:X[1]" for such a
    // template and "P:X" otherwise.
    if (lt->GetCopyType() == 2 || (lt->GetCopyType() == 4 && copies.ToShort() != 1))
        text += "[1]";
    // The parent is already part of the text, so the address is resolved from the form set.
    zccFormAddress address(rError, mFormSet, text.c_str(), 0, 0);
    if (rError.IsError())
        return;
    zccForm* made = address.FindOrCreateForm(rError, true);
    if (rError.IsOK() && made != nullptr)
        out.push_back(made);
}

// Fills output with the instances to print, in the order of this list. mark asks for the
// statements as well, and force takes each instance whatever its record's condition.
void zipCWFPDataList::GatherForms(zpError& rError, zpMoveableArrayList& output, zccFormSet* formSet, uint16_t mark,
                                  uint16_t force)
{
    rError = 0;
    if (mTemplate == nullptr) {
        rError = kCWFPErrNoList;
        return;
    }
    if (formSet == nullptr) {
        rError = 6;
        return;
    }
    // Creating forms comes before the gathering, because the gathering indexes the form set's
    // instances in its constructor and would miss any made later. With force set, no forms are
    // created.
    if ((mTemplate->GetFlags() & kCWFPSetAllForms) != 0 && force == 0) {
        zipCWFPDataItOpenForms open(rError, *this, formSet);
        if (rError.IsOK())
            open.Run(rError);
        if (rError.IsError())
            return;
    }
    zipCWFPDataItGatherForms gather(rError, *this, output, formSet, mark, force);
    if (rError.IsOK())
        gather.Run(rError);
}
