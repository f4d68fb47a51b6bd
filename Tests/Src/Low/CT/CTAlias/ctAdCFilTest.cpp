#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Src/Low/CT/CTAlias/ctAdCFil.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string Fields(int n)
{
    std::string out = R"(<fixed id="1900">)";
    for (int i = 1; i <= n; ++i) {
        char rec[64];
        std::snprintf(rec, sizeof rec, "<rec>46 %02x 20 20 20 20 20 20 07 00 00 00 00 00</rec>", 0x30 + i);
        out += rec;
    }
    return out + "</fixed>";
}

Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class AliasCache : public fvtest::TemplateFiles {
protected:
    void SetUp() override
    {
        fvtest::TemplateFiles::SetUp();
        // This set: W2 (5 fields), W3 (3 fields). Companion: W2C aliases W2 and W3, PLAIN has no aliases.
        mFile = Write("a.tpl", "<template><home group=\"1\">" + Fields(5) + "</home><home group=\"2\">" +
                                   Fields(3) + "</home><home group=\"3\">" + Fields(4) +
                                   R"(<aliasMap id="1500"><form id="W2"/><form id="W3"/>
                                        <field form="0" field="1"/><field form="1" field="3"/><field form="0" field="5"/>
                                      </aliasMap></home>
              <home group="4">)" + Fields(1) + R"(</home>
              <home group="5"><aliasMap id="1500"><form id="W9"/></aliasMap></home></template>)");
        mSet = std::make_unique<zctFormSet>("S2026PRO");
        mCompanion = std::make_unique<zctFormSet>("S2026PER");
        zpError e(0);
        mSet->AddForm(e, Form(mFile, {1}, "W2").release());
        mSet->AddForm(e, Form(mFile, {2}, "W3").release());
        mCompanion->AddForm(e, Form(mFile, {3}, "W2C").release());
        mCompanion->AddForm(e, Form(mFile, {4}, "PLAIN").release());
        ASSERT_TRUE(e.IsOK());
        mSet->SetCheckSum(1000);
        mCompanion->SetCheckSum(234);
        mCacheFolder = Folder(mFolder);
        mCachePath = mFolder + "/S2026PRO.ctaf";
    }

    static zosPath Folder(const std::string& folder)
    {
        std::string text = folder + "/";
        for (char& c : text)
            if (c == '/')
                c = '\\';
        zpError e(0);
        return zosPath(e, text.c_str());
    }

    std::string mFile;
    std::unique_ptr<zctFormSet> mSet;
    std::unique_ptr<zctFormSet> mCompanion;
    zosPath mCacheFolder;
    std::string mCachePath;
};

TEST_F(AliasCache, BuildThenOpenAndFind)
{
    zpError e(0);
    zctAliasCacheFile cache(e, mSet.get(), mCompanion.get(), mCacheFolder);
    ASSERT_TRUE(e.IsOK());
    ASSERT_TRUE(cache.Build().IsOK());
    Bytes bytes = ReadAll(mCachePath);
    ASSERT_GE(bytes.size(), 40u);
    EXPECT_EQ(bytes[0], 0xDC);
    EXPECT_EQ(bytes[1], 0xFE);
    EXPECT_EQ(uint32_t(bytes[2] | bytes[3] << 8 | bytes[4] << 16 | bytes[5] << 24), 1234u);
    EXPECT_EQ(bytes[6] | bytes[7] << 8, 2);  // maps of W2 and W3
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "W2      ");
    EXPECT_EQ(bytes[16] | bytes[17] << 8, 8 + 2 * 16);  // the first map right after the index
    EXPECT_FALSE(std::filesystem::exists(mCachePath + ".tmp"));

    ASSERT_TRUE(cache.Open().IsOK());
    zctAliasedFieldMap* w2 = cache.FindAliasedFieldMap(e, zctFormID("W2"));
    ASSERT_NE(w2, nullptr);
    ASSERT_TRUE(w2->Load().IsOK());
    EXPECT_EQ(w2->GetFieldCount(), 5);
    EXPECT_EQ(w2->GetCount(), 2);
    EXPECT_EQ(w2->GetEntryCount(1), 1);
    EXPECT_EQ(w2->GetEntryCount(5), 1);
    zctAliasedField field;
    zctAliasedForm form;
    ASSERT_TRUE(w2->GetEntry(w2->GetFirstEntry(5), field, form).IsOK());
    EXPECT_EQ(field.GetSourceField(), 3);
    EXPECT_EQ(form.GetFormID(), zctFormID("W2C"));
    w2->Unload();

    // Asked again: the same map, not read again (the file may even be gone).
    std::filesystem::remove(mCachePath);
    EXPECT_EQ(cache.FindAliasedFieldMap(e, zctFormID("W2")), w2);
    EXPECT_EQ(cache.FindAliasedFieldMap(e, zctFormID("PLAIN")), nullptr);
    EXPECT_TRUE(e.IsOK());
    ASSERT_TRUE(cache.Close().IsOK());
    EXPECT_EQ(cache.FindAliasedFieldMap(e, zctFormID("W2")), nullptr);
}

TEST_F(AliasCache, MatchingCheckSumMeansNoRewrite)
{
    zpError e(0);
    zctAliasCacheFile cache(e, mSet.get(), mCompanion.get(), mCacheFolder);
    ASSERT_TRUE(cache.Build().IsOK());
    Bytes built = ReadAll(mCachePath);
    Bytes marked = built;
    marked.push_back(0x77);  // a mark a rebuild would drop
    WriteAll(mCachePath, marked);

    ASSERT_TRUE(cache.Build().IsOK());
    EXPECT_EQ(ReadAll(mCachePath), marked);

    mCompanion->SetCheckSum(235);  // the stored sum is now off by one
    ASSERT_TRUE(cache.Build().IsOK());
    Bytes rebuilt = ReadAll(mCachePath);
    EXPECT_EQ(rebuilt.size(), built.size());
    EXPECT_EQ(rebuilt[2], uint8_t(1235 & 0xFF));
}

