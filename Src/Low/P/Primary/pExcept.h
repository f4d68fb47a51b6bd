// zpExceptionBase and its kin: the exception object behind a zpError.
//
// A bare error code costs nothing; once a layer adds context, the error gets
// one of these. It records the code, where it was raised, a back trace, and
// the chain of contexts each layer added on the way up. It is at the same time
// a component-framework exception, so handlers of either world catch it.
// zpCStringException carries a message; zpStdException wraps a caught
// std::exception (code 21).
#pragma once

#include <cstdint>
#include <cstddef>
#include <iosfwd>
#include <new>
#include <string>
#include <typeinfo>

#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrText.h"
#include "Src/Low/P/Primary/pError.h"
#include "System/src/ComponentFrameworkException.h"

class zpExceptionBase : public Velanor::Osk::Vmo::ComponentFrameworkException {
public:
    // For throwing a bare code: always takes a back trace and records the code.
    explicit zpExceptionBase(Error_t_t code);
    // record: take a back trace and store the code as "ErrorCode" property.
    zpExceptionBase(Error_t_t code, const char* sourceFile, uint32_t line, bool record);
    zpExceptionBase(const zpExceptionBase& other);
    // Converts a caught component exception; without "ErrorCode" the code is 190.
    explicit zpExceptionBase(const Velanor::Osk::Vmo::ComponentFrameworkException& exception);
    zpExceptionBase& operator=(const zpExceptionBase& other);
    ~zpExceptionBase() override;

    // Built once at the first call; contexts added later do not appear in it.
    const char* Describe() const override;
    // A copy of the most-derived type; null when out of memory.
    virtual zpExceptionBase* Clone() const;
    [[noreturn]] virtual void Raise() const;
    // Throws a copy as the most-derived type.
    [[noreturn]] virtual void Throw() const;
    virtual void Print(std::ostream& out) const;

    Error_t_t GetErrorCode() const noexcept { return mCode; }
    const char* GetFile() const noexcept { return mSourceFile; }
    uint32_t GetLine() const noexcept { return mLine; }
    const zpErrorContextBase* GetContexts() const noexcept { return mContexts; }

    void AddContext(const zpErrorContextBase& context);
    // Records the change (old and new code) and then context, and takes newCode.
    void ChangeCode(Error_t_t newCode, const zpErrorContextBase& context);
    // The exception, then each context, each followed by separator.
    std::ostream& PrintAll(std::ostream& out, const char* separator) const;

protected:
    zpErrorContextBase* mContexts;
    const char* mSourceFile; // not owned; may be null
    uint32_t mLine;
    Error_t_t mCode;
};

class zpCStringException : public zpExceptionBase {
public:
    zpCStringException(Error_t_t code, const char* sourceFile, uint32_t line, const char* text);
    zpCStringException(const zpCStringException& other);
    zpCStringException& operator=(const zpCStringException& other);
    ~zpCStringException() override;

    zpExceptionBase* Clone() const override;
    [[noreturn]] void Throw() const override;
    void Print(std::ostream& out) const override;

    // Null when no memory was left for the copy.
    const char* GetText() const noexcept { return mText.Get(); }

private:
    zpErrorDetail::OwnedText mText;
};

class zpStdException : public zpExceptionBase {
public:
    zpStdException(const std::exception& exception, const char* sourceFile, uint32_t line);
    zpStdException(const zpStdException& other);
    zpStdException& operator=(const zpStdException& other);
    ~zpStdException() override;

    // The caught exception's what() text.
    const char* Describe() const override;
    zpExceptionBase* Clone() const override;
    [[noreturn]] void Throw() const override;
    void Print(std::ostream& out) const override;

    virtual const std::type_info& GetTypeInfo() const;
    virtual const char* GetTypeName() const;

private:
    const std::type_info* mType;
    std::string mTypeName;
    std::string mWhat;
};

// The framework's out-of-memory exception: a bad_alloc that names the size of
// the request that failed, so that a guard can say how much was asked for.
class zpBadAlloc : public std::bad_alloc {
public:
    explicit zpBadAlloc(size_t requestSize) noexcept : mRequestSize(requestSize) {}
    size_t GetRequestSize() const noexcept { return mRequestSize; }
    const char* what() const noexcept override { return "zpBadAlloc"; }

private:
    size_t mRequestSize;
};
