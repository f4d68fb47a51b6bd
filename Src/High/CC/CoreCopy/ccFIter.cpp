// The whole of zccFormIterator and zccFormValueIterator: sorting, filtering and stepping.

#include "Src/High/CC/CoreCopy/ccFIter.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

// Walks forms and form values through filters. A form iterator first writes group marks onto the
// forms, then sorts its list if a sort key or grouping asks for it, and last installs
// MatchFunction, so that the base iterator hands out the forms Accepts lets through. The sort and
// match callbacks get the iterator back through their integer context. Group marks live on the
// forms and not in the iterator, so building another iterator over the same forms can change them
// under a walk in progress. The value iterator keeps just a position in its form's stored values
// and scans from there in either direction.
static const char kThisFile[] = "ccFIter";

namespace {

constexpr uint16_t kAliasClassID = 316;

// Elements must have been stored as zpBase pointers, since the static_cast from void* relies on
// it. The dynamic_cast then turns null or an object of another class into null, which the callers
// skip.
zccForm* AsForm(const void* element)
{
    return dynamic_cast<zccForm*>(static_cast<zpBase*>(const_cast<void*>(element)));
}

// A form without a template counts as having no flags, so it passes an excluding flag mask and
// fails a requiring one.
uint32_t TemplateFlags(const zccForm* form)
{
    return form->GetFormTemplate() != nullptr ? form->GetFormTemplate()->GetFlags() : 0;
}

// The children of form, then for each child its descendants built the same way.
zpError AddDescendants(zpMoveableArrayList& list, zccForm* form, bool direct)
{
    const uint16_t first = list.GetCount();
    for (uint16_t i = 0; i < form->GetChildCount(); ++i) {
        zccForm* child = AsForm(form->GetChildAt(i));
        if (child == nullptr)
            continue;
        // Deeper descendants get 0, which also clears marks left by an earlier walk. GetGroupHead
        // thus climbs from any descendant to the direct child above it.
        child->SetGroupMark(direct ? 1 : 0);
        zpError added = list.Append(child);
        if (added.IsError())
            return added;
    }
    // The bound is fixed before recursing because the recursive calls append to the same list.
    // With children A and B, where A has child A1 and B has B1, the list becomes A, B, A1, B1;
    // testing against the growing count would visit A1 a second time from here.
    const uint16_t last = list.GetCount();
    for (uint16_t i = first; i < last; ++i) {
        zpError added = AddDescendants(list, static_cast<zccForm*>(list.GetAt(i)), false);
        if (added.IsError())
            return added;
    }
    return zpError(0);
}

} // namespace

// ---- zccFormIterator ----

zccFormIterator::zccFormIterator(zpError& rError, zccFormSet* formSet, uint16_t nested, uint16_t groupMode,
                                 uint16_t sortAttributeID, uint16_t sortEntryIndex, const zctFormID& formIDFilter,
                                 uint16_t typeMask, uint32_t templateFlagMask, uint16_t exclude, uint16_t stateMask,
                                 const zctFormID& fieldFilter, uint16_t aliasCheck)
    : zpMoveableArrayIterator(formSet != nullptr ? &formSet->GetFormList() : nullptr), mGroupMode(groupMode),
      mNested(nested), mSortAttributeID(sortAttributeID), mSortEntryIndex(sortEntryIndex),
      mFormIDFilter(formIDFilter), mTypeMask(typeMask == 0 ? kAllTypes : typeMask),
      mTemplateFlagMask(templateFlagMask), mExclude(exclude), mStateMask(stateMask), mFieldFilter(fieldFilter),
      mAliasCheck(aliasCheck)
{
    // A form set's own list holds children too; unnested, only top-level forms are meant.
    if (mNested == 0)
        mTypeMask &= kTopLevelTypes;
    // Single and multi forms become group heads and the others are reset to 0, since an iterator
    // over one form may have marked its children 1 before.
    if (formSet != nullptr) {
        const zpMoveableArrayList& forms = formSet->GetFormList();
        for (uint16_t i = 0; i < forms.GetCount(); ++i) {
            if (zccForm* form = AsForm(forms.GetAt(i))) {
                const uint16_t type = form->GetFormType();
                form->SetGroupMark(type == zccForm::kTypeSingle || type == zccForm::kTypeMulti ? 1 : 0);
            }
        }
    }
    Start(rError);
}

