// zpError: the status that nearly every framework operation returns or fills.
//
// A 16-bit code (0 = success, 11 = not yet set) and, only once somebody adds
// context, an owned exception carrying the chain of contexts. The success path
// stores a code and a null pointer and nothing else.
//
// Calling convention: an operation that can fail returns a zpError; one that
// cannot return a status takes `zpError& rError` first and does nothing when
// rError already holds a nonzero code.
#pragma once

#include <cstdint>
#include <iosfwd>

using Error_t_t = uint16_t;
inline constexpr Error_t_t kNoError = 0;

class zpExceptionBase;
class zpErrorContextBase;
namespace Velanor { namespace Osk { namespace Vmo { class ComponentFrameworkException; } } }

class zpError {
public:
    zpError() noexcept : mException(nullptr), mCode(11) {}
    zpError(Error_t_t code) noexcept : mException(nullptr), mCode(code) {}
    // Inline for the plain code; only an error with context goes out of line.
    zpError(const zpError& other) : mException(nullptr), mCode(other.mCode)
    {
        if (other.mException != nullptr)
            CopyException(other);
    }
    zpError(zpError&& other) noexcept : mException(other.mException), mCode(other.mCode)
    {
        other.mException = nullptr;
    }
    explicit zpError(const zpExceptionBase& exception);
    explicit zpError(const Velanor::Osk::Vmo::ComponentFrameworkException& exception);
    ~zpError()
    {
        if (mException != nullptr)
            DropException();
    }

    zpError& operator=(const zpError& other);
    zpError& operator=(zpError&& other) noexcept
    {
        if (this != &other) {
            if (mException != nullptr)
                DropException();
            mException = other.mException;
            mCode = other.mCode;
            other.mException = nullptr;
        }
        return *this;
    }
    zpError& operator=(const zpExceptionBase& exception);
    zpError& operator=(Error_t_t code)
    {
        if (mException != nullptr)
            DropException();
        mCode = code;
        return *this;
    }

    Error_t_t GetCode() const noexcept { return mCode; }
    bool IsError() const noexcept { return mCode != kNoError; }
    bool IsOK() const noexcept { return mCode == kNoError; }

    // The owned exception, or null while the error is a bare code.
    const zpExceptionBase* GetException() const noexcept { return mException; }
    zpExceptionBase* GetException() noexcept { return mException; }

    void AddContext(const zpErrorContextBase& context);
    void ChangeCode(Error_t_t newCode, const zpErrorContextBase& context);
    void Print(std::ostream& out, const char* separator) const;
    [[noreturn]] void Throw() const;

private:
    void CopyException(const zpError& other);
    // Deletes the exception and leaves the pointer null.
    void DropException() noexcept;

    zpExceptionBase* mException;
    Error_t_t mCode;
};

// The context records are part of the error's interface: callers write
// rError.AddContext(zpCStringContext(kThisFile, __LINE__, "...")).
#include "Src/Low/P/Primary/pErrCtx.h"
