// zouItemSignature and zouOutlineItem: the outline tree's node, its titles, children and search.

#include "Src/High/SS/Outline/ouOutItm.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <deque>
#include <string_view>
#include <unordered_map>

#include "Src/High/SS/Outline/ouOutlin.h"
#include "Src/High/SS/PsudCalc/pcStrmLn.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pStack.h"

// Holds a tree of titled items below a root of negative level, with flags, keywords and an
// optional byte signature that identifies an item across saves. Inserting and removing children
// keeps sibling links, levels, the outline pointer and the completion counts of the ancestors in
// step, and then notifies the outline. Search and BuildIndex walk the tree and put results into a
// list at their sorted place; a recursive search shares lookup tables through a global while it
// runs. WriteTreeState and ReadTreeState store and restore flags and titles in tree order,
// matching stored children to present ones by signature.
static const char kThisFile[] = "ouOutItm";
// Signature errors carry their own source name, apart from those of the item.
static const char kSignatureFile[] = "ouItmSig";

namespace {
// While a search walks a tree: the results by lower-case title, so that a new
// match meets its namesakes without a look at every result, and the category
// of each top-level item met so far.
struct SearchScope {
    // The pointer is enough while count is 1. From 2 on, the function of the same name scans the
    // result list, because the order of the results matters there.
    struct Namesakes {
        zouOutlineSearchResult* first = nullptr;
        uint32_t count = 0;
    };
    // The tables describe this one list; calls that work on another list must not use them.
    const zpArrayList* results = nullptr;
    // Keys point into the titles of the items searched (which stay put while
    // the search runs) or into the own copies below.
    std::unordered_map<std::string_view, Namesakes> byTitle;
    // A deque does not move its elements when it grows at the end. In a vector the strings would
    // move and the views used as keys would dangle.
    std::deque<std::string> ownTitles;
    // A null value is an answer too: the top-level item was looked up and has no category.
    std::unordered_map<const zouOutlineItem*, zouOutlineItem*> categoryOfTop;

    void Add(std::string_view lowerTitle, zouOutlineSearchResult* result)
    {
        Namesakes& entry = byTitle[lowerTitle];
        if (entry.count++ == 0)
            entry.first = result;
    }
};
// Null except while a recursive Search runs. It is a plain global, so one search must end before
// an unrelated one starts.
SearchScope* gSearchScope = nullptr;
} // namespace

// ---------------------------------------------------------------- signature

zouItemSignature::zouItemSignature(uint16_t length, uint8_t* bytes) noexcept : mBytes(nullptr)
{
    // The caller hands over bytes, which must come from new[]. A long block is kept as it is; a
    // short one is copied inside and freed here.
    Take(length, length > kInline ? bytes : nullptr, bytes);
    if (length <= kInline)
        delete[] bytes;
}

zouItemSignature::~zouItemSignature()
{
    // The length alone tells whether mBytes is an owned block, so length and storage must change
    // together, as they do in Take.
    if (mLength > kInline)
        delete[] mBytes;
}

// heap: a block of length bytes the signature takes over when past kInline; else bytes are copied inside.
void zouItemSignature::Take(uint16_t length, uint8_t* heap, const uint8_t* bytes) noexcept
{
    // The old block goes last: bytes may lie in it (or inside this signature).
    uint8_t* old = mLength > kInline ? mBytes : nullptr;
    // The inline copy uses memmove because the source may overlap mInline, for example when a
    // signature is shortened to a part of itself.
    if (length > kInline)
        mBytes = heap;
    else if (length != 0)
        std::memmove(mInline, bytes, length);
    else
        mBytes = nullptr;
    mLength = length;
    delete[] old;
}

bool zouItemSignature::Equals(const zouItemSignature& other) const
{
    // Two empty signatures are equal without a call to memcmp, which must not be given null
    // pointers.
    return mLength == other.mLength && (mLength == 0 || std::memcmp(GetBytes(), other.GetBytes(), mLength) == 0);
}

int zouItemSignature::Compare(const zpBase& other) const
{
    const auto* signature = dynamic_cast<const zouItemSignature*>(&other);
    // The answer is only 0 or -1, so it serves to test for equality and cannot put signatures in
    // order.
    return signature != nullptr && Equals(*signature) ? 0 : -1;
}

void zouItemSignature::Assign(zpError& rError, uint16_t length, const uint8_t* bytes)
{
    if (rError.IsError())
        return;
    uint8_t* copy = nullptr;
    if (length > kInline) {
        copy = new (std::nothrow) uint8_t[length];
        if (copy == nullptr) {
            rError = zpCodedError(3, kSignatureFile, __LINE__, "no memory for a signature");
            return;
        }
        // The copy is complete before Take frees the old block, so bytes may point into this very
        // signature. When memory runs out, the old value stays.
        std::memcpy(copy, bytes, length);
    }
    Take(length, copy, bytes);
}

void zouItemSignature::Write(zpError& rError, zosStream& stream) const
{
    if (rError.IsError())
        return;
    const uint8_t* bytes = GetBytes();
    if (bytes == nullptr) {
        rError = zpCodedError(11, kSignatureFile, __LINE__, "a signature without bytes");
        return;
    }
    // Read expects the same order: the length, the rest of its line skipped, then exactly that
    // many raw bytes.
    stream << mLength << static_cast<unsigned char>('\n');
    // Raw bytes one by one: a text-mode stream takes no blocks.
    for (uint16_t i = 0; i < mLength; ++i)
        stream << static_cast<unsigned char>(bytes[i]);
    if (stream.GetStatus().IsError())
        rError = stream.GetStatus();
}

