// The scratch template folder and entity list that fuzz targets over form
// sets start from: the descriptions written by the template builder into a
// new private folder that is removed at exit, and an entity list over it
// with the value form sets and the persistent classes installed.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace fvfuzz {

inline std::string FrameworkPath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

inline std::vector<std::string>& ScratchFolders()
{
    static std::vector<std::string> folders;
    return folders;
}

inline void RemoveScratchFolders()
{
    std::error_code ignored;
    for (const std::string& folder : ScratchFolders())
        std::filesystem::remove_all(folder, ignored);
}

// The folder with each (file name, description) written; empty on failure.
inline std::string WriteTemplates(const char* tag, const std::vector<std::pair<std::string, std::string>>& files)
{
    std::string pattern = std::string("/tmp/") + tag + "XXXXXX";
    const char* folder = ::mkdtemp(pattern.data());
    if (folder == nullptr)
        return "";
    if (ScratchFolders().empty())
        std::atexit(&RemoveScratchFolders);
    ScratchFolders().push_back(folder);
    for (const auto& [name, xml] : files) {
        TemplateBuilder builder;
        std::string message;
        if (!builder.LoadXml(xml, message) || builder.WriteFile(std::string(folder) + "/" + name).IsError())
            return "";
    }
    return folder;
}

// An entity list over the templates of the folder ("TPL" files); null on failure.
inline zccEntityList* MakeEntityList(const std::string& folder)
{
    if (folder.empty())
        return nullptr;
    zccRegisterPersistentClasses();
    zccForm::InstallAttachmentHooks();
    zccValueFormSet::InstallAsFormSetClass();
    if (zccEntityList::EnsureValueStringBuffer().IsError())
        return nullptr;
    zpError error(0);
    std::vector<zosPath> directories;
    directories.emplace_back(error, FrameworkPath(folder).c_str());
    zosPath cache(error, FrameworkPath(folder).c_str());
    zpString text;
    text.Assign("TPL");
    auto* list = new zccEntityList(error, text, directories, 0, cache, nullptr, 0);
    if (error.IsError()) {
        delete list;
        return nullptr;
    }
    return list;
}

}  // namespace fvfuzz
