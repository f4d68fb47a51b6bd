// zosResourceFile: the template resource file as the template system opens it.
#include "Src/Low/P/OSFS/osResFil.h"

#include "Src/Low/P/OSFS/osError.h"

// Wraps zosXPResFile so that a file is chosen by path and a resource by a plain id and group pair.
// The path constructor and SetPath both end in Open, which turns an end-of-stream result into a
// refusal, and mPath is what SetPath compares a new path with. The lookups pack the pair into a
// zosResourceKey and forward it to the base.
static const char kThisFile[] = "Src/Low/P/OSFS/osResFil";

zosResourceFile::zosResourceFile() = default;

zosResourceFile::zosResourceFile(zpError& rError, const zosPath& path) : zosXPResFile(rError, path)
{
    if (rError.IsError())
        return;
    mPath = path;
    rError = Open();
}

zosResourceFile::~zosResourceFile() { Close(); }

zpError zosResourceFile::Open()
{
    zpError e = OpenForRead();
    // End of stream while opening becomes 120; other results, success included, pass through
    // unchanged.
    if (e.GetCode() != 146)
        return e;
    // Too short for the header: not a resource file either.
    zpError refused = zosMakeError(120, kThisFile, __LINE__, true, "not a resource file");
    return refused;
}

zpError zosResourceFile::SetPath(const zosPath& path)
{
    if (IsOpen() && path == mPath)
        return 0;
    Close();
    zpError e(0);
    zosFile::SetPath(e, path);
    if (e.IsError())
        return e;
    // Stored only once the base has accepted the path, so after a refusal mPath still names the
    // former file.
    mPath = path;
    return Open();
}

zpError zosResourceFile::Close()
{
    zpError e(0);
    if (IsOpen())
        e = zosXPResFile::Close();
    mModule = nullptr;
    return e;
}

zpError zosResourceFile::ReadResource(zosMoveableBuffer& buffer, uint16_t id, uint16_t group)
{
    return zosXPResFile::ReadResource(buffer, zosResourceKey{id, group});
}

zpError zosResourceFile::ReadResourceIfThere(zosMoveableBuffer& buffer, uint16_t id, uint16_t group, bool& found)
{
    return zosXPResFile::ReadResourceIfThere(buffer, zosResourceKey{id, group}, found);
}

bool zosResourceFile::HasResource(uint16_t id, uint16_t group)
{
    bool found = false;
    return zosXPResFile::HasResource(found, zosResourceKey{id, group}).IsOK() && found;
}

zpString* zosResourceFile::LoadString(uint32_t, const char*) { return nullptr; }

void zosResourceFile::CloseUnusedFiles() { zosXPResFile::CloseUnusedCacheEntries(); }

zosFileName::~zosFileName() = default;
