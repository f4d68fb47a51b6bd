// Strong random bytes from getrandom(2), and the secure wipe.
#include "Platform/Win32/Win32Random.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include <sys/random.h>

namespace fvplatform {

namespace {

StrongRandomSource& InstalledSource()
{
    static StrongRandomSource source;
    return source;
}

bool SystemRandomBytes(void* buffer, size_t length)
{
    auto* out = static_cast<unsigned char*>(buffer);
    while (length > 0) {
        // getrandom returns at most 33554431 bytes a call and may be interrupted.
        ssize_t got = getrandom(out, length, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        out += got;
        length -= static_cast<size_t>(got);
    }
    return true;
}

} // namespace

bool GetStrongRandomBytes(void* buffer, size_t length)
{
    if (length == 0)
        return true;
    if (buffer == nullptr)
        return false;
    const StrongRandomSource& source = InstalledSource();
    if (source)
        return source(buffer, length);
    return SystemRandomBytes(buffer, length);
}

StrongRandomSource SetStrongRandomSource(StrongRandomSource source)
{
    return std::exchange(InstalledSource(), std::move(source));
}

void SecureWipe(void* buffer, size_t length) noexcept
{
    if (buffer != nullptr && length > 0)
        explicit_bzero(buffer, length);
}

} // namespace fvplatform
