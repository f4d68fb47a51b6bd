// Safe replacement of a data file: the new content swaps in whole, a failing
// save leaves the old file alone, no temporary or backup file stays behind,
// and a backup left by an interrupted save is put back at start-up.
#include "Src/High/CC/CoreCopy/ccShData.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace {

// Paths are built as folder.dir + name, so dir has to end with a separator. The tests compare
// Names() with exact lists, which is how a leftover temporary or backup file shows up.
struct Folder : fvtest::ScratchFolder {
    Folder() : ScratchFolder("ccShData") {}
};

// Creates the file or truncates an old one. The stream is a temporary, so the text is flushed and
// the file closed before Put returns and the code under test opens it.
void Put(const std::string& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string, just as an empty file does; tests that must
// tell the two apart check folder.Names() as well.
std::string Get(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

zccFileContentWriter Writing(const std::string& text)
{
    // The text is captured by value because the writer runs later, inside ReplaceFileSafely, when
    // the caller's string may be gone. The block only borrows the captured bytes, and the
    // const_cast is there because its data pointer is not const.
    return [text](zosStream& out) {
        zosRawBlock block;
        block.length = static_cast<uint32_t>(text.size());
        block.data = const_cast<char*>(text.data());
        out << block;
        // The stream's status is the writer's result, so a failed write reaches ReplaceFileSafely
        // as an error.
        return out.GetStatus();
    };
}

zosPath PathOf(const std::string& text)
{
    zpError err(0);
    zosPath path(err, text.c_str());
    EXPECT_TRUE(err.IsOK()) << text;
    return path;
}

TEST(SafeFileSaveTest, NamesBesideTheFile)
{
    zpString name;
    name.Assign("C:\\data\\SHARED.DAT");
    EXPECT_STREQ(MakeBackupName(name).GetText(), "C:\\data\\SHARED.BAK");
    EXPECT_STREQ(GetFolderOf(name).GetText(), "C:\\data\\");
    // The dot belongs to the folder, not to the file name, so .BAK is appended instead of
    // replacing everything after "dir".
    name.Assign("dir.v2/shared");
    EXPECT_STREQ(MakeBackupName(name).GetText(), "dir.v2/shared.BAK");
}

TEST(SafeFileSaveTest, ReplacesAndLeavesNothingBehind)
{
    Folder folder;
    const std::string file = folder.dir + "shared.dat";
    const zosPath path = PathOf(file);
    Put(file, "first");
    EXPECT_TRUE(ReplaceFileSafely(path, Writing("second, longer")).IsOK());
    EXPECT_EQ(Get(file), "second, longer");
    // The second replacement goes from 14 characters to 5, so a tail of the longer text would
    // show, and it needs the names of the temporary and backup files to be free again after the
    // first.
    EXPECT_TRUE(ReplaceFileSafely(path, Writing("third")).IsOK());
    EXPECT_EQ(Get(file), "third");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"shared.dat"});
}

// No file to move to the backup: that move's error, and the temporary file goes.
TEST(SafeFileSaveTest, AMissingFileFailsTheFirstMove)
{
    Folder folder;
    const std::string file = folder.dir + "shared.dat";
    const zpError result = ReplaceFileSafely(PathOf(file), Writing("new"));
    EXPECT_TRUE(result.IsError());
    EXPECT_NE(result.GetCode(), kccErrSharedNotReplaced);
    // The new content had a working writer, but it must not appear under the real name when the
    // old file could not be moved aside.
    EXPECT_TRUE(folder.Names().empty());
}

// An old file of zero length still counts as present: it can be moved to the backup, unlike a
// missing one.
TEST(SafeFileSaveTest, AnEmptyOldFileIsReplaced)
{
    Folder folder;
    const std::string file = folder.dir + "shared.dat";
    Put(file, "");
    const zpError result = ReplaceFileSafely(PathOf(file), Writing("new"));
    EXPECT_TRUE(result.IsOK()) << result.GetCode();
    EXPECT_EQ(Get(file), "new");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"shared.dat"});
}

TEST(SafeFileSaveTest, AFailureHalfWayKeepsTheOldFile)
{
    Folder folder;
    const std::string file = folder.dir + "shared.dat";
    Put(file, "old content");
    const zosPath path = PathOf(file);
    // Writes one value and then reports 120, so the failure comes after output has begun. The
    // stream itself has no fault here; the writer's return value alone has to stop the swap, and
    // the caller gets the same code back.
    auto failing = [](zosStream& out) {
        out << static_cast<uint32_t>(7);
        return zpError(120);
    };
    EXPECT_EQ(ReplaceFileSafely(path, failing).GetCode(), 120);
    EXPECT_EQ(Get(file), "old content");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"shared.dat"});
}