zccFormIterator::zccFormIterator(zpError& rError, zccForm* form, uint16_t nested, uint16_t groupMode,
                                 uint16_t sortAttributeID, uint16_t sortEntryIndex, const zctFormID& formIDFilter,
                                 uint16_t typeMask, uint32_t templateFlagMask, uint16_t exclude, uint16_t stateMask,
                                 const zctFormID& fieldFilter, uint16_t aliasCheck)
    : zpMoveableArrayIterator(nullptr), mGroupMode(groupMode), mNested(nested), mSortAttributeID(sortAttributeID),
      mSortEntryIndex(sortEntryIndex), mFormIDFilter(formIDFilter),
      mTypeMask(typeMask == 0 ? kAllTypes : typeMask), mTemplateFlagMask(templateFlagMask), mExclude(exclude),
      mStateMask(stateMask), mFieldFilter(fieldFilter), mOverForm(1), mAliasCheck(aliasCheck)
{
    // A null form leaves the iterator without a list, but the filter is still installed.
    if (form == nullptr) {
        Start(rError);
        return;
    }
    // Unnested, the form's own child list is walked directly and each child is its own group head.
    // That list stays the form's property, so mPrivateList remains null and the destructor frees
    // nothing.
    if (mNested == 0) {
        for (uint16_t i = 0; i < form->GetChildCount(); ++i) {
            if (zccForm* child = AsForm(form->GetChildAt(i)))
                child->SetGroupMark(1);
        }
        SetList(&form->GetChildList());
    } else if (rError.IsOK()) {
        // Descendants are spread over many child lists, so they are gathered into a list this
        // iterator owns. If that fails, the constructor returns before SetList and Start, and the
        // destructor still frees whatever was built.
        mPrivateList = new (std::nothrow) zpMoveableArrayList();
        if (mPrivateList == nullptr) {
            rError = zpError(3);
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, "no memory for the descendants of a form"));
            return;
        }
        zpError built = AddDescendants(*mPrivateList, form, true);
        if (built.IsError()) {
            rError = built;
            return;
        }
        SetList(mPrivateList);
    }
    Start(rError);
}

zccFormIterator::~zccFormIterator()
{
    // The base destructor runs after this body, so the list is detached before it is deleted;
    // otherwise the base would still point to freed memory.
    SetList(nullptr);
    delete mPrivateList;
}

void zccFormIterator::Start(zpError& rError)
{
    // A failed sort is reported in rError but does not keep the filter from being installed.
    Sort(rError);
    // The qualified name is needed because this class's own SetFilter, with other parameters,
    // hides the base's.
    zpMoveableArrayIterator::SetFilter(&MatchFunction, reinterpret_cast<uintptr_t>(this));
}

void zccFormIterator::Sort(zpError& rError)
{
    if (rError.IsError())
        return;
    // Group mode 3 affects filtering only, so without a sort attribute it leaves the list in its
    // present order.
    if (mSortAttributeID == 0 && mGroupMode != 1 && mGroupMode != 2)
        return;
    zpError sorted = SortBy(&CompareFunction, reinterpret_cast<uintptr_t>(this));
    if (sorted.IsError())
        rError = sorted;
}

// The key is stored even when rError already holds an error, though no sort runs then. Setting
// attribute 0 without group mode 1 or 2 keeps the last order and does not restore an earlier one.
void zccFormIterator::SetSortKey(zpError& rError, uint16_t sortAttributeID, uint16_t sortEntryIndex)
{
    mSortAttributeID = sortAttributeID;
    mSortEntryIndex = sortEntryIndex;
    Sort(rError);
}

// Takes effect from the next match on, because MatchFunction reads these members at each call;
// nothing is sorted again.
void zccFormIterator::SetFilter(uint16_t typeMask, const zctFormID* formIDFilter, uint32_t templateFlagMask,
                                uint16_t exclude, uint16_t stateMask, const zctFormID* fieldFilter,
                                uint16_t aliasCheck)
{
    mTypeMask = typeMask == 0 ? kAllTypes : typeMask;
    // Same narrowing as in the form set constructor: 15 & 3 gives 3, while a mask of 12 gives 0
    // and then no form matches. An iterator over one form is exempt, since children are what it
    // walks.
    if (mOverForm == 0 && mNested == 0)
        mTypeMask &= kTopLevelTypes;
    if (formIDFilter != nullptr)
        mFormIDFilter = *formIDFilter;
    mTemplateFlagMask = templateFlagMask;
    mExclude = exclude;
    mStateMask = stateMask;
    if (fieldFilter != nullptr)
        mFieldFilter = *fieldFilter;
    mAliasCheck = aliasCheck;
}

// Restarts the walk with FirstMatch, so a caller in the middle of its own walk loses its place. A
// form that is in the list but refused by the filter yields null.
zccForm* zccFormIterator::FindForm(zccForm* form)
{
    for (zpBase* element = FirstMatch(); element != nullptr; element = NextMatch()) {
        if (element == form)
            return form;
    }
    return nullptr;
}

