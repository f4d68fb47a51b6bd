// Memory of a large read or write taken in 2 MB pages, where the system has them,
// instead of the heap's 4 KB ones, and kept between reads.
//
// A read of a large MeF document makes some hundred megabytes of small blocks (the
// parser's nodes, the paths' texts) and frees them all at its end. From the heap
// they come from its top, which the C library gives back to the system once it is
// past its trim threshold (128 KB to 64 MB, moving with what the process freed
// before), so the next read touches every 4 KB page afresh: a page fault each, more
// than the read itself. Mappings of whole 2 MB pages fault once a 2 MB page, and
// pages kept from the last read are not even cleared again.
#pragma once

#include <cstddef>
#include <vector>

namespace qkn {
namespace data {

inline constexpr size_t LARGE_PAGE = size_t(2) << 20;

// Whole large pages for bytes, rounded up, starting on a large page and advised to be
// backed by them: taken from the pages kept from earlier ones when they hold enough, else
// mapped anew; null when the system maps nothing. size gets the length, which
// UnmapLargePages takes back. The contents are as undefined as malloc's.
void* MapLargePages(size_t bytes, size_t& size) noexcept;
// Gives pages back: kept for the next MapLargePages, marked as free for the system to
// take back whenever it needs memory (a page it took reads as zero again), while what
// is kept stays within the most ever in use at once; else to the system. One large read
// or write after another so touches pages already there instead of having the system
// clear every page anew, and a read after a write takes the write's pages.
void UnmapLargePages(void* at, size_t size) noexcept;
// The bytes mapped so and not given back to the system yet, over the process, and of
// those the ones kept.
size_t LargePagesMapped() noexcept;
size_t LargePagesKept() noexcept;
// Gives every kept page back to the system.
void ReleaseKeptLargePages() noexcept;

// Blocks handed out one after another from large pages and given back all at once when
// the arena ends; a block is never freed on its own (Owns tells the arena's blocks from
// others). Each new mapping is at least half of what the arena holds (from 4 MB), so a
// read takes a few of them whatever its size.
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
