// zQsfFileIO: the payroll document's file command target; zQsfEFileStoreContext:
// the policy an entity is stored with for a submission.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreIO/ccStoreCx.h"
#include "Src/Win/TF/BrevmarkLib/taxKernelFileIO.h"

// Sent to the main window when a document was opened (second value: the document).
inline constexpr uint32_t kQsfDocumentChanged = 2026;

class zQsfFileIO : public taxKernelFileIO {
public:
    zQsfFileIO();
    ~zQsfFileIO() override;

    // Registers the payroll document's targets when it has none (an error
    // there is dropped) and tells the main window.
    void AfterOpen(zafDocument* document, bool flag) override;
};

class zQsfEFileStoreContext : public zccStoreContext {
public:
    bool RewriteCopiedFormSets() const override { return true; }
    // Only the e-file conversion list goes with a submission.
    bool IncludePersistentClass(uint16_t classId) const override;
};
