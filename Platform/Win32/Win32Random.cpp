// Strong random bytes from getrandom(2), and the secure wipe.
#include "Platform/Win32/Win32Random.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include <pthread.h>
#include <sys/random.h>

namespace fvplatform {

namespace {

// Built on first use, so static initialisers in other files can already call it. Empty stands for
// the system's source.
StrongRandomSource& InstalledSource()
{
    static StrongRandomSource source;
    return source;
}

bool SystemRandomBytes(void* buffer, size_t length)
{
    auto* out = static_cast<unsigned char*>(buffer);
    // A request for 40000000 bytes takes at least two rounds: at most 33554431 in the first,
    // leaving 6445569.
    while (length > 0) {
        // getrandom returns at most 33554431 bytes a call and may be interrupted.
        ssize_t got = getrandom(out, length, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        out += got;
        length -= static_cast<size_t>(got);
    }
    return true;
}

// Bumped whenever pooled identifier bytes must no longer be handed out.
std::atomic<uint64_t> gPoolGeneration{1};

// Also runs in the child after a fork. It cannot reach other threads' pools, so it raises the
// counter and each pool finds itself stale at its next draw.
void ForgetPools() noexcept
{
    gPoolGeneration.fetch_add(1, std::memory_order_relaxed);
}

struct IdentifierPool {
    static constexpr size_t kSize = 4096;
    unsigned char bytes[kSize];
    // Starting used up, and at a generation the counter never starts from, makes the first draw
    // fill the pool.
    size_t used = kSize;
    uint64_t generation = 0;
};

} // namespace

bool GetStrongRandomBytes(void* buffer, size_t length)
{
    if (length == 0)
        return true;
    if (buffer == nullptr)
        return false;
    const StrongRandomSource& source = InstalledSource();
    if (source)
        return source(buffer, length);
    return SystemRandomBytes(buffer, length);
}

bool GetRandomIdentifierBytes(void* buffer, size_t length)
{
    if (length == 0)
        return true;
    if (buffer == nullptr)
        return false;
    static const bool watchingForks = [] { return pthread_atfork(nullptr, nullptr, ForgetPools) == 0; }();
    thread_local IdentifierPool pool;
    // Without the fork handler a child would repeat its parent's bytes, so the pool is bypassed.
    // The 1024-byte limit means a refilled pool always suffices.
    if (!watchingForks || length > IdentifierPool::kSize / 4)
        return GetStrongRandomBytes(buffer, length);
    // Read before the refill: if the source changes meanwhile, the pool keeps the older number and
    // is refilled next time.
    const uint64_t generation = gPoolGeneration.load(std::memory_order_relaxed);
    // With 4090 bytes used, a 16-byte request finds 6 left and refills; those 6 are dropped.
    if (pool.generation != generation || IdentifierPool::kSize - pool.used < length) {
        if (!GetStrongRandomBytes(pool.bytes, IdentifierPool::kSize)) {
            // A partly filled pool must not be handed out; marked used up, it is retried by the
            // next call.
            pool.used = IdentifierPool::kSize;
            return false;
        }
        pool.used = 0;
        pool.generation = generation;
    }
    std::memcpy(buffer, pool.bytes + pool.used, length);
    // Bytes handed out are not kept: no later caller sees them.
    SecureWipe(pool.bytes + pool.used, length);
    pool.used += length;
    return true;
}

StrongRandomSource SetStrongRandomSource(StrongRandomSource source)
{
    ForgetPools();
    // The result may be empty; passing it back later reinstates the system's source.
    return std::exchange(InstalledSource(), std::move(source));
}

void SecureWipe(void* buffer, size_t length) noexcept
{
    if (buffer != nullptr && length > 0)
        explicit_bzero(buffer, length);
}

} // namespace fvplatform
