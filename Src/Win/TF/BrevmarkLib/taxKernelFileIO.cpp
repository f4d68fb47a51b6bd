// The whole of taxKernelFileIO: documents opened from streams.

#include "Src/Win/TF/BrevmarkLib/taxKernelFileIO.h"

#include <exception>
#include <new>
#include <utility>

#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/TF/BrevmarkLib/taxKernelDoc.h"
#include "Src/Win/TF/BrevmarkLib/tkApp.h"

namespace {

// Opens tax documents from streams in place of the current one. OpenFromStream first gives the
// current document the chance to be saved or to refuse, then makes and loads the new one, and only
// then closes the old one and calls AfterOpen. New documents come from gFactory, a single global
// that all taxKernelFileIO objects share. By default it asks the tax-kernel application, and makes
// a plain taxKernelDoc when the application is of another class.
taxKernelDoc* MakeTaxDocument()
{
    if (auto* application = dynamic_cast<taxKernelApp*>(zafGetApplication()))
        return dynamic_cast<taxKernelDoc*>(application->CreateTaxDocument());
    return new (std::nothrow) taxKernelDoc();
}

taxKernelFileIO::DocumentFactory gFactory = MakeTaxDocument;

void WaitCursor(int code)
{
    if (CWinApp* application = AfxGetApp())
        application->DoWaitCursor(code);
}

}  // namespace

taxKernelFileIO::taxKernelFileIO(uint16_t filterId, uint16_t extensionId, uint16_t saveTitleId, uint16_t openTitleId,
                                 uint32_t fifth, uint16_t untitledId, uint32_t seventh)
    : ztfFileIO(filterId, extensionId, saveTitleId, openTitleId, fifth, untitledId, seventh)
{
}

taxKernelFileIO::~taxKernelFileIO() = default;

taxKernelFileIO::DocumentFactory taxKernelFileIO::SetDocumentFactory(DocumentFactory factory)
{
    // The old factory is handed back so that a caller can restore it. Setting an empty one makes
    // MakeDocumentFromStream fail with the out-of-memory error.
    return std::exchange(gFactory, std::move(factory));
}

void taxKernelFileIO::OpenFromStream(zpError& result, zafDocument*& document, zosStream* stream)
{
    document = nullptr;
    if (result.IsError())
        return;
    if (stream == nullptr) {
        result = zpError(ktfErrInternal);
        return;
    }
    zafDocument* previous = GetCurrentDocument(result);
    if (previous != nullptr && !SaveModified(result, previous)) {
        // The old document stays: no new one, nothing to report.
        result = 0;
        return;
    }
    // DoWaitCursor counts its calls, so this 1 is paired with the -1 at the end. A return added
    // between them would leave the wait cursor on.
    WaitCursor(1);
    document = MakeDocumentFromStream(result, "", stream);
    // A failed load still yields a document. It is deleted here, before the old document is
    // closed, so the user keeps what was open.
    if (document != nullptr && result.IsError()) {
        delete document;
        document = nullptr;
    }
    if (document != nullptr) {
        if (previous == nullptr || CloseReplaced(result, previous, document))
            AfterOpen(document, true);
    }
    WaitCursor(-1);
}

zafDocument* taxKernelFileIO::MakeDocumentFromStream(zpError& result, const char* name, zosStream* stream)
{
    if (result.IsError() || stream == nullptr)
        return nullptr;
    taxKernelDoc* document = gFactory ? gFactory() : nullptr;
    if (document == nullptr) {
        result = zpError(ktfErrOutOfMemory);
        return nullptr;
    }
    document->LoadFromStream(result, name, stream);
    return document;
}

void taxKernelFileIO::AfterOpen(zafDocument* document, bool flag)
{
    try {
        auto* taxDocument = dynamic_cast<ztfDocument*>(document);
        // A document that already has targets keeps them and gets no second set. An error from
        // creating them is dropped, and the base class still runs.
        if (taxDocument != nullptr && taxDocument->GetCommandTargets().GetCount() == 0) {
            zpError ignored(0);
            taxDocument->CreateCommandTargets(ignored);
        }
        ztfFileIO::AfterOpen(document, flag);
    } catch (...) {
    }
}
