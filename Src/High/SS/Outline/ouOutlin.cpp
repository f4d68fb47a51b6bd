// The whole of zouOutline: the tree, its current item, observer, search and saved state.

#include "Src/High/SS/Outline/ouOutlin.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/SS/Outline/ouOutlSL.h"
#include "Src/High/SS/PsudCalc/pcStrmLn.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Runs a tree of items below one hidden root, tells an observer about changes, searches the tree,
// and saves and reloads its state. Initialize makes the root; until then most operations return
// quietly or report an error. Saving goes from SaveState through the entity's state entry back
// into WriteState, and restoring takes the same way into LoadState, so those two must agree on the
// stream's layout. The entity and the state key have to be set before either is used. The
// iterators at the end hold only a position and never change the tree.
static const char kThisFile[] = "ouOutlin";

// ---------------------------------------------------------------- events and strategy

zouOutlineEventInfoBase::~zouOutlineEventInfoBase() = default;

// One event record is reused for all events, so everything must be cleared between them. Otherwise
// a flag path or selection of an earlier event would show up in a later one that has none.
void zouOutlineEventInfoBase::Reset()
{
    mItem = nullptr;
    mFlagPath.clear();
    mIndex = 0;
    mHasSelection = 0;
    mSelected = 0;
    mKind = 0;
}

zouOutlineNavigationStrategy::~zouOutlineNavigationStrategy() = default;

// A local static is built on the first call, so this works from other static constructors whatever
// order they run in.
zouOutlineNavigationStrategy& zouDefaultNavigationStrategy()
{
    static DefaultOutlineNavigationStrategy strategy;
    return strategy;
}

namespace {
struct StrategyInit {
    StrategyInit() { zouDefaultNavigationStrategy(); }
} sStrategyInit;
} // namespace

// ---------------------------------------------------------------- search results

zouOutlineSearchResult::zouOutlineSearchResult(const zpString& title, const zpString& path, zouOutlineItem* item,
                                               zouOutlineItem* owner)
    : mItem(item), mOwner(owner), mTitle(title)
{
    // SetPath reads the item and the owner, so it can run only after both have been initialized.
    SetPath(path);
}

zouOutlineSearchResult::~zouOutlineSearchResult() = default;

// A result is ordered by title against another result; any other kind of object is left to the
// base class.
int zouOutlineSearchResult::Compare(const zpBase& other) const
{
    const auto* result = dynamic_cast<const zouOutlineSearchResult*>(&other);
    if (result == nullptr)
        return zpBase::Compare(other);
    const int order = mTitle.Compare(result->mTitle.GetText());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Both pointers must be results that were passed as zpBase pointers, hence the two casts in a row.
// The order is reduced to -1, 0 or 1 before narrowing: a difference of 65536 cast straight to 16
// bits would become 0, that is, equal.
int16_t zouOutlineSearchResult::CompareTitles(const void* element, const void* key, uintptr_t)
{
    const auto* a = static_cast<const zouOutlineSearchResult*>(static_cast<const zpBase*>(element));
    const auto* b = static_cast<const zouOutlineSearchResult*>(static_cast<const zpBase*>(key));
    const int order = a->mTitle.Compare(b->mTitle.GetText());
    return static_cast<int16_t>(order < 0 ? -1 : (order > 0 ? 1 : 0));
}

void zouOutlineSearchResult::SetPath(const zpString& text)
{
    mPath = text;
    const zouOutlineItem* subject = mItem != nullptr ? mItem : mOwner;
    const zouOutlineItem* category = subject != nullptr ? subject->FindCategoryItem() : nullptr;
    zpString name;
    if (category == nullptr || !category->GetCategoryName(name))
        return;
    zpString path;
    (void)path.Assign(name.GetText(), name.GetLength());
    if (!text.IsEmpty()) {
        (void)path.Append(" \\ ");
        (void)path.Append(text);
    }
    mPath = path;
}

// ---------------------------------------------------------------- outline

zouOutline::zouOutline() : mStrategy(&zouDefaultNavigationStrategy()) {}

zouOutline::zouOutline(zpError& rError, zccEntity* entity) : mStrategy(&zouDefaultNavigationStrategy())
{
    Initialize(rError, entity);
}

// A second call changes only the entity; the existing root and its items stay.
void zouOutline::Initialize(zpError& rError, zccEntity* entity)
{
    if (rError.IsError())
        return;
    mEntity = entity;
    if (mRoot != nullptr)
        return;
    mRoot = new (std::nothrow) zouOutlineItem();
    if (mRoot == nullptr) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an outline's root");
        return;
    }
    mRoot->mOutline = this;
    // The level below 0 marks the root. WriteState and the iterators stop climbing when they meet
    // it, so it is neither saved as part of a path nor returned by a walk.
    mRoot->mLevel = -1;
    mRoot->SetComplete(rError, true);
}

