// Reads the bytes as PrintListML into a print list and into form copies, over
// a form engine that knows the form sets "FZ" (mapped id "MAPFZ") and "FY".
// The first byte picks splitting of attached forms. Every outcome is a list
// or a component exception; a list read without splitting is written back
// and must read back the same. Seeds: lists written by the print helper's
// format and by the list writer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Component/Print/src/PrintComponentHelper.h"
#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Win32WinDir.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/FE/FormEng/feOption.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pMsgLog.h"
#include "System/src/ComponentFrameworkException.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace Print = Velanor::Osk::Vmo::Print;

namespace {

std::string Strings(const char* mainForm, const char* mapped)
{
    std::string strings = std::string("<strings id=\"7000\"><s>") + mainForm + "</s>";
    for (int i = 1; i < 20; ++i)
        strings += "<s/>";
    return strings + "<s>" + mapped + "</s></strings>";
}

std::string Template(const char* set, int number, const char* form, const char* mapped, const char* image)
{
    const std::string n = std::to_string(number);
    return std::string("<template><home group=\"1\"><formSet id=\"18500\" set=\"") + set + "\" number=\"" + n +
           "\"/>" + Strings(form, mapped) + "</home><home group=\"2\"><form id=\"18000\" form=\"" + form +
           "\" set=\"" + set + "\" number=\"1\" setNumber=\"" + n + "\"/>" + image + "</home></template>";
}

std::string FrameworkPath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::string gFolder;

void RemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
}

bool StartEngine()
{
    char pattern[] = "/tmp/PrintListMLFuzzXXXXXX";
    const char* folder = ::mkdtemp(pattern);
    if (folder == nullptr)
        return false;
    gFolder = folder;
    std::atexit(&RemoveFolder);
    const std::string sets[][2] = {
        {"fz.1PT", Template("FZ", 1, "A1", "MAPFZ", "<image set=\"0\"><subPage height=\"10\"/></image>")},
        {"fy.1PT", Template("FY", 2, "B1", "", "")},
    };
    for (const auto& set : sets) {
        TemplateBuilder builder;
        std::string message;
        if (!builder.LoadXml(set[1], message) || builder.WriteFile(gFolder + "/" + set[0]).IsError())
            return false;
    }
    std::filesystem::create_directories(gFolder + "/win");
    fvplatform::SetWindowsFolder(gFolder + "/win");
    fvplatform::SetMessageBoxSink([](const fvplatform::MessageBoxRequest&) { return IDOK; });
    zpSetDebugPrompt(false);
    zpError err(0);
    static zosPath program(err, FrameworkPath(gFolder).c_str());
    zfeFormEngine::SetProgramFolder(&program);
    auto* options = new zfeProgramOptions();
    options->SetReadINIFile(0);
    options->SetAutoSaveOptions(0);
    // gFormEngine for the process's lifetime: never destroyed, so that its
    // shut-down cannot run after the statics it unregisters from.
    auto* engine = new zfeFormEngine();
    engine->SetProgramOptions(options);
    engine->SetErrorList(new zCalcErrorList(1, 0, 0));
    return engine->Initialize(nullptr, 1, nullptr, nullptr, nullptr).IsOK();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = StartEngine();
    if (!started)
        __builtin_trap();
    if (size == 0)
        return 0;
    const bool split = (data[0] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    Print::FormCopyVector copies;
    try {
        Print::ConvertPrintListMLToFormCopyVector(copies, text, split);
    } catch (const Velanor::Osk::Vmo::ComponentFrameworkException&) {
    }

    Print::PrintList list;
    try {
        Print::ConvertPrintListMLToPrintList(list, text, split);
    } catch (const Velanor::Osk::Vmo::ComponentFrameworkException&) {
        return 0;
    }
    std::string written;
    try {
        Print::ConvertPrintListToPrintListML(written, list);
    } catch (const Velanor::Osk::Vmo::ComponentFrameworkException&) {
        return 0;  // no form sets, or one without meta data
    }
    if (split)
        return 0;
    Print::PrintList again;
    try {
        Print::ConvertPrintListMLToPrintList(again, written, false);
    } catch (const Velanor::Osk::Vmo::ComponentFrameworkException&) {
        __builtin_trap();  // what the writer wrote must read
    }
    if (!(again == list))
        __builtin_trap();
    return 0;
}
