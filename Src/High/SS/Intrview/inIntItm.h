// zinInterviewItem: one node of an interview's item tree, one per topic and
// per form copy or table record the topic repeats over.
//
// The tree mirrors the kind's topic tree; each item is also an outline item,
// so the user sees the topics with their titles and completion marks. Items
// reach everything through their manager; the root item has no context.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "Src/High/SS/Intrview/inIIEvH.h"
#include "Src/High/SS/Outline/ouOutItm.h"
#include "Src/High/SS/PsudCalc/pcExpnEv.h"
#include "Src/High/SS/PsudCalc/pcFRCont.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

class zccCopyPath;
class zccForm;
class zccFormAddress;
class zccFormSet;
class zinAttHandlesList;
class zinAttTopicHeader;
class zinInterviewItemManager;
class zinItemPool;
class zhbTextBlock;
class zinTopicAddress;
class zpcFormAndFields;

// A form the item's topic handles and how many of the handled fields hold data there.
class zinHandlesForm : public zpBase {
public:
    zinHandlesForm(zccForm* form, uint16_t count) noexcept : mForm(form), mCount(count) {}
    zccForm* mForm;
    uint16_t mCount;
};

// The forms an item handles, in order. Nearly every item handles one form: that one is held in
// the item itself, the others in a block of their own, so that a tree of 20,000 copies has one
// heap block fewer per item to allocate, free and merge (issue #234).
class zinHandledForms {
public:
    size_t size() const noexcept { return mHasFirst ? 1 + MoreSize() : 0; }
    bool empty() const noexcept { return size() == 0; }
    zinHandlesForm& operator[](size_t index) noexcept { return index == 0 ? mFirst : (*mMore)[index - 1]; }
    const zinHandlesForm& operator[](size_t index) const noexcept
    {
        return index == 0 ? mFirst : (*mMore)[index - 1];
    }
    // May throw std::bad_alloc.
    void emplace_back(zccForm* form, uint16_t count);
    void erase(size_t index);
    // The block of the forms after the first (null when there are none), for asking memory for it.
    const zinHandlesForm* MoreData() const noexcept { return mMore && !mMore->empty() ? mMore->data() : nullptr; }
    size_t MoreSize() const noexcept { return mMore ? mMore->size() : 0; }

private:
    zinHandlesForm mFirst{nullptr, 0};
    bool mHasFirst = false;
    std::unique_ptr<std::vector<zinHandlesForm>> mMore;
};

// The text of a table record: its row's titling field, else the table's first field.
void zinRecordRowText(zpError& rError, zccForm* form, const zctFormID& tableID, uint16_t row, zpString& out);

class zinInterviewItem : public zouOutlineItem {
public:
    static constexpr uint16_t kClassID = 1409;
    static constexpr uint16_t kNone = 65535;

    // The invisible root of a manager's tree.
    explicit zinInterviewItem(zinInterviewItemManager* manager);
    // An item for header in context (its contents taken: the caller's context is left empty), appended to parent.
    zinInterviewItem(zpError& rError, zinInterviewItem* parent, const zinAttTopicHeader& header,
                     zpcFormRecordContext* context, uint16_t index, uint16_t update, uint16_t inheritedStepping);
    ~zinInterviewItem() override;

    // The items of a tree live in its manager's pool (null: the heap); any item goes with delete.
    static void* operator new(size_t size, zinItemPool* pool, const std::nothrow_t&) noexcept;
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void* operator new(size_t size);
    static void operator delete(void* block) noexcept;
    static void operator delete(void* block, zinItemPool* pool, const std::nothrow_t&) noexcept;
    static void operator delete(void* block, const std::nothrow_t&) noexcept;

    uint16_t GetClassID() const override { return kClassID; }
    bool IsKindOf(uint16_t classId) const override { return classId == kClassID || zouOutlineItem::IsKindOf(classId); }
    // Titles, three-state marks and done flags are the tree's own: resets leave them.
    void ClearTitles(zpError&, bool) override {}
    void ClearMarkLevels(zpError&, bool) override {}
    void ClearComplete(zpError&, bool) override {}
    void Search(zpError& rError, const std::vector<zpString>& words, zpArrayList& results, bool recursive) override;
    // Titles are never stored; reading keeps the current title and done flag.
    void ReadFromStream(zpError& rError, zosStream& stream) override;
    void WriteToStream(zpError& rError, zosStream& stream) override;

