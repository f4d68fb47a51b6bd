// The display cache file: its layout, its rebuild and its damaged forms.
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <random>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Win32/StampedFindings.h"
#include "Platform/Win32/Win32SafeSave.h"
#include "Src/High/SS/FormDisp/fdBytes.h"
#include "Tests/Src/High/SS/FormDisp/fdFixture.h"

namespace {

using fvtest::Display;
using fvtest::LE16;
using fvtest::LE32;

class DisplayCacheTest : public fvtest::DisplayFixture {
protected:
    // Two form sets: S1 with W2 (and its sub-form W2C) and S2 with W3.
    void WriteSets()
    {
        Write("s1.tpl", fvtest::FormSetXml("S1", 1,
                                           {{"W2", 2, Display("Wages", "1")},
                                            {"W2C", 4, Display("Corrections", "1"), "string11=\"W2\""}}));
        Write("s2.tpl", fvtest::FormSetXml("S2", 2, {{"W3", 1, Display("Transmittal", "1")}}));
        StartList();
    }
    std::unique_ptr<zfdFormInfoCache> Open()
    {
        zpError err(0);
        auto cache = std::make_unique<zfdFormInfoCache>(err, CacheFile());
        EXPECT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
        return cache;
    }
    // A select list updated over both sets with the check value.
    void Update(uint32_t check)
    {
        zpError err(0);
        zfdFormSelectList list(err, CacheFile(), mList);
        list.Update(err, mList, check);
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    }
};

TEST_F(DisplayCacheTest, AnAbsentOrEmptyFileBecomesAFreshHeader)
{
    for (bool empty : {false, true}) {
        if (empty)
            PutCacheBytes("");
        auto cache = Open();
        const std::string bytes = CacheBytes();
        ASSERT_EQ(bytes.size(), 18u + 8u);
        EXPECT_EQ(bytes.substr(18, 4), "CK32");
        EXPECT_EQ(LE32(bytes, 0), 0u);
        EXPECT_EQ(LE32(bytes, 4), 0x000702C9u);
        EXPECT_EQ(LE16(bytes, 8), 2);
        EXPECT_EQ(LE16(bytes, 10), 3);
        EXPECT_EQ(LE16(bytes, 12), 0);
        EXPECT_EQ(LE32(bytes, 14), 0u);
        EXPECT_EQ(cache->GetEntryCount(), 0);
        struct stat st{};
        ASSERT_EQ(stat(CachePath().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TEST_F(DisplayCacheTest, BlocksLieBackToBackWithTheTableAfterTheLast)
{
    WriteSets();
    Update(77);
    auto cache = Open();
    ASSERT_EQ(cache->GetEntryCount(), 2);
    const zfdFormInfoCacheHeaderItem* first = cache->GetEntry(0);
    const zfdFormInfoCacheHeaderItem* second = cache->GetEntry(1);
    EXPECT_STREQ(first->GetKey().GetText(), "S1");
    EXPECT_EQ(first->GetStart(), 18u);
    EXPECT_EQ(second->GetStart(), first->GetEnd());
    const std::string bytes = CacheBytes();
    EXPECT_EQ(LE32(bytes, 0), 77u);
    EXPECT_EQ(LE16(bytes, 12), 2);
    EXPECT_EQ(LE32(bytes, 14), second->GetEnd());
    // The table: "S1" and "S2" with their offsets, then the check record.
    EXPECT_EQ(bytes.size(), second->GetEnd() + 2 * (2 + 3 + 8) + 8);
    EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), "CK32");
    // The first block: N1 = 2 form infos, N2 = 2 views, then "W2" as L = 3, "W2", NUL.
    EXPECT_EQ(LE16(bytes, 18), 2);
    EXPECT_EQ(LE16(bytes, 20), 2);
    EXPECT_EQ(bytes.substr(22, 5), std::string("\x03\x00W2\x00", 5));
}

TEST_F(DisplayCacheTest, ABlockReadsBackWithBlankPaddedIdsAndItsTree)
{
    WriteSets();
    Update(5);
    auto cache = Open();
    zfdLoadedFormSet loaded(Set("S1"));
    zpError err(0);
    cache->Load(err, loaded);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    ASSERT_EQ(loaded.GetFormInfos().size(), 2u);
    EXPECT_EQ(std::string(loaded.GetFormInfos()[0]->GetFormID().GetChars(), 8), "W2      ");
    EXPECT_EQ(loaded.GetFormInfos()[1]->GetKind(), 4);
    ASSERT_EQ(loaded.GetUIViews().size(), 2u);
    EXPECT_STREQ(loaded.GetUIViews()[1]->GetLabel().GetText(), "Corrections");
    EXPECT_EQ(loaded.GetUIViews()[1]->GetDepth(), 1);
    EXPECT_STREQ(loaded.GetUIViews()[0]->GetTitle().GetText(), "W2 long");
    EXPECT_EQ(loaded.GetUIViews()[1]->GetFormInfos()[0], loaded.GetFormInfos()[1].get());
}

TEST_F(DisplayCacheTest, AnotherEditionIsMadeAfresh)
{
    WriteSets();
    Update(5);
    EXPECT_EQ(zfdFormInfoCache::SetEditionCode(2), 3);
    auto cache = Open();
    EXPECT_EQ(cache->GetEntryCount(), 0);
    EXPECT_FALSE(cache->IsStamp(5));
    const std::string bytes = CacheBytes();
    ASSERT_EQ(bytes.size(), 18u + 8u);
    EXPECT_EQ(LE16(bytes, 10), 2);
}

TEST_F(DisplayCacheTest, AnUnchangedCheckValueBuildsNothing)
{
    WriteSets();
    const uint32_t before = zfdLoadedFormSet::GetBuildCount();
    Update(9);
    EXPECT_EQ(zfdLoadedFormSet::GetBuildCount() - before, 2u);
    Update(9);
    EXPECT_EQ(zfdLoadedFormSet::GetBuildCount() - before, 2u);
    Update(10);
    EXPECT_EQ(zfdLoadedFormSet::GetBuildCount() - before, 4u);
}

TEST_F(DisplayCacheTest, AFailedWriteLeavesNoFile)
{
    WriteSets();
    // A folder where the file should be: the save cannot replace it.
    std::filesystem::create_directories(mFolder + "/sub/cache.fdfi");
    zpError err(0);
    zosPath path(err, fvtest::FrameworkPath(mFolder + "/sub/cache.fdfi").c_str());
    zfdFormInfoCache cache(err, path);
    EXPECT_NE(err.GetCode(), 0);
    EXPECT_EQ(cache.GetEntryCount(), 0);
}

TEST_F(DisplayCacheTest, AFailedAdditionKeepsTheBlocksAddedBefore)
{
    WriteSets();
    Update(5);
    auto cache = Open();
    ASSERT_EQ(cache->GetEntryCount(), 2);
    zfdLoadedFormSet loaded(Set("S1"));
    zpError err(0);
    cache->Load(err, loaded);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    const std::string before = CacheBytes();
    // A folder where the file is: the new image cannot replace it.
    std::filesystem::remove(CachePath());
    std::filesystem::create_directories(CachePath());
    cache->Add(err, loaded);
    EXPECT_NE(err.GetCode(), 0);
    EXPECT_EQ(cache->GetEntryCount(), 2);
    EXPECT_STREQ(cache->GetEntry(1)->GetKey().GetText(), "S2");
    std::filesystem::remove(CachePath());
    {
        std::ofstream out(CachePath(), std::ios::binary);
        out << before;
    }
    zfdLoadedFormSet again(Set("S2"));
    zpError loadedAgain(0);
    cache->Load(loadedAgain, again);
    EXPECT_EQ(loadedAgain.GetCode(), 0) << fvtest::ErrorOf(loadedAgain);
}

// Damage to a good two-block file, each made afresh at construction.
TEST_F(DisplayCacheTest, DamagedFilesAreMadeAfresh)
{
    WriteSets();
    Update(5);
    // The content without its check record; every damaged case is sealed with a fresh one, so
    // that the reader's own checks are what refuses it.
    const std::string good = CacheBytes().substr(0, CacheBytes().size() - 8);
    const uint32_t table = LE32(good, 14);
    struct Case {
        const char* name;
        std::string bytes;
    };
    auto patched = [&good](size_t at, std::string with) {
        std::string b = good;
        b.replace(at, with.size(), with);
        return b;
    };
    const std::vector<Case> cases = {
        {"short header", good.substr(0, 17)},
        {"bad magic", patched(4, std::string("\x00\x00\x00\x00", 4))},
        {"version 3", patched(8, std::string("\x03\x00", 2))},
        {"table cut off", good.substr(0, good.size() - 3)},
        {"table offset past the end", patched(14, std::string("\xff\xff\x00\x00", 4))},
        {"one entry too many", patched(12, std::string("\x03\x00", 2))},
        {"key length 300", patched(table, std::string("\x2c\x01", 2))},
        {"block end inside the next block", patched(table + 2 + 3 + 4, std::string("\x13\x00\x00\x00", 4))},
        {"view names form info 9", patched(LE32(good, table + 2 + 3 + 4) - 2, std::string("\x09\x00", 2))},
        {"trailing bytes", good + "x"},
    };
    for (const Case& c : cases) {
        PutCacheBytes(fvtest::Sealed(c.bytes));
        auto cache = Open();
        EXPECT_EQ(cache->GetEntryCount(), 0) << c.name;
        EXPECT_EQ(CacheBytes().size(), 18u + 8u) << c.name;
    }
}

// Any one changed byte of a good file fails its check record: the cache is rebuilt, never read
// as another form-selection tree.
TEST_F(DisplayCacheTest, AnyChangedByteMakesTheFileAfresh)
{
    WriteSets();
    Update(5);
    const std::string good = CacheBytes();
    for (size_t at = 0; at < good.size(); ++at) {
        std::string changed = good;
        changed[at] = char(changed[at] ^ 0x01);
        PutCacheBytes(changed);
        auto cache = Open();
        EXPECT_EQ(cache->GetEntryCount(), 0) << "byte " << at;
    }
}

// A file read before is known by its stamp only while it is untouched: one
// changed in place since is read again, and judged on its new bytes.
TEST_F(DisplayCacheTest, AFileChangedSinceItWasReadIsReadAgain)
{
    const int settle = fvplatform::SetStampSettleSeconds(0);
    WriteSets();
    Update(5);
    const std::string good = CacheBytes();
    const int entries = Open()->GetEntryCount();
    EXPECT_GT(entries, 0);
    EXPECT_EQ(Open()->GetEntryCount(), entries);
    std::string changed = good;
    changed[good.size() / 2] = char(changed[good.size() / 2] ^ 0x01);
    PutCacheBytes(changed);
    // Its times stand for another tick of the file system's clock.
    struct timespec earlier[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 100, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, CachePath().c_str(), earlier, 0), 0);
    EXPECT_EQ(Open()->GetEntryCount(), 0);
    PutCacheBytes(good);
    earlier[1].tv_sec -= 100;
    ASSERT_EQ(::utimensat(AT_FDCWD, CachePath().c_str(), earlier, 0), 0);
    EXPECT_EQ(Open()->GetEntryCount(), entries);
    fvplatform::SetStampSettleSeconds(settle);
    fvplatform::StampedFindings::ForgetAll();
}

// Another process may put a cache of its own in the file's place (another edition, say) while
// one is open: the open one goes on reading the blocks it read, never the other file's bytes at
// its own offsets.
TEST_F(DisplayCacheTest, ACacheRenamedOverAnOpenOneLeavesItsBlocksAsRead)
{
    WriteSets();
    Update(5);
    auto cache = Open();
    ASSERT_EQ(cache->GetEntryCount(), 2);
    const std::string good = CacheBytes();
    std::string changed = good;
    changed[cache->GetEntry(0)->GetStart() + 6] ^= 0x01;
    ASSERT_TRUE(fvplatform::ReplaceFileContents(CachePath(), changed));
    zfdLoadedFormSet loaded(Set("S1"));
    zpError err(0);
    cache->Load(err, loaded);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    ASSERT_EQ(loaded.GetUIViews().size(), 2u);
    EXPECT_STREQ(loaded.GetUIViews()[1]->GetLabel().GetText(), "Corrections");
}

// A save of the cache that meets another process's save waits it out instead of failing (and
// taking the form engine's start with it).
TEST_F(DisplayCacheTest, ASaveWaitsOutAnotherProcesssSave)
{
    WriteSets();
    Update(5);
    fvplatform::SaveLock held;
    ASSERT_TRUE(held.Acquire(CachePath(), fvplatform::SaveLock::Wait::kNo));
    std::thread other([&held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        held.Release();
    });
    zpError err(0);
    zfdFormSelectList list(err, CacheFile(), mList);
    list.Update(err, mList, 6);
    other.join();
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    EXPECT_EQ(LE32(CacheBytes(), 0), 6u);
}

// A hand-made file (Tests/Fixtures/FormDisp/OneBlock.hex): a header with stamp
// 0x01020304 and one block for form set "S2" holding form W3 and one entry.
// Writer and reader must both agree with it byte for byte.
TEST_F(DisplayCacheTest, AHandMadeFileReadsAndOurWriterMakesTheSameBytes)
{
    WriteSets();
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/FormDisp/OneBlock.hex");
    ASSERT_TRUE(in.good());
    std::string hex, line;
    while (std::getline(in, line))
        hex += line.substr(0, line.find('#')) + " ";
    std::string fixture;
    for (size_t i = 0; i < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        fixture.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    PutCacheBytes(fixture);
    auto cache = Open();
    ASSERT_EQ(cache->GetEntryCount(), 1);
    EXPECT_TRUE(cache->IsStamp(0x01020304));
    zfdLoadedFormSet loaded(Set("S2"));
    zpError err(0);
    cache->Load(err, loaded);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    ASSERT_EQ(loaded.GetUIViews().size(), 1u);
    EXPECT_STREQ(loaded.GetUIViews()[0]->GetLabel().GetText(), "Transmittal");

    std::remove(CachePath().c_str());
    auto fresh = Open();
    zfdLoadedFormSet built(Set("S2"));
    built.Build(err, Set("S2"));
    fresh->ResetHeader();
    fresh->SetStamp(0x01020304);
    fresh->Add(err, built);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    EXPECT_EQ(CacheBytes(), fixture);
}

TEST_F(DisplayCacheTest, TextsAreCutToTheStoredLimit)
{
    zfdByteWriter out;
    const std::string longText(300, 'a');
    out.PutText(longText.c_str(), longText.size());
    out.PutText("", 0);
    ASSERT_EQ(out.GetSize(), 2u + 256u + 3u);
    zfdByteReader in(out.Bytes().data(), out.Bytes().size());
    zpError err(0);
    std::string a, b;
    ASSERT_TRUE(in.GetText(err, a));
    ASSERT_TRUE(in.GetText(err, b));
    EXPECT_EQ(a, std::string(255, 'a'));
    EXPECT_EQ(b, "");
    EXPECT_FALSE(in.GetText(err, b));
    EXPECT_EQ(err.GetCode(), kfdErrShortRead);
}

}  // namespace

// A table read before is taken again by the file's bytes (issue #234): on generated files, good,
// damaged, resealed and of either edition, read in random order and again, every open answers as
// a plain read of the same bytes does: the stamp, the table, each block as it loads, and what the
// file holds afterwards.
TEST_F(DisplayCacheTest, TablesKnownByTheirBytesAnswerAsAPlainReadOnGeneratedFiles)
{
    WriteSets();
    Update(5);
    const std::string two = CacheBytes();
    Write("s3.tpl", fvtest::FormSetXml("S3", 3, {{"W4", 1, Display("Other", "2")}, {"W5", 2, Display("More", "3")}}));
    StartList();
    Update(9);
    const std::string three = CacheBytes();
    PutCacheBytes("");
    Open();
    const std::string empty = CacheBytes();
    ASSERT_NE(two, three);

    std::vector<std::string> files = {two, three, empty, two.substr(0, two.size() - 1), ""};
    std::mt19937 random(234);
    for (const std::string& good : {two, three}) {
        const std::string content = good.substr(0, good.size() - 8);
        for (int i = 0; i < 12; ++i) {
            std::string changed = content;
            const size_t at = random() % changed.size();
            changed[at] = char(changed[at] ^ (1 + random() % 255));
            files.push_back(fvtest::Sealed(changed));  // the reader's own checks judge it
            std::string flipped = good;
            flipped[at] = char(flipped[at] ^ 0x10);
            files.push_back(flipped);  // fails its check record
        }
        files.push_back(fvtest::Sealed(content + "x"));
        files.push_back(fvtest::Sealed(content.substr(0, content.size() - 2)));
    }

    // What an open of the bytes answers, under the edition.
    const auto observe = [this](const std::string& bytes, uint16_t edition, bool kept) {
        const bool previous = zfdFormInfoCache::SetKeepReadTables(kept);
        zfdFormInfoCache::SetEditionCode(edition);
        PutCacheBytes(bytes);
        std::string seen;
        zpError err(0);
        zfdFormInfoCache cache(err, CacheFile());
        seen += "error " + std::to_string(err.GetCode()) + " stamp " + std::to_string(cache.GetStamp()) + " table " +
                std::to_string(cache.GetTableOffset()) + " next " + std::to_string(cache.GetNextBlockOffset()) + "\n";
        for (uint16_t i = 0; i < cache.GetEntryCount(); ++i)
            seen += std::string(cache.GetEntry(i)->GetKey().GetText()) + " " +
                    std::to_string(cache.GetEntry(i)->GetStart()) + "-" + std::to_string(cache.GetEntry(i)->GetEnd()) +
                    "\n";
        for (const char* set : {"S1", "S2", "S3"}) {
            zfdLoadedFormSet loaded(Set(set));
            zpError load(0);
            cache.Load(load, loaded);
            zfdByteWriter out;
            if (load.IsOK())
                loaded.Write(load, out);
            seen += std::string(set) + " " + std::to_string(load.GetCode()) + " " +
                    std::string(out.Bytes().begin(), out.Bytes().end()) + "\n";
        }
        seen += "file " + CacheBytes();
        zfdFormInfoCache::SetKeepReadTables(previous);
        return seen;
    };
    for (int round = 0; round < 3; ++round)
        for (size_t n = 0; n < files.size() * 2; ++n) {
            const std::string& bytes = files[random() % files.size()];
            const uint16_t edition = random() % 4 == 0 ? 4 : 3;
            const std::string plain = observe(bytes, edition, false);
            EXPECT_EQ(observe(bytes, edition, true), plain) << "round " << round << ", read " << n;
            EXPECT_EQ(observe(bytes, edition, true), plain) << "again, round " << round << ", read " << n;
        }
}
