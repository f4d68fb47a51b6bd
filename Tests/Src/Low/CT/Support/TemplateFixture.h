// Test support: templates written by the template builder into a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osXPResF.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace fvtest {


// The bytes of a hand-written fixture under Tests/Fixtures/Templates ('#' comments).
inline std::vector<uint8_t> ReadHexFixture(const std::string& name);
inline std::string MakeScratchFolder();
inline void RemoveFolder(const std::string& folder);

// Gives each test a scratch folder of its own, made in SetUp and deleted in TearDown. A derived
// fixture that overrides either one has to call the base version.
class TemplateFiles : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the description as file name in the scratch folder; fails the test on error.
    std::string Write(const std::string& name, const std::string& xml);
    std::string Write(const std::string& name, const TemplateBuilder& builder);
    // A data home over file and group; the fixture keeps the file name alive.
    zctDataHome* Home(const std::string& file, uint16_t group);
    // A form set / form whose data homes are (file, group) pairs in order.
    std::unique_ptr<zctFormSet> FormSet(const std::string& file, std::vector<uint16_t> groups,
                                        const char* id = "S2026TEST");
    std::unique_ptr<zctForm> Form(const std::string& file, std::vector<uint16_t> groups, const char* id = "W2");

    std::string mFolder;
    // Data homes get plain pointers to these names. Holding each name by unique_ptr keeps its
    // address fixed while the vector grows; the homes must not use them once the fixture is gone.
    std::vector<std::unique_ptr<zctFormFileName>> mNames;
};



inline std::vector<uint8_t> ReadHexFixture(const std::string& name)
{
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/Templates/" + name);
    EXPECT_TRUE(in.good()) << name;
    std::string hex, line;
    // Without a '#', find gives npos and substr keeps the whole line. The added space replaces the
    // line break, so the last digit of one line cannot join the first of the next.
    while (std::getline(in, line))
        hex += line.substr(0, line.find('#')) + " ";
    bool ok = false;
    std::vector<uint8_t> bytes = tbEncode::FromHex(hex, ok);
    EXPECT_TRUE(ok) << name;
    return bytes;
}

inline std::string MakeScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "fvtmplXXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable, null-terminated
    // copy. An empty result means failure, which SetUp asserts on.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (!mkdtemp(buffer.data()))
        return {};
    return buffer.data();
}

inline void RemoveFolder(const std::string& folder)
{
    // With an error_code remove_all reports failure instead of throwing, so cleaning up cannot
    // abort the test run.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

inline void TemplateFiles::SetUp()
{
    mFolder = MakeScratchFolder();
    ASSERT_FALSE(mFolder.empty());
}

inline void TemplateFiles::TearDown()
{
    // Shared and cached resource files are closed before their folder is deleted, so none stays
    // open into the next test.
    zctDataHome::CloseSharedResourceFile();
    zosXPResFile::CloseUnusedCacheEntries();
    RemoveFolder(mFolder);
}

inline std::string TemplateFiles::Write(const std::string& name, const std::string& xml)
{
    TemplateBuilder builder;
    std::string message;
    // ASSERT macros work only in functions returning void, so a failed load is recorded and the
    // write is still tried.
    EXPECT_TRUE(builder.LoadXml(xml, message)) << message;
    return Write(name, builder);
}

inline std::string TemplateFiles::Write(const std::string& name, const TemplateBuilder& builder)
{
    std::string path = mFolder + "/" + name;
    zpError e = builder.WriteFile(path);
    EXPECT_TRUE(e.IsOK()) << "writing " << path << " code " << e.GetCode();
    return path;
}

// Accepts the slash path that Write returns and converts it to backslashes. The new home is not
// kept by the fixture; FormSet and Form pass it straight to AddDataHome.
inline zctDataHome* TemplateFiles::Home(const std::string& file, uint16_t group)
{
    std::string text = file;
    for (char& c : text)
        if (c == '/')
            c = '\\';
    zpError e(0);
    mNames.push_back(std::make_unique<zctFormFileName>(zosPath(e, text.c_str())));
    EXPECT_TRUE(e.IsOK());
    return new zctDataHome(mNames.back().get(), group);
}

inline std::unique_ptr<zctFormSet> TemplateFiles::FormSet(const std::string& file, std::vector<uint16_t> groups,
                                                   const char* id)
{
    auto set = std::make_unique<zctFormSet>(id);
    for (uint16_t g : groups)
        EXPECT_TRUE(set->AddDataHome(Home(file, g)).IsOK());
    return set;
}

inline std::unique_ptr<zctForm> TemplateFiles::Form(const std::string& file, std::vector<uint16_t> groups, const char* id)
{
    // Homes are added in the order of groups, all over the same file. A failed AddDataHome is
    // recorded, but the form is still returned.
    auto form = std::make_unique<zctForm>(zctFormID(id));
    for (uint16_t g : groups)
        EXPECT_TRUE(form->AddDataHome(Home(file, g)).IsOK());
    return form;
}

}  // namespace fvtest
