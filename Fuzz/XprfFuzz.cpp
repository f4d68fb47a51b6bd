// Feeds the bytes to the resource file as a file on disk: opens it for reading
// and reads every resource, then opens it for writing, adds, replaces and
// deletes a resource and closes it (which compacts), and reads it back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "Platform/Win32/Win32File.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/osXPResF.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {

std::string HostName()
{
    static const std::string name = "/tmp/xprffuzz-" + std::to_string(::getpid()) + ".xprf";
    // The scratch file goes when the run ends.
    static const struct Remover {
        ~Remover() { std::remove(name.c_str()); }
    } remover;
    return name;
}

void ReadAll(zosXPResFile& file)
{
    zpArrayList keys(false);
    if (file.GetCacheEntry()->GetResourceKeys(keys).IsOK()) {
        for (uint16_t k = 0; k < keys.GetCount(); ++k) {
            zosMoveableBuffer buffer;
            file.ReadResource(buffer, *static_cast<zosResourceKey*>(keys.GetAt(k)));
        }
    }
    for (uint16_t k = 0; k < keys.GetCount(); ++k)
        delete static_cast<zosResourceKey*>(keys.GetAt(k));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(HostName().c_str(), "wb");
    if (f == nullptr)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    zpError e(0);
    zosPath path(e, fvplatform::ToFrameworkPath(HostName()).c_str());
    if (e.IsError())
        return 0;
    try {
        zosXPResFile reader(e, path);
        if (reader.OpenForRead().IsOK()) {
            ReadAll(reader);
            reader.Close();
        }
        zosXPResFile::CloseUnusedCacheEntries();

        zosXPResFile writer(e, path);
        if (writer.OpenForWrite().IsOK()) {
            zosMoveableBuffer buffer;
            zpError be(0);
            buffer.SetData(be, 5, "fuzz!");
            try {
                writer.WriteResource(buffer, {1, 1}, nullptr);
                writer.WriteResource(buffer, {1, 1}, nullptr);
                writer.DeleteResource({0, 0});
            } catch (const zpExceptionBase&) {
            }
            writer.Close();
            zosXPResFile again(e, path);
            if (again.OpenForRead().IsOK()) {
                ReadAll(again);
                again.Close();
            }
            zosXPResFile::CloseUnusedCacheEntries();
        }
    } catch (const zpExceptionBase&) {
    }
    return 0;
}
