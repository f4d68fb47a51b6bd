// rdlm::Error_t, rdlm::ExceptionBase and the error contexts of the shared component library.
//
// The shared library stands apart from the framework and carries its own small
// copy of the framework's error model: a status with a 32-bit code and an
// optional exception that holds a chain of contexts (where, and what the layer
// was doing). Unlike the framework's exception this one has no component base,
// back trace or properties; the unset code is 8 and a wrapped std::exception
// gets 10. Allocation never throws inside the model: a context that cannot be
// cloned is missing, a message that cannot be copied prints as such. The
// mechanics both models share (message texts, the context chain) come from
// header-only helpers, so nothing of the framework is linked in for them.
#pragma once

#include <cstdint>
#include <exception>
#include <iosfwd>
#include <typeinfo>

#include "Src/Low/P/Primary/pErrText.h"

namespace rdlm {

class ErrorContextBase {
public:
    ErrorContextBase(const char* sourceFile, uint32_t line) noexcept
        : mNext(nullptr), mSourceFile(sourceFile), mLine(line)
    {
    }
    ErrorContextBase(const ErrorContextBase& other);
    ErrorContextBase& operator=(const ErrorContextBase& other);
    virtual ~ErrorContextBase();  // deletes the rest of the chain

    // A copy of this link and of its tail; null when out of memory.
    virtual ErrorContextBase* Clone() const;
    virtual void Print(std::ostream& out) const;

    // Puts a clone of other (and its tail) behind the last link.
    void Append(const ErrorContextBase& other);

    const ErrorContextBase* GetNext() const noexcept { return mNext; }
    const char* GetSourceFile() const noexcept { return mSourceFile; }
    uint32_t GetLine() const noexcept { return mLine; }

protected:
    ErrorContextBase* mNext;
    const char* mSourceFile;  // not owned; may be null
    uint32_t mLine;
};

// Records that the code was translated.
class ChangeErrorContext : public ErrorContextBase {
public:
    ChangeErrorContext(const ErrorContextBase& where, uint32_t oldCode, uint32_t newCode);
    ChangeErrorContext(const ChangeErrorContext& other) = default;
    ChangeErrorContext& operator=(const ChangeErrorContext& other) = default;
    ~ChangeErrorContext() override;

    ErrorContextBase* Clone() const override;
    void Print(std::ostream& out) const override;

    uint32_t GetOldCode() const noexcept { return mOldCode; }
    uint32_t GetNewCode() const noexcept { return mNewCode; }

private:
    uint32_t mOldCode;
    uint32_t mNewCode;
};

// A message.
class CStringContext : public ErrorContextBase {
public:
    CStringContext(const char* sourceFile, uint32_t line, const char* text) noexcept;
    // A format whose directives are "%s", one per following text that is not
    // null; with a1 null the format is copied as is; a null format is empty.
    CStringContext(const char* sourceFile, uint32_t line, const char* format, const char* a1,
                   const char* a2 = nullptr, const char* a3 = nullptr) noexcept;
    CStringContext(const CStringContext& other);
    CStringContext& operator=(const CStringContext& other);
    ~CStringContext() override;

    ErrorContextBase* Clone() const override;
    void Print(std::ostream& out) const override;

    // Null when no memory was left for the copy.
    const char* GetText() const noexcept { return mText.Get(); }

private:
    zpErrorDetail::OwnedText mText;
};

class ExceptionBase {
public:
    ExceptionBase(uint32_t code, const char* sourceFile, uint32_t line) noexcept
        : mContexts(nullptr), mSourceFile(sourceFile), mLine(line), mCode(code)
    {
    }
    ExceptionBase(const ExceptionBase& other);
    ExceptionBase& operator=(const ExceptionBase& other);
    virtual ~ExceptionBase();

    // A copy of the most-derived type; null when out of memory.
    virtual ExceptionBase* Clone() const;
    // Throws a copy as the most-derived type.
    [[noreturn]] virtual void Throw() const;
    virtual void Print(std::ostream& out) const;

    void AddContext(const ErrorContextBase& context);
    // Records the change, sets the code, then appends context.
    void ChangeCode(uint32_t newCode, const ErrorContextBase& context);
    // Print, separator, then each context and separator.
    std::ostream& PrintAll(std::ostream& out, const char* separator) const;

    uint32_t GetCode() const noexcept { return mCode; }
    const char* GetSourceFile() const noexcept { return mSourceFile; }
    uint32_t GetLine() const noexcept { return mLine; }
    const ErrorContextBase* GetContexts() const noexcept { return mContexts; }

protected:
    ErrorContextBase* mContexts;
    const char* mSourceFile;  // not owned; may be null
    uint32_t mLine;
    uint32_t mCode;
};

// A caught std::exception: its type is kept, its what() text is not.
class StdException : public ExceptionBase {
public:
    StdException(const std::exception& exception, const char* sourceFile, uint32_t line) noexcept
        : ExceptionBase(10, sourceFile, line), mType(&typeid(exception))
    {
    }
    StdException(const StdException& other) = default;
    StdException& operator=(const StdException& other) = default;
    ~StdException() override;

    ExceptionBase* Clone() const override;
    [[noreturn]] void Throw() const override;
    void Print(std::ostream& out) const override;
    virtual const std::type_info& GetTypeInfo() const;
    virtual const char* GetTypeName() const;

private:
    const std::type_info* mType;
};

class Error_t {
public:
    Error_t() noexcept : mException(nullptr), mCode(8) {}
    Error_t(uint32_t code) noexcept : mException(nullptr), mCode(code) {}
    Error_t(const Error_t& other);
    explicit Error_t(const ExceptionBase& exception);
    ~Error_t();

    Error_t& operator=(const Error_t& other);
    Error_t& operator=(const ExceptionBase& exception);
    Error_t& operator=(uint32_t code);

    uint32_t GetCode() const noexcept { return mCode; }
    const ExceptionBase* GetException() const noexcept { return mException; }

    void AddContext(const ErrorContextBase& context);
    void ChangeCode(uint32_t newCode, const ErrorContextBase& context);
    void Print(std::ostream& out, const char* separator) const;
    [[noreturn]] void Throw() const;

private:
    ExceptionBase* mException;
    uint32_t mCode;
};

} // namespace rdlm
