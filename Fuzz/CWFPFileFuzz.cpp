// Feeds arbitrary bytes to the ".cw" print-order reader. The first byte picks
// the read options (bit 0 check only, bit 1 strict, bit 2 the expected check
// sum matches the seeds'); the rest is the file. A read list is written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Src/High/SS/Image/ipCWFP.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static zctFormSet formSet("V");
    const uint8_t options = data[0];
    zipCWFPDataList list(&formSet);
    zpError err(0);
    list.Read(err, data + 1, size - 1, (options & 1) != 0, (options & 4) != 0 ? 9 : 0, (options & 2) != 0);
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        zipCWFPInfo info;
        list.GetEntryInfo(err, info, i);
    }
    zpError wrote(0);
    std::string out;
    list.Write(wrote, out);
    list.MoveEntries(err, 0, 0, 1, 0);
    list.ResetOrder(err);
    return 0;
}
