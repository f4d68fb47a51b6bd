// zouOutlineItem and zouItemSignature: the node of an outline tree and the identity of its saved state.
//
// Outlines (the diagnostics review list, the interview's topic list) are
// rebuilt from scratch whenever their subject changes, yet the user's marks
// and completions must survive. An item carries an optional signature, a
// byte block that names it independently of its place, and its saved state is
// applied again only to items whose signature still stands at the same place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zosStream;
class zouOutline;
class zouOutlineItem;

inline constexpr uint16_t kouNoPosition = 65535;
// The buffer of the line reader that outline state goes through.
inline constexpr uint16_t kouLineBuffer = 2000;

class zouItemSignature : public zpBase {
public:
    zouItemSignature() noexcept : mBytes(nullptr) {}
    // Takes ownership of bytes (allocated with new[]).
    zouItemSignature(uint16_t length, uint8_t* bytes) noexcept;
    ~zouItemSignature() override;
    zouItemSignature(const zouItemSignature&) = delete;
    zouItemSignature& operator=(const zouItemSignature&) = delete;

    // 0 for equal, -1 otherwise: signatures have no order.
    int Compare(const zpBase& other) const override;
    bool Equals(const zouItemSignature& other) const;

    const uint8_t* GetBytes() const noexcept { return mLength > kInline ? mBytes : mLength != 0 ? mInline : nullptr; }
    uint16_t GetLength() const noexcept { return mLength; }
    // Replaces the bytes by a copy of length bytes (error 3).
    void Assign(zpError& rError, uint16_t length, const uint8_t* bytes);

    // The length in decimal, a line feed, the bytes; no bytes is error 11.
    void Write(zpError& rError, zosStream& stream) const;
    // Any 16-bit length; the bytes are read raw, a cut stream is 120.
    void Read(zpError& rError, zosStream& stream);

private:
    // A tree's signatures are short: those up to this length live inside the signature.
    static constexpr uint16_t kInline = 24;
    void Take(uint16_t length, uint8_t* heap, const uint8_t* bytes) noexcept;
    union {
        uint8_t* mBytes;  // past kInline, allocated with new[]
        uint8_t mInline[kInline];
    };
    uint16_t mLength = 0;
};

class zouOutlineSearchResult;

// Orders the children of an item: negative, 0 or positive.
using zouItemCompareFunction = int (*)(const zouOutlineItem* a, const zouOutlineItem* b);

class zouOutlineItem : public zpBase {
public:
    static constexpr uint16_t kClassID = 2401;
    enum : uint16_t {
        kComplete = 1,
        kMarked = 2,
        kStateFlag = 4,
        kMarkLevel1 = 8,
        kMarkLevel2 = 16,
        kMarkLevel3 = 32,
        kMarkLevels = 8 | 16 | 32,
        kHighlighted = 256,
    };
    // The filters of the sibling and count operations.
    enum : uint16_t { kAny = 0, kDone = 1, kOpen = 2 };

    zouOutlineItem();
    // With a signature that takes a copy of bytes.
    zouOutlineItem(zpError& rError, uint16_t length, const uint8_t* bytes);
    zouOutlineItem(const zouOutlineItem&) = delete;
    zouOutlineItem& operator=(const zouOutlineItem&) = delete;

    // --- virtual operations ---
    ~zouOutlineItem() override;
    uint16_t GetClassID() const override { return kClassID; }
    virtual bool IsKindOf(uint16_t classId) const { return classId == kClassID; }
    virtual bool IsStateFlagOpen(bool considerProgress = false) const;
    virtual void Sort(zpError& rError, bool recursive);
    // words: lower case; results: an array list of zouOutlineSearchResult.
    virtual void Search(zpError& rError, const std::vector<zpString>& words, zpArrayList& results, bool recursive);
    virtual void BuildIndex(zpError& rError, zpArrayList& results, bool sortFirst);
    virtual void ClearTitles(zpError& rError, bool recursive);
    virtual void ClearMarks(zpError& rError, bool recursive);
    virtual void ClearHighlights(zpError& rError, bool recursive);
    virtual void ClearMarkLevels(zpError& rError, bool recursive);
    virtual void ClearComplete(zpError& rError, bool recursive);
    virtual void ReadFromStream(zpError& rError, zosStream& stream);
    virtual void WriteToStream(zpError& rError, zosStream& stream);

