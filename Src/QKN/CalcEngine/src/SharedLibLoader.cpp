// SharedLibLoader: the calc library's path found, loaded, its symbols and errors.

#include "Src/QKN/CalcEngine/src/SharedLibLoader.h"

#include <dlfcn.h>

#include <sstream>

#include "Interface/ILogger.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Kernel.h"
#include "Platform/Win32/Win32Message.h"
#include "Src/High/QKN/Logging/qknLogging.h"
#include "Src/Low/CT/CoreTmpl/ctFBase.h"
#include "Src/Low/CT/CoreTmpl/ctGistLib.h"
#include "Src/Low/P/Primary/pMsgLog.h"
#include "Src/QKN/CalcEngine/src/QKNConstants.h"
#include "System/src/ApiBus.h"

namespace {

// The same test the engine's log functions make: a logger registered on the
// API bus under the empty name.
bool HasLogger()
{
    // TryResolve gives a pointer, and null means that no logger is registered. LogError and
    // LogInfo ask again on each call, so a logger registered later is picked up from the next
    // message on.
    return Velanor::Osk::Vmo::ApiBus::TryResolve<Velanor::Osk::Vmo::Logging::ILogger>(std::string()) != nullptr;
}

void LogRefusal(const std::string& reason)
{
    // An empty reason means there is nothing to report, so the callers below can pass their reason
    // on without testing it.
    if (reason.empty())
        return;
    std::ostringstream text;
    text << "Calc shared library not used: " << reason << "\n";
    qkn::SharedLibLoader::LogError(text.str());
}

} // namespace

namespace qkn {

// The environment is consulted only when the option gave no path, so a usable option always wins.
// A refused option location has already been logged by then, even if the environment goes on to
// supply the path. Two empty answers give an empty name and no exception.
std::string qknSharedLibFilenameProvider::GetFilename()
{
    std::string path = qknGetCalcLibraryPathFromOptions();
    if (path.empty())
        path = qknGetCalcLibraryPathFromEnvironment();
    return path;
}

SharedLibLoader::Handle SharedLibLoader::LoadSharedLib(const std::string& path)
{
    ::dlerror();
    // dlerror hands out its text once and clears it, so the call above drops what an earlier
    // failure left behind. Without it GetLastErrorText could blame this load for an older error.
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr)
        throw CannotLoadSharedLibException("Cannot load shared library: " + path + ": " + GetLastErrorText());
    return module;
}

SharedLibLoader::Symbol SharedLibLoader::FindSymbol(Handle module, const std::string& name)
{
    ::dlerror();
    FARPROC symbol = GetProcAddress(static_cast<HMODULE>(module), name.c_str());
    if (symbol == nullptr)
        throw CannotFindSymbolException("Cannot find function: " + name + ": " + GetLastErrorText());
    return symbol;
}

void SharedLibLoader::UnloadSharedLib(Handle module)
{
    ::dlerror();
    // FreeLibrary reports failure as zero. The handle is passed on unchecked, so it has to be one
    // that LoadSharedLib returned and that has not been unloaded since.
    if (!FreeLibrary(static_cast<HMODULE>(module)))
        throw CannotUnloadSharedLibException("Cannot close shared library: " + GetLastErrorText());
}

std::string SharedLibLoader::GetLastErrorText()
{
    // The code is fetched before anything else because later calls, dlerror included, may
    // overwrite it.
    DWORD code = GetLastError();
    if (const char* text = ::dlerror())
        return text;
    char buffer[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                  MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, sizeof buffer, nullptr);
    // FormatMessageA returns the number of characters written, and 0 when it has no text for the
    // code. Building the string from that length gives an empty text then, without reading the
    // unfilled buffer.
    return std::string(buffer, length);
}

void SharedLibLoader::LogError(const std::string& message)
{
    if (HasLogger()) {
        qknLogging::LogError(message, qknLogging::SHARED_LIB_DOMAIN);
        return;
    }
    // With no logger and this flag set, the message is dropped silently.
    if (zctGetGlobalOptions()->mCalcFlag != 0)
        return;
    // This has to be a named local: it lives until the function returns and so covers the call
    // below, whereas an unnamed temporary would be gone before it.
    zpQuietMessages quiet;
    zpShowError(message.c_str(), zpError(24), nullptr, 10, 1);
}

void SharedLibLoader::LogInfo(const std::string& message)
{
    if (HasLogger()) {
        qknLogging::LogInfo(message, qknLogging::SHARED_LIB_DOMAIN);
        return;
    }
    if (zctGetGlobalOptions()->mCalcFlag != 0)
        return;
    zpQuietMessages quiet;
    zpShowInfo(message.c_str(), zpError(0));
}

} // namespace qkn

std::string qknGetCalcLibraryPathFromOptions()
{
    std::string reason;
    std::string path = GetOptionsGistLibraryCandidate(reason);
    LogRefusal(reason);
    return path;
}

std::string qknGetCalcLibraryPathFromEnvironment()
{
    std::string reason;
    std::string path = GetEnvironmentGistLibraryCandidate(reason);
    LogRefusal(reason);
    return path;
}

std::string qknGetDefaultCalcLibraryPath()
{
    // Called only for its exception: the folder is thrown away, but an unknown one ends here with
    // std::runtime_error instead of going on to the candidate look-up.
    qknGetExecutableDirectory();
    return GetExecutableGistLibraryCandidate();
}

std::string qknGetExecutableDirectory()
{
    std::string folder = GetExecutableDirectory();
    if (folder.empty())
        throw std::runtime_error("Failed to retrieve the executable's path.\n");
    return folder;
}