void zouItemSignature::Read(zpError& rError, zosStream& stream)
{
    if (rError.IsError())
        return;
    // Emptied first, so a stream error, a lack of memory or a short block leaves an empty
    // signature and not a mixture.
    Take(0, nullptr, nullptr);
    unsigned short length = 0;
    stream >> length;
    if (stream.GetStatus().IsError()) {
        rError = stream.GetStatus();
        return;
    }
    stream.SkipLine();
    // The owning pointer frees the buffer on the early return of a signature that is cut short.
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[length == 0 ? 1 : length]);
    if (bytes == nullptr) {
        rError = zpCodedError(3, kSignatureFile, __LINE__, "no memory for a signature");
        return;
    }
    for (unsigned i = 0; i < length; ++i) {
        unsigned char c = 0;
        if (!zpcReadByte(stream, c)) {
            rError = zpCodedError(zosStream::kTruncatedValue, kSignatureFile, __LINE__, "a stored signature is cut short");
            return;
        }
        bytes[i] = c;
    }
    // A long buffer is released into the signature, which then owns it; a short one is copied and
    // freed when the pointer goes out of scope.
    if (length > kInline)
        Take(length, bytes.release(), nullptr);
    else
        Take(length, nullptr, bytes.get());
}

// ---------------------------------------------------------------- item

zouOutlineItem::zouOutlineItem() = default;

zouOutlineItem::zouOutlineItem(zpError& rError, uint16_t length, const uint8_t* bytes)
{
    CreateSignature(rError, length, bytes);
}

zouOutlineItem::~zouOutlineItem()
{
    // An item owns its children, so the whole subtree goes with it. A child that is to live on, or
    // to be deleted by itself, has to leave through RemoveChild first.
    for (zouOutlineItem* child : mChildren)
        delete child;
}

void zouOutlineItem::CreateSignature(zpError& rError, uint16_t length, const uint8_t* bytes)
{
    // Null bytes are no error: the item simply keeps what it had, which for a new item means no
    // signature.
    if (rError.IsError() || bytes == nullptr)
        return;
    // A failed copy leaves the signature the item had.
    mSignature.Assign(rError, length, bytes);
    // The flag is separate from the length, so an item with a signature of length 0 differs from
    // an item with none.
    if (rError.IsOK())
        mHasSignature = true;
}

const uint8_t* zouOutlineItem::GetSignatureBytes(uint16_t& length) const
{
    length = mHasSignature ? mSignature.GetLength() : 0;
    return mHasSignature ? mSignature.GetBytes() : nullptr;
}

void zouOutlineItem::SetTitleQuiet(const zpString& text)
{
    mTitle = text;
    mLowerTitle = std::string();
    // The lower-case copy belongs to the old title; LowerTitle builds a new one when it is next
    // asked for.
    mLowerTitleKept = false;
}

void zouOutlineItem::SetTitle(zpError& rError, const zpString& text)
{
    // Setting an equal title ends here, so listeners hear only of real changes.
    if (rError.IsError() || mTitle == text)
        return;
    SetTitleQuiet(text);
    Notify(rError, zouOutlineEventInfoBase::kChanged, this);
}

void zouOutlineItem::SetCategoryName(zpString* name)
{
    // The item takes over the string, and null removes the name. An item with a name heads a
    // category, which FindCategoryItem and AnyInCategory rely on.
    mCategoryName.reset(name);
}

bool zouOutlineItem::GetCategoryName(zpString& out) const
{
    if (mCategoryName == nullptr)
        return false;
    out = *mCategoryName;
    return true;
}

void zouOutlineItem::AddKeyword(zpError& rError, const zpString& text)
{
    if (rError.IsError())
        return;
    zpString keyword;
    rError = keyword.Assign(text.GetText(), text.GetLength());
    // Keywords are kept in lower case because matching compares them byte for byte; the search
    // words must come in lower case too.
    if (rError.IsOK())
        rError = keyword.MakeLower();
    if (rError.IsError())
        return;
    try {
        mKeywords.push_back(keyword);
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a keyword");
    }
}

void zouOutlineItem::MarkUnsorted(bool recursive)
{
    // While this is 0 InsertChild appends without looking at the order, and the next SortQuiet
    // sorts whenever a comparison is set.
    mSorted = 0;
    if (recursive)
        for (zouOutlineItem* child : mChildren)
            child->MarkUnsorted(true);
}

void zouOutlineItem::SetMarkLevelQuiet(uint16_t level) noexcept
{
    // The bits of all three levels are cleared first, so at most one is set afterwards. Level 0 or
    // a level above 3 leaves none.
    mFlags = static_cast<uint16_t>(mFlags & ~kMarkLevels);
    if (level == 1)
        mFlags |= kMarkLevel1;
    else if (level == 2)
        mFlags |= kMarkLevel2;
    else if (level == 3)
        mFlags |= kMarkLevel3;
}

void zouOutlineItem::SetParentQuiet(zouOutlineItem* parent) noexcept
{
    // Sibling links are meaningful only within one parent's list, so a change of parent drops
    // them; with the same parent they stay.
    if (mParent != parent) {
        mNext = nullptr;
        mPrevious = nullptr;
    }
    mParent = parent;
}

// ---------------------------------------------------------------- notification

bool zouOutlineItem::CanNotify() const
{
    return mOutline != nullptr && mOutline->IsNotifying();
}

void zouOutlineItem::Notify(zpError& rError, uint32_t kind, zouOutlineItem* item, uint16_t index,
                            std::vector<uint16_t>* path)
{
    if (rError.IsError() || !CanNotify())
        return;
    mOutline->Send(rError, kind, item, index, path, -1);
}

std::vector<uint16_t> zouOutlineItem::BuildFlagPath() const
{
    std::vector<uint16_t> path;
    if (mLevel < 0)
        return path;
    // Runs from the item upwards and stops before the root: an item at level 2 gives its own
    // flags, its parent's and those of the top-level item, in that order.
    for (const zouOutlineItem* item = this; item != nullptr && item->mLevel >= 0; item = item->mParent)
        path.push_back(item->mFlags);
    return path;
}

