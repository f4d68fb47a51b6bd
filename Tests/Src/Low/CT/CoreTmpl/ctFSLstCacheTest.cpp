// The form-set list with its template caches and alias caches.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Profile.h"
#include "Src/Low/CT/CTAlias/ctAdCFil.h"
#include "Src/Low/CT/CTUtil/ctSafeW.h"
#include "Src/Low/CT/CoreTmpl/ctCacheF.h"
#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"

namespace {

namespace fs = std::filesystem;
using fvtest::FormHome;
using fvtest::HeaderHome;
using fvtest::Template;

// Puts each error on its own line, for failure messages and for searching the text.
std::string Printed(const zpError& e)
{
    std::ostringstream out;
    e.Print(out, "\n");
    return out.str();
}

std::string Leaf(const zctFormFileName* file)
{
    return std::string(file->GetPath().GetName().GetText()) + file->GetPath().GetExtension().GetText();
}

// Gives one bracket for each data home, in the order the template holds them: the header of S2026A
// yields " [a.tpl:1]".
std::string Homes(const zctFBase& t)
{
    std::string h;
    for (zctDataHome* home : t.GetDataHomes())
        h += " [" + Leaf(home->GetFileName()) + ":" + std::to_string(home->GetGroup()) + "]";
    return h;
}

// A set with its forms, data homes and check sum as text.
std::string Describe(const zctFormSet& set)
{
    // The check sum is part of the text, so two start-ups match only if their sums agree as well.
    std::string out = std::string(set.GetIDText()) + " n" + std::to_string(set.GetTemplateNumber()) + " f" +
                      std::to_string(set.GetFlags()) + " s" + std::to_string(set.GetIDSectionID()) + " sum" +
                      std::to_string(set.GetCheckSum()) + Homes(set);
    std::map<std::string, std::string> forms;  // by id: the order of a set's forms carries no meaning
    for (const zctForm* form : set.GetFormList()) {
        char id[9];
        form->GetFormID().GetText(id);
        forms[id] = std::string(id) + " n" + std::to_string(form->GetTemplateNumber()) + " f" +
                    std::to_string(form->GetFlags()) + " s" + std::to_string(form->GetIDSectionID()) + " c" +
                    std::to_string(form->GetCopyType()) + "/" + std::to_string(form->GetMaxCopies()) + Homes(*form);
    }
    for (const auto& [id, text] : forms)
        out += "\n  " + text;
    return out;
}

// Everything a start-up produced, for comparing two start-ups.
std::string Describe(const zctFormSetList& list)
{
    // Sorted by id, because a start from the cache may make the sets in another order than a scan
    // does.
    std::map<std::string, std::string> sets;
    for (const zctFormSet* set : list.GetFormSets())
        sets[set->GetIDText()] = Describe(*set);
    std::string out = "total " + std::to_string(list.GetTotalCheckSum()) + "\n";
    for (const auto& [id, text] : sets)
        out += text + "\n";
    // The application set is held apart from the others and would be missing from the text without
    // this line.
    if (list.GetApplicationFormSet())
        out += "app: " + Describe(*list.GetApplicationFormSet()) + "\n";
    // Files are written in list order, unlike sets and forms, so two start-ups must also hold
    // their files in the same order to compare equal.
    for (const auto& file : list.GetFileNames())
        out += "file " + Leaf(file.get()) + "\n";
    return out;
}

// A file that cannot be opened gives an empty vector. Tests that compare two reads therefore check
// that the file exists or is not empty first.
std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Collects the ids of announced sets in the order of the calls.
class Observer : public zctFormSetLoadObserver {
public:
    void FormSetLoaded(const char* id) override { mLoaded.push_back(id); }
    void TemplatesRescanned() override {}
    std::vector<std::string> mLoaded;
};

// Folder tree for whole start-ups: three template files at the top, one in a subdirectory and one
// text file that must be passed over. The tests start the list with and without the cache and
// compare the results as text, because each start destroys the list before it.
class CachedStartUp : public fvtest::FormSetFolders {
protected:
    void SetUp() override
    {
        fvtest::FormSetFolders::SetUp();
        mDir = Sub("tpl");
        Sub("tpl/sub");
        // W3 has its own copy type and maximum, so losing either value on the way through the
        // cache shows up in the comparison.
        Write("tpl/a.tpl", Template(HeaderHome(1, "S2026A", 3) + FormHome(2, "W2", "S2026A", 1, 3) +
                                    FormHome(3, "W3", "S2026A", 2, 3, "", "copyType=\"2\" maxCopies=\"4\"")));
        Write("tpl/b.tpl", Template(HeaderHome(1, "S2026B", 1) + FormHome(2, "X1", "S2026B", 1, 1) +
                                    FormHome(3, "W4", "S2026A", 1, 3)));
        // One file with two sets: the common forms, which other sets share, and the application
        // set, which the list holds apart.
        Write("tpl/c.tpl", Template(HeaderHome(1, "ALL", 1) + FormHome(2, "COMMON", "ALL", 1, 1) +
                                    HeaderHome(3, "APPLICATION", 1) + FormHome(4, "APP", "APPLICATION", 1, 1)));
        // Lies in a subdirectory and so belongs to that directory's cache, not to the top one.
        Write("tpl/sub/d.tpl", Template(HeaderHome(1, "S2026D", 2, "", "flags=\"16\"") +
                                        FormHome(2, "D1", "S2026D", 1, 2)));
        Write("tpl/notes.txt", "<template/>");
    }

