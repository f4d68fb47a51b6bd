// zccFormBase: building, parents and children, bands, comparing and the stored ids.

#include "Src/High/CC/CoreIO/ccFBase.h"

#include <cstring>

#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/High/CC/CoreIO/ccFormHT.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/High/CC/CoreIO/ccStoreCx.h"
#include "Src/High/CC/CoreIO/ccStrMap.h"
#include "Src/High/CC/CoreIO/ccVStrTb.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Keeps a form's place in the tree of its form set and stores and loads the form as one record.
// The record is a header, a string table number and then groups for values, tables, children and
// links, each led by a section map that lets a reader seek or pass over it. Store and Load recurse
// through the children. While loading, a form joins the form set before its children are read,
// because a child looks its parent up there by number. Destroy takes a form and everything below
// it out of those shared lists again. The comparison functions at the end define the orders for
// such lists.
static const char kThisFile[] = "Src/High/CC/CoreIO/ccFBase";

namespace {

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    return zpCodedError(code, kThisFile, line, text);
}

template <class T>
int16_t Order(T a, T b)
{
    // Compares instead of subtracting: a difference such as 40000 - 0 does not fit int16_t and
    // would come out negative.
    return a < b ? -1 : (a > b ? 1 : 0);
}

const zccFormBase* AsForm(const zpBase* p)
{
    // The cast is unchecked, so the comparison functions that use it may only be given lists whose
    // elements are forms.
    return static_cast<const zccFormBase*>(p);
}

int16_t CompareIds(const char* a, const char* b)
{
    // Compares 8 bytes whatever they hold, so both sides need 8 readable bytes and the same
    // padding; a zero byte does not end the comparison.
    int r = std::memcmp(a, b, 8);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int16_t CompareTables(const zpBase* element, const void* key, uintptr_t)
{
    int r = element->Compare(*static_cast<const zpBase*>(key));
    // Reduced to -1, 0 or 1 before narrowing, since a result such as 65536 would become 0 in an
    // int16_t and make two different tables look equal.
    return static_cast<int16_t>(r < 0 ? -1 : (r > 0 ? 1 : 0));
}

int16_t CompareChildren(const zpBase* element, const void* key, uintptr_t)
{
    int r = element->Compare(*static_cast<const zpBase*>(key));
    return static_cast<int16_t>(r < 0 ? -1 : (r > 0 ? 1 : 0));
}

// Reads a u16-counted id of at most 8 characters; a longer one is a bad record.
bool ReadId(zpError& rError, zccProcessStream& in, zctFormID& id, uint16_t& length)
{
    length = 0;
    in >> length;
    in.GetStatus(rError);
    if (rError.IsError())
        return false;
    // Refused here to give it the bad-record code. The character reader below also rejects it, but
    // without an error, and it would then be reported as cut short.
    if (length > 8) {
        rError = Coded(kccErrBadFormRecord, __LINE__, "an id in a form record is longer than 8 characters");
        return false;
    }
    char chars[9];
    if (!zccReadStoredIdChars(rError, in, length, chars)) {
        // Cut short: the stream's end, as the stream would say it.
        if (rError.IsOK())
            rError = Coded(146, __LINE__, "an id in a form record is cut short");
        return false;
    }
    id.SetRaw(chars);
    return true;
}

zosStream* StreamOf(zpError& rError, zccProcessStream& in)
{
    // An error already present is kept. Callers get a null stream back in either case and pass
    // rError to the load context before they dereference it.
    zosStream* stream = in.GetStream();
    if (stream == nullptr && rError.IsOK())
        rError = Coded(108, __LINE__, "no stream to read a form from");
    return stream;
}

} // namespace

// Counts up to the first blank or zero byte, at most 8: an id held as AB and six blanks gives 2, a
// full id gives 8 without a look past its end. Nothing after an inner blank is counted.
uint16_t zccStoredIdLength(const zctFormID& id)
{
    const char* chars = id.GetChars();
    uint16_t n = 0;
    while (n < 8 && chars[n] != ' ' && chars[n] != 0)
        ++n;
    return n;
}

// Writes a 16-bit count and that many characters, without padding or terminator. An empty id is
// the count 0 alone, which the reader turns back into 8 blanks.
void zccWriteStoredId(zosStream& out, const zctFormID& id)
{
    const uint16_t n = zccStoredIdLength(id);
    out << n;
    if (n != 0) {
        zosRawBlock block;
        block.length = n;
        block.data = const_cast<char*>(id.GetChars());
        out << block;
    }
}

bool zccReadStoredIdChars(zpError& rError, zccProcessStream& in, uint16_t length, char (&chars)[9])
{
    // The blanks come first and the read overwrites only the front, so a stored ABC becomes ABC,
    // five blanks and a zero, the padded shape the 8-byte comparisons need.
    std::memset(chars, ' ', 8);
    chars[8] = 0;
    if (length > 8)
        return false;
    if (length == 0)
        return true;
    zosRawBlock block;
    block.length = length;
    block.data = chars;
    in >> block;
    in.GetStatus(rError);
    // The block's length can come back smaller than asked for, so it is compared as well as the
    // status.
    return rError.IsOK() && block.length == length;
}