int16_t zccFormIterator::CompareForms(const zccForm* a, const zccForm* b) const
{
    const int16_t order = a->GetFormID().Compare(b->GetFormID());
    if (order != 0)
        return order;
    if (a->GetCopyNumber() != b->GetCopyNumber())
        return a->GetCopyNumber() < b->GetCopyNumber() ? -1 : 1;
    return 0;
}

// Depends on the marks set by the constructors; null means that neither the form nor an ancestor
// is marked.
zccForm* zccFormIterator::GetGroupHead(zccForm* form)
{
    for (zccForm* f = form; f != nullptr; f = f->GetParentForm()) {
        if (f->GetGroupMark() == 1)
            return f;
    }
    return nullptr;
}

// Reads the template string the sort goes by and turns it into a number, so that 9 comes before
// 10. False means there is no number: no template, a list that did not load, or no string at that
// index.
bool zccFormIterator::SortNumber(zccForm* form, int32_t& number) const
{
    zctForm* formTemplate = form->GetFormTemplate();
    if (formTemplate == nullptr)
        return false;
    zpString text;
    if (mSortAttributeID == kOwnStrings) {
        if (formTemplate->GetTemplateString(mSortEntryIndex, text).IsError())
            return false;
    } else {
        zctAttStringList strings(formTemplate, mSortAttributeID);
        if (strings.Load().IsError())
            return false;
        zpError got = strings.GetString(mSortEntryIndex, text);
        // Unloaded before the result is looked at, so that the loaded list is released on the
        // failing path too.
        strings.Unload();
        if (got.IsError())
            return false;
    }
    number = text.ToLong();
    return true;
}

// Compares two forms first by their group heads, which keeps a group together, and inside a group
// by mark, id and copy number. If head H1 has number 10 and H2 has 20, a descendant of H2 sorts
// after all of H1's group, however low its own id is.
int16_t zccFormIterator::Order(zccForm* a, zccForm* b) const
{
    const bool grouped = (mGroupMode == 1 || mGroupMode == 2) && mNested != 0;
    zccForm* headA = a;
    zccForm* headB = b;
    if (grouped) {
        if (zccForm* h = GetGroupHead(a))
            headA = h;
        if (zccForm* h = GetGroupHead(b))
            headB = h;
    }
    if (headA != headB) {
        if (mSortAttributeID != 0) {
            int32_t numberA = 0;
            int32_t numberB = 0;
            if (!SortNumber(headA, numberA) || !SortNumber(headB, numberB))
                return -1;
            if (numberA != numberB)
                return numberA < numberB ? -1 : 1;
        }
        return CompareForms(headA, headB);
    }
    // Getting here means both forms share a head or are the same form. The marked one is the head
    // itself and goes before its members.
    if (mGroupMode == 1 || mGroupMode == 2) {
        const bool headFirst = a->GetGroupMark() == 1;
        const bool headSecond = b->GetGroupMark() == 1;
        if (headFirst != headSecond)
            return headFirst ? -1 : 1;
    }
    return CompareForms(a, b);
}

int16_t zccFormIterator::CompareFunction(const zpBase* element, const void* key, uintptr_t context)
{
    const auto* self = reinterpret_cast<const zccFormIterator*>(context);
    zccForm* a = AsForm(element);
    zccForm* b = AsForm(key);
    if (a == nullptr || b == nullptr)
        return 0;
    return self->Order(a, b);
}

// Elements that are not forms are skipped like forms the filter refuses.
uint16_t zccFormIterator::MatchFunction(const void* element, uintptr_t context)
{
    const auto* self = reinterpret_cast<const zccFormIterator*>(context);
    zccForm* form = AsForm(element);
    return form != nullptr && self->Accepts(form) ? 1 : 0;
}

