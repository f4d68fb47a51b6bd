#include "System/src/ComponentFrameworkException.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <errno.h>
#include <link.h>
#include <execinfo.h>
#include <sstream>
#include <unistd.h>
#include <utility>

#include <json/json.h>

namespace Velanor { namespace Osk { namespace Vmo {

namespace {

const char kBaseTypeName[] = "class Velanor::Osk::Vmo::ComponentFrameworkException *";
const char kErrorCodeName[] = "ErrorCode";
const int kMaxFrames = 64;

// "0x" and 8 lower-case hexadecimal digits, zero-padded; an address past 32 bits keeps its
// further digits, since cutting them would name another place.
std::string AddressText(uintptr_t address)
{
    char text[2 + 16 + 1];
    std::snprintf(text, sizeof text, "0x%08" PRIxPTR, address);
    return text;
}

// The folder of the running executable, without the trailing separator.
std::string ExecutableFolder(std::string& executable)
{
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return std::string();
    path[length] = '\0';
    executable = path;
    size_t slash = executable.rfind('/');
    return slash == std::string::npos ? std::string() : executable.substr(0, slash);
}

struct ModuleWalk {
    std::string folder;
    std::string executable;
    Json::Value* modules;
};

// The module holding an address and the offset into it. glibc's own lookup
// finds the module without dladdr's scan of its symbols, which costs a frame
// as much as the module exports (the whole framework, for a shared build).
std::string FrameText(void* frame)
{
    const char* file = nullptr;
    uintptr_t base = 0;
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 35)
    struct dl_find_object found {};
    if (_dl_find_object(frame, &found) != 0 || found.dlfo_link_map == nullptr)
        return "?";
    file = found.dlfo_link_map->l_name;
    base = reinterpret_cast<uintptr_t>(found.dlfo_map_start);
    if (file == nullptr || file[0] == '\0')
        file = program_invocation_name; // the program itself
#else
    Dl_info info{};
    if (dladdr(frame, &info) == 0)
        return "?";
    file = info.dli_fname;
    base = reinterpret_cast<uintptr_t>(info.dli_fbase);
#endif
    if (file == nullptr)
        return "?";
    const char* name = std::strrchr(file, '/');
    char offset[2 + 16 + 1];
    std::snprintf(offset, sizeof offset, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(frame) - base);
    return std::string(name != nullptr ? name + 1 : file) + "+" + offset;
}

int AddModule(struct dl_phdr_info* info, size_t, void* data)
{
    auto* walk = static_cast<ModuleWalk*>(data);
    // The main program is listed with an empty name.
    std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
    if (name.empty())
        name = walk->executable;
    if (name.empty())
        return 0;
    if (name.compare(0, walk->folder.size(), walk->folder) != 0)
        return 0;
    Json::Value module(Json::objectValue);
    module["MolduleName"] = name;
    module["BaseAddress"] = AddressText(static_cast<uintptr_t>(info->dlpi_addr));
    walk->modules->append(module);
    return 0;
}

} // namespace

std::string ComponentFrameworkException::BuildBackTrace(unsigned framesToSkip)
{
    Json::Value root(Json::objectValue);

    void* frames[kMaxFrames];
    int count = backtrace(frames, kMaxFrames);
    if (count > 0) {
        // Module and offset beside each address: the build's symbols name the
        // place (a symbol lookup here would scan the module's exports per frame).
        Json::Value& stack = root["Stack"] = Json::Value(Json::arrayValue);
        Json::Value& names = root["Symbols"] = Json::Value(Json::arrayValue);
        for (int i = static_cast<int>(framesToSkip); i < count; ++i) {
            stack.append(AddressText(reinterpret_cast<uintptr_t>(frames[i])));
            names.append(FrameText(frames[i]));
        }
    } else {
        root["Error"] = "Unable to capture the stack back trace";
    }

    ModuleWalk walk;
    walk.folder = ExecutableFolder(walk.executable);
    Json::Value modules(Json::arrayValue);
    walk.modules = &modules;
    dl_iterate_phdr(AddModule, &walk);
    root["Modules"] = modules;

    Json::FastWriter writer;
    writer.omitEndingLineFeed();
    return writer.write(root);
}

// ---- construction ----

ComponentFrameworkException::ComponentFrameworkException(const char* sourceFile, int32_t sourceLine,
                                                         bool captureBackTrace)
    : SourceFile(sourceFile != nullptr ? sourceFile : ""), SourceLine(sourceLine), Type(kBaseTypeName)
{
    if (captureBackTrace)
        BackTrace = BuildBackTrace(2);
}

ComponentFrameworkException::ComponentFrameworkException(std::string message, int framesToSkip,
                                                         const char* sourceFile, int32_t sourceLine)
    : Message(std::move(message)),
      SourceFile(sourceFile != nullptr ? sourceFile : ""),
      SourceLine(sourceLine),
      Type(kBaseTypeName),
      BackTrace(BuildBackTrace(static_cast<unsigned>(framesToSkip > 0 ? framesToSkip : 0) + 2))
{
}

ComponentFrameworkException::ComponentFrameworkException(std::string message, const char* sourceFile,
                                                         int32_t sourceLine)
    : Message(std::move(message)),
      SourceFile(sourceFile != nullptr ? sourceFile : ""),
      SourceLine(sourceLine),
      Type(kBaseTypeName),
      BackTrace(BuildBackTrace(2))
{
}

ComponentFrameworkException::ComponentFrameworkException(const std::exception& cause, const char* sourceFile,
                                                         int32_t sourceLine)
    : Message(cause.what()),
      SourceFile(sourceFile != nullptr ? sourceFile : ""),
      SourceLine(sourceLine),
      Type(kBaseTypeName),
      BackTrace(BuildBackTrace(2))
{
}

// The cache is left behind: a copy describes itself afresh.
ComponentFrameworkException::ComponentFrameworkException(const ComponentFrameworkException& other)
    : Message(other.Message),
      SourceFile(other.SourceFile),
      SourceLine(other.SourceLine),
      Type(other.Type),
      Properties(other.Properties),
      BackTrace(other.BackTrace)
{
}

ComponentFrameworkException& ComponentFrameworkException::operator=(const ComponentFrameworkException& other)
{
    if (this == &other)
        return *this;
    Message = other.Message;
    SourceFile = other.SourceFile;
    SourceLine = other.SourceLine;
    Type = other.Type;
    Properties = other.Properties;
    BackTrace = other.BackTrace;
    // A stale text of the old contents would be wrong; build it again on demand.
    DescribeCache.clear();
    return *this;
}

ComponentFrameworkException::~ComponentFrameworkException() = default;

// ---- properties ----

void ComponentFrameworkException::AddProperty(std::string name, GenericValue value, const char* sourceFile,
                                              int32_t sourceLine)
{
    Property property;
    property.SourceFile = sourceFile != nullptr ? sourceFile : "";
    property.SourceLine = sourceLine;
    property.Name = std::move(name);
    property.Value = std::move(value);
    Properties.push_back(std::move(property));
}

void ComponentFrameworkException::SetErrorCode(int32_t code, const char* sourceFile, int32_t sourceLine)
{
    AddProperty(kErrorCodeName, GenericValue(code), sourceFile, sourceLine);
}

int32_t ComponentFrameworkException::GetErrorCode() const
{
    for (auto it = Properties.rbegin(); it != Properties.rend(); ++it) {
        if (it->Name == kErrorCodeName)
            return it->Value.Get<int32_t>();
    }
    return 0;
}

const GenericValue& ComponentFrameworkException::GetProperty(const std::string& name) const
{
    for (const Property& property : Properties) {
        if (property.Name == name)
            return property.Value;
    }
    return GenericValue::Empty();
}

// ---- text forms ----

const char* ComponentFrameworkException::Describe() const
{
    if (!DescribeCache.empty())
        return DescribeCache.c_str();
    std::ostringstream text;
    text << Type << " exception: ";
    if (!Message.empty())
        text << Message << "\n";
    int32_t code = GetErrorCode();
    if (code != 0)
        text << "ErrorCode: " << code << "\n";
    if (SourceFile[0] != '\0')
        text << "\tat " << SourceFile << ": " << SourceLine << "\n";
    if (!Properties.empty()) {
        text << "\tException Properties: " << "\n";
        for (const Property& property : Properties)
            text << "\t\t" << property.Name << ": " << property.Value.ToString() << "\n";
    }
    DescribeCache = text.str();
    return DescribeCache.c_str();
}

std::string& ComponentFrameworkException::ToJson(std::string& output) const
{
    try {
        Json::Value root(Json::objectValue);
        root["Type"] = Type;
        root["Message"] = Message;
        root["SourceFile"] = SourceFile;
        root["SourceLine"] = Json::Int(SourceLine);
        root["ErrorCode"] = Json::UInt(static_cast<uint32_t>(GetErrorCode()));

        Json::Value backTrace; // null when none was taken
        if (!BackTrace.empty()) {
            Json::Reader reader;
            if (!reader.parse(BackTrace, backTrace, true))
                backTrace = Json::Value();
        }
        root["BackTrace"] = backTrace;

        if (!Properties.empty()) {
            Json::Value properties(Json::arrayValue);
            for (const Property& property : Properties) {
                Json::Value entry(Json::objectValue);
                entry["SourceFile"] = property.SourceFile;
                entry["SourceLine"] = Json::Int(property.SourceLine);
                entry["Name"] = property.Name;
                entry["ValueType"] = Json::Int(property.Value.GetType());
                Json::Value value(property.Value.ToString());
                if (property.Value.GetType() == GenericValue::kJsonString) {
                    Json::Reader reader;
                    Json::Value parsed;
                    if (reader.parse(property.Value.ToString(), parsed, true))
                        value = parsed;
                }
                entry["Value"] = value;
                properties.append(entry);
            }
            root["Properties"] = properties;
        }

        Json::StyledWriter writer;
        output = writer.write(root);
    } catch (const std::exception& e) {
        output = std::string("Exception while building ComponentFrameworkExcetion string: ") + e.what();
    }
    return output;
}

// ---- the framework's own exceptions ----

NotImplementedException::NotImplementedException(std::string message, const char* sourceFile,
                                                 int32_t sourceLine)
    : ComponentFrameworkException(std::move(message), 1, sourceFile, sourceLine)
{
    SetType("class Velanor::Osk::Vmo::NotImplementedException");
}
NotImplementedException::~NotImplementedException() = default;

InvalidOperationException::InvalidOperationException(std::string message, const char* sourceFile,
                                                     int32_t sourceLine)
    : ComponentFrameworkException(std::move(message), 1, sourceFile, sourceLine)
{
    SetType("class Velanor::Osk::Vmo::InvalidOperationException");
}
InvalidOperationException::~InvalidOperationException() = default;

InvalidCastException::InvalidCastException(std::string message, const char* sourceFile, int32_t sourceLine)
    : ComponentFrameworkException(std::move(message), 1, sourceFile, sourceLine)
{
    SetType("class Velanor::Osk::Vmo::InvalidCastException");
}
InvalidCastException::~InvalidCastException() = default;

NullPointerException::NullPointerException(std::string message, const char* sourceFile, int32_t sourceLine)
    : ComponentFrameworkException(std::move(message), 1, sourceFile, sourceLine)
{
    SetType("class Velanor::Osk::Vmo::NullPointerException");
}
NullPointerException::~NullPointerException() = default;

FileNotFoundException::FileNotFoundException(std::string message, const char* sourceFile, int32_t sourceLine)
    : ComponentFrameworkException(std::move(message), 1, sourceFile, sourceLine)
{
    SetType("class Velanor::Osk::Vmo::FileNotFoundException");
}

FileNotFoundException::FileNotFoundException(const ComponentFrameworkException& other)
    : ComponentFrameworkException(other)
{
    SetType("class Velanor::Osk::Vmo::FileNotFoundException");
}
FileNotFoundException::~FileNotFoundException() = default;

namespace Print {

NoDataToPrintException::NoDataToPrintException(std::string message, const char* sourceFile,
                                               int32_t sourceLine)
    : ComponentFrameworkException(std::move(message), 1, sourceFile, sourceLine)
{
    SetType("class Velanor::Osk::Vmo::Print::NoDataToPrintException");
}
NoDataToPrintException::~NoDataToPrintException() = default;

} // namespace Print

}}} // namespace Velanor::Osk::Vmo
