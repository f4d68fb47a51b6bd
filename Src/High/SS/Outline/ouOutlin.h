// zouOutline: a tree of outline items with a current item, one observer, search and saved state.
//
// The outline owns an invisible root whose children are the top-level items.
// Every change is reported to one observer through an event record; the
// states of the items (flags, titles, the current item) are saved per entity
// under a state key, so that the next outline built for the same purpose
// picks them up again. Iterators walk the tree depth first; a navigation
// strategy can refuse to let forward movement leave an item.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/High/SS/Outline/ouOutItm.h"

class zccEntity;
class zouOutlineState;
class zouOutlineStateList;

class zouOutlineEventInfoBase : public zpBase {
public:
    enum : uint32_t { kInserted = 1, kRemoved = 2, kChanged = 3, kReset = 4 };

    zouOutlineEventInfoBase() = default;
    ~zouOutlineEventInfoBase() override;
    virtual void Notify(zpError& rError) = 0;

    void Reset();
    void SetKind(uint32_t kind) noexcept { mKind = kind; }
    void SetItem(zouOutlineItem* item) noexcept { mItem = item; }
    void SetIndex(uint16_t index) noexcept { mIndex = index; }
    void SetFlagPath(std::vector<uint16_t> path) { mFlagPath = std::move(path); }
    void SetSelection(bool selected) noexcept
    {
        mHasSelection = 1;
        mSelected = selected ? 1 : 0;
    }
    bool GetSelection(bool& selected) const noexcept
    {
        selected = mSelected != 0;
        return mHasSelection != 0;
    }
    // Null (length 0) when none is attached.
    const uint16_t* GetFlagPath(uint16_t& length) const noexcept
    {
        length = static_cast<uint16_t>(mFlagPath.size());
        return mFlagPath.empty() ? nullptr : mFlagPath.data();
    }
    uint32_t GetKind() const noexcept { return mKind; }
    zouOutlineItem* GetItem() const noexcept { return mItem; }
    uint16_t GetIndex() const noexcept { return mIndex; }

private:
    zouOutlineItem* mItem = nullptr;
    std::vector<uint16_t> mFlagPath;
    uint16_t mIndex = 0;
    uint16_t mHasSelection = 0;
    uint16_t mSelected = 0;
    uint32_t mKind = 0;
};

class zouOutlineNavigationStrategy {
public:
    virtual ~zouOutlineNavigationStrategy();
    // Whether forward movement may leave the item.
    virtual bool MayLeave(const zouOutlineItem* item) const = 0;
};

class DefaultOutlineNavigationStrategy : public zouOutlineNavigationStrategy {
public:
    bool MayLeave(const zouOutlineItem*) const override { return true; }
};

// The strategy every outline starts with, made when the library loads.
zouOutlineNavigationStrategy& zouDefaultNavigationStrategy();

class zouOutlineSearchResult : public zpBase {
public:
    zouOutlineSearchResult(const zpString& title, const zpString& path, zouOutlineItem* item,
                           zouOutlineItem* owner = nullptr);
    ~zouOutlineSearchResult() override;
    // The result-title order: the titles' bytes, unsigned.
    int Compare(const zpBase& other) const override;
    static int16_t CompareTitles(const void* element, const void* key, uintptr_t context);

    zouOutlineItem* GetItem() const noexcept { return mItem; }
    zouOutlineItem* GetOwner() const noexcept { return mOwner; }
    void SetOwner(zouOutlineItem* owner) noexcept { mOwner = owner; }
    const zpString& GetTitle() const noexcept { return mTitle; }
    const zpString& GetPath() const noexcept { return mPath; }
    // Prefixed by the category name of the result's item, when it has a category.
    void SetPath(const zpString& text);

private:
    zouOutlineItem* mItem;
    zouOutlineItem* mOwner;
    zpString mTitle;
    zpString mPath;
};

class zouOutline : public zpBase {
public:
    static constexpr uint16_t kClassID = 2400;

    // Everything 0, no root: for a later Initialize.
    zouOutline();
    zouOutline(zpError& rError, zccEntity* entity);
    zouOutline(const zouOutline&) = delete;
    zouOutline& operator=(const zouOutline&) = delete;

    // --- virtual operations ---
    ~zouOutline() override;
    uint16_t GetClassID() const override { return kClassID; }
    virtual bool IsKindOf(uint16_t classId) const { return classId == kClassID; }
    virtual void DisableNotifications() { mNotifying = 0; }
    virtual void EnableNotifications(uint16_t = 0) { mNotifying = 1; }
    // Lower-cases and splits text into words (double quotes group), then searches every item.
    virtual void Search(zpError& rError, const zpString& text, zpArrayList& results);
    virtual void BuildIndex(zpError& rError, zpArrayList& results, bool sortFirst);
    // The words of a search text: trimmed, lower case, split at blanks outside double quotes.
    static std::vector<zpString> SplitSearchWords(zpError& rError, const zpString& text);

