// The class library's file exception: why a file operation failed, as a
// cause the frame maps to its own codes.
#pragma once

#include "Platform/Mfc/AfxCore.h"

class CFileException : public CException {
public:
    enum {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };
    explicit CFileException(int cause = none, LONG osError = -1) : m_cause(cause), m_lOsError(osError) {}
    // The cause of a Windows system error number.
    static int OsErrorToException(LONG osError);
    int m_cause;
    LONG m_lOsError;
};

inline int CFileException::OsErrorToException(LONG osError)
{
    switch (osError) {
    case 0: return none;
    case 2: return fileNotFound;          // file not found
    case 3: case 15: case 123: case 161: case 206: return badPath; // path, drive, name
    case 4: return tooManyOpenFiles;
    case 5: case 19: case 80: case 183: return accessDenied; // denied, write-protected, exists
    case 6: return invalidFile;
    case 16: return removeCurrentDir;
    case 18: return directoryFull;
    case 25: case 131: return badSeek;
    case 32: return sharingViolation;
    case 33: return lockViolation;
    case 39: case 112: return diskFull;
    case 38: return endOfFile;
    default: return genericException;
    }
}
