// Feeds the bytes to the loading of a document's OLE contents; whatever loads
// stores again, and that image loads back to the same items and bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Mfc/AfxOle.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Win/Af/OLE/oleDocIO.h"

namespace {

// Any store error traps here, so a caller gets a complete image or, when the stream has no target
// buffer, an empty one. The bytes are copied out because the stream is local.
std::vector<uint8_t> Store(COleDocument& document)
{
    zpError e(0);
    zosOMStream out(e, 64, zosStream::kBinary | zosStream::kOutput);
    zpError status;
    if (zoleStoreDocument(document, status, out).IsError())
        __builtin_trap();
    out.Flush();
    zosExpandableBuffer* bytes = out.GetTarget();
    if (!bytes)
        return {};
    return std::vector<uint8_t>(bytes->GetData(), bytes->GetData() + bytes->GetLength());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    COleDocument document;
    zpError status;
    (void)zoleLoadDocument(document, status, in);
    // The first load's result is ignored, so whatever a failed load leaves in the document must
    // also store and reload.
    std::vector<uint8_t> image = Store(document);
    zosIMStream again(image.data(), static_cast<uint32_t>(image.size()), zosStream::kBinary | zosStream::kInput);
    COleDocument reloaded;
    if (zoleLoadDocument(reloaded, status, again).IsError() || reloaded.GetItemCount() != document.GetItemCount())
        __builtin_trap();
    // Equal item counts would miss changed contents, so the two stored images are compared byte
    // for byte; the fuzz input itself may be damaged and is no reference.
    if (Store(reloaded) != image)
        __builtin_trap();
    return 0;
}