TEST(SafeFileSaveTest, AMissingFolderFailsWithoutTouchingAnything)
{
    Folder folder;
    const zosPath path = PathOf(folder.dir + "absent/shared.dat");
    EXPECT_TRUE(ReplaceFileSafely(path, Writing("x")).IsError());
    // The missing folder is not created on the way, and no temporary file lands in the parent
    // folder.
    EXPECT_TRUE(folder.Names().empty());
}

TEST(SafeFileSaveTest, StartUpRestoresALeftBackup)
{
    Folder folder;
    const std::string file = folder.dir + "shared.dat";
    const std::string backup = folder.dir + "shared.BAK";
    Put(backup, "saved before");
    EXPECT_TRUE(RecoverSharedDataBackup(PathOf(file)).IsOK());
    EXPECT_EQ(Get(file), "saved before");
    // The backup was moved, not copied: only the data file remains.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"shared.dat"});
    // With the file in place a backup is left alone.
    Put(backup, "stale");
    // Recovery acts only when the data file is missing. Here "saved before" must win over "stale",
    // since overwriting it would undo a completed save.
    EXPECT_TRUE(RecoverSharedDataBackup(PathOf(file)).IsOK());
    EXPECT_EQ(Get(file), "saved before");
    std::remove(backup.c_str());
    // Nothing at all: nothing to do.
    std::remove(file.c_str());
    EXPECT_TRUE(RecoverSharedDataBackup(PathOf(file)).IsOK());
    EXPECT_TRUE(folder.Names().empty());
}

} // namespace

// ---------------------------------------------------------------- the shared-data file of an entity

#include <memory>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/FE/FormEng/feShared.h"
#include "Tests/Src/High/CC/CoreIO/ccTestForms.h"

