// A form template written by the template builder into a temporary folder and opened
// through a form set list, for benchmarks that paint or walk one form.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/osXPResF.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

inline std::string BenchFrameworkPath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// The template of form set "B" with its one form "W2"; form is null when it cannot be built.
struct BuiltTemplate {
    BuiltTemplate(const std::string& xml, const char* folderName)
    {
        folder = (std::filesystem::temp_directory_path() / folderName).string();
        std::filesystem::create_directories(folder);
        TemplateBuilder builder;
        std::string message;
        if (!builder.LoadXml(xml, message) || builder.WriteFile(folder + "/w2.tpl").IsError()) {
            std::fprintf(stderr, "template: %s\n", message.c_str());
            return;
        }
        zpError e(0);
        std::vector<zosPath> dirs;
        dirs.emplace_back(e, BenchFrameworkPath(folder).c_str());
        zosPath cache(e, BenchFrameworkPath(folder).c_str());
        zpString pattern;
        pattern.Assign("TPL");
        list = zctCreateFormSetList(e, pattern, dirs, 0, cache, callback, 0);
        zctFormSet* set = list ? list->FindFormSet("B") : nullptr;
        form = set ? set->FindForm("W2") : nullptr;
    }
    ~BuiltTemplate()
    {
        zctDestroyFormSetList(list, 1);
        zctDataHome::CloseSharedResourceFile();
        zosXPResFile::CloseUnusedCacheEntries();
        std::filesystem::remove_all(folder);
    }
    BuiltTemplate(const BuiltTemplate&) = delete;
    BuiltTemplate& operator=(const BuiltTemplate&) = delete;
    std::string folder;
    NoOpCTStartupCallback callback;
    zctFormSetList* list = nullptr;
    zctForm* form = nullptr;
};
