// Memory of a large read taken in 2 MB pages: mapped for the read and given back
// whole, where the system has such pages, instead of the heap's 4 KB ones.
//
// A read of a large MeF document makes some hundred megabytes of small blocks (the
// parser's nodes, the paths' texts) and frees them all at its end. From the heap
// they come from its top, which the C library gives back to the system once it is
// past its trim threshold (128 KB to 64 MB, moving with what the process freed
// before), so the next read touches every 4 KB page afresh: a page fault each, more
// than the read itself. Mappings of whole 2 MB pages fault once a 2 MB page.
#pragma once

#include <cstddef>
#include <vector>

namespace qkn {
namespace data {

inline constexpr size_t LARGE_PAGE = size_t(2) << 20;

// A mapping of bytes rounded up to whole large pages, starting on a large page and
// advised to be backed by them; null when the system maps nothing. size gets the
// mapped length, which UnmapLargePages takes back.
void* MapLargePages(size_t bytes, size_t& size) noexcept;
void UnmapLargePages(void* at, size_t size) noexcept;
// The bytes mapped so and not given back yet, over the process.
size_t LargePagesMapped() noexcept;

// Blocks handed out one after another from large-page mappings and given back all at
// once when the arena ends; a block is never freed on its own (Owns tells the arena's
// blocks from others). Each mapping is at least as large as all before it together
// (from 4 MB), so a read takes a few of them whatever its size.
class LargePageArena {
public:
    LargePageArena() = default;
    LargePageArena(const LargePageArena&) = delete;
    LargePageArena& operator=(const LargePageArena&) = delete;
    ~LargePageArena();

    // size bytes aligned as malloc aligns; null when no mapping can be made.
    void* Allocate(size_t size) noexcept;
    bool Owns(const void* at) const noexcept;

private:
    struct Mapping {
        char* at;
        size_t size;
    };
    std::vector<Mapping> mappings;
    size_t mapped = 0;
    char* next = nullptr;
    size_t left = 0;
};

} // namespace data
} // namespace qkn
