// zinInterviewItemManagerStateList: each interview kind's saved item-manager state.
//
// The manager writes its tree into a memory file; the list keeps one such image
// per kind with the entity's data so the tree comes back as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/SS/Outline/ouMemFil.h"

class zccEntity;

inline constexpr Error_t_t kinErrBadStateListTag = 523;
inline constexpr Error_t_t kinErrBadStateTag = 1108;

// What a state entry needs of the manager that owns it.
class zinItemManagerStateOwner {
public:
    virtual ~zinItemManagerStateOwner() = default;
    virtual void WriteState(zpError& rError, zosStream& out) = 0;
    virtual void ReadState(zpError& rError, zosStream& in) = 0;
};

class zinInterviewItemManagerState : public zpBase {
public:
    static constexpr uint16_t kTag = 44;
    static constexpr uint16_t kVersion = 2;

    explicit zinInterviewItemManagerState(uint16_t kind = 0) noexcept : mKind(kind) {}
    ~zinInterviewItemManagerState() override;

    void SetItemManager(zinItemManagerStateOwner* manager) noexcept { mManager = manager; }
    void DetachItemManager() noexcept { mManager = nullptr; }
    zinItemManagerStateOwner* GetItemManager() const noexcept { return mManager; }
    void SetKind(uint16_t kind) noexcept { mKind = kind; }
    uint16_t GetKind() const noexcept { return mKind; }
    bool HasData() const noexcept { return mHasData != 0; }
    const zouMemFile& GetImage() const noexcept { return mImage; }
    void Clear();

    // Any error leaves no data.
    void SaveFromManager(zpError& rError);
    // Nothing without data or manager.
    void RestoreToManager(zpError& rError);
    void Store(zpError& rError, zosStream& out);
    void Load(zpError& rError, zosStream& in);

private:
    uint16_t mKind;
    zouMemFile mImage;
    uint16_t mHasData = 0;
    zinItemManagerStateOwner* mManager = nullptr;
};

class zinInterviewItemManagerStateList : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 1434;
    static constexpr uint16_t kTag = 33;
    static constexpr uint16_t kVersion = 2;

    zinInterviewItemManagerStateList() = default;
    zinInterviewItemManagerStateList(zpError& rError, zccEntity* entity) : zccPersistentBase(rError, entity) {}
    ~zinInterviewItemManagerStateList() override;

    uint16_t GetClassID() const override { return kClassID; }
    zpError StoreAlt(zosStream&) override { return 0; }
    zpError LoadAlt(zosStream&) override { return 0; }
    zpError Store(zosStream& out) override;
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    // The kind's state, appended when missing (error 3).
    zinInterviewItemManagerState* GetOrCreate(zpError& rError, uint16_t kind);
    zinInterviewItemManagerState* FindState(uint16_t kind) const;
    bool Has(uint16_t kind) const { return FindState(kind) != nullptr; }
    void RemoveAll() { mStates.clear(); }
    uint16_t GetCount() const noexcept { return static_cast<uint16_t>(mStates.size()); }
    zinInterviewItemManagerState* GetAt(uint16_t index) const
    {
        return index < mStates.size() ? mStates[index].get() : nullptr;
    }

    // The entity's list; null when it has none.
    static zinInterviewItemManagerStateList* Find(zccEntity* entity);
    // The entity's list, attached when it has none yet.
    static zinInterviewItemManagerStateList* FindOrAttach(zpError& rError, zccEntity* entity);

private:
    std::vector<std::unique_ptr<zinInterviewItemManagerState>> mStates;
};

void zinRegisterItemManagerStateListClass();