    // --- identity ---
    void CreateSignature(zpError& rError, uint16_t length, const uint8_t* bytes);
    const zouItemSignature* GetSignature() const noexcept { return mHasSignature ? &mSignature : nullptr; }
    const uint8_t* GetSignatureBytes(uint16_t& length) const;
    void GetTitle(zpString& out) const { out = mTitle; }
    const zpString& GetTitle() const noexcept { return mTitle; }
    void SetTitle(zpError& rError, const zpString& text);
    void SetTitleQuiet(const zpString& text);
    // Takes ownership.
    void SetCategoryName(zpString* name);
    bool GetCategoryName(zpString& out) const;
    bool HasCategoryName() const noexcept { return mCategoryName != nullptr; }
    void AddKeyword(zpError& rError, const zpString& text);
    const std::vector<zpString>& GetKeywords() const noexcept { return mKeywords; }
    void SetChildCompareFunction(zouItemCompareFunction compare) noexcept { mCompare = compare; }
    void SetIndex(uint16_t index) noexcept { mIndex = index; }
    uint16_t GetIndex() const noexcept { return mIndex; }
    void SetTag(uint16_t tag) noexcept { mTag = tag; }
    uint16_t GetTag() const noexcept { return mTag; }
    uint16_t GetFlags() const noexcept { return mFlags; }
    zouOutline* GetOutline() const noexcept { return mOutline; }
    int16_t GetLevel() const noexcept { return mLevel; }
    uint16_t GetIndent() const noexcept { return mIndent; }
    void StopCountingCompletion() noexcept { mCounting = 0; }
    bool IsCountingCompletion() const noexcept { return mCounting != 0; }
    void MarkUnsorted(bool recursive);
    bool IsSorted() const noexcept { return mSorted != 0; }
    // Without notification.
    void SetMarkedQuiet(bool value) noexcept { SetBit(kMarked, value); }
    void SetStateFlagQuiet(bool value) noexcept { SetBit(kStateFlag, value); }
    void SetHighlightedQuiet(bool value) noexcept { SetBit(kHighlighted, value); }
    void SetMarkLevelQuiet(uint16_t level) noexcept;
    // Clears the sibling links when the parent changes.
    void SetParentQuiet(zouOutlineItem* parent) noexcept;

    // --- tree ---
    void InsertChild(zpError& rError, zouOutlineItem* child, uint16_t position);
    void RemoveChild(zpError& rError, zouOutlineItem* child);
    // Null for a top-level item of an outline: the root is never answered.
    zouOutlineItem* GetParentItem() const;
    zouOutlineItem* GetParentLink() const noexcept { return mParent; }
    uint16_t CountChildren(uint16_t mode = kAny) const;
    zouOutlineItem* GetChildAt(uint16_t index) const;
    zouOutlineItem* GetFirstChild() const { return GetChildAt(0); }
    zouOutlineItem* GetLastChild() const;
    zouOutlineItem* GetNextSibling(uint16_t filter = kAny) const;
    zouOutlineItem* GetPreviousSibling(uint16_t filter = kAny) const;
    zouOutlineItem* GetNextSiblingLink() const noexcept { return mNext; }
    zouOutlineItem* GetPreviousSiblingLink() const noexcept { return mPrevious; }
    bool IsAncestor(const zouOutlineItem* item, bool deep) const;
    bool Contains(const zouOutlineItem* item, bool recursive) const;
    zouOutlineItem* FindBySignature(const zouItemSignature& signature, bool recursive) const;
    zouOutlineItem* FindCategoryItem() const;

