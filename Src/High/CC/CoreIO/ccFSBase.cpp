// zccFormSetBase: its forms by id and number, the change count and comparing.

#include "Src/High/CC/CoreIO/ccFSBase.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccFBase.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/High/CC/CoreIO/ccStoreCx.h"
#include "Src/High/CC/CoreIO/ccStrMap.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Keeps the forms of a form set in two sorted lists, by id and copy number and by form number, and
// reads and writes the set as a header record followed by a map of form sections. AddForm and
// RemoveForm keep both lists in step with mListed, and the look-ups bisect while a list is flagged
// sorted. Write and Read go through header and forms in the same order; the header comes first
// because its flags and byte order govern what follows. A mode or kind of 0, 1 or 2 selects the
// change counter and the forms concerned.
static const char kThisFile[] = "Src/High/CC/CoreIO/ccFSBase";
// The directory reader raises its errors under the directory's name.
static const char kInfoFile[] = "Src/High/CC/CoreIO/ccFSInfo";

// WriteHeader stores this name instead of the set's own id in mode 2, and ReadInfo tests for it to
// choose the template list checksum, so writer and directory reader must agree on the text.
const char zccFormSetBase::kSharedName[] = "SHAREDFORALL";

namespace {

// Callers pass their own __LINE__, so the error points at the place of failure and not at this
// helper.
zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    return zpCodedError(code, kThisFile, line, text);
}

// The cast is unchecked, so the lists may hold nothing but zccFormBase objects and nulls. A null
// entry comes back as null, which callers have to test for where nulls can occur.
zccFormBase* AsForm(zpBase* p)
{
    return static_cast<zccFormBase*>(p);
}

// Reads a u16-counted name; error 3 when no buffer can be had.
bool ReadName(zpError& rError, zccProcessStream& in, zpString& name)
{
    uint16_t length = 0;
    in >> length;
    in.GetStatus(rError);
    if (rError.IsError())
        return false;
    // The extra byte holds the closing zero, and gives an empty name a valid buffer too. The sum
    // is computed in unsigned int, so a length of 65535 gives 65536 and does not wrap to 0.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[length + 1u]);
    if (!buffer) {
        rError = Coded(3, __LINE__, "no memory for a form-set name");
        return false;
    }
    zosRawBlock block;
    // The length goes in as the number of bytes wanted and is compared after the read to detect a
    // short one. For an empty name the read is skipped, both stay 0 and the check passes.
    block.length = length;
    block.data = buffer.get();
    if (length != 0)
        in >> block;
    in.GetStatus(rError);
    // A name cut short is the stream's end, whether or not the stream said so.
    if (rError.IsOK() && block.length != length)
        rError = Coded(146, __LINE__, "a form-set name is cut short");
    if (rError.IsError())
        return false;
    buffer[length] = 0;
    rError = name.Assign(buffer.get(), length);
    return rError.IsOK();
}

// The first place in the id-and-copy list at or after (id, copy); a copy of
// 65536 gives the end of the id's run.
uint16_t IdLowerBound(const zpMoveableArrayList& list, const char* id, uint32_t copy)
{
    // Entries before low order before the key, and those from high on do not. The list must be
    // sorted and free of nulls. With copies 1, 2 and 3 of an id at places 4, 5 and 6, copy 2 gives
    // 5, and 65536 gives 7 because no 16-bit copy number reaches it.
    uint32_t low = 0;
    uint32_t high = list.GetCount();
    while (low < high) {
        const uint32_t middle = (low + high) / 2;
        const zccFormBase* form = AsForm(list.GetAt(static_cast<uint16_t>(middle)));
        const int r = std::memcmp(form->GetFormID().GetChars(), id, 8);
        if (r < 0 || (r == 0 && form->GetCopyNumber() < copy))
            low = middle + 1;
        else
            high = middle;
    }
    return static_cast<uint16_t>(low);
}

// The first place in the form-number list at or after number.
uint16_t NumberLowerBound(const zpMoveableArrayList& list, uint32_t number)
{
    // Same bisection on one key. In a list with numbers 2, 5 and 9, asking for 5 gives place 1, 6
    // gives place 2, and 10 gives 3, the count.
    uint32_t low = 0;
    uint32_t high = list.GetCount();
    while (low < high) {
        const uint32_t middle = (low + high) / 2;
        if (AsForm(list.GetAt(static_cast<uint16_t>(middle)))->GetFormNumber() < number)
            low = middle + 1;
        else
            high = middle;
    }
    return static_cast<uint16_t>(low);
}

// The place of form in a sorted list, looked for among the equal keys from
// first on; in a list that is not sorted, or when not met there, the whole
// list is searched. The count when the form is not in the list.
template <class SameKey>
uint32_t PlaceOf(const zpMoveableArrayList& list, const zccFormBase* form, uint16_t first, SameKey sameKey)
{
    // The pointer decides and not the key, so the answer is this very form. Equal keys stand
    // together in a sorted list, so the first entry with another key ends the quick probe.
    if (list.GetSortedFlag())
        for (uint32_t i = first; i < list.GetCount(); ++i) {
            const zccFormBase* at = AsForm(list.GetAt(static_cast<uint16_t>(i)));
            if (at == form)
                return i;
            if (!sameKey(at))
                break;
        }
    // i runs one above the place it tests, so the unsigned counter can stop at 0 without wrapping.
    for (uint32_t i = list.GetCount(); i > 0; --i)
        if (list.GetAt(static_cast<uint16_t>(i - 1)) == form)
            return i - 1;
    return list.GetCount();
}

bool SameIdAndCopy(const zccFormBase* a, const char* id, uint16_t copy)
{
    return std::memcmp(a->GetFormID().GetChars(), id, 8) == 0 && a->GetCopyNumber() == copy;
}

