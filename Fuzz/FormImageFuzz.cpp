// Walks a form image whose stored attributes come from the fuzz bytes: the
// first byte picks the value width, the next two the length of the sub-page
// list; the rest is the text attribute. Every sub-page part, text group, text
// element and run is read, in place and from the decoded image, and the two
// walks must agree. Seeds: the builder's own image of a small form.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/OSFS/osXPResF.h"
#include "Tests/Src/Low/AT/Image/Support/ImageWalk.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

const char kTemplate[] = R"(<template>
  <home group="1"><formSet id="18500" set="FZ" number="1"/><strings id="7000"><s></s></strings></home>
  <home group="2"><form id="18000" form="F" set="FZ" number="1" setNumber="1"/>
    <fields id="1900"><field id="A" kind="7"/><field id="B" kind="11"/></fields>
    <image valueWidth="2"><subPage height="100"><hline x="1" y="2" length="3"/><fill x="1" y="1" width="4" height="4"/>
      <text x="1" y="1" width="9" height="9"><run style="1">ab</run><run style="2">cd</run></text>
      <field ref="A"/><field ref="B"/></subPage>
      <fieldImage field="A" x="1" y="2" width="3" height="4"/></image>
  </home>
</template>)";

std::string gFolder;

void RemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TemplateBuilder* base = [] {
        char pattern[] = "/tmp/FormImageFuzzXXXXXX";
        const char* folder = ::mkdtemp(pattern);
        if (!folder)
            std::abort();
        gFolder = folder;
        std::atexit(&RemoveFolder);
        auto* b = new TemplateBuilder;
        std::string message;
        if (!b->LoadXml(kTemplate, message))
            std::abort();
        return b;
    }();
    if (size < 3)
        return 0;
    uint16_t width = uint16_t(1 + (data[0] & 1));
    size_t subLength = size_t(data[1] | (data[2] << 8));
    if (subLength > size - 3)
        subLength = size - 3;
    std::vector<uint8_t> subPages(data + 3, data + 3 + subLength);
    std::vector<uint8_t> texts(data + 3 + subLength, data + size);

    TemplateBuilder b;
    for (const TemplateResource& r : base->GetResources()) {
        std::vector<uint8_t> bytes = r.data;
        if (r.id == 9120)
            bytes = subPages;
        else if (r.id == 9115)
            bytes = texts;
        else if (r.id == 9125 && bytes.size() > 7)
            bytes[6] = uint8_t(width);
        b.AddResource(r.id, r.group, bytes);
    }
    std::string file = gFolder + "/fz.tpl";
    if (b.WriteFile(file).IsError())
        return 0;
    zpError e(kNoError);
    std::vector<zosPath> folders;
    std::string framework = gFolder;
    for (char& c : framework)
        if (c == '/')
            c = '\\';
    folders.emplace_back(e, framework.c_str());
    zosPath cache(e, framework.c_str());
    zpString pattern;
    pattern.Assign("TPL");
    NoOpCTStartupCallback callback;
    zctFormSetList* list = zctCreateFormSetList(e, pattern, folders, 0, cache, callback, 0);
    if (list) {
        zctFormSet* set = list->FindFormSet("FZ");
        zctForm* form = set ? set->FindForm("F") : nullptr;
        if (form) {
            const uint64_t stored = fvtest::WalkStoredImage(form, 0);
            zDecodedImageCache cache;
            if (fvtest::WalkImage(cache, form, 0) != stored || fvtest::WalkImage(cache, form, 0) != stored)
                std::abort();
        }
    }
    zctDestroyFormSetList(list, 1);
    zctDataHome::CloseSharedResourceFile();
    zosXPResFile::CloseUnusedCacheEntries();
    return 0;
}
