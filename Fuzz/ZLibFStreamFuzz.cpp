// Feeds the bytes, as a file, to the gzip stream's reader: damaged or foreign
// data ends the read with 119 and never more bytes than the cap asked for.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Platform/Win32/Win32File.h"
#include "Src/High/SS/XMLConv/zxmlconvZLibFStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char path[] = "/tmp/fvgzfuzzXXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0)
        return 0;
    size_t done = 0;
    while (done < size) {
        const ssize_t wrote = ::write(fd, data + done, size - done);
        if (wrote <= 0)
            break;
        done += static_cast<size_t>(wrote);
    }
    ::close(fd);
    {
        zpError e(0);
        zxmlconvZLibFStream in(e, zosStream::kInput, fvplatform::ToFrameworkPath(path).c_str());
        // A small input may inflate to a great deal: read a bounded amount.
        constexpr uint32_t kCap = 1u << 20;
        uint32_t total = 0;
        while (in.GetStatus().IsOK() && total < kCap) {
            char piece[4096];
            zosRawBlock block;
            block.length = sizeof piece;
            block.data = piece;
            in >> block;
            if (block.length > sizeof piece)
                __builtin_trap();
            total += block.length;
        }
        const Error_t_t code = in.GetStatus().GetCode();
        if (total < kCap && code != zxmlconvZLibFStream::kErrNotRead && code != zxmlconvZLibFStream::kErrOpen)
            __builtin_trap();
    }
    ::unlink(path);
    return 0;
}
