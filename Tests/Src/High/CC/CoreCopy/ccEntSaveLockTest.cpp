// Data files saved by two processes at once, saves killed half-way, and the
// modes of the files the savers of data, caches and settings leave.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Profile.h"
#include "Platform/Win32/Win32Registry.h"
#include "Src/Low/CT/CTUtil/ctSafeW.h"
#include "Src/Low/P/OSFS/zosEncryptedOFileBuffer.h"
#include "Src/Low/P/OSFS/zosEncryptionCredentials.h"
#include "Tests/Src/High/CC/CoreCopy/storeFixture.h"

using namespace storetest;

namespace {

// An entity with one form set of the given id and its forms.
std::unique_ptr<zccEntity> Employer(World& w, const char* formSet, int forms)
{
    auto entity = w.NewEntity();
    zpError err(0);
    // The set is tied to the entity through its constructor and is reached through the entity from
    // then on.
    auto* set = new TestFormSet(err, entity.get(), formSet);
    // Copy numbers start at 1: an id of NEXT with two forms reads back as "NEXT:W2/1/1 W2/2/2 ;".
    for (int i = 1; i <= forms; ++i)
        set->Add("W2", static_cast<uint16_t>(i));
    EXPECT_EQ(err.GetCode(), 0);
    return entity;
}

std::string Reloaded(World& w, const Folder& folder, const char* name, Error_t_t& code)
{
    // A fresh entity is used, so the text shows what is on disk and nothing still held in memory.
    // Opening the file is also what clears away the temporary of a killed save.
    auto e = w.NewEntity();
    zpError err(0);
    e->AttachFile(err, folder.Path(name));
    e->LoadFormSets(err, nullptr, nullptr, 0, 0, 0);
    code = err.GetCode();
    return Describe(*e);
}

// A child process that saves an entity into name and stops inside the save,
// before its first byte reaches the temporary file, until told to go on.
struct PausedEntitySave {
    // When the constructor returns, the child sits inside its save with its temporary file
    // present. One pipe carries the child's signal up, the other carries the permission to go on
    // down.
    PausedEntitySave(World& w, const Folder& folder, const char* name, const char* formSet)
    {
        int up[2], down[2];
        EXPECT_EQ(::pipe(up), 0);
        EXPECT_EQ(::pipe(down), 0);
        pid = ::fork();
        if (pid == 0) {
            int tell = up[1], hear = down[0];
            // Set after the fork, so the hook works in the child alone and saves made by the
            // parent are not held up.
            fvplatform::SetProfileWriteFault([tell, hear](size_t written) {
                // The hook is told how many bytes have been written so far. At 0 it reports to the
                // parent and blocks in read; returning true then lets the save continue.
                if (written == 0) {
                    char c = 'p';
                    (void)!::write(tell, &c, 1);
                    (void)!::read(hear, &c, 1);
                }
                return true;
            });
            // Three forms, so a finished save is easy to tell from the old file with one.
            auto entity = Employer(w, formSet, 3);
            zpError err(0);
            entity->SaveToFile(err, folder.Path(name));
            ::_exit(static_cast<int>(err.GetCode() & 0xFF));
        }
        ::close(up[1]);
        ::close(down[0]);
        fromChild = up[0];
        toChild = down[1];
        // The parent has closed its copy of the writing end. If the child dies before it pauses,
        // the read returns 0 and the check fails instead of waiting for ever.
        char c = 0;
        EXPECT_EQ(::read(fromChild, &c, 1), 1);
    }
    // Lets the save run to its end and returns the low byte of its error code, 0 for success. The
    // struct has no destructor, so each user has to call either Finish or Kill, once.
    int Finish()
    {
        char c = 'g';
        (void)!::write(toChild, &c, 1);
        return Wait();
    }
    // SIGKILL cannot be caught, so the child gets no chance to remove its temporary file. That is
    // the state the tests need.
    void Kill()
    {
        ::kill(pid, SIGKILL);
        Wait();
    }
    // Collects the child and closes the parent's ends of both pipes, so it must run once for each
    // object. A child ended by a signal gives -1, which no exit code can be mistaken for.
    int Wait()
    {
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(fromChild);
        ::close(toChild);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t pid = -1;
    int fromChild = -1;
    int toChild = -1;
};

TEST(EntitySaveLock, OfTwoProcessesSavingOneDataFileOneSucceedsAndTheOtherIsToldWhy)
{
    World w;
    Folder folder;
    zpError err(0);
    Employer(w, "OLD", 1)->SaveToFile(err, folder.Path("employer.dat"));
    ASSERT_EQ(err.GetCode(), 0);

    // From here on the first saver holds the file, paused, until Finish.
    PausedEntitySave first(w, folder, "employer.dat", "ONE");
    pid_t second = ::fork();
    if (second == 0) {
        auto entity = Employer(w, "TWO", 2);
        // A separate error object, so that the code seen is the one from this save and not
        // something inherited across the fork.
        zpError refused(0);
        entity->SaveToFile(refused, folder.Path("employer.dat"));
        // The sharing violation is the reason, kept as the file layer maps it.
        const bool told = refused.GetCode() == 131 && GetLastError() == fvplatform::kErrorSharingViolation &&
                          entity->IsModified();
        ::_exit(told ? 0 : 1);
    }
    int status = 0;
    ::waitpid(second, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the second saver was not told of the sharing violation";
    Error_t_t code = 0;
    // Checked while the first save is still paused: readers get the whole old file until the new
    // one takes its place.
    EXPECT_EQ(Reloaded(w, folder, "employer.dat", code), "OLD:W2/1/1 ;");
    EXPECT_EQ(first.Finish(), 0);
    EXPECT_EQ(Reloaded(w, folder, "employer.dat", code), "ONE:W2/1/1 W2/2/2 W2/3/3 ;");
    EXPECT_EQ(code, 0);
    // Neither the refused save nor the finished one may leave a temporary behind.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"employer.dat"});
}

TEST(EntitySaveLock, ASaveKilledHalfWayLeavesTheOldFileAndTheNextSaveLeavesNoTemporary)
{
    World w;
    Folder folder;
    zpError err(0);
    Employer(w, "OLD", 1)->SaveToFile(err, folder.Path("employer.dat"));
    ASSERT_EQ(err.GetCode(), 0);
    {
        PausedEntitySave killed(w, folder, "employer.dat", "NEW");
        killed.Kill();
    }
    EXPECT_EQ(folder.Names().size(), 2u); // the killed save's temporary

    // The lock of the killed process must not outlive it, or this save would be refused like the
    // second saver in the test above.
    Employer(w, "NEXT", 2)->SaveToFile(err, folder.Path("employer.dat"));
    ASSERT_EQ(err.GetCode(), 0);
    Error_t_t code = 0;
    EXPECT_EQ(Reloaded(w, folder, "employer.dat", code), "NEXT:W2/1/1 W2/2/2 ;");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"employer.dat"});
}

// Two processes read one data file, each adds its own form set and saves:
// they are let go at once, round after round. Never are both told they saved
// (one result would be lost); the one told why is refused as a second saver
// (131) or as a saver of a file that changed since it read it.
TEST(EntitySaveLock, TwoProcessesThatReadOneDataFileAreNeverBothToldTheySaved)
{
    World w;
    Folder folder;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        zpError err(0);
        // This entity has not read the file, so it may replace whatever the last round left, and
        // each round starts from OLD alone.
        Employer(w, "OLD", 1)->SaveToFile(err, folder.Path("employer.dat"));
        ASSERT_EQ(err.GetCode(), 0);
        int ready[2], go[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(go), 0);
        pid_t children[2];
        const char* names[2] = {"ONE", "TWO"};
        for (int c = 0; c < 2; ++c) {
            children[c] = ::fork();
            if (children[c] == 0) {
                auto entity = w.NewEntity();
                zpError e(0);
                entity->AttachFile(e, folder.Path("employer.dat"));
                entity->LoadFormSets(e, nullptr, nullptr, 0, 0, 0);
                // Added next to the OLD set just loaded, so a successful save holds two sets.
                auto* set = new TestFormSet(e, entity.get(), names[c]);
                set->Add("W2", 1);
                char byte = 'r';
                (void)!::write(ready[1], &byte, 1);
                (void)!::read(go[0], &byte, 1);
                // An error from loading skips the save and is passed on through the exit code.
                if (e.IsOK())
                    entity->SaveToFile(e, folder.Path("employer.dat"));
                const Error_t_t code = e.GetCode();
                ::_exit(code == 0 ? 0 : (code == 131 || code == kccErrChangedOnDisk) ? 1 : 2);
            }
        }
        char byte = 0;
        // Both children write to the same pipe. One byte from each is enough, whichever is first.
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        // Two bytes go down the shared pipe, one for each child, since each reads a single byte.
        byte = 'g';
        (void)!::write(go[1], &byte, 1);
        (void)!::write(go[1], &byte, 1);
        int saved = 0, refused = 0;
        for (pid_t child : children) {
            int status = 0;
            ::waitpid(child, &status, 0);
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            // Exit code 0 counts as saved and 1 as refused for an expected reason. Any other end,
            // including one by a signal, adds to neither and makes the checks below fail.
            saved += code == 0;
            refused += code == 1;
        }
        // Closed in every round, so descriptors do not pile up over the ten rounds.
        for (int fd : {ready[0], ready[1], go[0], go[1]})
            ::close(fd);
        EXPECT_EQ(saved, 1);
        EXPECT_EQ(refused, 1);
        Error_t_t code = 0;
        const std::string stored = Reloaded(w, folder, "employer.dat", code);
        EXPECT_EQ(code, 0);
        // Either child may win. The file must hold OLD plus the winner's set, with no trace of the
        // other one.
        EXPECT_TRUE(stored == "OLD:W2/1/1 ;ONE:W2/1/1 ;" || stored == "OLD:W2/1/1 ;TWO:W2/1/1 ;") << stored;
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"employer.dat"});
    }
}

