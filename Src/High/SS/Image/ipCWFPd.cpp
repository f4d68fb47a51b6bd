// The print data list: categories, records, building and editing.
#include <algorithm>
#include <cstring>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/Image/ipCWFP.h"
#include "Src/High/SS/Image/ipCWFPcat.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

namespace {

// The four conditions a record may hold. GatherForms acts on them: 1 takes no form, 2 asks
// HasPORValue, 3 asks zipHasPrintableData and 4 takes each instance.
bool ValidCondition(uint32_t c) { return c >= 1 && c <= 4; }

}  // namespace

// Either sign is enough, the copy type or the flag. Such templates are kept out of the listed
// records by BuildFromTemplates, and their forms are gathered through their parents.
bool zipIsStatementTemplate(const zctForm* form)
{
    return form != nullptr && (form->GetCopyType() == 8 || (form->GetFlags() & kCWFPFormStatement) != 0);
}

// --- info ---

zipCWFPInfo::zipCWFPInfo(zpError& rError, zipCWFP& owner, uint16_t index)
{
    if (rError.IsOK())
        owner.GetEntryInfo(rError, *this, index);
}

uint32_t zipCWFPInfoCategoryIndex(const zipCWFPInfo& info) { return info.mCategoryIndex; }

// The index is unsigned here, so a form without a category, -1 in the record, becomes 0xFFFFFFFF
// and compares behind those that have one.
int zipCWFPInfoCompareByCategory(const zipCWFPInfo& a, const zipCWFPInfo& b)
{
    return a.mCategoryIndex < b.mCategoryIndex ? -1 : (a.mCategoryIndex > b.mCategoryIndex ? 1 : 0);
}

// --- record ---

void zipCWFPData::GetInfo(zpError& rError, zipCWFPInfo& info, const zipCWFPData* previous) const
{
    rError = 0;
    info.mFormID = mFormID;
    info.mCondition = mCondition;
    info.mDefaultCondition = mDefaultCondition;
    info.mChangeable = IsChangeable() ? 1 : 0;
    // A record is in place when the one now before it has the order number that RelinkOrder noted
    // for its predecessor. With orders 10, 20, 30 the third record notes 20; moved behind 10, it
    // is no longer in place. The first record has no predecessor, so its flag answers instead.
    if (previous != nullptr)
        info.mInPlace = mPreviousOrder == previous->mOrder ? 1 : 0;
    else
        info.mInPlace = (mFlags & kCWFPFirst) != 0 ? 1 : 0;
    info.mReserved = 0;
    info.mCategoryName.Assign(mCategoryName.c_str());
    info.mCategoryIndex = uint32_t(mCategoryIndex);
    info.mOrder = mOrder;
}

void zipCWFPData::SetCondition(zpError& rError, uint32_t condition)
{
    if (!ValidCondition(condition)) {
        rError = 6;
        return;
    }
    rError = 0;
    // For a record that may not be changed, a valid condition is accepted without an error but has
    // no effect.
    if (IsChangeable())
        mCondition = condition;
}

void zipCWFPData::Validate(zpError& rError, const zipCWFPDataList& list, bool checkFormID) const
{
    // 0xFFFF is refused as an order number in both fields. The form lookup is left to the caller's
    // choice: writing skips it, and reading asks for it only in a strict read with a matching
    // check sum.
    bool ok = ValidCondition(mCondition) && ValidCondition(mDefaultCondition) && mPreviousOrder != 0xFFFF &&
              mOrder != 0xFFFF;
    if (ok && checkFormID)
        ok = list.GetFormSetTemplate() != nullptr && list.GetFormSetTemplate()->FindForm(mFormID) != nullptr;
    rError = ok ? 0 : kCWFPErrInvalid;
}

int zipCWFPCompareFormID(const zipCWFPData& record, const zctFormID& formID) { return record.mFormID.Compare(formID); }