// Links get no comparison function and stay in the order they were added. Children have one, but
// their list is not sorted here, so AddChildForm appends until something sorts it.
zccFormBase::zccFormBase(zccFormSetBase* formSet)
    : mLinks(1, 1), mChildren(1, 1, &CompareChildren), mTables(1, 1, &CompareTables), mFormSet(formSet)
{
    mParentFieldID.SetText("");
    // An empty list sorts at once and stays sorted as tables join it.
    mTables.Sort();
}

zccFormBase::~zccFormBase()
{
    // Children still here were never destroyed: they may still sit in the form set's lists.
    while (!mChildren.IsEmpty()) {
        // Out of the list before it is deleted: the child's Destroy calls RemoveChildForm on this
        // form, which then finds nothing to remove. Taking null entries out as well lets the loop
        // end.
        auto* child = static_cast<zccFormBase*>(mChildren.RemoveLast());
        if (child != nullptr) {
            zpError ignored(0);
            child->Delete(ignored);
        }
    }
    mChildren.FreeStorage();
    while (!mLinks.IsEmpty())
        delete mLinks.RemoveLast();
    mLinks.FreeStorage();
    // This may point at one of the tables deleted next, so it is dropped first.
    mFoundTable = nullptr;
    while (!mTables.IsEmpty())
        delete mTables.RemoveLast();
    mTables.FreeStorage();
    mUUIDText.clear();
}

// --- set-up ---

void zccFormBase::Initialize(zpError& rError, zccFormBase* parent, const zctFormID& formID, uint16_t copyNumber,
                             uint16_t parentFieldNumber, uint16_t parentFieldIndex)
{
    if (rError.IsError())
        return;
    mParent = parent;
    mFormID = formID;
    mCopyNumber = copyNumber;
    mParentFieldNumber = parentFieldNumber;
    mParentFieldIndex = parentFieldIndex;
    if (parent != nullptr && parentFieldNumber != 0) {
        // Field number 0 means no parent field and needs no id. A failed lookup returns before the
        // form set is asked for a number or its change count is raised.
        parent->GetFieldIDByNumber(rError, parentFieldNumber, mParentFieldID);
        if (rError.IsError())
            return;
    }
    if (mFormSet == nullptr)
        return;
    uint32_t number = mFormSet->NewFormNumber();
    // The change kind is folded into the number: a drawn 7 becomes kKind1Band + 7 for kind 1,
    // kKind2Band + 7 for kind 2 and stays 7 for others. RemoveBand undoes this.
    const uint16_t kind = GetChangeKind();
    if (kind == 1)
        number += kKind1Band;
    else if (kind == 2)
        number += kKind2Band;
    mFormNumber = number;
    mFormSet->IncrementChangeCount(kind);
}

// Unlike Initialize, this also enters the form in the parent's child list, and it leaves form
// number and change count alone. The list of a parent the form had before is not touched. With a
// null parent only the three fields are set.
void zccFormBase::AttachToParent(zpError& rError, zccFormBase* parent, uint16_t parentFieldNumber,
                                 uint16_t parentFieldIndex)
{
    if (rError.IsError())
        return;
    mParent = parent;
    mParentFieldNumber = parentFieldNumber;
    mParentFieldIndex = parentFieldIndex;
    if (parent == nullptr)
        return;
    rError = parent->AddChildForm(this);
    if (rError.IsOK() && parentFieldNumber != 0)
        parent->GetFieldIDByNumber(rError, parentFieldNumber, mParentFieldID);
}

// The higher band is tested first, because a number above it is above the lower one too. The tests
// are strict, so a number equal to a band's base comes back unchanged; kKind1Band + 7 gives 7.
uint32_t zccFormBase::RemoveBand(uint32_t formNumber) noexcept
{
    if (formNumber > kKind2Band)
        return formNumber - kKind2Band;
    if (formNumber > kKind1Band)
        return formNumber - kKind1Band;
    return formNumber;
}

// The form must have been made with new, and neither the caller nor this method may touch it
// afterwards. It is freed even when Destroy reports an error. The flag is set first so that code
// reached from Destroy can see that the form is on its way out.
void zccFormBase::Delete(zpError& rError)
{
    mBeingDeleted = 1;
    Destroy(rError);
    delete this;
}

void zccFormBase::DiscardUnlisted(zccFormBase* form)
{
    if (form == nullptr)
        return;
    // Bit 0 of mAnnounced picks the way out: without it the destructor is enough, with it Destroy
    // has to run first, which also asks the form set to remove the form. Errors are dropped, as
    // the form goes in either case.
    if ((form->mAnnounced & 1) == 0) {
        delete form;
        return;
    }
    zpError ignored(0);
    form->Delete(ignored);
}

// --- children, tables, links ---

zpError zccFormBase::AddChildForm(zccFormBase* child)
{
    if (child == nullptr)
        return Coded(kccErrNullChild, __LINE__, "a null child form");
    // A list flagged as sorted takes the child at its place; appending there would break the order
    // the flag promises. The form owns its listed children, and Destroy and the destructor delete
    // them.
    return mChildren.GetSortedFlag() ? mChildren.InsertSorted(child) : mChildren.Append(child);
}

bool zccFormBase::RemoveChildForm(const zccFormBase* child)
{
    return mChildren.RemoveItem(child);
}

// Looks at direct children only, one after another, and compares full numbers, band included.
zccFormBase* zccFormBase::FindChildByNumber(uint32_t formNumber) const
{
    for (uint16_t i = 0; i < mChildren.GetCount(); ++i) {
        zccFormBase* child = GetChildAt(i);
        if (child != nullptr && child->GetFormNumber() == formNumber)
            return child;
    }
    return nullptr;
}