// ---------------------------------------------------------------- tree

void zouOutlineItem::SetOutlineDeep(zouOutline* outline)
{
    mOutline = outline;
    for (zouOutlineItem* child : mChildren)
        child->SetOutlineDeep(outline);
}

void zouOutlineItem::SetLevelDeep(int16_t level, uint16_t indent)
{
    mLevel = level;
    mIndent = indent;
    // Children of the root, whose level is negative, start at indent 0, and each level below adds
    // 1. With a root at level -1, its grandchildren have level 1 and indent 1.
    for (zouOutlineItem* child : mChildren)
        child->SetLevelDeep(static_cast<int16_t>(level + 1), static_cast<uint16_t>(level < 0 ? 0 : indent + 1));
}

void zouOutlineItem::AddToCounts(int64_t delta)
{
    // Changes this item and everything above it, so callers start at the parent of the item whose
    // state changed. The signed 64-bit sum lets a negative delta lower the unsigned count.
    for (zouOutlineItem* item = this; item != nullptr; item = item->mParent)
        item->mCompleteCount = static_cast<uint32_t>(int64_t(item->mCompleteCount) + delta);
}

void zouOutlineItem::Relink()
{
    // Rebuilds all links from the order of the vector, which is the authority; the cost grows with
    // the number of children.
    for (size_t i = 0; i < mChildren.size(); ++i) {
        mChildren[i]->mPrevious = i > 0 ? mChildren[i - 1] : nullptr;
        mChildren[i]->mNext = i + 1 < mChildren.size() ? mChildren[i + 1] : nullptr;
    }
}

void zouOutlineItem::InsertChild(zpError& rError, zouOutlineItem* child, uint16_t position)
{
    if (rError.IsError() || child == nullptr)
        return;
    // Child counts are stored and streamed as 16-bit numbers, so 65535 is the most an item may
    // hold. On this error the child still belongs to the caller.
    if (mChildren.size() >= 65535) {
        rError = zpCodedError(3, kThisFile, __LINE__, "an outline item has no room for another child");
        return;
    }
    size_t index = mChildren.size();
    if (position < kouNoPosition) {
        // A position past the end means the end: 10 among three children becomes 3.
        index = std::min<size_t>(position, mChildren.size());
    } else if (mSorted != 0 && mCompare != nullptr) {
        // The binary search needs children already in mCompare order, which mSorted vouches for. A
        // child equal to existing ones goes in front of them.
        index = static_cast<size_t>(
            std::lower_bound(mChildren.begin(), mChildren.end(), child,
                             [this](const zouOutlineItem* a, const zouOutlineItem* b) { return mCompare(a, b) < 0; }) -
            mChildren.begin());
    }
    try {
        // The only step here that can throw comes before any change to the child, so a failure
        // leaves both child and parent as they were.
        mChildren.insert(mChildren.begin() + static_cast<std::ptrdiff_t>(index), child);
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an outline child");
        return;
    }
    if (mOutline != nullptr)
        child->SetOutlineDeep(mOutline);
    // Has to come before the links are set, because a change of parent clears them.
    child->SetParentQuiet(this);
    if (index + 1 == mChildren.size()) {
        // Appended: only the new last pair changes (a whole relink per append is quadratic).
        child->mPrevious = index > 0 ? mChildren[index - 1] : nullptr;
        child->mNext = nullptr;
        if (index > 0)
            mChildren[index - 1]->mNext = child;
    } else {
        Relink();
    }
    child->SetLevelDeep(static_cast<int16_t>(mLevel + 1), static_cast<uint16_t>(mLevel < 0 ? 0 : mIndent + 1));
    // The child may bring completed items along; all ancestors take them over in one step. With
    // mCounting at 0 they stay out of the counts here and above.
    const uint32_t completion = child->GetCompleteCount();
    if (completion != 0 && mCounting != 0)
        AddToCounts(completion);
    Notify(rError, zouOutlineEventInfoBase::kInserted, child);
}

void zouOutlineItem::RemoveChild(zpError& rError, zouOutlineItem* child)
{
    if (rError.IsError() || child == nullptr)
        return;
    if (mOutline != nullptr) {
        zouOutlineItem* current = mOutline->GetCurrentItem();
        // The current item must not stay inside a subtree that leaves the outline. It moves to
        // this item, or to none below the root, while the parent links that Contains follows are
        // still intact.
        if (current != nullptr && (current == child || child->Contains(current, true)))
            mOutline->SetCurrentItem(rError, mLevel < 0 ? nullptr : this);
        if (rError.IsError())
            return;
        child->SetOutlineDeep(nullptr);
    }
    uint16_t removedIndex = kouNoPosition;
    auto found = std::find(mChildren.begin(), mChildren.end(), child);
    if (found != mChildren.end()) {
        removedIndex = static_cast<uint16_t>(found - mChildren.begin());
        mChildren.erase(found);
    }
    // Noted before the parent is cleared below; links and counts are corrected only for a child
    // that really belonged here.
    const bool wasOurs = child->mParent == this;
    if (wasOurs)
        Relink();
    child->mParent = nullptr;
    child->mNext = nullptr;
    child->mPrevious = nullptr;
    // The detached child becomes the top of its own tree at level 0. It is not deleted: from here
    // on it belongs to the caller.
    child->SetLevelDeep(0, 0);
    const uint32_t completion = child->GetCompleteCount();
    // The count is widened before it is negated, since negating the unsigned 32-bit value would
    // wrap to a large positive number.
    if (wasOurs && completion != 0 && mCounting != 0)
        AddToCounts(-int64_t(completion));
    Notify(rError, zouOutlineEventInfoBase::kRemoved, mLevel < 0 ? nullptr : this, removedIndex);
}

