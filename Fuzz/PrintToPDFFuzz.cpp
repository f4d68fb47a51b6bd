// Feeds damaged data files to the PDF printer facade: the first byte picks the
// request's options (filing, records, selected forms, text mode) and, with its
// top bit, the print component's entry (the entity as stored, one result per
// form set); the rest is the data. Whatever the bytes, a data-file request ends
// as exactly one result in each list (none only for no input), an entity
// request as the same number in each, and the entity list is as before.
// Seeds: the employer data files our store writes (plain and compressed).
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Win32WinDir.h"
#include "Src/High/FE/Facades/fePDFPrinterFacade.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/FE/FormEng/feOption.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pMsgLog.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

// The form set of the seeds.
const char kTemplate[] = R"(<template byteOrder="0">
  <home group="1">
    <formSet id="18500" set="FZ" number="1" flags="0"/>
    <strings id="7000"><s>W3</s></strings>
  </home>
  <home group="2">
    <form id="18000" form="W2" set="FZ" number="1" setNumber="1" copyType="2" print="CWFP02LC33333."/>
    <fields id="1900">
      <field id="EMPSSN" kind="8"/>
      <field id="ERNAME" kind="7"/>
      <field id="WAGES" kind="11"/>
      <field id="FEDWH" kind="11"/>
    </fields>
  </home>
  <home group="3">
    <form id="18000" form="W3" set="FZ" number="2" setNumber="1" copyType="1" print="CWFP02LC33333."/>
    <fields id="1900">
      <field id="TOTAL" kind="11"/>
      <field id="NOTE" kind="7"/>
    </fields>
  </home>
</template>)";

std::string gFolder;

void RemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
}

std::string FrameworkPath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

zfeFormEngine* StartEngine()
{
    char pattern[] = "/tmp/PrintToPDFFuzzXXXXXX";
    const char* folder = ::mkdtemp(pattern);
    if (folder == nullptr)
        return nullptr;
    gFolder = folder;
    std::atexit(&RemoveFolder);
    TemplateBuilder builder;
    std::string message;
    if (!builder.LoadXml(kTemplate, message) || builder.WriteFile(gFolder + "/fz.1PT").IsError())
        return nullptr;
    std::filesystem::create_directories(gFolder + "/win");
    fvplatform::SetWindowsFolder(gFolder + "/win");
    zpError error(0);
    zosPath program(error, FrameworkPath(gFolder).c_str());
    zfeFormEngine::SetProgramFolder(&program);
    zpSetMessagesQuiet(true);
    auto* engine = new zfeFormEngine();
    auto* options = new zfeProgramOptions();
    options->SetReadINIFile(0);
    options->SetAutoSaveOptions(0);
    engine->SetProgramOptions(options);
    engine->SetErrorList(new zCalcErrorList(1, 0, 0));
    if (engine->Initialize(nullptr, 1, nullptr, nullptr, nullptr).IsError() || engine->GetEntityList() == nullptr)
        return nullptr;
    return engine;
}

const zfePDFPrinterFacade::Options kRequests[] = {
    {{"PDFFormat", "filing"}},
    {{"PDFFormat", "records"}, {"NoAttachments", "1"}},
    {{"PDFFormat", "selected"}, {"RestrictToForms", "FZ$W2[1],FZ#W3"}},
    {{"PDFFormat", "filing"}, {"ASCIIPDF", "FormML"}, {"ExceptionStrategy", "both"}},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static zfeFormEngine* engine = StartEngine();
    if (engine == nullptr)
        std::abort();
    if (size < 1)
        return 0;
    const zfePDFPrinterFacade::Options& options = kRequests[data[0] % 4];
    zccEntityList* list = engine->GetEntityList();
    const uint16_t entities = list->GetEntityCount();
    zccEntity* current = list->GetCurrentEntity();
    std::vector<uint32_t> sizes;
    std::vector<uint8_t*> buffers;
    std::vector<char*> kinds;
    std::vector<int32_t> codes;
    std::vector<char*> messages;
    bool overflow = false;
    const bool entityImage = (data[0] & 0x80) != 0;
    try {
        if (entityImage)
            zfePDFPrinterFacade::PrintEntityToPDF(static_cast<uint32_t>(size - 1), size > 1 ? data + 1 : nullptr,
                                                  options, sizes, buffers, kinds, codes, messages);
        else
            zfePDFPrinterFacade::PrintToPDF(static_cast<uint32_t>(size - 1), size > 1 ? data + 1 : nullptr, options,
                                            sizes, buffers, kinds, codes, messages);
    } catch (const zpExceptionBase&) {
        overflow = true;  // the overflow stop, thrown on after the lists are filled
    }
    const size_t expected = size > 1 ? (entityImage ? std::max<size_t>(sizes.size(), 1) : 1) : 0;
    if (sizes.size() != expected || buffers.size() != expected || kinds.size() != expected ||
        codes.size() != expected || messages.size() != expected)
        std::abort();
    bool stopped = false;
    for (int32_t code : codes)
        stopped = stopped || code == 10279;
    if (overflow && !stopped)
        std::abort();
    if (list->GetEntityCount() != entities || list->GetCurrentEntity() != current)
        std::abort();
    for (uint8_t* b : buffers)
        delete[] b;
    for (char* k : kinds)
        delete[] k;
    for (char* m : messages)
        delete[] m;
    return 0;
}