zpError zccFormBase::AddTable(zpBase* table)
{
    if (table == nullptr)
        return Coded(kccErrNullChild, __LINE__, "a null table");
    // A remembered lookup may no longer hold once the list changes, so adding and removing both
    // forget it.
    mFoundTable = nullptr;
    return mTables.GetSortedFlag() ? mTables.InsertSorted(table) : mTables.Append(table);
}

bool zccFormBase::RemoveTable(const zpBase* table)
{
    mFoundTable = nullptr;
    return mTables.RemoveItem(table);
}

zpBase* zccFormBase::GetTableAt(uint16_t index) const
{
    return index < mTables.GetCount() ? mTables.GetAt(index) : nullptr;
}

zpError zccFormBase::AddLink(zccFormLinkBase* link)
{
    if (link == nullptr)
        return Coded(kccErrNullChild, __LINE__, "a null link");
    // The form set hears of the form as a link owner only once the list has taken the link. On an
    // error the link was not taken and stays the caller's to free.
    zpError added = mLinks.Append(link);
    if (added.IsOK() && mFormSet != nullptr)
        mFormSet->NoteLinkOwner(this);
    return added;
}

zccFormLinkBase* zccFormBase::RemoveLink(const zccFormLinkBase* link)
{
    for (uint16_t i = 0; i < mLinks.GetCount(); ++i) {
        zpBase* entry = mLinks.GetAt(i);
        // Matches the very object or one that compares equal, so a link built just as a search key
        // works. The entry returned can therefore be another object than the argument; it now
        // belongs to the caller. Only the first match is removed.
        if (entry == link || (entry != nullptr && link != nullptr && entry->Compare(*link) == 0))
            return static_cast<zccFormLinkBase*>(mLinks.RemoveAt(i));
    }
    return nullptr;
}

void zccFormBase::MoveLinkIndex(zpError& rError, int16_t fieldNumber, uint16_t oldIndex, uint16_t newIndex,
                                zccFormBase* target)
{
    if (rError.IsError())
        return;
    // Starts as a failure and is replaced by the result of each SetIndex, so it survives only if
    // nothing matched. Several links can match: moving 2 to 5 changes each field link with index
    // 2, this field number and this target. An error stops the loop, and links changed before it
    // keep the new index.
    zpError result = Coded(kccErrNoLinkMatched, __LINE__, "no link matched the re-indexing");
    for (uint16_t i = 0; i < mLinks.GetCount(); ++i) {
        auto* link = static_cast<zccFormLinkBase*>(mLinks.GetAt(i));
        if (link == nullptr || !link->IsFieldLink())
            continue;
        if (link->GetIndex() != oldIndex || link->GetFieldNumber() != fieldNumber || link->GetTarget() != target)
            continue;
        result = link->SetIndex(newIndex);
        if (result.IsError())
            break;
    }
    rError = result;
}

void zccFormBase::SetModified()
{
    if (mFormSet != nullptr)
        mFormSet->SetModified();
}

// --- creation and destruction ---

void zccFormBase::CreateFromRecord(zpError& rError, const Record& record)
{
    if (rError.IsError() || mFormSet == nullptr)
        return;
    // Taken before Create, which may draw a fresh number although the record brings its own.
    const uint32_t remembered = mFormSet->GetLastFormNumber();
    Create(rError, record.parent, nullptr, record.formID, record.copyNumber, record.parentFieldNumber,
           record.parentFieldIndex, 0);
    if (rError.IsError())
        return;
    mPORFieldNumber = record.porFieldNumber;
    mFormNumber = record.formNumber;
    // Suppose the last number was 10 and Create drew 11. A record number 4 replaces the 11 after
    // the form was listed, so the lists are sorted again and the last number returns to 10. A
    // record number 15 is above all earlier ones, keeps its place at the end and only raises the
    // last number.
    if (record.formNumber <= remembered) {
        mFormSet->MarkFormListsUnsorted(false, true);
        zpError sorted = mFormSet->ResortFormLists();
        if (mFormSet->GetLastFormNumber() != remembered)
            mFormSet->SetLastFormNumber(remembered);
        if (sorted.IsError())
            rError = sorted;
    } else {
        mFormSet->RaiseLastFormNumber(record.formNumber);
    }
}

void zccFormBase::Create(zpError& rError, zccFormBase*, zctForm*, const zctFormID&, uint16_t, uint16_t, uint16_t,
                         uint16_t)
{
    if (rError.IsOK())
        rError = Coded(kccErrCreateOnBase, __LINE__, "a form base cannot create itself");
}

void zccFormBase::Destroy(zpError& rError)
{
    // The first error is the one returned, but none stops the work: each child gets its own error
    // variable, so one failure does not keep the rest from being destroyed.
    zpError result = rError;
    // Links go before the children, so no link of this form is left pointing at a child that has
    // been freed.
    mLinks.DeleteAll();
    while (!mChildren.IsEmpty()) {
        // Removed from the list before its own Destroy asks this form to remove it, as in the
        // destructor, which finds these lists empty afterwards.
        auto* child = static_cast<zccFormBase*>(mChildren.RemoveLast());
        if (child == nullptr)
            continue;
        child->mBeingDeleted = 1;
        zpError childError(0);
        child->Destroy(childError);
        if (result.IsOK() && childError.IsError())
            result = childError;
        delete child;
    }
    mChildren.FreeStorage();
    if (mParent != nullptr)
        mParent->RemoveChildForm(this);
    // Comes after the children, which name this form as their parent until they are gone.
    if (mFormSet != nullptr) {
        zpError ignored(0);
        mFormSet->RemoveForm(ignored, this);
    }
    rError = result;
}

