// Raw resources found by type and name (ordinal, "#n" or a name in any case),
// loaded, locked and sized; another module falls back to the program's own.
#include "Platform/Win32/Win32Resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class FindResources : public ::testing::Test {
protected:
    void TearDown() override { fvplatform::ClearResources(nullptr); }
};

std::string Bytes(HMODULE module, LPCSTR name, LPCSTR type)
{
    HRSRC found = FindResourceA(module, name, type);
    if (!found)
        return "<none>";
    HGLOBAL loaded = LoadResource(module, found);
    const void* p = LockResource(loaded);
    DWORD size = SizeofResource(module, found);
    return p ? std::string(static_cast<const char*>(p), size) : "<empty>";
}

TEST_F(FindResources, ByOrdinalNameAndType)
{
    fvplatform::RegisterResource(nullptr, RT_RCDATA, MAKEINTRESOURCEA(42), "forty-two", 9);
    fvplatform::RegisterResource(nullptr, RT_RCDATA, "Logo", "named", 5);
    fvplatform::RegisterResource(nullptr, RT_BITMAP, MAKEINTRESOURCEA(42), "bitmap", 6);
    fvplatform::RegisterResource(nullptr, "CUSTOM", MAKEINTRESOURCEA(7), "custom", 6);
    struct Case {
        LPCSTR name, type;
        const char* expected;
    } cases[] = {
        {MAKEINTRESOURCEA(42), RT_RCDATA, "forty-two"},
        {"#42", RT_RCDATA, "forty-two"},           // the ordinal written as text
        {MAKEINTRESOURCEA(42), RT_BITMAP, "bitmap"},  // the type keeps them apart
        {"LOGO", RT_RCDATA, "named"},               // names ignore case
        {"logo", RT_RCDATA, "named"},
        {MAKEINTRESOURCEA(7), "custom", "custom"},  // so do type names
        {MAKEINTRESOURCEA(43), RT_RCDATA, "<none>"},
        {"Logo", RT_BITMAP, "<none>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(nullptr, c.name, c.type), c.expected)
            << (IS_INTRESOURCE(c.name) ? std::to_string(reinterpret_cast<ULONG_PTR>(c.name)) : c.name);
    // The bytes were copied: the caller's buffer may go.
    {
        char temporary[] = "copied";
        fvplatform::RegisterResource(nullptr, RT_RCDATA, MAKEINTRESOURCEA(9), temporary, 6);
        std::memset(temporary, 'x', sizeof temporary);
    }
    EXPECT_EQ(Bytes(nullptr, MAKEINTRESOURCEA(9), RT_RCDATA), "copied");
    // A module of its own falls back to the program's resources.
    HMODULE other = reinterpret_cast<HMODULE>(0x5000);
    fvplatform::RegisterResource(other, RT_RCDATA, MAKEINTRESOURCEA(42), "other", 5);
    EXPECT_EQ(Bytes(other, MAKEINTRESOURCEA(42), RT_RCDATA), "other");
    EXPECT_EQ(Bytes(other, "logo", RT_RCDATA), "named");
    EXPECT_EQ(Bytes(nullptr, MAKEINTRESOURCEA(42), RT_RCDATA), "forty-two");
    fvplatform::ClearResources(other);
    EXPECT_EQ(Bytes(other, MAKEINTRESOURCEA(42), RT_RCDATA), "forty-two");
    // Null handles are harmless.
    EXPECT_EQ(LockResource(nullptr), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
}

}  // namespace
