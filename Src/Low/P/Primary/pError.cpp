// The whole of zpError: exceptions carried, contexts added, printed and thrown.

#include "Src/Low/P/Primary/pError.h"

#include <iomanip>
#include <new>
#include <ostream>

#include "Src/Low/P/Primary/pErrChain.h"
#include "Src/Low/P/Primary/pExcept.h"

static const char kThisFile[] = "Src/Low/P/Primary/pError";

using Velanor::Osk::Vmo::ComponentFrameworkException;

namespace {

zpExceptionBase* CloneOf(const zpExceptionBase* exception) noexcept
{
    return exception != nullptr ? exception->Clone() : nullptr;
}

} // namespace

void zpError::CopyException(const zpError& other) { mException = CloneOf(other.mException); }

void zpError::DropException() noexcept
{
    delete mException;
    mException = nullptr;
}

zpError::zpError(const zpExceptionBase& exception)
    : mException(exception.Clone()), mCode(exception.GetErrorCode())
{
}

zpError::zpError(const ComponentFrameworkException& exception) : mException(nullptr), mCode(190)
{
    // One of ours caught as a component exception keeps its type and code.
    if (auto* own = dynamic_cast<const zpExceptionBase*>(&exception)) {
        mException = own->Clone();
        mCode = own->GetErrorCode();
        return;
    }
    try {
        mException = new (std::nothrow) zpExceptionBase(exception);
    } catch (const std::bad_alloc&) {
        mException = nullptr;
    }
    if (mException != nullptr) {
        mCode = mException->GetErrorCode();
    } else {
        auto code = static_cast<Error_t_t>(exception.GetErrorCode());
        mCode = code != kNoError ? code : Error_t_t(190);
    }
}

zpError& zpError::operator=(const zpError& other)
{
    if (this == &other)
        return *this;
    zpExceptionBase* copy = CloneOf(other.mException);
    delete mException;
    mException = copy;
    mCode = other.mCode;
    return *this;
}

zpError& zpError::operator=(const zpExceptionBase& exception)
{
    // Clone first: exception may be the one this error holds.
    zpExceptionBase* copy = exception.Clone();
    Error_t_t code = exception.GetErrorCode();
    delete mException;
    mException = copy;
    mCode = code;
    return *this;
}

void zpError::AddContext(const zpErrorContextBase& context)
{
    if (mException == nullptr) {
        // An expected miss (500) gets neither back trace nor "ErrorCode".
        try {
            mException = new (std::nothrow) zpExceptionBase(mCode, "", 0, mCode != 500);
        } catch (const std::bad_alloc&) {
            mException = nullptr;
        }
        if (mException == nullptr)
            return;
    }
    mException->AddContext(context);
}

void zpError::ChangeCode(Error_t_t newCode, const zpErrorContextBase& context)
{
    if (mException == nullptr) {
        try {
            mException = new (std::nothrow) zpExceptionBase(mCode, kThisFile, __LINE__, true);
        } catch (const std::bad_alloc&) {
            mException = nullptr;
        }
        if (mException == nullptr) {
            mCode = newCode;
            return;
        }
    }
    mException->ChangeCode(newCode, context);
    mCode = newCode;
}

void zpError::Print(std::ostream& out, const char* separator) const
{
    if (separator == nullptr)
        separator = "";
    if (mException != nullptr) {
        mException->PrintAll(out, separator);
        return;
    }
    out << "zpError: error code =";
    zpErrorDetail::PrintCodeField(out, mCode);
    out << separator;
}

void zpError::Throw() const
{
    if (mException != nullptr)
        mException->Throw();
    throw zpExceptionBase(mCode);
}