zouOutline::~zouOutline()
{
    // The saved state stays in the entity's list (made there when absent);
    // only the link to this outline goes.
    zpError detached(0);
    // A destructor has no caller to report to, so the error stays in a local variable.
    DetachState(detached);
    // Cleared before the tree goes, so the outline never names a deleted item. The observer is
    // deleted last and still exists while the items are destroyed. The strategy is not owned and
    // is left alone.
    mCurrent = nullptr;
    delete mRoot;
    delete mObserver;
}

void zouOutline::SetObserver(zouOutlineEventInfoBase* observer)
{
    // Setting the same observer again must not delete it.
    if (observer != mObserver)
        delete mObserver;
    mObserver = observer;
}

// The outline does not own the strategy, so it must live as long as it is in use here. Null brings
// back the default, which keeps mStrategy from ever being null.
void zouOutline::SetNavigationStrategy(zouOutlineNavigationStrategy* strategy)
{
    mStrategy = strategy != nullptr ? strategy : &zouDefaultNavigationStrategy();
}

// The selection has three values: -1 leaves it out, 0 reports deselected and 1 reports selected.
// The flag path is moved into the record, so the caller must not rely on its contents afterwards.
// An error already in rError suppresses the event.
void zouOutline::Send(zpError& rError, uint32_t kind, zouOutlineItem* item, uint16_t index,
                      std::vector<uint16_t>* path, int selection)
{
    if (rError.IsError() || !IsNotifying())
        return;
    mObserver->Reset();
    mObserver->SetKind(kind);
    mObserver->SetItem(item);
    mObserver->SetIndex(index);
    if (path != nullptr)
        mObserver->SetFlagPath(std::move(*path));
    if (selection >= 0)
        mObserver->SetSelection(selection != 0);
    mObserver->Notify(rError);
}

void zouOutline::InsertItem(zpError& rError, zouOutlineItem* item, uint16_t position)
{
    if (rError.IsError())
        return;
    // Inserting without a root is an error, whereas RemoveItem and the lookups treat a missing
    // root as an empty tree.
    if (mRoot == nullptr) {
        rError = zpCodedError(6, kThisFile, __LINE__, "the outline has no root");
        return;
    }
    mRoot->InsertChild(rError, item, position);
}

void zouOutline::RemoveItem(zpError& rError, zouOutlineItem* item)
{
    if (rError.IsError() || mRoot == nullptr)
        return;
    mRoot->RemoveChild(rError, item);
}

zouOutlineItem* zouOutline::GetTopLevelItem(uint16_t index) const
{
    return mRoot != nullptr ? mRoot->GetChildAt(index) : nullptr;
}

uint16_t zouOutline::GetTopLevelCount() const
{
    return mRoot != nullptr ? mRoot->CountChildren() : 0;
}

bool zouOutline::Contains(const zouOutlineItem* item) const
{
    return mRoot != nullptr && mRoot->Contains(item, true);
}

namespace {
// The item itself is not counted. Two children, one of them with three leaves of its own, give (1
// + 0) + (1 + 3) = 5.
uint32_t CountBelow(const zouOutlineItem* item)
{
    uint32_t count = 0;
    for (uint16_t i = 0; i < item->CountChildren(); ++i)
        count += 1 + CountBelow(item->GetChildAt(i));
    return count;
}
} // namespace

