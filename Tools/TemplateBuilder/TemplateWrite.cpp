// Writing the resources through the framework's resource file writer.
#include <cstdio>
#include <string>

#include "Src/Low/P/OSFS/osXPResF.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

// The framework's paths separate components with backslashes only.
std::string ToFrameworkPath(const std::string& path)
{
    std::string out = path;
    // For example, "out/a.rsrc" becomes "out\a.rsrc"; backslashes already present stay as they
    // are.
    for (char& c : out)
        if (c == '/')
            c = '\\';
    return out;
}

zpError WriteAll(const std::string& path, const std::vector<TemplateResource>& resources, uint8_t byteOrder)
{
    zpError error(0);
    zosPath name(error, ToFrameworkPath(path).c_str());
    if (error.IsError())
        return error;
    zosXPResFile file(error, name);
    if (error.IsError())
        return error;
    error = file.Create(byteOrder);
    if (error.IsError())
        return error;
    error = file.OpenForWrite();
    if (error.IsError())
        return error;
    try {
        for (const TemplateResource& r : resources) {
            zosMoveableBuffer data;
            zpError e(0);
            // An empty resource is passed as size 0 with a null pointer, and is still written
            // under its key.
            data.SetData(e, uint32_t(r.data.size()), r.data.empty() ? nullptr : r.data.data());
            if (e.IsOK())
                e = file.WriteResource(data, zosResourceKey{r.id, r.group}, nullptr);
            if (e.IsError()) {
                // The result of this Close is dropped so that the caller gets the error that
                // stopped the loop.
                file.Close();
                return e;
            }
        }
    } catch (const zpExceptionBase& thrown) {
        file.Close();
        return zpError(thrown);
    }
    // A failure while closing is returned too, which keeps WriteFile from renaming the file into
    // place.
    return file.Close();
}

}  // namespace

// Writes beside the target and renames only after WriteAll succeeds, so a failed write leaves an
// existing file at path untouched. The std calls take the path with its own separators; only
// WriteAll converts them.
zpError TemplateBuilder::WriteFile(const std::string& path) const
{
    std::string temporary = path + ".tmp";
    std::remove(temporary.c_str());
    zpError error = WriteAll(temporary, mResources, mByteOrder);
    if (error.IsError()) {
        std::remove(temporary.c_str());
        return error;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return zpError(124);
    }
    return 0;
}
