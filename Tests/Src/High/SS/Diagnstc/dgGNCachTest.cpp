// The group-name table and its ".dggn" file: order, look-ups, the check sum
// that makes a file stale, the reader's tolerance and limits, safe names.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Platform/Win32/StampedFindings.h"
#include "Src/High/SS/Diagnstc/dgCache.h"
#include "Src/High/SS/Diagnstc/dgGNCacF.h"
#include "Src/High/SS/Diagnstc/dgGNCach.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Tests/Src/High/SS/Diagnstc/Support/DiagnosticsWorld.h"
#include "Tests/Support/TempFolder.h"

namespace {

using fvtest::DiagnosticsFixture;
using fvtest::DiagnosticsTemplateXml;

// The element holds no diagnostics, only the group attribute. A block's place in the list given to
// DiagnosticsTemplateXml is the number the tests expect from FindGroup, counted from 0.
std::string Block(const std::string& group) { return "<diagnosticCode group=\"" + group + "\"/>"; }

// Each test gets a temporary folder of its own, known in two forms: mHost is the host path for
// direct file access, and mFolder is the same folder as the zosPath handed to the cache functions.
// A test that writes through one form and reads through the other relies on both naming one place.
class GroupNameCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the pattern in place with the name it made, so the text must be a
        // modifiable string that outlives the call. mHost copies the finished name afterwards.
        std::string patternText = fvtest::TempPattern("dggn");
        char* pattern = patternText.data();
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        mHost = pattern;
        mFolder = std::make_unique<zosPath>(mError, (fvtest::FormMLWorld::Framework(mHost) + "\\").c_str());
        ASSERT_TRUE(mError.IsOK());
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The error_code overload reports a failed removal instead of throwing, so cleaning up
        // cannot turn a passed test into a failed one.
        std::filesystem::remove_all(mHost, ignored);
    }
    std::string FilePath(const char* id = fvtest::kDiagnosticsSet) const { return mHost + "/" + id + ".dggn"; }
    // A file that cannot be opened reads as an empty string, the same as an empty file, so a test
    // that cares about the difference has to ask whether the file exists.
    std::string ReadFile(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // Opening an std::ofstream this way truncates, so each call replaces the whole file. That lets
    // the loops below plant one case after another under the same name.
    void WriteFile(const std::string& text) const
    {
        std::ofstream out(FilePath(), std::ios::binary);
        out << text;
    }
    // Puts the byte count of the contents on a line before them. For "7 [CheckSum]\n2
    // [Version]\n0\n" the lines take 13, 12 and 2 bytes, so the file starts with "27\n". The
    // length line itself is not counted.
    static std::string Image(const std::string& contents) { return std::to_string(contents.size()) + "\n" + contents; }

    zpError mError{0};
    std::string mHost;
    std::unique_ptr<zosPath> mFolder;
};