// The base makes no links. ReadLinks takes a null without an error as nothing to load and moves on
// to the next section.
zccFormLinkBase* zccFormBase::CreateLink(zpError&)
{
    return nullptr;
}

// --- the form record ---

void zccFormBase::StoreHeader(zpError& rError, zosStream& out)
{
    // ReadHeader takes these fields back in exactly this order and width, and the record has no
    // lengths to resynchronise by, so both must change together.
    out << kRecordStart;
    zccWriteStoredId(out, mFormID);
    out << mFormNumber << mCopyNumber << GetPORFieldNumber() << mSecondFieldNumber << mStateFlags;
    out << kParentMarker << static_cast<uint8_t>(mParent != nullptr ? 1 : 0);
    if (mParent != nullptr) {
        zccWriteStoredId(out, mParent->GetFormID());
        out << mParent->GetFormNumber() << mParent->GetCopyNumber();
        if (mParentFieldNumber != 0) {
            zctFormID fieldID;
            mParent->GetFieldIDByNumber(rError, mParentFieldNumber, fieldID);
            if (rError.IsError())
                return;
            zccWriteStoredId(out, fieldID);
        } else {
            // This is the 16-bit count of an empty id, the same as zccWriteStoredId would write,
            // so the reader needs no special case. ReadHeader accepts an empty field id only
            // together with field number 0.
            out << static_cast<uint16_t>(0);
        }
        out << mParentFieldNumber << mParentFieldIndex;
    }
    rError = out.GetStatus();
}

void zccFormBase::StoreValues(zpError& rError, zosStream& out, zccStoreContext* context, zccFormHashTable* hash,
                              zccValueStringTable* strings)
{
    const bool elements = context != nullptr && context->MarksStoredFormSets();
    // Four sections: the values, two at the point where the strings begin, and the end. With 50
    // bytes of values and 30 of strings they lie at 0, 50, 50 and 80 from the first. ReadValues
    // uses the second as the limit for elements, the third to find the strings and the fourth to
    // pass over everything.
    zccStreamMap map(rError, kValuesMap, 4);
    map.Write(rError, out);
    map.AddSection(rError, out);
    if (rError.IsError())
        return;
    LockValues(rError);
    if (rError.IsError())
        return;
    rError = elements ? hash->StoreElements(out) : hash->StoreRaw(out, true);
    // Unlocked whether or not the store succeeded; the error is looked at afterwards.
    UnlockValues();
    map.AddSection(rError, out);
    map.AddSection(rError, out);
    // Values stored as elements are loaded without a string table, so none is written and the last
    // sections fall together.
    if (rError.IsOK() && !elements) {
        strings->CompactAll();
        strings->Store(rError, out);
    }
    map.AddSection(rError, out);
    map.Rewrite(rError, out);
}

void zccFormBase::StoreChildren(zpError& rError, zosStream& out, uint16_t changeKind, zccStoreContext* context)
{
    const uint16_t count = mChildren.GetCount();
    // One section more than there are children, so that child i lies between sections i and i + 1.
    // Store writes nothing for a child of another change kind: if the second of three is one,
    // sections 1 and 2 are equal and ReadChildren passes it over.
    zccStreamMap map(rError, kChildrenMap, static_cast<uint16_t>(count + 1));
    map.Write(rError, out);
    for (uint16_t i = 0; i < count && rError.IsOK(); ++i) {
        zccFormBase* child = GetChildAt(i);
        if (child == nullptr) {
            rError = Coded(kccErrNoValueStorage, __LINE__, "a null entry in the child list");
            return;
        }
        map.AddSection(rError, out);
        child->Store(rError, out, changeKind, context);
    }
    map.AddSection(rError, out);
    map.Rewrite(rError, out);
}

void zccFormBase::StoreLinks(zpError& rError, zosStream& out)
{
    const uint16_t count = mLinks.GetCount();
    // A section for each link and one for the end, which lets ReadLinks seek to each link no
    // matter where reading the previous one stopped.
    zccStreamMap map(rError, kLinksMap, static_cast<uint16_t>(count + 1));
    map.Write(rError, out);
    for (uint16_t i = 0; i < count && rError.IsOK(); ++i) {
        map.AddSection(rError, out);
        auto* link = static_cast<zccFormLinkBase*>(mLinks.GetAt(i));
        if (link != nullptr)
            link->Store(rError, out);
    }
    map.AddSection(rError, out);
    map.Rewrite(rError, out);
}

