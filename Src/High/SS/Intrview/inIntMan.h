// zinInterviewItemManager: the interview kinds and their names.
//
// Two numberings live side by side: the kind code (1 to 18, the row code of
// the kinds table; topic trees are picked by the name found through it) and
// the interview kind (0 to 17) a manager is built with; 0 is the review kind.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/Intrview/inActFrm.h"
#include "Src/High/SS/Intrview/inIIMSt.h"
#include "Src/High/SS/Intrview/inItmPool.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pPtrTab.h"
#include "Src/Low/P/Primary/pString.h"

class zccCopyPath;
class zccForm;
class zccFormSet;
class zctForm;
class zctFormSet;
class zinAttTopicHeader;
class zinInterviewItem;
class zinInterviewItemManagerEventHandler;
class zinTopicIndex;
class zouOutline;
class zouOutlineItem;

// What a manager tells the process control that runs its kind.
class zinItemManagerListener {
public:
    virtual ~zinItemManagerListener() = default;
    virtual void OnItemDeleted(zpError& rError, zinInterviewItem* item, zinInterviewItem* parent, uint32_t passOn) = 0;
    virtual void SetActive(uint16_t active) = 0;
    virtual void OnManagerGone(class zinInterviewItemManager* manager) = 0;
    // The manager is being destroyed, its items still standing.
    virtual void OnManagerDestroyed(class zinInterviewItemManager* manager) { OnManagerGone(manager); }
    // A manager going away ends the interview that walks its items.
    virtual void ResetInterview(zpError& rError) { (void)rError; }
    // The innermost current topic item while the interview runs; null when it is not active.
    virtual zinInterviewItem* GetActiveCurrentItem() { return nullptr; }
    virtual zpError GetIPString(zpString& text)
    {
        (void)text;
        return zpError(0);
    }
    // The item the current topic stage's engine deletes once the interview leaves it.
    virtual zinInterviewItem* GetItemPendingDeletion() { return nullptr; }
    // False, doing nothing, without a current topic stage.
    virtual bool SetItemPendingDeletion(zinInterviewItem* item)
    {
        (void)item;
        return false;
    }
    // The innermost current topic item, whether or not the interview is deleting just now.
    virtual zinInterviewItem* GetCurrentTopicItem() { return GetActiveCurrentItem(); }
    // The record the interview stands in moves: its engine starts address (taken over) after the
    // record deletion under way.
    virtual void SetTopicToLoadAfterMovingRecords(zpError& rError, zinTopicAddress* address);
};

class zinInterviewItemManager : public zpBase, public zinTopicItemResolver, public zinItemManagerStateOwner {
public:
    static constexpr uint8_t kKindCount = 18;
    static constexpr uint32_t kReviewKind = 0;
    static constexpr uint32_t kReviewKindCode = 4;

    // Brackets a walk over the kinds table; holds nothing.
    class KindsGuard {
    public:
        KindsGuard() noexcept = default;
        ~KindsGuard() = default;
    };

    static uint8_t GetKindCount() noexcept { return kKindCount; }
    // Null from 18 on.
    static const char* GetKindNameAt(uint8_t index) noexcept;
    // 0 when out of range.
    static uint32_t GetKindCodeAt(uint8_t index) noexcept;
    // 0 when no row has the code.
    static uint8_t GetKindFlag(uint32_t kindCode) noexcept;
    // Leaves the name empty for an unknown code; nothing when rError is set.
    static void GetKindNameForCode(zpError& rError, zpString& name, uint32_t kindCode);
    // Without regard to case; 0 when none.
    static uint32_t GetKindCodeForName(const zpString& name) noexcept;
    // 0 (the review kind's number) for a name the map does not hold.
    static uint32_t KindFromName(const std::string& name);
    // The first name in key order for the kind, owned by the caller; null when none.
    static zpString* NameFromKind(uint32_t kind);
    // 0 -> 4, 1..3 -> themselves, 4..17 -> kind + 1, otherwise 0.
    static uint32_t KindToCode(uint32_t kind) noexcept;
    // The manager's name: the id's last eight characters and the kind's letter ('a' + kind).
    static std::string MakeManagerName(const std::string& formSetId, uint32_t kind);

    // ---- one manager per form set and interview kind ----
    // outlineRoot null: the outline's own root; position 65535: after the outline root's children.
    zinInterviewItemManager(zpError& rError, zccFormSet* formSet, uint32_t kind, uint32_t contextValue,
                            zouOutline* outline, zouOutlineItem* outlineRoot, uint16_t position);
    ~zinInterviewItemManager() override;
    zinInterviewItemManager(const zinInterviewItemManager&) = delete;
    zinInterviewItemManager& operator=(const zinInterviewItemManager&) = delete;

