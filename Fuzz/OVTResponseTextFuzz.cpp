// Feeds the bytes as a server response text to the response parser; nothing
// may read past the text, crash or leak, whatever the lines hold.
#include <cstddef>
#include <cstdint>

#include "Src/High/SS/EFiling/efOVTPar.h"
#include "Src/Low/P/Primary/pMsgLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zpQuietMessages quiet;
    zpString text;
    text.Assign(reinterpret_cast<const char*>(data), size);
    zpError error(0);
    zefOVTResponseParser parser(error, text);
    if (parser.GetReplies() != nullptr)
        for (uint16_t i = 0; i < parser.GetReplies()->GetCount(); ++i)
            (void)parser.GetReplies()->GetAt(i)->IsAcceptance();
    return 0;
}