TEST_F(GroupNameCache, NamesAreWrittenInByteOrderAndFoundExactly)
{
    // The blocks are given out of order on purpose: B is block 0, A is 1 and AB is 2. Sorted by
    // bytes the names become A, AB, B, while each keeps its block number, which gives the pairs
    // A/1, AB/2 and B/0 in the text.
    DiagnosticsFixture f(DiagnosticsTemplateXml({Block("B"), Block("A"), Block("AB")}));
    f.Template()->SetCheckSum(1234);
    zpError e(0);
    zdgGroupNameCache table(e, f.Template());
    ASSERT_TRUE(e.IsOK());
    std::string text;
    table.WriteToText(e, text);
    EXPECT_EQ(text, "2 [Version]\n3\nA\n1\nAB\n2\nB\n0\n");
    for (auto [name, block] : {std::pair{"A", 1}, {"AB", 2}, {"B", 0}}) {
        // 65535 is a marker that none of the three blocks has as its number, so a look-up that
        // reports success without storing an index is caught too.
        uint16_t index = 65535;
        EXPECT_TRUE(table.FindGroup(e, name, index)) << name;
        EXPECT_EQ(index, block) << name;
    }
    uint16_t index = 65535;
    // Look-ups tell case apart: "A" is in the table and "a" is not.
    EXPECT_FALSE(table.FindGroup(e, "a", index));
    EXPECT_EQ(index, 65535) << "a name not there leaves the index alone";

    std::ostringstream written;
    table.WriteToStream(e, written);
    EXPECT_EQ(written.str(), text);
    std::istringstream again(text);
    zdgGroupNameCache read(f.Template());
    read.ReadFromStream(e, again);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    EXPECT_EQ(read.GetEntries(), table.GetEntries());
    // Two entries are counted, but the text ends after the first name, before its block number.
    // The table held three entries until now, and a failed read must leave it empty, not half
    // filled or with its old names.
    std::istringstream broken("2 [Version]\n2\nA\n");
    read.ReadFromStream(e, broken);
    EXPECT_EQ(e.GetCode(), 215);
    EXPECT_EQ(read.GetCount(), 0);
    // The same error object goes into UpdateAll next, and the 215 left by the broken read would
    // otherwise fail the check after it.
    e = 0;

    zdgGroupNameCacheFile::UpdateAll(e, *mFolder, f.Template()->GetFormSetList());
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    // The check sum line belongs to the file and not to the table: WriteToText leaves it out, so
    // it is put before the text here, and the length then covers both.
    const std::string contents = "1234 [CheckSum]\n" + text;
    EXPECT_EQ(ReadFile(FilePath()), Image(contents));
    struct stat st {};
    ASSERT_EQ(::stat(FilePath().c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions: reading and writing for the
    // owner, nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(GroupNameCache, WithoutBlocksTheTableIsEmpty)
{
    DiagnosticsFixture f(DiagnosticsTemplateXml({}));
    f.Template()->SetCheckSum(7);
    zpError e(0);
    // A template without groups still gets a file, with a count of 0, and loading it gives an
    // empty table rather than null.
    zdgGroupNameCacheFile::UpdateAll(e, *mFolder, f.Template()->GetFormSetList());
    EXPECT_EQ(ReadFile(FilePath()), Image("7 [CheckSum]\n2 [Version]\n0\n"));
    std::unique_ptr<zdgGroupNameCache> table(zdgGroupNameCacheFile::LoadCache(e, *mFolder, f.Template()));
    ASSERT_TRUE(table);
    uint16_t index = 65535;
    EXPECT_FALSE(table->FindGroup(e, "A", index));
}

TEST_F(GroupNameCache, AStaleFileIsIgnoredAndThenRewritten)
{
    DiagnosticsFixture f(DiagnosticsTemplateXml({Block("A")}));
    f.Template()->SetCheckSum(99);
    // The entries are well formed, so the sum of 98 against the template's 99 is the one thing
    // that can make the reader turn this file down.
    WriteFile(Image("98 [CheckSum]\n2 [Version]\n1\nSTALE\n0\n"));
    zpError e(0);
    std::unique_ptr<zdgGroupNameCache> table(zdgGroupNameCacheFile::LoadCache(e, *mFolder, f.Template()));
    ASSERT_TRUE(table);
    uint16_t index = 65535;
    EXPECT_FALSE(table->FindGroup(e, "STALE", index));
    EXPECT_TRUE(table->FindGroup(e, "A", index));
    // This has to be checked before UpdateAll, which replaces the file and takes the stale name
    // out of it.
    EXPECT_NE(ReadFile(FilePath()).find("STALE"), std::string::npos) << "LoadCache never writes";
    zdgGroupNameCacheFile::UpdateAll(e, *mFolder, f.Template()->GetFormSetList());
    EXPECT_EQ(ReadFile(FilePath()), Image("99 [CheckSum]\n2 [Version]\n1\nA\n0\n"));
}

// A file found current is taken as current again only while it is untouched:
// one changed since (same sum, entries that no longer read) is rewritten.
TEST_F(GroupNameCache, AFileChangedAfterItWasFoundCurrentIsRewritten)
{
    DiagnosticsFixture f(DiagnosticsTemplateXml({Block("A")}));
    f.Template()->SetCheckSum(99);
    // The setting does not belong to the fixture and outlives this test, so the former value is
    // kept and put back at the end.
    const int settle = fvplatform::SetStampSettleSeconds(0);
    const std::string current = Image("99 [CheckSum]\n2 [Version]\n1\nA\n0\n");
    WriteFile(current);
    zpError e(0);
    // The first call finds the file current, and the second meets it again untouched. Neither may
    // change its bytes.
    zdgGroupNameCacheFile::UpdateAll(e, *mFolder, f.Template()->GetFormSetList());
    zdgGroupNameCacheFile::UpdateAll(e, *mFolder, f.Template()->GetFormSetList());
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    EXPECT_EQ(ReadFile(FilePath()), current);
    // The sum is still 99, but one entry is counted and none follows. A check of the sum line
    // alone would take this file as current.
    WriteFile(Image("99 [CheckSum]\n2 [Version]\n1\n"));
    // Its times stand for a later tick of the file system's clock.
    struct timespec later[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 10, 0}};
    // The first time of the pair is the access time, which UTIME_OMIT leaves alone. The second
    // moves the modification time ten seconds ahead.
    ASSERT_EQ(::utimensat(AT_FDCWD, FilePath().c_str(), later, 0), 0);
    zdgGroupNameCacheFile::UpdateAll(e, *mFolder, f.Template()->GetFormSetList());
    EXPECT_TRUE(e.IsOK()) << e.GetCode();
    EXPECT_EQ(ReadFile(FilePath()), current);
    fvplatform::SetStampSettleSeconds(settle);
    // The findings are held statically, so they are dropped here and cannot reach a later test.
    fvplatform::StampedFindings::ForgetAll();
}

TEST_F(GroupNameCache, ACurrentFileIsReadWhateverItsLineEnds)
{
    DiagnosticsFixture f(DiagnosticsTemplateXml({Block("A")}));
    f.Template()->SetCheckSum(55);
    // The template has only group A at block 0, so finding FROMFILE at block 4 proves that the
    // table came from the file. The plain contents take 39 bytes. The second case keeps 39
    // although its five returns bring the contents to 44, and the third says 40 because the blank
    // after the number counts.
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"plain", Image("55 [CheckSum]\n2 [Version]\n1\nFROMFILE\n4\n")},
        {"carriage returns", "39\r\n55 [CheckSum]\r\n2 [Version]\r\n1\r\nFROMFILE\r\n4\r\n"},
        // The byte after the number is the first of the contents.
        {"no line feed after the length", "40 55 [CheckSum]\n2 [Version]\n1\nFROMFILE\n4\n"},
    };
    for (const Case& c : cases) {
        WriteFile(c.file);
        zpError e(0);
        std::unique_ptr<zdgGroupNameCache> table(zdgGroupNameCacheFile::LoadCache(e, *mFolder, f.Template()));
        ASSERT_TRUE(table) << c.what;
        uint16_t index = 65535;
        EXPECT_TRUE(table->FindGroup(e, "FROMFILE", index)) << c.what;
        EXPECT_EQ(index, 4) << c.what;
    }
}

