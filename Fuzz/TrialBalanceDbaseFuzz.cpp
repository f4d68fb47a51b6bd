// Feeds the bytes, as a file, to the dBase III trial-balance reader: a bad
// header, descriptors or records end with a coded error (10450, 10451),
// never a read outside the record; a failed read leaves the chart empty.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Platform/Win32/Win32File.h"
#include "Src/High/SS/TBImp/tbPers.h"
#include "Src/High/SS/TBImp/tbStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char path[] = "/tmp/fvtbdfuzzXXXXXX";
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
        zosPath where(e, fvplatform::ToFrameworkPath(path).c_str());
        ztbChartOfAccounts chart;
        {
            ztbIDbaseStream in(e, where);
            if (e.IsOK())
                in.ReadChart(e, chart);
        }
        if (e.IsError() && chart.GetAccountCount() != 0)
            __builtin_trap();
        // Every text comes from inside one record.
        for (size_t i = 0; i < chart.GetAccountCount(); ++i)
            if (chart.GetAccount(i)->GetNumber().size() > size)
                __builtin_trap();
    }
    ::unlink(path);
    return 0;
}
