// Large-page mappings for large reads and writes, and the pages kept between them.

#include "Src/QKN/DataModel/src/LargePages.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>

namespace qkn {
namespace data {

namespace {

std::atomic<size_t> mappedBytes{0};
std::atomic<size_t> keptBytes{0};

// Pages given back and kept, each run whole large pages; a run is taken from its front.
struct Run {
    char* at;
    size_t size;
};
std::mutex keptLock;
std::vector<Run> kept;
size_t mostInUse = 0;  // the most bytes ever in use at once: what is kept stays within it

constexpr size_t FIRST_MAPPING = size_t(4) << 20;
constexpr size_t ALIGNMENT = alignof(std::max_align_t);

size_t RoundUp(size_t bytes, size_t unit) noexcept
{
    return (bytes + unit - 1) / unit * unit;
}

// Under keptLock.
void NoteInUse() noexcept
{
    const size_t inUse = mappedBytes.load(std::memory_order_relaxed) - keptBytes.load(std::memory_order_relaxed);
    mostInUse = std::max(mostInUse, inUse);
}

// The front of the first kept run that holds size bytes; null when none does. Under keptLock.
void* TakeKept(size_t size) noexcept
{
    for (auto run = kept.begin(); run != kept.end(); ++run) {
        if (run->size < size)
            continue;
        char* at = run->at;
        run->at += size;
        run->size -= size;
        if (run->size == 0)
            kept.erase(run);
        keptBytes.fetch_sub(size, std::memory_order_relaxed);
        return at;
    }
    return nullptr;
}

} // namespace

void* MapLargePages(size_t bytes, size_t& size) noexcept
{
    size = 0;
    if (bytes == 0 || bytes > SIZE_MAX / 2)
        return nullptr;
    const size_t wanted = RoundUp(bytes, LARGE_PAGE);
    {
        const std::lock_guard<std::mutex> lock(keptLock);
        if (void* at = TakeKept(wanted)) {
            size = wanted;
            NoteInUse();
            return at;
        }
    }
    // One large page more than asked, so that a whole-page start lies inside; the ends around it go back.
    void* raw = mmap(nullptr, wanted + LARGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t at = RoundUp(begin, LARGE_PAGE);
    if (at > begin)
        munmap(raw, at - begin);
    if (const size_t tail = begin + LARGE_PAGE - at; tail > 0)
        munmap(reinterpret_cast<void*>(at + wanted), tail);
    // Where the system has no large pages the mapping is used as it is.
    (void)madvise(reinterpret_cast<void*>(at), wanted, MADV_HUGEPAGE);
    mappedBytes.fetch_add(wanted, std::memory_order_relaxed);
    {
        const std::lock_guard<std::mutex> lock(keptLock);
        NoteInUse();
    }
    size = wanted;
    return reinterpret_cast<void*>(at);
}

void UnmapLargePages(void* at, size_t size) noexcept
{
    if (at == nullptr || size == 0)
        return;
    // Marked before anyone can take them again: a mark after another's writes could lose them.
    (void)madvise(at, size, MADV_FREE);
    bool keep = false;
    {
        const std::lock_guard<std::mutex> lock(keptLock);
        if (keptBytes.load(std::memory_order_relaxed) + size <= mostInUse) {
            try {
                kept.push_back(Run{static_cast<char*>(at), size});
                keptBytes.fetch_add(size, std::memory_order_relaxed);
                keep = true;
            } catch (const std::bad_alloc&) {
                // Not kept, then.
            }
        }
    }
    if (keep)
        return;
    munmap(at, size);
    mappedBytes.fetch_sub(size, std::memory_order_relaxed);
}

size_t LargePagesMapped() noexcept
{
    return mappedBytes.load(std::memory_order_relaxed);
}

size_t LargePagesKept() noexcept
{
    return keptBytes.load(std::memory_order_relaxed);
}

void ReleaseKeptLargePages() noexcept
{
    std::vector<Run> runs;
    {
        const std::lock_guard<std::mutex> lock(keptLock);
        runs.swap(kept);
        keptBytes.store(0, std::memory_order_relaxed);
    }
    for (const Run& run : runs) {
        munmap(run.at, run.size);
        mappedBytes.fetch_sub(run.size, std::memory_order_relaxed);
    }
}

LargePageArena::~LargePageArena()
{
    for (const Mapping& mapping : mappings)
        UnmapLargePages(mapping.at, mapping.size);
}

void* LargePageArena::Allocate(size_t size) noexcept
{
    const size_t rounded = RoundUp(std::max<size_t>(size, 1), ALIGNMENT);
    if (rounded < size)
        return nullptr;
    if (rounded > left) {
        size_t made = 0;
        // Half of what the arena holds so far, so that a read takes a few mappings whatever its size.
        char* at = static_cast<char*>(MapLargePages(std::max({rounded, mapped / 2, FIRST_MAPPING}), made));
        if (at == nullptr)
            return nullptr;
        try {
            mappings.push_back(Mapping{at, made});
        } catch (const std::bad_alloc&) {
            UnmapLargePages(at, made);
            return nullptr;
        }
        mapped += made;
        next = at;
        left = made;
    }
    char* block = next;
    next += rounded;
    left -= rounded;
    return block;
}

bool LargePageArena::Owns(const void* at) const noexcept
{
    const uintptr_t byte = reinterpret_cast<uintptr_t>(at);
    for (const Mapping& mapping : mappings)
        if (byte - reinterpret_cast<uintptr_t>(mapping.at) < mapping.size)
            return true;
    return false;
}

} // namespace data
} // namespace qkn