bool zccFormIterator::Accepts(zccForm* form) const
{
    // Comes before the shortcut below, so it also holds when no other filter is set.
    if (mAliasCheck != 0 && form->GetClassID() == kAliasClassID) {
        zpError error(0);
        if (!form->HasEnteredData(error))
            return false;
    }
    // With no filter set, a form passes whatever its type; the type check further down would
    // refuse types outside the four known ones.
    if (mFormIDFilter.IsBlank() && mFieldFilter.IsBlank() && mTypeMask == kAllTypes && mTemplateFlagMask == 0 &&
        mStateMask == 0)
        return true;
    // A mask of 0 here is the result of narrowing, as the constructors and SetFilter turn a given
    // 0 into all types.
    if (mTypeMask == 0)
        return false;
    // The flag test further down looks at one form's own template. When forms removed with their
    // parent are excluded, whatever lies below such a form must go as well, so the ancestors are
    // searched here.
    if (mExclude != 0 && (mTemplateFlagMask & zccForm::kFlagRemoveWithParent) != 0) {
        for (zccForm* up = form->GetParentForm(); up != nullptr; up = up->GetParentForm()) {
            if ((TemplateFlags(up) & zccForm::kFlagRemoveWithParent) != 0)
                return false;
        }
    }
    zccForm* tested = form;
    // In modes 1 and 3 the head is judged in place of the form, so a group passes or fails as a
    // whole, and a form without a head passes. Mode 2 sorts by group but still tests each form by
    // itself.
    if ((mGroupMode == 3 || mGroupMode == 1) && mNested != 0) {
        tested = GetGroupHead(form);
        if (tested == nullptr)
            return true;
    }
    if (!mFormIDFilter.IsBlank() && tested->GetFormID() != mFormIDFilter)
        return false;
    const uint16_t type = tested->GetFormType();
    if (type != zccForm::kTypeSingle && type != zccForm::kTypeMulti && type != zccForm::kTypeAssociated &&
        type != zccForm::kTypeItemization)
        return false;
    if ((type & mTypeMask) == 0)
        return false;
    // All bits of the state mask are required: with mask 6, a state of 2 is refused and 6 or 7
    // passes.
    if (mStateMask != 0 && (tested->GetStateFlags() & mStateMask) != mStateMask)
        return false;
    if (mTemplateFlagMask != 0) {
        // One shared bit is enough here, unlike the state mask. With mask 6 and template flags 2,
        // the form passes when mExclude is 0 and is refused otherwise.
        const bool shares = (TemplateFlags(tested) & mTemplateFlagMask) != 0;
        if (mExclude != 0 ? shares : !shares)
            return false;
    }
    if (!mFieldFilter.IsBlank()) {
        zpError error(0);
        // The value is looked at only between lock and unlock. A failed lock refuses the form with
        // nothing to unlock, and every later outcome goes through the single UnlockValues call.
        tested->LockValues(error);
        if (error.IsError())
            return false;
        bool present = false;
        const uint16_t number = tested->GetFieldNumber(error, mFieldFilter);
        if (error.IsOK() && number != 0) {
            const zccFormValue* value = tested->GetValue(error, number, 0, false);
            // A missing field, a missing value and a value whose data is 0 all count as not
            // present.
            present = error.IsOK() && value != nullptr && value->GetData() != 0;
        }
        tested->UnlockValues();
        if (!present)
            return false;
    }
    return true;
}

// ---- zccFormValueIterator ----

zccFormValueIterator::zccFormValueIterator(zccForm* form, uint8_t valueFlagMask, uint16_t stateMask, uint32_t wrap,
                                           bool exact)
    : mForm(form), mValueFlagMask(valueFlagMask), mWrap(wrap)
{
    // Without exact, the has-value bit joins the mask, so stored entries without a value are
    // passed over.
    mStateMasks.push_back(exact ? stateMask : static_cast<uint16_t>(stateMask | zccFormValue::kStateHasValue));
}

zccFormValueIterator::~zccFormValueIterator() = default;

void zccFormValueIterator::SetForm(zccForm* form)
{
    mForm = form;
    // A position belongs to one form's values, so a new form starts before its first value.
    // Changing the masks or the filter keeps the position.
    mPosition = -1;
}

zccForm* zccFormValueIterator::GetForm() const
{
    return mForm;
}

// Masks are used as given, without the has-value bit being added. An empty vector makes Matches
// refuse every value.
void zccFormValueIterator::SetStateMasks(const std::vector<uint16_t>& masks)
{
    mStateMasks = masks;
}

void zccFormValueIterator::SetFilter(uint8_t valueFlagMask, uint16_t stateMask, bool exact)
{
    mValueFlagMask = valueFlagMask;
    mStateMasks.clear();
    mStateMasks.push_back(exact ? stateMask : static_cast<uint16_t>(stateMask | zccFormValue::kStateHasValue));
}

// All the value flags must be set, and the state must contain at least one whole mask. With masks
// 1 and 6, state 4 fails both while state 6 passes by the second; a mask of 0 fits any state.
bool zccFormValueIterator::Matches(const zccFormValue* value) const
{
    if (value == nullptr || (value->GetFlags() & mValueFlagMask) != mValueFlagMask)
        return false;
    for (uint16_t mask : mStateMasks) {
        if ((value->GetStateFlags() & mask) == mask)
            return true;
    }
    return false;
}

