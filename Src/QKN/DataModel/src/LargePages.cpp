// Large-page mappings for large reads.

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

constexpr size_t FIRST_MAPPING = size_t(4) << 20;
constexpr size_t ALIGNMENT = alignof(std::max_align_t);

size_t RoundUp(size_t bytes, size_t unit) noexcept
{
    return (bytes + unit - 1) / unit * unit;
}

} // namespace

void* MapLargePages(size_t bytes, size_t& size) noexcept
{
    size = 0;
    if (bytes == 0 || bytes > SIZE_MAX / 2)
        return nullptr;
    const size_t wanted = RoundUp(bytes, LARGE_PAGE);
    // One large page more than asked, so that a whole-page start lies inside; the ends around it go back.
    void* raw = mmap(nullptr, wanted + LARGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t at = RoundUp(begin, LARGE_PAGE);
    if (at > begin)
        munmap(raw, at - begin);
    if (const size_t tail = begin + wanted + LARGE_PAGE - (at + wanted); tail > 0)
        munmap(reinterpret_cast<void*>(at + wanted), tail);
    // Where the system has no large pages the mapping is used as it is.
    (void)madvise(reinterpret_cast<void*>(at), wanted, MADV_HUGEPAGE);
    mappedBytes.fetch_add(wanted, std::memory_order_relaxed);
    size = wanted;
    return reinterpret_cast<void*>(at);
}

void UnmapLargePages(void* at, size_t size) noexcept
{
    if (at == nullptr || size == 0)
        return;
    munmap(at, size);
    mappedBytes.fetch_sub(size, std::memory_order_relaxed);
}

size_t LargePagesMapped() noexcept
{
    return mappedBytes.load(std::memory_order_relaxed);
}

namespace {

// The mappings the arena that gave back the most left for the next (see LargePageArena).
std::mutex spareLock;
std::vector<LargePageArena::Mapping> spare;
size_t spareBytes = 0;

size_t Total(const std::vector<LargePageArena::Mapping>& mappings) noexcept
{
    size_t total = 0;
    for (const LargePageArena::Mapping& mapping : mappings)
        total += mapping.size;
    return total;
}

} // namespace

size_t LargePagesKept() noexcept
{
    return keptBytes.load(std::memory_order_relaxed);
}

LargePageArena::~LargePageArena()
{
    std::vector<Mapping> all = std::move(mappings);
    try {
        all.insert(all.end(), unused.begin(), unused.end());
    } catch (const std::bad_alloc&) {
        for (const Mapping& mapping : unused)
            UnmapLargePages(mapping.at, mapping.size);
    }
    const size_t total = Total(all);
    if (total == 0)
        return;
    // Kept pages are the system's to take back when it needs them; a page it took reads as zero again.
    for (const Mapping& mapping : all)
        (void)madvise(mapping.at, mapping.size, MADV_FREE);
    {
        const std::lock_guard<std::mutex> lock(spareLock);
        if (total > spareBytes) {
            keptBytes.fetch_add(total - spareBytes, std::memory_order_relaxed);
            spare.swap(all);
            spareBytes = total;
        }
    }
    // Whichever set was not kept goes back to the system.
    for (const Mapping& mapping : all)
        UnmapLargePages(mapping.at, mapping.size);
}

LargePageArena::Mapping LargePageArena::Take(size_t size) noexcept
{
    if (!tookSpare) {
        tookSpare = true;
        const std::lock_guard<std::mutex> lock(spareLock);
        unused.swap(spare);
        keptBytes.fetch_sub(spareBytes, std::memory_order_relaxed);
        spareBytes = 0;
    }
    for (auto at = unused.begin(); at != unused.end(); ++at)
        if (at->size >= size) {
            const Mapping taken = *at;
            unused.erase(at);
            return taken;
        }
    size_t made = 0;
    // Half of what the arena has so far, so that a read takes a few mappings whatever its size.
    char* at = static_cast<char*>(MapLargePages(std::max({size, mapped / 2, FIRST_MAPPING}), made));
    return Mapping{at, made};
}

void* LargePageArena::Allocate(size_t size) noexcept
{
    const size_t rounded = RoundUp(std::max<size_t>(size, 1), ALIGNMENT);
    if (rounded < size)
        return nullptr;
    if (rounded > left) {
        const Mapping taken = Take(rounded);
        if (taken.at == nullptr)
            return nullptr;
        try {
            mappings.push_back(taken);
        } catch (const std::bad_alloc&) {
            UnmapLargePages(taken.at, taken.size);
            return nullptr;
        }
        mapped += taken.size;
        next = taken.at;
        left = taken.size;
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
