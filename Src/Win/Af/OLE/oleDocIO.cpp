// Storing and loading a document's OLE contents.

#include "Src/Win/Af/OLE/oleDocIO.h"

#include <new>

#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Win/Af/OLE/oleArchF.h"
#include "Src/Win/Af/OLE/oleItem.h"

namespace {

constexpr int kArchiveBuffer = 4096;

// The stream's own error first; fallback when it reports none.
zpError StreamStatusOr(zosStream& stream, Error_t_t fallback)
{
    zpError status = stream.GetStatus();
    if (status.IsError())
        return status;
    return zpError(fallback);
}

template <class Body>
zpError RunArchive(zpError& status, zosStream& stream, UINT mode, COleDocument& document, Body body)
{
    status = 0;
    try {
        zoleArchiveFile file(stream);
        CArchive archive(&file, mode, kArchiveBuffer);
        archive.m_pDocument = &document;
        body(archive);
        // Closing writes the archive's buffer into the stream; flushing the stream is the caller's.
        archive.Close();
    } catch (CMemoryException* e) {
        e->Delete();
        status = StreamStatusOr(stream, 3);
    } catch (CException* e) {
        e->Delete();
        status = StreamStatusOr(stream, 140);
    } catch (const std::bad_alloc&) {
        status = StreamStatusOr(stream, 3);
    }
    return status;
}

} // namespace

zpError zoleStoreDocument(COleDocument& document, zpError& status, zosStream& stream)
{
    return RunArchive(status, stream, CArchive::store, document,
                      [&](CArchive& archive) { document.Serialize(archive); });
}

zpError zoleLoadDocument(COleDocument& document, zpError& status, zosStream& stream)
{
    // Stored items name their class; it must be known before the first one is read.
    (void)RUNTIME_CLASS(zoleContainerItem);
    return RunArchive(status, stream, CArchive::load, document,
                      [&](CArchive& archive) { document.Serialize(archive); });
}