// A save of a file this entity read that another save replaced since is
// refused, and the entity keeps its changes; after a fresh read it saves.
TEST(EntitySaveLock, ASaveOverAFileThatChangedSinceItWasReadIsRefused)
{
    World w;
    Folder folder;
    zpError err(0);
    Employer(w, "OLD", 1)->SaveToFile(err, folder.Path("employer.dat"));
    ASSERT_EQ(err.GetCode(), 0);
    auto reader = w.NewEntity();
    reader->AttachFile(err, folder.Path("employer.dat"));
    reader->LoadFormSets(err, nullptr, nullptr, 0, 0, 0);
    ASSERT_EQ(err.GetCode(), 0);
    // This saver did not read the file first, so replacing it is allowed. The refusal below
    // concerns an entity that has read it.
    Employer(w, "OTHER", 2)->SaveToFile(err, folder.Path("employer.dat"));
    ASSERT_EQ(err.GetCode(), 0);
    (new TestFormSet(err, reader.get(), "MINE"))->Add("W2", 1);
    reader->SaveToFile(err, folder.Path("employer.dat"));
    EXPECT_EQ(err.GetCode(), kccErrChangedOnDisk);
    EXPECT_TRUE(reader->IsModified());
    Error_t_t code = 0;
    // The refused save must leave the other result as it was, without MINE in it.
    EXPECT_EQ(Reloaded(w, folder, "employer.dat", code), "OTHER:W2/1/1 W2/2/2 ;");
    // Its own saves follow one another without a new read.
    zpError again(0);
    auto writer = Employer(w, "MINE", 1);
    writer->SaveToFile(again, folder.Path("employer.dat"));
    // The first save changed the file on disk, but the entity knows that state as its own, so the
    // second is not refused as changed on disk.
    writer->SaveToFile(again, folder.Path("employer.dat"));
    EXPECT_EQ(again.GetCode(), 0);
}