    void Initialize(zpError& rError, zccEntity* entity);

    // --- items ---
    void InsertItem(zpError& rError, zouOutlineItem* item, uint16_t position = kouNoPosition);
    void RemoveItem(zpError& rError, zouOutlineItem* item);
    zouOutlineItem* GetRoot() const noexcept { return mRoot; }
    zouOutlineItem* GetTopLevelItem(uint16_t index) const;
    uint16_t GetTopLevelCount() const;
    bool Contains(const zouOutlineItem* item) const;
    uint32_t CountItems() const;
    zouOutlineItem* FindItemBySignature(zpError& rError, uint16_t length, const uint8_t* bytes) const;
    zouOutlineItem* FindCategory(const zpString& name) const;
    zouOutlineItem* GetCategoryAt(uint16_t index) const;

    // --- observer and current item ---
    // Takes ownership; null removes the observer.
    void SetObserver(zouOutlineEventInfoBase* observer);
    zouOutlineEventInfoBase* GetObserver() const noexcept { return mObserver; }
    bool IsNotifying() const noexcept { return mNotifying != 0 && mObserver != nullptr; }
    void SetCurrentItem(zpError& rError, zouOutlineItem* item);
    void SetCurrentItemQuiet(zouOutlineItem* item) noexcept { mCurrent = item; }
    zouOutlineItem* GetCurrentItem() const noexcept { return mCurrent; }
    void SendReset(zpError& rError, zouOutlineItem* item);
    void ResetItemStates(zpError& rError);
    void SetNavigationStrategy(zouOutlineNavigationStrategy* strategy);
    const zouOutlineNavigationStrategy* GetNavigationStrategy() const noexcept { return mStrategy; }
    zccEntity* GetEntity() const noexcept { return mEntity; }

    // --- saved state ---
    void SetStateKey(uint16_t key) noexcept { mStateKey = key; }
    uint16_t GetStateKey() const noexcept { return mStateKey; }
    // Never creates a state list.
    bool HasSavedState() const;
    zpError SaveState(zpError& rError);
    zpError RestoreState(zpError& rError);
    void ClearSavedState(zpError& rError);
    void DetachState(zpError& rError);
    void WriteState(zpError& rError, zosStream& stream);
    void LoadState(zpError& rError, zosStream& stream);

    // Sends one event to the observer (nothing while notifications are off).
    void Send(zpError& rError, uint32_t kind, zouOutlineItem* item, uint16_t index, std::vector<uint16_t>* path,
              int selection);

private:
    zouOutlineState* GetStateEntry(zpError& rError);

    zouOutlineNavigationStrategy* mStrategy;
    zccEntity* mEntity = nullptr;
    zouOutlineEventInfoBase* mObserver = nullptr;
    zouOutlineItem* mRoot = nullptr;
    zouOutlineItem* mCurrent = nullptr;
    uint16_t mNotifying = 0;
    uint16_t mStateKey = 0;
};

class zouOutlineIterator : public zpBase {
public:
    static constexpr uint16_t kClassID = 2402;
    zouOutlineIterator(zouOutline* outline, zouOutlineItem* start = nullptr) noexcept
        : mCurrent(start), mOutline(outline)
    {
    }
    explicit zouOutlineIterator(zouOutlineItem* boundary) noexcept : mBoundary(boundary) {}
    ~zouOutlineIterator() override;
    uint16_t GetClassID() const override { return kClassID; }

    virtual zouOutlineItem* First();
    virtual zouOutlineItem* Last();
    virtual zouOutlineItem* Next();
    virtual zouOutlineItem* Previous();
    bool HasNext();
    bool HasPrevious();
    zouOutline* GetOutline() const;
    zouOutlineItem* GetCurrent() const noexcept { return mCurrent; }

protected:
    zouOutlineItem* mCurrent = nullptr;
    zouOutline* mOutline = nullptr;
    zouOutlineItem* mBoundary = nullptr;
};

class zouOutlineCategoryIterator : public zouOutlineIterator {
public:
    static constexpr uint16_t kClassID = 2406;
    explicit zouOutlineCategoryIterator(zouOutline* outline) noexcept : zouOutlineIterator(outline) {}
    uint16_t GetClassID() const override { return kClassID; }
    zouOutlineItem* First() override;
    zouOutlineItem* Last() override;
    zouOutlineItem* Next() override;
    zouOutlineItem* Previous() override;
};
