// Finding and loading the calc shared library (our gist library).
//
// The library is code run inside the host, so it is taken only from the
// option location or an absolute "GISTDLLPATH", and only when the file is a
// regular file that group and others cannot write; every other candidate is
// "no library found" with the reason logged. The executable-folder look-up is
// kept for tools that want to show it, but the provider does not try it.
//
// The loader primitives wrap the platform's module calls and throw
// SharedLibLoader exceptions whose texts end with the loader's own text for
// the failure.
#pragma once

#include <stdexcept>
#include <string>

namespace qkn {

class SharedLibFilenameProvider {
public:
    virtual ~SharedLibFilenameProvider() = default;
    // The full path of the library file; empty when none was found.
    virtual std::string GetFilename() = 0;
};

class qknSharedLibFilenameProvider : public SharedLibFilenameProvider {
public:
    // The option location, then "GISTDLLPATH".
    std::string GetFilename() override;
};

class SharedLibLoader {
public:
    using Handle = void*;
    using Symbol = void (*)();

    class Exception : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
    class CannotLoadSharedLibException : public Exception {
    public:
        using Exception::Exception;
    };
    class CannotFindSymbolException : public Exception {
    public:
        using Exception::Exception;
    };
    class CannotUnloadSharedLibException : public Exception {
    public:
        using Exception::Exception;
    };

    // Never null; "Cannot load shared library: " + path + ": " + the loader's text.
    static Handle LoadSharedLib(const std::string& path);
    // Never null; "Cannot find function: " + name + ": " + the loader's text.
    static Symbol FindSymbol(Handle module, const std::string& name);
    // "Cannot close shared library: " + the loader's text.
    static void UnloadSharedLib(Handle module);
    // The dynamic loader's text for the last failure on this thread, else the
    // system's text for the last error code; empty when there is none.
    static std::string GetLastErrorText();

    // To the registered logger in "QKN.Calc.SharedLib"; without one, and
    // unless the template options' no-message flag is set, shown as a
    // message with messages kept quiet for the length of the call.
    static void LogError(const std::string& message);
    static void LogInfo(const std::string& message);
};

} // namespace qkn

// The option location: a folder gets the relative name, a file is taken as
// it is; empty (reason logged) when the file is not a trusted library file.
std::string qknGetCalcLibraryPathFromOptions();
// "GISTDLLPATH" with the relative name; empty when unset, relative, missing
// or not trusted (reason logged).
std::string qknGetCalcLibraryPathFromEnvironment();
// The executable's folder with the relative name when that file exists.
std::string qknGetDefaultCalcLibraryPath();
// Throws std::runtime_error when the platform cannot tell.
std::string qknGetExecutableDirectory();