    // A start-up as the program makes it, with the template cache on.
    zctFormSetList* StartCached(zpError& error, uint8_t rescan = 1)
    {
        std::vector<zosPath> directories;
        directories.emplace_back(error, fvtest::FrameworkPath(mDir).c_str());
        zosPath cache(error, fvtest::FrameworkPath(mFolder).c_str());
        zpString text;
        text.Assign("TPL");
        // The old list goes before the new one is made, so pointers to sets or forms taken from
        // mList must not be used after this call.
        zctDestroyFormSetList(mList, 1);
        mList = zctCreateFormSetList(error, text, directories, rescan, cache, mCallback, 0, 1);
        return mList;
    }

    // The same files scanned without the cache.
    std::string Scanned()
    {
        // Replaces mList with the scanned list. A caller that needs the cached list has to
        // describe it before calling this.
        zpError e(0);
        Start(e, {mDir});
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        return mList ? Describe(*mList) : "";
    }

    // Rewrites a template file; its date moves by shift seconds from the old one.
    void Rewrite(const std::string& name, const std::string& xml, int shift)
    {
        // The old date is read before Write, which gives the file a new one. A shift of 0 then
        // hides the change from a comparison of dates, and 60 makes it visible. A file that does
        // not exist yet starts from the current time.
        std::string path = mFolder + "/" + name;
        auto date = fs::exists(path) ? fs::last_write_time(path) : fs::file_time_type::clock::now();
        Write(name, xml);
        fs::last_write_time(path, date + std::chrono::seconds(shift));
    }

    std::string mDir;
};

TEST_F(CachedStartUp, PlainStartUpLeavesTheCacheAlone)
{
    // Scanned starts without the cache, and no cache file may appear in either folder.
    std::string scanned = Scanned();
    EXPECT_EQ(mList->GetUseCache(), 0);
    EXPECT_FALSE(fs::exists(mDir + "/cache.ctfs"));
    EXPECT_FALSE(fs::exists(mFolder + "/cache.ctfs"));
    EXPECT_NE(scanned.find("S2026D"), std::string::npos) << scanned;
}

TEST_F(CachedStartUp, SecondStartFromTheCacheMatchesTheScan)
{
    // The reference for both starts: the first has no cache to read and writes one, the second is
    // made from it.
    const std::string scanned = Scanned();

    zpError first(0);
    ASSERT_NE(StartCached(first), nullptr);
    ASSERT_TRUE(first.IsOK()) << Printed(first);
    EXPECT_EQ(Describe(*mList), scanned);
    // Each directory keeps its own cache.
    ASSERT_TRUE(fs::exists(mDir + "/cache.ctfs"));
    ASSERT_TRUE(fs::exists(mDir + "/sub/cache.ctfs"));
    zpError e(0);
    // The files are counted straight from the records, as the list itself does not tell which
    // directory's cache a file came from.
    zctCacheFile top(e, zosPath(e, fvtest::FrameworkPath(mDir + "/cache.ctfs").c_str()));
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(top.GetFileNameCount(), 3);  // a, b, c: not the subdirectory's file nor notes.txt
    EXPECT_EQ(top.FindFileName("d.tpl"), nullptr);
    const std::vector<uint8_t> written = ReadAll(mDir + "/cache.ctfs");

    Observer observer;
    // Both caches exist now and no file has changed.
    zpError second(0);
    ASSERT_NE(StartCached(second), nullptr);
    ASSERT_TRUE(second.IsOK()) << Printed(second);
    EXPECT_EQ(Describe(*mList), scanned);
    EXPECT_EQ(mCallback.mEvents.back(), "done");
    // Nothing changed: the cache is not rewritten.
    EXPECT_EQ(ReadAll(mDir + "/cache.ctfs"), written);
    // The common forms are shared as after a scan.
    zctFormSet* a = mList->FindFormSet("S2026A");
    // Looked up in the new list, as the second start destroyed the one before.
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->FindForm("COMMON"), nullptr);
    ASSERT_NE(mList->GetCommonFormSet(), nullptr);
    // The same object, not an equal one: a set refers to the common form and does not make its
    // own.
    EXPECT_EQ(a->FindForm("COMMON"), mList->GetCommonFormSet()->FindForm("COMMON"));