void zccFormBase::Store(zpError& rError, zosStream& out, uint16_t changeKind, zccStoreContext* context)
{
    if (rError.IsError())
        return;
    rError = out.GetStatus();
    // A form of another change kind is passed over without an error, and its whole subtree with
    // it, since children are reached only through their parent.
    if (rError.IsError() || GetChangeKind() != changeKind)
        return;
    zccFormHashTable* hash = GetHashTable(rError);
    zccValueStringTable* strings = rError.IsOK() ? GetStringTable(rError) : nullptr;
    if (rError.IsError())
        return;
    const uint16_t tableNumber = GetStringTableNumber();
    // Checked before the first byte goes out, so a form without value storage leaves no partial
    // record in the stream.
    if (hash == nullptr || strings == nullptr || tableNumber == kNoStringTable) {
        rError = Coded(kccErrNoValueStorage, __LINE__, "the form has no value storage to store");
        return;
    }
    StoreHeader(rError, out);
    if (rError.IsError())
        return;
    out << tableNumber;
    rError = out.GetStatus();
    if (rError.IsError())
        return;
    StoreValues(rError, out, context, hash, strings);
    if (rError.IsOK()) {
        // The map has just its end section, so ReadTables computes 1 - 1 = 0 tables and goes on.
        // The group must still be there, because a reader of this format level expects its map.
        zccStreamMap tables(rError, kTablesMap, 1);
        tables.Write(rError, out);
        tables.AddSection(rError, out);
        tables.Rewrite(rError, out);
    }
    if (rError.IsOK())
        StoreChildren(rError, out, changeKind, context);
    if (rError.IsOK())
        StoreLinks(rError, out);
}

bool zccFormBase::ReadHeader(zpError& rError, zccProcessStream& in, zccFormSetBase* formSet, zccLoadContext& lc)
{
    char id[9];
    // The text names the form in error reports. It is taken now for failures before the id is
    // read, and again once the id is known.
    mFormID.GetText(id);
    uint8_t start = 0;
    in >> start;
    in.GetStatus(rError);
    if (rError.IsOK() && start != kRecordStart)
        rError = Coded(kccErrBadFormRecord, __LINE__, "a form record does not begin with 196");
    uint16_t length = 0;
    if (rError.IsOK())
        ReadId(rError, in, mFormID, length);
    mFormID.GetText(id);
    uint8_t marker = 0;
    uint8_t hasParent = 0;
    if (rError.IsOK()) {
        in >> mFormNumber >> mCopyNumber >> mPORFieldNumber >> mSecondFieldNumber >> mStateFlags;
        in >> marker >> hasParent;
        in.GetStatus(rError);
    }
    if (rError.IsOK() && marker != kParentMarker)
        rError = Coded(kccErrBadFormRecord, __LINE__, "a form record lacks its parent marker");
    zctFormID parentID;
    uint32_t parentNumber = 0;
    uint16_t parentCopy = 0;
    if (rError.IsOK() && hasParent != 0) {
        ReadId(rError, in, parentID, length);
        if (rError.IsOK()) {
            in >> parentNumber >> parentCopy;
            in.GetStatus(rError);
        }
        uint16_t fieldLength = 0;
        if (rError.IsOK())
            ReadId(rError, in, mParentFieldID, fieldLength);
        if (rError.IsOK()) {
            in >> mParentFieldNumber >> mParentFieldIndex;
            in.GetStatus(rError);
        }
        if (rError.IsOK() && mParentFieldNumber != 0 && fieldLength == 0)
            rError = Coded(kccErrBadFormRecord, __LINE__, "a parent field number without its field id");
    }
    if (lc.ReportError(rError, zccLoadContext::kLevelStream, id))
        return false;
    if (hasParent != 0) {
        // Works only if the parent is already in the form set, which Load ensures by adding a form
        // before reading its children. The id has to match as well, so a number that leads to some
        // other form is not accepted.
        zccFormBase* parent = formSet != nullptr ? formSet->FindFormByNumber(parentNumber) : nullptr;
        if (parent == nullptr || parent->GetFormID() != parentID)
            rError = Coded(kccErrParentNotFound, __LINE__, "the parent of a form is not in its form set");
        // Copy paths hold at most 20 levels; a deeper chain is damage, and
        // reading it on would only exhaust the stack.
        uint16_t depth = 1;
        // Counts the form itself and its ancestors and stops one past the limit, so even a chain
        // that loops back ends. With the limit of 20, a form with 19 ancestors reaches 20 and
        // passes, one with 20 reaches 21 and is refused.
        for (const zccFormBase* p = parent; p != nullptr && depth <= kMaxDepth; p = p->GetParent())
            ++depth;
        if (rError.IsOK() && depth > kMaxDepth) {
            rError = Coded(kccErrBadFormRecord, __LINE__, "forms are nested deeper than a copy path allows");
            lc.ReportError(rError, zccLoadContext::kLevelStream, id);
            return false;
        }
        if (rError.IsError()) {
            lc.ReportAndAbort(rError, zccLoadContext::kLevelItem, id);
            return false;
        }
        // Set only after the parent has passed its checks, so a form refused above does not refer
        // to it when it is destroyed.
        mParent = parent;
    }
    // This form is not listed yet, so another form under the same number means a duplicate;
    // lookups by number, such as the one for parents, depend on there being one.
    zccFormBase* other = formSet != nullptr ? formSet->FindFormByNumber(mFormNumber) : nullptr;
    if (other != nullptr && other != this)
        rError = Coded(kccErrDuplicateFormNumber, __LINE__, "two forms of a form set have one number");
    if (rError.IsError()) {
        lc.ReportAndAbort(rError, zccLoadContext::kLevelItem, id);
        return false;
    }
    // The form set counts without bands: a loaded kKind1Band + 7 raises the last number to 7. With
    // the band left in, Initialize would later add a band to a number that already had one.
    if (formSet != nullptr)
        formSet->RaiseLastFormNumber(RemoveBand(mFormNumber));
    SetFormInfo(rError, lc);
    // A form the template no longer takes was noted already; whoever reads it drops it.
    if (rError.GetCode() == kccErrItemAbandoned && !lc.HasFatalError())
        return false;
    return !lc.ReportError(rError, zccLoadContext::kLevelStream, id);
}

