// A global allocator for tests that count allocations or make them fail. Include it in
// exactly one source file of a test program. It counts or fails only while a test asks, and
// only on the thread that asked; otherwise it is plain malloc. Under AddressSanitizer it stays
// out, so that the sanitizer keeps its own checks of new and delete for the whole program;
// the tests that need it are skipped there (FV_TEST_ALLOCATOR is 0).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define FV_TEST_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FV_TEST_ALLOCATOR 0
#endif
#endif
#ifndef FV_TEST_ALLOCATOR
#define FV_TEST_ALLOCATOR 1
#endif

namespace fvtest {

struct TestAllocator {
    static inline thread_local bool counting = false;
    static inline thread_local long allocations = 0;
    // Every allocation fails.
    static inline thread_local bool failing = false;
    // The allocation after this many more fails (once); -1: none.
    static inline thread_local long failAfter = -1;

    static void* Allocate(std::size_t size)
    {
        if (counting)
            ++allocations;
        if (failing || (failAfter >= 0 && failAfter-- == 0))
            return nullptr;
        return std::malloc(size != 0 ? size : 1);
    }
};

}  // namespace fvtest

// A second source of the same program defines FV_TEST_ALLOCATOR_STATE_ONLY before the include:
// it reaches the state, and the replacement stays defined once.
#if FV_TEST_ALLOCATOR && !defined(FV_TEST_ALLOCATOR_STATE_ONLY)
void* operator new(std::size_t size)
{
    if (void* p = fvtest::TestAllocator::Allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    if (void* p = fvtest::TestAllocator::Allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return fvtest::TestAllocator::Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return fvtest::TestAllocator::Allocate(size); }
// The replacement pairs malloc with free throughout; GCC 12 cannot see that
// through the inlined library code and warns at -O2.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif
