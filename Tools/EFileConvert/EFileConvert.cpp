// The batch e-file converter (see EFileConvert.h).
#include "Tools/EFileConvert/EFileConvert.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "Platform/Win32/Win32SafeSave.h"
#include "Platform/Win32/Win32WinDir.h"
#include "Src/High/FE/Facades/feEFConversionFacade.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pMaskText.h"
#include "Src/Low/P/Primary/pStepBdg.h"

namespace efconvert {

namespace {

using Facade = zfeEFConversionFacade;

const char kUsage[] =
    "usage: EFileConvert --forms <folder>[;<folder>] [--cache <folder>] [--log <file>] [--id <text>]\n"
    "                    [--option <name>=<value>]... <data file> <output folder>\n"
    "       EFileConvert --forms <folders> xml --formset <id> --importer <version> [--prior <data file>]\n"
    "                    <xml file> <output data file>\n"
    "       EFileConvert --forms <folders> mapping-version --formset <id> --map <mapping file> <xml file>\n";

constexpr int kUsageError = 2;
constexpr int kWriteError = 1;
// The output of "xml" was saved by another run meanwhile (a sharing violation).
constexpr int kChangedMeanwhile = 32;

enum class Command { kConvert, kXml, kMappingVersion };

struct Arguments {
    Command command = Command::kConvert;
    Facade::Options options;
    // The engine's option "CodeStepBudget", for this run (0: none given).
    uint64_t stepBudget = 0;
    std::string dataFile;
    std::string outputFolder;
    // The XML commands.
    std::string formSet;
    std::string importer;
    std::string prior;
    std::string mapping;
};

// The text of a coded error: its first message.
std::string MessageOf(const zpError& error)
{
    if (const zpExceptionBase* e = error.GetException())
        for (const zpErrorContextBase* c = e->GetContexts(); c; c = c->GetNext())
            if (const auto* text = dynamic_cast<const zpCStringContext*>(c); text && text->GetText())
                return text->GetText();
    return "error " + std::to_string(error.GetCode());
}

bool Parse(const std::vector<std::string>& args, Arguments& parsed, std::string& problem)
{
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](const char* option) -> const std::string* {
            if (i + 1 >= args.size()) {
                problem = std::string(option) + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        const std::pair<const char*, const char*> named[] = {
            {"--forms", "FormsPath"}, {"--cache", "CachePath"}, {"--log", "LogFile"}, {"--id", "ConversionID"}};
        bool matched = false;
        const std::pair<const char*, std::string*> own[] = {{"--formset", &parsed.formSet},
                                                             {"--importer", &parsed.importer},
                                                             {"--prior", &parsed.prior},
                                                             {"--map", &parsed.mapping}};
        for (const auto& [flag, field] : own) {
            if (arg != flag)
                continue;
            const std::string* v = value(flag);
            if (!v)
                return false;
            *field = *v;
            matched = true;
        }
        for (const auto& [flag, option] : named) {
            if (arg != flag)
                continue;
            const std::string* v = value(flag);
            if (!v)
                return false;
            parsed.options.emplace_back(option, *v);
            matched = true;
        }
        if (matched)
            continue;
        if (arg == "--option") {
            const std::string* v = value("--option");
            if (!v)
                return false;
            const size_t eq = v->find('=');
            if (eq == std::string::npos || eq == 0) {
                problem = "--option needs <name>=<value>: " + *v;
                return false;
            }
            const std::string name = v->substr(0, eq);
            if (name == "CodeStepBudget") {
                const zpError refused = zpReadStepBudget(name.c_str(), v->c_str() + eq + 1, parsed.stepBudget);
                if (refused.IsError()) {
                    problem = MessageOf(refused);
                    return false;
                }
                continue;
            }
            parsed.options.emplace_back(name, v->substr(eq + 1));
        } else if (arg.size() > 1 && arg[0] == '-') {
            problem = "unknown option " + arg;
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    if (Facade::GetOption(parsed.options, "FormsPath").empty()) {
        problem = "--forms is needed";
        return false;
    }
    if (!positional.empty() && (positional[0] == "xml" || positional[0] == "mapping-version")) {
        const bool xml = positional[0] == "xml";
        parsed.command = xml ? Command::kXml : Command::kMappingVersion;
        if (positional.size() != (xml ? 3u : 2u)) {
            problem = xml ? "xml needs an xml file and an output data file" : "mapping-version needs an xml file";
            return false;
        }
        if (parsed.formSet.empty() || (xml ? parsed.importer.empty() : parsed.mapping.empty())) {
            problem = xml ? "xml needs --formset and --importer" : "mapping-version needs --formset and --map";
            return false;
        }
        if (!xml && !parsed.prior.empty()) {
            problem = "--prior belongs to xml";
            return false;
        }
        parsed.dataFile = positional[1];
        parsed.outputFolder = xml ? positional[2] : std::string();
        return true;
    }
    if (!parsed.formSet.empty() || !parsed.importer.empty() || !parsed.prior.empty() || !parsed.mapping.empty()) {
        problem = "--formset, --importer, --prior and --map belong to xml and mapping-version";
        return false;
    }
    if (positional.size() != 2) {
        problem = "a data file and an output folder are needed";
        return false;
    }
    parsed.dataFile = positional[0];
    parsed.outputFolder = positional[1];
    return true;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The output folder, made private when it is new; an existing one must be a folder.
bool MakeFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0700) == 0)
        return true;
    struct stat st {};
    return errno == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string OneLine(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    // No SSN or EIN reaches the terminal whole.
    zpMaskDigitRuns(text);
    return text;
}

// Each line of a result's message as a line of its own on err.
void PrintLines(std::ostream& err, const std::string& text)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = OneLine(text.substr(start, end - start));
        if (!line.empty())
            err << "EFileConvert: " << line << "\n";
        start = end + 1;
    }
}

struct Results {
    std::vector<uint32_t> lengths;
    std::vector<uint8_t*> data;
    std::vector<char*> names;
    std::vector<int32_t> codes;
    std::vector<char*> messages;
    ~Results() { Facade::FreeResults(lengths, data, names, codes, messages); }
};

int ExitCode(uint16_t code) { return code > 255 ? 255 : code; }

// The facade's own lines on the standard error stream go to err while it runs.
class ErrorStream {
public:
    explicit ErrorStream(std::ostream& err) : mOld(std::cerr.rdbuf(err.rdbuf())) {}
    ~ErrorStream() { std::cerr.rdbuf(mOld); }
    ErrorStream(const ErrorStream&) = delete;
    ErrorStream& operator=(const ErrorStream&) = delete;

private:
    std::streambuf* mOld;
};

// Whether two paths name one file: the same file on disk, or the same path.
bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error))
        return true;
    const auto normal = [](const std::string& path) {
        std::error_code ignored;
        return std::filesystem::absolute(path, ignored).lexically_normal();
    };
    return normal(a) == normal(b);
}