uint32_t zouOutline::CountItems() const
{
    return mRoot != nullptr ? CountBelow(mRoot) : 0;
}

// Null means either not found or failed; rError tells the two apart.
zouOutlineItem* zouOutline::FindItemBySignature(zpError& rError, uint16_t length, const uint8_t* bytes) const
{
    if (rError.IsError() || mRoot == nullptr)
        return nullptr;
    zouItemSignature signature;
    signature.Assign(rError, length, bytes);
    return rError.IsOK() ? mRoot->FindBySignature(signature, true) : nullptr;
}

// Only top-level items are looked at, and the first one with the name wins. The iterator wants a
// non-const outline, but nothing is modified through it.
zouOutlineItem* zouOutline::FindCategory(const zpString& name) const
{
    zouOutlineCategoryIterator categories(const_cast<zouOutline*>(this));
    zpString own;
    for (zouOutlineItem* item = categories.First(); item != nullptr; item = categories.Next())
        if (item->GetCategoryName(own) && own == name)
            return item;
    return nullptr;
}

// The index counts categories, not positions. If the top level holds a category, a plain item and
// another category, index 1 gives the third item.
zouOutlineItem* zouOutline::GetCategoryAt(uint16_t index) const
{
    zouOutlineCategoryIterator categories(const_cast<zouOutline*>(this));
    uint16_t i = 0;
    for (zouOutlineItem* item = categories.First(); item != nullptr; item = categories.Next(), ++i)
        if (i == index)
            return item;
    return nullptr;
}

void zouOutline::SetCurrentItem(zpError& rError, zouOutlineItem* item)
{
    if (rError.IsError() || item == mCurrent)
        return;
    if (mCurrent != nullptr) {
        zouOutlineItem* old = mCurrent;
        // The outline has no current item while the old one is reported as deselected. If the
        // observer fails here, it stays that way and the new item is not selected.
        mCurrent = nullptr;
        Send(rError, zouOutlineEventInfoBase::kChanged, old, 0, nullptr, 0);
        if (rError.IsError())
            return;
    }
    if (item != nullptr) {
        std::vector<uint16_t> path;
        // The path serves only the event, so it is not built when nobody listens.
        if (IsNotifying())
            path = item->BuildFlagPath();
        mCurrent = item;
        Send(rError, zouOutlineEventInfoBase::kChanged, item, 0, &path, 1);
    }
}

void zouOutline::SendReset(zpError& rError, zouOutlineItem* item)
{
    Send(rError, zouOutlineEventInfoBase::kReset, item, 0, nullptr, -1);
}

void zouOutline::ResetItemStates(zpError& rError)
{
    if (rError.IsError() || mRoot == nullptr)
        return;
    mRoot->ClearTitles(rError, true);
    mRoot->ClearMarks(rError, true);
    mRoot->ClearHighlights(rError, true);
    mRoot->ClearMarkLevels(rError, true);
    mRoot->ClearComplete(rError, true);
}

// The text is trimmed first, so outer blanks make no words. Quotes are dropped and only switch the
// splitting off and on: Red "Big Car" x gives red, big car and x. Two blanks in a row, as in a  b,
// give a, an empty word and b. A quote that is never closed runs to the end of the text, and an
// empty word at the end is not added.
std::vector<zpString> zouOutline::SplitSearchWords(zpError& rError, const zpString& text)
{
    std::vector<zpString> words;
    if (rError.IsError())
        return words;
    zpString lower;
    rError = lower.Assign(text.GetText(), text.GetLength());
    if (rError.IsOK())
        rError = lower.MakeLower();
    if (rError.IsOK())
        rError = lower.TrimLeft();
    if (rError.IsOK())
        rError = lower.TrimRight();
    if (rError.IsError())
        return words;
    try {
        std::string word;
        bool quoted = false;
        for (const char* c = lower.GetText(); *c != '\0'; ++c) {
            if (*c == '"') {
                quoted = !quoted;
            } else if (*c == ' ' && !quoted) {
                // Even an empty word counts: it is in every item.
                words.emplace_back(word.c_str());
                word.clear();
            } else {
                word.push_back(*c);
            }
        }
        if (!word.empty())
            words.emplace_back(word.c_str());
    } catch (const std::bad_alloc&) {
        // A partial list would search for fewer words than were asked for.
        words.clear();
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the search words");
    }
    return words;
}