zouOutlineItem* zouOutlineItem::GetParentItem() const
{
    // Top-level items do have the root as mParent, but callers are told that they have no parent.
    if (mParent == nullptr || mParent->mLevel < 0)
        return nullptr;
    return mParent;
}

zouOutlineItem* zouOutlineItem::GetChildAt(uint16_t index) const
{
    return index < mChildren.size() ? mChildren[index] : nullptr;
}

zouOutlineItem* zouOutlineItem::GetLastChild() const
{
    return mChildren.empty() ? nullptr : mChildren.back();
}

namespace {
bool Passes(const zouOutlineItem* item, uint16_t filter)
{
    if (filter == zouOutlineItem::kAny)
        return true;
    // The current item and its ancestors pass as done here, even without a completed item among
    // them. A filter other than kAny and kDone selects the items not done.
    const bool done = item->IsEffectivelyComplete(true);
    return filter == zouOutlineItem::kDone ? done : !done;
}
} // namespace

uint16_t zouOutlineItem::CountChildren(uint16_t mode) const
{
    uint16_t count = 0;
    for (const zouOutlineItem* child : mChildren)
        count = static_cast<uint16_t>(count + (Passes(child, mode) ? 1 : 0));
    return count;
}

zouOutlineItem* zouOutlineItem::GetNextSibling(uint16_t filter) const
{
    // An item outside an outline follows the default strategy, while an outline that has no
    // strategy sets no limit.
    const zouOutlineNavigationStrategy* strategy =
        mOutline != nullptr ? mOutline->GetNavigationStrategy() : &zouDefaultNavigationStrategy();
    if (strategy != nullptr && !strategy->MayLeave(this))
        return nullptr;
    for (zouOutlineItem* next = mNext; next != nullptr; next = next->mNext)
        if (Passes(next, filter))
            return next;
    return nullptr;
}

zouOutlineItem* zouOutlineItem::GetPreviousSibling(uint16_t filter) const
{
    // Going back asks no navigation strategy; only the filter decides.
    for (zouOutlineItem* previous = mPrevious; previous != nullptr; previous = previous->mPrevious)
        if (Passes(previous, filter))
            return previous;
    return nullptr;
}

bool zouOutlineItem::IsAncestor(const zouOutlineItem* item, bool deep) const
{
    if (item == nullptr)
        return false;
    // The question is whether item lies above this one, not the reverse. Without deep only the
    // direct parent counts, and an item is not its own ancestor.
    if (!deep)
        return mParent == item;
    for (const zouOutlineItem* up = mParent; up != nullptr; up = up->mParent)
        if (up == item)
            return true;
    return false;
}

bool zouOutlineItem::Contains(const zouOutlineItem* item, bool recursive) const
{
    if (item == nullptr)
        return false;
    // The reverse view of IsAncestor: whether item lies below this one, directly or, with
    // recursive, at any depth.
    return recursive ? item->IsAncestor(this, true) : item->mParent == this;
}

zouOutlineItem* zouOutlineItem::FindBySignature(const zouItemSignature& signature, bool recursive) const
{
    // Each child is tested before its own subtree, and that subtree before the next sibling; among
    // equal signatures the first in this order wins.
    for (zouOutlineItem* child : mChildren) {
        if (child->mHasSignature && child->mSignature.Equals(signature))
            return child;
        if (recursive) {
            if (zouOutlineItem* found = child->FindBySignature(signature, true))
                return found;
        }
    }
    return nullptr;
}

zouOutlineItem* zouOutlineItem::FindCategoryItem() const
{
    const zouOutlineItem* top = nullptr;
    // The nearest name on the way up, the item itself included, wins over names of earlier
    // siblings. Otherwise top ends as the top-level item above this one.
    for (const zouOutlineItem* item = this; item != nullptr && item->mLevel >= 0; item = item->mParent) {
        if (item->mCategoryName != nullptr)
            return const_cast<zouOutlineItem*>(item);
        top = item;
    }
    // The loop does not run for the root itself, which has no category.
    if (top == nullptr)
        return nullptr;
    if (gSearchScope != nullptr) {
        auto known = gSearchScope->categoryOfTop.find(top);
        if (known != gSearchScope->categoryOfTop.end())
            return known->second;
    }
    zouOutlineItem* found = nullptr;
    // A named top-level item covers the unnamed ones after it: with A named and B and C unnamed,
    // an item below C belongs to A.
    for (const zouOutlineItem* previous = top->mPrevious; previous != nullptr; previous = previous->mPrevious) {
        if (previous->mCategoryName != nullptr) {
            found = const_cast<zouOutlineItem*>(previous);
            break;
        }
        // A sibling met before has the same answer.
        if (gSearchScope != nullptr) {
            auto known = gSearchScope->categoryOfTop.find(previous);
            if (known != gSearchScope->categoryOfTop.end()) {
                found = known->second;
                break;
            }
        }
    }
    // Kept for the rest of the search, which therefore relies on names and sibling order staying
    // unchanged while it runs.
    if (gSearchScope != nullptr)
        gSearchScope->categoryOfTop.emplace(top, found);
    return found;
}

// ---------------------------------------------------------------- state

bool zouOutlineItem::IsEffectivelyComplete(bool withCurrent) const
{
    // One completed item is enough; the children need not all be complete.
    if (GetCompleteCount() > 0)
        return true;
    if (!withCurrent || mOutline == nullptr)
        return false;
    const zouOutlineItem* current = mOutline->GetCurrentItem();
    // Being on the way to the current item counts as well: the current item itself and all its
    // ancestors qualify.
    return current != nullptr && (current == this || current->IsAncestor(this, true));
}

bool zouOutlineItem::IsComplete(bool ownOnly) const
{
    // ownOnly leaves out the current item's influence; completed items further down still count.
    return IsEffectivelyComplete(!ownOnly);
}

bool zouOutlineItem::IsStateFlagOpen(bool considerProgress) const
{
    if ((mFlags & kStateFlag) == 0)
        return false;
    return !considerProgress || !IsEffectivelyComplete(true);
}

