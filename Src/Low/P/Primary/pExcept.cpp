// zpExceptionBase and its kin: described, cloned, raised, thrown and printed.

#include "Src/Low/P/Primary/pExcept.h"

#include <cstdlib>
#include <cxxabi.h>
#include <iomanip>
#include <new>
#include <ostream>
#include <sstream>

#include "Src/Low/P/Primary/pErrChain.h"
#include "Src/Low/P/Primary/pMaskText.h"

static const char kThisFile[] = "Src/Low/P/Primary/pExcept";

using Velanor::Osk::Vmo::ComponentFrameworkException;
using zpErrorDetail::OwnedText;

namespace {

// A copy of the exception as its own type; null when out of memory (the
// component base's copy may throw where the allocation did not).
template <class Exception>
zpExceptionBase* NewCopy(const Exception& exception)
{
    try {
        return new (std::nothrow) Exception(exception);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The code a component exception stands for: its "ErrorCode", or 190 without
// one. A code that would read as success after narrowing counts as none.
Error_t_t CodeOf(const ComponentFrameworkException& exception)
{
    auto code = static_cast<Error_t_t>(exception.GetErrorCode());
    return code != kNoError ? code : Error_t_t(190);
}

std::string ReadableTypeName(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = (status == 0 && name != nullptr) ? name : type.name();
    std::free(name);
    return result;
}

} // namespace

// ---- zpExceptionBase ----

zpExceptionBase::zpExceptionBase(Error_t_t code)
    : ComponentFrameworkException("zpExceptionBase(Error_t_t)", kThisFile, __LINE__),
      mContexts(nullptr),
      mSourceFile(nullptr),
      mLine(0),
      mCode(code)
{
    SetErrorCode(code, kThisFile, __LINE__);
}

zpExceptionBase::zpExceptionBase(Error_t_t code, const char* sourceFile, uint32_t line, bool record)
    : ComponentFrameworkException(sourceFile, static_cast<int32_t>(line), record),
      mContexts(nullptr),
      mSourceFile(sourceFile),
      mLine(line),
      mCode(code)
{
    if (record)
        SetErrorCode(code, sourceFile, static_cast<int32_t>(line));
}

zpExceptionBase::zpExceptionBase(const zpExceptionBase& other)
    : ComponentFrameworkException(other),
      mContexts(zpErrorDetail::CloneChain(other.mContexts)),
      mSourceFile(other.mSourceFile),
      mLine(other.mLine),
      mCode(other.mCode)
{
}

zpExceptionBase::zpExceptionBase(const ComponentFrameworkException& exception)
    : ComponentFrameworkException(exception),
      mContexts(nullptr),
      mSourceFile(exception.GetSourceFile()),
      mLine(static_cast<uint32_t>(exception.GetSourceLine())),
      mCode(CodeOf(exception))
{
    if (static_cast<Error_t_t>(exception.GetErrorCode()) == kNoError)
        SetErrorCode(mCode, kThisFile, __LINE__);
}

zpExceptionBase& zpExceptionBase::operator=(const zpExceptionBase& other)
{
    if (this == &other)
        return *this;
    zpErrorDetail::AssignChain(mContexts, other.mContexts);
    mSourceFile = other.mSourceFile;
    mLine = other.mLine;
    mCode = other.mCode;
    ComponentFrameworkException::operator=(other);
    return *this;
}

zpExceptionBase::~zpExceptionBase()
{
    delete mContexts;
}

const char* zpExceptionBase::Describe() const
{
    if (!DescribeCache.empty())
        return DescribeCache.c_str();
    std::ostringstream text;
    text << "zpExceptionBase: ErrorCode: " << mCode << "\n";
    if (mSourceFile != nullptr && mSourceFile[0] != '\0')
        text << "\tat " << mSourceFile << ": " << mLine << "\n";
    for (const zpErrorContextBase* link = mContexts; link != nullptr; link = link->GetNext()) {
        text << "\n";
        link->Print(text);
    }
    DescribeCache = text.str();
    return DescribeCache.c_str();
}

zpExceptionBase* zpExceptionBase::Clone() const
{
    return NewCopy(*this);
}

void zpExceptionBase::Raise() const
{
    Throw();
    std::abort(); // an override of Throw that returns breaks its contract
}

void zpExceptionBase::Throw() const
{
    throw zpExceptionBase(*this);
}

void zpExceptionBase::Print(std::ostream& out) const
{
    out << "zpExceptionBase: error code =";
    zpErrorDetail::PrintCodeField(out, mCode);
    out << " source file = ";
    zpErrorDetail::PrintSource(out, mSourceFile, mLine);
    if (mSourceFile == nullptr)
        return;
    try {
        std::string json;
        ToJson(json);
        zpMaskDigitRuns(json); // properties may quote values
        out << json;
    } catch (const std::exception& e) {
        out << "Exception while logging exception!! : " << e.what();
    }
}

void zpExceptionBase::AddContext(const zpErrorContextBase& context)
{
    zpErrorDetail::AddToChain(mContexts, context);
}

void zpExceptionBase::ChangeCode(Error_t_t newCode, const zpErrorContextBase& context)
{
    zpErrorDetail::ChangeChainCode<zpChangeErrorContext>(mContexts, mCode, newCode, context);
}

std::ostream& zpExceptionBase::PrintAll(std::ostream& out, const char* separator) const
{
    return zpErrorDetail::PrintWithChain(out, *this, mContexts, separator);
}

// ---- zpCStringException ----

zpCStringException::zpCStringException(Error_t_t code, const char* sourceFile, uint32_t line,
                                       const char* text)
    : zpExceptionBase(code, sourceFile, line, true), mText(OwnedText::CopyOf(text))
{
}

zpCStringException::zpCStringException(const zpCStringException& other) = default;
zpCStringException& zpCStringException::operator=(const zpCStringException& other) = default;
zpCStringException::~zpCStringException() = default;

zpExceptionBase* zpCStringException::Clone() const
{
    return NewCopy(*this);
}

void zpCStringException::Throw() const
{
    throw zpCStringException(*this);
}

void zpCStringException::Print(std::ostream& out) const
{
    zpErrorDetail::PrintTextHead(out, "zpCStringException", mText.Get());
    zpExceptionBase::Print(out);
}

// ---- zpStdException ----

zpStdException::zpStdException(const std::exception& exception, const char* sourceFile, uint32_t line)
    : zpExceptionBase(21, sourceFile, line, true),
      mType(&typeid(exception)),
      mTypeName(ReadableTypeName(typeid(exception))),
      mWhat(zpMaskedText(exception.what()))
{
    DescribeCache = mWhat;
}

zpStdException::zpStdException(const zpStdException& other)
    : zpExceptionBase(other), mType(other.mType), mTypeName(other.mTypeName), mWhat(other.mWhat)
{
    DescribeCache = mWhat;
}

zpStdException& zpStdException::operator=(const zpStdException& other)
{
    if (this == &other)
        return *this;
    zpExceptionBase::operator=(other);
    mType = other.mType;
    mTypeName = other.mTypeName;
    mWhat = other.mWhat;
    DescribeCache = mWhat;
    return *this;
}

zpStdException::~zpStdException() = default;

const char* zpStdException::Describe() const
{
    if (DescribeCache.empty())
        DescribeCache = mWhat;
    return DescribeCache.c_str();
}

zpExceptionBase* zpStdException::Clone() const
{
    return NewCopy(*this);
}

void zpStdException::Throw() const
{
    throw zpStdException(*this);
}

void zpStdException::Print(std::ostream& out) const
{
    out << "zpStdException: type_info name from std::exception = " << mTypeName << ", what() = " << mWhat
        << zpErrorDetail::kInheritedNote;
    zpExceptionBase::Print(out);
}

const std::type_info& zpStdException::GetTypeInfo() const
{
    return *mType;
}

const char* zpStdException::GetTypeName() const
{
    return mTypeName.c_str();
}
