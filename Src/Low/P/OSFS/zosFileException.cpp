// The whole of zosFileException and zosFileException_ferror: errors that name the file.

#include "Src/Low/P/OSFS/zosFileException.h"

#include <new>
#include <ostream>

// Carries a file failure from the place that notices it to whoever catches it, along with a copy
// of the file object. The constructor stores the full name as a property. Raise turns code 117
// into a FileNotFoundException, and the converting constructor reads that property to turn it
// back. Clone and Throw copy the object by its own class, so a derived class has to override both,
// as zosFileException_ferror does to keep its extra code.
static const char kThisFile[] = "Src/Low/P/OSFS/zosFileException";

using Velanor::Osk::Vmo::ComponentFrameworkException;
using Velanor::Osk::Vmo::FileNotFoundException;

zosFileException::zosFileException(uint16_t code, const char* sourceFile, uint32_t line, const zosFile& file)
    : zpExceptionBase(code, sourceFile, line, code != 117), mFile(file)
{
    // The copy must not share the open handle with the caller's file, so it is dropped before
    // anything else uses mFile.
    mFile.ForgetHandle();
    // Recorded for every code, 117 included, so that the name survives the
    // trip through the component framework's FileNotFoundException.
    zpString full;
    if (mFile.GetFullName(full).IsOK())
        AddProperty("FileNotFound", std::string(full.GetText()), kThisFile, __LINE__);
}

zosFileException::zosFileException(const FileNotFoundException& source) : zpExceptionBase(source)
{
    // mFile stays default-constructed here, so this text is the one place a converted exception
    // keeps the name for Print.
    mFileNameText = source.GetProperty("FileNotFound").ToString();
    SetErrorCode(117, kThisFile, __LINE__);
    // The code is 117 whatever the source carried, so a later Raise converts it to
    // FileNotFoundException again.
    mCode = 117;
}

zosFileException::zosFileException(const zosFileException& other)
    : zpExceptionBase(other), mFile(other.mFile), mFileNameText(other.mFileNameText)
{
}

zosFileException& zosFileException::operator=(const zosFileException& other)
{
    if (this != &other) {
        zpExceptionBase::operator=(other);
        mFile = other.mFile;
        mFileNameText = other.mFileNameText;
    }
    return *this;
}

zosFileException::~zosFileException() = default;

const char* zosFileException::Describe() const
{
    return zpExceptionBase::Describe();
}

zpExceptionBase* zosFileException::Clone() const
{
    try {
        // The nothrow form covers the object's own memory; copying its members can still throw
        // bad_alloc, hence the catch. Callers have to expect null in both cases.
        return new (std::nothrow) zosFileException(*this);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void zosFileException::Raise() const
{
    if (mCode == 117) {
        FileNotFoundException converted(static_cast<const ComponentFrameworkException&>(*this));
        throw converted;
    }
    zpExceptionBase::Raise();
}

void zosFileException::Throw() const
{
    // Unlike Raise, this keeps the C++ type even for 117.
    throw zosFileException(*this);
}

void zosFileException::Print(std::ostream& out) const
{
    if (!mFileNameText.empty())
        out << "zosFileException: full file name is " << mFileNameText << '\n';
    zpString full;
    // The mode lines depend on a name from mFile, since the default mFile of a converted exception
    // has no mode worth printing.
    if (mFile.GetFullName(full).IsOK() && !full.IsEmpty()) {
        const zosFileMode& mode = mFile.GetMode();
        out << "zosFileException: full file name is " << full.GetText() << '\n';
        out << "                  open mode is " << mode.access << '\n';
        out << "                  data mode is " << mode.binary << '\n';
        out << "                  share mode is " << mode.share << '\n';
        out << " Inherited info follows" << '\n';
    }
    zpExceptionBase::Print(out);
}

zosFileException_ferror::zosFileException_ferror(uint16_t code, const char* sourceFile, uint32_t line,
                                                 const zosFile& file, uint32_t ferrorCode)
    : zosFileException(code, sourceFile, line, file), mFerrorCode(ferrorCode)
{
}

zosFileException_ferror::~zosFileException_ferror() = default;

const char* zosFileException_ferror::Describe() const
{
    return zosFileException::Describe();
}

zpExceptionBase* zosFileException_ferror::Clone() const
{
    try {
        // Cloning through the base version would cut the object down to zosFileException and lose
        // mFerrorCode.
        return new (std::nothrow) zosFileException_ferror(*this);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void zosFileException_ferror::Raise() const
{
    zosFileException::Raise();
}

void zosFileException_ferror::Throw() const
{
    throw zosFileException_ferror(*this);
}

void zosFileException_ferror::Print(std::ostream& out) const
{
    out << "zosFileException_ferror: ferror code is " << mFerrorCode << '\n';
    out << " Inherited info follows" << '\n';
    zpExceptionBase::Print(out);
}
