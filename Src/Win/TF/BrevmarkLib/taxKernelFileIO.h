// taxKernelFileIO: the tax-kernel file commands, which open documents from streams.
//
// Every document this target makes from a stream comes from its document
// factory: the tax-kernel application's CreateTaxDocument unless a caller
// sets another (SetDocumentFactory).
#pragma once

#include <functional>

#include "Src/Win/TF/TaxFrame/tfFileIO.h"

class taxKernelDoc;
class zosStream;

class taxKernelFileIO : public ztfFileIO {
public:
    using DocumentFactory = std::function<taxKernelDoc*()>;

    taxKernelFileIO(uint16_t filterId, uint16_t extensionId, uint16_t saveTitleId, uint16_t openTitleId,
                    uint32_t fifth, uint16_t untitledId, uint32_t seventh);
    ~taxKernelFileIO() override;

    // The current document is asked to close first; when it stays, nothing
    // is made and nothing reported. 10250 without a stream.
    virtual void OpenFromStream(zpError& result, zafDocument*& document, zosStream* stream);
    // Null without a stream (and no error); a document whose load failed is
    // returned with the error for the caller to delete.
    virtual zafDocument* MakeDocumentFromStream(zpError& result, const char* name, zosStream* stream);
    // Creates the document's command targets when it has none yet, then
    // shows its start form.
    void AfterOpen(zafDocument* document, bool flag) override;

    // Returns the previous factory (the default asks the application).
    static DocumentFactory SetDocumentFactory(DocumentFactory factory);
};
