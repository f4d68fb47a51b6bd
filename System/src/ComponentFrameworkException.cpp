/*
 * Records an error with its source place, properties and stack, and turns that into text or JSON
 * on request. Constructors take a raw stack capture; TraceText makes it text at the first read and
 * then lets the capture go. Describe and ToJson both draw on the same members, but Describe keeps
 * its result while ToJson builds afresh at each call. These const readers fill mutable members
 * without a lock, so threads sharing one exception object must take turns. The derived classes
 * delegate to the base constructor and then replace the type name.
 */
#include "System/src/ComponentFrameworkException.h"

#include "System/src/BackTraceCapture.h"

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

} // namespace

// Kept out of line so that this function has a frame of its own for the + 1 to drop; inlined, it
// would cost the caller one of its frames.
__attribute__((noinline)) std::string ComponentFrameworkException::BuildBackTrace(unsigned framesToSkip)
{
    return BackTraceCapture::Take(framesToSkip + 1)->Write();
}

// The capture is released after Write has returned, so a Write that throws leaves it in place for
// another try. Without a capture the text stays empty.
const std::string& ComponentFrameworkException::TraceText() const
{
    if (PendingTrace) {
        BackTrace = PendingTrace->Write();
        PendingTrace.reset();
    }
    return BackTrace;
}

// ---- construction ----

ComponentFrameworkException::ComponentFrameworkException(const char* sourceFile, int32_t sourceLine,
                                                         bool captureBackTrace)
    : SourceFile(sourceFile != nullptr ? sourceFile : ""), SourceLine(sourceLine), Type(kBaseTypeName)
{
    if (captureBackTrace)
        PendingTrace = BackTraceCapture::Take(2);
}

// A negative framesToSkip is raised to 0 before the cast, which would otherwise make it a huge
// unsigned count. So 1 from a derived class skips 3 frames, and -5 skips 2.
ComponentFrameworkException::ComponentFrameworkException(std::string message, int framesToSkip,
                                                         const char* sourceFile, int32_t sourceLine)
    : Message(std::move(message)),
      SourceFile(sourceFile != nullptr ? sourceFile : ""),
      SourceLine(sourceLine),
      Type(kBaseTypeName),
      PendingTrace(BackTraceCapture::Take(static_cast<unsigned>(framesToSkip > 0 ? framesToSkip : 0) + 2))
{
}

ComponentFrameworkException::ComponentFrameworkException(std::string message, const char* sourceFile,
                                                         int32_t sourceLine)
    : Message(std::move(message)),
      SourceFile(sourceFile != nullptr ? sourceFile : ""),
      SourceLine(sourceLine),
      Type(kBaseTypeName),
      PendingTrace(BackTraceCapture::Take(2))
{
}

// Takes over just the text of cause; its dynamic type is not kept. The back trace shows where this
// object is made, not where cause was thrown.
ComponentFrameworkException::ComponentFrameworkException(const std::exception& cause, const char* sourceFile,
                                                         int32_t sourceLine)
    : Message(cause.what()),
      SourceFile(sourceFile != nullptr ? sourceFile : ""),
      SourceLine(sourceLine),
      Type(kBaseTypeName),
      PendingTrace(BackTraceCapture::Take(2))
{
}

// The cache is left behind: a copy describes itself afresh.
ComponentFrameworkException::ComponentFrameworkException(const ComponentFrameworkException& other)
    : Message(other.Message),
      SourceFile(other.SourceFile),
      SourceLine(other.SourceLine),
      Type(other.Type),
      Properties(other.Properties),
      BackTrace(other.BackTrace),
      PendingTrace(other.PendingTrace)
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
    // The trace may sit in either member, depending on whether it has been read, so both are
    // copied together. An unread capture is then shared by the two exceptions.
    BackTrace = other.BackTrace;
    PendingTrace = other.PendingTrace;
    // A stale text of the old contents would be wrong; build it again on demand.
    DescribeCache.clear();
    return *this;
}

// Defined here rather than in the header, so that under the Itanium C++ ABI used on Linux the
// vtable and type information are emitted with this file.
ComponentFrameworkException::~ComponentFrameworkException() = default;

// ---- properties ----

void ComponentFrameworkException::AddProperty(std::string name, GenericValue value, const char* sourceFile,
                                              int32_t sourceLine)
{
    Property property;
    // The pointer is stored as it is, so the file name must outlive the exception and its copies;
    // a string literal does.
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
    // Searched from the back because SetErrorCode appends: after codes 5 and 7 this returns 7,
    // while GetProperty("ErrorCode") returns the first, 5.
    for (auto it = Properties.rbegin(); it != Properties.rend(); ++it) {
        if (it->Name == kErrorCodeName)
            return it->Value.Get<int32_t>();
    }
    return 0;
}

// The result may refer into Properties, so a later AddProperty or an assignment can leave the
// reference dangling.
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
    // An empty cache means not built yet, since a built text holds at least " exception: ". Type,
    // error code and properties should be in place before the first call, as the kept text is
    // returned unchanged afterwards. The pointer is good until the exception is assigned to or
    // destroyed.
    if (!DescribeCache.empty())
        return DescribeCache.c_str();
    std::ostringstream text;
    text << Type << " exception: ";
    if (!Message.empty())
        text << Message << "\n";
    int32_t code = GetErrorCode();
    // A code of 0 is left out, whether it was set or not. Any other code shows up twice, here and
    // in the property list below.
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
    // A std::exception raised in here ends as plain text in output, not JSON. A
    // ComponentFrameworkException is not caught by this handler and passes to the caller.
    try {
        Json::Value root(Json::objectValue);
        root["Type"] = Type;
        root["Message"] = Message;
        root["SourceFile"] = SourceFile;
        root["SourceLine"] = Json::Int(SourceLine);
        // Written as unsigned, so a code of -1 appears as 4294967295.
        root["ErrorCode"] = Json::UInt(static_cast<uint32_t>(GetErrorCode()));

        Json::Value backTrace; // null when none was taken
        // The trace is JSON text already; parsing it nests it as an object instead of a quoted
        // string. Text that does not parse leaves null.
        if (!TraceText().empty()) {
            Json::Reader reader;
            if (!reader.parse(TraceText(), backTrace, true))
                backTrace = Json::Value();
        }
        root["BackTrace"] = backTrace;

        // With no properties the key is absent, unlike "BackTrace", which is then still written.
        if (!Properties.empty()) {
            Json::Value properties(Json::arrayValue);
            for (const Property& property : Properties) {
                Json::Value entry(Json::objectValue);
                entry["SourceFile"] = property.SourceFile;
                entry["SourceLine"] = Json::Int(property.SourceLine);
                entry["Name"] = property.Name;
                // Values are written as text below, so this number is what tells a reader their
                // original type.
                entry["ValueType"] = Json::Int(property.Value.GetType());
                Json::Value value(property.Value.ToString());
                // A JSON property is nested when it parses: {"a":1} becomes an object, while a
                // broken {"a": stays a string.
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
    // Must follow the base constructor, which has set the base type name. The 1 passed above drops
    // this constructor's own frame from the trace; the classes below work the same way.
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

// Message, source place, properties and trace stay those of other, and no new stack is taken. The
// copy starts without a cached description, so Describe shows the new type even if other was
// already described.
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
    // The name is written by hand, including the nested namespace, and has to be changed along
    // with the class.
    SetType("class Velanor::Osk::Vmo::Print::NoDataToPrintException");
}
NoDataToPrintException::~NoDataToPrintException() = default;

} // namespace Print

}}} // namespace Velanor::Osk::Vmo
