// Test support for the form display data: small form sets with display lists, written by the template builder.
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/SS/FormDisp/fdFICach.h"
#include "Src/High/SS/FormDisp/fdFSList.h"
#include "Src/High/SS/FormDisp/fdLFSet.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CTUtil/ctSafeW.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"

namespace fvtest {

inline std::string ErrorOf(const zpError& err)
{
    std::ostringstream out;
    err.Print(out, "\n");
    return out.str();
}

// Attribute 5000: strings 0 label, 2 sort order, 3 parent, 4 position, 5 positioned
// parent, 6 no-entry switch, 7 and 8 the label variants.
inline std::string Display(const std::string& label, const std::string& sort, const std::string& parent = "",
                           const std::string& position = "", const std::string& positionedParent = "",
                           const std::string& noEntry = "", const std::string& label7 = "",
                           const std::string& label8 = "")
{
    const std::string s[11] = {label, "", sort, parent, position, positionedParent, noEntry, label7, label8, "", ""};
    std::string out = "<strings id=\"5000\">";
    for (const std::string& t : s)
        out += t.empty() ? "<s/>" : "<s>" + t + "</s>";
    return out + "</strings>";
}

struct FormDef {
    FormDef(std::string id_, int kind_, std::string display_, std::string attrs_ = "")
        : id(std::move(id_)), kind(kind_), display(std::move(display_)), attrs(std::move(attrs_))
    {
    }
    std::string id;
    int kind;
    std::string display;  // the blocks beside the section (a display list, say)
    std::string attrs;    // more header attributes
};

// One form set in one template file: the header in group 1, each form in a group of its own.
inline std::string FormSetXml(const std::string& set, int number, const std::vector<FormDef>& forms,
                              const std::string& setBlocks = "")
{
    std::string homes = HeaderHome(1, set, number, setBlocks);
    uint16_t group = 2;
    int formNumber = 1;
    for (const FormDef& f : forms)
        homes += FormHome(group++, f.id, set, formNumber++, number, f.display,
                          "copyType=\"" + std::to_string(f.kind) + "\" sname=\"" + f.id + "s\" lname=\"" + f.id +
                              " long\" " + f.attrs);
    return Template(homes);
}

class DisplayFixture : public FormSetFolders {
protected:
    void TearDown() override
    {
        zfdLoadedFormSet::SetProfessionalNames(0);
        zfdFormInfoCache::SetEditionCode(3);
        FormSetFolders::TearDown();
    }
    zctFormSetList* StartList()
    {
        zpError err(0);
        zctFormSetList* list = Start(err, {mFolder});
        EXPECT_EQ(err.GetCode(), 0) << ErrorOf(err);
        return list;
    }
    zctFormSet* Set(const char* id) { return mList != nullptr ? mList->FindFormSet(id) : nullptr; }
    std::string CachePath() const { return mFolder + "/cache.fdfi"; }
    zosPath CacheFile()
    {
        zpError err(0);
        return zosPath(err, FrameworkPath(CachePath()).c_str());
    }
    std::string CacheBytes() const
    {
        std::ifstream in(CachePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void PutCacheBytes(const std::string& bytes) const
    {
        std::ofstream out(CachePath(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
};

inline uint32_t LE32(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8) | (uint32_t(uint8_t(b[at + 2])) << 16) |
           (uint32_t(uint8_t(b[at + 3])) << 24);
}
// The bytes with the check record of the cache files after them.
inline std::string Sealed(const std::string& bytes)
{
    std::vector<uint8_t> out(bytes.begin(), bytes.end());
    zctAppendCheckRecord(out);
    return std::string(out.begin(), out.end());
}
inline uint16_t LE16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }

}  // namespace fvtest
