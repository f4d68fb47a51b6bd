// Feeds the bytes, as a file, to the fixed-column ASCII trial-balance reader
// in both layouts: damaged text ends with a coded error or a chart, never an
// overrun; a failed read leaves the chart empty.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Platform/Win32/Win32File.h"
#include "Src/High/SS/TBImp/tbPers.h"
#include "Src/High/SS/TBImp/tbStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char path[] = "/tmp/fvtbafuzzXXXXXX";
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
    for (uint32_t layout : {0u, 1u}) {
        zpError e(0);
        zosPath where(e, fvplatform::ToFrameworkPath(path).c_str());
        ztbChartOfAccounts chart;
        {
            ztbIAsciiStream in(e, where, layout);
            if (e.IsOK())
                in.ReadChart(e, chart);
        }
        if (e.IsError() && chart.GetAccountCount() != 0)
            __builtin_trap();
        for (size_t i = 0; i < chart.GetAccountCount(); ++i)
            if (chart.GetAccount(i)->GetNumber().size() > 30 || chart.GetAccount(i)->GetDescription().size() > 25)
                __builtin_trap();
    }
    ::unlink(path);
    return 0;
}
