// zoleArchiveFile: a class-library file over a framework stream.
//
// Archives of the class library write to file objects; this one reads and
// writes a zosStream (file, memory or compressed), so that OLE contents can
// be stored into any stream. Every stream error becomes the library's file
// exception; what a stream cannot offer (its length, seeking from the end,
// locking, duplication) is the not-supported exception.
#pragma once

#include "Platform/Mfc/AfxArch.h"

class zosStream;

class zoleArchiveFile : public CFile {
public:
    // The stream must outlive the file object.
    explicit zoleArchiveFile(zosStream& stream);
    ~zoleArchiveFile() override;

    // The bytes actually read: fewer than asked at the end of the stream.
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    void Flush() override;
    // From the beginning or the current position; from the end is not supported.
    ULONGLONG Seek(LONGLONG offset, UINT origin) override;
    void SetFilePath(LPCSTR path) override { CFile::SetFilePath(path); }

    zosStream& GetStream() const { return mStream; }

private:
    // Raises the file exception when the stream holds an error.
    void CheckStream() const;
    zosStream& mStream;
};