namespace {

zccFormSetBase* MakeTestFormSet(zpError& rError, zccEntity* entity)
{
    return new TestFormSet(rError, entity, "");
}

// Observer that logs error codes and counts the closing calls. afterSaves also rises after a
// failed save, but not after a vetoed one; afterLoads likewise rises after a load that reported a
// failure.
class Veto : public zccSharedDataObserver {
public:
    bool BeforeSharedLoad() override { return true; }
    void SharedLoadFailed(const zpError& e) override { loadFailures.push_back(e.GetCode()); }
    void AfterSharedLoad(zccFormSetBase*) override { ++afterLoads; }
    bool BeforeSharedSave(zccFormSetBase*) override { return allowSave; }
    void SharedSaveFailed(const zpError& e) override { saveFailures.push_back(e.GetCode()); }
    void AfterSharedSave() override { ++afterSaves; }
    bool allowSave = true;
    std::vector<Error_t_t> loadFailures, saveFailures;
    int afterLoads = 0, afterSaves = 0;
};

// One entity with two form sets over a shared-data file in a scratch folder. The factory and the
// forms check are global settings, so they are replaced before the list and entity are built and
// put back after both are gone. folder is declared first, so it exists before file is derived from
// it and outlives everything else.
struct SharedWorld {
    SharedWorld()
    {
        previous = zccEntity::SetFormSetFactory(MakeTestFormSet);
        previousCheck = zfeSetSharedFormsCheck([](const zctFormSetList*) { return true; });
        file = folder.dir + "shared.dat";
        list.reset(new zccEntityList(err, nullptr, new zosPath(PathOf(file))));
        entity.reset(new zccEntity(err, list.get(), nullptr));
        first = new TestFormSet(err, entity.get(), "FS1");
        // The last argument of Add decides where a form goes on a save: 2 puts it in the section
        // shared by all form sets, 1 in the section of its own form set, and 0 keeps it out of the
        // file.
        first->Add("ALL1", 0, 1, 2);
        first->Add("OWN1", 0, 1, 1);
        first->Add("PLAIN1", 0, 1, 0);
        second = new TestFormSet(err, entity.get(), "FS2");
        second->Add("ALL2", 0, 1, 2);
        second->Add("OWN2", 0, 1, 1);
    }
    ~SharedWorld()
    {
        // The entity was built with a pointer to the list, so it has to go first.
        entity.reset();
        list.reset();
        zccEntity::SetFormSetFactory(previous);
        zfeSetSharedFormsCheck(previousCheck);
    }
    std::vector<std::string> FormIDs(const zpString& id)
    {
        // Loads through a new entity with an empty form set of the given ID, so the result comes
        // from the file and not from the forms that first and second hold in memory.
        std::unique_ptr<zccEntity> reader(new zccEntity(err, list.get(), nullptr));
        auto* formSet = new TestFormSet(err, reader.get(), id.GetText());
        zpError e(0);
        reader->LoadSharedData(e, id, nullptr);
        EXPECT_TRUE(e.IsOK()) << e.GetCode();
        std::vector<std::string> ids;
        for (uint16_t i = 0; i < formSet->GetFormCount(); ++i)
            ids.push_back(std::string(formSet->GetFormAt(i)->GetFormID().GetChars(), 8));
        // IDs are eight characters padded with blanks: "OWN1    " becomes "OWN1". For an all-blank
        // ID find_last_not_of gives npos, npos + 1 wraps to 0, and the whole string is erased.
        for (std::string& s : ids)
            s.erase(s.find_last_not_of(' ') + 1);
        return ids;
    }
    Folder folder;
    std::string file;
    zpError err{0};
    zccEntity::FormSetFactory previous = nullptr;
    zfeSharedFormsCheck previousCheck = nullptr;
    std::unique_ptr<zccEntityList> list;
    std::unique_ptr<zccEntity> entity;
    TestFormSet* first = nullptr;
    TestFormSet* second = nullptr;
};

zpString Id(const char* text)
{
    zpString id;
    id.Assign(text);
    return id;
}

TEST(SharedDataFileTest, TwoFormSetsSavedInTurn)
{
    SharedWorld w;
    ASSERT_TRUE(w.err.IsOK());
    w.entity->SaveSharedData(w.err, w.first, nullptr);
    ASSERT_TRUE(w.err.IsOK()) << w.err.GetCode();
    // The second save writes a new shared section, so ALL1 gives way to ALL2, but it has to carry
    // the FS1 section over from the old file. That is why FS1 later loads ALL2 and OWN1.
    w.entity->SaveSharedData(w.err, w.second, nullptr);
    ASSERT_TRUE(w.err.IsOK()) << w.err.GetCode();
    EXPECT_EQ(w.folder.Names(), std::vector<std::string>{"shared.dat"});
    const std::string bytes = Get(w.file);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[bytes.size() - 1]), 193);
    // The last save's shared section, each form set's own section.
    std::vector<std::string> one = w.FormIDs(Id("FS1"));
    // Sorted because the order in which the sections are loaded is not what this test checks.
    std::sort(one.begin(), one.end());
    EXPECT_EQ(one, (std::vector<std::string>{"ALL2", "OWN1"}));
    std::vector<std::string> two = w.FormIDs(Id("FS2"));
    std::sort(two.begin(), two.end());
    EXPECT_EQ(two, (std::vector<std::string>{"ALL2", "OWN2"}));
}

TEST(SharedDataFileTest, NothingSharedLeavesTheFileAlone)
{
    SharedWorld w;
    auto* plain = new TestFormSet(w.err, w.entity.get(), "FS3");
    plain->Add("PLAIN", 0, 1, 0);
    // This text is not valid shared data, and a save that read it would fail. An OK result
    // therefore shows that the save ended before it opened the old file.
    Put(w.file, "untouched");
    w.entity->SaveSharedData(w.err, plain, nullptr);
    EXPECT_TRUE(w.err.IsOK());
    EXPECT_EQ(Get(w.file), "untouched");
}

TEST(SharedDataFileTest, TheObserverCanVetoASave)
{
    SharedWorld w;
    Veto veto;
    veto.allowSave = false;
    zccSharedDataObserver* old = zccEntity::SetSharedDataObserver(&veto);
    Put(w.file, "");
    w.entity->SaveSharedData(w.err, w.first, nullptr);
    EXPECT_EQ(Get(w.file), "");
    EXPECT_EQ(veto.afterSaves, 0);
    veto.allowSave = true;
    // The same empty file now takes the save: empty counts as having no sections to carry over,
    // not as damaged.
    w.entity->SaveSharedData(w.err, w.first, nullptr);
    EXPECT_TRUE(w.err.IsOK()) << w.err.GetCode();
    EXPECT_EQ(veto.afterSaves, 1);
    EXPECT_TRUE(veto.saveFailures.empty());
    // The observer is a global pointer to a local object, so it must be reset before veto goes out
    // of scope.
    zccEntity::SetSharedDataObserver(old);
}