// Keeps a read error apart from a null value: the first ends a scan, the second is just no match.
zccFormValue* zccFormValueIterator::At(int32_t position, bool& failed)
{
    zpError error(0);
    zccFormValue* value = mForm->GetValueAt(error, static_cast<uint16_t>(position));
    if (error.IsError()) {
        failed = true;
        return nullptr;
    }
    return value;
}

zccFormValue* zccFormValueIterator::Scan(int32_t from, int32_t to, int32_t step, bool& failed)
{
    // Both ends count, and a range that is already past its end, such as 0 to -1 for a form
    // without values, reads nothing. mPosition moves only on a match; after a miss the caller sets
    // it.
    for (int32_t p = from; (step > 0 ? p <= to : p >= to) && !failed; p += step) {
        zccFormValue* value = At(p, failed);
        if (!failed && Matches(value)) {
            mPosition = p;
            return value;
        }
    }
    return nullptr;
}

zccFormValue* zccFormValueIterator::Next()
{
    if (mForm == nullptr) {
        mPosition = -1;
        return nullptr;
    }
    const int32_t count = mForm->GetValueCount();
    // Previous leaves the position at the count when it runs out, and values may have gone since
    // the last step; either way the walk restarts at the front.
    if (mPosition >= count)
        mPosition = -1;
    const int32_t old = mPosition;
    bool failed = false;
    if (zccFormValue* value = Scan(old + 1, count - 1, 1, failed))
        return value;
    // The second pass runs up to and including the old position. With 5 values and position 2 the
    // order is 3, 4, 0, 1, 2, so a lone matching value is found again. Starting before the first
    // value, one pass has already covered everything.
    if (!failed && mWrap != 0 && old >= 0) {
        if (zccFormValue* value = Scan(0, old, 1, failed))
            return value;
    }
    // After a miss the next call starts from the front again, even without wrap.
    mPosition = -1;
    return nullptr;
}

// Mirror image of Next: a position of -1 is taken as the count, so the walk starts at the last
// value. With 5 values and position 2 it reads 1, 0 and, when wrapping, 4, 3, 2.
zccFormValue* zccFormValueIterator::Previous()
{
    if (mForm == nullptr) {
        mPosition = -1;
        return nullptr;
    }
    const int32_t count = mForm->GetValueCount();
    if (mPosition < 0)
        mPosition = count;
    const int32_t old = mPosition;
    bool failed = false;
    if (zccFormValue* value = Scan(old - 1, 0, -1, failed))
        return value;
    if (!failed && mWrap != 0 && old < count) {
        if (zccFormValue* value = Scan(count - 1, old, -1, failed))
            return value;
    }
    mPosition = count;
    return nullptr;
}

zccFormValue* zccFormValueIterator::First()
{
    mPosition = -1;
    return Next();
}

zccFormValue* zccFormValueIterator::Last()
{
    // One past the last value, so that Previous begins with the last one.
    mPosition = mForm != nullptr ? mForm->GetValueCount() : 0;
    return Previous();
}

// Runs one step under the form's value lock and copies the field number and index out before
// unlocking, so no value pointer leaves the lock. Both stay 0 when nothing matches or the lock
// fails; in the latter case the position does not move either.
template <class Step>
void zccFormValueIterator::Locked(zpError& rError, uint16_t& fieldNumber, uint16_t& index, Step step)
{
    fieldNumber = 0;
    index = 0;
    if (rError.IsError() || mForm == nullptr)
        return;
    mForm->LockValues(rError);
    if (rError.IsError())
        return;
    if (const zccFormValue* value = step()) {
        fieldNumber = value->GetFieldNumber();
        index = value->GetElementIndex();
    }
    mForm->UnlockValues();
}

void zccFormValueIterator::FirstPosition(zpError& rError, uint16_t& fieldNumber, uint16_t& index)
{
    Locked(rError, fieldNumber, index, [this] { return First(); });
}

void zccFormValueIterator::NextPosition(zpError& rError, uint16_t& fieldNumber, uint16_t& index)
{
    Locked(rError, fieldNumber, index, [this] { return Next(); });
}

void zccFormValueIterator::PreviousPosition(zpError& rError, uint16_t& fieldNumber, uint16_t& index)
{
    Locked(rError, fieldNumber, index, [this] { return Previous(); });
}

void zccFormValueIterator::LastPosition(zpError& rError, uint16_t& fieldNumber, uint16_t& index)
{
    Locked(rError, fieldNumber, index, [this] { return Last(); });
}
