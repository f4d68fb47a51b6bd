// Strong random bytes and the wiping of secrets made from them.
//
// The encrypted data files draw a fresh data key and initialisation vector for
// every save; those must come from the operating system's cryptographic
// source, never from rand(). The source is getrandom(2). Tests can install a
// replacement source (to make it fail, say); an empty source restores the
// system's. SecureWipe clears memory in a way the optimiser cannot drop, for
// passwords and keys that are no longer needed.
#pragma once

#include <cstddef>
#include <functional>

namespace fvplatform {

// Fills buffer with length strong random bytes; false when the source failed
// (the buffer's contents are then unspecified).
bool GetStrongRandomBytes(void* buffer, size_t length);

// A source answers like GetStrongRandomBytes.
using StrongRandomSource = std::function<bool(void* buffer, size_t length)>;

// Installs a source and returns the one it replaces; an empty source restores
// the system's.
StrongRandomSource SetStrongRandomSource(StrongRandomSource source);

// Random bytes for identifiers (UUIDs), never for keys: drawn from the same
// source, but a few kilobytes at a time and handed out from a per-thread pool,
// so that loading thousands of forms costs a handful of system calls. Installing
// a source and forking both empty the pools, so a child never repeats its
// parent's identifiers. Same answers as GetStrongRandomBytes.
bool GetRandomIdentifierBytes(void* buffer, size_t length);

// Overwrites length bytes with zeros; never optimised away.
void SecureWipe(void* buffer, size_t length) noexcept;

} // namespace fvplatform