void zouOutline::Search(zpError& rError, const zpString& text, zpArrayList& results)
{
    if (rError.IsError() || mRoot == nullptr)
        return;
    const std::vector<zpString> words = SplitSearchWords(rError, text);
    // A text without words leaves the results untouched instead of matching every item.
    if (rError.IsOK() && !words.empty())
        mRoot->Search(rError, words, results, true);
}

void zouOutline::BuildIndex(zpError& rError, zpArrayList& results, bool sortFirst)
{
    if (rError.IsError() || mRoot == nullptr)
        return;
    mRoot->BuildIndex(rError, results, sortFirst);
}

// ---------------------------------------------------------------- saved state

namespace {

// Each flag stands on a line of its own; GetFlag reads the byte and skips the rest of that line,
// so the two must change together.
void PutFlag(zosStream& stream, unsigned char flag)
{
    stream << flag << static_cast<unsigned char>('\n');
}

bool GetFlag(zpError& rError, zosStream& stream, unsigned char& flag)
{
    if (!zpcReadByte(stream, flag)) {
        rError = stream.GetStatus();
        return false;
    }
    stream.SkipLine();
    return true;
}

} // namespace

// The layout is a flag for the root, the tree state, a flag for the current item's path, then the
// path's length and one signature per level from the top down. For a current item C inside B
// inside A this writes 1, 3 and the signatures of A, B and C.
void zouOutline::WriteState(zpError& rError, zosStream& stream)
{
    if (rError.IsError())
        return;
    PutFlag(stream, mRoot != nullptr ? 1 : 0);
    if (mRoot != nullptr)
        mRoot->WriteTreeState(rError, stream);
    if (rError.IsError())
        return;
    std::vector<zouOutlineItem*> path;
    for (zouOutlineItem* item = mCurrent; item != nullptr && item->GetLevel() >= 0; item = item->GetParentLink())
        path.insert(path.begin(), item);
    // LoadState finds the item again by signatures alone. One unsigned item would break the chain,
    // so the path is then left out and no item is current after loading.
    bool signedPath = !path.empty();
    for (const zouOutlineItem* item : path)
        signedPath = signedPath && item->GetSignature() != nullptr;
    if (!signedPath) {
        PutFlag(stream, 0);
    } else {
        PutFlag(stream, 1);
        stream << static_cast<unsigned short>(path.size()) << static_cast<unsigned char>('\n');
        for (size_t i = 0; i < path.size() && rError.IsOK(); ++i)
            path[i]->GetSignature()->Write(rError, stream);
    }
    // The stream operators report only through the stream's status, so it is checked once at the
    // end.
    if (rError.IsOK() && stream.GetStatus().IsError())
        rError = stream.GetStatus();
}

void zouOutline::LoadState(zpError& rError, zosStream& stream)
{
    if (rError.IsError())
        return;
    unsigned char flag = 0;
    if (!GetFlag(rError, stream, flag))
        return;
    if (flag == 1 && mRoot != nullptr)
        mRoot->ReadTreeState(rError, stream);
    if (rError.IsError() || !GetFlag(rError, stream, flag))
        return;
    if (flag == 0) {
        SetCurrentItem(rError, nullptr);
        return;
    }
    unsigned short count = 0;
    stream >> count;
    if (stream.GetStatus().IsError()) {
        rError = stream.GetStatus();
        return;
    }
    stream.SkipLine();
    // The search starts at the root and goes one step down for each signature. A length of 0 ends
    // with no current item.
    zouOutlineItem* item = count != 0 ? mRoot : nullptr;
    for (unsigned short i = 0; i < count; ++i) {
        zouItemSignature signature;
        signature.Read(rError, stream);
        if (rError.IsError())
            return;
        // After a miss the item stays null, but the remaining signatures are still read to bring
        // the stream past the record. If B is gone from the path A, B, C, no item becomes current,
        // not even A.
        if (item != nullptr)
            item = item->FindBySignature(signature, false);
    }
    SetCurrentItem(rError, item);
}