// Issue #233: an old file whose directory cannot be read fails the save with
// that read's error, and stays as it was; writing a new file without the other
// form sets' sections would lose them and report success.
TEST(SharedDataFileTest, ADamagedOldFileFailsTheSaveAndStays)
{
    std::string written;
    {
        // The first world exists only to produce a valid file; its bytes are kept after the world
        // and its folder are gone.
        SharedWorld w;
        w.entity->SaveSharedData(w.err, w.second, nullptr);
        ASSERT_TRUE(w.err.IsOK()) << w.err.GetCode();
        written = Get(w.file);
    }
    ASSERT_GT(written.size(), 40u);
    // Two kinds of damage: text that was never shared data, and a valid file cut to 20 bytes. The
    // size check above makes sure that the cut removes more than half.
    for (const std::string& old : {std::string("not a shared-data stream"), written.substr(0, 20)}) {
        SharedWorld w;
        Veto veto;
        zccSharedDataObserver* previous = zccEntity::SetSharedDataObserver(&veto);
        Put(w.file, old);
        w.entity->SaveSharedData(w.err, w.first, nullptr);
        zccEntity::SetSharedDataObserver(previous);
        EXPECT_TRUE(w.err.IsError()) << old.size();
        // Any other code shows that the save failed while reading, before the swap of the files
        // was tried.
        EXPECT_NE(w.err.GetCode(), kccErrSharedNotReplaced);
        EXPECT_EQ(veto.saveFailures, std::vector<Error_t_t>{w.err.GetCode()});
        EXPECT_EQ(Get(w.file), old);
        EXPECT_EQ(w.folder.Names(), std::vector<std::string>{"shared.dat"});
    }
}

TEST(SharedDataFileTest, SavingWithoutAFileFailsAndTellsTheObserver)
{
    SharedWorld w;
    Veto veto;
    zccSharedDataObserver* old = zccEntity::SetSharedDataObserver(&veto);
    // Building the world leaves a data file in place, as the tests that save without calling Put
    // rely on, so it has to be removed to reach this case.
    std::remove(w.file.c_str());
    w.entity->SaveSharedData(w.err, w.first, nullptr);
    EXPECT_TRUE(w.err.IsError());
    EXPECT_EQ(veto.saveFailures, std::vector<Error_t_t>{w.err.GetCode()});
    // The closing call comes even though the save failed, so an observer can pair it with
    // BeforeSharedSave.
    EXPECT_EQ(veto.afterSaves, 1);
    EXPECT_TRUE(w.folder.Names().empty());
    zccEntity::SetSharedDataObserver(old);
}

TEST(SharedDataFileTest, AnEmptyOrMissingFileLoadsNothing)
{
    SharedWorld w;
    Veto veto;
    zccSharedDataObserver* old = zccEntity::SetSharedDataObserver(&veto);
    Put(w.file, "");
    zpError e(0);
    // The empty file is reported to the observer as 146 while the caller's error stays OK. The
    // load first drops the shared forms of FS1, so of ALL1, OWN1 and PLAIN1 only PLAIN1 is left.
    w.entity->LoadSharedData(e, Id("FS1"), nullptr);
    EXPECT_TRUE(e.IsOK()) << e.GetCode();
    EXPECT_EQ(veto.loadFailures, std::vector<Error_t_t>{146});
    EXPECT_EQ(veto.afterLoads, 1);
    // The shared forms in memory gave way.
    EXPECT_EQ(w.first->GetFormCount(), 1);
    zccEntity::SetSharedDataObserver(old);
}

TEST(SharedDataFileTest, TheEntityListRecoversALeftBackup)
{
    Folder folder;
    const std::string file = folder.dir + "shared.dat";
    Put(folder.dir + "shared.BAK", "kept");
    zfeSharedFormsCheck previous = zfeSetSharedFormsCheck([](const zctFormSetList*) { return true; });
    zpError err(0);
    {
        // Recovery happens in the constructor, so the backup has to be there beforehand;
        // SharedWorld makes its own new folder and cannot be used. The content is moved without
        // being parsed, so plain text will do.
        zccEntityList list(err, nullptr, new zosPath(PathOf(file)));
        EXPECT_TRUE(err.IsOK());
    }
    zfeSetSharedFormsCheck(previous);
    EXPECT_EQ(Get(file), "kept");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"shared.dat"});
}

} // namespace
