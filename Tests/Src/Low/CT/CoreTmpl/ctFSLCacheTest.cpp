/*
 * Checks that form sets rebuilt from a cache file equal the sets made by scanning the template
 * files themselves. The fixture tests scan a folder into mList, write a cache from that list and
 * read it back. Where a listing is compared, the calls run in a fixed order: zctMarkCachedFiles
 * marks changed and deleted files, zctMarkCacheLoads follows, and zctBuildFromCache then appends
 * sets to a vector, asking a callback for the file object behind each record. The directory
 * functions are tested with the cache lying beside the templates, and the last test checks file
 * names without a folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/CT/CoreTmpl/ctFSLCache.h"
#include "Src/Low/P/OSFS/osMovBuf.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"

namespace {

using fvtest::FormHome;
using fvtest::HeaderHome;
using fvtest::Template;

// The extension's text brings its own dot, so the two parts join to a name such as a.tpl, the
// spelling that listings and cache records use.
std::string Leaf(const zctFormFileName* file)
{
    return std::string(file->GetPath().GetName().GetText()) + file->GetPath().GetExtension().GetText();
}

// A set, its forms and their data homes as text, for comparing two lists.
std::string Describe(const zctFormSet& set)
{
    // For S2026A the first line ends in [a.tpl:1], the file and group that hold its header. Forms
    // follow in list order, so two sets compare equal only if their forms also come in the same
    // order.
    std::string out = std::string(set.GetIDText()) + " n" + std::to_string(set.GetTemplateNumber()) + " f" +
                      std::to_string(set.GetFlags()) + " s" + std::to_string(set.GetIDSectionID());
    auto homes = [](const zctFBase& t) {
        std::string h;
        for (zctDataHome* home : t.GetDataHomes())
            h += " [" + Leaf(home->GetFileName()) + ":" + std::to_string(home->GetGroup()) + "]";
        return h;
    };
    out += homes(set);
    for (const zctForm* form : set.GetFormList()) {
        // Room for eight characters of a form id and the terminator.
        char id[9];
        form->GetFormID().GetText(id);
        out += std::string("\n  ") + id + " n" + std::to_string(form->GetTemplateNumber()) + " f" +
               std::to_string(form->GetFlags()) + " s" + std::to_string(form->GetIDSectionID()) + " c" +
               std::to_string(form->GetCopyType()) + "/" + std::to_string(form->GetMaxCopies()) + homes(*form);
    }
    return out;
}

// Template folder with two files and two sets. S2026A is spread over both files, so a change to
// one file leaves part of that set usable.
class StartFromCache : public fvtest::FormSetFolders {
protected:
    void SetUp() override
    {
        fvtest::FormSetFolders::SetUp();
        mDir = Sub("tpl");
        Write("tpl/a.tpl", Template(HeaderHome(1, "S2026A", 3) + FormHome(2, "W2", "S2026A", 1, 3) +
                                    FormHome(3, "W3", "S2026A", 2, 3)));
        // W4 belongs to S2026A although its file holds the header of S2026B. The tests for partly
        // changed sets depend on this.
        Write("tpl/b.tpl", Template(HeaderHome(1, "S2026B", 1) + FormHome(2, "X1", "S2026B", 1, 1) +
                                    FormHome(3, "W4", "S2026A", 1, 3)));
    }

    void TearDown() override
    {
        // The rebuilt sets were made with file objects that mList holds, so they are deleted
        // before the base class cleans up.
        for (zctFormSet* set : mRebuilt)
            delete set;
        fvtest::FormSetFolders::TearDown();
    }

    // The list's listing of the template folder, sorted by name.
    std::vector<zctListedFile> Listing() const
    {
        // Dates are copied from the scanned files, so an unaltered listing agrees with a cache
        // written from the same list.
        std::vector<zctListedFile> out;
        for (const auto& file : mList->GetFileNames())
            out.push_back(zctListedFile{Leaf(file.get()), file->mDate});
        return out;
    }

    // Turns a record's index in the cache into the file object mList holds for the same name. Null
    // means that the index has no record or that the list knows no such file.
    zctFormFileName* FileOf(const zctCacheFile& cache, uint16_t index) const
    {
        const zctCFileName* record = cache.GetFileName(index);
        if (!record)
            return nullptr;
        // Twelve characters of name and the terminator.
        char name[13];
        record->GetName(name);
        for (const auto& file : mList->GetFileNames())
            if (Leaf(file.get()) == name)
                return file.get();
        return nullptr;
    }

    // Writes cache.ctfs from the scanned list. The constructor does the writing, so callers may
    // drop the returned object and read the file by its path. The cache goes into mFolder, beside
    // the template folder and not in it.
    std::unique_ptr<zctCacheFile> WriteCache(zpError& e)
    {
        std::vector<zctFormFileName*> files;
        for (const auto& file : mList->GetFileNames())
            files.push_back(file.get());
        zosPath path(e, fvtest::FrameworkPath(mFolder + "/cache.ctfs").c_str());
        return std::make_unique<zctCacheFile>(e, path, files, mList->GetFormSets());
    }

    std::string mDir;
    // Owned by the fixture: zctBuildFromCache appends to it, and TearDown deletes what is left.
    std::vector<zctFormSet*> mRebuilt;
};

TEST_F(StartFromCache, SameFormSetsAsTheScan)
{
    zpError e(0);
    ASSERT_NE(Start(e, {mDir}), nullptr);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    WriteCache(e);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();

    zosPath path(e, fvtest::FrameworkPath(mFolder + "/cache.ctfs").c_str());
    zctCacheFile cache(e, path);
    ASSERT_TRUE(e.IsOK());
    std::vector<std::string> toLoad;
    // Starts as the opposite of the expected value, so the check below proves that the call sets
    // it.
    bool stale = true;
    zctMarkCachedFiles("TPL", Listing(), cache, toLoad, stale);
    EXPECT_TRUE(toLoad.empty());
    EXPECT_FALSE(stale);
    // Runs after the files are marked and before the build, because the marks decide which records
    // are used.
    zctMarkCacheLoads(cache);
    zctBuildFromCache(e, cache, mRebuilt, mList, [&](uint16_t i) { return FileOf(cache, i); });
    ASSERT_TRUE(e.IsOK()) << e.GetCode();

    // The counts are compared first. Without that, an extra rebuilt set would go unnoticed, since
    // the loop below only looks for the scanned ones.
    ASSERT_EQ(mRebuilt.size(), mList->GetFormSets().size());
    // Sets are paired by id, as the cache need not return them in the order of the scan.
    for (zctFormSet* scanned : mList->GetFormSets()) {
        const zctFormSet* rebuilt = nullptr;
        for (zctFormSet* set : mRebuilt)
            if (std::string(set->GetIDText()) == scanned->GetIDText())
                rebuilt = set;
        ASSERT_NE(rebuilt, nullptr) << scanned->GetIDText();
        EXPECT_EQ(Describe(*rebuilt), Describe(*scanned));
    }
}

// Scanned or rebuilt from the cache, a set's own form templates come from its own pool, and
// no pool stays current once the set's operation is over.
TEST_F(StartFromCache, EachSetMakesItsFormsInItsOwnPool)
{
    zpError e(0);
    ASSERT_NE(Start(e, {mDir}), nullptr);
    WriteCache(e);
    zosPath path(e, fvtest::FrameworkPath(mFolder + "/cache.ctfs").c_str());
    zctCacheFile cache(e, path);
    ASSERT_TRUE(e.IsOK());
    // No listing is compared here, so no record is marked as changed and every set is rebuilt.
    zctMarkCacheLoads(cache);
    zctBuildFromCache(e, cache, mRebuilt, mList, [&](uint16_t i) { return FileOf(cache, i); });
    ASSERT_TRUE(e.IsOK()) << e.GetCode();

    // The ASSERT inside the lambda leaves the lambda, not the test, so the second list is still
    // checked when the first one fails.
    auto check = [](const std::vector<zctFormSet*>& sets) {
        std::set<const zosMoveablePool*> pools;
        size_t own = 0;
        for (zctFormSet* set : sets) {
            ASSERT_NE(set->GetFormPool(), nullptr) << set->GetIDText();
            // insert reports false for a pool that is already in the set, which would mean two
            // form sets sharing one.
            EXPECT_TRUE(pools.insert(set->GetFormPool()).second) << set->GetIDText();
            // A set's list can also hold forms that belong to another set. These live in the other
            // set's pool and are skipped.
            for (zctForm* form : set->GetFormList())
                if (form->GetFormSet() == set) {
                    EXPECT_EQ(form->GetPool(), set->GetFormPool()) << set->GetIDText();
                    ++own;
                }
            // Purging is one more operation on the set, and the check after both lists shows that
            // it leaves no pool current.
            set->Purge();
        }
        // W2, W3 and W4 of S2026A and X1 of S2026B make four. The count keeps the loop from
        // passing with no form examined.
        EXPECT_GE(own, 4u);
    };
    check(std::vector<zctFormSet*>(mList->GetFormSets().begin(), mList->GetFormSets().end()));
    check(mRebuilt);
    EXPECT_EQ(zctFormSet::GetCurrentFormPool(), nullptr);
}

TEST_F(StartFromCache, ChangedAndDeletedFiles)
{
    zpError e(0);
    ASSERT_NE(Start(e, {mDir}), nullptr);
    WriteCache(e);
    zosPath path(e, fvtest::FrameworkPath(mFolder + "/cache.ctfs").c_str());
    zctCacheFile cache(e, path);
    ASSERT_TRUE(e.IsOK());

    std::vector<zctListedFile> listing = Listing();
    ASSERT_EQ(listing.size(), 2u);
    // The listing is a.tpl, b.tpl at this point, so index 1 is b.tpl. The insert and the erase
    // below shift the positions, which makes the order of these four steps matter.
    listing[1].mDate += 60;                                 // b.tpl changed
    // A digit sorts before the letters, so inserting at the front keeps the listing in name order.
    listing.insert(listing.begin(), {"0new.tpl", 5});        // a new template file
    listing.push_back({"readme.txt", 5});                    // new, but not a template
    // After the insert a.tpl sits at index 1: 0new, a, b, readme becomes 0new, b, readme.
    listing.erase(listing.begin() + 1);                      // a.tpl deleted
    std::vector<std::string> toLoad;
    bool stale = false;
    zctMarkCachedFiles("TPL", listing, cache, toLoad, stale);
    EXPECT_TRUE(stale);
    // New and changed template files both have to be loaded, in listing order. The text file drops
    // out because its extension is not TPL.
    EXPECT_EQ(toLoad, (std::vector<std::string>{"0new.tpl", "b.tpl"}));
    EXPECT_EQ(cache.FindFileName("a.tpl")->mMarks, zctCFileName::kDeleted);
    EXPECT_EQ(cache.FindFileName("b.tpl")->mMarks, zctCFileName::kChanged);

    // With both files marked nothing is rebuilt from the records.
    zctMarkCacheLoads(cache);
    // S2026A and S2026B have homes in these two files alone, so neither set gets a single usable
    // record.
    zctBuildFromCache(e, cache, mRebuilt, mList, [&](uint16_t i) { return FileOf(cache, i); });
    EXPECT_TRUE(e.IsOK());
    EXPECT_TRUE(mRebuilt.empty());
}

TEST_F(StartFromCache, OnlyUnchangedHomesAreRebuilt)
{
    zpError e(0);
    ASSERT_NE(Start(e, {mDir}), nullptr);
    WriteCache(e);
    zosPath path(e, fvtest::FrameworkPath(mFolder + "/cache.ctfs").c_str());
    zctCacheFile cache(e, path);
    std::vector<zctListedFile> listing = Listing();
    listing[0].mDate += 60;  // a.tpl changed: S2026A keeps only W4 (from b.tpl)
    std::vector<std::string> toLoad;
    bool stale = false;
    zctMarkCachedFiles("TPL", listing, cache, toLoad, stale);
    zctMarkCacheLoads(cache);
    zctBuildFromCache(e, cache, mRebuilt, mList, [&](uint16_t i) { return FileOf(cache, i); });
    ASSERT_TRUE(e.IsOK());
    // Both sets survive: S2026B lies wholly in b.tpl, and S2026A still has one form there.
    ASSERT_EQ(mRebuilt.size(), 2u);
    // The order of the rebuilt sets is not assumed.
    zctFormSet* a = std::string(mRebuilt[0]->GetIDText()) == "S2026A" ? mRebuilt[0] : mRebuilt[1];
    EXPECT_EQ(a->GetIDSectionID(), 0);  // its header lives in the changed file
    EXPECT_TRUE(a->GetDataHomes().empty());
    ASSERT_EQ(a->GetFormList().size(), 1u);
    EXPECT_EQ(a->GetFormList()[0]->GetFormID(), zctFormID("W4"));

    // The rebuilt set meets the set of the same id with a known header: duplicate.
    zctCacheFile again(e, path);
    // This cache object was read anew and compared with no listing, so the header of S2026A counts
    // as current again and collides with the scanned set.
    zctMarkCacheLoads(again);
    // A copy of the list's vector, so that the build does not append to mList itself.
    std::vector<zctFormSet*> sets = mList->GetFormSets();
    zpError dup(0);
    zctBuildFromCache(dup, again, sets, mList, [&](uint16_t i) { return FileOf(again, i); });
    EXPECT_EQ(dup.GetCode(), 209);
}

TEST_F(StartFromCache, DirectoryCacheOfTheTemplateFolder)
{
    zpError e(0);
    ASSERT_NE(Start(e, {mDir}), nullptr);
    std::vector<zctFormFileName*> files;
    for (const auto& file : mList->GetFileNames())
        files.push_back(file.get());
    zosPath inFolder(e, fvtest::FrameworkPath(mDir + "/cache.ctfs").c_str());
    // Stays in scope while the file is read below, so the constructor alone has to complete the
    // file.
    zctCacheFile written(e, inFolder, files, mList->GetFormSets());
    ASSERT_TRUE(e.IsOK());

    zosPath directory(e, fvtest::FrameworkPath(mDir).c_str());
    std::unique_ptr<zctCacheFile> cache;
    std::vector<std::string> toLoad;
    bool stale = true;
    zctReadDirectoryCache(e, directory, "TPL", 1, cache, toLoad, stale);
    ASSERT_TRUE(e.IsOK());
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->GetFormSetCount(), 2);
    // The cache file lies in the listed folder too, but its extension keeps it from being taken
    // for a new template.
    EXPECT_TRUE(toLoad.empty());
    EXPECT_FALSE(stale);

    Write("tpl/c.tpl", Template(HeaderHome(1, "S2026C", 1)));
    zctReadDirectoryCache(e, directory, "TPL", 0, cache, toLoad, stale);  // no rescan: nothing listed
    EXPECT_TRUE(toLoad.empty());
    zctReadDirectoryCache(e, directory, "TPL", 1, cache, toLoad, stale);
    EXPECT_EQ(toLoad, (std::vector<std::string>{"c.tpl"}));
    // A new file adds to the work but contradicts no record, so the cache does not become stale.
    // Changed or deleted files do that.
    EXPECT_FALSE(stale);
}

TEST_F(StartFromCache, WholeDirectoryUpdate)
{
    zpError e(0);
    ASSERT_NE(Start(e, {mDir}), nullptr);
    std::vector<zctFormFileName*> scanned;
    for (const auto& file : mList->GetFileNames())
        scanned.push_back(file.get());
    // A temporary is enough, as the file is complete once the constructor returns. It records
    // a.tpl and b.tpl; c.tpl is written afterwards and is unknown to it.
    zctCacheFile(e, zosPath(e, fvtest::FrameworkPath(mDir + "/cache.ctfs").c_str()), scanned, mList->GetFormSets());
    Write("tpl/c.tpl", Template(HeaderHome(1, "S2026C", 1)));

    // With a rescan c.tpl is found and handed to addFile. Without one the folder is not listed,
    // and the two recorded files are all that is used.
    for (uint8_t rescan : {uint8_t(1), uint8_t(0)}) {
        // Removes what the previous pass wrote, so the check at the end of the loop sees this pass
        // alone.
        std::filesystem::remove(mFolder + "/cache.ctfs");
        for (zctFormSet* set : mRebuilt)
            delete set;
        mRebuilt.clear();
        std::vector<std::string> added;
        std::vector<std::unique_ptr<zctFormFileName>> recorded;
        zctListCacheHooks hooks;
        // Called for files that have to be loaded from disk. The test notes the name and loads
        // nothing, so S2026C never appears among the sets.
        hooks.addFile = [&](zpError&, const zosPath& file, uint32_t date) {
            added.push_back(std::string(file.GetName().GetText()) + file.GetExtension().GetText());
            EXPECT_NE(date, 0u);
        };
        // Called for files taken over from the cache. It returns the file object that the rebuilt
        // homes will refer to, and recorded keeps it alive.
        hooks.recordFile = [&](zpError&, const zosPath& file, uint32_t date) {
            recorded.push_back(std::make_unique<zctFormFileName>(file));
            recorded.back()->mDate = date;
            return recorded.back().get();
        };
        // Supplies the files to be named when the cache is written again.
        hooks.fileNames = [&] {
            std::vector<zctFormFileName*> out;
            for (const auto& f : recorded)
                out.push_back(f.get());
            return out;
        };
        hooks.formSets = &mRebuilt;
        zosPath directory(e, fvtest::FrameworkPath(mDir).c_str());
        zosPath cacheFolder(e, fvtest::FrameworkPath(mFolder).c_str());
        zctUpdateDirectoryWithCache(e, directory, "TPL", rescan, cacheFolder, mList, hooks);
        ASSERT_TRUE(e.IsOK()) << e.GetCode();

        EXPECT_EQ(added, rescan ? std::vector<std::string>{"c.tpl"} : std::vector<std::string>{});
        // a.tpl and b.tpl in both passes.
        EXPECT_EQ(recorded.size(), 2u);
        ASSERT_EQ(mRebuilt.size(), 2u);
        for (zctFormSet* set : mRebuilt)
            EXPECT_EQ(Describe(*set), Describe(*mList->FindFormSet(set->GetIDText())));
        // Rewritten into the cache folder only when a file was added.
        EXPECT_EQ(std::filesystem::exists(mFolder + "/cache.ctfs"), rescan == 1);
    }
}

TEST(CacheFileNames, OnlyPlainListedNamesNameTemplateFiles)
{
    // A plain name has no separator of either kind, no drive colon and no control character, and
    // is not a dot entry or empty. Blanks inside a name are allowed.
    const struct {
        const char* name;
        bool plain;
    } names[] = {
        {"W2W3.TPL", true}, {"a", true},          {"a b.tpl", true},   {"..\\W2W3.TPL", false}, {"sub\\a.tpl", false},
        {"a/b", false},     {"C:W2W3.TPL", false}, {"..", false},       {".", false},           {"", false},
        {"a\tb", false},   {"a\x7f", false},
    };
    for (const auto& n : names)
        EXPECT_EQ(zctIsPlainFileName(n.name), n.plain) << n.name;
    EXPECT_FALSE(zctIsPlainFileName(nullptr));

    const std::vector<zctListedFile> listing = {{"a.tpl", 1}, {"W2W3.tpl", 2}};
    // The search ignores case.
    ASSERT_NE(zctFindListedFile(listing, "W2W3.TPL"), nullptr);
    EXPECT_EQ(zctFindListedFile(listing, "W2W3.TPL")->mName, "W2W3.tpl");  // the listed spelling
    EXPECT_EQ(zctFindListedFile(listing, "b.tpl"), nullptr);
    EXPECT_EQ(zctFindListedFile(listing, "..\\W2W3.TPL"), nullptr);
    // A longer name must not match on its first characters.
    EXPECT_EQ(zctFindListedFile(listing, "W2W3.TPL.LONGER"), nullptr);
}

}  // namespace