// The temporary a killed save left goes with the next open of the file; the
// temporary of a save still running stays.
TEST(EntitySaveLock, TheNextOpenRemovesAKilledSavesTemporaryAndLeavesALiveOne)
{
    World w;
    Folder folder;
    zpError err(0);
    Employer(w, "OLD", 1)->SaveToFile(err, folder.Path("employer.dat"));
    ASSERT_EQ(err.GetCode(), 0);
    {
        PausedEntitySave killed(w, folder, "employer.dat", "NEW");
        killed.Kill();
    }
    ASSERT_EQ(folder.Names().size(), 2u); // the killed save's temporary
    Error_t_t code = 0;
    // The load does two things here: it still finds the old content, and it removes the leftover
    // that the count above has just shown.
    EXPECT_EQ(Reloaded(w, folder, "employer.dat", code), "OLD:W2/1/1 ;");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"employer.dat"});

    PausedEntitySave live(w, folder, "employer.dat", "LIVE");
    // The same open as before, but this time the saver is alive. Removing its temporary would pull
    // the file away from under the running save.
    EXPECT_EQ(Reloaded(w, folder, "employer.dat", code), "OLD:W2/1/1 ;");
    EXPECT_EQ(folder.Names().size(), 2u) << "a live save's temporary was removed";
    // Exit code 0 shows that the save could still complete with its temporary after the other
    // process's open.
    EXPECT_EQ(live.Finish(), 0);
    EXPECT_EQ(Reloaded(w, folder, "employer.dat", code), "LIVE:W2/1/1 W2/2/2 W2/3/3 ;");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"employer.dat"});
}