    // --- state ---
    // ownOnly: without the outline's current item.
    bool IsComplete(bool ownOnly = false) const;
    void SetComplete(zpError& rError, bool value);
    // Bit 0 plus the complete count.
    uint32_t GetCompleteCount() const noexcept { return (mFlags & kComplete) + mCompleteCount; }
    uint32_t GetDescendantCompleteCount() const noexcept { return mCompleteCount; }
    void SetMarked(zpError& rError, bool value);
    bool IsMarked(bool inCategory = false) const;
    void SetHighlighted(zpError& rError, bool value);
    bool IsHighlighted(bool inCategory = false) const;
    void SetStateFlag(zpError& rError, bool value);
    void SetMarkLevel(zpError& rError, uint16_t level);
    uint16_t GetMarkLevel() const noexcept;

    // --- state streams (the outline calls these on its root) ---
    void WriteTreeState(zpError& rError, zosStream& stream);
    void ReadTreeState(zpError& rError, zosStream& stream);

    // The flags of the item and its ancestors up to its top level; empty for the root.
    std::vector<uint16_t> BuildFlagPath() const;
    // Complete, or the outline's current item is the item or lies below it.
    bool IsEffectivelyComplete(bool withCurrent) const;

protected:
    // Sends an event of kind about item to the outline's observer.
    void Notify(zpError& rError, uint32_t kind, zouOutlineItem* item, uint16_t index = 0,
                std::vector<uint16_t>* path = nullptr);
    bool CanNotify() const;

protected:
    // The children, taken out of the list (the caller owns them).
    std::vector<zouOutlineItem*> TakeChildren() noexcept { return std::exchange(mChildren, {}); }

private:
    void SetBit(uint16_t bit, bool value) noexcept
    {
        mFlags = value ? static_cast<uint16_t>(mFlags | bit) : static_cast<uint16_t>(mFlags & ~bit);
    }
    void SetFlagNotifying(zpError& rError, uint16_t bit, bool value);
    bool AnyInCategory(uint16_t bit) const;
    bool AnyInSubtree(uint16_t bit) const;
    void SetOutlineDeep(zouOutline* outline);
    void SetLevelDeep(int16_t level, uint16_t indent);
    void AddToCounts(int64_t delta);
    void Relink();
    // Sorts without events; answers the top of the subtree that changed order, or null.
    zouOutlineItem* SortQuiet(bool recursive);
    void MatchAndAdd(zpError& rError, const std::vector<zpString>& words, zpArrayList& results);
    const std::string& LowerTitle() const;
    // Depth-first over the descendants, with each item's child count.
    void WriteSubtreeState(zpError& rError, zosStream& stream);

    // First: a walk over a large tree reads these of every item, in the cache line of its class.
    uint16_t mFlags = 0;
    zouOutlineItem* mParent = nullptr;
    std::vector<zouOutlineItem*> mChildren;
    zpString mTitle;
    // Inside the item: a tree holds one per item. Present only while mHasSignature holds.
    zouItemSignature mSignature;
    zouOutline* mOutline = nullptr;
    std::unique_ptr<zpString> mCategoryName;
    std::vector<zpString> mKeywords;
    int16_t mLevel = 0;
    uint16_t mIndent = 0;
    uint16_t mIndex = kouNoPosition;
    uint16_t mSorted = 0;
    zouItemCompareFunction mCompare = nullptr;
    uint16_t mCounting = 1;
    uint32_t mCompleteCount = 0;
    uint16_t mTag = 0;
    mutable bool mLowerTitleKept = false;
    bool mHasSignature = false;
    zouOutlineItem* mNext = nullptr;
    zouOutlineItem* mPrevious = nullptr;
    // The title in lower case, for searching; made on the first search after the title was set (most trees are
    // never searched), so it is valid only while mLowerTitleKept holds and SetTitleQuiet drops it.
    mutable std::string mLowerTitle;

    friend class zouOutline;
};
