/*
 * Builds, opens and damages the cache file that turns the alias maps of a companion form set
 * around: for a form of the main set it lists which companion fields refer to its fields. Build
 * writes the file unless the stored one still matches the sum of both sets' check sums; Open
 * checks the file and its index; FindAliasedFieldMap then reads a map on demand, and after Close
 * it finds none. Most tests share a fixture with two sets and look at the file's bytes directly,
 * so the layout is part of what they check.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Src/Low/CT/CTAlias/ctAdCFil.h"
#include "Src/Low/CT/CTUtil/ctSafeW.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Makes n field records that differ in one byte, 0x30 + i, an ASCII digit while n stays below 10.
// The record text is 52 characters long, so rec has room.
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

// A file that cannot be opened gives an empty vector, not an error.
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
    // The alias map names its target forms by position: form 0 is W2, form 1 is W3. The position
    // of a field element is the source field in W2C, so source 1 points to W2 field 1, source 2 to
    // W3 field 3 and source 3 to W2 field 5. The home of group 5 refers to W9, which neither set
    // holds; one test adds it on purpose.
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
        // The header holds the sum of both: 1000 + 234 = 1234. A changed sum in one set therefore
        // makes the file stale.
        mCompanion->SetCheckSum(234);
        mCacheFolder = Folder(mFolder);
        mCachePath = mFolder + "/S2026PRO.ctaf";
    }

    // Turns a path with slashes into one with backslashes and a closing separator, as in /tmp/x to
    // \tmp\x\, for the zosPath.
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
    // The header is 8 bytes: two magic bytes, the 32-bit sum at 2 and the 16-bit number of maps at
    // 6, low bytes first. Index entries of 16 bytes follow, each with an 8-byte id padded with
    // blanks, a 32-bit offset at 8 and a 32-bit size at 12.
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
    // A form without aliases is no error: the pointer is null and e stays OK.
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
    // An old date that a rewrite would replace.
    const auto old = std::filesystem::last_write_time(mCachePath) - std::chrono::hours(48);
    // Two days back is far beyond the resolution of file times, so a rewrite cannot go unnoticed.
    std::filesystem::last_write_time(mCachePath, old);

    ASSERT_TRUE(cache.Build().IsOK());
    EXPECT_EQ(ReadAll(mCachePath), built);
    EXPECT_EQ(std::filesystem::last_write_time(mCachePath), old);

    mCompanion->SetCheckSum(235);  // the stored sum is now off by one
    ASSERT_TRUE(cache.Build().IsOK());
    Bytes rebuilt = ReadAll(mCachePath);
    EXPECT_EQ(rebuilt.size(), built.size());
    EXPECT_EQ(rebuilt[2], uint8_t(1235 & 0xFF));
}

TEST_F(AliasCache, MissingFormStopsTheBuild)
{
    zpError e(0);
    // W9C's map points to W9, which the main set lacks. The build must stop before a file appears
    // under the final name.
    mCompanion->AddForm(e, Form(mFile, {5}, "W9C").release());
    zctAliasCacheFile cache(e, mSet.get(), mCompanion.get(), mCacheFolder);
    zpError error = cache.Build();
    ASSERT_EQ(error.GetCode(), 226);
    EXPECT_EQ(error.GetException()->GetLine(), 328u);
    EXPECT_FALSE(std::filesystem::exists(mCachePath));
}

TEST_F(AliasCache, IdThatCannotNameAFileIsRefused)
{
    // The id becomes the file name, so separators, parent references, blanks, wildcards and the
    // empty id are refused in the constructor, before anything is built.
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

// The maps of an opened cache as text, or the first error.
std::string Maps(zctAliasCacheFile& cache)
{
    // Gives one line for each form, so two caches can be compared as strings. W2 begins "W2:5/2"
    // for five fields and two entries, followed by the entry count per field, 1 0 0 0 1, with the
    // source form and field of the first entry after each nonzero count.
    std::string out;
    for (const char* id : {"W2", "W3"}) {
        zpError e(0);
        zctAliasedFieldMap* map = cache.FindAliasedFieldMap(e, zctFormID(id));
        if (e.IsError() || !map || map->Load().IsError())
            return "error " + std::to_string(e.GetCode());
        out += std::string(id) + ":" + std::to_string(map->GetFieldCount()) + "/" + std::to_string(map->GetCount());
        for (uint16_t f = 1; f <= map->GetFieldCount(); ++f) {
            out += " " + std::to_string(map->GetEntryCount(f));
            zctAliasedField field;
            zctAliasedForm form;
            if (map->GetEntryCount(f) && map->GetEntry(map->GetFirstEntry(f), field, form).IsOK()) {
                char source[9];
                form.GetFormID().GetText(source);
                out += std::string("<") + source + "." + std::to_string(field.GetSourceField());
            }
        }
        map->Unload();
        out += "\n";
    }
    return out;
}

// The bytes with their check record made again over the damage, so that the
// damage itself is what the reader meets.
Bytes Rechecked(Bytes bytes)
{
    // Needs at least one whole check record at the end; a shorter input would wrap the unsigned
    // size. With the stale record left in place, the file would be refused before the index is
    // looked at.
    bytes.resize(bytes.size() - kZctCheckRecordSize);
    zctAppendCheckRecord(bytes);
    return bytes;
}

TEST_F(AliasCache, EveryFlipAndCutIsRefusedByOpenAndBuiltAnew)
{
    zpError e(0);
    zctAliasCacheFile cache(e, mSet.get(), mCompanion.get(), mCacheFolder);
    ASSERT_TRUE(cache.Build().IsOK());
    const Bytes good = ReadAll(mCachePath);
    ASSERT_TRUE(cache.Open().IsOK());
    const std::string maps = Maps(cache);
    ASSERT_EQ(maps.find("error"), std::string::npos) << maps;
    cache.Close();

    std::vector<std::pair<std::string, Bytes>> damaged;
    // The loops reach the check record as well, so damage to the check itself is covered, and a
    // cut to 0 gives an empty file.
    for (size_t at = 0; at < good.size(); ++at) {
        Bytes b = good;
        b[at] ^= 0x01;
        damaged.emplace_back("flip at " + std::to_string(at), b);
    }
    for (size_t keep = 0; keep < good.size(); ++keep)
        damaged.emplace_back("cut to " + std::to_string(keep), Bytes(good.begin(), good.begin() + long(keep)));
    damaged.emplace_back("one byte more", [&] { Bytes b = good; b.push_back(0); return b; }());
    // Damage behind a check record that matches: the index checks still refuse it.
    Bytes badMagic = good;
    badMagic[1] = 0xFD;
    Bytes outside = good;
    // The second entry starts at 8 + 16 = 24 and its offset at 32; index 35 is the highest byte,
    // making the offset at least 0x7F000000.
    outside[24 + 8 + 3] = 0x7F;  // the second entry's offset far past the end
    Bytes hugeSize = good;
    hugeSize[8 + 12 + 3] = 0x7F;  // the first entry's size
    Bytes intoCheck = good;
    // The maps have to end where the check record starts, not at the end of the file; this case
    // tells the two limits apart.
    intoCheck[24 + 12] = uint8_t(intoCheck[24 + 12] + 4);  // the last map's size runs into the check record
    damaged.emplace_back("wrong magic, rechecked", Rechecked(badMagic));
    damaged.emplace_back("entry outside the file, rechecked", Rechecked(outside));
    damaged.emplace_back("entry size past the end, rechecked", Rechecked(hugeSize));
    damaged.emplace_back("map into the check record, rechecked", Rechecked(intoCheck));

    for (const auto& [what, bytes] : damaged) {
        // Open refuses it and leaves it; Build does not take it for current and makes it
        // anew, except where only the index is damaged under a header and a check
        // record that match: that file counts as current and stays refused.
        WriteAll(mCachePath, bytes);
        zctAliasCacheFile reader(e, mSet.get(), mCompanion.get(), mCacheFolder);
        // A flipped magic byte without a new check record gives 120, since the check record is
        // verified before the magic; 227 needs a file whose check record matches.
        EXPECT_EQ(reader.Open().GetCode(), what == "wrong magic, rechecked" ? 227 : 120) << what;
        EXPECT_EQ(ReadAll(mCachePath), bytes) << what;
        ASSERT_TRUE(reader.Build().IsOK()) << what;
        const bool indexOnly = what != "wrong magic, rechecked" && what.find("rechecked") != std::string::npos;
        if (indexOnly) {
            EXPECT_EQ(reader.Open().GetCode(), 120) << what;
            EXPECT_EQ(ReadAll(mCachePath), bytes) << what;
            continue;
        }
        ASSERT_TRUE(reader.Open().IsOK()) << what;
        EXPECT_EQ(Maps(reader), maps) << what;
        reader.Close();
        ASSERT_EQ(ReadAll(mCachePath), good) << what;
    }
}

TEST_F(AliasCache, MapThatCannotBeReadIsRefusedAndTheFileKept)
{
    zpError e(0);
    zctAliasCacheFile cache(e, mSet.get(), mCompanion.get(), mCacheFolder);
    ASSERT_TRUE(cache.Build().IsOK());
    Bytes badMap = ReadAll(mCachePath);
    // The maps start after the 8-byte header and two 16-byte entries, at 40. Open accepts the file
    // because it checks the index and not the contents of the maps, so the error comes with the
    // lookup.
    badMap[8 + 32] = 0xFF;  // the first map claims 255 source forms, under a matching check record
    WriteAll(mCachePath, Rechecked(badMap));
    zctAliasCacheFile reader(e, mSet.get(), mCompanion.get(), mCacheFolder);
    ASSERT_TRUE(reader.Open().IsOK());
    zpError find(0);
    EXPECT_EQ(reader.FindAliasedFieldMap(find, zctFormID("W2")), nullptr);
    EXPECT_EQ(find.GetCode(), 120);
    // Closing only closes.
    reader.Close();
    EXPECT_EQ(ReadAll(mCachePath), Rechecked(badMap));
}

class AliasCacheOfTheList : public fvtest::FormSetFolders {};

TEST_F(AliasCacheOfTheList, CompanionAndFolderComeFromTheList)
{
    using fvtest::FormHome;
    using fvtest::HeaderHome;
    // Here the pieces the other tests pass by hand are looked up: the companion's id stands in the
    // strings of type 1400 in the main set's header, and the cache folder comes from the list.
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
    // S2026PER has no strings of type 1400 that name another set, so the constructor reports an
    // error.
    zctAliasCacheFile none(noCompanion, per);  // the companion set has no companion of its own
    EXPECT_TRUE(noCompanion.IsError());
}

}  // namespace
