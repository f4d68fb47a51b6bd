// Applies the bytes as a FormML document to a new entity of a small form set with
// itemizations, a dynamic link and a table: a coded error or success, never a
// crash or an exception. Seeds: scripts written by our own writers.
#include <cstddef>
#include <cstdint>

#include "Fuzz/ScriptReaderFuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fvfuzz::RunScript(data, size, zuccScriptReadOptions::kFormatFormML);
}
