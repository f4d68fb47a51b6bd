// F2pPrint: the form engine's own form-to-PDF printer, PrintData, and the
// print-list builders both of them and the print component share.
//
// Where the PDF print service wants FormML and PrintListML prepared for it,
// this printer describes a job as text options, stores the current entity
// into memory and hands both to the PDF printer facade, which prints one
// PDF block per form set. The printer checks the facade's per-form-set
// results and stores the PDF into the caller's data object.
//
// Everything runs against the form engine's current entity, on the caller's
// thread; nothing is kept between calls except the font path.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Interface/Print/IF2pPrint.h"
#include "Interface/Print/IPrintData.h"
#include "Src/High/FE/Facades/feQDVPrintHelper.h"
#include "Src/High/FE/Facades/fePDFPrinterFacade.h"

class zosExpandableBuffer;

namespace Velanor { namespace Osk { namespace Vmo { namespace Print {

class F2pPrint : public IF2pPrint {
public:
    F2pPrint() = default;
    ~F2pPrint() override;

    PrintList GetPrintList(const PrintOptions& options) override;
    void GetPrintJob(ApiPtr<IData>& output, const FormCopyVector& formCopies, const PrintJobTexts& texts) override;
    void GetPrintJob(ApiPtr<IData>& output, const PrintList& list, const PrintJobTexts& texts) override;
    // The list the options select, printed through this object's own two operations.
    void GetPrintJob(ApiPtr<IData>& output, const PrintOptions& options, const PrintJobTexts& texts) override;

    virtual void SetPDFFontPath(const std::string& path);
    virtual const std::string& GetPDFFontPath();

private:
    std::string fPDFFontPath;
};

class PrintData : public IPrintData {
public:
    ~PrintData() override;
    std::string GetPrintListML(const PrintOptions& options) override;
    std::vector<std::string> GetMappedFormSetIds(const PrintOptions& options) override;
    bool UsePdfPrint(const PrintOptions& options) override;
};

// --- the option map a job hands the facade ---
class F2pOptionMap {
public:
    // A key set again replaces its value.
    void Set(const std::string& key, const std::string& value);
    // Present, with its own name as value, only while on.
    void SetFlag(const std::string& key, bool on);
    void Remove(const std::string& key) { fEntries.erase(key); }
    bool Has(const std::string& key) const { return fEntries.count(key) != 0; }
    std::string Get(const std::string& key) const;
    const std::map<std::string, std::string>& Entries() const { return fEntries; }
    zfePDFPrinterFacade::Options ToFacadeOptions() const;

private:
    std::map<std::string, std::string> fEntries;
};

// --- the facade's print entry, replaceable for tests ---
using PrintEntityToPDFFunction = bool (*)(uint32_t length, const uint8_t* bytes,
                                          const zfePDFPrinterFacade::Options& options, std::vector<uint32_t>& sizes,
                                          std::vector<uint8_t*>& buffers, std::vector<char*>& formSetIds,
                                          std::vector<int32_t>& codes, std::vector<char*>& messages);
// Null puts the facade back. Returns the entry installed before.
PrintEntityToPDFFunction SetPrintEntityToPDF(PrintEntityToPDFFunction entry);

// --- print lists ---
PrintList BuildF2pPrintList(const PrintOptions& options, bool flag);
std::string BuildF2pPrintListML(const PrintOptions& options, bool flag);
std::string BuildPrintDataPrintListML(const PrintOptions& options);
std::string BuildBlankFormsPrintListML(const PrintOptions& options, bool flag);
// The PrintListML of exactly those form copies.
std::string BuildPrintListMLForForms(const FormCopyVector& formCopies);
// Attached forms become form sets of their own first; one copy per form.
FormCopyVector ConvertPrintListToFormCopies(const PrintList& list);
// Raises NotImplementedException for a print type without a filter.
std::unique_ptr<zfeQDVPrintHelper::IPrintListFilter> MakePrintListFilter(PrintType type, bool includeChildForms,
                                                                        bool capabilityCheck);

// --- jobs ---
// The current entity stored into memory; null for blank forms.
std::unique_ptr<zosExpandableBuffer> SerializeCurrentEntity(PrintType type);
// Prints through the facade and stores the one PDF into output; raises the
// per-form-set report when a form set failed.
void PrintWithFacade(const F2pOptionMap& options, const zosExpandableBuffer* entityData, ApiPtr<IData>& output);
// "Error: ", the text, the error's code, this module's file and the line,
// then the error as it prints itself.
std::string FramedErrorText(const std::string& text, const zpError& error, int32_t line);

}}}} // namespace Velanor::Osk::Vmo::Print
