// The whole of zoleArchiveFile: a class-library file over a framework stream.

#include "Src/Win/Af/OLE/oleArchF.h"

#include "Src/Low/P/OSFS/osStream.h"

zoleArchiveFile::zoleArchiveFile(zosStream& stream) : mStream(stream) {}

zoleArchiveFile::~zoleArchiveFile() = default;

void zoleArchiveFile::CheckStream() const
{
    // The end of the stream is no failure for a reader: it gets fewer bytes.
    Error_t_t code = mStream.GetStatus().GetCode();
    bool reading = (mStream.GetMode() & zosStream::kInput) != 0;
    if (code != 0 && !(reading && code == 146))
        AfxThrowFileException(CFileException::none, -1);
}

UINT zoleArchiveFile::Read(void* buffer, UINT count)
{
    CheckStream();
    if (count == 0)
        return 0;
    zosRawBlock block{count, buffer};
    mStream >> block;
    CheckStream();
    return block.length <= count ? block.length : count;
}

void zoleArchiveFile::Write(const void* buffer, UINT count)
{
    CheckStream();
    zosRawBlock block{count, const_cast<void*>(buffer)};
    mStream << block;
    CheckStream();
}

void zoleArchiveFile::Flush()
{
    CheckStream();
    mStream.Flush();
    CheckStream();
}

ULONGLONG zoleArchiveFile::Seek(LONGLONG offset, UINT origin)
{
    CheckStream();
    uint32_t position = 0;
    switch (origin) {
    case current:
        position = mStream.GetPosition();
        if (offset == 0)
            return position;
        // A place the 32-bit stream cannot hold fails as a refused positioning would.
        if (offset < -static_cast<LONGLONG>(position) || position + offset > 0xFFFFFFFFLL)
            AfxThrowFileException(CFileException::none, -1);
        position = static_cast<uint32_t>(position + offset);
        break;
    case begin:
        if (offset < 0 || offset > 0xFFFFFFFFLL)
            AfxThrowFileException(CFileException::none, -1);
        position = static_cast<uint32_t>(offset);
        break;
    default:
        AfxThrowNotSupportedException();
    }
    if (mStream.SetPosition(position).IsError())
        AfxThrowFileException(CFileException::none, -1);
    CheckStream();
    return mStream.GetPosition();
}