int zipCWFPCompareByFormID(const zipCWFPData& a, const zipCWFPData& b) { return a.mFormID.Compare(b.mFormID); }

int zipCWFPCompareByOrder(const zipCWFPData& a, const zipCWFPData& b)
{
    return a.mOrder < b.mOrder ? -1 : (a.mOrder > b.mOrder ? 1 : 0);
}

int zipCWFPCompareBySequence(const zipCWFPData& a, const zipCWFPData& b)
{
    return a.mSequence < b.mSequence ? -1 : (a.mSequence > b.mSequence ? 1 : 0);
}

// --- list ---

zipCWFPDataList::~zipCWFPDataList() { Clear(); }

// The vector holds plain pointers that this list owns. Deleting a listed record also frees the
// unlisted ones chained behind it through mNext, and mLastRecord is dropped because it may point
// to one of them.
void zipCWFPDataList::Clear()
{
    for (zipCWFPData* record : mListed)
        delete record;
    mListed.clear();
    mLeading.reset();
    mLastRecord = nullptr;
    mRecordCount = 0;
}

// Listed records go into the vector; an unlisted one hangs on the record before it, or starts the
// leading chain when there is none. So an unlisted record travels with its listed head when
// entries are moved or sorted. Records must arrive in print order, since mLastRecord decides where
// the next one is attached.
void zipCWFPDataList::AppendInOrder(std::unique_ptr<zipCWFPData> record)
{
    // Kept because the smart pointer is emptied by whichever branch takes the record.
    zipCWFPData* raw = record.get();
    if (record->IsListed()) {
        mListed.push_back(record.release());
    } else if (mLastRecord != nullptr) {
        mLastRecord->mNext = std::move(record);
    } else {
        mLeading = std::move(record);
    }
    mLastRecord = raw;
}

// The leading chain comes first, then each listed record followed by its own chain. The pointers
// stay owned by the list and last until Clear.
std::vector<zipCWFPData*> zipCWFPDataList::GetPrintOrder() const
{
    std::vector<zipCWFPData*> out;
    for (zipCWFPData* r = mLeading.get(); r != nullptr; r = r->GetNext())
        out.push_back(r);
    for (zipCWFPData* head : mListed)
        for (zipCWFPData* r = head; r != nullptr; r = r->GetNext())
            out.push_back(r);
    return out;
}

// Flattens the attribute into one entry for each form id, in category order and, within a
// category, in the order GetNext gives. A missing or refused attribute leaves the table empty and
// is not an error for the caller.
void zipCWFPDataList::LoadCategories()
{
    mCategories.clear();
    if (mTemplate == nullptr)
        return;
    zcwfpAttCategoryFSData categories(mTemplate);
    if (categories.Load().IsError())
        return;
    std::vector<zipCWFPCategoryEntry> entries;
    zcwfpAttFSCategory category;
    std::vector<zctFormID> ids;
    uint16_t read = 0;
    while (categories.GetNext(category, ids)) {
        zpString name;
        category.GetName(name);
        for (const zctFormID& id : ids)
            entries.push_back({id, std::string(name.GetText() != nullptr ? name.GetText() : "")});
        // GetNext appends, so without this the ids of one category would be entered again under
        // the next name.
        ids.clear();
        ++read;
    }
    // A cut block gives no table at all.
    if (read == categories.GetCount())
        mCategories = std::move(entries);
    categories.Unload();
}

// The result is the position in the flat table, not the number of the category: with categories of
// 2 and 3 ids, the first id of the second gives 2. An id entered twice is found at its first
// place.
int32_t zipCWFPDataList::FindCategory(const zctFormID& formID, std::string& name) const
{
    name.clear();
    for (size_t i = 0; i < mCategories.size(); ++i)
        if (mCategories[i].mFormID == formID) {
            name = mCategories[i].mName;
            return int32_t(i);
        }
    return -1;
}

