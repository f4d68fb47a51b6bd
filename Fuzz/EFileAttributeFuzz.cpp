// Reads the e-file attributes of a form set made of the fuzz bytes: byte 0
// picks the attribute (the information 3500 under version 9, the form-set
// list 3501, the record list 3503 or user procedure 3), the rest is its
// block. Every element the counts promise is read. Seeds: the builder's blocks.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/AT/EFConv/efAtInfo.h"
#include "Src/Low/AT/EFConv/efAtRec.h"
#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osXPResF.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

// Empty until the first run makes the scratch folder, and later runs reuse that folder.
std::string& Folder()
{
    static std::string folder;
    return folder;
}

// Runs at exit. The string in Folder() is built before atexit registers this, so it is destroyed
// only after this has run.
void Remove()
{
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
}

// The value of which must match the resource id stored for it. Unload is called only after a Load
// that succeeded.
void ReadAll(zctFormSet* set, uint8_t which)
{
    zpError e(kNoError);
    switch (which) {
    case 0: {
        zefAttInfo info(set);
        if (info.Load().IsOK()) {
            zefStatementInfo s;
            info.GetStatementInfo(s);
            info.Unload();
        }
        break;
    }
    case 1: {
        zefAttFormSetList list(set);
        if (list.Load().IsError())
            break;
        zefAttFormSet element;
        for (uint16_t i = 0; i < list.GetCount(); ++i) {
            list.GetAt(e, i, element);
            // Leaves only the element loop, so the lookup and Unload below still run.
            if (e.IsError())
                break;
            zpString name;
            element.GetName(e, name);
            zctFormID form;
            // The body is empty because GetFormID in the condition does the reading, and its first
            // error ends the loop.
            for (uint16_t f = 0; f < element.GetFormCount() && element.GetFormID(f, form).IsOK(); ++f) {
            }
        }
        uint16_t index = 0;
        list.FindFormSetIndex(zpString("S2026USW2PAY"), index);
        list.Unload();
        break;
    }
    case 2: {
        zefAttRecordList list(set);
        if (list.Load().IsError())
            break;
        list.FindProcedure(e, zpString("ra"));
        // A fresh error, so that whatever FindProcedure left in e does not reach this lookup.
        zpError p(kNoError);
        list.IsPORProcedure(p, 2);
        list.Unload();
        break;
    }
    default: {
        zefAttUserProcedure procedure(set, nullptr, nullptr, 3, 0);
        if (procedure.Load().IsOK()) {
            for (uint16_t i = 0; i < procedure.GetParameterCount(); ++i)
                procedure.GetParameterKind(i);
            procedure.Unload();
        }
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (Folder().empty()) {
        char pattern[] = "/tmp/EFileAttrFuzzXXXXXX";
        // mkdtemp writes the name into pattern itself, so the result points into this local array
        // and is copied into Folder() below.
        const char* folder = ::mkdtemp(pattern);
        if (!folder)
            std::abort();
        Folder() = folder;
        std::atexit(&Remove);
    }
    const uint8_t which = data[0] % 4;
    // In the order of the cases in ReadAll: a first byte of 6 gives 6 % 4 = 2, hence id 3503 and
    // the record list.
    const uint16_t ids[] = {3500, 3501, 3503, 17003};
    TemplateBuilder builder;
    std::string message;
    if (!builder.LoadXml(R"(<template><home group="1"><efVersion id="3502" version="9"/></home></template>)", message))
        std::abort();
    // An input of one byte gives an empty block.
    builder.AddResource(ids[which], 1, std::vector<uint8_t>(data + 1, data + size));
    const std::string path = Folder() + "/ef.tpl";
    if (builder.WriteFile(path).IsError())
        return 0;
    // Only this copy gets backslashes, and WriteFile above has already used the path with slashes.
    std::string text = path;
    for (char& c : text)
        if (c == '/')
            c = '\\';
    zpError e(kNoError);
    zctFormFileName name(zosPath(e, text.c_str()));
    {
        // The inner scope destroys the set before the shared resource file is closed. Each run
        // writes the same ef.tpl again.
        auto set = std::make_unique<zctFormSet>("FZ");
        if (set->AddDataHome(new zctDataHome(&name, 1)).IsOK())
            ReadAll(set.get(), which);
    }
    zctDataHome::CloseSharedResourceFile();
    zosXPResFile::CloseUnusedCacheEntries();
    return 0;
}