void zouOutlineItem::SetComplete(zpError& rError, bool value)
{
    if (rError.IsError())
        return;
    // The completion of the outline's own root can be set but not cleared, and the attempt is no
    // error.
    if (mLevel < 0 && mOutline != nullptr && mOutline->GetRoot() == this && !value)
        return;
    // Leaving when nothing changes keeps the ancestors' counts exact, as each real flip adds or
    // takes away one.
    if (((mFlags & kComplete) != 0) == value)
        return;
    const bool before = IsEffectivelyComplete(true);
    std::vector<uint16_t> path;
    // Records the flags as they were before the change, so it must run before SetBit; it is
    // skipped when nobody listens.
    if (CanNotify())
        path = BuildFlagPath();
    SetBit(kComplete, value);
    // The item's own completion is kept in its flag, so the counting starts at the parent.
    if (mParent != nullptr && mParent->mCounting != 0)
        mParent->AddToCounts(value ? 1 : -1);
    const bool after = IsEffectivelyComplete(true);
    // Listeners hear only of a change in the effective state. Marking an item whose child is
    // already complete raises the ancestors' counts but sends nothing.
    if (before != after)
        Notify(rError, zouOutlineEventInfoBase::kChanged, this, 0, &path);
}

void zouOutlineItem::SetFlagNotifying(zpError& rError, uint16_t bit, bool value)
{
    if (rError.IsError() || ((mFlags & bit) != 0) == value)
        return;
    SetBit(bit, value);
    Notify(rError, zouOutlineEventInfoBase::kChanged, this);
}

void zouOutlineItem::SetMarked(zpError& rError, bool value)
{
    SetFlagNotifying(rError, kMarked, value);
}

void zouOutlineItem::SetHighlighted(zpError& rError, bool value)
{
    SetFlagNotifying(rError, kHighlighted, value);
}

void zouOutlineItem::SetStateFlag(zpError& rError, bool value)
{
    if (rError.IsError() || IsStateFlagOpen(false) == value)
        return;
    SetBit(kStateFlag, value);
    Notify(rError, zouOutlineEventInfoBase::kChanged, this);
}

void zouOutlineItem::SetMarkLevel(zpError& rError, uint16_t level)
{
    if (rError.IsError())
        return;
    const uint16_t before = mFlags;
    SetMarkLevelQuiet(level);
    // Setting the level an item already has clears and sets the same bit, so the comparison of the
    // whole flags finds no change.
    if (mFlags != before)
        Notify(rError, zouOutlineEventInfoBase::kChanged, this);
}

uint16_t zouOutlineItem::GetMarkLevel() const noexcept
{
    // Flags read from a stream are taken as they are and might hold several level bits; the lowest
    // level then wins.
    if ((mFlags & kMarkLevel1) != 0)
        return 1;
    if ((mFlags & kMarkLevel2) != 0)
        return 2;
    return (mFlags & kMarkLevel3) != 0 ? 3 : 0;
}

bool zouOutlineItem::AnyInSubtree(uint16_t bit) const
{
    if ((mFlags & bit) != 0)
        return true;
    for (const zouOutlineItem* child : mChildren)
        if (child->AnyInSubtree(bit))
            return true;
    return false;
}

bool zouOutlineItem::AnyInCategory(uint16_t bit) const
{
    const zouOutlineItem* category = FindCategoryItem();
    // Without a category only the item's own bit is asked, not its subtree.
    if (category == nullptr)
        return (mFlags & bit) != 0;
    // A category reaches from its named item to just before the next named sibling: with A named,
    // B, C and then D named, the subtrees of A, B and C are searched.
    for (const zouOutlineItem* item = category; item != nullptr; item = item->mNext) {
        if (item != category && item->mCategoryName != nullptr)
            break;
        if (item->AnyInSubtree(bit))
            return true;
    }
    return false;
}

bool zouOutlineItem::IsMarked(bool inCategory) const
{
    return inCategory ? AnyInCategory(kMarked) : (mFlags & kMarked) != 0;
}

bool zouOutlineItem::IsHighlighted(bool inCategory) const
{
    return inCategory ? AnyInCategory(kHighlighted) : (mFlags & kHighlighted) != 0;
}

void zouOutlineItem::ClearTitles(zpError& rError, bool recursive)
{
    // Each title that changes sends its own notification, and the walk stops at the first error
    // with the earlier items already cleared. The other recursive Clear methods work the same way.
    SetTitle(rError, zpString());
    if (recursive)
        for (size_t i = 0; i < mChildren.size() && rError.IsOK(); ++i)
            mChildren[i]->ClearTitles(rError, true);
}

void zouOutlineItem::ClearMarks(zpError& rError, bool recursive)
{
    SetMarked(rError, false);
    if (recursive)
        for (size_t i = 0; i < mChildren.size() && rError.IsOK(); ++i)
            mChildren[i]->ClearMarks(rError, true);
}

void zouOutlineItem::ClearHighlights(zpError& rError, bool recursive)
{
    SetHighlighted(rError, false);
    if (recursive)
        for (size_t i = 0; i < mChildren.size() && rError.IsOK(); ++i)
            mChildren[i]->ClearHighlights(rError, true);
}

void zouOutlineItem::ClearMarkLevels(zpError& rError, bool recursive)
{
    SetMarkLevel(rError, 0);
    if (recursive)
        for (size_t i = 0; i < mChildren.size() && rError.IsOK(); ++i)
            mChildren[i]->ClearMarkLevels(rError, true);
}

void zouOutlineItem::ClearComplete(zpError& rError, bool recursive)
{
    // The item goes before its children, so it can remain effectively complete until the last
    // completed item below it is cleared. On the outline's root this call does nothing, but the
    // children are still visited.
    SetComplete(rError, false);
    if (recursive)
        for (size_t i = 0; i < mChildren.size() && rError.IsOK(); ++i)
            mChildren[i]->ClearComplete(rError, true);
}