// Where form stands in the id-and-copy list (the count when it is not there).
uint32_t IdPlaceOf(const zpMoveableArrayList& list, const zccFormBase* form)
{
    // The key is taken from the form as it is now, so the quick probe works while the form still
    // has the id and copy number it was listed under. After a change the whole list may have to be
    // walked.
    const char* id = form->GetFormID().GetChars();
    const uint16_t copy = form->GetCopyNumber();
    return PlaceOf(list, form, IdLowerBound(list, id, copy),
                   [&](const zccFormBase* at) { return SameIdAndCopy(at, id, copy); });
}

// a orders before b in the id-and-copy list.
bool IdOrderedBefore(const zccFormBase* a, const zccFormBase* b)
{
    return zccFormBase::CompareInFormList(a, b, 0) < 0;
}

// The first place in the id-and-copy list where form may stand.
uint16_t ListLowerBound(const zpMoveableArrayList& list, const zccFormBase* form)
{
    // Starts from the place found by id and copy number and bisects on with the list's own compare
    // function, so that function has the last word on where the form goes.
    uint32_t low = IdLowerBound(list, form->GetFormID().GetChars(), form->GetCopyNumber());
    uint32_t high = list.GetCount();
    while (low < high) {
        const uint32_t middle = (low + high) / 2;
        if (IdOrderedBefore(AsForm(list.GetAt(static_cast<uint16_t>(middle))), form))
            low = middle + 1;
        else
            high = middle;
    }
    return static_cast<uint16_t>(low);
}

} // namespace

zccFormSetBase::zccFormSetBase(zpError& rError, zccEntity* entity)
    : mForms(10, 10, &zccFormBase::CompareInFormList), mEntity(entity),
      mFormsByNumber(10, 10, &zccFormBase::CompareByNumber)
{
    // Both lists are still empty. They are sorted before a form can arrive because the look-ups
    // take their quick path only when GetSortedFlag holds.
    mForms.Sort();
    mFormsByNumber.Sort();
    if (rError.IsError() || mEntity == nullptr)
        return;
    rError = mEntity->AddFormSet(this);
}

zccFormSetBase::~zccFormSetBase()
{
    // The set leaves its entity before its forms are taken down.
    if (mEntity != nullptr)
        mEntity->RemoveFormSet(this);
    // The loop ends because RemoveForm shortens mForms on every pass. Removal comes before Delete,
    // so a form that takes itself out while being deleted finds itself unlisted already. Null
    // entries are removed and not deleted.
    while (mForms.GetCount() != 0) {
        zccFormBase* form = AsForm(mForms.GetAt(static_cast<uint16_t>(mForms.GetCount() - 1)));
        zpError removed(0);
        RemoveForm(removed, form);
        if (form != nullptr) {
            zpError ignored(0);
            form->Delete(ignored);
        }
    }
    mForms.FreeStorage();
    mFormsByNumber.FreeStorage();
}