// Finds or creates both the entity's list and the entry for the state key. A new list stays with
// the entity and is deleted here only when its constructor reports an error.
zouOutlineState* zouOutline::GetStateEntry(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    if (mEntity == nullptr) {
        rError = zpCodedError(6, kThisFile, __LINE__, "the outline has no entity for its saved state");
        return nullptr;
    }
    zouOutlineStateList* list = zouOutlineStateList::Find(mEntity);
    if (list == nullptr) {
        list = new (std::nothrow) zouOutlineStateList(rError, mEntity);
        if (list == nullptr) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an outline state list");
            return nullptr;
        }
        if (rError.IsError()) {
            delete list;
            return nullptr;
        }
    }
    zouOutlineState* state = list->GetState(rError, mStateKey);
    // The entry now works on this outline, replacing any it was attached to before. Capture and
    // Restore depend on this link, and so does the fresh capture when the entity is stored.
    if (state != nullptr)
        state->Attach(this);
    return state;
}

// Asks the list directly, because GetStateEntry would create an entry and attach to it.
bool zouOutline::HasSavedState() const
{
    const zouOutlineStateList* list = zouOutlineStateList::Find(mEntity);
    return list != nullptr && list->HasDataFor(mStateKey);
}

// The error is both left in rError and returned. After a failed capture the entry is emptied, so a
// later restore finds nothing to replay.
zpError zouOutline::SaveState(zpError& rError)
{
    zouOutlineState* state = GetStateEntry(rError);
    if (state != nullptr) {
        state->Capture(rError);
        if (rError.IsError())
            state->Clear();
    }
    return rError;
}

zpError zouOutline::RestoreState(zpError& rError)
{
    if (rError.IsError())
        return rError;
    const bool wasOn = mNotifying != 0;
    // The switch is turned off so that the many changes below reach the observer as one reset
    // event. The old value is kept apart from the observer, so the switch comes back even when
    // none is set.
    mNotifying = 0;
    // Clearing first means that without saved data the items end up in their cleared state.
    ResetItemStates(rError);
    zouOutlineState* state = GetStateEntry(rError);
    if (state != nullptr)
        state->Restore(rError);
    if (wasOn) {
        mNotifying = 1;
        // Sends nothing when the restore failed, though the switch is already on again.
        SendReset(rError, nullptr);
    }
    return rError;
}

// The entry itself stays in the list, attached to this outline. With a key other than 0, storing
// the entity while the outline lives captures its state anew.
void zouOutline::ClearSavedState(zpError& rError)
{
    zouOutlineState* state = GetStateEntry(rError);
    if (state != nullptr)
        state->Clear();
}

// Has to run before the outline is destroyed, since storing the entity calls WriteState through an
// attached entry. With key 0 nothing is looked up or created.
void zouOutline::DetachState(zpError& rError)
{
    if (rError.IsError() || mStateKey == 0)
        return;
    if (zouOutlineState* state = GetStateEntry(rError))
        state->Detach();
}

// ---------------------------------------------------------------- iterators

zouOutlineIterator::~zouOutlineIterator() = default;

zouOutline* zouOutlineIterator::GetOutline() const
{
    if (mOutline != nullptr)
        return mOutline;
    return mBoundary != nullptr ? mBoundary->GetOutline() : nullptr;
}

// With an outline the walk covers all its items from the first top-level one. With a boundary it
// starts at that item and stays within its subtree.
zouOutlineItem* zouOutlineIterator::First()
{
    mCurrent = mOutline != nullptr ? mOutline->GetTopLevelItem(0) : mBoundary;
    return mCurrent;
}

