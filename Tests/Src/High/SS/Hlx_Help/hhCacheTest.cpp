// The help cache files and the registry of content servers.
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include <cstring>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "Platform/Win32/StampedFindings.h"
#include "Platform/Win32/Win32SafeSave.h"
#include "Src/High/SS/Hlx_Help/hhCache.h"
#include "Src/High/SS/Hlx_Help/hhConSrv.h"
#include "Src/High/SS/Hlx_Help/hhFSCache.h"
#include "Src/High/SS/Hlx_Help/hhMenu.h"
#include "Src/High/SS/Hlx_Help/hhTopLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Tests/Src/High/SS/Hlx_Help/hhHelpWorld.h"

namespace {

// Checks the help cache files that zhhFormSetCache writes for templates, and the registry that
// reads them back as content servers. The fixture builds a file with Update, damages it with
// Overwrite and asks zhhHelpCache through Valid whether it still holds. Many tests patch or read
// fixed places in the file: a header of 52 bytes with little-endian numbers, which Le32 reads,
// then the sections, then a closing text of 23 bytes. Updating has to come before reading, because
// the registry does not build a missing file itself.
uint32_t Le32(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// Starts each test with two templates, one with help (HT) and one without (NH), and wraps the
// steps that most of the tests repeat.
class HelpCacheFiles : public hhtest::HelpWorld {
protected:
    void SetUp() override
    {
        hhtest::HelpWorld::SetUp();
        Load({{"ht.tpl", hhtest::HelpSet()}, {"nh.tpl", hhtest::NoHelpSet()}}, "HT");
    }
    // Each call uses a new error object, so a code from an earlier step cannot influence this one.
    Error_t_t Update(const char* id)
    {
        zpError error(0);
        zhhFormSetCache::UpdateCache(error, mCache, Set(id));
        return error.GetCode();
    }
    // The stream is closed when the function returns, so the next call sees the complete file.
    void Overwrite(const char* id, const std::string& bytes)
    {
        std::ofstream out(CacheFile(id), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Gives just the verdict of IsValid, taken while the file is still open. Errors from opening
    // are not passed on, so a test that cares about them opens the cache itself.
    uint16_t Valid(const char* id)
    {
        zpError error(0);
        zhhHelpCache cache(error, mCache, Set(id));
        cache.Open(error);
        cache.OpenStream(error, zhhHelpCache::kRead);
        const uint16_t valid = cache.IsValid();
        cache.Close(error);
        return valid;
    }
};

}  // namespace

TEST_F(HelpCacheFiles, AMissingFileIsBuiltValidAndASecondUpdateLeavesItAlone)
{
    ASSERT_EQ(Update("HT"), 0);
    EXPECT_EQ(Valid("HT"), 1);
    const std::string first = FileBytes(CacheFile("HT"));
    const fvplatform::FileStamp stamp = fvplatform::ReadFileStamp(CacheFile("HT"));
    ASSERT_EQ(Update("HT"), 0);
    EXPECT_EQ(FileBytes(CacheFile("HT")), first);
    // Equal bytes would also result from writing the same file again; the unchanged stamp shows
    // that it was not written at all.
    EXPECT_EQ(fvplatform::ReadFileStamp(CacheFile("HT")), stamp);
    struct stat st {};
    ASSERT_EQ(stat(CacheFile("HT").c_str(), &st), 0);
    // Only the owner may read or write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(HelpCacheFiles, TheFileEndsWithThePaddingBehindTheTopics)
{
    ASSERT_EQ(Update("HT"), 0);
    const std::string bytes = FileBytes(CacheFile("HT"));
    // Fatal, because the lines below subtract 23 from the size and read header fields up to offset
    // 51.
    ASSERT_GT(bytes.size(), 52u + 23u);
    EXPECT_EQ(bytes.substr(bytes.size() - 23), "Some Padding Characters");
    // The number at 48 is where the last section ends and the closing text begins.
    EXPECT_EQ(Le32(bytes, 48), bytes.size() - 23);
    // The sections follow one another from the header on.
    EXPECT_EQ(Le32(bytes, 28), 52u);
    // The six numbers from offset 28 on are read as pairs of start and end. The end of one section
    // equals the start of the next, so the file has no gaps.
    EXPECT_EQ(Le32(bytes, 32), Le32(bytes, 36));
    EXPECT_EQ(Le32(bytes, 40), Le32(bytes, 44));
}

TEST_F(HelpCacheFiles, AStaleOrDamagedFileIsRebuilt)
{
    ASSERT_EQ(Update("HT"), 0);
    const std::string good = FileBytes(CacheFile("HT"));
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string otherSum = good;
    // Offset 24 is the first byte of the check sum. The exclusive or with a value other than zero
    // is certain to change it.
    otherSum[24] = static_cast<char>(otherSum[24] ^ 0x5A);
    std::string lowerId = good;
    // The form set id starts at offset 8. It has to match in case as well, so "ht" does not pass
    // for "HT".
    lowerId[8] = 'h';
    lowerId[9] = 't';
    std::string badSection = good;
    badSection[52] = static_cast<char>(0xFF);  // the name pool claims more than the file holds
    std::string noPadding = good.substr(0, good.size() - 1);
    const Case cases[] = {
        {"check sum", otherSum},        {"id in another case", lowerId}, {"cut in the header", good.substr(0, 30)},
        {"damaged section", badSection}, {"padding cut", noPadding},      {"empty", ""},
    };
    for (const Case& c : cases) {
        Overwrite("HT", c.bytes);
        EXPECT_EQ(Update("HT"), 0) << c.what;
        // The rebuilt file equals the first one byte for byte, so building has to give the same
        // result each time: nothing that varies, such as a time, may go into the file.
        EXPECT_EQ(FileBytes(CacheFile("HT")), good) << c.what;
    }
}

// Random damage must lead either to a usable server or to a clean refusal, and the next update has
// to cope with whatever it finds.
TEST_F(HelpCacheFiles, DamagedBytesAreReadAsNoHelpAndRebuilt)
{
    ASSERT_EQ(Update("HT"), 0);
    const std::string good = FileBytes(CacheFile("HT"));
    // The seed is fixed, so a failing round, which the messages name, can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        std::string bytes = good;
        // Between one and four bytes are replaced, and about every fifth round also cuts the file
        // at a random length.
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i)
            bytes[random() % bytes.size()] = static_cast<char>(random());
        if (random() % 5 == 0)
            bytes.resize(random() % bytes.size());
        Overwrite("HT", bytes);
        // Read as the registry reads it: a server and no error, or none.
        zpError error(0);
        zhhFormSetCache registry(error, mCache);
        zhhContentServer* server = registry.GetServer(error, Set("HT"));
        if (server != nullptr) {
            zhhMenu menu;
            zhhTopicList topics;
            // Menu and topics may fail on damaged bytes, and their codes are not judged. They are
            // read just to take the damaged data through that code as well.
            zpError ignored(0);
            registry.ReadMenu(ignored, menu, Set("HT"));
            registry.ReadTopicList(ignored, topics, Set("HT"));
        }
        if (server != nullptr) {
            EXPECT_EQ(error.GetCode(), 0) << round;
        }
        // A file shorter than the header of 52 bytes has to be refused with 146, whatever its
        // bytes are.
        if (bytes.size() < 52) {
            EXPECT_EQ(error.GetCode(), 146) << round;
        }
        // The update comes after the reading, since it may replace the damaged file.
        ASSERT_EQ(Update("HT"), 0) << round;
        const std::string after = FileBytes(CacheFile("HT"));
        // Either a change the checks cannot see (a cell or a text byte) was kept, or the file was made anew.
        EXPECT_TRUE(after == good || after == bytes) << round;
    }
}

TEST_F(HelpCacheFiles, ATemplateWithoutHelpGetsAValidFileWithEmptySections)
{
    ASSERT_EQ(Update("NH"), 0);
    EXPECT_EQ(Valid("NH"), 1);
    const std::string bytes = FileBytes(CacheFile("NH"));
    // Name map: P = 0, E = 0; form-id map: R = F = D = 0 and three cell counts of 0; menu and topics: counts 0.
    const std::string sections("\0\0\0\0\0\0" "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0" "\0\0" "\0\0", 28);
    // Nothing else may be in the file: 52 + 28 + 23 = 103 bytes. The explicit 28 above is needed
    // because a string made from the literal alone would end at its first zero.
    ASSERT_EQ(bytes.size(), 52u + sections.size() + 23u);
    EXPECT_EQ(bytes.substr(52, sections.size()), sections);
    zpError error(0);
    zhhFormSetCache registry(error, mCache);
    // Having no help is not an error: the template still gets a server, just an empty one.
    EXPECT_NE(registry.GetServer(error, Set("NH")), nullptr);
    EXPECT_EQ(error.GetCode(), 0);
}

TEST_F(HelpCacheFiles, AMissingCacheFolderIsMadePrivate)
{
    // Two levels are missing, so the update has to create the parent folder too.
    const std::string folder = mCacheDir + "/new/help";
    zpError error(0);
    // The trailing backslash marks the path as a folder.
    zosPath path(error, (fvtest::FrameworkPath(folder) + "\\").c_str());
    zhhFormSetCache::UpdateCache(error, path, Set("HT"));
    ASSERT_EQ(error.GetCode(), 0);
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(FileBytes(folder + "/HT.hefs").empty());
}

// The id becomes part of a path. Empty ids, dots alone and ids with a slash, backslash or colon
// are refused, since they would name a folder, a drive or a place outside the cache folder.
TEST_F(HelpCacheFiles, AnIdThatIsNoFileNameWritesNothing)
{
    std::string name;
    for (const char* id : {"", ".", "..", "A/B", "A\\B", "C:X"})
        EXPECT_FALSE(zhhHelpCache::ComposeFileName(id, name)) << id;
    EXPECT_TRUE(zhhHelpCache::ComposeFileName("S2026W2", name));
    EXPECT_EQ(name, "S2026W2.hefs");
}

TEST_F(HelpCacheFiles, UpdateAllCoversEveryTemplate)
{
    zpError error(0);
    // Earlier tests in the same process may have moved the counter, so the check is relative. One
    // run over two templates raises it by one, not by two.
    const uint32_t runs = zhhHelpCacheGeneration();
    zhhFormSetCache::UpdateAll(error, mCache, *mTemplates);
    ASSERT_EQ(error.GetCode(), 0);
    EXPECT_EQ(zhhHelpCacheGeneration(), runs + 1);
    EXPECT_EQ(Valid("HT"), 1);
    EXPECT_EQ(Valid("NH"), 1);
}

// A file found sound is taken as sound again only while it is untouched: one
// changed since is read again and, no longer sound, built again.
TEST_F(HelpCacheFiles, ACacheChangedAfterItWasFoundSoundIsBuiltAgain)
{
    // The old setting is kept and put back at the end, because it applies to the whole process and
    // not just to this test.
    const int settle = fvplatform::SetStampSettleSeconds(0);
    ASSERT_EQ(Update("HT"), 0);
    // The second update meets the finished file and finds it sound, which is the state the change
    // below has to undo.
    ASSERT_EQ(Update("HT"), 0);
    const std::string built = FileBytes(CacheFile("HT"));
    std::string bytes = built;
    // One byte changes in place, so the size stays the same and cannot give the change away.
    bytes[52] = static_cast<char>(0xFF);
    Overwrite("HT", bytes);
    // Its times stand for a later tick of the file system's clock.
    struct timespec later[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 10, 0}};
    // The access time is left alone and the modification time is set ten seconds ahead, so the
    // stamp differs even if both writes fell into the same clock tick.
    ASSERT_EQ(::utimensat(AT_FDCWD, CacheFile("HT").c_str(), later, 0), 0);
    EXPECT_EQ(Update("HT"), 0);
    EXPECT_EQ(FileBytes(CacheFile("HT")), built);
    EXPECT_EQ(Valid("HT"), 1);
    fvplatform::SetStampSettleSeconds(settle);
    // Findings outlive the test, so they are dropped before another test uses a file of the same
    // name.
    fvplatform::StampedFindings::ForgetAll();
}

TEST_F(HelpCacheFiles, ServersAreCountedAndReleased)
{
    ASSERT_EQ(Update("HT"), 0);
    zpError error(0);
    zhhFormSetCache registry(error, mCache);
    zhhContentServer* first = registry.GetServer(error, Set("HT"));
    ASSERT_NE(first, nullptr);
    // Asking again for the same form set gives the same server and raises its count; each
    // GetServer needs one ReleaseServer.
    EXPECT_EQ(registry.GetServer(error, Set("HT")), first);
    EXPECT_EQ(registry.GetReferenceCount(Set("HT")), 2u);
    registry.ReleaseServer(first);
    EXPECT_EQ(registry.GetReferenceCount(Set("HT")), 1u);
    EXPECT_EQ(registry.GetServerCount(), 1u);
    // The last release takes the server out of the registry, so the pointer must not be used after
    // this line.
    registry.ReleaseServer(first);
    EXPECT_EQ(registry.GetServerCount(), 0u);
    registry.ReleaseServer(nullptr);
    EXPECT_EQ(error.GetCode(), 0);
}

TEST_F(HelpCacheFiles, APreloadedRegistryNeverDeletes)
{
    zpError error(0);
    // The files have to exist first: preloading is done by the registry, which reads them.
    zhhFormSetCache::UpdateAll(error, mCache, *mTemplates);
    zhhFormSetCache registry(error, mCache);
    registry.PreloadAll(error, *mTemplates);
    ASSERT_EQ(error.GetCode(), 0);
    EXPECT_EQ(registry.IsPreloaded(), 1);
    zhhContentServer* server = registry.GetServer(error, Set("HT"));
    ASSERT_NE(server, nullptr);
    registry.ReleaseServer(server);
    // This is one release more than was asked for. In a preloaded registry the server stays all
    // the same, and the same pointer comes back below.
    registry.ReleaseServer(server);
    EXPECT_EQ(registry.GetServer(error, Set("HT")), server);
    EXPECT_EQ(registry.GetServerCount(), 2u);
}

// Four ways to get no server, told apart by the error: 117 without a file, 146 for a cut header,
// some read error for a bad section, and no error at all for a check sum that does not match. The
// error is cleared between the steps so that each code belongs to its own call.
TEST_F(HelpCacheFiles, AMissingOrInvalidFileRegistersNothing)
{
    zpError error(0);
    zhhFormSetCache registry(error, mCache);
    EXPECT_EQ(registry.GetServer(error, Set("HT")), nullptr);  // no file yet
    EXPECT_EQ(error.GetCode(), 117);
    EXPECT_EQ(registry.GetServerCount(), 0u);
    error = 0;
    ASSERT_EQ(Update("HT"), 0);
    Overwrite("HT", FileBytes(CacheFile("HT")).substr(0, 30));
    EXPECT_EQ(registry.GetServer(error, Set("HT")), nullptr);  // cut inside its header
    EXPECT_EQ(error.GetCode(), 146);
    error = 0;
    // Rebuilds the cut file, so that the next damage is the only one in it.
    ASSERT_EQ(Update("HT"), 0);
    std::string bytes = FileBytes(CacheFile("HT"));
    bytes[52] = static_cast<char>(0xFF);
    Overwrite("HT", bytes);
    // A sound header over a section that does not read back: the read error.
    EXPECT_EQ(registry.GetServer(error, Set("HT")), nullptr);
    EXPECT_NE(error.GetCode(), 0);
    EXPECT_EQ(registry.GetServerCount(), 0u);
    error = 0;
    // The damaged section is still in these bytes, yet no read error follows: the check sum is
    // compared first, and a mismatch ends the reading before the sections.
    bytes[24] = static_cast<char>(bytes[24] ^ 0x5A);  // another template's check sum: not valid
    Overwrite("HT", bytes);
    EXPECT_EQ(registry.GetServer(error, Set("HT")), nullptr);
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_EQ(registry.GetServerCount(), 0u);
}

// Both lists are read without asking for a server first, straight from the file the update wrote.
TEST_F(HelpCacheFiles, MenuAndTopicsComeBackFromTheFile)
{
    ASSERT_EQ(Update("HT"), 0);
    zpError error(0);
    zhhFormSetCache registry(error, mCache);
    zhhMenu menu;
    registry.ReadMenu(error, menu, Set("HT"));
    zhhTopicList topics;
    registry.ReadTopicList(error, topics, Set("HT"));
    ASSERT_EQ(error.GetCode(), 0);
    EXPECT_EQ(menu.GetItemCount(), 5);
    EXPECT_EQ(topics.GetCount(), 2);
}

// A fixture of its own, since the test loads a different template than HelpCacheFiles does.
class OldHelpCache : public hhtest::HelpWorld {};

TEST_F(OldHelpCache, AHelpVersionErrorFailsTheUpdateAndLeavesTheFileInvalid)
{
    Load({{"old.tpl", fvtest::Template(fvtest::HeaderHome(1, "OLD", 3) + R"(
  <help><subfile version="12"><topic name="T"><p>x</p></topic></subfile></help>)")}},
         "OLD");
    zpError error(0);
    zhhFormSetCache::UpdateCache(error, mCache, Set("OLD"));
    EXPECT_EQ(error.GetCode(), 1109);
    // A second error object keeps the 1109 of the update apart from what opening the file reports.
    zpError valid(0);
    zhhHelpCache cache(valid, mCache, Set("OLD"));
    cache.Open(valid);
    cache.OpenStream(valid, zhhHelpCache::kRead);
    EXPECT_EQ(valid.GetCode(), 0);  // written, with zero offsets
    EXPECT_EQ(cache.IsValid(), 0);
}

// Uses the sample template from the repository instead of a made-up one: the XML is compiled to a
// template file, opened, and its form sets are taken as the list that Set searches. If the XML
// does not load, the fatal assertion keeps the test body from running.
class SampleHelpCache : public hhtest::HelpWorld {
protected:
    void SetUp() override
    {
        hhtest::HelpWorld::SetUp();
        TemplateBuilder builder;
        std::string message;
        ASSERT_TRUE(builder.LoadXmlFile(std::string(FV_FIXTURES_DIR) + "/../../Samples/Templates/W2W3.xml", message))
            << message;
        Write("w2w3.tpl", builder);
        Open("S2026USW2PAY");
        mTemplates = mSet->GetFormSetTemplate()->GetFormSetList();
    }
};

TEST_F(SampleHelpCache, TheHeaderOfTheSampleSet)
{
    zpError error(0);
    zctFormSet* set = Set("S2026USW2PAY");
    ASSERT_NE(set, nullptr);
    zhhFormSetCache::UpdateCache(error, mCache, set);
    ASSERT_EQ(error.GetCode(), 0);
    const std::string bytes = FileBytes(CacheFile("S2026USW2PAY"));
    ASSERT_GT(bytes.size(), 52u);
    const std::string golden("\x41\x02\x03\x00\x02\x00\x34\x00"
                             "S2026USW2PAY\0\0\0\0",
                             24);
    // The first 24 bytes are fixed: eight bytes, then the id filled up with zeros to 16. The
    // length is given explicitly because of the zeros in the literal.
    EXPECT_EQ(bytes.substr(0, 24), golden);
    EXPECT_EQ(Le32(bytes, 24), set->GetCheckSum());
    // Rules out that the comparison above held just because both sides were zero.
    EXPECT_NE(set->GetCheckSum(), 0u);
    EXPECT_EQ(Le32(bytes, 28), 52u);
    EXPECT_EQ(Le32(bytes, 48), bytes.size() - 23);
    // The sample's help: two topics and two forms behind the server section.
    zhhFormSetCache registry(error, mCache);
    zhhContentServer* server = registry.GetServer(error, set);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->GetNameMap().GetCount(), 2);
    EXPECT_EQ(server->GetFormMap().GetRowCount(), 2);
}
