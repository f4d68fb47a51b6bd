// Keeps the fuzz build honest until the first reader's target lands: feeds
// the bytes to zpError's printer as a code.
#include <cstddef>
#include <cstdint>
#include <sstream>

#include "Src/Low/P/Primary/pError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    zpError e(static_cast<Error_t_t>(data[0] << 8 | data[1]));
    std::ostringstream out;
    e.Print(out, "\n");
    return 0;
}
