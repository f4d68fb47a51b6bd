// Strong random bytes: the system source, a replaced source, the wipe.
#include "Platform/Win32/Win32Random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(Win32RandomTest, FillsLargeBuffersAndDiffersBetweenCalls)
{
    // Larger than one getrandom call is guaranteed to deliver at once.
    std::vector<unsigned char> a(1 << 20);
    std::vector<unsigned char> b(1 << 20);
    ASSERT_TRUE(fvplatform::GetStrongRandomBytes(a.data(), a.size()));
    ASSERT_TRUE(fvplatform::GetStrongRandomBytes(b.data(), b.size()));
    EXPECT_NE(a, b);
    // A megabyte of strong random bytes holds every byte value.
    bool seen[256] = {};
    for (unsigned char c : a)
        seen[c] = true;
    for (bool s : seen)
        EXPECT_TRUE(s);
}

TEST(Win32RandomTest, ZeroLengthSucceedsAndNullBufferFails)
{
    EXPECT_TRUE(fvplatform::GetStrongRandomBytes(nullptr, 0));
    EXPECT_FALSE(fvplatform::GetStrongRandomBytes(nullptr, 8));
}

TEST(Win32RandomTest, ReplacedSourceIsUsedAndRestored)
{
    auto previous = fvplatform::SetStrongRandomSource([](void*, size_t) { return false; });
    unsigned char buffer[8];
    EXPECT_FALSE(fvplatform::GetStrongRandomBytes(buffer, sizeof buffer));
    fvplatform::SetStrongRandomSource(previous);
    EXPECT_TRUE(fvplatform::GetStrongRandomBytes(buffer, sizeof buffer));
}

TEST(Win32RandomTest, SecureWipeZeroes)
{
    char secret[] = "password";
    fvplatform::SecureWipe(secret, sizeof secret);
    for (char c : secret)
        EXPECT_EQ(c, 0);
    fvplatform::SecureWipe(nullptr, 4); // harmless
}

} // namespace