// The XML imported into the form set, written as a private tax data file.
// The data file's save lock is held from the read of the prior file to the
// rename, so two runs into one file take turns. The second one refuses when
// the file was made or changed after it began (began: the file as it was
// then), since it would replace what the first one saved; with --prior naming
// the file it imports into what the first one wrote, read under the lock.
int RunXml(const Arguments& parsed, const std::vector<uint8_t>& xmlBytes, const fvplatform::FileStamp& began,
           std::ostream& err)
{
    const std::string& file = parsed.outputFolder;
    for (;;) {
        fvplatform::SaveLock lock;
        if (!lock.Acquire(file, fvplatform::SaveLock::Wait::kYes)) {
            err << "EFileConvert: cannot write " << file << "\n";
            return kWriteError;
        }
        // Asked under the lock: another name of the file (a second hard link) stays on the old
        // file once a save renames the new one over it, and reading it would lose that save.
        const bool onTop = !parsed.prior.empty() && SameFile(parsed.prior, file);
        if (!onTop && fvplatform::ReadFileStamp(file) != began) {
            err << "EFileConvert: " << file << " was made or changed by another run after this one began;"
                << " nothing is written (" << kChangedMeanwhile << ")\n";
            return kChangedMeanwhile;
        }
        std::vector<uint8_t> prior;
        if (!parsed.prior.empty() && !ReadFile(parsed.prior, prior)) {
            err << "EFileConvert: cannot read " << parsed.prior << ": " << std::strerror(errno) << "\n";
            return kWriteError;
        }
        const std::string xml(xmlBytes.begin(), xmlBytes.end());
        Results r;
        std::vector<uint8_t> taxFile;
        uint16_t code = 0;
        {
            ErrorStream timing(err);
            code = Facade::XMLToDotTaxFile(parsed.formSet.c_str(), parsed.importer.c_str(), xml.c_str(),
                                           parsed.options, r.lengths, r.data, r.names, r.codes, r.messages, taxFile,
                                           uint32_t(prior.size()), prior.empty() ? nullptr : prior.data());
        }
        for (size_t i = 0; i < r.messages.size(); ++i)
            if (r.messages[i])
                PrintLines(err, r.messages[i]);
        if (code != 0)
            return ExitCode(code);
        const std::string bytes(taxFile.begin(), taxFile.end());
        if (!bytes.empty() && fvplatform::ReplaceLockedFileContents(lock, bytes) && ::chmod(file.c_str(), 0600) == 0)
            return 0;
        // Another run made the file after this one found none: the check above refuses.
        if (bytes.empty() || !lock.LostCreation()) {
            err << "EFileConvert: cannot write " << file << "\n";
            return kWriteError;
        }
    }
}

