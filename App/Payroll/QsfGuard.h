// zQsfGuard: the boundary's catch-all, so that no exception reaches the host.
#pragma once

#include <cstdint>
#include <new>

#include "Src/Low/P/Primary/pExcept.h"

// Status codes of failures that are not framework errors.
inline constexpr uint32_t kQsfErrNoMemory = 3;
inline constexpr uint32_t kQsfErrNotPossible = 4;

// Runs fn; a raised framework error stores its code in *rError (when there is
// a word), an allocation failure 3, any other exception 4. Answers whether fn
// ran through.
template <class Fn>
bool zQsfGuard(uint32_t* rError, Fn&& fn) noexcept
{
    uint32_t code = 0;
    try {
        fn();
        return true;
    } catch (const zpExceptionBase& e) {
        code = e.GetErrorCode();
    } catch (const std::bad_alloc&) {
        code = kQsfErrNoMemory;
    } catch (...) {
        code = kQsfErrNotPossible;
    }
    if (rError != nullptr)
        *rError = code;
    return false;
}
