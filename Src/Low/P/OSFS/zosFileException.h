// zosFileException: a framework error that says which file was involved.
//
// File failures carry a copy of the file object (name and open mode, never
// its handle) and print them with the inherited error information. Every one
// records the file's full name as the component-framework property
// "FileNotFound", and a file-not-found error (117) raises as the component
// framework's FileNotFoundException, so that components outside the framework
// catch it by type; it converts back with the name taken from that property.
// zosFileException_ferror adds the code of the failed run-time call.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "System/src/ComponentFrameworkException.h"

class zosFileException : public zpExceptionBase {
public:
    zosFileException(uint16_t code, const char* sourceFile, uint32_t line, const zosFile& file);
    explicit zosFileException(const Velanor::Osk::Vmo::FileNotFoundException& source);
    zosFileException(const zosFileException& other);
    zosFileException& operator=(const zosFileException& other);
    ~zosFileException() override;

    const char* Describe() const override;
    zpExceptionBase* Clone() const override;
    // Code 117 throws a Velanor::Osk::Vmo::FileNotFoundException.
    [[noreturn]] void Raise() const override;
    [[noreturn]] void Throw() const override;
    void Print(std::ostream& out) const override;

    const zosFile& GetFile() const noexcept { return mFile; }
    // Set when converted from a FileNotFoundException.
    const std::string& GetFileNameText() const noexcept { return mFileNameText; }

protected:
    zosFile mFile;
    std::string mFileNameText;
};

class zosFileException_ferror : public zosFileException {
public:
    zosFileException_ferror(uint16_t code, const char* sourceFile, uint32_t line, const zosFile& file,
                            uint32_t ferrorCode);
    zosFileException_ferror(const zosFileException_ferror& other) = default;
    zosFileException_ferror& operator=(const zosFileException_ferror& other) = default;
    ~zosFileException_ferror() override;

    const char* Describe() const override;
    zpExceptionBase* Clone() const override;
    [[noreturn]] void Raise() const override;
    [[noreturn]] void Throw() const override;
    void Print(std::ostream& out) const override;

    uint32_t GetFerrorCode() const noexcept { return mFerrorCode; }

private:
    uint32_t mFerrorCode;
};
