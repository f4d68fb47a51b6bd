// The sample host: loads libformovar.so the way a host application does and
// walks as far down the host's road as the library goes: it starts the
// form-set list over the compiled sample templates and prints what it found.
#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/Primary/pMsgLog.h"

namespace {

// The framework's paths separate components with backslashes only.
std::string ToFrameworkPath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

void PrintForm(zctForm& form)
{
    char id[9];
    form.GetFormID().GetText(id);
    zpString name;
    form.GetLongName(name);
    uint16_t fields = 0;
    if (form.LockFields().IsOK()) {
        fields = form.GetFieldCount();
        form.UnlockFields();
    }
    std::printf("  form %-8s number %u  %s  (%u fields, %u tables)\n", id, unsigned(form.GetTemplateNumber()),
                name.GetText(), unsigned(fields), unsigned(form.GetTableCount()));
}

int ShowTemplates(const std::string& folder)
{
    zpError error(0);
    std::vector<zosPath> directories;
    directories.emplace_back(error, ToFrameworkPath(folder).c_str());
    zosPath cache(error, ToFrameworkPath(folder).c_str());
    zpString pattern;
    pattern.Assign("TPL");
    NoOpCTStartupCallback callback;
    zctFormSetList* list = zctCreateFormSetList(error, pattern, directories, 0, cache, callback, 0);
    if (error.IsError()) {
        std::fprintf(stderr, "SampleHost: the form-set list over %s failed with error %u\n", folder.c_str(),
                     unsigned(error.GetCode()));
        zctDestroyFormSetList(list, 0);
        return 1;
    }
    std::printf("Templates in %s: %zu form set(s)\n", folder.c_str(), list->GetFormSets().size());
    for (zctFormSet* set : list->GetFormSets()) {
        zpString name;
        set->GetLongName(name);
        std::printf("form set %s number %u  %s  (%zu forms)\n", set->GetIDText(), unsigned(set->GetTemplateNumber()),
                    name.GetText(), set->GetFormList().size());
        for (zctForm* form : set->GetFormList())
            PrintForm(*form);
    }
    zctDestroyFormSetList(list, 1);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string library = argc > 1 ? argv[1] : "libformovar.so";
    std::string templates = argc > 2 ? argv[2] : FV_SAMPLE_TEMPLATES_DIR;
    void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "SampleHost: cannot load %s: %s\n", library.c_str(), dlerror());
        return 1;
    }
    std::printf("Formovar forms library %s loaded from %s\n", FV_VERSION_TEXT, library.c_str());
    int result = ShowTemplates(templates);
    dlclose(module);
    return result;
}
