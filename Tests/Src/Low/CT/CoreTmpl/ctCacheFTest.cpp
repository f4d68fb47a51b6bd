/*
 * Builds form sets in memory, writes them to disk through one zctCacheFile constructor and reads
 * them back through another, comparing the records field by field. The fixture prepares the file
 * names and form sets first, because the writer takes pointers to both. Homes in files that were
 * not handed to the writer are left out, and sets or forms without a remaining home go with them.
 * Further tests damage the written bytes and expect the reader to refuse them with an error and
 * empty lists.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctCacheF.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Test paths are put together with forward slashes, so they are turned into backslashes before
// zosPath parses them.
zosPath PathOf(const std::string& text)
{
    std::string t = text;
    for (char& c : t)
        if (c == '/')
            c = '\\';
    zpError e(0);
    return zosPath(e, t.c_str());
}

// A file that cannot be opened gives an empty vector, so callers check the size or the error
// before they index into the result.
Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const Bytes& bytes)
{
    // Truncation matters for the cut cases: without it the tail of the longer file written before
    // would survive and the cut would not show.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Holds one complete example for the writer: kept, partly kept and dropped records side by side.
// Tests change mPath before calling WriteCache when they want another target.
class TemplateCache : public fvtest::TemplateFiles {
protected:
    void SetUp() override
    {
        fvtest::TemplateFiles::SetUp();
        // Two template files; the data homes below name them (the files need not exist).
        mA = Name(mFolder + "/fed.t01", 1000000);
        mB = Name(mFolder + "/state.t02", 2000000);
        mOther = Name(mFolder + "/other.t03", 3000000);  // not handed to the writer

        mFed = std::make_unique<zctFormSet>("S2026FED");
        mFed->SetTemplateNumber(5);
        mFed->SetFlags(0x800);
        mFed->SetIDSectionID(18501);
        mFed->AddDataHome(new zctDataHome(mA, 1));
        mFed->AddDataHome(new zctDataHome(mB, 3));
        zpError e(0);
        auto w2 = new zctForm(zctFormID("W2"));
        w2->SetTemplateNumber(2);
        w2->SetFlags(0x1000);
        w2->SetIDSectionID(18000);
        w2->SetCopyType(1);
        w2->SetMaxCopies(50);
        w2->AddDataHome(new zctDataHome(mA, 1));
        mFed->AddForm(e, w2);
        auto w3 = new zctForm(zctFormID("W3"));  // first home in a file the cache does not record
        w3->SetIDSectionID(18001);
        w3->AddDataHome(new zctDataHome(mOther, 2));
        // This second home is the only one of W3 that survives the write, and it must not be taken
        // for the form's first home.
        w3->AddDataHome(new zctDataHome(mB, 4));
        mFed->AddForm(e, w3);
        auto lost = new zctForm(zctFormID("LOST"));  // no recorded home: left out
        lost->AddDataHome(new zctDataHome(mOther, 1));
        mFed->AddForm(e, lost);

        mGone = std::make_unique<zctFormSet>("S2026GONE");  // nothing recorded: dropped
        mGone->AddDataHome(new zctDataHome(mOther, 1));
        mBad = std::make_unique<zctFormSet>("../ESCAPE");  // kept, but gets no per-set file
        mBad->AddDataHome(new zctDataHome(mB, 9));
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a
        // half-built example.
        ASSERT_TRUE(e.IsOK());
        mPath = mFolder + "/cache.ctfs";
    }

    // The returned pointer stays valid while more names are added: growing the vector moves the
    // unique_ptrs, not the objects they own.
    zctFormFileName* Name(const std::string& path, uint32_t date)
    {
        zpError e(0);
        mOwned.push_back(std::make_unique<zctFormFileName>(PathOf(path)));
        mOwned.back()->mDate = date;
        return mOwned.back().get();
    }

    // Constructing the object with both lists is what writes the file. The sets are passed as
    // GONE, FED, ESCAPE, an order that differs from the sorted one found when reading.
    std::unique_ptr<zctCacheFile> WriteCache(zpError& e)
    {
        return std::make_unique<zctCacheFile>(e, PathOf(mPath), std::vector<zctFormFileName*>{mA, mB},
                                              std::vector<zctFormSet*>{mGone.get(), mFed.get(), mBad.get()});
    }

    // Declared before the form sets because members are destroyed in reverse order: the sets,
    // whose data homes were given pointers to these names, go first.
    std::vector<std::unique_ptr<zctFormFileName>> mOwned;
    zctFormFileName *mA = nullptr, *mB = nullptr, *mOther = nullptr;
    std::unique_ptr<zctFormSet> mFed, mGone, mBad;
    std::string mPath;
};

TEST_F(TemplateCache, WriteAndReadRoundTrip)
{
    zpError e(0);
    auto written = WriteCache(e);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    EXPECT_NE(written->GetStamp(), 0u);
    Bytes bytes = ReadAll(mPath);
    // Guards the iterator arithmetic below; ten bytes reach up to the first file record.
    ASSERT_GE(bytes.size(), 10u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "FFC2");
    // Compared byte by byte, so the order of these bytes on disk is fixed as well as their values.
    EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 8), (Bytes{0x13, 0x06, 0x18, 0x1D}));

    zctCacheFile read(e, PathOf(mPath));
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    EXPECT_EQ(read.GetStamp(), written->GetStamp());
    ASSERT_EQ(read.GetFileNameCount(), 2);
    char name[13];
    read.GetFileName(1)->GetName(name);
    EXPECT_STREQ(name, "state.t02");
    // The date comes back in packed form, not as the 1000000 given in SetUp, so comparisons have
    // to pack the other side too.
    EXPECT_EQ(read.GetFileName(0)->mDate, zctCacheFile::PackTime(1000000));
    // The lookup ignores case: the name was written as state.t02.
    EXPECT_EQ(read.FindFileName("STATE.T02"), read.GetFileName(1));
    EXPECT_EQ(read.FindFileName("other.t03"), nullptr);

    ASSERT_EQ(read.GetFormSetCount(), 2);  // "../ESCAPE" sorts first, S2026GONE was dropped
    const zctCFormSet* fed = read.GetFormSet(1);
    char id[16];
    fed->GetID(id);
    EXPECT_STREQ(id, "S2026FED");
    EXPECT_EQ(fed->mNumber, 5);
    EXPECT_EQ(fed->mFlags, 0x800u);
    EXPECT_EQ(fed->mIDSectionID, 18501);
    ASSERT_EQ(fed->mHomes.size(), 2u);
    // The index counts in the list of recorded names: mB was passed second and so has index 1.
    EXPECT_EQ(fed->GetDataHome(1)->mFileIndex, 1);
    EXPECT_EQ(fed->GetDataHome(1)->mGroup, 3);
    // mFirst is set for the home that was first in the form set when it was written, here group 1
    // of mA.
    EXPECT_EQ(fed->GetDataHome(0)->mFirst, 1);
    EXPECT_EQ(fed->GetDataHome(1)->mFirst, 0);
    // An index past the last home gives null instead of reading beyond the vector.
    EXPECT_EQ(fed->GetDataHome(2), nullptr);

    ASSERT_EQ(fed->mForms.size(), 2u);  // LOST has no recorded home
    const zctCForm* w2 = fed->GetForm(0);
    EXPECT_EQ(w2->mFormID, zctFormID("W2"));
    EXPECT_EQ(w2->mNumber, 2);
    EXPECT_EQ(w2->mFlags, 0x1000u);
    EXPECT_EQ(w2->mIDSectionID, 18000);
    EXPECT_EQ(w2->mCopyType, 1);
    EXPECT_EQ(w2->mMaxCopies, 50);
    const zctCForm* w3 = fed->GetForm(1);
    EXPECT_EQ(w3->mIDSectionID, 0);  // its first home is not recorded
    ASSERT_EQ(w3->mHomes.size(), 1u);
    // Although it is now the only home in the record, it was the second one in memory, so the mark
    // stays 0. Treating index 0 as the first home would get this form wrong.
    EXPECT_EQ(w3->GetDataHome(0)->mFirst, 0);
    EXPECT_EQ(w3->GetDataHome(0)->mGroup, 4);

    Bytes again;
    // Writing out what was read must give the identical file, which also covers fields that are
    // not compared one by one above.
    ASSERT_TRUE(read.Serialize(again).IsOK());
    EXPECT_EQ(again, bytes);

    // One file per kept set, named by its id, beside the cache; none for an unusable id.
    EXPECT_TRUE(std::filesystem::exists(mFolder + "/S2026FED.ctfs"));
    EXPECT_FALSE(std::filesystem::exists(mFolder + "/S2026GONE.ctfs"));
    EXPECT_FALSE(std::filesystem::exists(mFolder + "/../ESCAPE.ctfs"));
    EXPECT_FALSE(std::filesystem::exists(mPath + ".tmp"));
}

// A missing file, or even a missing folder, counts as an empty cache and leaves the error OK,
// unlike a file that exists with damaged or no content.
TEST_F(TemplateCache, MissingFileIsAnEmptyCache)
{
    zpError e(0);
    zctCacheFile read(e, PathOf(mFolder + "/none.ctfs"));
    EXPECT_TRUE(e.IsOK());
    EXPECT_EQ(read.GetFileNameCount(), 0);
    EXPECT_EQ(read.GetFormSetCount(), 0);
    zctCacheFile inMissingFolder(e, PathOf(mFolder + "/no/such/cache.ctfs"));
    EXPECT_TRUE(e.IsOK());
}

TEST_F(TemplateCache, DamagedFiles)
{
    zpError e(0);
    // The returned object is dropped at once; only the file it left on disk is used.
    WriteCache(e);
    const Bytes good = ReadAll(mPath);
    // Offsets: 10 + 2 * 19 = 48 the set count; the first set record (../ESCAPE) at 50, its one home at 79;
    // S2026FED at 85, its two homes at 114, W2 at 126.
    struct Case {
        const char* what;
        size_t cut;  // bytes kept; 0 = all
        size_t at;
        uint8_t value;
        Error_t_t code;
        uint32_t line;
    } cases[] = {
        {"first magic", 0, 0, 'G', 120, 558},
        {"second magic", 0, 7, 0x1C, 120, 569},
        {"empty", 1, 0, 0, 120, 558},
        {"no file count", 9, 0, 0, 119, 580},
        {"file records cut", 30, 0, 0, 119, 126},
        {"no set count", 49, 0, 0, 119, 608},
        {"set record cut", 60, 0, 0, 119, 357},
        {"data homes cut", 82, 0, 0, 119, 241},
        {"form record cut", 130, 0, 0, 119, 266},
        {"too many homes", 0, 50 + 25 + 1, 0x2B, 217, 233},  // 0x2B00 = 11008 > 10921
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        // The cut column holds the wanted length plus one, which leaves 0 free for cases that
        // change a byte instead. A cut of 1 gives an empty file, and 9 keeps 8 bytes: both magic
        // values without the file count.
        if (c.cut)
            bytes.resize(c.cut - 1);
        else
            bytes[c.at] = c.value;
        WriteAll(mPath, bytes);
        // A new error for each case keeps the result of one from showing up in the next.
        zpError error(0);
        zctCacheFile read(error, PathOf(mPath));
        ASSERT_EQ(error.GetCode(), c.code) << c.what;
        EXPECT_EQ(error.GetException()->GetLine(), c.line) << c.what;
        // The lists must be empty even when the damage comes late. With the set record cut, both
        // file names could already be read, but they are not kept.
        EXPECT_EQ(read.GetFormSetCount(), 0) << c.what;
        EXPECT_EQ(read.GetFileNameCount(), 0) << c.what;
    }
}

// A cache stands in for the templates: every one-byte change and every cut of the
// file is refused by the reader (and so made anew by the list), none read as other
// records. Before the check record, 212 of 576 changes read as a different list.
TEST_F(TemplateCache, EveryFlipAndCutIsRefused)
{
    zpError e(0);
    WriteCache(e);
    ASSERT_TRUE(e.IsOK());
    const Bytes good = ReadAll(mPath);
    std::vector<std::pair<std::string, Bytes>> damaged;
    // Flips each bit of each byte in turn. The mask goes 1, 2, 4 up to 128, and the next shift
    // leaves 0 after the cast to uint8_t, which ends the inner loop.
    for (size_t at = 0; at < good.size(); ++at)
        for (uint8_t bit = 1; bit != 0; bit = uint8_t(bit << 1)) {
            Bytes b = good;
            b[at] ^= bit;
            damaged.emplace_back("flip " + std::to_string(bit) + " at " + std::to_string(at), b);
        }
    // Stops one short of the full size, since the uncut file is valid and must not be in the list.
    for (size_t keep = 0; keep < good.size(); ++keep)
        damaged.emplace_back("cut to " + std::to_string(keep), Bytes(good.begin(), good.begin() + long(keep)));
    damaged.emplace_back("one byte more", [&] { Bytes b = good; b.push_back(0); return b; }());
    for (const auto& [what, bytes] : damaged) {
        // Parses from memory into a fresh object, so no records of an earlier case can make the
        // counts below wrong.
        zctCacheFile parsed;
        zpError error = parsed.Parse(bytes.data(), uint32_t(bytes.size()));
        ASSERT_TRUE(error.IsError()) << what;
        // Which code comes up depends on where the damage lies, so all three are accepted here;
        // DamagedFiles fixes the code for chosen places.
        EXPECT_TRUE(error.GetCode() == 119 || error.GetCode() == 120 || error.GetCode() == 217)
            << what << ": " << error.GetCode();
        EXPECT_EQ(parsed.GetFormSetCount(), 0) << what;
        EXPECT_EQ(parsed.GetFileNameCount(), 0) << what;
    }
    // Through the file: the reading constructor refuses it the same way.
    Bytes flipped = good;
    // Byte 60 lies inside the first set record, well past both magic values, so the 120 expected
    // below does not stem from them.
    flipped[60] ^= 0x04;
    WriteAll(mPath, flipped);
    zctCacheFile read(e, PathOf(mPath));
    EXPECT_EQ(e.GetCode(), 120);
}

TEST_F(TemplateCache, FailedWriteLeavesNoFile)
{
    zpError e(0);
    // Redirects the writer into a folder that does not exist. Reading from such a place is no
    // error, but writing is, and the writer must not create the folder.
    mPath = mFolder + "/missing/cache.ctfs";
    WriteCache(e);
    EXPECT_TRUE(e.IsError());
    EXPECT_FALSE(std::filesystem::exists(mFolder + "/missing"));
}

}  // namespace
