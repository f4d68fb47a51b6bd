// Strong random bytes: the system source, a replaced source, the wipe.
#include "Platform/Win32/Win32Random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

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
    // Each value is expected about 1048576 / 256 = 4096 times, so a missing one cannot reasonably
    // be chance.
    for (unsigned char c : a)
        seen[c] = true;
    for (bool s : seen)
        EXPECT_TRUE(s);
}

TEST(Win32RandomTest, ZeroLengthSucceedsAndNullBufferFails)
{
    // A null buffer is accepted only when nothing is to be written to it.
    EXPECT_TRUE(fvplatform::GetStrongRandomBytes(nullptr, 0));
    EXPECT_FALSE(fvplatform::GetStrongRandomBytes(nullptr, 8));
}

TEST(Win32RandomTest, ReplacedSourceIsUsedAndRestored)
{
    // The source belongs to the whole process, and the setter returns the old one, which must be
    // put back for the tests that follow.
    auto previous = fvplatform::SetStrongRandomSource([](void*, size_t) { return false; });
    unsigned char buffer[8];
    EXPECT_FALSE(fvplatform::GetStrongRandomBytes(buffer, sizeof buffer));
    fvplatform::SetStrongRandomSource(previous);
    EXPECT_TRUE(fvplatform::GetStrongRandomBytes(buffer, sizeof buffer));
}

TEST(Win32RandomTest, IdentifierBytesDifferAndFollowTheInstalledSource)
{
    unsigned char a[16];
    unsigned char b[16];
    ASSERT_TRUE(fvplatform::GetRandomIdentifierBytes(a, sizeof a));
    ASSERT_TRUE(fvplatform::GetRandomIdentifierBytes(b, sizeof b));
    EXPECT_NE(std::memcmp(a, b, sizeof a), 0);

    // A pool filled before a source is installed is not handed out after it.
    auto previous = fvplatform::SetStrongRandomSource([](void* out, size_t n) {
        std::memset(out, 0x5A, n);
        return true;
    });
    // Any byte left from the pool filled by the calls above would show up as something other than
    // 0x5A.
    ASSERT_TRUE(fvplatform::GetRandomIdentifierBytes(a, sizeof a));
    EXPECT_EQ(std::vector<unsigned char>(a, a + sizeof a), std::vector<unsigned char>(sizeof a, 0x5A));
    fvplatform::SetStrongRandomSource([](void*, size_t) { return false; });
    // The pool may still hold bytes from the 0x5A source. They must not serve this request once
    // the failing source is in place.
    EXPECT_FALSE(fvplatform::GetRandomIdentifierBytes(a, sizeof a));
    EXPECT_FALSE(fvplatform::GetRandomIdentifierBytes(nullptr, 4));
    EXPECT_TRUE(fvplatform::GetRandomIdentifierBytes(nullptr, 0));
    fvplatform::SetStrongRandomSource(previous);
    // Leftover 0x5A bytes would make both buffers equal, so this also shows that the pool is
    // dropped when the old source returns.
    ASSERT_TRUE(fvplatform::GetRandomIdentifierBytes(a, sizeof a));
    ASSERT_TRUE(fvplatform::GetRandomIdentifierBytes(b, sizeof b));
    EXPECT_NE(std::memcmp(a, b, sizeof a), 0);
    // Requests larger than the pool keeps in reserve go to the source directly.
    std::vector<unsigned char> big(8192);
    EXPECT_TRUE(fvplatform::GetRandomIdentifierBytes(big.data(), big.size()));
}

TEST(Win32RandomTest, ForkedChildDoesNotRepeatItsParentsIdentifiers)
{
    unsigned char warm[16];
    ASSERT_TRUE(fvplatform::GetRandomIdentifierBytes(warm, sizeof warm)); // the pool now holds more
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        unsigned char mine[16];
        // The fork copied the parent's filled pool into the child. Unless the child drops that
        // copy, both processes would hand out the same next 16 bytes.
        const bool ok = fvplatform::GetRandomIdentifierBytes(mine, sizeof mine);
        const ssize_t wrote = ::write(pipeEnds[1], mine, sizeof mine);
        ::_exit(ok && wrote == ssize_t(sizeof mine) ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    unsigned char theirs[16];
    // The parent's write end is closed by now, so if the child dies without writing, the read ends
    // instead of waiting forever.
    ASSERT_EQ(::read(pipeEnds[0], theirs, sizeof theirs), ssize_t(sizeof theirs));
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    unsigned char mine[16];
    // The parent draws for the first time since the fork, so this is the request that an unchanged
    // pool would answer with the child's bytes.
    ASSERT_TRUE(fvplatform::GetRandomIdentifierBytes(mine, sizeof mine));
    EXPECT_NE(std::memcmp(mine, theirs, sizeof mine), 0);
}

TEST(Win32RandomTest, SecureWipeZeroes)
{
    char secret[] = "password";
    // sizeof counts the terminating zero too, so all 9 bytes of the array are covered.
    fvplatform::SecureWipe(secret, sizeof secret);
    for (char c : secret)
        EXPECT_EQ(c, 0);
    fvplatform::SecureWipe(nullptr, 4); // harmless
}

} // namespace