// Makes one record for each template that is not excluded by its flag, sorts them by order number
// and hands them to AppendInOrder. The old records are dropped before the mode is checked, so a
// bad mode or a failing template leaves the list empty.
void zipCWFPDataList::BuildFromTemplates(zpError& rError, uint32_t mode, uint32_t checkSum,
                                         const std::vector<zctForm*>& templates)
{
    if (mTemplate == nullptr) {
        rError = kCWFPErrNoList;
        return;
    }
    rError = 0;
    Clear();
    mMode = mode;
    mCheckSum = checkSum;
    LoadCategories();
    if (mode < 1 || mode > 5) {
        rError = 6;
        return;
    }
    // Records are collected here first, so an error on a later template frees them and adds
    // nothing to the list.
    std::vector<std::unique_ptr<zipCWFPData>> built;
    for (zctForm* form : templates) {
        if (form == nullptr || (form->GetFlags() & kCWFPFormNotListed) != 0)
            continue;
        auto record = std::make_unique<zipCWFPData>();
        record->mFormID = form->GetFormID();
        record->mCategoryIndex = FindCategory(record->mFormID, record->mCategoryName);
        const uint16_t order = form->GetNumber9();
        zctPrintParameters info;
        form->GetPrintParameters(rError, info);
        if (rError.IsError())
            return;
        const uint32_t condition = info.GetNumber(uint16_t(mode));
        // A record without the listed flag still prints by its condition; it just has no entry
        // that GetAt or MoveEntries can reach.
        const bool listed = info.mFlagA != 0 && !zipIsStatementTemplate(form);
        record->mCondition = record->mDefaultCondition = condition;
        record->mPreviousOrder = record->mOrder = order;
        // Changeable is given only together with listed, so mFlagB alone has no effect.
        record->mFlags = uint8_t((listed ? kCWFPListed : 0) | (listed && info.mFlagB != 0 ? kCWFPChangeable : 0));
        built.push_back(std::move(record));
    }
    // Stable, so templates with the same order number stay in the order they were passed in.
    std::stable_sort(built.begin(), built.end(),
                     [](const auto& a, const auto& b) { return zipCWFPCompareByOrder(*a, *b) < 0; });
    mRecordCount = uint32_t(built.size());
    for (auto& record : built)
        AppendInOrder(std::move(record));
    RelinkOrder();
}

void zipCWFPDataList::BuildFromAllTemplates(zpError& rError, uint32_t mode, uint32_t checkSum)
{
    if (mTemplate == nullptr) {
        rError = kCWFPErrNoList;
        return;
    }
    BuildFromTemplates(rError, mode, checkSum, mTemplate->GetFormList());
}

// Limits the list to templates that have an instance in formSet, which must be built on the very
// same template object as this list. An instance without a template ends it with error 4 before
// the old records are touched.
void zipCWFPDataList::BuildFromFormSet(zpError& rError, zccFormSet* formSet, uint32_t mode)
{
    if (mTemplate == nullptr || formSet == nullptr || formSet->GetFormSetTemplate() != mTemplate) {
        rError = kCWFPErrNoList;
        return;
    }
    std::vector<zctForm*> templates;
    const zpMoveableArrayList& forms = formSet->GetFormList();
    for (uint16_t i = 0; i < forms.GetCount(); ++i) {
        zccForm* form = static_cast<zccForm*>(forms.GetAt(i));
        zctForm* t = form != nullptr ? form->GetFormTemplate() : nullptr;
        if (t == nullptr) {
            rError = 4;
            return;
        }
        // Several copies of a form share one template and must give one record.
        if (std::find(templates.begin(), templates.end(), t) == templates.end())
            templates.push_back(t);
    }
    // Sorting by id makes ties in order number come out by form id, whatever order the instances
    // have.
    std::sort(templates.begin(), templates.end(),
              [](zctForm* a, zctForm* b) { return a->GetFormID().Compare(b->GetFormID()) < 0; });
    BuildFromTemplates(rError, mode, 0, templates);
}

