// zinRoutineIP, zinActivationFrame and zinCallTopicInfo: where a running
// interview routine stands, its frame, and the pending returns of called topics.
//
// All three are written with the interview's saved state, one item a line,
// so that an interview reopened from a file goes on where it stopped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Src/High/SS/Intrview/inTpAddr.h"
#include "Src/High/SS/PsudCalc/pcActFrm.h"
#include "Src/Low/P/Primary/pString.h"

class zouItemSignature;
class zouOutlineItem;
class zccFormFieldAddress;
class zinRoutineIP;
class zccFormSet;

inline constexpr Error_t_t kinErrNoTopicRef = 1124;

// What positions need of the item tree: an item's name, its address and path,
// and the item an address names now. The item manager answers these.
class zinTopicItemResolver {
public:
    virtual ~zinTopicItemResolver() = default;
    virtual void GetItemName(const zouOutlineItem* item, zpString& out) const = 0;
    // The caller owns the address; null with the error set when it cannot be made.
    virtual zinTopicAddress* MakeAddress(zpError& rError, const zouOutlineItem* item) const = 0;
    // Null when no item has the address (any more).
    virtual zouOutlineItem* FindItem(zpError& rError, const zinTopicAddress& address) const = 0;
    // The copy numbers of the item's path.
    virtual std::vector<uint16_t> GetItemPath(const zouOutlineItem* item) const = 0;
    // The interview's current position as its process control tells it; text untouched without one.
    virtual zpError GetIPString(zpString& text) const
    {
        (void)text;
        return zpError(0);
    }
    // Entry number of the field table of the routine ip names, built for frame (the caller owns
    // it); null without such a routine.
    virtual zccFormFieldAddress* MakeFieldAddress(zpError& rError, const zinRoutineIP& ip, zpcActivationFrame& frame,
                                                  uint16_t number) const
    {
        (void)rError;
        (void)ip;
        (void)frame;
        (void)number;
        return nullptr;
    }
};

class zinRoutineIP : public zpBase {
public:
    enum : uint16_t { kByCall = 1, kFromBelow = 2, kFromAbove = 3 };

    zinRoutineIP() = default;
    zinRoutineIP(const zinRoutineIP& other);
    zinRoutineIP& operator=(const zinRoutineIP& other);
    ~zinRoutineIP() override;
    // Everything but the item manager.
    bool operator==(const zinRoutineIP& other) const;

    void SetItemManager(const zinTopicItemResolver* manager) noexcept { mManager = manager; }
    const zinTopicItemResolver* GetItemManager() const noexcept { return mManager; }
    void SetTopicItem(zouOutlineItem* item) noexcept { mItem = item; }
    zouOutlineItem* GetTopicItem() const noexcept { return mItem; }
    void SetFunctionName(const zpString& name) { mFunction.Assign(name); }
    void SetFlowName(const zpString& name) { mFlow.Assign(name); }
    void SetDialogDefinitionName(const zpString& name) { mDialog.Assign(name); }
    void SetTopicName(const zpString& name) { mTopicName.Assign(name); }
    const zpString& GetFunctionName() const noexcept { return mFunction; }
    const zpString& GetFlowName() const noexcept { return mFlow; }
    const zpString& GetDialogDefinitionName() const noexcept { return mDialog; }
    void SetEntryDirection(uint16_t direction) noexcept { mDirection = direction; }
    uint16_t GetEntryDirection() const noexcept { return mDirection; }
    void SetCodePosition(uint32_t position) noexcept { mCodePosition = position; }
    uint32_t GetCodePosition() const noexcept { return mCodePosition; }

    bool IsFunction() const noexcept { return !mFunction.IsEmpty(); }
    bool IsFlow() const noexcept { return !mFlow.IsEmpty(); }
    bool IsDialogDefinition() const noexcept { return !mDialog.IsEmpty(); }
    bool IsTopic() const noexcept { return !IsFunction() && !IsFlow() && !IsDialogDefinition(); }
    // Function, flow, dialog definition, then the topic's name.
    void GetRoutineName(zpString& out) const;
    void GetTopicName(zpString& out) const;
    // Keeps the item manager.
    void Clear();

    void Store(zpError& rError, zosStream& stream) const;
    void Load(zpError& rError, zosStream& stream);

private:
    const zinTopicItemResolver* mManager = nullptr;
    zouOutlineItem* mItem = nullptr;
    zpString mFunction;
    zpString mDialog;
    zpString mFlow;
    uint16_t mDirection = 0;
    uint32_t mCodePosition = 0;
    zpString mTopicName;
};

