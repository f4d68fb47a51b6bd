// zinVisitedStateManager: the keys of the topics the user has been through.
//
// A key is a topic item's name, with the copy number of the form it handles
// when it has one; kept in key order with the entity's data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccPersis.h"

class zccEntity;

class zinVisitedStateManager : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 1440;
    static constexpr uint16_t kFormatMarker = 65535;

    // Made empty (as the registry makes it before loading) it keeps the keys as they come;
    // attached to an entity, in order.
    zinVisitedStateManager() = default;
    zinVisitedStateManager(zpError& rError, zccEntity* entity) : zccPersistentBase(rError, entity), mSorted(true) {}
    ~zinVisitedStateManager() override;

    uint16_t GetClassID() const override { return kClassID; }
    zpError StoreAlt(zosStream&) override { return 0; }
    zpError LoadAlt(zosStream&) override { return 0; }
    zpError Store(zosStream& out) override;
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    // A key present already stays once.
    void MarkVisited(zpError& rError, const std::string& key);
    bool IsVisited(const std::string& key) const;
    // An absent key is no error.
    void Forget(zpError& rError, const std::string& key);
    uint16_t GetCount() const noexcept { return static_cast<uint16_t>(mKeys.size()); }
    // Null past the end.
    const std::string* GetAt(uint16_t index) const { return index < mKeys.size() ? &mKeys[index] : nullptr; }

    static zinVisitedStateManager* Find(zccEntity* entity);
    static zinVisitedStateManager* FindOrAttach(zpError& rError, zccEntity* entity);

private:
    std::vector<std::string>::iterator Locate(const std::string& key);
    std::vector<std::string>::const_iterator Locate(const std::string& key) const;

    std::vector<std::string> mKeys;  // by byte order when sorted, else as added
    bool mSorted = false;
};

void zinRegisterVisitedStateManagerClass();