    static zinInterviewItem* Cast(zouOutlineItem* item)
    {
        return item != nullptr && item->GetClassID() == kClassID ? static_cast<zinInterviewItem*>(item) : nullptr;
    }
    static const zinInterviewItem* Cast(const zouOutlineItem* item)
    {
        return item != nullptr && item->GetClassID() == kClassID ? static_cast<const zinInterviewItem*>(item)
                                                                 : nullptr;
    }

    // ---- building ----
    void Populate(zpError& rError);
    void CreateChildren(zpError& rError, const zinAttTopicHeader& header, uint16_t update, uint16_t inheritedStepping);
    // address null: the item's own context address. The contexts are held by value, side by side:
    // the items take their contents, so no context of a tree has a block of its own (issue #234).
    void BuildRecordContexts(zpError& rError, const zinAttTopicHeader& header, std::vector<zpcFormRecordContext>& out,
                             const zccFormAddress* address, uint16_t record, uint16_t noFilter);
    void RelocateChildren(zpError& rError, zinInterviewItem* item);
    void FilterChildrenByProduct(zpError& rError, zinInterviewItem* item);
    bool ProductIncluded(zpError& rError, const zinAttTopicHeader& header);
    bool ProductNotExcluded(zpError& rError, const zinAttTopicHeader& header);
    bool ProductListedForMove(zpError& rError, const zinAttTopicHeader& header);
    bool ProductUnlistedForMove(zpError& rError, const zinAttTopicHeader& header);
    // The dependency list when collect is set (the caller owns it).
    zpcFormAndFieldsList* BuildTitle(zpError& rError, const zinAttTopicHeader& header,
                                                               zpString& title, uint16_t collect);
    void ComputeHasFieldTitle(zpError& rError, const zinAttTopicHeader& header);
    // The title computed again from the topic and the data (the outline hears of it).
    void Retitle(zpError& rError);
    // A context for copy level k (levels with a copy number, from the root); the caller owns it.
    zpcFormRecordContext* ContextAtLevel(zpError& rError, uint16_t level);
    void UpdateSignature(zpError& rError);
    // The caller owns the bytes (new[]).
    static uint8_t* BuildSignatureBytes(zpError& rError, uint16_t& length, zccFormSet* formSet, uint32_t kindCode,
                                        const zpString& topic, const zccCopyPath* path);

    // ---- handled forms ----
    void InitHandledForms(zpError& rError, const zinAttHandlesList& list);
    void AddHandledForm(zpError& rError, zccForm* form, uint16_t count);
    void AddUnmatchedFormId(zpError& rError, const zctFormID& id);
    void RemoveHandledFormAt(uint16_t index);
    void RemoveUnmatchedFormIdAt(uint16_t index);
    uint16_t FindHandledForm(const zccForm* form) const;
    bool FindUnmatchedFormId(const zctFormID& id, uint16_t& index) const;
    zccForm* GetHandledFormAt(uint16_t index) const;
    uint16_t GetHandledFormCountAt(uint16_t index) const;
    void SetHandledFormCountAt(uint16_t index, uint16_t count);
    void AdjustHandledFormCount(const zccForm* form, uint16_t up);
    uint16_t HandledFormCount() const { return uint16_t(mHandled.size()); }
    uint16_t UnmatchedFormIdCount() const { return uint16_t(mUnmatched ? mUnmatched->size() : 0); }
    // The item asks to follow new forms when its address leaves a multi-copy level open for a form it
    // handles: further forms of that id belong to it as they come.
    bool FollowsNewForms() const { return mFollowed && !mFollowed->empty(); }
    bool FollowsFormId(const zctFormID& id) const;
    // Whether form is one the item's context reaches, as its handled forms were found.
    bool ReachesForm(zpError& rError, zccForm* form);
    uint16_t TitleDependencyCount() const { return uint16_t(mTitleDeps ? mTitleDeps->size() : 0); }
    const zpcFormAndFields* GetTitleDependencyAt(uint16_t index) const;
    uint16_t SumHandledFormCounts() const;
    bool HasHandledData(uint16_t recurse) const;
    bool HandlesForm(zpError& rError, zccForm* form, uint16_t field, uint16_t copy, uint16_t& allFields);
    bool TitleDependsOn(zpError& rError, zccForm* form, const uint16_t* field, const uint16_t* row);