mode_t ModeOf(const std::string& path)
{
    // Zeroed, so a failed stat gives mode 0, which does not match the expected 0600.
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

TEST(EntitySaveLock, SavedDataCacheSettingsAndRegistryFilesAre0600WhileAnotherThreadCreatesFiles)
{
    World w;
    Folder folder;
    const std::string busy = folder.dir + "busy/";
    ASSERT_EQ(::mkdir(busy.c_str(), 0700), 0);
    const std::string previousRegistry = fvplatform::SetRegistryFolder(folder.dir + "registry");
    // The umask belongs to the whole process, not to one thread. With 022 a file asked for as 0666
    // gets 0644. A saver that changed the mask for a moment, to set its own mode, would be visible
    // to the creator thread.
    const mode_t previousMask = ::umask(022);
    std::atomic<bool> stop{false};
    std::atomic<int> created{0}, wide{0};
    std::thread creator([&] {
        // Four names are used in turn, in a folder apart from the savers' files, so the two sides
        // share nothing but the process.
        for (int i = 0; !stop; ++i) {
            const std::string name = busy + std::to_string(i % 4);
            int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            struct stat st {};
            // The full 0666 can come out only if the mask was cleared at the moment of the open.
            // Each such file counts as a leak of somebody's mask change.
            if (fd >= 0 && ::fstat(fd, &st) == 0 && (st.st_mode & 0777) == 0666)
                ++wide;
            if (fd >= 0)
                ::close(fd);
            ::unlink(name.c_str());
            ++created;
        }
    });
    auto employer = Employer(w, "AAA", 2);
    zosEncryptionCredentials credentials;
    credentials.SetPrimaryPassword(zpString("tax year"));
    // Repeated because a short change of the mask is caught only if the other thread creates a
    // file in just that moment.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // Each round makes every file anew: a new file is where the mode is chosen.
        for (const char* name : {"employer.dat", "secret.dat", "cache.ctfs", "app.ini", "registry/HKEY_CURRENT_USER.reg"})
            ::unlink((folder.dir + name).c_str());
        zpError err(0);
        employer->SaveToFile(err, folder.Path("employer.dat"));
        ASSERT_EQ(err.GetCode(), 0);
        EXPECT_EQ(ModeOf(folder.dir + "employer.dat"), 0600u);

        zosEncryptedOFileBuffer buffer(err, &credentials, zosEncryptedOFileBuffer::kDefaultSize);
        {
            // The stream has its own block, so it is finished with the buffer before the buffer is
            // written to disk.
            zosOMStream out(err, &buffer, zosStream::kBinary);
            employer->Store(err, out, nullptr, 0, 0, nullptr, nullptr, 0);
        }
        ASSERT_EQ(buffer.SaveToFile(zpString((folder.dir + "secret.dat").c_str())).GetCode(), 0);
        EXPECT_EQ(ModeOf(folder.dir + "secret.dat"), 0600u);

        ASSERT_EQ(zctWriteReplacing(folder.Path("cache.ctfs"),
                                    [](zosStream& stream) {
                                        // The callback writes the content and hands back the
                                        // stream's status, so a failed write would show in the
                                        // returned code.
                                        stream.RawWrite("cache", 5);
                                        return stream.GetStatus();
                                    })
                      .GetCode(),
                  0);
        EXPECT_EQ(ModeOf(folder.dir + "cache.ctfs"), 0600u);

        ASSERT_TRUE(WritePrivateProfileStringA("Recent", "File1", "employer.dat", (folder.dir + "app.ini").c_str()));
        EXPECT_EQ(ModeOf(folder.dir + "app.ini"), 0600u);

        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Maker", &key), ERROR_SUCCESS);
        RegCloseKey(key);
        EXPECT_EQ(ModeOf(folder.dir + "registry/HKEY_CURRENT_USER.reg"), 0600u);
    }
    // The thread is stopped and joined before the mask is put back, so the files it counts were
    // all made under 022.
    stop = true;
    creator.join();
    ::umask(previousMask);
    // Shows that the creator really ran; without this, a count of 0 wide files would prove
    // nothing.
    EXPECT_GT(created.load(), 0);
    EXPECT_EQ(wide.load(), 0);
    // The files go before their folders, because rmdir takes an empty folder only. The busy files
    // are normally gone already, and unlink of a missing name does no harm.
    for (const char* name : {"registry/HKEY_CURRENT_USER.reg", "busy/0", "busy/1", "busy/2", "busy/3"})
        ::unlink((folder.dir + name).c_str());
    ::rmdir((folder.dir + "registry").c_str());
    ::rmdir(busy.c_str());
    // The registry folder is a setting of the whole process, so it is put back for the tests that
    // follow.
    fvplatform::SetRegistryFolder(previousRegistry);
}

} // namespace
