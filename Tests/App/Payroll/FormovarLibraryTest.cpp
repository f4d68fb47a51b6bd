// The library as a host loads it: its own copy of everything, reached only
// through the exported functions.
#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "App/FormovarHost.h"
#include "Platform/Win32/Win32File.h"

namespace {

template <class Fn>
Fn Function(void* module, const char* name)
{
    return reinterpret_cast<Fn>(dlsym(module, name));
}

TEST(FormovarLibrary, AHostLoadsStartsAndUnloadsIt)
{
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("fvlibrary-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data / "cache");
    std::filesystem::permissions(data, std::filesystem::perms::owner_all);

    void* module = dlopen(FV_FORMOVAR_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto initV2 = Function<bool (*)(const char*, const char*)>(module, "FormovarInitV2");
    auto createEntity = Function<IVKREntity* (*)(uint32_t*)>(module, "CreateVKREntity");
    auto available = Function<bool (*)(const char*, const char*)>(module, "IsFormTemplateAvailable");
    ASSERT_TRUE(initV2 && createEntity && available);
    // Nothing of the library's own is visible.
    EXPECT_EQ(dlsym(module, "zQsfGetApp"), nullptr);
    EXPECT_EQ(dlsym(module, "_Z10zQsfGetAppv"), nullptr);

    uint32_t error = 0;
    EXPECT_EQ(createEntity(&error), nullptr);
    EXPECT_EQ(error, 103u);
    const std::string forms = fvplatform::ToFrameworkPath(FV_SAMPLE_TEMPLATES_DIR) + "\\";
    const std::string folder = fvplatform::ToFrameworkPath(data.string());
    EXPECT_FALSE(initV2(forms.c_str(), ""));
    EXPECT_FALSE(available("S2026USW2PAY", "W2"));

    ASSERT_TRUE(initV2(forms.c_str(), folder.c_str()));
    EXPECT_TRUE(available("S2026USW2PAY", "w2"));
    EXPECT_TRUE(available("S2026USW2PAY", "W3"));
    EXPECT_FALSE(available("S2026USW2PAY", "W9"));
    EXPECT_FALSE(available("NOSUCHSET", "W2"));
    error = 7;
    IVKREntity* entity = createEntity(&error);
    EXPECT_EQ(error, 0u);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->QueryInterface("IVKRFormSet"), nullptr);
    EXPECT_EQ(entity->QueryInterface("IVKREntity"), static_cast<void*>(entity));
    entity->Release();
    entity->Release();

    // Unloading runs the application's exit ahead of the library's own objects.
    EXPECT_EQ(dlclose(module), 0);
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
}

} // namespace
