// Large-page mappings for large reads.

#include "Src/QKN/DataModel/src/LargePages.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>

namespace qkn {
namespace data {

namespace {

std::atomic<size_t> mappedBytes{0};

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
        char* at = static_cast<char*>(MapLargePages(std::max({rounded, mapped, FIRST_MAPPING}), made));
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