// The index counts listed records only; unlisted ones have no index.
zipCWFPData* zipCWFPDataList::GetAt(zpError& rError, uint32_t index) const
{
    if (mTemplate == nullptr) {
        rError = kCWFPErrNoList;
        return nullptr;
    }
    if (index >= mListed.size()) {
        rError = 5;
        return nullptr;
    }
    rError = 0;
    return mListed[index];
}

void zipCWFPDataList::GetEntryInfo(zpError& rError, zipCWFPInfo& info, uint32_t index) const
{
    zipCWFPData* record = GetAt(rError, index);
    // The predecessor is the listed record before it, as in RelinkOrder; unlisted records in
    // between do not count.
    if (record != nullptr)
        record->GetInfo(rError, info, index == 0 ? nullptr : mListed[index - 1]);
}

void zipCWFPDataList::SetCondition(zpError& rError, uint32_t condition, uint32_t index)
{
    zipCWFPData* record = GetAt(rError, index);
    if (record == nullptr)
        return;
    record->SetCondition(rError, condition);
    if (rError.IsOK())
        mFlags |= 1;
}

// Moves the block first to last, both included, by distance places towards the front when negative
// is set, else towards the end. Nothing changes unless the whole block stays inside the list.
void zipCWFPDataList::MoveEntries(zpError& rError, uint32_t first, uint32_t last, uint32_t distance,
                                  uint16_t negative)
{
    if (mTemplate == nullptr) {
        rError = kCWFPErrNoList;
        return;
    }
    if (distance > 2147483645u) {
        rError = 6;
        return;
    }
    // Compared in 64 bits, so last + distance cannot wrap round and pass the test.
    const uint64_t count = mListed.size();
    const bool inside = first <= last && last < count &&
                        (negative != 0 ? uint64_t(first) >= distance : uint64_t(last) + distance < count);
    if (!inside) {
        rError = 5;
        return;
    }
    rError = 0;
    if (distance == 0)
        return;
    mFlags |= 1;
    // A rotation shifts the passed entries to the other side of the block. Moving 3 to 4 up by 2
    // rotates the range 1 to 4, so they land at 1 and 2 and the former 1 and 2 follow at 3 and 4.
    auto begin = mListed.begin();
    if (negative != 0)
        std::rotate(begin + (first - distance), begin + first, begin + last + 1);
    else
        std::rotate(begin + first, begin + last + 1, begin + last + 1 + distance);
}

void zipCWFPDataList::ResetConditions(zpError& rError)
{
    if (mTemplate == nullptr) {
        rError = kCWFPErrNoList;
        return;
    }
    rError = 0;
    zipCWFPDataItResetCondition reset(rError, *this);
    reset.Run(rError);
}

void zipCWFPDataList::ResetOrder(zpError& rError)
{
    if (mTemplate == nullptr) {
        rError = kCWFPErrNoList;
        return;
    }
    rError = 0;
    // Only the listed records are sorted; the unlisted ones chained to them come along.
    std::stable_sort(mListed.begin(), mListed.end(),
                     [](const zipCWFPData* a, const zipCWFPData* b) { return zipCWFPCompareByOrder(*a, *b) < 0; });
}

void zipCWFPDataList::ClearInsertedFlags(zpError& rError)
{
    if (mTemplate == nullptr) {
        rError = kCWFPErrNoList;
        return;
    }
    rError = 0;
    zipCWFPDataItClearInsertedFlag clear(rError, *this);
    clear.Run(rError);
}

// Notes the present order as the one GetInfo compares with. MoveEntries does not call it, which is
// why a moved entry shows as out of place.
void zipCWFPDataList::RelinkOrder()
{
    for (size_t i = 0; i < mListed.size(); ++i) {
        if (i == 0)
            mListed[i]->mFlags |= kCWFPFirst;
        else
            mListed[i]->mPreviousOrder = mListed[i - 1]->mOrder;
    }
}
