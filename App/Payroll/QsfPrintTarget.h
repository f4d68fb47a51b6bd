// zQsfPrintTarget: the print job of a payroll document.
//
// It is registered in the document's command-target list under the name
// "zflFormsPrintJob", where the dialog view, the dialogs and the automation
// viewer find it. Printing, the print dialogs and the PDF road join it with
// the print layer; here it has the shape its callers rely on.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"

class PrintHelper;
class zQsfTaxDoc;

inline constexpr const char* kQsfPrintJobName = "zflFormsPrintJob";
// Print modes of the target.
inline constexpr uint32_t kQsfPrintModeNormal = 0;
inline constexpr uint32_t kQsfPrintModeArchive = 3;

class zQsfPrintTarget : public zafCommandTarget {
public:
    explicit zQsfPrintTarget(zQsfTaxDoc* document);
    ~zQsfPrintTarget() override;

    virtual void SetPrintMode(uint32_t mode) { mPrintMode = mode; }
    // Print for Your Records (command 10005).
    virtual void OnPrintForRecords() {}
    uint32_t GetPrintMode() const noexcept { return mPrintMode; }
    // Makes the document's PDF through the forms-print service into helper;
    // the three values choose a window, a preview and a dialog (0: none).
    virtual bool CreatePDFUSingWRV(PrintHelper& helper, int32_t window, int32_t preview, int32_t dialog);

    // The automatic PDF archive of the document.
    zpError AutoSavePdf(zpError& rError) { return rError; }

    zQsfTaxDoc* GetDocument() const noexcept { return mDocument; }

private:
    zQsfTaxDoc* mDocument = nullptr;
    uint32_t mPrintMode = kQsfPrintModeNormal;
};
