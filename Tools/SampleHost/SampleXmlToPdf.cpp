// The sample host's XML-to-PDF road (the framework linked in).
#include "Tools/SampleHost/SampleXmlToPdf.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/FE/Facades/feFacadeRaise.h"
#include "Src/High/FE/Facades/feXMLPDF.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pMovALst.h"
#include "Tools/SampleHost/SampleEmployer.h"

namespace {

std::string Bytes(const zosOMStream& stream)
{
    const zosExpandableBuffer* buffer = stream.GetTarget();
    return buffer != nullptr ? std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength())
                             : std::string();
}

// The form set that took the payroll's W-2 copies: the first with a W-2 form.
zccFormSet* PayrollFormSet(zfeXMLPDFGenerator& generator)
{
    zccEntity* entity = generator.GetEntity();
    zctFormSetList* templates = entity != nullptr ? entity->GetFormSetTemplateList() : nullptr;
    if (templates == nullptr)
        return nullptr;
    for (zctFormSet* formSetTemplate : templates->GetFormSets())
        if (formSetTemplate->FindForm(zctFormID("W2")) != nullptr)
            if (auto* formSet = dynamic_cast<zccFormSet*>(entity->FindFormSetByID(zpString(formSetTemplate->GetIDText()))))
                return formSet;
    return nullptr;
}

// The W-2 copies in copy order: the employee copies' print list.
void EmployeeCopies(zccFormSet* formSet, zpMoveableArrayList& list)
{
    for (uint32_t copy = 1; copy < 0xFFFF; ++copy) {
        auto* form = dynamic_cast<zccForm*>(formSet->FindForm(zctFormID("W2").GetChars(), uint16_t(copy)));
        if (form == nullptr)
            break;
        list.Add(form);
    }
}

int Run(const std::string& templates, const std::string& payroll, const std::string& output,
        const std::string& version)
{
    std::ifstream in(payroll, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "SampleHost: cannot read the payroll file %s\n", payroll.c_str());
        return 1;
    }
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The generator's caches stay in the private output folder.
    const std::string cache = output + "/FormovarXmlToPdfCache";
    zfeXMLPDFGenerator generator;
    zpError answer(0);
    generator.Initialize(answer, "", "", {SampleFrameworkPath(templates)}, 1, SampleFrameworkPath(cache));
    if (!generator.HasImport()) {
        std::fprintf(stderr, "SampleHost: %s holds no form-set templates\n", templates.c_str());
        return 1;
    }
    generator.CreateEntity();
    generator.ImportXML(version.c_str(), xml.c_str(), 1);
    zimErrorLog* log = generator.GetImportErrorLog();
    for (uint16_t i = 0; log != nullptr && i < log->GetCount(); ++i) {
        zpString message;
        log->GetMessage(i, message);
        std::printf("  import message: %s\n", message.GetText());
    }
    generator.RunCalculations();
    zccFormSet* formSet = PayrollFormSet(generator);
    zpMoveableArrayList list;
    if (formSet != nullptr)
        EmployeeCopies(formSet, list);
    if (list.GetCount() == 0) {
        std::fprintf(stderr, "SampleHost: the payroll file made no W-2\n");
        return 1;
    }
    zpError error(0);
    zosOMStream pdf(error, 65536, zosStream::kBinary | zosStream::kOutput);
    zosOMStream text(error, 4096, zosStream::kBinary | zosStream::kOutput);
    if (error.IsError())
        error.Throw();
    generator.Print(&list, pdf, nullptr, false);
    generator.Print(&list, text, nullptr, true);
    const std::string pdfBytes = Bytes(pdf), textBytes = Bytes(text);
    const std::string pdfPath = output + "/W2-from-xml.pdf", textPath = output + "/W2-from-xml.txt";
    if (!ReplaceFile(pdfPath, pdfBytes.data(), uint32_t(pdfBytes.size())) ||
        !ReplaceFile(textPath, textBytes.data(), uint32_t(textBytes.size()))) {
        std::fprintf(stderr, "SampleHost: cannot write into %s\n", output.c_str());
        return 1;
    }
    generator.DeleteEntity();
    generator.Terminate();
    std::printf("XML to PDF: %u W-2 copies from %s\nPDF: %s\nValues: %s\n", unsigned(list.GetCount()),
                payroll.c_str(), pdfPath.c_str(), textPath.c_str());
    return 0;
}

}  // namespace

int RunSampleXmlToPdf(const std::string& templates, const std::string& payroll, const std::string& output,
                      const std::string& version)
{
    // The outputs carry SSNs: a new folder is private, and so is every file.
    struct stat info {};
    if (::stat(output.c_str(), &info) != 0 && ::mkdir(output.c_str(), 0700) != 0) {
        std::fprintf(stderr, "SampleHost: cannot make the output folder %s\n", output.c_str());
        return 1;
    }
    try {
        return Run(templates, payroll, output, version);
    } catch (const zpExceptionBase& e) {
        const zpError error(e);
        std::fprintf(stderr, "SampleHost: XML to PDF failed with error %u:\n%s\n", unsigned(e.GetErrorCode()),
                     fefacade::PrintedError(error).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "SampleHost: XML to PDF failed: %s\n", e.what());
    }
    return 1;
}