TEST_F(GroupNameCache, MalformedFilesAreBuiltAgain)
{
    DiagnosticsFixture f(DiagnosticsTemplateXml({Block("A")}));
    f.Template()->SetCheckSum(55);
    // Where a sum is present it is the right one, 55, so each file fails by its form and not by
    // being stale. 70000 is above 65535, "900" is followed by only 14 bytes, and the twenty nines
    // do not fit in 64 bits.
    const std::string bad[] = {
        "",                                                     // empty
        "x\n55 [CheckSum]\n",                                   // no length
        Image("55 [CheckSum]\n2 [Version]\n3\nONE\n0\n"),      // fewer entries than counted
        Image("55 [CheckSum]\n2 [Version]\n1\nONE\nzero\n"),   // a block that is no number
        Image("55 [CheckSum]\n2 [Version]\n1\nONE\n70000\n"),  // a block above 16 bits
        "900\n55 [CheckSum]\n",                                 // shorter than its length
        "99999999999999999999\n",                               // a length past any cache
    };
    for (const std::string& text : bad) {
        WriteFile(text);
        zpError e(0);
        std::unique_ptr<zdgGroupNameCache> table(zdgGroupNameCacheFile::LoadCache(e, *mFolder, f.Template()));
        ASSERT_TRUE(table) << text;
        uint16_t index = 65535;
        // Group A stands in none of the bad files, so finding it shows that the table was built
        // from the template.
        EXPECT_TRUE(table->FindGroup(e, "A", index)) << text;
        zdgGroupNameCacheFile::UpdateAll(e, *mFolder, f.Template()->GetFormSetList());
        EXPECT_TRUE(e.IsOK());
        EXPECT_EQ(ReadFile(FilePath()), Image("55 [CheckSum]\n2 [Version]\n1\nA\n0\n")) << text;
    }
}

TEST_F(GroupNameCache, ATemplateWithCheckSumZeroGetsNoFile)
{
    DiagnosticsFixture f(DiagnosticsTemplateXml({Block("A")}));
    // With a sum of 0 UpdateAll writes nothing and reports no error, and LoadCache still gives a
    // table built from the template.
    f.Template()->SetCheckSum(0);
    zpError e(0);
    zdgGroupNameCacheFile::UpdateAll(e, *mFolder, f.Template()->GetFormSetList());
    EXPECT_TRUE(e.IsOK());
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
    std::unique_ptr<zdgGroupNameCache> table(zdgGroupNameCacheFile::LoadCache(e, *mFolder, f.Template()));
    uint16_t index = 65535;
    EXPECT_TRUE(table && table->FindGroup(e, "A", index));
}