    zccFormSet* GetFormSet() const noexcept { return mFormSet; }
    // While the tree goes as a whole (items then skip what only a living tree needs).
    bool IsTearingDown() const noexcept { return mTearingDown; }
    uint32_t GetContextValue() const noexcept { return mContextValue; }
    zinTopicIndex* GetTopicIndex() const noexcept { return mIndex.get(); }
    zinInterviewItem* GetRootItem() const noexcept { return mRoot.get(); }
    // Where the tree's items are made (null: the heap).
    zinItemPool* GetItemPool() const noexcept { return mItemPool.get(); }
    // The handler the manager made to follow the form set's form and record events.
    zinInterviewItemManagerEventHandler* GetEventHandler() const noexcept { return mEventHandler.get(); }
    zouOutline* GetOutline() const noexcept { return mOutline; }
    zouOutlineItem* GetOutlineRoot() const noexcept { return mOutlineRoot; }
    uint16_t GetPosition() const noexcept { return mPosition; }
    uint32_t GetKind() const noexcept { return mKind; }
    uint32_t GetKindCode() const noexcept { return KindToCode(mKind); }
    uint16_t GetStateKey() const noexcept { return uint16_t(mStateKey); }
    const std::string& GetName() const noexcept { return mName; }
    zinItemManagerListener* GetPCM() const noexcept { return mPCM; }
    zpError GetIPString(zpString& text) const override { return mPCM ? mPCM->GetIPString(text) : zpError(0); }
    zccFormFieldAddress* MakeFieldAddress(zpError& rError, const zinRoutineIP& ip, zpcActivationFrame& frame,
                                          uint16_t number) const override;
    // A different listener set before is told first that the manager is gone.
    void SetPCM(zinItemManagerListener* pcm);
    uint16_t CountTopItems() const;

    // ancestorFlag: 1 when the item stands for an ancestor topic of the field's.
    zinInterviewItem* FindItemForForm(zpError& rError, zccForm* form, uint16_t field, uint16_t copy,
                                      uint16_t& ancestorFlag);
    zinInterviewItem* FindItemForHeader(zpError& rError, const zinAttTopicHeader& header, const zccCopyPath& path,
                                        uint16_t parentMode);
    zinInterviewItem* FindItemByTopicAddress(zpError& rError, const zinTopicAddress& address) const;
    void CollectItemsByTopicAddress(zpError& rError, const char* text, std::vector<zinInterviewItem*>& out) const;
    static bool FormHasTopic(zpError& rError, uint32_t kind, zctFormSet* setTemplate, zctForm* formTemplate,
                             uint16_t field);
    void DeleteItem(zpError& rError, zinInterviewItem* item, uint16_t notify, uint32_t passOn);
    void ClearItemData(zpError& rError, zinInterviewItem* item);
    void ResetItemFlags(zpError& rError);

    void SaveState(zpError& rError);
    void RestoreState(zpError& rError);
    void ResetState(zpError& rError);
    void ReleaseStateEntry(zpError& rError);
    bool HasSavedState() const;
    void WriteState(zpError& rError, zosStream& out) override;
    void ReadState(zpError& rError, zosStream& in) override;

    // The items that count data of a form, kept by the items themselves.
    void RegisterHandledForm(const zccForm* form, zinInterviewItem* item);
    void UnregisterHandledForm(const zccForm* form, const zinInterviewItem* item);
    std::vector<zinInterviewItem*> ItemsHandling(const zccForm* form) const;
    // Asks the processor for the index's slot of form, ahead of registering an item for it.
    void PrefetchHandledSlot(const zccForm* form) const noexcept { mHandledIndex.Prefetch(form); }
    // Gives out the manager's one block for a topic name's text: the items of a topic share it,
    // so walks comparing names read one warm text instead of one string per item.
    zpError ShareTopicName(const char* text, zpString& out);
    // One text object for every item whose header holds this text; empty out for a null text.
    zpError ShareItemText(const char* text, std::shared_ptr<const zpString>& out);

    // What frames and positions need of the tree.
    void GetItemName(const zouOutlineItem* item, zpString& out) const override;
    zinTopicAddress* MakeAddress(zpError& rError, const zouOutlineItem* item) const override;
    zouOutlineItem* FindItem(zpError& rError, const zinTopicAddress& address) const override;
    std::vector<uint16_t> GetItemPath(const zouOutlineItem* item) const override;

private:
    // The item for one field (fallBack: the tree's default topic); flag 1 when found at an ancestor.
    zinInterviewItem* FindStep(zpError& rError, zccForm* form, uint16_t field, uint16_t copy, uint16_t fallBack,
                               uint16_t& flag);
    zinInterviewItemManagerState* GetStateEntry(zpError& rError);
    void RemoveVisitedRecords(zpError& rError, zinInterviewItem* item);
    // Appends each form it cleared to cleared (once), for the removal of those left empty.
    void ClearItemDataOf(zpError& rError, zinInterviewItem* item, std::vector<zccForm*>& cleared);
    void TakeTopItemsOutOfOutline();

    zccFormSet* mFormSet;
    uint32_t mContextValue;
    std::unique_ptr<zinTopicIndex> mIndex;
    struct PoolRelease {
        void operator()(zinItemPool* pool) const noexcept { pool->Release(); }
    };
    // Before the root, so that it is let go of after the tree.
    std::unique_ptr<zinItemPool, PoolRelease> mItemPool;
    std::unique_ptr<zinInterviewItem> mRoot;
    std::unique_ptr<zinInterviewItemManagerEventHandler> mEventHandler;
    zouOutline* mOutline;
    zouOutlineItem* mOutlineRoot = nullptr;
    uint16_t mPosition;
    uint32_t mKind;
    zinItemManagerListener* mPCM = nullptr;
    uint32_t mStateKey;
    std::string mName;
    // By form: a tree adds one pair or two for every copy.
    zpPointerTable<zinInterviewItem*> mHandledIndex;
    bool mHandledIndexComplete = true;
    // Topic name texts handed to items, by text.
    std::map<std::string, zpString, std::less<>> mTopicNames;
    // Link texts, routine names and the like, by text; never changed once made, so never invalid.
    std::map<std::string, std::shared_ptr<const zpString>, std::less<>> mItemTexts;
    // Set while the tree goes as a whole: its items leave the index all at once.
    bool mTearingDown = false;
};
