// The resource compiler: a subset of the Windows .rc language turned into
// resource tables for the platform layer.
//
// Our binaries have no resource section, so dialogs, menus, accelerators,
// string tables, bitmaps and icons written as .rc sources are compiled into
// a C++ file that registers them with the platform layer's resource store
// (Platform/Win32/Win32Resource.h) when its registration function is called.
// The subset: #define and #include of headers with #defines; STRINGTABLE;
// DIALOG and DIALOGEX with STYLE, EXSTYLE, CAPTION, FONT and the usual
// control statements; MENU with POPUP, MENUITEM and SEPARATOR; ACCELERATORS;
// BITMAP, ICON and CURSOR files; TOOLBAR; RCDATA (16-bit numbers and
// zero-terminated UTF-16 strings). Errors name the file and line.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Types.h"

namespace fvrc {

struct CompiledResource {
    int typeOrdinal = 0; // RT_DIALOG and the others
    std::string name; // empty when the id is an ordinal
    int id = 0;
    std::vector<BYTE> data;
};

struct CompiledResources {
    std::vector<CompiledResource> resources;
    std::map<UINT, std::string> strings;
};

class Compiler {
public:
    // Symbols known before the source is read (the Windows style constants are built in).
    void Define(const std::string& name, long value);
    // Compiles a source; false with a message "file:line: text" on the first error.
    bool Compile(const std::string& source, const std::string& fileName, const std::string& baseDir,
                 CompiledResources& out, std::string& error);
    bool CompileFile(const std::string& path, CompiledResources& out, std::string& error);

private:
    std::map<std::string, long> symbols_;
    int includeDepth_ = 0;
};

// The C++ source that registers the resources: a function named
// registerFunction (to be called once at start-up).
std::string GenerateCpp(const CompiledResources& resources, const std::string& registerFunction,
                        const std::string& sourceName);

// Registers compiled resources directly (tests, tools).
void Register(const CompiledResources& resources);

} // namespace fvrc