bool zccFormBase::ReadValues(zpError& rError, zccProcessStream& in, zccLoadContext& lc, bool skip,
                             uint16_t storedNumber)
{
    char id[9];
    mFormID.GetText(id);
    zosStream* stream = StreamOf(rError, in);
    zccStreamMap map(kValuesMap);
    if (rError.IsOK())
        map.Read(rError, in);
    if (lc.ReportError(rError, zccLoadContext::kLevelStream, id))
        return false;
    if (skip) {
        // The fourth section is the end of the group, so neither values nor strings are read.
        map.SeekToSection(rError, *stream, 3);
        return !lc.ReportError(rError, zccLoadContext::kLevelStream, id);
    }
    zccFormHashTable* hash = GetHashTable(rError);
    zccValueStringTable* strings = rError.IsOK() ? GetStringTable(rError) : nullptr;
    if (rError.IsOK() && (hash == nullptr || strings == nullptr))
        rError = Coded(kccErrNoValueStorage, __LINE__, "the form has no value storage to load");
    if (lc.ReportError(rError, zccLoadContext::kLevelStream, id))
        return false;
    map.SeekToSection(rError, *stream, 0);
    if (rError.IsOK())
        LockValues(rError);
    if (lc.ReportError(rError, zccLoadContext::kLevelStream, id))
        return false;
    // The flags tell which of the two shapes StoreValues wrote. Elements bring their strings along
    // and are read up to the second section; raw values need the string table from the third.
    if (lc.GetSectionFlags() != 0) {
        rError = hash->LoadElements(in, map.GetSectionPosition(1), GetStringTableNumber());
    } else {
        rError = hash->LoadRaw(in);
        if (rError.IsOK())
            map.SeekToSection(rError, *stream, 2);
        if (rError.IsOK()) {
            strings->Lock();
            strings->Load(rError, in);
            strings->Unlock();
        }
        // Raw values hold handles that carry the stored table number. If Load could not take that
        // number over, they are pointed at this form's own table, or they would name a table that
        // is not theirs. A handle whose table is not found marks the load as having changed the
        // data.
        if (rError.IsOK() && GetStringTableNumber() != storedNumber) {
            uint8_t noTable = 0;
            hash->RebindHandles(GetStringTableNumber(), noTable);
            if (noTable != 0)
                lc.SetModifiedOnLoad(1);
        }
    }
    // No path returns between the lock and this line, so a failed load is unlocked as well.
    UnlockValues();
    if (rError.IsOK())
        map.SeekToEnd(rError, *stream);
    return !lc.ReportError(rError, zccLoadContext::kLevelStream, id);
}

bool zccFormBase::ReadTables(zpError& rError, zccProcessStream& in, uint32_t contextValue, zccLoadContext& lc,
                             uint16_t loadTables)
{
    char id[9];
    mFormID.GetText(id);
    zosStream* stream = StreamOf(rError, in);
    zccStreamMap map(kTablesMap);
    if (rError.IsOK())
        map.Read(rError, in);
    if (lc.ReportError(rError, zccLoadContext::kLevelStream, id))
        return false;
    // The last section is only the end mark. The signed type matters: a map with count 0 gives -1
    // and no pass through the loop, where an unsigned number would wrap round.
    const int n = static_cast<int>(map.GetCount()) - 1;
    for (int i = 0; i < n && loadTables != 0; ++i) {
        map.SeekToSection(rError, *stream, static_cast<uint16_t>(i));
        if (lc.ReportError(rError, zccLoadContext::kLevelStream, id))
            return false;
        zccFormTableBase* table = CreateTable(rError);
        if (rError.IsOK() && table == nullptr)
            rError = Coded(kccErrNullChild, __LINE__, "the form made no table to load");
        if (rError.IsOK())
            table->Load(rError, in, this, contextValue, lc);
        // A refused table is dropped and the load goes on. Bytes it left unread do no harm,
        // because the next pass seeks to its own section.
        if (rError.GetCode() == kccErrTableRefused && !lc.HasFatalError()) {
            rError = zpError(0);
            delete table;
            continue;
        }
        if (rError.IsOK())
            rError = AddTable(table);
        // The list owns the table only after AddTable succeeded; after any earlier failure it is
        // still ours to delete, and deleting null is allowed.
        if (rError.IsError()) {
            delete table;
            lc.ReportError(rError, zccLoadContext::kLevelStream, id);
            return false;
        }
    }
    map.SeekToEnd(rError, *stream);
    return !lc.ReportError(rError, zccLoadContext::kLevelStream, id);
}