// Parents come before their children. If A holds B and C, C holds D, and E follows A, the order is
// A, B, C, D, E. After the end the position is null, and only First or Last starts again.
zouOutlineItem* zouOutlineIterator::Next()
{
    zouOutlineItem* item = mCurrent;
    if (item == nullptr)
        return nullptr;
    if (item->GetFirstChild() != nullptr) {
        mCurrent = item->GetFirstChild();
        return mCurrent;
    }
    mCurrent = nullptr;
    // A boundary without children is the whole walk; its siblings lie outside.
    if (item == mBoundary)
        return nullptr;
    // Climbs until some ancestor has a next sibling. From D this passes C and A and arrives at E.
    for (;;) {
        if (zouOutlineItem* sibling = item->GetNextSibling(zouOutlineItem::kAny)) {
            mCurrent = sibling;
            return mCurrent;
        }
        item = item->GetParentLink();
        if (item == nullptr || item->GetLevel() < 0 || item == mBoundary)
            return nullptr;
    }
}

// Walks the whole sequence to its end, so the cost grows with the tree. The position is set again
// afterwards because the final Next cleared it.
zouOutlineItem* zouOutlineIterator::Last()
{
    zouOutlineItem* last = First();
    for (zouOutlineItem* item = last; item != nullptr; item = Next())
        last = item;
    mCurrent = last;
    return last;
}

// The exact reverse of Next: down to the deepest last child of the previous sibling, or up to the
// parent when there is none. From E this enters A, then C, and returns D.
zouOutlineItem* zouOutlineIterator::Previous()
{
    zouOutlineItem* item = mCurrent;
    if (item == nullptr || item == mBoundary) {
        mCurrent = nullptr;
        return nullptr;
    }
    if (zouOutlineItem* previous = item->GetPreviousSibling(zouOutlineItem::kAny)) {
        while (previous->GetLastChild() != nullptr)
            previous = previous->GetLastChild();
        mCurrent = previous;
        return mCurrent;
    }
    mCurrent = item->GetParentItem();
    return mCurrent;
}

// Makes the move and puts the position back. Next is virtual, so this also answers correctly for
// the category iterator.
bool zouOutlineIterator::HasNext()
{
    zouOutlineItem* saved = mCurrent;
    const bool has = Next() != nullptr;
    mCurrent = saved;
    return has;
}

bool zouOutlineIterator::HasPrevious()
{
    zouOutlineItem* saved = mCurrent;
    const bool has = Previous() != nullptr;
    mCurrent = saved;
    return has;
}

// Categories are sought among the top-level items only. When the first item is not one, it still
// serves as the starting point for Next.
zouOutlineItem* zouOutlineCategoryIterator::First()
{
    mCurrent = mOutline != nullptr ? mOutline->GetTopLevelItem(0) : nullptr;
    if (mCurrent != nullptr && !mCurrent->HasCategoryName())
        return Next();
    return mCurrent;
}

zouOutlineItem* zouOutlineCategoryIterator::Last()
{
    mCurrent = mOutline != nullptr && mOutline->GetRoot() != nullptr ? mOutline->GetRoot()->GetLastChild() : nullptr;
    if (mCurrent != nullptr && !mCurrent->HasCategoryName())
        return Previous();
    return mCurrent;
}

// Moves along the siblings and never into children; past the last category the position becomes
// null.
zouOutlineItem* zouOutlineCategoryIterator::Next()
{
    zouOutlineItem* item = mCurrent;
    while (item != nullptr) {
        item = item->GetNextSibling(zouOutlineItem::kAny);
        if (item != nullptr && item->HasCategoryName())
            break;
    }
    mCurrent = item;
    return item;
}

zouOutlineItem* zouOutlineCategoryIterator::Previous()
{
    zouOutlineItem* item = mCurrent;
    while (item != nullptr) {
        item = item->GetPreviousSibling(zouOutlineItem::kAny);
        if (item != nullptr && item->HasCategoryName())
            break;
    }
    mCurrent = item;
    return item;
}