TEST_F(GroupNameCache, ALongGroupNameReadsBackCut)
{
    const std::string name(2000, 'N');
    DiagnosticsFixture f(DiagnosticsTemplateXml({Block(name)}));
    f.Template()->SetCheckSum(3);
    zpError e(0);
    zdgGroupNameCacheFile::UpdateAll(e, *mFolder, f.Template()->GetFormSetList());
    std::unique_ptr<zdgGroupNameCache> table(zdgGroupNameCacheFile::LoadCache(e, *mFolder, f.Template()));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->GetCount(), 1);
    // Of the 2000 letters 1999 come back. The entry is read by position because the full name no
    // longer matches the stored one.
    EXPECT_EQ(table->GetEntries()[0].first, std::string(1999, 'N'));
}

TEST_F(GroupNameCache, AnIdThatIsNoSafeFileNameGetsNoFile)
{
    DiagnosticsFixture f(DiagnosticsTemplateXml({Block("A")}));
    zctFormSet* formSet = f.Template();
    formSet->SetCheckSum(8);
    for (const char* id : {"../ESCAPE", "A/B", "..", "A\\B", ""}) {
        formSet->SetIDString(id);
        zpError e(0);
        EXPECT_EQ(zdgGroupNameCacheFile::GetCachePath(e, *mFolder, formSet), nullptr) << id;
        EXPECT_EQ(e.GetCode(), 6) << id;
        // GetCachePath has just left code 6 here. UpdateAll needs a fresh error object to show
        // that it passes over such a form set without an error of its own.
        e = zpError(0);
        zdgGroupNameCacheFile::UpdateAll(e, *mFolder, formSet->GetFormSetList());
        EXPECT_TRUE(e.IsOK()) << id;
        EXPECT_TRUE(std::filesystem::is_empty(mHost)) << id;
        // With its extension added, "../ESCAPE" would name a file beside the test's folder, where
        // the check for an empty folder does not look.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(mHost).parent_path() / "ESCAPE.dggn"));
        std::unique_ptr<zdgGroupNameCache> table(zdgGroupNameCacheFile::LoadCache(e, *mFolder, formSet));
        uint16_t index = 65535;
        EXPECT_TRUE(table && table->FindGroup(e, "A", index)) << "built from the template: " << id;
    }
    formSet->SetIDString(fvtest::kDiagnosticsSet);
}

TEST_F(GroupNameCache, TheManagerKeepsOneTable)
{
    DiagnosticsFixture f(DiagnosticsTemplateXml({Block("A")}));
    zdgDiagnosticCacheManager manager;
    manager.SetDirectory(*mFolder);
    zpError e(0);
    zdgGroupNameCache* first = manager.GetGroupNameCache(e, f.Template());
    ASSERT_NE(first, nullptr);
    // The same pointer comes back, so a repeated request for one form set does not make a new
    // table.
    EXPECT_EQ(manager.GetGroupNameCache(e, f.Template()), first);
    zctFormSet other("OTHER");
    zdgGroupNameCache* second = manager.GetGroupNameCache(e, &other);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetFormSet(), &other);
    EXPECT_EQ(second->GetCount(), 0);
    // The form set is compared instead of the pointer, because a table handed out earlier need not
    // outlive a request for another form set.
    EXPECT_EQ(manager.GetGroupNameCache(e, f.Template())->GetFormSet(), f.Template());
}

TEST_F(GroupNameCache, AFolderThatCannotBeWrittenNamesTheFile)
{
    DiagnosticsFixture f(DiagnosticsTemplateXml({Block("A")}));
    f.Template()->SetCheckSum(5);
    zpError e(0);
    // Neither "absent" nor "deeper" is ever created, so the file cannot be opened for writing.
    // Unlike an unusable id, this is reported as an error.
    zosPath missing(e, (fvtest::FormMLWorld::Framework(mHost) + "\\absent\\deeper\\").c_str());
    zdgGroupNameCacheFile::UpdateAll(e, missing, f.Template()->GetFormSetList());
    EXPECT_TRUE(e.IsError());
    std::ostringstream printed;
    e.Print(printed, "\n");
    EXPECT_NE(printed.str().find("Could not build/write Diagnostics Cache to "), std::string::npos) << printed.str();
}

}  // namespace