    // ---- the item's own event handler ----
    void AttachEventHandler(zpError& rError);
    // recurse: the items below first.
    void DetachEventHandlers(zpError& rError, uint16_t recurse);
    void AttachEventHandlers(zpError& rError);
    const zinInterviewItemEventHandler& GetEventHandler() const noexcept { return mEventHandler; }

    // ---- completion and order ----
    void UpdateCompletion(zpError& rError, uint16_t upward, uint16_t noSort);
    void UpdateOwnCompletion(zpError& rError);
    // The item's own done flag (the outline's completion also counts descendants).
    bool IsDone() const noexcept { return (GetFlags() & kComplete) != 0; }
    static int CompareItems(const zouOutlineItem* a, const zouOutlineItem* b);

    // ---- look-ups and context ----
    zinInterviewItem* FindItemByTopicAddress(zpError& rError, const zinTopicAddress& address);
    void CollectItemsByTopicAddress(zpError& rError, const char* text, std::vector<zinInterviewItem*>& out);
    zccCopyPath* BuildCopyPath(zpError& rError) const;
    uint16_t CopyPathLength(zpError& rError) const;
    zccForm* GetForm(zpError& rError) const;
    const zpcFormRecordContext* GetContext() const { return mContext; }
    const zccFormAddress* GetContextAddress() const { return mContext ? mContext->GetFormAddress() : nullptr; }
    uint16_t GetRecordNumber() const { return mContext ? mContext->GetRecordNumber() : 0; }
    uint16_t GetContextLevelCount() const { return mContext ? mContext->GetCount() : 0; }
    const zpcFormRecordContext::FieldArrayID* GetContextLevelAt(uint16_t index) const
    {
        return mContext ? mContext->GetAt(index) : nullptr;
    }
    // Takes ownership of address.
    void SetContextAddress(zpError& rError, zccFormAddress* address);
    bool OwnsNewFormCopy(zpError& rError) const;
    // The item's own topic header (one lock on the index; release it through the manager's index).
    bool FindHeader(zpError& rError, zinAttTopicHeader& header) const;

