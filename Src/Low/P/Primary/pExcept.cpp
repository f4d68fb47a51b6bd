#include "Src/Low/P/Primary/pExcept.h"

#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <iomanip>
#include <new>
#include <ostream>
#include <sstream>

static const char kThisFile[] = "Src/Low/P/Primary/pExcept";

using Velanor::Osk::Vmo::ComponentFrameworkException;

namespace {

const char kNullTextNote[] = "pointer is NULL (probably ran out of memory during error handling)";

char* CopyText(const char* text) noexcept
{
    if (text == nullptr)
        return nullptr;
    size_t length = std::strlen(text);
    char* copy = new (std::nothrow) char[length + 1];
    if (copy != nullptr)
        std::memcpy(copy, text, length + 1);
    return copy;
}

zpErrorContextBase* CloneChain(const zpErrorContextBase* chain) noexcept
{
    return chain != nullptr ? chain->Clone() : nullptr;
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
      mContexts(CloneChain(other.mContexts)),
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
    zpErrorContextBase* chain = CloneChain(other.mContexts);
    delete mContexts;
    mContexts = chain;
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
    try {
        return new (std::nothrow) zpExceptionBase(*this);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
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
    out << "zpExceptionBase: error code =" << std::setw(6) << mCode << " source file = ";
    if (mSourceFile == nullptr) {
        out << "unspecified";
        return;
    }
    out << mSourceFile << ", line " << mLine;
    try {
        std::string json;
        out << ToJson(json);
    } catch (const std::exception& e) {
        out << "Exception while logging exception!! : " << e.what();
    }
}

void zpExceptionBase::AddContext(const zpErrorContextBase& context)
{
    if (mContexts == nullptr)
        mContexts = context.Clone();
    else
        mContexts->Append(context);
}

void zpExceptionBase::ChangeCode(Error_t_t newCode, const zpErrorContextBase& context)
{
    AddContext(zpChangeErrorContext(context, mCode, newCode));
    mCode = newCode;
    AddContext(context);
}

std::ostream& zpExceptionBase::PrintAll(std::ostream& out, const char* separator) const
{
    if (separator == nullptr)
        separator = "";
    Print(out);
    out << separator;
    for (const zpErrorContextBase* link = mContexts; link != nullptr; link = link->GetNext()) {
        link->Print(out);
        out << separator;
    }
    return out;
}

// ---- zpCStringException ----

zpCStringException::zpCStringException(Error_t_t code, const char* sourceFile, uint32_t line,
                                       const char* text)
    : zpExceptionBase(code, sourceFile, line, true), mText(CopyText(text))
{
}

zpCStringException::zpCStringException(const zpCStringException& other)
    : zpExceptionBase(other), mText(CopyText(other.mText))
{
}

zpCStringException& zpCStringException::operator=(const zpCStringException& other)
{
    if (this == &other)
        return *this;
    zpExceptionBase::operator=(other);
    delete[] mText;
    mText = CopyText(other.mText);
    return *this;
}

zpCStringException::~zpCStringException()
{
    delete[] mText;
}

zpExceptionBase* zpCStringException::Clone() const
{
    try {
        return new (std::nothrow) zpCStringException(*this);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void zpCStringException::Throw() const
{
    throw zpCStringException(*this);
}

void zpCStringException::Print(std::ostream& out) const
{
    out << "zpCStringException: string ";
    if (mText != nullptr)
        out << "= " << mText;
    else
        out << kNullTextNote;
    out << "\n Inherited info follows\n";
    zpExceptionBase::Print(out);
}

// ---- zpStdException ----

zpStdException::zpStdException(const std::exception& exception, const char* sourceFile, uint32_t line)
    : zpExceptionBase(21, sourceFile, line, true),
      mType(&typeid(exception)),
      mTypeName(ReadableTypeName(typeid(exception))),
      mWhat(exception.what())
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
    try {
        return new (std::nothrow) zpStdException(*this);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void zpStdException::Throw() const
{
    throw zpStdException(*this);
}

void zpStdException::Print(std::ostream& out) const
{
    out << "zpStdException: type_info name from std::exception = " << mTypeName << ", what() = " << mWhat
        << "\n Inherited info follows\n";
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
