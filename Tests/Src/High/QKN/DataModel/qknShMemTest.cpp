// Shared-memory settings: off whatever a property map answers; the manager builds locally.
#include "Src/High/QKN/DataModel/qknShMem.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "Interface/IPropertyMap.h"

namespace {

// Answers yes to everything and notes each key asked.
class Settings : public qkn::IPropertyMap {
public:
    bool GetBool(const std::string& key) override
    {
        // The key is noted before the answer is given, so a test can later check which lookups
        // took place and in what order.
        asked.push_back(key);
        return true;
    }
    bool GetString(const std::string& key, std::string& out) override
    {
        asked.push_back(key);
        // The strings, like the 4096 below, differ from the expected defaults, so a setting filled
        // from the map would show up in the checks.
        out = key == "SharedMemoryAddress" ? "0x7f000000" : "/dev/shm/qkn";
        return true;
    }
    int32_t GetInt(const std::string& key) override
    {
        asked.push_back(key);
        return 4096;
    }
    std::vector<std::string> asked;
};

} // namespace

TEST(SharedMemorySettingsTest, NoMapGivesTheDefaults)
{
    const qkn::SharedMemorySettings settings = qkn::ReadSharedMemorySettings(nullptr);
    EXPECT_FALSE(settings.enabled);
    EXPECT_EQ(settings.filename, "");
    EXPECT_EQ(settings.size, 0u);
    EXPECT_EQ(settings.address, 0u);
}

TEST(SharedMemorySettingsTest, AMapAnsweringTrueStillGivesOffAndNoOtherKeyIsAsked)
{
    Settings map;
    const qkn::SharedMemorySettings settings = qkn::ReadSharedMemorySettings(&map);
    EXPECT_FALSE(settings.enabled);
    EXPECT_EQ(settings.filename, "");
    EXPECT_EQ(settings.size, 0u);
    EXPECT_EQ(settings.address, 0u);
    // The whole vector is compared, so a further lookup fails the test, even a repeat of the same
    // key.
    EXPECT_EQ(map.asked, std::vector<std::string>{"EnableSharedMemory"});
}

TEST(SharedMemorySettingsTest, TheManagerBuildsLocallyAndIgnoresUpdates)
{
    qkn::SharedMemorySettings asked;
    // These settings ask for shared memory of 1u << 20 = 1048576 bytes, yet the factory must still
    // hand back the local manager.
    asked.enabled = true;
    asked.size = 1u << 20;
    std::unique_ptr<qkn::ISharedMemoryMgr> manager = qkn::CreateSharedMemoryMgr(asked);
    // The cast gives null for another manager type and for an empty pointer alike; the assert then
    // ends the test before the calls below use the pointer.
    ASSERT_NE(dynamic_cast<qkn::NoSharedMemoryMgr*>(manager.get()), nullptr);
    EXPECT_TRUE(manager->MustInitialize());
    manager->BeginUpdate();
    manager->EndUpdate();
    manager->EndInitialization();
    EXPECT_TRUE(manager->MustInitialize());
    try {
        (void)manager->BaseAddress();
        // Reached only when BaseAddress returns normally. An exception of another type passes the
        // handler and is reported by gtest as a failure.
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "BaseAddress should not be called unless SharedMemory is enabled");
    }
}