// ---------------------------------------------------------------- sorting

zouOutlineItem* zouOutlineItem::SortQuiet(bool recursive)
{
    // The result is the lowest item whose subtree covers every change in order, or null when
    // nothing moved; Sort uses it to limit the reset it sends.
    zouOutlineItem* changed = nullptr;
    if (mCompare != nullptr) {
        auto less = [this](const zouOutlineItem* a, const zouOutlineItem* b) { return mCompare(a, b) < 0; };
        // Even a list marked as sorted is checked, because a new title or an insertion at a fixed
        // position can break the order without clearing the mark.
        if (mSorted == 0 || !std::is_sorted(mChildren.begin(), mChildren.end(), less)) {
            // The old order is kept to find out whether anything moved. The stable sort leaves
            // equal children in their places, so they cause no false change.
            const std::vector<zouOutlineItem*> before = mChildren;
            std::stable_sort(mChildren.begin(), mChildren.end(), less);
            Relink();
            if (before != mChildren)
                changed = this;
        }
        // From now on InsertChild places new children by binary search.
        mSorted = 1;
    }
    if (recursive) {
        zouOutlineItem* below = nullptr;
        int count = 0;
        for (zouOutlineItem* child : mChildren) {
            if (zouOutlineItem* sub = child->SortQuiet(true)) {
                below = sub;
                ++count;
            }
        }
        // With one changed branch its own answer is passed up; with two, or when this list moved
        // as well, this item is the lowest one that covers them.
        if (changed == nullptr && count == 1)
            changed = below;
        else if (count > 0)
            changed = this;
    }
    return changed;
}

void zouOutlineItem::Sort(zpError& rError, bool recursive)
{
    if (rError.IsError())
        return;
    zouOutlineItem* top = SortQuiet(recursive);
    if (top == nullptr || !CanNotify())
        return;
    zouOutlineItem* current = mOutline->GetCurrentItem();
    // A current item inside the reordered part is taken away before the reset and put back after
    // it, so the reset is sent while no current item points into that part.
    const bool inside = current != nullptr && (current == top || current->IsAncestor(top, true));
    if (inside)
        mOutline->SetCurrentItem(rError, nullptr);
    // Null stands for the whole outline when the change reaches up to the root.
    mOutline->SendReset(rError, top->mLevel < 0 ? nullptr : top);
    if (inside)
        mOutline->SetCurrentItem(rError, current);
}

// ---------------------------------------------------------------- search and index

namespace {

// Whether text holds word (both lower case).
bool Holds(const zpString& text, const zpString& word)
{
    // An empty word is held by any text. The comparison is exact, so both sides must be in lower
    // case already.
    return word.IsEmpty() || std::strstr(text.GetText(), word.GetText()) != nullptr;
}

zpString Joined(const zpString& a, const zpString& b)
{
    zpString text;
    (void)text.Assign(a.GetText(), a.GetLength());
    (void)text.Append(" \\ ");
    (void)text.Append(b);
    return text;
}

std::string Lower(const zpString& text)
{
    std::string lower(text.GetText(), text.GetLength());
    // Works byte by byte. The cast to unsigned char is needed because tolower has no defined
    // result for negative values other than EOF.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

zouOutlineSearchResult* ResultAt(const zpArrayList& results, uint16_t index)
{
    // Nothing checks the type here, so a result list must hold zouOutlineSearchResult objects and
    // nothing else.
    return static_cast<zouOutlineSearchResult*>(static_cast<zpBase*>(results.GetAt(index)));
}


// The results whose title equals lowerTitle without regard to case, in list order.
std::vector<zouOutlineSearchResult*> Namesakes(const zpArrayList& results, const std::string& lowerTitle)
{
    std::vector<zouOutlineSearchResult*> found;
    // The table is used only for the list it was built from; for another list the scan below gives
    // the answer.
    if (gSearchScope != nullptr && gSearchScope->results == &results) {
        auto hit = gSearchScope->byTitle.find(std::string_view(lowerTitle));
        if (hit == gSearchScope->byTitle.end())
            return found;
        // With a single result of that title the order is no question, so the list need not be
        // scanned.
        if (hit->second.count < 2) {
            found.push_back(hit->second.first);
            return found;
        }
    }
    // Several namesakes (rare): their order is the list's.
    for (uint16_t i = 0; i < results.GetCount(); ++i) {
        zouOutlineSearchResult* existing = ResultAt(results, i);
        if (existing != nullptr && Lower(existing->GetTitle()) == lowerTitle)
            found.push_back(existing);
    }
    return found;
}

// Inserts at the place that keeps the list's order; lowerTitle: the result's title in lower case, when known.
void InsertResult(zpError& rError, zpArrayList& results, zouOutlineSearchResult* result,
                  const std::string* lowerTitle = nullptr)
{
    uint16_t index = 0;
    // Without a comparison of its own the list orders results by their Compare,
    // which is the title order; asked directly, it needs no type test per step.
    results.BinarySearch(result, index,
                         results.GetCompareFunction() == nullptr && results.IsObjectList()
                             ? zouOutlineSearchResult::CompareTitles
                             : nullptr);
    // The function owns the result from the start: the list takes it over, or it is deleted here.
    // Callers must not touch it after an error.
    rError = results.InsertAt(index, result);
    if (rError.IsError()) {
        delete result;
        return;
    }
    if (gSearchScope != nullptr && gSearchScope->results == &results) {
        // The table keeps only a view of the title. Text passed in must outlive the search, as an
        // item's kept lower-case title does; otherwise a copy goes into ownTitles.
        if (lowerTitle == nullptr) {
            gSearchScope->ownTitles.push_back(Lower(result->GetTitle()));
            lowerTitle = &gSearchScope->ownTitles.back();
        }
        gSearchScope->Add(*lowerTitle, result);
    }
}

} // namespace

const std::string& zouOutlineItem::LowerTitle() const
{
    // Built at the first request and kept until the title changes. A search stores views into this
    // string, so titles must not change while it runs.
    if (!mLowerTitleKept) {
        mLowerTitle = Lower(mTitle);
        mLowerTitleKept = true;
    }
    return mLowerTitle;
}

void zouOutlineItem::MatchAndAdd(zpError& rError, const std::vector<zpString>& words, zpArrayList& results)
{
    const std::string& lowerTitle = LowerTitle();
    // Each word has to occur in the title or in one of the keywords. The title "Rental Income"
    // with the keyword "property" matches the words "income" and "property", but not "income" and
    // "tax". An empty word list matches every item.
    for (const zpString& word : words) {
        bool found = word.IsEmpty() || lowerTitle.find(word.GetText(), 0, word.GetLength()) != std::string::npos;
        for (size_t k = 0; !found && k < mKeywords.size(); ++k)
            found = Holds(mKeywords[k], word);
        if (!found)
            return;
    }
    zouOutlineItem* parent = GetParentItem();
    const zouOutlineItem* levelOne = nullptr;
    // Results of the same title need a path that tells them apart. An existing one gets a longer
    // path when both items lie below the same level-1 item but the other's parent is not above
    // this item.
    for (zouOutlineSearchResult* existing : Namesakes(results, lowerTitle)) {
        // A result without an item of its own is placed by its owner instead.
        const zouOutlineItem* other = existing->GetItem() != nullptr ? existing->GetItem() : existing->GetOwner();
        const zouOutlineItem* shared = nullptr;
        // Climbs to the level-1 item above the other one, or to the other itself when it is at
        // level 1; the next test keeps it only if it lies above this item too.
        for (const zouOutlineItem* up = other; up != nullptr && up->mLevel >= 1; up = up->mParent)
            if (up->mLevel == 1)
                shared = up;
        if (shared != nullptr && !IsAncestor(shared, true))
            shared = nullptr;
        const zouOutlineItem* otherParent = other != nullptr ? other->mParent : nullptr;
        if (shared != nullptr && otherParent != nullptr && otherParent->mLevel >= 1 && !IsAncestor(otherParent, true)) {
            existing->SetPath(Joined(shared->mTitle, otherParent->mTitle));
            levelOne = shared;
        } else {
            // With several namesakes the last one decides which title the new result gets as its
            // path.
            levelOne = nullptr;
        }
    }
    // The path is the shared level-1 title if there is one, else the parent's title, and empty for
    // a top-level item.
    auto* result = new (std::nothrow)
        zouOutlineSearchResult(mTitle, levelOne != nullptr ? levelOne->mTitle
                                                           : (parent != nullptr ? parent->mTitle : zpString()),
                               this);
    if (result == nullptr) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a search result");
        return;
    }
    InsertResult(rError, results, result, &lowerTitle);
}

