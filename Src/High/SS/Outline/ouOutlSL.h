// zouOutlineStateList and zouOutlineState: the saved states of an entity's outlines.
//
// An outline's state outlives the outline: it is kept per entity under the
// outline's state key, as text in a memory file, in one persistent object
// attached to the entity and stored with its data file.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/SS/Outline/ouMemFil.h"

class zouOutline;

// Error codes of the stored records.
inline constexpr Error_t_t kouErrBadListTag = 523;
inline constexpr Error_t_t kouErrBadStateTag = 1108;

class zouOutlineState : public zpBase {
public:
    static constexpr uint16_t kTag = 77;
    static constexpr uint16_t kVersion = 5;

    explicit zouOutlineState(uint16_t key = 0) noexcept : mKey(key) {}
    ~zouOutlineState() override;

    uint16_t GetKey() const noexcept { return mKey; }
    void SetKey(uint16_t key) noexcept { mKey = key; }
    bool HasData() const noexcept { return mHasData != 0; }
    void Attach(zouOutline* outline) noexcept { mOutline = outline; }
    void Detach() noexcept { mOutline = nullptr; }
    zouOutline* GetOutline() const noexcept { return mOutline; }
    void Clear();
    const zouMemFile& GetFile() const noexcept { return mFile; }

    // Writes the attached outline's state; any error leaves no data.
    void Capture(zpError& rError);
    // Replays the saved state into the attached outline; nothing without data.
    void Restore(zpError& rError);
    void Store(zpError& rError, zosStream& stream);
    void Load(zpError& rError, zosStream& stream);

private:
    uint16_t mKey;
    zouMemFile mFile;
    uint16_t mHasData = 0;
    zouOutline* mOutline = nullptr;
};

class zouOutlineStateList : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 2403;
    static constexpr uint16_t kTag = 77;
    static constexpr uint16_t kVersion = 1;

    zouOutlineStateList() = default;
    zouOutlineStateList(zpError& rError, zccEntity* entity) : zccPersistentBase(rError, entity) {}
    ~zouOutlineStateList() override;

    uint16_t GetClassID() const override { return kClassID; }
    zpError StoreAlt(zosStream&) override { return 0; }
    zpError LoadAlt(zosStream&) override { return 0; }
    zpError Store(zosStream& out) override;
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    // Created and appended when the key has no entry yet (error 3).
    zouOutlineState* GetState(zpError& rError, uint16_t key);
    // Null when the key has no entry; never creates one.
    zouOutlineState* FindState(uint16_t key) const;
    bool HasDataFor(uint16_t key) const;
    void DeleteStates();
    uint16_t GetStateCount() const noexcept { return static_cast<uint16_t>(mStates.size()); }
    zouOutlineState* GetStateAt(uint16_t index) const
    {
        return index < mStates.size() ? mStates[index].get() : nullptr;
    }

    // The entity's list; null when it has none.
    static zouOutlineStateList* Find(zccEntity* entity);

private:
    std::vector<std::unique_ptr<zouOutlineState>> mStates;
};

void zouRegisterOutlineStateListClass();
