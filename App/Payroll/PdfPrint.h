// PdfPrint: the payroll layer's PDF print service for the print component.
//
// The print component hands it the FormML and PrintListML of one request;
// it passes them to the forms-print service with the option records turned
// into the service's own, and keeps the service (and with it the PDF bytes)
// until it is deleted. Only the one-shot request with a list record is
// served; the other requests delete what they are handed and do nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Interface/Print/IPdfPrint.h"

class PrintForms;

class PdfPrint : public Velanor::Osk::Vmo::Print::IPdfPrint {
public:
    // Creates the service and initialises it from the forms-print settings.
    PdfPrint();
    // For tests: a service made elsewhere (null: none), initialised here.
    explicit PdfPrint(std::unique_ptr<PrintForms> service);
    ~PdfPrint() override;
    PdfPrint(const PdfPrint&) = delete;
    PdfPrint& operator=(const PdfPrint&) = delete;

    void GetPrintList(std::string& output, const std::string& formML, const std::string& printListML,
                      const Velanor::Osk::Vmo::Print::PdfPrintListOptions& listOptions) override;
    void GetPrintListAsync(const std::string& formML, const std::string& printListML,
                           const Velanor::Osk::Vmo::Print::PdfPrintListOptions& listOptions,
                           std::unique_ptr<Velanor::Osk::Vmo::IResultHandler<std::string>> handler) override;
    void GetPrintJob(Velanor::Osk::Vmo::ApiPtr<Velanor::Osk::Vmo::IData>& output, const std::string& formML,
                     const std::string& printListML, const Velanor::Osk::Vmo::Print::PdfPrintOptions& options,
                     const Velanor::Osk::Vmo::Print::PdfPrintListOptions& listOptions) override;
    void GetPrintJob(Velanor::Osk::Vmo::ApiPtr<Velanor::Osk::Vmo::IData>& output, const std::string& formML,
                     const std::string& printListML, const Velanor::Osk::Vmo::Print::PdfPrintOptions& options) override;
    void GetPrintJobAsync(const std::string& formML, const std::string& printListML,
                          const Velanor::Osk::Vmo::Print::PdfPrintOptions& options,
                          const Velanor::Osk::Vmo::Print::PdfPrintListOptions& listOptions,
                          std::unique_ptr<Velanor::Osk::Vmo::Print::PrintJobResultHandler> handler) override;
    void GetPrintJobAsync(const std::string& formML, const std::string& printListML,
                          const Velanor::Osk::Vmo::Print::PdfPrintOptions& options,
                          std::unique_ptr<Velanor::Osk::Vmo::Print::PrintJobResultHandler> handler) override;

    // Runs the service's start-up with the settings' folders; its answer is kept.
    void Initialize();
    // The bytes of the last job (the service's) and their size; null and 0
    // before initialisation, without a service or without a PDF.
    const char* GetPDFStream(uint32_t* size) const;
    bool IsInitialized() const noexcept { return mInitialized; }
    // Why the last job made no PDF, as logged; empty after a job that made one.
    const std::string& GetLastFailure() const noexcept { return mLastFailure; }

private:
    std::unique_ptr<PrintForms> mService;
    bool mInitialized = false;
    std::string mLastFailure;
};

// The pre-printed paper switch of the payroll layer's custom print options:
// on while the forms-print service serves the document and pre-printed paper
// is chosen. Installed once; idempotent.
void InstallPrePrintedPaperSwitch();