// The mapping version the file names for the XML, or nothing.
int RunMappingVersion(const Arguments& parsed, const std::vector<uint8_t>& xmlBytes, std::ostream& out,
                      std::ostream& err)
{
    const std::string xml(xmlBytes.begin(), xmlBytes.end());
    try {
        const std::string version = Facade::GetImportMappingVersion(parsed.formSet.c_str(), parsed.mapping, xml.c_str());
        if (!version.empty())
            out << version << "\n";
        return 0;
    } catch (const Facade::Exception& e) {
        err << "EFileConvert: " << OneLine(e.GetMessage()) << " (" << e.GetCode() << ")\n";
        return e.GetCode() > 0 ? ExitCode(uint16_t(e.GetCode())) : kWriteError;
    } catch (const zpExceptionBase& e) {
        // The form set to compare versions with could not be made (an unknown id is 520).
        const zpError error(e);
        err << "EFileConvert: " << OneLine(MessageOf(error)) << " (" << error.GetCode() << ")\n";
        return error.GetCode() > 0 ? ExitCode(uint16_t(error.GetCode())) : kWriteError;
    }
}

}  // namespace

bool IsBareName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.'))
            return false;
    return true;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Arguments parsed;
    std::string problem;
    if (!Parse(args, parsed, problem)) {
        err << "EFileConvert: " << problem << "\n" << kUsage;
        return kUsageError;
    }
    // The budget given spends for this run only; the one before comes back however it ends.
    struct Budget {
        bool given;
        uint64_t before;
        explicit Budget(uint64_t steps) : given(steps != 0), before(given ? zpSetStepBudget(steps) : 0) {}
        ~Budget()
        {
            if (given)
                zpSetStepBudget(before);
        }
        Budget(const Budget&) = delete;
        Budget& operator=(const Budget&) = delete;
    } budget(parsed.stepBudget);
    // The output as this run found it: what another run saves after this is not replaced.
    const fvplatform::FileStamp began =
        parsed.command == Command::kXml ? fvplatform::ReadFileStamp(parsed.outputFolder) : fvplatform::FileStamp();
    std::vector<uint8_t> input;
    if (!ReadFile(parsed.dataFile, input)) {
        err << "EFileConvert: cannot read " << parsed.dataFile << ": " << std::strerror(errno) << "\n";
        return kWriteError;
    }
    if (parsed.command == Command::kConvert && !MakeFolder(parsed.outputFolder)) {
        err << "EFileConvert: cannot make the output folder " << parsed.outputFolder << "\n";
        return kWriteError;
    }
    char* text = nullptr;
    const uint16_t started = Facade::Initialize(parsed.options, text);
    if (started != 0) {
        err << "EFileConvert: " << OneLine(text ? text : "the conversion system did not start") << "\n";
        delete[] text;
        Facade::Terminate();
        return started > 255 ? 255 : started;
    }
    delete[] text;
    if (parsed.command != Command::kConvert) {
        const int code = parsed.command == Command::kXml ? RunXml(parsed, input, began, err)
                                                         : RunMappingVersion(parsed, input, out, err);
        Facade::Terminate();
        return code;
    }
    Results r;
    const uint16_t code = Facade::PerformConversion(uint32_t(input.size()), input.empty() ? nullptr : input.data(),
                                                    parsed.options, r.lengths, r.data, r.names, r.codes, r.messages);
    bool written = true;
    // The first form set that failed (its code past 2, as the facade counts failures) names the exit.
    int failed = 0;
    for (size_t i = 0; i < r.lengths.size(); ++i) {
        const std::string name = r.names[i] ? r.names[i] : "";
        const std::string message = r.messages[i] ? OneLine(r.messages[i]) : "";
        out << (name.empty() ? "-" : name) << "\t" << r.codes[i] << "\t" << r.lengths[i] << "\t" << message << "\n";
        if (failed == 0 && r.codes[i] > 2)
            failed = r.codes[i] < 0xFFFF ? ExitCode(uint16_t(r.codes[i])) : kWriteError;
        if (r.lengths[i] == 0 || !r.data[i])
            continue;
        if (!IsBareName(name)) {
            err << "EFileConvert: a result named \"" << OneLine(name) << "\" is not written\n";
            written = false;
            continue;
        }
        const std::string file = parsed.outputFolder + "/" + (name == "FORMML" ? "FORMML.xml" : name + ".efile");
        const std::string bytes(reinterpret_cast<const char*>(r.data[i]), r.lengths[i]);
        if (!fvplatform::ReplaceFileContentsPrivately(file, bytes) || ::chmod(file.c_str(), 0600) != 0) {
            err << "EFileConvert: cannot write " << file << "\n";
            written = false;
        }
    }
    Facade::Terminate();
    if (code != 0)
        return ExitCode(code);
    if (failed != 0)
        return failed;
    return written ? 0 : kWriteError;
}

}  // namespace efconvert