TEST_F(AliasCache, MissingFormStopsTheBuild)
{
    zpError e(0);
    mCompanion->AddForm(e, Form(mFile, {5}, "W9C").release());
    zctAliasCacheFile cache(e, mSet.get(), mCompanion.get(), mCacheFolder);
    zpError error = cache.Build();
    ASSERT_EQ(error.GetCode(), 226);
    EXPECT_EQ(error.GetException()->GetLine(), 328u);
    EXPECT_FALSE(std::filesystem::exists(mCachePath));
}

TEST_F(AliasCache, IdThatCannotNameAFileIsRefused)
{
    for (const char* id : {"..", "A/B", "A\\B", "S 1", "", "S2026*"}) {
        zctFormSet set(id);
        zpError e(0);
        zctAliasCacheFile cache(e, &set, mCompanion.get(), mCacheFolder);
        EXPECT_EQ(e.GetCode(), 124) << id;
    }
    EXPECT_TRUE(zctAliasCacheFile::IsUsableFileName("S2026_US-1040"));
}

TEST_F(AliasCache, WriteFailureLeavesNoFile)
{
    zpError e(0);
    zctAliasCacheFile cache(e, mSet.get(), mCompanion.get(), Folder(mFolder + "/missing"));
    EXPECT_TRUE(cache.Build().IsError());
    EXPECT_FALSE(std::filesystem::exists(mFolder + "/missing"));
}

TEST_F(AliasCache, DamagedFilesAreRefused)
{
    zpError e(0);
    zctAliasCacheFile cache(e, mSet.get(), mCompanion.get(), mCacheFolder);
    ASSERT_TRUE(cache.Build().IsOK());
    const Bytes good = ReadAll(mCachePath);
    struct Case {
        const char* what;
        Bytes bytes;
        Error_t_t code;
    };
    Bytes badMagic = good;
    badMagic[1] = 0xFD;
    Bytes outside = good;
    outside[24 + 8 + 3] = 0x7F;  // the second entry's offset far past the end
    Bytes hugeSize = good;
    hugeSize[8 + 12 + 3] = 0x7F;  // the first entry's size
    Bytes badMap = good;
    badMap[8 + 32] = 0xFF;  // the first map claims 255 source forms
    Case cases[] = {
        {"wrong magic", badMagic, 227},
        {"empty", {}, 120},
        {"header cut", Bytes(good.begin(), good.begin() + 5), 120},
        {"index cut", Bytes(good.begin(), good.begin() + 20), 120},
        {"entry outside the file", outside, 120},
        {"entry size past the end", hugeSize, 120},
    };
    for (const Case& c : cases) {
        WriteAll(mCachePath, c.bytes);
        zctAliasCacheFile reader(e, mSet.get(), mCompanion.get(), mCacheFolder);
        EXPECT_EQ(reader.Open().GetCode(), c.code) << c.what;
        EXPECT_FALSE(reader.IsOpen()) << c.what;
    }
    WriteAll(mCachePath, badMap);
    zctAliasCacheFile reader(e, mSet.get(), mCompanion.get(), mCacheFolder);
    ASSERT_TRUE(reader.Open().IsOK());
    zpError find(0);
    EXPECT_EQ(reader.FindAliasedFieldMap(find, zctFormID("W2")), nullptr);
    EXPECT_EQ(find.GetCode(), 120);
}

class AliasCacheOfTheList : public fvtest::FormSetFolders {};

TEST_F(AliasCacheOfTheList, CompanionAndFolderComeFromTheList)
{
    using fvtest::FormHome;
    using fvtest::HeaderHome;
    std::string dir = Sub("tpl");
    Write("tpl/pro.tpl", fvtest::Template(
                             HeaderHome(1, "S2026PRO", 1, R"(<strings id="1400"><s></s><s>S2026PER</s></strings>)") +
                             FormHome(2, "W2", "S2026PRO", 1, 1, Fields(3))));
    Write("tpl/per.tpl", fvtest::Template(HeaderHome(1, "S2026PER", 1) +
                                          FormHome(2, "W2C", "S2026PER", 1, 1,
                                                   Fields(2) + R"(<aliasMap id="1500"><form id="W2"/>
                                                     <field form="0" field="3"/><field form="0" field="1"/></aliasMap>)")));
    zpError e(0);
    zctFormSetList* list = Start(e, {dir});
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    zctFormSet* pro = list->FindFormSet("S2026PRO");
    zctFormSet* per = list->FindFormSet("S2026PER");
    ASSERT_NE(pro, nullptr);
    ASSERT_NE(per, nullptr);

    zctAliasCacheFile cache(e, pro);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    EXPECT_EQ(cache.GetCheckSum(), pro->GetCheckSum() + per->GetCheckSum());
    ASSERT_TRUE(cache.Build().IsOK());
    EXPECT_TRUE(std::filesystem::exists(mFolder + "/S2026PRO.ctaf"));
    ASSERT_TRUE(cache.Open().IsOK());
    zctAliasedFieldMap* map = cache.FindAliasedFieldMap(e, zctFormID("W2"));
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->Load().IsOK());
    EXPECT_EQ(map->GetFieldCount(), 3);
    EXPECT_EQ(map->GetEntryCount(3), 1);
    EXPECT_EQ(map->GetEntryCount(1), 1);
    map->Unload();

    zpError noCompanion(0);
    zctAliasCacheFile none(noCompanion, per);  // the companion set has no companion of its own
    EXPECT_TRUE(noCompanion.IsError());
}

}  // namespace