bool zccFormBase::ReadChildren(zpError& rError, zccProcessStream& in, zccFormSetBase* formSet,
                               uint32_t contextValue, zccLoadContext& lc)
{
    char id[9];
    mFormID.GetText(id);
    zosStream* stream = StreamOf(rError, in);
    zccStreamMap map(kChildrenMap);
    if (rError.IsOK())
        map.Read(rError, in);
    if (lc.ReportError(rError, zccLoadContext::kLevelStream, id))
        return false;
    const int n = static_cast<int>(map.GetCount()) - 1;
    for (int i = 0; i < n; ++i) {
        map.SeekToSection(rError, *stream, static_cast<uint16_t>(i));
        if (lc.ReportError(rError, zccLoadContext::kLevelStream, id))
            return false;
        zccFormBase* child = formSet != nullptr ? formSet->NewForm(rError) : nullptr;
        if (rError.IsOK() && child == nullptr)
            rError = Coded(kccErrNullChild, __LINE__, "the form set made no child form to load");
        if (lc.ReportError(rError, zccLoadContext::kLevelStream, id)) {
            delete child;
            return false;
        }
        // An empty section (a child of another change kind) holds no record.
        if (map.GetSectionPosition(static_cast<uint16_t>(i + 1)) == map.GetSectionPosition(static_cast<uint16_t>(i))) {
            delete child;
            continue;
        }
        child->Load(rError, in, formSet, contextValue, lc, 1);
        // Load has already put the child into the form set and under its parent, so there is
        // nothing left to add here.
        if (rError.IsOK())
            continue;
        // A child that joined the form set's lists (under whichever parent it
        // named) has to leave them again; one that did not is simply freed.
        const bool listed = formSet->FindFormByNumber(child->GetFormNumber()) == child;
        // An abandoned child costs only itself: the error is cleared and the next pass seeks to
        // the next sibling. Any other error, or a fatal one noted in the load context, ends the
        // whole group.
        if (rError.GetCode() == kccErrItemAbandoned && !lc.HasFatalError()) {
            rError = zpError(0);
            zpError ignored(0);
            if (listed)
                child->Delete(ignored);
            else
                DiscardUnlisted(child);
            continue;
        }
        if (!listed)
            DiscardUnlisted(child);
        return false;
    }
    map.SeekToEnd(rError, *stream);
    return !lc.ReportError(rError, zccLoadContext::kLevelStream, id);
}

bool zccFormBase::ReadLinks(zpError& rError, zccProcessStream& in, zccLoadContext& lc)
{
    char id[9];
    mFormID.GetText(id);
    zosStream* stream = StreamOf(rError, in);
    zccStreamMap map(kLinksMap);
    if (rError.IsOK())
        map.Read(rError, in);
    if (lc.ReportError(rError, zccLoadContext::kLevelStream, id))
        return false;
    // A scan makes no links but still reads the map, which it needs to find the end of the group.
    const int n = lc.IsScan() ? 0 : static_cast<int>(map.GetCount()) - 1;
    for (int i = 0; i < n; ++i) {
        map.SeekToSection(rError, *stream, static_cast<uint16_t>(i));
        if (lc.ReportError(rError, zccLoadContext::kLevelStream, id))
            return false;
        // The link joins the list as it is made; one the list could not take would be lost.
        const uint16_t before = mLinks.GetCount();
        zccFormLinkBase* link = CreateLink(rError);
        if (link != nullptr) {
            if (rError.IsOK() && (mLinks.GetCount() != before + 1 || mLinks.GetAt(before) != link))
                rError = Coded(3, __LINE__, "the form could not take a link it read");
            if (rError.IsOK())
                link->Load(rError, in);
            // A half-read link has no target and would fail every later save: it goes, leaving the list.
            if (rError.IsError())
                delete link;
        }
        if (lc.ReportError(rError, zccLoadContext::kLevelStream, id))
            return false;
    }
    map.SeekToEnd(rError, *stream);
    return !lc.ReportError(rError, zccLoadContext::kLevelStream, id);
}