void zouOutlineItem::Search(zpError& rError, const std::vector<zpString>& words, zpArrayList& results, bool recursive)
{
    if (rError.IsError())
        return;
    std::unique_ptr<SearchScope> scope;
    // Only the outermost recursive call builds the tables; the calls for the children find the
    // global set and share it. A call for one item alone does without them.
    if (gSearchScope == nullptr && recursive) {
        scope = std::make_unique<SearchScope>();
        scope->results = &results;
        // Results left from earlier searches are entered too, so new matches meet them as
        // namesakes.
        for (uint16_t i = 0; i < results.GetCount(); ++i) {
            if (zouOutlineSearchResult* existing = ResultAt(results, i)) {
                scope->ownTitles.push_back(Lower(existing->GetTitle()));
                scope->Add(scope->ownTitles.back(), existing);
            }
        }
        gSearchScope = scope.get();
    }
    // Clears the global on every way out, exceptions included. It is declared after scope and so
    // destroyed before it, which keeps the global from pointing at freed tables.
    struct ScopeEnd {
        std::unique_ptr<SearchScope>& scope;
        ~ScopeEnd()
        {
            if (scope != nullptr)
                gSearchScope = nullptr;
        }
    } end{scope};
    // The root is only a container and is not matched itself.
    if (mLevel >= 0)
        MatchAndAdd(rError, words, results);
    if (recursive)
        for (size_t i = 0; i < mChildren.size() && rError.IsOK(); ++i)
            mChildren[i]->Search(rError, words, results, true);
}

void zouOutlineItem::BuildIndex(zpError& rError, zpArrayList& results, bool sortFirst)
{
    if (rError.IsError())
        return;
    // InsertResult finds its place by binary search, so a list that already has entries must be in
    // title order before the first insertion.
    if (sortFirst) {
        results.SetCompareFunction(zouOutlineSearchResult::CompareTitles);
        results.Sort();
    }
    const zouOutlineItem* parent = GetParentItem();
    // Each keyword becomes an entry under its own text, with the parent's title as path. An item
    // without keywords adds nothing, but its children are still visited.
    for (size_t k = 0; k < mKeywords.size() && rError.IsOK(); ++k) {
        auto* result = new (std::nothrow)
            zouOutlineSearchResult(mKeywords[k], parent != nullptr ? parent->mTitle : zpString(), this);
        if (result == nullptr) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an index entry");
            return;
        }
        InsertResult(rError, results, result);
    }
    for (size_t i = 0; i < mChildren.size() && rError.IsOK(); ++i)
        mChildren[i]->BuildIndex(rError, results, sortFirst);
}

// ---------------------------------------------------------------- state streams

