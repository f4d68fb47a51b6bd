#include "Src/RDLM-C/Shared/Xml/RdlmError.h"

#include <cstring>
#include <iomanip>
#include <new>
#include <ostream>

namespace rdlm {

namespace {

const char kNullTextNote[] = "pointer is NULL (probably ran out of memory during error handling)";

char* CopyText(const char* text) noexcept
{
    if (text == nullptr)
        return nullptr;
    const size_t length = std::strlen(text);
    char* copy = new (std::nothrow) char[length + 1];
    if (copy != nullptr)
        std::memcpy(copy, text, length + 1);
    return copy;
}

// Each "%s" takes the next text; every other character, and a "%s" without a
// text left, is copied as it stands: the format is never handed to printf.
char* FormatText(const char* format, const char* const* args, int argCount) noexcept
{
    size_t room = std::strlen(format) + 1;
    for (int i = 0; i < argCount; ++i)
        room += std::strlen(args[i]);
    char* out = new (std::nothrow) char[room];
    if (out == nullptr)
        return nullptr;
    char* p = out;
    int next = 0;
    for (const char* f = format; *f != '\0'; ++f) {
        if (f[0] == '%' && f[1] == 's' && next < argCount) {
            const size_t n = std::strlen(args[next]);
            std::memcpy(p, args[next], n);
            p += n;
            ++next;
            ++f;
        } else {
            *p++ = *f;
        }
    }
    *p = '\0';
    return out;
}

void DeleteChain(ErrorContextBase* head) noexcept
{
    delete head;
}

const char* Sep(const char* separator)
{
    return separator != nullptr ? separator : "";
}

} // namespace

// ---- contexts ----

ErrorContextBase::ErrorContextBase(const ErrorContextBase& other)
    : mNext(other.mNext != nullptr ? other.mNext->Clone() : nullptr),
      mSourceFile(other.mSourceFile),
      mLine(other.mLine)
{
}

ErrorContextBase& ErrorContextBase::operator=(const ErrorContextBase& other)
{
    if (this == &other)
        return *this;
    ErrorContextBase* tail = other.mNext != nullptr ? other.mNext->Clone() : nullptr;
    DeleteChain(mNext);
    mNext = tail;
    mSourceFile = other.mSourceFile;
    mLine = other.mLine;
    return *this;
}

ErrorContextBase::~ErrorContextBase()
{
    // Unlinked one by one so that a long chain does not recurse per link.
    ErrorContextBase* link = mNext;
    while (link != nullptr) {
        ErrorContextBase* after = link->mNext;
        link->mNext = nullptr;
        delete link;
        link = after;
    }
}

ErrorContextBase* ErrorContextBase::Clone() const
{
    return new (std::nothrow) ErrorContextBase(*this);
}

void ErrorContextBase::Print(std::ostream& out) const
{
    out << "ErrorContextBase: source file = ";
    if (mSourceFile != nullptr)
        out << mSourceFile << ", line " << mLine;
    else
        out << "unspecified";
}

void ErrorContextBase::Append(const ErrorContextBase& other)
{
    ErrorContextBase* last = this;
    while (last->mNext != nullptr)
        last = last->mNext;
    last->mNext = other.Clone();
}

ChangeErrorContext::ChangeErrorContext(const ErrorContextBase& where, uint32_t oldCode,
                                       uint32_t newCode)
    : ErrorContextBase(where.GetSourceFile(), where.GetLine()), mOldCode(oldCode), mNewCode(newCode)
{
}

ChangeErrorContext::~ChangeErrorContext() = default;

ErrorContextBase* ChangeErrorContext::Clone() const
{
    return new (std::nothrow) ChangeErrorContext(*this);
}

void ChangeErrorContext::Print(std::ostream& out) const
{
    out << "ChangeErrorContext: old error code = " << mOldCode << " new error code = " << mNewCode
        << "\n Inherited info follows\n";
    ErrorContextBase::Print(out);
}

CStringContext::CStringContext(const char* sourceFile, uint32_t line, const char* text) noexcept
    : ErrorContextBase(sourceFile, line), mText(CopyText(text))
{
}

CStringContext::CStringContext(const char* sourceFile, uint32_t line, const char* format,
                               const char* a1, const char* a2, const char* a3) noexcept
    : ErrorContextBase(sourceFile, line), mText(nullptr)
{
    if (format == nullptr) {
        mText = CopyText("");
        return;
    }
    if (a1 == nullptr) {
        mText = CopyText(format);
        return;
    }
    const char* args[3] = {a1, a2, a3};
    int count = 1;
    if (a2 != nullptr)
        count = a3 != nullptr ? 3 : 2;
    mText = FormatText(format, args, count);
}

CStringContext::CStringContext(const CStringContext& other)
    : ErrorContextBase(other), mText(CopyText(other.mText))
{
}

CStringContext& CStringContext::operator=(const CStringContext& other)
{
    if (this == &other)
        return *this;
    ErrorContextBase::operator=(other);
    delete[] mText;
    mText = CopyText(other.mText);
    return *this;
}

CStringContext::~CStringContext()
{
    delete[] mText;
}

ErrorContextBase* CStringContext::Clone() const
{
    return new (std::nothrow) CStringContext(*this);
}

void CStringContext::Print(std::ostream& out) const
{
    out << "CStringContext: string ";
    if (mText != nullptr)
        out << "= " << mText;
    else
        out << kNullTextNote;
    out << "\n Inherited info follows\n";
    ErrorContextBase::Print(out);
}

// ---- exceptions ----

ExceptionBase::ExceptionBase(const ExceptionBase& other)
    : mContexts(other.mContexts != nullptr ? other.mContexts->Clone() : nullptr),
      mSourceFile(other.mSourceFile),
      mLine(other.mLine),
      mCode(other.mCode)
{
}

ExceptionBase& ExceptionBase::operator=(const ExceptionBase& other)
{
    if (this == &other)
        return *this;
    ErrorContextBase* chain = other.mContexts != nullptr ? other.mContexts->Clone() : nullptr;
    DeleteChain(mContexts);
    mContexts = chain;
    mSourceFile = other.mSourceFile;
    mLine = other.mLine;
    mCode = other.mCode;
    return *this;
}

ExceptionBase::~ExceptionBase()
{
    DeleteChain(mContexts);
}

ExceptionBase* ExceptionBase::Clone() const
{
    return new (std::nothrow) ExceptionBase(*this);
}

void ExceptionBase::Throw() const
{
    throw ExceptionBase(*this);
}

void ExceptionBase::Print(std::ostream& out) const
{
    out << "ExceptionBase: error code =" << std::setw(6) << mCode << std::setw(0) << " source file = ";
    if (mSourceFile != nullptr)
        out << mSourceFile << ", line " << mLine;
    else
        out << "unspecified";
}

void ExceptionBase::AddContext(const ErrorContextBase& context)
{
    if (mContexts == nullptr)
        mContexts = context.Clone();
    else
        mContexts->Append(context);
}

void ExceptionBase::ChangeCode(uint32_t newCode, const ErrorContextBase& context)
{
    AddContext(ChangeErrorContext(context, mCode, newCode));
    mCode = newCode;
    AddContext(context);
}

std::ostream& ExceptionBase::PrintAll(std::ostream& out, const char* separator) const
{
    Print(out);
    out << Sep(separator);
    for (const ErrorContextBase* c = mContexts; c != nullptr; c = c->GetNext()) {
        c->Print(out);
        out << Sep(separator);
    }
    return out;
}

StdException::~StdException() = default;

ExceptionBase* StdException::Clone() const
{
    return new (std::nothrow) StdException(*this);
}

void StdException::Throw() const
{
    throw StdException(*this);
}

void StdException::Print(std::ostream& out) const
{
    out << "StdException: type_info name from std::exception = " << GetTypeName() << "\n"
        << " Inherited info follows\n";
    ExceptionBase::Print(out);
}

const std::type_info& StdException::GetTypeInfo() const
{
    return *mType;
}

const char* StdException::GetTypeName() const
{
    return mType->name();
}

// ---- the status ----

Error_t::Error_t(const Error_t& other)
    : mException(other.mException != nullptr ? other.mException->Clone() : nullptr),
      mCode(other.mCode)
{
}

Error_t::Error_t(const ExceptionBase& exception)
    : mException(exception.Clone()), mCode(exception.GetCode())
{
}

Error_t::~Error_t()
{
    delete mException;
}

Error_t& Error_t::operator=(const Error_t& other)
{
    if (this == &other)
        return *this;
    ExceptionBase* copy = other.mException != nullptr ? other.mException->Clone() : nullptr;
    delete mException;
    mException = copy;
    mCode = other.mCode;
    return *this;
}

Error_t& Error_t::operator=(const ExceptionBase& exception)
{
    if (&exception == mException)
        return *this;
    ExceptionBase* copy = exception.Clone();
    delete mException;
    mException = copy;
    mCode = exception.GetCode();
    return *this;
}

Error_t& Error_t::operator=(uint32_t code)
{
    delete mException;
    mException = nullptr;
    mCode = code;
    return *this;
}

void Error_t::AddContext(const ErrorContextBase& context)
{
    if (mException == nullptr) {
        mException = new (std::nothrow) ExceptionBase(mCode, "", 0);
        if (mException == nullptr)
            return;
    }
    mException->AddContext(context);
}

void Error_t::ChangeCode(uint32_t newCode, const ErrorContextBase& context)
{
    if (mException != nullptr) {
        mException->ChangeCode(newCode, context);
    } else {
        mException = new (std::nothrow)
            ExceptionBase(newCode, context.GetSourceFile(), context.GetLine());
        if (mException != nullptr)
            mException->AddContext(context);
    }
    mCode = newCode;
}

void Error_t::Print(std::ostream& out, const char* separator) const
{
    if (mException != nullptr) {
        mException->PrintAll(out, separator);
        return;
    }
    out << "Error_t: error code =" << std::setw(6) << mCode << std::setw(0) << Sep(separator);
}

void Error_t::Throw() const
{
    if (mException != nullptr)
        mException->Throw();
    throw ExceptionBase(mCode, nullptr, 0);
}

} // namespace rdlm