class zinActivationFrame : public zpcActivationFrame {
public:
    static constexpr uint16_t kClassID = 1408;

    explicit zinActivationFrame(const zinTopicItemResolver* manager = nullptr) : mManager(manager)
    {
        mRoutine.SetItemManager(manager);
    }
    ~zinActivationFrame() override;
    uint16_t GetClassID() const override { return kClassID; }

    // Local 11 carries the marker a list box leaves for a record's topic; local 19 receives it.
    zpcLocalNode* GetLocal11(zpcGenericValue& out, uint16_t& type) const { return GetLocalValue(11, out, type, 0); }
    void SetLocal19(const zpcGenericValue& value) { SetLocalValue(19, value, 0); }

    // Drops the topic references, the dialog position and the routine position first.
    void Initialize(zpError& rError, const zpcAttRoutine& routine, const zpcParamList& arguments, uint16_t level,
                    zccCopyPath* path) override;
    // The running routine's field-table entry, built through the item manager; null without one.
    zccFormFieldAddress* GetFieldAddress(zpError& rError, uint16_t number) override;
    // "Topic: name[1,2]", the routine kind and name, then ".".
    void GetDescription(zpError& rError, zpString& out) const override;
    // The process control's position text through the item manager; no error and text untouched without one.
    zpError GetIPString(zpString& text) const { return mManager ? mManager->GetIPString(text) : zpError(0); }

    const zinRoutineIP& GetRoutineIP() const noexcept { return mRoutine; }
    void SetRoutineIP(const zinRoutineIP& position) { mRoutine = position; }
    uint32_t GetDialogPosition() const noexcept { return mDialogPosition; }
    void SetDialogPosition(uint32_t position) noexcept { mDialogPosition = position; }
    // Takes ownership.
    void SetTopicAddress(zinTopicAddress* address) { mTopicAddress.reset(address); }
    const zinTopicAddress* GetTopicAddress() const noexcept { return mTopicAddress.get(); }

    // Numbered from 1; null outside 1..count.
    zinTopicAddress* GetTopicRef(uint16_t number) const;
    uint16_t GetTopicRefCount() const noexcept { return static_cast<uint16_t>(mRefs.size()); }
    // 1124 when the local does not exist or holds no number.
    // element: the local's element holding the index (0 and 1 both the first).
    zinTopicAddress* GetTopicRefOfLocal(zpError& rError, uint8_t local, uint16_t element = 1) const;
    // Takes ownership; replaces the reference the local names, or appends and
    // writes the new number into the local.
    void SetTopicRef(zpError& rError, uint8_t local, zinTopicAddress* address, uint16_t element = 1);

    void Store(zpError& rError, zosStream& stream) const;
    void Load(zpError& rError, zccFormSet* formSet, const zinTopicItemResolver* manager, zosStream& stream,
              FixupList* fixups);

private:
    void DropState();

    const zinTopicItemResolver* mManager;
    zinRoutineIP mRoutine;
    std::unique_ptr<zinTopicAddress> mTopicAddress;
    uint32_t mDialogPosition = 0;
    std::vector<std::unique_ptr<zinTopicAddress>> mRefs;
};

// (called item, calling item) pairs; the top is the last. Items are not owned.
class zinCallTopicInfo {
public:
    using Pair = std::pair<zouOutlineItem*, zouOutlineItem*>;

    virtual ~zinCallTopicInfo() = default;

    // Nothing when either item is null.
    void Push(zpError& rError, zouOutlineItem* called, zouOutlineItem* caller);
    void PushAll(const zinCallTopicInfo& other);
    void Clear() noexcept { mPairs.clear(); }
    // The caller when the top pair was called as item; the stack stays otherwise.
    zouOutlineItem* PopCaller(zpError& rError, const zouOutlineItem* item);
    // Clears the item's side of every pair it is in.
    void ForgetItem(const zouOutlineItem* item) noexcept;
    uint16_t GetCount() const noexcept { return static_cast<uint16_t>(mPairs.size()); }
    const Pair& GetAt(uint16_t index) const { return mPairs.at(index); }

    // Each side by its outline signature.
    void Store(zpError& rError, zosStream& stream) const;
    // Signatures are looked up under tree; a stack naming an item that no
    // longer exists loads empty.
    void Load(zpError& rError, const zouOutlineItem* tree, zosStream& stream);
    // The same, each signature looked up by find (null: no such item).
    void Load(zpError& rError, const std::function<zouOutlineItem*(const zouItemSignature&)>& find,
              zosStream& stream);

private:
    std::vector<Pair> mPairs;
};