    // ---- accessors ----
    zinInterviewItemManager* GetManager() const noexcept { return mManager; }
    void SetManager(zinInterviewItemManager* manager) noexcept { mManager = manager; }
    uint32_t GetKindCode() const;
    uint32_t GetKind() const;
    zccFormSet* GetFormSet() const;
    const zpString& GetTopicAddress() const noexcept { return mTopic; }
    uint16_t GetOrder() const noexcept { return mOrder; }
    void SetOrder(uint16_t order) noexcept { mOrder = order; }
    uint16_t GetTreeNumber() const noexcept { return mTreeNumber; }
    uint32_t GetOrderByCompletion() const noexcept { return mOrderByCompletion; }
    void SetOrderByCompletion(uint32_t value) noexcept { mOrderByCompletion = value; }
    uint32_t GetCompletionRule() const noexcept { return mCompletionRule; }
    void SetCompletionRule(uint32_t rule) noexcept { mCompletionRule = rule; }
    uint16_t GetChildStateFlag() const noexcept { return mChildStateFlag; }
    uint16_t GetHasFieldTitle() const noexcept { return mHasFieldTitle; }
    uint16_t GetSteppingValue() const noexcept { return mStepping; }
    uint32_t GetDialogNumber() const noexcept { return mDialogNumber; }
    void SetDialogNumber(uint32_t number) noexcept { mDialogNumber = number; }
    uint16_t GetBaseValue() const noexcept { return mBaseValue; }
    const zpString* GetText4() const noexcept { return mText4.get(); }
    // false when the item has none; the link text's argument is emptied first.
    bool GetLinkText(zpString& out) const;
    bool GetRoutineName(zpString& out) const;
    bool HasRoutineName() const noexcept { return mRoutineName != nullptr; }
    // Takes ownership.
    void SetRoutineName(zpString* name) { mRoutineName.reset(name); }
    // A new block the caller owns: a copy of the header's computed description, else the title
    // (a link to the link text when the item has one).
    zhbTextBlock* GetDescription(zpError& rError) const;
    // The item's children; for a root whose top-level items stand in the outline, those.
    std::vector<zinInterviewItem*> SnapshotChildren() const;
    // The same children in place, for walks that change no child list (no list is copied).
    template <typename Visit>
    void ForEachChild(Visit&& visit) const
    {
        if (mTopInOutline) {
            for (zinInterviewItem* item : mTop)
                visit(item);
            return;
        }
        for (uint16_t i = 0; zouOutlineItem* child = GetChildAt(i); ++i)
            if (zinInterviewItem* item = Cast(child))
                visit(item);
    }
    // Root only: top-level items shown under an outline root instead of held as children.
    void AddTopItem(zinInterviewItem* item) { mTop.push_back(item); }
    bool RemoveTopItem(const zinInterviewItem* item);
    bool HoldsTopItemsInOutline() const noexcept { return mTopInOutline != 0; }
    void SetTopItemsInOutline(uint16_t value) noexcept { mTopInOutline = value; }
    // Deletes the top-level items held for the outline (already taken out of it).
    void DeleteTopItems();
    // Whether item lies below this item through all levels; a root counts the top-level items it
    // holds for the outline. item is only compared, never looked into (it may be gone).
    bool HoldsInTree(const zouOutlineItem* item) const;
    // The item below this one (through all levels, top-level items of a root included) with the signature.
    zouOutlineItem* FindInTreeBySignature(const zouItemSignature& signature) const;

private:
    // A tree let go of as a whole deletes the items below an item a batch at a time, each batch
    // asked for first (its items, their registrations, forms and receiver groups), so that the
    // cache misses of a batch overlap: a tree of 20,000 copies no longer fits the caches.
    void DeleteChildrenInBatches();
    // One step of asking for what deleting the item reads (see zinInterviewItemEventHandler::WarmForDetach).
    void WarmForDelete(uint16_t step) const;
    bool ProductTest(zpError& rError, const zinAttTopicHeader& header, int which);
    void SearchFrom(zpError& rError, const zinAttTopicHeader& header, const std::vector<zpString>& words,
                    zpArrayList& results);
    void AddChildItem(zpError& rError, zinInterviewItem* child);
    // Drops the contexts of rows this record item has no data in.
    void DropContextsWithoutData(zpError& rError, std::vector<zpcFormRecordContext>& out);

    zinInterviewItemManager* mManager = nullptr;
    // What the walks over the whole tree read of each item, in one cache line with the manager.
    zpString mTopic;
    uint32_t mCompletionRule = 0;
    uint16_t mTopInOutline = 0;
    std::vector<zinInterviewItem*> mTop;
    // mOwnContext when the item has a context, else null.
    zpcFormRecordContext* mContext = nullptr;
    // By value: an employer's tree holds one item per copy, each with a form or two.
    zinHandledForms mHandled;
    std::unique_ptr<std::vector<zctFormID>> mUnmatched;
    std::unique_ptr<std::vector<zctFormID>> mFollowed;
    uint16_t mOrder = kNone;
    uint16_t mTreeNumber = kNone;
    // Shared with every item of the manager that holds the same text.
    std::shared_ptr<const zpString> mLinkText;
    std::unique_ptr<zhbTextBlock> mDescription;
    uint16_t mChildStateFlag = 0;
    uint16_t mHasFieldTitle = 0;
    uint16_t mStepping = 0;
    std::unique_ptr<zpcFormAndFieldsList> mTitleDeps;
    uint32_t mOrderByCompletion = 0;
    uint32_t mDialogNumber = 0;
    std::shared_ptr<const zpString> mRoutineName;
    std::shared_ptr<const zpString> mText4;
    uint16_t mBaseValue = 0;
    // The record context lives in the item's own slot, not as a heap block of its own: a tree of
    // 20,000 copies has one small block fewer per item for the allocator to merge (issue #234).
    zpcFormRecordContext mOwnContext;
    // Last: it lets go of the forms before anything else of the item goes.
    zinInterviewItemEventHandler mEventHandler;
};