    // Sets made from the cache are announced like scanned ones.
    zpString pattern;
    pattern.Assign("TPL");
    std::vector<zosPath> directories;
    directories.emplace_back(e, fvtest::FrameworkPath(mDir).c_str());
    zosPath cacheFolder(e, fvtest::FrameworkPath(mFolder).c_str());
    // A list made by hand, because the observer has to be attached before Scan makes the sets.
    zctFormSetList fresh(e, pattern, directories, cacheFolder, 1, 1);
    fresh.AddLoadObserver(1, &observer);
    fresh.Scan(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // The order of the announcements is not part of the check.
    std::sort(observer.mLoaded.begin(), observer.mLoaded.end());
    EXPECT_EQ(observer.mLoaded,
              (std::vector<std::string>{"ALL", "APPLICATION", "S2026A", "S2026B", "S2026D"}));
}

TEST_F(CachedStartUp, UnchangedFilesAreNotOpened)
{
    // This first start writes the cache that the later one relies on.
    zpError e(0);
    StartCached(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // New content under the old date: the cache is trusted, so W3 stays.
    Rewrite("tpl/a.tpl", Template(HeaderHome(1, "S2026A", 3) + FormHome(2, "W2", "S2026A", 1, 3)), 0);
    StartCached(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // W3 is no longer in the file, so it can have come from the cache alone.
    EXPECT_NE(mList->FindFormSet("S2026A")->FindForm("W3"), nullptr);
    // The scan finds the new text, which proves that the rewrite took effect and that it was the
    // date that hid it.
    EXPECT_EQ(Scanned().find("W3"), std::string::npos);
}

TEST_F(CachedStartUp, ChangedNewAndDeletedFilesAreScannedAgain)
{
    // Writes the caches that the first step then makes out of date.
    zpError e(0);
    StartCached(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);

    // One change to the files, with a label for failure messages.
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on each other: each change meets the files and the cache that the step
    // before left behind. The checks after the loop describe the sum of all five.
    const Step steps[] = {
        {"changed form file", [this] {
             // X1 gets number 2, and W5 takes the place of W4 in S2026A. That set's header is in
             // a.tpl, which has not changed, so one set mixes cached and loaded homes.
             Rewrite("tpl/b.tpl", Template(HeaderHome(1, "S2026B", 1) + FormHome(2, "X1", "S2026B", 2, 1) +
                                             FormHome(3, "W5", "S2026A", 1, 3)), 60);
         }},
        {"changed header file", [this] {
             // W3 disappears and W2 gets number 3. W5 must stay, as it comes from b.tpl.
             Rewrite("tpl/a.tpl", Template(HeaderHome(1, "S2026A", 3) + FormHome(2, "W2", "S2026A", 3, 3)), 60);
         }},
        {"higher set number", [this] {
             // Affects the subdirectory's cache; the top one has no record of d.tpl.
             Rewrite("tpl/sub/d.tpl", Template(HeaderHome(1, "S2026D", 3) + FormHome(2, "D2", "S2026D", 1, 3)),
                       60);
         }},
        {"new file", [this] {
             // Brings a new set and also a W2 for S2026A with number 9, which has to win over
             // number 3 in a.tpl.
             Rewrite("tpl/0new.tpl", Template(HeaderHome(1, "S2026N", 1) + FormHome(2, "W2", "S2026A", 9, 3)), 0);
         }},
        {"deleted file", [this] { fs::remove(mFolder + "/tpl/b.tpl"); }},
    };
    for (const Step& step : steps) {
        step.change();
        // A fresh error for each step, so a failure is reported under the label of the step that
        // caused it.
        zpError cached(0);
        StartCached(cached);
        ASSERT_TRUE(cached.IsOK()) << step.what << "\n" << Printed(cached);
        // Taken before Scanned replaces mList.
        std::string fromCache = Describe(*mList);
        EXPECT_EQ(fromCache, Scanned()) << step.what;
        // The rewritten cache is current: the next start matches too and writes nothing.
        std::vector<uint8_t> written = ReadAll(mDir + "/cache.ctfs");
        // The second start finds a cache that fits the files, so it may neither change the result
        // nor write.
        StartCached(cached);
        ASSERT_TRUE(cached.IsOK()) << step.what << "\n" << Printed(cached);
        EXPECT_EQ(Describe(*mList), fromCache) << step.what;
        EXPECT_EQ(ReadAll(mDir + "/cache.ctfs"), written) << step.what;
    }
    // mList is the cached list of the last step. The header of S2026B went with b.tpl, and so did
    // W5.
    EXPECT_EQ(mList->FindFormSet("S2026B"), nullptr);
    zctFormSet* a = mList->FindFormSet("S2026A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->FindForm("W4"), nullptr);
    EXPECT_EQ(a->FindForm("W5"), nullptr);
    ASSERT_NE(a->FindForm("W2"), nullptr);
    // Number 9 from 0new.tpl, not 3 from a.tpl.
    EXPECT_EQ(a->FindForm("W2")->GetTemplateNumber(), 9);
}

// With rescan 0 the directories are not listed once a cache exists, so new and changed files stay
// unseen until a start that rescans.
TEST_F(CachedStartUp, WithoutRescanTheCacheAloneIsUsed)
{
    zpError e(0);
    // No cache yet: the directories are scanned all the same.
    StartCached(e, 0);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    const std::string first = Describe(*mList);
    EXPECT_NE(first.find("S2026D"), std::string::npos);
    ASSERT_TRUE(fs::exists(mDir + "/cache.ctfs"));

    // Neither change may show: S2026N stays unknown, and W3 stays although a.tpl no longer holds
    // it and has a later date.
    Rewrite("tpl/0new.tpl", Template(HeaderHome(1, "S2026N", 1)), 0);
    Rewrite("tpl/a.tpl", Template(HeaderHome(1, "S2026A", 3)), 60);
    StartCached(e, 0);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(mList->FindFormSet("S2026N"), nullptr);
    ASSERT_NE(mList->FindFormSet("S2026A"), nullptr);
    EXPECT_NE(mList->FindFormSet("S2026A")->FindForm("W3"), nullptr);

    // A file the cache names but that is gone is left out.
    fs::remove(mFolder + "/tpl/sub/d.tpl");
    // Not listing the directory does not mean that files are taken for granted: a recorded file is
    // still looked for, and its set is dropped when it is missing.
    StartCached(e, 0);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(mList->FindFormSet("S2026D"), nullptr);
}

TEST_F(CachedStartUp, DamagedCacheIsMadeAnew)
{
    const std::string scanned = Scanned();
    for (uint8_t rescan : {uint8_t(1), uint8_t(0)}) {
        // The stream is a temporary and closes at the end of the statement, so the whole text is
        // on disk before the start.
        std::ofstream(mDir + "/cache.ctfs", std::ios::binary | std::ios::trunc) << "FFC2 not a cache";
        zpError e(0);
        StartCached(e, rescan);
        // An unreadable cache is no error for the start: the files are scanned instead.
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        EXPECT_EQ(Describe(*mList), scanned) << int(rescan);
        // Reading the file again without an error shows that a proper cache has replaced the text.
        zctCacheFile reread(e, zosPath(e, fvtest::FrameworkPath(mDir + "/cache.ctfs").c_str()));
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        EXPECT_EQ(reread.GetFileNameCount(), 3);
    }
}

TEST_F(CachedStartUp, DamagedRecordsAreNeverTrusted)
{
    // (Every flip and cut of the file itself is refused by the reader: ctCacheFTest.)
    const std::string scanned = Scanned();
    // Writes the cache whose bytes are altered below.
    zpError e(0);
    StartCached(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    const std::string path = mDir + "/cache.ctfs";
    // The intact bytes serve twice: as the base of every altered copy, and as what the start must
    // write back.
    const std::vector<uint8_t> good = ReadAll(path);
    auto find = [&](const std::string& text) {
        auto at = std::search(good.begin(), good.end(), text.begin(), text.end());
        EXPECT_NE(at, good.end()) << text;
        return size_t(at - good.begin());
    };
    // Offsets are taken from known text and not from a fixed layout. Form ids are padded to eight
    // characters in the records, so the blanks after W3 are part of the search.
    const size_t set = find("S2026A"), w3 = find("W3      "), file = find("b.tpl");
    // Each case either flips a bit at one offset or cuts the file to a length. For the form
    // record, keep is w3 + 10, which leaves its first ten bytes.
    const struct {
        const char* what;
        size_t at;  // 0: cut (keep bytes)
        size_t keep;
    } cases[] = {
        {"set id", set + 5, 0},  // S2026A becomes S2026@
        {"set number", set + 15, 0},
        {"form number", w3 + 8, 0},
        {"copy type", w3 + 16, 0},
        {"maximum copies", w3 + 18, 0},
        {"data home's file index", w3 + 24, 0},
        {"data home's group", w3 + 26, 0},
        {"file name", file, 0},
        {"file date", file + 13, 0},
        {"reserved byte", set + 23, 0},
        {"check record", good.size() - 1, 0},
        {"cut in a form record", 0, w3 + 10},
        {"cut before the check record", 0, good.size() - kZctCheckRecordSize},
        {"cut by one byte", 0, good.size() - 1},
    };
    // Fourteen cases, each with and without a rescan, give 28 starts. Without a rescan the
    // directory is not compared with the records, so the reader has to refuse the file by itself.
    for (const auto& c : cases) {
        for (uint8_t rescan : {uint8_t(1), uint8_t(0)}) {
            // Always a copy of the intact bytes, so the alterations never add up.
            std::vector<uint8_t> bytes = good;
            if (c.keep)
                bytes.resize(c.keep);
            else
                bytes[c.at] ^= 0x01;
            // Written by a temporary stream, which has closed the file before the start reads it.
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            zpError started(0);
            StartCached(started, rescan);
            ASSERT_TRUE(started.IsOK()) << c.what << "\n" << Printed(started);
            // The result must not show the damage in any way; what the cache cannot give comes
            // from a scan.
            EXPECT_EQ(Describe(*mList), scanned) << c.what << ", rescan " << int(rescan);
            // Made anew at once, so the next start does not meet it again.
            EXPECT_EQ(ReadAll(path), good) << c.what << ", rescan " << int(rescan);
        }
    }
}

TEST_F(CachedStartUp, RecordsThatDisagreeWithTheirFileDropTheCache)
{
    const std::string path = mDir + "/cache.ctfs";
    zpError e(0);
    // The top cache made here is the one that later disagrees with a.tpl.
    StartCached(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // Made from the cache, every template reads its file, which agrees: the cache stays.
    for (uint8_t rescan : {uint8_t(1), uint8_t(0)}) {
        StartCached(e, rescan);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        // Opens the template files, which a start from the cache does not do by itself. The
        // comparison of records with files happens here.
        mList->LoadAll(e);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        ASSERT_TRUE(fs::exists(path)) << int(rescan);
    }

    // W3's copy type changes under the old date: the cache is read as current ...
    Rewrite("tpl/a.tpl", Template(HeaderHome(1, "S2026A", 3) + FormHome(2, "W2", "S2026A", 1, 3) +
                                  FormHome(3, "W3", "S2026A", 2, 3, "", "copyType=\"1\" maxCopies=\"4\"")),
            0);
    StartCached(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zctForm* w3 = mList->FindFormSet("S2026A")->FindForm("W3");
    ASSERT_NE(w3, nullptr);
    // The value from the cache; a.tpl already says 1.
    EXPECT_EQ(w3->GetCopyType(), 2);
    // ... until the template's file is opened: it disagrees, the cache is removed and
    // nothing of that file is read.
    zpError locked = w3->LockFields();
    // The error reaches the caller that needed the fields, since the list was built from records
    // that no longer hold.
    EXPECT_EQ(locked.GetCode(), 120) << Printed(locked);
    EXPECT_NE(Printed(locked).find("disagrees with the template cache"), std::string::npos) << Printed(locked);
    EXPECT_FALSE(fs::exists(path));
    // W2 itself has not changed, but it lives in the same file, and one disagreement rules out the
    // whole file.
    EXPECT_EQ(mList->FindFormSet("S2026A")->FindForm("W2")->LockFields().GetCode(), 120);

    // The next start scans the files and writes the cache anew.
    const std::string scanned = Scanned();
    // The cache is gone, so this start reads a.tpl although its date is still the old one.
    StartCached(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(Describe(*mList), scanned);
    EXPECT_EQ(mList->FindFormSet("S2026A")->FindForm("W3")->GetCopyType(), 1);
    EXPECT_TRUE(fs::exists(path));
    // The new records agree with the files, so loading every template now passes.
    mList->LoadAll(e);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

TEST_F(CachedStartUp, CacheEntryOutsideTheDirectoryIsIgnored)
{
    const std::string scanned = Scanned();
    zpError e(0);
    StartCached(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // A template beside the directory, and a cache whose record of a.tpl names it
    // (with a check record that matches: written by someone, not damaged).
    Write("a.tpl", Template(HeaderHome(1, "S2026OUT", 1) + FormHome(2, "OUT", "S2026OUT", 1, 1)));
    const std::string path = mDir + "/cache.ctfs";
    zctCacheFile cache(e, zosPath(e, fvtest::FrameworkPath(path).c_str()));
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zctCFileName* a = cache.FindFileName("a.tpl");
    ASSERT_NE(a, nullptr);
    // The whole field is cleared first. The eight characters copied next bring no terminator, and
    // the zeros behind them end the name.
    std::memset(a->mName, 0, sizeof a->mName);
    std::memcpy(a->mName, "..\\a.tpl", 8);
    std::vector<uint8_t> planted;
    // The cache is serialized after the change, so its check record covers the new name and the
    // reader accepts the file.
    ASSERT_TRUE(cache.Serialize(planted).IsOK());

    // Written again for each pass, since a start may replace the cache. The pass without a rescan
    // comes first: there the records alone name the files.
    for (uint8_t rescan : {uint8_t(0), uint8_t(1)}) {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(planted.data()), std::streamsize(planted.size()));
        zpError started(0);
        StartCached(started, rescan);
        ASSERT_TRUE(started.IsOK()) << Printed(started);
        for (const auto& file : mList->GetFileNames()) {
            zpString text;
            ASSERT_TRUE(file->GetPath().GetFullPath(text).IsOK());
            // The framework's full path uses backslashes. Each file must lie below the template
            // folder, and none may be reached through a parent entry.
            const std::string full = text.GetText();
            EXPECT_EQ(full.find(".."), std::string::npos) << full << ", rescan " << int(rescan);
            EXPECT_NE(full.find("\\tpl\\"), std::string::npos) << full << ", rescan " << int(rescan);
        }
        EXPECT_EQ(mList->FindFormSet("S2026OUT"), nullptr) << int(rescan);
        // With a rescan the directory is listed, so a.tpl is found under its own name and the full
        // result is due. The pass without one checks just that nothing from outside came in.
        if (rescan) {
            EXPECT_EQ(Describe(*mList), scanned);
        }
    }
}

TEST_F(CachedStartUp, FileNamesThatReadAsPathsAreNotTemplates)
{
    const std::string scanned = Scanned();
    // A file in the directory whose name holds the framework's separator.
    Write("tpl/plant.tmp", Template(HeaderHome(1, "S2026ZZ", 1)));
    // The backslash is an ordinary character in this file's name, but the framework would read it
    // as a step to the parent folder. It is put in place by renaming, after the file has been
    // written under a plain name.
    fs::rename(mDir + "/plant.tmp", mDir + "/..\\zz.tpl");
    // The file that such a path would lead to. If the name were followed, S2026UP would turn up in
    // the list.
    Write("zz.tpl", Template(HeaderHome(1, "S2026UP", 1)));
    EXPECT_EQ(Scanned(), scanned);
    for (uint8_t rescan : {uint8_t(1), uint8_t(0)}) {
        zpError e(0);
        // Each pass starts without a cache, so both have to list the directory, and with rescan 0
        // too.
        fs::remove(mDir + "/cache.ctfs");
        StartCached(e, rescan);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        EXPECT_EQ(Describe(*mList), scanned) << int(rescan);
    }
}

TEST_F(CachedStartUp, CacheThatCannotBeWrittenDoesNotStopTheStart)
{
    const std::string scanned = Scanned();
    // Every file write fails (a fault injected in the platform's safe save).
    auto previous = fvplatform::SetProfileWriteFault([](size_t) { return false; });
    // The fault is in force from here until it is taken back, so the start cannot write any cache.
    zpError e(0);
    StartCached(e);
    // Taken back before the first ASSERT, which would otherwise leave the test with the fault
    // still in place for the tests after it.
    fvplatform::SetProfileWriteFault(previous);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(Describe(*mList), scanned);
    // A failed write leaves no partial file behind for the next start to meet.
    EXPECT_FALSE(fs::exists(mDir + "/cache.ctfs"));
}

TEST_F(CachedStartUp, RescanOfKnownDirectoriesAddsNothingTwice)
{
    zpError e(0);
    StartCached(e);
    // The second start makes mList from the cache, so the scan below meets files known through
    // records and not through an earlier scan.
    StartCached(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    const std::string before = Describe(*mList);
    // Scanning the same directory again: its files are held, nothing is made twice.
    mList->Scan(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // Both sets exist already but are held apart from the ordinary ones. Finding either here would
    // mean that the second scan had made it again.
    EXPECT_EQ(mList->FindFormSet("APPLICATION"), nullptr);
    EXPECT_EQ(mList->FindFormSet("ALL"), nullptr);
    // (The total leaves out the application set once it is held apart.)
    auto withoutTotal = [](const std::string& text) { return text.substr(text.find('\n')); };
    // The cut at the first line break removes the line with the total and keeps all sets and
    // files.
    EXPECT_EQ(withoutTotal(Describe(*mList)), withoutTotal(before));
}

TEST_F(CachedStartUp, BuildFromCacheKeepsToItsDirectory)
{
    zpError e(0);
    StartCached(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // Holds the records of a.tpl, b.tpl and c.tpl, which the list below has not seen.
    zctCacheFile cache(e, zosPath(e, fvtest::FrameworkPath(mDir + "/cache.ctfs").c_str()));
    ASSERT_TRUE(e.IsOK());

    // A list over the subdirectory only: the top cache's files are known to it only through the cache.
    zpString pattern;
    pattern.Assign("TPL");
    std::vector<zosPath> directories;
    directories.emplace_back(e, fvtest::FrameworkPath(mDir + "/sub").c_str());
    zosPath cacheFolder(e, fvtest::FrameworkPath(mFolder).c_str());
    zctFormSetList list(e, pattern, directories, cacheFolder, 0, 0);
    list.Scan(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // The one set is S2026D from d.tpl.
    ASSERT_EQ(list.GetFormSets().size(), 1u);

    // Rebuilt against the wrong directory: no file there, nothing made.
    zosPath elsewhere(e, fvtest::FrameworkPath(mDir + "/sub").c_str());
    // The records hold bare names, and the directory passed here completes them. None of the three
    // names exists in sub, so every record is passed over without an error.
    list.BuildFromCache(e, cache, elsewhere);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(list.GetFormSets().size(), 1u);

    // Read anew, so nothing that the first attempt did to the records in memory can carry over.
    zctCacheFile again(e, zosPath(e, fvtest::FrameworkPath(mDir + "/cache.ctfs").c_str()));
    zosPath top(e, fvtest::FrameworkPath(mDir).c_str());
    list.BuildFromCache(e, again, top);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_NE(list.FindFormSet("S2026A"), nullptr);
    // The homes name files of the top directory, with the group numbers that the template text
    // gives them: 1 for the header and 3 for W4.
    EXPECT_EQ(Homes(*list.FindFormSet("S2026A")), " [a.tpl:1]");
    ASSERT_NE(list.FindFormSet("S2026A")->FindForm("W4"), nullptr);
    EXPECT_EQ(Homes(*list.FindFormSet("S2026A")->FindForm("W4")), " [b.tpl:3]");
    // d.tpl from the scan, and a.tpl, b.tpl and c.tpl from the cache.
    EXPECT_EQ(list.GetFileNames().size(), 4u);
}

// ------------------------------------------------------------ alias caches

std::string Fields(int n)
{
    std::string out = R"(<fixed id="1900">)";
    for (int i = 1; i <= n; ++i) {
        // A record comes to 52 characters and the terminator.
        char rec[64];
        std::snprintf(rec, sizeof rec, "<rec>46 %02x 20 20 20 20 20 20 07 00 00 00 00 00</rec>", 0x30 + i);
        out += rec;
    }
    return out + "</fixed>";
}

// The id goes into the second string of the block; the first is left empty.
std::string Companion(const std::string& id) { return R"(<strings id="1400"><s></s><s>)" + id + "</s></strings>"; }

// Reads the check sum stored in bytes 2 to 5, lowest byte first: 04 03 02 01 gives 0x01020304. A
// missing or shorter file gives 0. The cast on the top byte keeps its shift out of the sign bit of
// an int.
uint32_t StoredSum(const std::string& path)
{
    std::vector<uint8_t> b = ReadAll(path);
    return b.size() < 6 ? 0 : uint32_t(b[2] | b[3] << 8 | b[4] << 16 | uint32_t(b[5]) << 24);
}

// Four sets around the companion rule: S2026PRO names S2026PER and gets an alias cache, while the
// other three each have a reason not to. Alias caches go into mFolder, named after the set.
class ListAliasCaches : public fvtest::FormSetFolders {
protected:
    void SetUp() override
    {
        fvtest::FormSetFolders::SetUp();
        mDir = Sub("tpl");
        // W2 has three fields, so the alias to field 3 in the companion's map has a target.
        Write("tpl/pro.tpl", Template(HeaderHome(1, "S2026PRO", 1, Companion("S2026PER")) +
                                      FormHome(2, "W2", "S2026PRO", 1, 1, Fields(3))));
        Write("tpl/per.tpl", Template(HeaderHome(1, "S2026PER", 1) + PerForm()));
        // Bit 11: a set that refers to another is never given an alias cache.
        Write("tpl/ref.tpl", Template(HeaderHome(1, "S2026REF", 1, Companion("S2026PER"), "flags=\"2048\"")));
        // A companion that is not there: no alias cache either.
        Write("tpl/lone.tpl", Template(HeaderHome(1, "S2026LONE", 1, Companion("S2026NONE"))));
    }

    // The companion's form W2C, kept apart because a later test writes the same text again. Its
    // map lists one form, W2, and both of its field entries refer to that form by index 0, the
    // first one to field 3.
    static std::string PerForm()
    {
        return FormHome(2, "W2C", "S2026PER", 1, 1,
                        Fields(2) + R"(<aliasMap id="1500"><form id="W2"/>
                                       <field form="0" field="3"/><field form="0" field="1"/></aliasMap>)");
    }

    zctFormSetList* StartIn(zpError& e, uint8_t useCache)
    {
        std::vector<zosPath> directories;
        directories.emplace_back(e, fvtest::FrameworkPath(mDir).c_str());
        zosPath cache(e, fvtest::FrameworkPath(mFolder).c_str());
        zpString text;
        text.Assign("TPL");
        // As in the other fixture, pointers into the previous list end here.
        zctDestroyFormSetList(mList, 1);
        mList = zctCreateFormSetList(e, text, directories, 1, cache, mCallback, 0, useCache);
        return mList;
    }

    // The sum an up-to-date alias cache has to store: that of the set plus that of its companion,
    // wrapping at 32 bits. A change to either set therefore makes the stored value differ.
    uint32_t CurrentSum() const
    {
        return mList->FindFormSet("S2026PRO")->GetCheckSum() + mList->FindFormSet("S2026PER")->GetCheckSum();
    }

    std::string mDir;
};

TEST_F(ListAliasCaches, UpdateBuildsOnlyForSetsWithACompanion)
{
    zpError e(0);
    StartIn(e, 0);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // The start-up itself leaves the alias caches alone.
    EXPECT_FALSE(fs::exists(mFolder + "/S2026PRO.ctaf"));
    // Alias caches are made by this separate call, after the start.
    mList->UpdateAliasCaches(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_TRUE(fs::exists(mFolder + "/S2026PRO.ctaf"));
    // Ties the file to both sets, so a later update can tell whether it is still current.
    EXPECT_EQ(StoredSum(mFolder + "/S2026PRO.ctaf"), CurrentSum());
    for (const char* none : {"S2026PER", "S2026REF", "S2026LONE"})
        EXPECT_FALSE(fs::exists(mFolder + "/" + std::string(none) + ".ctaf")) << none;

    // Reads the new file back. The cache has to be open before a map can be found, and the map
    // loaded before its entries can be counted.
    zctAliasCacheFile cache(e, mList->FindFormSet("S2026PRO"));
    ASSERT_TRUE(cache.Open().IsOK());
    zctAliasedFieldMap* map = cache.FindAliasedFieldMap(e, zctFormID("W2"));
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->Load().IsOK());
    // Field 3 of W2 is named once in the companion's map.
    EXPECT_EQ(map->GetEntryCount(3), 1);
    map->Unload();
}

TEST_F(ListAliasCaches, ChangedTemplatesBringTheCacheUpToDate)
{
    zpError e(0);
    StartIn(e, 1);
    mList->UpdateAliasCaches(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    const std::string path = mFolder + "/S2026PRO.ctaf";
    // Kept for two purposes: to show that the file stays as it is, and to hold the old sum once
    // the file has been replaced.
    std::vector<uint8_t> built = ReadAll(path);
    ASSERT_FALSE(built.empty());

    // A start from the template cache gives the same check sums: the alias cache stays
    // (an old date that a rewrite would replace).
    const auto old = fs::last_write_time(path) - std::chrono::hours(48);
    // A rebuild from the same templates could give the same bytes, so the contents alone would not
    // reveal it. The old date does, as any rewrite would move it.
    fs::last_write_time(path, old);
    StartIn(e, 1);
    mList->UpdateAliasCaches(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(ReadAll(path), built);
    EXPECT_EQ(fs::last_write_time(path), old);

    // The companion's file changes: the next update rebuilds with the new sum.
    std::string per = mDir + "/per.tpl";
    auto date = fs::last_write_time(per);
    // The text is the same as in SetUp. Only the date moves, by 90 seconds, and that alone has to
    // change the set's check sum.
    Write("tpl/per.tpl", Template(HeaderHome(1, "S2026PER", 1) + PerForm()));
    fs::last_write_time(per, date + std::chrono::seconds(90));
    StartIn(e, 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    mList->UpdateAliasCaches(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(StoredSum(path), CurrentSum());
    // The old sum is taken from the saved bytes, in the same order as in StoredSum, because the
    // file now holds the new one.
    EXPECT_NE(StoredSum(path), uint32_t(built[2] | built[3] << 8 | built[4] << 16 | uint32_t(built[5]) << 24));
    // The maps themselves have not changed, so the file keeps its length.
    EXPECT_EQ(ReadAll(path).size(), built.size());
}

TEST_F(ListAliasCaches, FirstErrorIsKeptAndLaterSetsAreStillDone)
{
    // S2026BAD's companion aliases a form the set lacks; both orders of the sets are covered
    // by checking the other set's file.
    Write("tpl/bad.tpl", Template(HeaderHome(1, "S2026BAD", 1, Companion("S2026PER")) +
                                  FormHome(2, "OTHER", "S2026BAD", 1, 1, Fields(1))));
    zpError e(0);
    StartIn(e, 0);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    mList->UpdateAliasCaches(e);
    // The error of S2026BAD is still there after all sets have been gone through.
    EXPECT_EQ(e.GetCode(), 226);
    EXPECT_TRUE(fs::exists(mFolder + "/S2026PRO.ctaf"));
    // The failed set leaves no file behind, so nothing can be mistaken for its finished cache.
    EXPECT_FALSE(fs::exists(mFolder + "/S2026BAD.ctaf"));

    // An error already set: nothing is done.
    fs::remove(mFolder + "/S2026PRO.ctaf");
    zpError set;  // holds 11
    mList->UpdateAliasCaches(set);
    EXPECT_FALSE(fs::exists(mFolder + "/S2026PRO.ctaf"));
}

}  // namespace
