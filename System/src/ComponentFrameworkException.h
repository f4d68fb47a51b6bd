// ComponentFrameworkException: the exception family of the component framework.
//
// An exception carries the thrower's message, source file and line, a type
// name, named typed properties (each with the file and line that added it) and
// a back trace of the raising thread with the program's modules. It has a
// cached multi-line text form and a JSON form for logs. It deliberately does
// not derive from std::exception: it is thrown by value and caught by
// reference, and a std::exception handler does not take it.
//
// The core's zpExceptionBase derives from it, so framework errors and
// component exceptions are caught by the same handlers.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "System/src/GenericValue.h"

namespace Velanor { namespace Osk { namespace Vmo {

class BackTraceCapture;

class ComponentFrameworkException {
public:
    struct Property {
        const char* SourceFile = ""; // not owned
        int32_t SourceLine = 0;
        std::string Name;
        GenericValue Value;
    };

    // No message; the back trace only when captureBackTrace is true.
    ComponentFrameworkException(const char* sourceFile, int32_t sourceLine, bool captureBackTrace);
    // Subclasses pass framesToSkip 1 so that their own frame is dropped too.
    ComponentFrameworkException(std::string message, int framesToSkip, const char* sourceFile,
                                int32_t sourceLine);
    ComponentFrameworkException(std::string message, const char* sourceFile, int32_t sourceLine);
    ComponentFrameworkException(const std::exception& cause, const char* sourceFile, int32_t sourceLine);
    ComponentFrameworkException(const ComponentFrameworkException& other);
    ComponentFrameworkException& operator=(const ComponentFrameworkException& other);
    virtual ~ComponentFrameworkException();

    // The text form, built at the first call and kept; owned by the exception.
    virtual const char* Describe() const;

    std::string GetMessage() const { return Message; }
    std::string GetType() const { return Type; }
    void SetType(const char* type) { Type = type != nullptr ? type : ""; }
    std::string GetBackTrace() const { return TraceText(); }
    const std::vector<Property>& GetProperties() const noexcept { return Properties; }
    const char* GetSourceFile() const noexcept { return SourceFile; }
    int32_t GetSourceLine() const noexcept { return SourceLine; }

    // Appends; a property of the same name already there stays.
    void AddProperty(std::string name, GenericValue value, const char* sourceFile, int32_t sourceLine);
    void SetErrorCode(int32_t code, const char* sourceFile, int32_t sourceLine);
    // The latest "ErrorCode" property; 0 when there is none.
    int32_t GetErrorCode() const;
    // The first property of that name, or GenericValue::Empty().
    const GenericValue& GetProperty(const std::string& name) const;

    // Writes the JSON form into output and returns it.
    std::string& ToJson(std::string& output) const;
    std::string ToJsonText() const
    {
        std::string text;
        return ToJson(text);
    }
    // The names the core's error code uses for the same two operations.
    int32_t GetErrorCodeProperty() const { return GetErrorCode(); }

    // The back trace as compact JSON: "Stack" (return addresses), "Symbols"
    // (each frame's module and offset), "Modules" of the program's folder (with
    // "BaseAddress"), or "Error". Addresses are written in every build, as
    // "0x" and at least 8 hexadecimal digits.
    static std::string BuildBackTrace(unsigned framesToSkip);

protected:
    std::string Message;
    const char* SourceFile; // never null
    int32_t SourceLine;
    std::string Type;
    std::vector<Property> Properties;
    // The text of the back trace, written from the capture when first read:
    // most errors are raised and cleared without anybody reading theirs.
    const std::string& TraceText() const;
    mutable std::string BackTrace;
    mutable std::shared_ptr<const BackTraceCapture> PendingTrace;
    mutable std::string DescribeCache;
};

// An operation the implementation does not provide.
class NotImplementedException : public ComponentFrameworkException {
public:
    NotImplementedException(std::string message, const char* sourceFile, int32_t sourceLine);
    NotImplementedException(const NotImplementedException& other) = default;
    NotImplementedException& operator=(const NotImplementedException& other) = default;
    ~NotImplementedException() override;
};

// Misuse or a failed precondition.
class InvalidOperationException : public ComponentFrameworkException {
public:
    InvalidOperationException(std::string message, const char* sourceFile, int32_t sourceLine);
    InvalidOperationException(const InvalidOperationException& other) = default;
    InvalidOperationException& operator=(const InvalidOperationException& other) = default;
    ~InvalidOperationException() override;
};

// A generic value that cannot be converted as asked.
class InvalidCastException : public ComponentFrameworkException {
public:
    InvalidCastException(std::string message, const char* sourceFile, int32_t sourceLine);
    InvalidCastException(const InvalidCastException& other) = default;
    InvalidCastException& operator=(const InvalidCastException& other) = default;
    ~InvalidCastException() override;
};

// A required object or pointer is missing.
class NullPointerException : public ComponentFrameworkException {
public:
    NullPointerException(std::string message, const char* sourceFile, int32_t sourceLine);
    NullPointerException(const NullPointerException& other) = default;
    NullPointerException& operator=(const NullPointerException& other) = default;
    ~NullPointerException() override;
};

// Made by the file exceptions from an existing exception when a file is missing.
class FileNotFoundException : public ComponentFrameworkException {
public:
    FileNotFoundException(std::string message, const char* sourceFile, int32_t sourceLine);
    // A copy of other, retyped.
    explicit FileNotFoundException(const ComponentFrameworkException& other);
    FileNotFoundException(const FileNotFoundException& other) = default;
    FileNotFoundException& operator=(const FileNotFoundException& other) = default;
    ~FileNotFoundException() override;
};

inline void SetErrorCodeProperty(ComponentFrameworkException& exception, int32_t code, const char* sourceFile,
                                 int32_t sourceLine)
{
    exception.SetErrorCode(code, sourceFile, sourceLine);
}

namespace Print {

// Nothing can be printed for the request.
class NoDataToPrintException : public ComponentFrameworkException {
public:
    NoDataToPrintException(std::string message, const char* sourceFile, int32_t sourceLine);
    NoDataToPrintException(const NoDataToPrintException& other) = default;
    NoDataToPrintException& operator=(const NoDataToPrintException& other) = default;
    ~NoDataToPrintException() override;
};

} // namespace Print

}}} // namespace Velanor::Osk::Vmo