void zouOutlineItem::WriteToStream(zpError& rError, zosStream& stream)
{
    if (rError.IsError())
        return;
    // An item's state takes two lines, first the flags and then the title; ReadFromStream depends
    // on this order.
    stream << mFlags << static_cast<unsigned char>('\n');
    if (stream.GetStatus().IsError()) {
        rError = stream.GetStatus();
        return;
    }
    zpcStreamReadLine(rError, stream, kouLineBuffer).WriteLine(rError, mTitle.GetText());
}

void zouOutlineItem::ReadFromStream(zpError& rError, zosStream& stream)
{
    if (rError.IsError())
        return;
    unsigned short flags = 0;
    stream >> flags;
    if (stream.GetStatus().IsError()) {
        rError = stream.GetStatus();
        return;
    }
    stream.SkipLine();
    const bool complete = (flags & kComplete) != 0;
    // Compares with the old flag, so it must run before mFlags is replaced. An item that was not
    // complete and is read as complete adds 1 to each ancestor's count; no notification is sent.
    if (complete != ((mFlags & kComplete) != 0) && mParent != nullptr && mParent->mCounting != 0)
        mParent->AddToCounts(complete ? 1 : -1);
    mFlags = flags;
    zpString title;
    title = zpcStreamReadLine(rError, stream, kouLineBuffer).ReadLine(rError);
    // A title that could not be read leaves the old one in place, although the flags have been
    // replaced by then.
    if (rError.IsOK())
        SetTitleQuiet(title);
}

void zouOutlineItem::WriteSubtreeState(zpError& rError, zosStream& stream)
{
    for (size_t i = 0; i < mChildren.size() && rError.IsOK(); ++i) {
        zouOutlineItem* child = mChildren[i];
        // Each child is written as a flag byte, its signature and state if it has a signature, its
        // number of children, and then those children in the same form.
        if (child->mHasSignature) {
            stream << static_cast<unsigned char>(1) << static_cast<unsigned char>('\n');
            child->mSignature.Write(rError, stream);
            child->WriteToStream(rError, stream);
        } else {
            // An item without a signature could not be found again, so its state is not kept. Its
            // record still appears, because the reader counts children and has to reach the ones
            // below it.
            stream << static_cast<unsigned char>(0) << static_cast<unsigned char>('\n');
        }
        stream << static_cast<unsigned short>(child->mChildren.size()) << static_cast<unsigned char>('\n');
        if (rError.IsOK() && stream.GetStatus().IsError())
            rError = stream.GetStatus();
        child->WriteSubtreeState(rError, stream);
    }
}

void zouOutlineItem::WriteTreeState(zpError& rError, zosStream& stream)
{
    if (rError.IsError())
        return;
    // The root's own child count opens the data; ReadTreeState needs it to know how many records
    // follow at the first level.
    stream << static_cast<unsigned short>(mChildren.size()) << static_cast<unsigned char>('\n');
    if (stream.GetStatus().IsError()) {
        rError = stream.GetStatus();
        return;
    }
    WriteSubtreeState(rError, stream);
}

namespace {
// One open level of the stored tree: the item whose children come next and how many are still to
// be read. A null item marks a stored branch that has no counterpart here.
struct StatePair {
    zouOutlineItem* item;
    uint16_t remaining;
};

uint16_t ReadCount(zpError& rError, zosStream& stream)
{
    unsigned short count = 0;
    stream >> count;
    if (stream.GetStatus().IsError() && stream.GetStatus().GetCode() != 146)
        rError = stream.GetStatus();
    else if (stream.GetStatus().GetCode() == 146 && count == 0)
        rError = stream.GetStatus();
    stream.SkipLine();
    return count;
}
} // namespace

void zouOutlineItem::ReadTreeState(zpError& rError, zosStream& stream)
{
    if (rError.IsError())
        return;
    // The nesting is held on a stack of heap blocks instead of in recursive calls, so deep stored
    // data does not use up the call stack.
    zpStack pairs;
    auto push = [&](zouOutlineItem* item, uint16_t count) {
        auto* pair = new (std::nothrow) StatePair{item, count};
        if (pair == nullptr) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory to read an outline state");
            return;
        }
        zpError pushed = pairs.Push(pair);
        if (pushed.IsError()) {
            delete pair;
            rError = zpCodedError(3, kThisFile, __LINE__, "an outline state nests too deep");
        }
    };
    const uint16_t count = ReadCount(rError, stream);
    if (rError.IsOK())
        push(this, count);
    while (!pairs.IsEmpty() && rError.IsOK()) {
        auto* top = static_cast<StatePair*>(pairs.Top());
        if (top->remaining == 0) {
            delete static_cast<StatePair*>(pairs.Pop());
            continue;
        }
        // Counted down before the child's own level is pushed, since that push puts another pair
        // on top.
        --top->remaining;
        unsigned char flag = 0;
        if (!zpcReadByte(stream, flag)) {
            rError = stream.GetStatus();
            break;
        }
        stream.SkipLine();
        zouOutlineItem* found = nullptr;
        if (flag == 1) {
            zouItemSignature signature;
            signature.Read(rError, stream);
            if (rError.IsError())
                break;
            // Children are matched by signature and not by position, so a state still fits after
            // items were added, removed or sorted. Only direct children of the matched parent are
            // considered.
            found = top->item != nullptr ? top->item->FindBySignature(signature, false) : nullptr;
            if (found != nullptr) {
                found->ReadFromStream(rError, stream);
            } else {
                // The state of an item that no longer exists must still be read to reach the next
                // record. The scratch item has no parent, so no counts change.
                zouOutlineItem scratch;
                scratch.ReadFromStream(rError, stream);
            }
        }
        const uint16_t children = ReadCount(rError, stream);
        // Pushed even when found is null, so that the records below a missing item are read and
        // dropped in step.
        if (rError.IsOK())
            push(found, children);
    }
    // After an error some levels are still open, and their pairs have to be freed here.
    while (!pairs.IsEmpty())
        delete static_cast<StatePair*>(pairs.Pop());
}
