// Shared-memory settings: read from a property map, never enabled outside debug mode.
#include "Src/High/QKN/DataModel/qknShMem.h"

#include <gtest/gtest.h>

#include "Interface/IPropertyMap.h"

namespace {

class Settings : public qkn::IPropertyMap {
public:
    bool GetBool(const std::string& key) override { return key == "EnableSharedMemory"; }
    int32_t GetInt(const std::string& key) override
    {
        return key == "SharedMemorySize" ? 4096 : key == "SharedMemoryAddress" ? 77 : -1;
    }
};

} // namespace

TEST(SharedMemorySettingsTest, NoMapGivesTheDefaults)
{
    qkn::SharedMemorySettings settings = qkn::ReadSharedMemorySettings(nullptr);
    EXPECT_FALSE(settings.enableSharedMemory);
    EXPECT_EQ(settings.sharedMemorySize, 0);
    EXPECT_EQ(settings.sharedMemoryAddress, 0);
}

TEST(SharedMemorySettingsTest, AMapIsReadButSharedMemoryStaysOffOutsideDebugMode)
{
    Settings map;
    qkn::SharedMemorySettings settings = qkn::ReadSharedMemorySettings(&map);
    EXPECT_FALSE(settings.enableSharedMemory);
    EXPECT_EQ(settings.sharedMemorySize, 4096);
    EXPECT_EQ(settings.sharedMemoryAddress, 77);
    std::unique_ptr<qkn::ISharedMemoryMgr> manager = qkn::CreateSharedMemoryMgr(settings);
    ASSERT_NE(manager, nullptr);
    EXPECT_NE(dynamic_cast<qkn::NoSharedMemoryMgr*>(manager.get()), nullptr);
}
