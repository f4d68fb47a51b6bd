// Shared by the grid and navigation fuzz targets: a small form set written
// by the template builder whose one attribute is replaced by the fuzz bytes,
// opened through the form-set list.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osXPResF.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace fvfuzz {

inline const char kGridTemplate[] = R"(<template>
  <home group="1"><formSet id="18500" set="FZ" number="1"/><strings id="7000"><s></s></strings></home>
  <home group="2"><form id="18000" form="F" set="FZ" number="1" setNumber="1"/>
    <fields id="1900"><field id="A" kind="7"/><field id="B" kind="10" flags="0x40"/><field id="C" kind="7" flags="0x40"/>
      <field id="D" kind="7"/></fields>
    <tables id="2000"><table id="T" first="2" last="3" rows="4" label="1"/></tables>
    <gridColumns id="4212"><entry field="2" total="B" title="Amount" titleStyle="52" wrap="1"/>
      <entry field="3" statementColumn="A" statementTotal="D" title=""/></gridColumns>
    <image set="1" valueWidth="2"><subPage height="100"><field ref="A"/><field ref="D"/><fieldArray ref="T"/></subPage>
      <subPage height="50" kind="1"><field ref="D"/></subPage>
      <fieldImage field="A" x="1" y="2" width="30" height="4"/><fieldImage field="D" x="40" y="2" width="9" height="4"/>
      <fieldImage field="B" x="0" y="0" width="20" height="4"/><fieldImage field="C" x="20" y="0" width="20" height="4"/>
      <block table="T" x="5" y="20" width="40" height="10" first="1" last="2" dynamic="1"/>
      <navigation><absent field="D"/><link field="B" element="2" value="-2"/><region table="T"/></navigation></image>
  </home>
</template>)";

class GridTemplate {
public:
    GridTemplate()
    {
        char pattern[] = "/tmp/GridFuzzXXXXXX";
        const char* folder = ::mkdtemp(pattern);
        if (!folder)
            std::abort();
        Folder() = folder;
        std::atexit(&Remove);
        std::string message;
        if (!mBase.LoadXml(kGridTemplate, message))
            std::abort();
    }
    // Writes the form set with resource id's bytes replaced and hands its form to use.
    void Run(uint16_t id, const uint8_t* data, size_t size, const std::function<void(zctForm*)>& use)
    {
        TemplateBuilder b;
        for (const TemplateResource& r : mBase.GetResources())
            b.AddResource(r.id, r.group, r.id == id ? std::vector<uint8_t>(data, data + size) : r.data);
        if (b.WriteFile(Folder() + "/fz.tpl").IsError())
            return;
        zpError e(kNoError);
        std::string framework = Folder();
        for (char& c : framework)
            if (c == '/')
                c = '\\';
        std::vector<zosPath> folders;
        folders.emplace_back(e, framework.c_str());
        zosPath cache(e, framework.c_str());
        zpString pattern;
        pattern.Assign("TPL");
        NoOpCTStartupCallback callback;
        zctFormSetList* list = zctCreateFormSetList(e, pattern, folders, 0, cache, callback, 0);
        if (list) {
            zctFormSet* set = list->FindFormSet("FZ");
            zctForm* form = set ? set->FindForm("F") : nullptr;
            if (form)
                use(form);
        }
        zctDestroyFormSetList(list, 1);
        zctDataHome::CloseSharedResourceFile();
        zosXPResFile::CloseUnusedCacheEntries();
    }
    const TemplateBuilder& GetBase() const { return mBase; }

private:
    static std::string& Folder()
    {
        static std::string folder;
        return folder;
    }
    static void Remove()
    {
        std::error_code ignored;
        std::filesystem::remove_all(Folder(), ignored);
    }
    TemplateBuilder mBase;
};

}  // namespace fvfuzz
