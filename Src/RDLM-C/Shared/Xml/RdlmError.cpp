// The shared library's error contexts and exception: cloned, chained and printed.

#include "Src/RDLM-C/Shared/Xml/RdlmError.h"

#include <iomanip>
#include <new>
#include <ostream>

#include "Src/Low/P/Primary/pErrChain.h"

namespace rdlm {

using zpErrorDetail::OwnedText;

namespace {

// Implements an error status that owns an optional exception, which in turn owns a linked chain of
// contexts. Copies are deep and go through the virtual Clone, so derived types survive; Clone
// allocates without throwing and may return null. Error_t therefore keeps the code beside the
// exception and stays usable without one. Adding a context or changing the code creates the
// exception on demand, and printing or throwing uses it when it is there.
const char* Sep(const char* separator)
{
    return separator != nullptr ? separator : "";
}

} // namespace

// ---- contexts ----

ErrorContextBase::ErrorContextBase(const ErrorContextBase& other)
    : mNext(zpErrorDetail::CloneChain(other.mNext)), mSourceFile(other.mSourceFile), mLine(other.mLine)
{
}

ErrorContextBase& ErrorContextBase::operator=(const ErrorContextBase& other)
{
    if (this == &other)
        return *this;
    zpErrorDetail::AssignChain(mNext, other.mNext);
    // Just the pointer is copied, so the file name must outlive every copy of the context, as a
    // __FILE__ literal does.
    mSourceFile = other.mSourceFile;
    mLine = other.mLine;
    return *this;
}

ErrorContextBase::~ErrorContextBase()
{
    zpErrorDetail::DeleteChain(mNext, &ErrorContextBase::mNext);
}

// The copy constructor clones the tail as well, so cloning a link in the middle brings along
// everything behind it. A derived context must override this, or its clone is cut down to the base
// part.
ErrorContextBase* ErrorContextBase::Clone() const
{
    return new (std::nothrow) ErrorContextBase(*this);
}

void ErrorContextBase::Print(std::ostream& out) const
{
    out << "ErrorContextBase: source file = ";
    zpErrorDetail::PrintSource(out, mSourceFile, mLine);
}

void ErrorContextBase::Append(const ErrorContextBase& other)
{
    zpErrorDetail::AppendClone(this, other, &ErrorContextBase::mNext);
}

// Copying where through the base constructor takes over its source place and also the links behind
// it.
ChangeErrorContext::ChangeErrorContext(const ErrorContextBase& where, uint32_t oldCode,
                                       uint32_t newCode)
    : ErrorContextBase(where), mOldCode(oldCode), mNewCode(newCode)
{
}

ChangeErrorContext::~ChangeErrorContext() = default;

ErrorContextBase* ChangeErrorContext::Clone() const
{
    return new (std::nothrow) ChangeErrorContext(*this);
}

void ChangeErrorContext::Print(std::ostream& out) const
{
    zpErrorDetail::PrintChangeHead(out, "ChangeErrorContext", mOldCode, mNewCode);
    ErrorContextBase::Print(out);
}

// Keeps its own copy of the text, so the caller's buffer need not outlive the constructor.
CStringContext::CStringContext(const char* sourceFile, uint32_t line, const char* text) noexcept
    : ErrorContextBase(sourceFile, line), mText(OwnedText::CopyOf(text))
{
}

CStringContext::CStringContext(const char* sourceFile, uint32_t line, const char* format,
                               const char* a1, const char* a2, const char* a3) noexcept
    : ErrorContextBase(sourceFile, line), mText(OwnedText::Format(format, a1, a2, a3))
{
}

CStringContext::CStringContext(const CStringContext& other) = default;
CStringContext& CStringContext::operator=(const CStringContext& other) = default;
CStringContext::~CStringContext() = default;

ErrorContextBase* CStringContext::Clone() const
{
    return new (std::nothrow) CStringContext(*this);
}

void CStringContext::Print(std::ostream& out) const
{
    zpErrorDetail::PrintTextHead(out, "CStringContext", mText.Get());
    ErrorContextBase::Print(out);
}

// ---- exceptions ----

ExceptionBase::ExceptionBase(const ExceptionBase& other)
    : mContexts(zpErrorDetail::CloneChain(other.mContexts)),
      mSourceFile(other.mSourceFile),
      mLine(other.mLine),
      mCode(other.mCode)
{
}

ExceptionBase& ExceptionBase::operator=(const ExceptionBase& other)
{
    if (this == &other)
        return *this;
    zpErrorDetail::AssignChain(mContexts, other.mContexts);
    mSourceFile = other.mSourceFile;
    mLine = other.mLine;
    mCode = other.mCode;
    return *this;
}

ExceptionBase::~ExceptionBase()
{
    // Deleting the head is enough: its virtual destructor deletes the links behind it, and
    // deleting null does nothing.
    delete mContexts;
}

ExceptionBase* ExceptionBase::Clone() const
{
    return new (std::nothrow) ExceptionBase(*this);
}

// A throw expression uses the static type of its operand, so each derived exception has to
// override this to be caught as itself. The thrown copy has its own clone of the context chain.
void ExceptionBase::Throw() const
{
    throw ExceptionBase(*this);
}

void ExceptionBase::Print(std::ostream& out) const
{
    out << "ExceptionBase: error code =";
    zpErrorDetail::PrintCodeField(out, mCode);
    out << " source file = ";
    zpErrorDetail::PrintSource(out, mSourceFile, mLine);
}

void ExceptionBase::AddContext(const ErrorContextBase& context)
{
    zpErrorDetail::AddToChain(mContexts, context);
}

// Passes ChangeErrorContext as the link type that records the old and new codes in the chain.
void ExceptionBase::ChangeCode(uint32_t newCode, const ErrorContextBase& context)
{
    zpErrorDetail::ChangeChainCode<ChangeErrorContext>(mContexts, mCode, newCode, context);
}

std::ostream& ExceptionBase::PrintAll(std::ostream& out, const char* separator) const
{
    return zpErrorDetail::PrintWithChain(out, *this, mContexts, separator);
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

// The type_info has static storage duration, so the reference stays valid after the wrapped
// exception is gone.
const std::type_info& StdException::GetTypeInfo() const
{
    return *mType;
}

const char* StdException::GetTypeName() const
{
    // The text is implementation-defined: good for a log, but not for comparing types across
    // compilers.
    return mType->name();
}

// ---- the status ----

Error_t::Error_t(const Error_t& other)
    : mException(other.mException != nullptr ? other.mException->Clone() : nullptr),
      mCode(other.mCode)
{
}

// The code is taken from the exception itself, so it is right even when Clone runs out of memory
// and returns null.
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
    // The clone is made before the old exception is deleted. If it fails, the status ends up with
    // the new code and no exception.
    ExceptionBase* copy = other.mException != nullptr ? other.mException->Clone() : nullptr;
    delete mException;
    mException = copy;
    mCode = other.mCode;
    return *this;
}

Error_t& Error_t::operator=(const ExceptionBase& exception)
{
    // Covers assigning a status its own GetException(). Without this return the object would be
    // deleted below and then read for its code.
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
    // A plain code starts afresh: the former exception and its contexts are dropped.
    delete mException;
    mException = nullptr;
    mCode = code;
    return *this;
}

void Error_t::AddContext(const ErrorContextBase& context)
{
    if (mException == nullptr) {
        // Contexts hang on an exception, so a status with just a code gets one first, carrying
        // that code and no source place. When memory runs out, the context is dropped and the code
        // stays.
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
        // Without an exception there is no chain to hold a change record: a status of 8 changed to
        // 20 gets an exception with code 20, placed where the context was made, and that context
        // as its link.
        mException = new (std::nothrow)
            ExceptionBase(newCode, context.GetSourceFile(), context.GetLine());
        if (mException != nullptr)
            mException->AddContext(context);
    }
    // Set on both branches, even after a failed allocation, so that GetCode agrees with the
    // exception whenever there is one.
    mCode = newCode;
}

void Error_t::Print(std::ostream& out, const char* separator) const
{
    if (mException != nullptr) {
        mException->PrintAll(out, separator);
        return;
    }
    out << "Error_t: error code =";
    zpErrorDetail::PrintCodeField(out, mCode);
    out << Sep(separator);
}

void Error_t::Throw() const
{
    // Does not return. The virtual call throws the most-derived type with its contexts, so the
    // line below is reached only by a status without an exception, which throws a bare
    // ExceptionBase with a null source file.
    if (mException != nullptr)
        mException->Throw();
    throw ExceptionBase(mCode, nullptr, 0);
}

} // namespace rdlm