int zccFormSetBase::Compare(const zpBase& other) const
{
    // An object of another type has no mID to compare with, so the base class decides the order.
    const zccFormSetBase* o = dynamic_cast<const zccFormSetBase*>(&other);
    if (o == nullptr)
        return zpBase::Compare(other);
    int r = mID.Compare(o->mID.GetText());
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

zccFormBase* zccFormSetBase::GetFormAt(uint16_t index) const
{
    return AsForm(mForms.GetAt(index));
}

uint32_t zccFormSetBase::GetChangeCount(uint16_t kind) const
{
    // Kinds beyond 2 have no counter and give 0.
    switch (kind) {
    case 0: return mCounter0;
    case 1: return mCounter1;
    case 2: return mCounter2;
    default: return 0;
    }
}

bool zccFormSetBase::IsChanged(uint16_t kind) const
{
    // An unknown kind is answered with true, so a caller treats it as changed, although
    // GetChangeCount gives 0 for it.
    switch (kind) {
    case 0: return mChanged0 != 0;
    case 1: return mChanged1 != 0;
    case 2: return mChanged2 != 0;
    default: return true;
    }
}

bool zccFormSetBase::IsClosing() const
{
    return mClosing != 0 || (mEntity != nullptr && mEntity->IsClosing());
}

void zccFormSetBase::SetModified()
{
    // Concerns kind 0 alone. The mark is passed up to the entity, while the counter stays as it
    // is; IncrementChangeCount raises that first and then comes here.
    mChanged0 = 1;
    if (mEntity != nullptr)
        mEntity->SetModified();
}

void zccFormSetBase::IncrementChangeCount(uint16_t kind)
{
    // Kind 0 also marks the entity as modified through SetModified. Kinds 1 and 2 stay within the
    // form set, and other kinds change nothing.
    switch (kind) {
    case 0:
        ++mCounter0;
        SetModified();
        break;
    case 1:
        ++mCounter1;
        mChanged1 = 1;
        break;
    case 2:
        ++mCounter2;
        mChanged2 = 1;
        break;
    default:
        break;
    }
}

void zccFormSetBase::SetState(uint16_t state)
{
    // Setting the same state again does not count as a change. A new state raises the flag of kind
    // 0 but neither its counter nor the entity's modified mark.
    if (state != mState)
        mChanged0 = 1;
    mState = state;
}

// ---------------------------------------------------------------- form lists

void zccFormSetBase::AddForm(zpError& rError, zccFormBase* form)
{
    if (rError.IsError())
        return;
    // Membership is entered first, so running out of memory here leaves both lists untouched. A
    // form already in mListed is not entered a second time.
    if (!mListed.Contains(form) && !mListed.Insert(form, 0)) {
        rError = Coded(3, __LINE__, "no memory to list a form");
        return;
    }
    // A load adds its forms in their order: with no null ever listed, one that goes last is
    // placed on one comparison instead of a search.
    if (form == nullptr)
        mNullListed = true;
    rError = mNullListed ? mForms.InsertSortedStrict(form) : mForms.InsertSortedStrictNullFree(form);
    if (rError.IsOK()) {
        // A form has to stand in both lists or in neither. If the second insertion fails, the
        // first is undone, and UnlistForm below takes back the membership.
        rError = mNullListed ? mFormsByNumber.InsertSortedStrict(form)
                             : mFormsByNumber.InsertSortedStrictNullFree(form);
        if (rError.IsError())
            mForms.RemoveItem(form);
    }
    if (rError.IsError())
        UnlistForm(form);
    else if (form != nullptr && form->GetLinkList().GetCount() != 0)
        NoteLinkOwner(form);
}

void zccFormSetBase::NoteLinkOwner(zccFormBase* form)
{
    // Forms not yet listed are passed over, since AddForm notes them when they join with links
    // already in place.
    if (!mLinkOwnersKnown || !mListed.Contains(form))
        return;
    try {
        mLinkOwners.insert(form);
    } catch (...) {
        // A set that lacks one owner would mislead whoever relies on it. It is therefore emptied
        // and marked as unknown, and later calls return at once while the flag is off.
        mLinkOwners.clear();
        mLinkOwnersKnown = false;
    }
}

void zccFormSetBase::RemoveForm(zpError&, zccFormBase* form)
{
    // A form takes itself out more than once on its way out: the later calls cost nothing.
    if (!UnlistForm(form))
        return;
    // Dropped along with the membership, so no pointer to a form about to be deleted stays behind.
    mLinkOwners.erase(form);
    // A null has no id or number to search by, so the lists look for the pointer themselves.
    if (form == nullptr) {
        mForms.RemoveItem(form);
        mFormsByNumber.RemoveItem(form);
        return;
    }
    const uint32_t number = form->GetFormNumber();
    // A closing form set takes its forms from the back: those need no search.
    auto isLast = [form](const zpMoveableArrayList& list) {
        return list.GetCount() != 0 && list.GetAt(static_cast<uint16_t>(list.GetCount() - 1)) == form;
    };
    // Each list is asked separately for its last entry, because the two orders differ. With form B
    // numbered 1 and form A numbered 2, B is last by id and A is last by number.
    mForms.RemoveAt(static_cast<uint16_t>(isLast(mForms) ? mForms.GetCount() - 1u : IdPlaceOf(mForms, form)));
    mFormsByNumber.RemoveAt(static_cast<uint16_t>(
        isLast(mFormsByNumber) ? mFormsByNumber.GetCount() - 1u
                               : PlaceOf(mFormsByNumber, form, NumberLowerBound(mFormsByNumber, number),
                                         [&](const zccFormBase* at) { return at->GetFormNumber() == number; })));
}

zccFormBase* zccFormSetBase::FindForm(const char formID[8], uint16_t copyNumber) const
{
    // Every field write finds its form: the sorted list is searched here in line, in the list's
    // own order (id bytes, then copy number; the list holds each pair once).
    if (mForms.GetSortedFlag()) {
        const uint32_t count = mForms.GetCount();
        // Callers walking the copies of a form ask for the same copy again or for the next one:
        // the place last found and the one after it are tried before a search over cold forms.
        // The list holds each pair once, so a match there is the form a search would find.
        const uint32_t last = mLastFoundPlace.load(std::memory_order_relaxed);
        // The remembered place is a hint that insertions and removals can make stale, so it is
        // bounded by count and the key is checked again. With 4 remembered, places 4 and 5 are
        // tried; from a fresh place 0, places 0 and 1.
        for (uint32_t at = last; at < count && at <= last + 1u; ++at) {
            const zccFormBase* form = AsForm(mForms.GetAt(static_cast<uint16_t>(at)));
            if (form != nullptr && form->GetCopyNumber() == copyNumber &&
                std::memcmp(form->GetFormID().GetChars(), formID, 8) == 0) {
                // Relaxed order is enough, because the value is checked against the list before
                // use and no other data is published through it.
                mLastFoundPlace.store(at, std::memory_order_relaxed);
                return AsForm(mForms.GetAt(static_cast<uint16_t>(at)));
            }
        }
        uint32_t low = 0;
        uint32_t high = count;
        while (low < high) {
            const uint32_t middle = (low + high) / 2;
            const zccFormBase* form = AsForm(mForms.GetAt(static_cast<uint16_t>(middle)));
            if (form == nullptr)
                break;  // not a list this search knows: the list's own search below
            const int r = std::memcmp(form->GetFormID().GetChars(), formID, 8);
            if (r == 0 && form->GetCopyNumber() == copyNumber) {
                mLastFoundPlace.store(middle, std::memory_order_relaxed);
                return AsForm(mForms.GetAt(static_cast<uint16_t>(middle)));
            }
            if (r < 0 || (r == 0 && form->GetCopyNumber() < copyNumber))
                low = middle + 1;
            else
                high = middle;
        }
        // A search that ran to its end has proved the pair absent. One broken off at a null still
        // has low below high and goes on to the list's own Find.
        if (low >= high)
            return nullptr;
    }
    zccFormBase::IdKey key{formID, copyNumber};
    return AsForm(mForms.Find(&key, &zccFormBase::CompareByIdAndCopyKey));
}

void zccFormSetBase::PrefetchFormsAfterLastFound(uint16_t count) const noexcept
{
    // Without the sort order, the places after the last one found say nothing about which form is
    // asked for next.
    if (!mForms.GetSortedFlag())
        return;
    const uint32_t total = mForms.GetCount();
    const uint32_t from = mLastFoundPlace.load(std::memory_order_relaxed) + 1u;
    // Starts one past the last hit: with place 4 remembered and a count of 3, places 5, 6 and 7
    // are fetched, as far as the list reaches. A prefetch changes no state, so a stale place costs
    // no more than the wasted fetch.
    for (uint32_t at = from; at < total && at < from + count; ++at) {
        const zccFormBase* form = AsForm(mForms.GetAt(static_cast<uint16_t>(at)));
        if (form == nullptr)
            continue;
        // The object's first line (its type), the id and the copy number just after the id.
        const char* id = reinterpret_cast<const char*>(&form->GetFormID());
        __builtin_prefetch(form);
        __builtin_prefetch(id);
        __builtin_prefetch(id + sizeof(zctFormID) + sizeof(uint32_t));
    }
}

bool zccFormSetBase::GetFormRange(const zctFormID& formID, uint16_t& first, uint16_t& last) const
{
    // Set before the sort test, so a false answer leaves an empty range behind and not old values.
    first = 0;
    last = 0;
    if (!mForms.GetSortedFlag())
        return false;
    // last is one past the run. Copies at places 4, 5 and 6 give 4 and 7. An id without forms
    // gives the same place twice and still returns true, so callers must test for an empty range.
    first = IdLowerBound(mForms, formID.GetChars(), 0);
    last = IdLowerBound(mForms, formID.GetChars(), 0x10000);
    return true;
}

void zccFormSetBase::RenumberForm(zpError& rError, zccFormBase* form, uint16_t copyNumber)
{
    if (form == nullptr || form->GetCopyNumber() == copyNumber)
        return;
    // With the form not listed, or the list not sorted, there is no order to keep, and the number
    // alone is changed.
    if (!mListed.Contains(form) || !mForms.GetSortedFlag()) {
        form->SetCopyNumber(copyNumber);
        return;
    }
    // The place must be found before the number changes, because IdPlaceOf searches by the number
    // the form has now.
    const uint32_t place = IdPlaceOf(mForms, form);
    form->SetCopyNumber(copyNumber);
    if (place >= mForms.GetCount())
        return;
    // Copies renumbered one after another mostly keep their place.
    const auto at = static_cast<uint16_t>(place);
    // A form fits when it does not order before its predecessor and its successor does not order
    // before it. With copies 1, 2 and 3 of one id, turning 3 into 4 leaves it in place, while
    // turning 1 into 5 fails against the successor 2 and moves it.
    const bool previousFits = at == 0 || !IdOrderedBefore(form, GetFormAt(static_cast<uint16_t>(at - 1)));
    const bool nextFits =
        at + 1u >= mForms.GetCount() || !IdOrderedBefore(GetFormAt(static_cast<uint16_t>(at + 1)), form);
    if (previousFits && nextFits)
        return;
    // The form comes out first, so that ListLowerBound bisects a list that is in order without it.
    // The form-number list needs no move, since its key has not changed.
    mForms.RemoveAt(at);
    const zpError inserted =
        mForms.InsertAt(ListLowerBound(mForms, form), form);
    if (inserted.IsError()) {
        // The list had the room a moment ago; should it fail, the form leaves both lists.
        UnlistForm(form);
        mFormsByNumber.RemoveItem(form);
        if (rError.IsOK())
            rError = inserted;
    }
}

zccFormBase* zccFormSetBase::FindFormByNumber(uint32_t number) const
{
    // A load asks for each new form's own number, past the last one listed: no search for that.
    // Otherwise the list's own bisection, in line.
    if (mFormsByNumber.GetSortedFlag()) {
        const uint16_t count = mFormsByNumber.GetCount();
        const zccFormBase* last = count != 0 ? AsForm(mFormsByNumber.GetAt(static_cast<uint16_t>(count - 1))) : nullptr;
        // With numbers 1 to 40 listed, a request for 41 ends here after one comparison. An empty
        // list or a null last entry goes on to the bisection.
        if (last != nullptr && last->GetFormNumber() < number)
            return nullptr;
        // Signed bounds are needed: high becomes -1 for an empty list, or when the number lies
        // below the first entry, and that ends the loop.
        int32_t low = 0;
        int32_t high = int32_t(count) - 1;
        while (low <= high) {
            const int32_t middle = (low + high) / 2;
            zccFormBase* form = AsForm(mFormsByNumber.GetAt(static_cast<uint16_t>(middle)));
            if (form == nullptr)
                break;  // not a list this search knows: the list's own search below
            const uint32_t at = form->GetFormNumber();
            if (at == number)
                return form;
            if (at < number)
                low = middle + 1;
            else
                high = middle - 1;
        }
        // The bounds have crossed, so the number is not listed. After a break at a null they have
        // not, and the list's own Find takes over.
        if (low > high)
            return nullptr;
    }
    return AsForm(mFormsByNumber.Find(&number, &zccFormBase::CompareByNumberKey));
}

zccFormBase* zccFormSetBase::FindFormByUUIDText(const zctFormID& formID, const std::string& uuidText) const
{
    // A walk per look-up made reading every copy of a form by its UUID quadratic. The index
    // learns of no change, so a hit must still be listed with the same id and text, and a miss
    // builds it again.
    const auto walk = [&]() -> zccFormBase* {
        for (uint16_t i = 0; i < mForms.GetCount(); ++i) {
            zccFormBase* form = AsForm(mForms.GetAt(i));
            if (form != nullptr && form->GetUUIDText() == uuidText && form->GetFormID() == formID)
                return form;
        }
        return nullptr;
    };
    // Forms without a UUID text are left out of the index, so an empty text can be answered by the
    // walk alone.
    if (uuidText.empty())
        return walk();
    // The id takes up exactly 8 bytes at the front, so no two different pairs of id and text can
    // run together into the same key.
    const auto keyOf = [](const zctFormID& id, const std::string& text) {
        return std::string(id.GetChars(), 8) + text;
    };
    // Membership is tested first because an indexed pointer may belong to a form that is gone.
    // mListed compares the pointer without following it, and the calls on the form come after
    // that.
    const auto valid = [&](zccFormBase* form) {
        return mListed.Contains(form) && form->GetUUIDText() == uuidText && form->GetFormID() == formID;
    };
    const std::string key = keyOf(formID, uuidText);
    if (auto it = mByUUIDText.find(key); it != mByUUIDText.end() && valid(it->second))
        return it->second;
    try {
        // emplace keeps the first form entered under a key. The index is filled in list order, so
        // for duplicates it gives the same form as the walk.
        mByUUIDText.clear();
        for (uint16_t i = 0; i < mForms.GetCount(); ++i)
            if (zccFormBase* form = AsForm(mForms.GetAt(i)); form != nullptr && !form->GetUUIDText().empty())
                mByUUIDText.emplace(keyOf(form->GetFormID(), form->GetUUIDText()), form);
    } catch (...) {
        // A half-filled index is thrown away when memory runs out, and the walk still gives the
        // right answer, just more slowly.
        mByUUIDText.clear();
        return walk();
    }
    auto it = mByUUIDText.find(key);
    return it != mByUUIDText.end() && valid(it->second) ? it->second : walk();
}

zpError zccFormSetBase::ResortFormLists()
{
    // Both lists are sorted even when the first sort fails. If both fail, the first error is the
    // one returned.
    zpError result = mForms.Sort();
    zpError second = mFormsByNumber.Sort();
    return result.IsError() ? result : second;
}

// While a list is unsorted, GetFormRange answers false, FindForm and FindFormByNumber leave the
// work to the list's Find, and removals walk the whole list. ResortFormLists ends that state.
void zccFormSetBase::MarkFormListsUnsorted(bool first, bool second)
{
    // The lists offer no way to clear the flag alone: rebuild them unsorted.
    if (first && mForms.GetCount() > 1) {
        // The second list holds the pointers while the first is freed and set up anew, and the
        // entries go back in their old sequence. A list of one entry or none is in order anyway
        // and is left alone.
        zpMoveableArrayList copy(mForms.GetCount(), 10, mForms.GetCompareFunction());
        for (uint16_t i = 0; i < mForms.GetCount(); ++i)
            copy.Append(mForms.GetAt(i));
        mForms.FreeStorage();
        mForms.Init(10, 10, &zccFormBase::CompareInFormList);
        for (uint16_t i = 0; i < copy.GetCount(); ++i)
            mForms.Append(copy.GetAt(i));
    }
    if (second && mFormsByNumber.GetCount() > 1) {
        zpMoveableArrayList copy(mFormsByNumber.GetCount(), 10, mFormsByNumber.GetCompareFunction());
        for (uint16_t i = 0; i < mFormsByNumber.GetCount(); ++i)
            copy.Append(mFormsByNumber.GetAt(i));
        mFormsByNumber.FreeStorage();
        mFormsByNumber.Init(10, 10, &zccFormBase::CompareByNumber);
        for (uint16_t i = 0; i < copy.GetCount(); ++i)
            mFormsByNumber.Append(copy.GetAt(i));
    }
}

// ---------------------------------------------------------------- writing

void zccFormSetBase::WriteHeader(zpError& rError, zosStream& out, uint32_t mode)
{
    if (rError.IsError())
        return;
    const uint16_t flags = mFlags;
    rError = out.GetStatus();
    if (rError.IsError())
        return;
    // Mode 2 is written under the shared name, since its record does not stand for this one set's
    // id.
    const char* name = mode == 2 ? kSharedName : mID.GetText();
    const uint16_t nameLength = static_cast<uint16_t>(std::strlen(name));
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    // Mode 0 stores all three counters, in the order 0, 2, 1, and ReadHeader assigns them back in
    // that order. The other modes store their own counter in the first word and leave the other
    // two at 0.
    if (mode == 0) {
        a = mCounter0;
        b = mCounter2;
        c = mCounter1;
    } else if (mode == 1) {
        a = mCounter1;
    } else {
        a = mCounter2;
    }
    out << kRecordMarker << nameLength;
    if (nameLength != 0) {
        zosRawBlock block;
        block.length = nameLength;
        // The block type serves reading too and so wants a writable pointer; here the name is just
        // read from.
        block.data = const_cast<char*>(name);
        out << block;
    }
    // Order and widths are the record format, and ReadHeader and ReadInfo must be changed along
    // with it. The state takes one byte, so its value has to fit into 0 to 255.
    out << static_cast<uint8_t>(mSwapped != 0 ? 1 : 0) << static_cast<uint8_t>(0)
        << static_cast<uint8_t>(mState & 0xFF) << a << b << c << flags << mTemplateChecksum
        << static_cast<uint16_t>(zccEntityHeader::kFormatLevel) << mMarkedValueCount;
    // Nine zero words close the record. ReadHeader skips the same nine after kRecordMarker, so the
    // two counts must match.
    for (int i = 0; i < 9; ++i)
        out << static_cast<uint32_t>(0);
    rError = out.GetStatus();
}

void zccFormSetBase::WriteHeaderForMode(zpError& rError, zosStream& out, uint32_t mode)
{
    if (rError.IsError())
        return;
    uint32_t current = 0;
    if (mEntity != nullptr)
        current = mode == 2 ? mEntity->GetTemplateListChecksum() : mEntity->GetTemplateChecksum(mID);
    // A checksum of 0 means the entity has none to offer, and the one already held is kept.
    // CopyToStream calls WriteHeader directly and so passes on the checksum it has read.
    if (current != 0)
        mTemplateChecksum = current;
    WriteHeader(rError, out, mode);
}

void zccFormSetBase::Write(zpError& rError, zosStream& out, uint16_t commit, uint32_t mode,
                           zccStoreContext* context)
{
    if (rError.IsError())
        return;
    rError = out.GetStatus();
    // The flags must be settled before the header goes out, as it stores them. Marking sets 0x10
    // and 0x04, but the other branch clears 0x10 alone: 0x01 becomes 0x15, and after a later
    // unmarked write 0x05.
    if (context != nullptr && context->MarksStoredFormSets())
        mFlags = static_cast<uint16_t>(mFlags | 0x14);
    else
        mFlags = static_cast<uint16_t>(mFlags & ~0x10);
    if (rError.IsError())
        return;
    WriteHeaderForMode(rError, out, mode);
    if (rError.IsError())
        return;
    WriteForms(rError, out, mode, context);
    if (rError.IsError())
        return;
    // Without commit the set still counts as changed after the write. The flags of kinds 1 and 2
    // are left alone in either case.
    if (commit != 0)
        mChanged0 = 0;
    mVersionMismatch = 0;
}

void zccFormSetBase::WriteForms(zpError& rError, zosStream& out, uint32_t mode, zccStoreContext* context)
{
    if (rError.IsError())
        return;
    rError = out.GetStatus();
    if (rError.IsError())
        return;
    // The forms are chosen in a pass of their own, because the map in front of them has to know
    // its number of sections before the first form is stored.
    std::vector<uint16_t> indices;
    try {
        indices.reserve(mForms.GetCount());
    } catch (const std::bad_alloc&) {
        rError = Coded(3, __LINE__, "no memory for the list of forms to write");
        return;
    }
    for (uint16_t i = 0; i < mForms.GetCount(); ++i) {
        zccFormBase* form = AsForm(mForms.GetAt(i));
        if (form == nullptr)
            continue;
        const uint16_t type = form->GetFormType();
        // Forms of types 4 and 8 are not stored in any mode. The rest go into the stream of the
        // mode that equals their change kind.
        if (type != 4 && type != 8 && form->GetChangeKind() == mode)
            indices.push_back(i);
    }
    // One entry more than there are forms: the last one marks the end of the last form. Three
    // forms give 4 entries, and ReadForms takes one off again to get 3.
    zccStreamMap map(rError, kFormMapMarker, static_cast<uint16_t>(indices.size() + 1));
    // The map goes out once ahead of the forms to take up its room, and Rewrite puts it out again
    // when the sections have been added.
    map.Write(rError, out);
    for (uint16_t index : indices) {
        if (rError.IsError())
            break;
        zccFormBase* form = AsForm(mForms.GetAt(index));
        // The entry is fetched and tested again, since the list may have changed while earlier
        // forms were being stored.
        if (form == nullptr) {
            rError = Coded(kccErrFormGone, __LINE__, "a form to write is no longer in the form set");
            break;
        }
        map.AddSection(rError, out);
        if (rError.IsOK())
            form->Store(rError, out, static_cast<uint16_t>(mode), context);
    }
    if (rError.IsError())
        return;
    map.AddSection(rError, out);
    map.Rewrite(rError, out);
}

// ---------------------------------------------------------------- reading

void zccFormSetBase::ReadHeader(zpError& rError, zccProcessStream& in, uint32_t mode, zccLoadContext& lc)
{
    if (rError.IsError())
        return;
    uint8_t marker = 0;
    in >> marker;
    in.GetStatus(rError);
    if (rError.IsOK() && marker != kRecordMarker && marker != kOldRecordMarker)
        rError = Coded(kccErrBadFormSetRecord, __LINE__, "a form-set record does not begin with its marker");
    if (rError.IsError()) {
        lc.ReportError(rError, zccLoadContext::kLevelStream);
        // Reading goes on only if the report has left rError clear and the context holds no fatal
        // error.
        if (rError.IsError() || lc.HasFatalError())
            return;
    }
    zpString name;
    ReadName(rError, in, name);
    if (lc.ReportError(rError, zccLoadContext::kLevelStream))
        return;
    lc.SetContextText(name);

    uint8_t swapped = 0;
    uint8_t reserved = 0;
    uint8_t state = 0;
    uint32_t a = 0, b = 0, c = 0;
    uint16_t flags = 0;
    uint32_t checksum = 0;
    uint16_t level = 0;
    uint32_t marked = 0;
    in >> swapped >> reserved >> state >> a >> b >> c >> flags >> checksum >> level;
    // A record with the older marker ends after the level. Reading further words there would eat
    // into the data that follows it.
    if (marker == kRecordMarker) {
        in >> marked;
        for (int i = 0; i < 9; ++i) {
            uint32_t ignored = 0;
            in >> ignored;
        }
    }
    in.GetStatus(rError);
    if (lc.ReportError(rError, zccLoadContext::kLevelStream))
        return;

    // Passes on the bit that Write sets in mFlags for a store context that marks its form sets.
    lc.SetSectionFlags(static_cast<uint16_t>(flags & 0x10));
    uint32_t current = 0;
    const zccEntityHeader* header = lc.GetHeader();
    if (mode == 0) {
        // The id is assigned before BindTemplate is called, and the state and counters follow once
        // binding has gone through.
        mID.Assign(name);
        BindTemplate(rError, lc);
        if (lc.ReportError(rError, zccLoadContext::kLevelStream))
            return;
        mState = state;
        mCounter0 = a;
        // From kFormatLevel on, the record's own byte tells whether values are swapped. For lower
        // levels the entity header's kind decides: kind 4 gives 1, kind 2 gives 0, whatever the
        // byte says.
        if (header == nullptr || header->GetFormatLevel() >= zccEntityHeader::kFormatLevel)
            mSwapped = swapped != 0 ? 1 : 0;
        else
            mSwapped = (header->GetKind() >= 3 && header->GetKind() <= 5) ? 1 : 0;
        mCounter2 = b;
        mCounter1 = c;
        mMarkedValueCount = marker == kRecordMarker ? marked : 0;
        mFlags = flags;
        if (mEntity != nullptr)
            current = mEntity->GetTemplateChecksum(name);
    } else if (mode == 2) {
        // Compares the stored count with the one held, which a mode 0 record brings in. With 7
        // held, a stored 7 clears the flag, while a 9 is taken over and marks kind 2 as changed. A
        // stored 0 counts as changed even when 0 is held.
        if (a == mCounter2 && a != 0) {
            mChanged2 = 0;
        } else {
            mCounter2 = a;
            mChanged2 = 1;
        }
        if (mEntity != nullptr)
            current = mEntity->GetTemplateListChecksum();
    } else {
        // Same rule for kind 1 and its counter.
        if (a == mCounter1 && a != 0) {
            mChanged1 = 0;
        } else {
            mCounter1 = a;
            mChanged1 = 1;
        }
        if (mEntity != nullptr)
            current = mEntity->GetTemplateChecksum(name);
    }
    mTemplateChecksum = checksum;
    // The flag is raised here but not lowered by a matching checksum; Write resets it. A quiet
    // load does not raise it.
    if (checksum != current && !lc.IsQuiet())
        mVersionMismatch = 1;
    lc.SetModifiedOnLoad(mVersionMismatch);
    // On a mismatch the count moves away from the stored one and the other two kinds count as
    // changed, so data kept for the old template is not taken as current.
    if (mVersionMismatch != 0) {
        ++mCounter0;
        mChanged2 = 1;
        mChanged1 = 1;
    }
}

void zccFormSetBase::Read(zpError& rError, zccProcessStream& in, uint32_t mode, zccLoadContext& lc)
{
    if (rError.IsError())
        return;
    in.GetStatus(rError);
    if (rError.IsError())
        return;
    ReadHeader(rError, in, mode, lc);
    if (rError.IsError())
        return;
    // A scan looks for one form set by name. ReadHeader has put the name just read into the
    // context text, and for any other set the forms are left unread.
    if (lc.IsScan() && lc.GetSourceName() != lc.GetContextText())
        return;
    const zccEntityHeader* header = lc.GetHeader();
    // Must follow ReadHeader, which sets mSwapped, and precede the forms, whose values are to be
    // swapped. For lower format levels the stream is not switched here.
    if ((header == nullptr || header->GetFormatLevel() >= zccEntityHeader::kFormatLevel) && mSwapped != 0)
        in.SetSwapping(true);
    ReadForms(rError, in, mode, lc);
    // Loading a set's own data does not make it modified, so the flag is cleared after a
    // successful mode 0 read.
    if (rError.IsOK() && mode == 0)
        mChanged0 = 0;
    // The byte order belongs to the stream just read. Reset here, a later WriteHeader stores 0.
    mSwapped = 0;
}

void zccFormSetBase::ReadForms(zpError& rError, zccProcessStream& in, uint32_t mode, zccLoadContext& lc)
{
    if (rError.IsError())
        return;
    zccStreamMap map(kFormMapMarker);
    map.Read(rError, in);
    if (lc.ReportError(rError, zccLoadContext::kLevelStream))
        return;
    zosStream* stream = in.GetStream();
    if (stream == nullptr) {
        rError = Coded(108, __LINE__, "no stream to read forms from");
        lc.ReportError(rError, zccLoadContext::kLevelStream);
        return;
    }
    if (!lc.IsPurposeFormSet()) {
        // Signed on purpose: a map without entries gives -1, and the loop does not run.
        const int n = static_cast<int>(map.GetCount()) - 1;
        // Comes before the first form is made, and an error from it can stop the load.
        if (mode == 0 && !lc.IsQuiet()) {
            RaiseLoadEvent(rError);
            if (lc.ReportError(rError, zccLoadContext::kLevelStream))
                return;
        }
        for (int i = 0; i < n; ++i) {
            map.SeekToSection(rError, *stream, static_cast<uint16_t>(i));
            // Out of memory is reported without a stop: it still ends the loop.
            if (lc.ReportError(rError, zccLoadContext::kLevelItem) || rError.IsError())
                break;
            zccFormBase* form = NewForm(rError);
            if (rError.IsOK() && form == nullptr)
                rError = Coded(118, __LINE__, "the form set made no form to read");
            if (lc.ReportError(rError, zccLoadContext::kLevelStream) || rError.IsError() || form == nullptr) {
                // The form has not been loaded or listed yet, so it is deleted directly; delete on
                // a null does nothing.
                delete form;
                break;
            }
            form->Load(rError, in, this, mode, lc, 1);
            if (rError.IsOK())
                continue;
            // A form that failed before joining the lists is still ours to
            // delete; a listed one goes with the form set unless it is dropped.
            bool listed = false;
            // Load may fail before or after the form has joined the lists, and who must delete it
            // depends on that. The pointer itself is looked for, as the form's keys may be half
            // read.
            for (uint16_t k = 0; !listed && k < mForms.GetCount(); ++k)
                listed = mForms.GetAt(k) == form;
            // An abandoned item costs this one form and the loop goes on with the next section.
            // Other errors, or a fatal one in the context, end the loop.
            const bool dropOnly = rError.GetCode() == kccErrItemAbandoned && !lc.HasFatalError();
            if (dropOnly) {
                rError = zpError(0);
                zpError ignored(0);
                if (listed)
                    form->Delete(ignored);
                else
                    zccFormBase::DiscardUnlisted(form);
                continue;
            }
            if (!listed)
                zccFormBase::DiscardUnlisted(form);
            break;
        }
    }
    // Reached after a break as well, and for loads that skip the forms, so the stream is moved
    // past the whole section.
    map.SeekToEnd(rError, *stream);
    lc.ReportError(rError, zccLoadContext::kLevelStream);
}

void zccFormSetBase::CopyToStream(zpError& rError, zccProcessStream& source, zosStream& target, uint32_t mode,
                                  uint32_t endPosition, zccLoadContext& lc)
{
    if (rError.IsError())
        return;
    // This object serves as the carrier: ReadHeader fills its fields and WriteHeader writes them
    // out again. The bytes after the header are copied without being interpreted.
    ReadHeader(rError, source, mode, lc);
    if (rError.IsError())
        return;
    WriteHeader(rError, target, mode);
    if (rError.IsError())
        return;
    uint8_t buffer[128];
    uint32_t position = source.GetPosition();
    while (position < endPosition) {
        // The last piece is cut to what remains: 300 bytes go over as 128, 128 and 44. A position
        // at or past the end copies nothing.
        const uint32_t chunk = endPosition - position < sizeof buffer ? endPosition - position : sizeof buffer;
        zosRawBlock block;
        block.length = chunk;
        block.data = buffer;
        source >> block;
        source.GetStatus(rError);
        if (rError.IsOK() && block.length != chunk)
            rError = Coded(120, __LINE__, "the section to copy is cut short");
        if (lc.ReportError(rError, zccLoadContext::kLevelStream))
            break;
        // Set again because the read may have altered the block's length.
        block.length = chunk;
        target << block;
        rError = target.GetStatus();
        if (lc.ReportError(rError, zccLoadContext::kLevelStream))
            break;
        position += chunk;
    }
    // When the context has recorded a fatal error, the caller gets that one in place of the
    // latest.
    if (rError.IsError() && lc.HasFatalError())
        rError = lc.GetFatalError();
}

// Does nothing and leaves the error as it was, so ReadForms goes straight on to the forms.
void zccFormSetBase::RaiseLoadEvent(zpError&) {}

void zccFormSetBase::BindTemplate(zpError&, zccLoadContext&) {}

void zccFormSetBase::SetFormSetInfo(const HeaderData& data)
{
    mTemplateChecksum = data.templateChecksum;
    // The checksum is looked up by mID, so the id must be set before this call.
    if (mEntity != nullptr && mEntity->GetTemplateChecksum(mID) != data.templateChecksum)
        mVersionMismatch = 1;
    mState = data.state;
    mCounter0 = data.kind0Counter;
    mCounter2 = data.kind2Counter;
    mCounter1 = data.kind1Counter;
    // Flags are added to those already held: 0x01 with 0x08 gives 0x09, and no bit is cleared.
    mFlags = static_cast<uint16_t>(mFlags | data.flags);
    zpError ignored(0);
    RaiseLoadEvent(ignored);
}

// ---------------------------------------------------------------- directory

void zccFormSetBase::ReadInfo(zpError& rResult, zccEntity* entity, zccProcessStream& in, zccFormSetInfo& info)
{
    // An error passed in is discarded here, whereas the other readers return on it at once.
    rResult = zpError(0);
    in.GetStatus(rResult);
    if (rResult.IsError())
        return;
    uint8_t marker = 0;
    in >> marker;
    in.GetStatus(rResult);
    if (rResult.IsError())
        return;
    if (marker != kRecordMarker && marker != kOldRecordMarker) {
        rResult = zpError(kccErrBadFormSetRecord);
        rResult.AddContext(zpCStringContext(kInfoFile, __LINE__, "a form-set section has no form-set record"));
        return;
    }
    zpString name;
    if (!ReadName(rResult, in, name))
        return;
    info.SetName(name);
    info.SetId(-1);
    uint8_t swapped = 0, reserved = 0, state = 0;
    uint32_t a = 0, b = 0, c = 0;
    uint16_t flags = 0;
    in >> swapped >> reserved >> state >> a >> b >> c >> flags;
    in.GetStatus(rResult);
    if (rResult.IsError())
        return;
    // The first counter word belongs to the mode the record was written in: counter 0, 1 or 2.
    info.SetRecordWord(a);
    // Three single bits are picked from the flags. 0x0A gives 1 for bit 1, 0 for bit 0 and 1 for
    // bit 3.
    info.SetKindBit1(static_cast<uint16_t>((flags >> 1) & 1));
    info.SetKindBit0(static_cast<uint16_t>(flags & 1));
    info.SetKindBit3(static_cast<uint16_t>((flags >> 3) & 1));
    // Reading stops after the checksum. The stream is left inside the record, so whoever reads on
    // must position it first.
    uint32_t stored = 0;
    in >> stored;
    in.GetStatus(rResult);
    if (rResult.IsError())
        return;
    // Without an entity this stays 0, and a stored checksum other than 0 is reported as a
    // mismatch.
    uint32_t current = 0;
    if (entity != nullptr)
        current = name == kSharedName ? entity->GetTemplateListChecksum() : entity->GetTemplateChecksum(name);
    info.SetMismatch(stored != current ? 1 : 0);
}
