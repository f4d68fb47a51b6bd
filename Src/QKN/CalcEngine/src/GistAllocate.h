// Zeroed records of the gist interface: both sides free them with free().
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace qkn {

// count records of T (one when count is 0), every byte zero; std::bad_alloc when there is no room.
// malloc and a clear rather than calloc: the C library's calloc bypasses its per-thread cache of
// small blocks, so on an employer's large heap each of the several records a calculation makes
// searches the free lists, a cost that grows with the heap. The compilers fold a malloc followed by
// a clear into calloc, so the block is passed through an empty asm first to keep the two apart.
template <typename T>
T* GistZeroed(size_t count = 1)
{
    if (count == 0)
        count = 1;
    if (count > SIZE_MAX / sizeof(T))
        throw std::bad_alloc();
    void* memory = std::malloc(count * sizeof(T));
    if (memory == nullptr)
        throw std::bad_alloc();
#if defined(__GNUC__) || defined(__clang__)
    asm volatile("" : "+r"(memory) : : "memory");
#endif
    std::memset(memory, 0, count * sizeof(T));
    return static_cast<T*>(memory);
}

}  // namespace qkn
