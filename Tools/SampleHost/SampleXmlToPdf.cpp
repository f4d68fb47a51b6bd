// The sample host's XML-to-PDF road (the framework linked in).
#include "Tools/SampleHost/SampleXmlToPdf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string_view>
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
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pMaskText.h"
#include "Src/Low/P/Primary/pMovALst.h"
#include "Platform/Win32/Win32MaskText.h"
#include "Platform/Win32/Win32SafeSave.h"
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/QKN/DataModel/src/MefUtilities.h"
#include "Tools/SampleHost/SampleEmployer.h"

namespace {

// The batch converter's code for an import that refused items.
constexpr int kImportRefused = 22;

// A stream into a save's temporary file: a large employer's PDF and values go out as
// the print goes instead of waiting whole in memory, and the safe save puts the file
// in place once the print is done.
class FdOut : public zosStream {
public:
    FdOut(zpError& rError, int fd) : zosStream(rError, zosStream::kBinary | zosStream::kOutput), mFd(fd) {}

    zpError SetPosition(uint32_t position) override
    {
        zosStream::Flush();
        if (::lseek(mFd, off_t(position), SEEK_SET) < 0)
            return zpError(107);
        mAt = position;
        return zpError(0);
    }
    uint32_t GetPosition() override
    {
        zosStream::Flush();
        return mAt;
    }
    uint32_t RawRead(void*, uint32_t) override { return 0; }
    zpError RawWrite(const void* src, uint32_t count) override
    {
        const char* at = static_cast<const char*>(src);
        for (uint32_t left = count; left > 0;) {
            const ssize_t n = ::write(mFd, at, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return zpError(107);
            at += n;
            left -= uint32_t(n);
            mAt += uint32_t(n);
        }
        return zpError(0);
    }

private:
    int mFd;
    uint32_t mAt = 0;
};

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

// The MeF XML of the generator's employer into output, read back; prints both counts.
int WriteAndReadMef(zfeXMLPDFGenerator& generator, size_t copies, const std::string& output)
{
    const std::string mef = output + "/W2W3-mef.xml";
    size_t back = 0;
    try {
        qkn::data::IDataModel* model =
            qkn::data::VkrBackedDataModel::ResetDataModel(generator.GetEntity(), "W2W3PAYROLL");
        if (model == nullptr) {
            std::fprintf(stderr, "SampleHost: no data model for the employer\n");
            return 1;
        }
        std::string xml = qkn::MefUtilities::InstanceValuesToXml(model->GetValues("/Return/ReturnData", nullptr));
        if (!ReplaceFile(mef, xml.data(), uint32_t(xml.size()))) {
            std::fprintf(stderr, "SampleHost: cannot write %s\n", mef.c_str());
            return 1;
        }
        // A W-2 read back is one employee SSN under an IRSW2 element; the text, written, is read where it lies.
        for (const qkn::data::InstanceValue& value : qkn::MefUtilities::XmlToInstanceValues(std::move(xml))) {
            const std::string_view at = value.GetXPathView();
            const size_t tail = at.rfind("/EmployeeSSN");
            back += tail != std::string::npos && tail + 12 == at.size() && at.find("/IRSW2") != std::string::npos;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "SampleHost: the MeF XML of the employer failed: %s\n",
                     fvplatform::MaskedText(e.what()).c_str());
        return 1;
    }
    std::printf("MeF XML: %zu W-2s written, %zu read back\nMeF XML file: %s\n", copies, back, mef.c_str());
    return copies == back ? 0 : 1;
}

int Run(const std::string& templates, const std::string& payroll, const std::string& output,
        const std::string& version, bool mef)
{
    std::ifstream in(payroll, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "SampleHost: cannot read the payroll file %s\n", payroll.c_str());
        return 1;
    }
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
    std::string().swap(xml);
    // A refused item fails the run as it fails the batch converter's import: no PDF
    // goes out that silently lacks what the payroll file holds.
    zimErrorLog* log = generator.GetImportErrorLog();
    if (log != nullptr && log->GetCount() > 0) {
        for (uint16_t i = 0; i < log->GetCount(); ++i) {
            zpString message;
            log->GetMessage(i, message);
            std::string line = message.GetText();
            zpMaskDigitRuns(line);
            std::fprintf(stderr, "SampleHost: import: %s\n", line.c_str());
        }
        std::fprintf(stderr, "SampleHost: %u items of %s were not imported; no PDF is written\n",
                     unsigned(log->GetCount()), payroll.c_str());
        return kImportRefused;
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
    if (mef) {
        const int written = WriteAndReadMef(generator, list.GetCount(), output);
        generator.DeleteEntity();
        generator.Terminate();
        return written;
    }
    const std::string pdfPath = output + "/W2-from-xml.pdf", textPath = output + "/W2-from-xml.txt";
    // The print into the save's temporary file: 0, or EIO when the stream failed.
    const auto printed = [&](bool values) {
        return [&, values](int fd) {
            // The print holds SSNs: private, whatever mode the file it replaces had.
            if (::fchmod(fd, 0600) != 0)
                return errno;
            zpError opened(0);
            FdOut out(opened, fd);
            if (opened.IsError())
                return EIO;
            generator.Print(&list, out, nullptr, values);
            out.Flush();
            return out.GetStatus().IsError() ? EIO : 0;
        };
    };
    // Two saves, each whole or not at all: a failure says which of the files is new.
    if (!fvplatform::ReplaceFileWith(pdfPath, printed(false))) {
        std::fprintf(stderr, "SampleHost: cannot write %s; neither file was replaced\n", pdfPath.c_str());
        return 1;
    }
    if (!fvplatform::ReplaceFileWith(textPath, printed(true))) {
        std::fprintf(stderr, "SampleHost: cannot write %s; the PDF %s is the new one, the values text is as it was\n",
                     textPath.c_str(), pdfPath.c_str());
        return 1;
    }
    generator.DeleteEntity();
    generator.Terminate();
    std::printf("XML to PDF: %u W-2 copies from %s\nPDF: %s\nValues: %s\n", unsigned(list.GetCount()),
                payroll.c_str(), pdfPath.c_str(), textPath.c_str());
    return 0;
}

}  // namespace

namespace {

int RunGuarded(const std::string& templates, const std::string& payroll, const std::string& output,
               const std::string& version, bool mef)
{
    // The outputs carry SSNs: a new folder is private, and so is every file.
    struct stat info {};
    if (::stat(output.c_str(), &info) != 0 && ::mkdir(output.c_str(), 0700) != 0) {
        std::fprintf(stderr, "SampleHost: cannot make the output folder %s\n", output.c_str());
        return 1;
    }
    try {
        return Run(templates, payroll, output, version, mef);
    } catch (const zpExceptionBase& e) {
        const zpError error(e);
        std::fprintf(stderr, "SampleHost: XML to PDF failed with error %u:\n%s\n", unsigned(e.GetErrorCode()),
                     fefacade::PrintedError(error).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "SampleHost: XML to PDF failed: %s\n", e.what());
    }
    return 1;
}

}  // namespace

int RunSampleXmlToPdf(const std::string& templates, const std::string& payroll, const std::string& output,
                      const std::string& version)
{
    return RunGuarded(templates, payroll, output, version, false);
}

int RunSampleXmlToMef(const std::string& templates, const std::string& payroll, const std::string& output,
                      const std::string& version)
{
    return RunGuarded(templates, payroll, output, version, true);
}
