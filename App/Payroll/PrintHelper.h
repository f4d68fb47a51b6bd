// PrintHelper: one request's registration of the print components, and the PDF it brought back.
//
// The payroll print target and the automation viewer make a PDF through the
// print component with a helper made for the request: it registers what the
// print component needs under the default name, asks it for the job, and on
// destruction unregisters and deletes everything registered under those
// interfaces, the PdfPrint and its PDF bytes included.
#pragma once

#include <cstdint>

#include "Interface/Print/PrintTypes.h"

class PdfPrint;

class PrintHelper {
public:
    PrintHelper();
    ~PrintHelper();
    PrintHelper(const PrintHelper&) = delete;
    PrintHelper& operator=(const PrintHelper&) = delete;

    // The nine components, in order; a failure stops the sequence and is logged.
    void Register();
    void RegisterCustomPrintOptions(const Velanor::Osk::Vmo::Print::PrintOptions& options,
                                    const Velanor::Osk::Vmo::Print::PrintJobTexts& texts);
    void UnregisterCustomPrintOptions();
    // True when the print component gave a job without an exception.
    bool PrintPDFUsingIPrint(const Velanor::Osk::Vmo::Print::PrintOptions& options,
                             const Velanor::Osk::Vmo::Print::PrintJobTexts& texts);
    bool PrintPDFUsingIPrint(const Velanor::Osk::Vmo::Print::FormCopyVector& formCopies,
                             const Velanor::Osk::Vmo::Print::PrintJobTexts& texts,
                             const Velanor::Osk::Vmo::Print::PrintOptions& options);
    // The PDF bytes of the last job (the forms-print service's) or null; size 0 when null.
    const char* GetPDFStream(uint32_t* size) const;
    // Unregisters whatever is registered under the ten interfaces and deletes it.
    void RemoveRegistrations();

    PdfPrint* GetPdfPrint() const noexcept { return mPdfPrint; }

    // Makes the PdfPrint that Register registers (null: a PdfPrint over the
    // forms-print service). Tests put a recording service behind it.
    using PdfPrintMaker = PdfPrint* (*)();
    static PdfPrintMaker SetPdfPrintMaker(PdfPrintMaker maker);

private:
    PdfPrint* mPdfPrint = nullptr;
};
