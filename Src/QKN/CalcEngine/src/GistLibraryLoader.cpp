// The gist library loaded into the entry-point table, and the forwarding functions.

#include "Src/QKN/CalcEngine/src/GistLibraryLoader.h"

#include "Src/Low/CT/CoreTmpl/ctGistLib.h"
#include "Src/QKN/CalcEngine/src/EngineBuilds.h"
#include "Src/QKN/CalcEngine/src/GistMgr.h"
#include "Src/QKN/CalcEngine/src/SharedLibLoader.h"
#include "Src/QKN/CalcEngine/src/Versioning.h"
#include "System/src/ApiBus.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <sstream>

namespace qkn {

namespace {

struct EntryTable {
    GistIntFunction initialize = nullptr;
    GistIntFunction interfaceVersion = nullptr;
    GistIntFunction gistVersion = nullptr;
    GistIntFunction oldestSupported = nullptr;
    GistIntFunction numberOfGists = nullptr;
    GistDefinitionFunction definition = nullptr;
    GistCalculateFunction calculate = nullptr;
    GistValidateFunction validate = nullptr;
    GistFreeCalcOutputFunction freeOutput = nullptr;
    GistFreeValidationFunction freeValidation = nullptr;
};

EntryTable gTable;
// Moves whenever the table changes.
std::atomic<uint64_t> gGeneration{0};

void ChangeTable(const EntryTable& table)
{
    // An engine waiting to build was started against the table as it stands.
    BuildWaitingEngines();
    gTable = table;
    ++gGeneration;
}

const char NO_LIBRARY[] = "Error trying to use Gists from shared library: No shared library found.";

template <typename F>
void Resolve(SharedLibLoader::Handle module, const char* name, F& slot)
{
    slot = reinterpret_cast<F>(SharedLibLoader::FindSymbol(module, name));
}

} // namespace

std::shared_ptr<SharedLibFilenameProvider> GetRegisteredSharedLibFilenameProvider()
{
    // The registry keeps owning the provider; Resolve throws when there is none.
    return std::shared_ptr<SharedLibFilenameProvider>(
        Velanor::Osk::Vmo::ApiBus::Resolve<SharedLibFilenameProvider>(std::string()), [](SharedLibFilenameProvider*) {});
}

void ClearGistLibraryTable() { ChangeTable(EntryTable()); }

uint64_t GistLibraryGeneration() { return gGeneration.load(); }

bool IsGistLibraryLoaded()
{
    return gTable.initialize && gTable.interfaceVersion && gTable.gistVersion && gTable.oldestSupported &&
           gTable.numberOfGists && gTable.definition && gTable.calculate && gTable.validate && gTable.freeOutput &&
           gTable.freeValidation;
}

void LoadGistLibrary()
{
    std::string absence;
    if (!TryLoadGistLibrary(absence))
        throw SharedLibLoader::CannotLoadSharedLibException(absence);
}

bool TryLoadGistLibrary(std::string& absence)
{
    // A failed reload leaves the library loaded before in use (it is never unloaded).
    std::string path;
    if (Velanor::Osk::Vmo::ApiBus::TryResolve<SharedLibFilenameProvider>(std::string()) != nullptr) {
        path = GetRegisteredSharedLibFilenameProvider()->GetFilename();
    } else {
        qknSharedLibFilenameProvider provider;
        path = provider.GetFilename();
    }
    // Whatever the provider, only a trusted absolute file is ever loaded, and
    // the file loaded is the one opened and checked.
    std::string reason;
    int fd = path.empty() ? -1 : OpenTrustedGistLibraryFile(path, reason);
    if (!path.empty() && fd < 0) {
        SharedLibLoader::LogError("Calc shared library not used: " + reason + "\n");
        path.clear();
    }
    if (path.empty()) {
        SharedLibLoader::LogError(NO_LIBRARY);
        absence = NO_LIBRARY;
        return false;
    }
    EntryTable table;
    SharedLibLoader::Handle module = nullptr;
    // Each try on a copy of the descriptor with a higher number, until the
    // library loaded is the file opened.
    for (int tries = 0; module == nullptr; ++tries) {
        const std::string opened = GetGistLibraryDescriptorPath(fd);
        try {
            module = SharedLibLoader::LoadSharedLib(opened);
        } catch (const SharedLibLoader::CannotLoadSharedLibException& e) {
            ::close(fd);
            // The message names the file, not the descriptor it was loaded through.
            std::string text = e.what();
            if (size_t at = text.find(opened); at != std::string::npos)
                text.replace(at, opened.size(), path);
            throw SharedLibLoader::CannotLoadSharedLibException(text);
        }
        if (IsGistLibraryLoadedFrom(module, fd))
            break;
        SharedLibLoader::UnloadSharedLib(module);
        module = nullptr;
        const int next = tries < 64 ? ::fcntl(fd, F_DUPFD_CLOEXEC, fd + 1) : -1;
        ::close(fd);
        fd = next;
        if (fd < 0)
            throw SharedLibLoader::CannotLoadSharedLibException("Cannot load shared library: " + path +
                                                                ": another library holds its load name");
    }
    ::close(fd);
    Resolve(module, "Gist_InitializeGistLibrary", table.initialize);
    Resolve(module, "Gist_GetInterfaceVersion", table.interfaceVersion);
    Resolve(module, "Gist_GetGistVersion", table.gistVersion);
    Resolve(module, "Gist_GetOldestSupportedGistVersion", table.oldestSupported);
    Resolve(module, "Gist_GetNumberOfGists", table.numberOfGists);
    Resolve(module, "Gist_GetGistDefinition", table.definition);
    Resolve(module, "Gist_Calculate", table.calculate);
    Resolve(module, "Gist_Validate", table.validate);
    Resolve(module, "Gist_FreeCalcOutputData", table.freeOutput);
    Resolve(module, "Gist_FreeValidationResults", table.freeValidation);
    int32_t interfaceVersion = table.interfaceVersion();
    int32_t gistVersion = table.gistVersion();
    Versioning::CheckVersion(Versioning::GistDLL, static_cast<uint32_t>(interfaceVersion));
    ChangeTable(table);
    std::ostringstream text;
    text << "Using Gists from shared library. filename=" << path << ", interface version=" << interfaceVersion
         << ", shared library Gist version=" << gistVersion << ", application VKR version=2017.2.1.";
    SharedLibLoader::LogInfo(text.str());
    return true;
}

int32_t Gist_InitializeGistLibrary()
{
    return gTable.initialize ? gTable.initialize() : 0;
}

int32_t Gist_GetInterfaceVersion()
{
    return gTable.interfaceVersion ? gTable.interfaceVersion() : 0;
}

int32_t Gist_GetGistVersion()
{
    return gTable.gistVersion ? gTable.gistVersion() : 0;
}

int32_t Gist_GetOldestSupportedGistVersion()
{
    return gTable.oldestSupported ? gTable.oldestSupported() : 0;
}

int32_t Gist_GetNumberOfGists()
{
    return gTable.numberOfGists ? gTable.numberOfGists() : 0;
}

const char* Gist_GetGistDefinition(int32_t index)
{
    return gTable.definition ? gTable.definition(index) : nullptr;
}

int32_t Gist_Calculate(const GistCalcRequest* request, GistCalcOutput** output)
{
    if (!gTable.calculate) {
        *output = nullptr;
        return GIST_STATUS_FAILURE;
    }
    return gTable.calculate(request, output);
}

int32_t Gist_Validate(const GistValidationRequest* request, GistValidationResults** results)
{
    if (!gTable.validate) {
        *results = nullptr;
        return 1;
    }
    return gTable.validate(request, results);
}

void Gist_FreeCalcOutputData(GistCalcOutput* output)
{
    if (gTable.freeOutput)
        gTable.freeOutput(output);
}

void Gist_FreeValidationResults(GistValidationResults* results)
{
    if (gTable.freeValidation)
        gTable.freeValidation(results);
}

int32_t ConvertGistValueType(const int32_t* gistType)
{
    switch (gistType == nullptr ? 0 : *gistType) {
    case GIST_TYPE_BOOLEAN: return 3;
    case GIST_TYPE_NUMERIC: return 2;
    case GIST_TYPE_STRING: return 1;
    case GIST_TYPE_DATE: return 0;
    case GIST_TYPE_MULTICOPY: return 4;
    default: throw DLL::GistCalculationException("Unknown value type");
    }
}

} // namespace qkn
