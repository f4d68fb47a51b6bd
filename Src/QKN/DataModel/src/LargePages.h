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

// Of those, the bytes kept by finished arenas for the next (see LargePageArena).
size_t LargePagesKept() noexcept;

// Blocks handed out one after another from large-page mappings and given back all at
// once when the arena ends; a block is never freed on its own (Owns tells the arena's
// blocks from others). Each new mapping is at least half of what the arena holds
// (from 4 MB), so a read takes a few of them whatever its size. An arena that ends
// leaves its mappings to the next one when they are more than those left before
// (which go back to the system), marked as free for the system to take back when it
// needs memory: one large read after another touches pages already there instead of
// having every page cleared anew. Contents are never carried over: a block is as
// undefined as malloc's.
class LargePageArena {
public:
    LargePageArena() = default;
    LargePageArena(const LargePageArena&) = delete;
    LargePageArena& operator=(const LargePageArena&) = delete;
    ~LargePageArena();

    // size bytes aligned as malloc aligns; null when no mapping can be made.
    void* Allocate(size_t size) noexcept;
    bool Owns(const void* at) const noexcept;

    struct Mapping {
        char* at;
        size_t size;
    };

private:
    // A mapping of at least size bytes: one left by an earlier arena, else a new one (at null when none).
    Mapping Take(size_t size) noexcept;
    std::vector<Mapping> mappings;  // holding blocks
    std::vector<Mapping> unused;    // left by an earlier arena, holding none yet
    bool tookSpare = false;
    size_t mapped = 0;
    char* next = nullptr;
    size_t left = 0;
};

} // namespace data
} // namespace qkn