void zccFormBase::Load(zpError& rError, zccProcessStream& in, zccFormSetBase* formSet, uint32_t contextValue,
                       zccLoadContext& lc, uint16_t loadTables)
{
    if (rError.IsError())
        return;
    in.GetStatus(rError);
    if (lc.ReportError(rError, zccLoadContext::kLevelStream))
        return;
    const bool scan = lc.IsScan();
    // A scan passes over the values, so it can run on forms that have no storage for them.
    if (!scan) {
        zccFormHashTable* hash = GetHashTable(rError);
        zccValueStringTable* strings = rError.IsOK() ? GetStringTable(rError) : nullptr;
        // A form without a registered number is not refused: its values are passed over below.
        if (rError.IsOK() && (hash == nullptr || strings == nullptr))
            rError = Coded(kccErrNoValueStorage, __LINE__, "the form has no value storage to load");
        if (lc.ReportError(rError, zccLoadContext::kLevelStream))
            return;
    }
    if (!ReadHeader(rError, in, formSet, lc))
        return;

    uint16_t stored = kNoStringTable;
    in >> stored;
    in.GetStatus(rError);
    if (lc.ReportError(rError, zccLoadContext::kLevelStream))
        return;
    bool skip = scan;
    if (!scan) {
        const uint16_t own = GetStringTableNumber();
        if (own == kNoStringTable) {
            skip = true;
        } else if (own != stored && stored < 32768) {
            // Tries to register the form's own table under the stored number, so that handles fit
            // as they were written. With own number 5 and stored 12, success gives up 5 and uses
            // 12. If 12 cannot be had, the form keeps 5 and ReadValues rebinds the handles, which
            // is why the error is not passed on. Stored numbers from 32768 up are not tried.
            zpError registerError(0);
            zccValueStringTable* strings = GetStringTable(registerError);
            if (zccValueStringTable::RegisterBuffer(registerError, strings, stored) == stored) {
                // If the old number cannot be withdrawn, the number is not switched and the values
                // are passed over.
                if (zccValueStringTable::RemoveBuffer(own) == nullptr)
                    skip = true;
                else
                    SetStringTableNumber(stored);
            }
        }
    }
    if (!ReadValues(rError, in, lc, skip, stored))
        return;

    if (formSet != nullptr) {
        // Must come before ReadChildren, since each child's header finds its parent through the
        // form set, and after ReadHeader, which supplies the number the form is listed under.
        formSet->AddForm(rError, this);
        if (rError.IsOK() && mParent != nullptr)
            rError = mParent->AddChildForm(this);
    }
    if (lc.ReportError(rError, zccLoadContext::kLevelStream))
        return;

    const zccEntityHeader* header = lc.GetHeader();
    // Without a header the current level is assumed. Level 10 has children, an old map and links
    // after the values, level 11 only children and links, and from level 12 on tables come before
    // the children.
    const uint8_t level = header != nullptr ? header->GetFormatLevel() : zccEntityHeader::kFormatLevel;
    if (level >= 12 && !ReadTables(rError, in, contextValue, lc, loadTables))
        return;
    if (!ReadChildren(rError, in, formSet, contextValue, lc))
        return;
    // Nothing of this old group is kept; its map is read just to find where the links start.
    if (level == 10) {
        zosStream* stream = StreamOf(rError, in);
        zccStreamMap old(kOldMap);
        if (rError.IsOK())
            old.Read(rError, in);
        if (rError.IsOK())
            old.SeekToEnd(rError, *stream);
        if (lc.ReportError(rError, zccLoadContext::kLevelStream))
            return;
    }
    ReadLinks(rError, in, lc);
}

// --- orderings ---

int16_t zccFormBase::CompareByNumber(const zpBase* element, const void* key, uintptr_t)
{
    return Order(AsForm(element)->GetFormNumber(), AsForm(static_cast<const zpBase*>(key))->GetFormNumber());
}

// Gives the same order as CompareByNumber, but the key is a bare uint32_t instead of a form. It
// must hold the full number, band included.
int16_t zccFormBase::CompareByNumberKey(const zpBase* element, const void* key, uintptr_t)
{
    return Order(AsForm(element)->GetFormNumber(), *static_cast<const uint32_t*>(key));
}

int16_t zccFormBase::CompareByIdAndCopy(const zpBase* element, const void* key, uintptr_t)
{
    const zccFormBase* a = AsForm(element);
    const zccFormBase* b = AsForm(static_cast<const zpBase*>(key));
    if (int16_t r = CompareIds(a->GetFormID().GetChars(), b->GetFormID().GetChars()))
        return r;
    return Order(a->GetCopyNumber(), b->GetCopyNumber());
}

// The counterpart of CompareByIdAndCopy for a key without a form. The key's id must be filled to 8
// characters like a form's own, because all 8 bytes are compared.
int16_t zccFormBase::CompareByIdAndCopyKey(const zpBase* element, const void* key, uintptr_t)
{
    const zccFormBase* a = AsForm(element);
    const IdKey* k = static_cast<const IdKey*>(key);
    if (int16_t r = CompareIds(a->GetFormID().GetChars(), k->formID))
        return r;
    return Order(a->GetCopyNumber(), k->copyNumber);
}

int16_t zccFormBase::CompareInFormList(const zpBase* element, const void* key, uintptr_t context)
{
    const zccFormBase* a = AsForm(element);
    const zccFormBase* b = AsForm(static_cast<const zpBase*>(key));
    if (a == b)
        return 0;
    if (int16_t r = CompareByIdAndCopy(element, key, context))
        return r;
    // Field number and index say something only under a common parent, so they are compared just
    // there. Two forms without a parent also take this branch, which leaves at most one null
    // parent for the tests below; that form sorts first.
    if (a->GetParent() == b->GetParent()) {
        if (int16_t r = Order(a->GetParentFieldNumber(), b->GetParentFieldNumber()))
            return r;
        return Order(a->GetParentFieldIndex(), b->GetParentFieldIndex());
    }
    if (a->GetParent() == nullptr)
        return -1;
    if (b->GetParent() == nullptr)
        return 1;
    // Equal forms under different parents take the order of their parents. Two forms with the same
    // id and copy number, one under copy 1 of a parent and one under copy 2, compare as -1. Each
    // step goes up one level, so the recursion ends at a common parent or at the top.
    return CompareInFormList(a->GetParent(), b->GetParent(), context);
}

// Ignores the copy number, so two copies of one form count as the same here; SameFormIDAndCopy
// tells them apart.
bool zccFormBase::SameFormID(const zccFormBase* a, const zccFormBase* b)
{
    return a->GetFormID() == b->GetFormID();
}

bool zccFormBase::SameFormIDAndCopy(const zccFormBase* a, const zccFormBase* b)
{
    return SameFormID(a, b) && a->GetCopyNumber() == b->GetCopyNumber();
}

bool zccFormBase::SameFormNumber(const zccFormBase* a, const zccFormBase* b)
{
    return a->GetFormNumber() == b->GetFormNumber();
}
