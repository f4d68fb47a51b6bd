/*
 * Tests zosFile from its name up to the data on disk: splitting and comparing names, opening with
 * access and share modes, reading and writing, and creating, renaming and removing files. A
 * zosFile is first named and then opened with a zosFileMode, whose access and share values are
 * indexes from 0 to 4. Share modes are enforced between zosFile objects of the same process, so
 * two objects on one file are enough to provoke a refusal. Results come back as zpError codes,
 * often with a zosFileException attached. Content is checked by reading the file through the
 * scratch directory, in most cases after Close.
 */
#include "Src/Low/P/OSFS/osFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Src/Low/P/OSFS/osDir.h"
#include "Src/Low/P/OSFS/zosFileException.h"
#include "Tests/Src/Low/P/OSFS/osTestDir.h"

namespace {

// Only names the file; nothing is opened or created, so the leaf may be missing or even a wildcard
// pattern.
zosFile FileIn(const ScratchDir& scratch, const std::string& leaf)
{
    zpError error(0);
    zosFile file(error, zpString(scratch.Name(leaf).c_str()));
    EXPECT_TRUE(error.IsOK());
    return file;
}

// Opens in binary mode without a retry handler, so a refusal comes back at once. Access 0 to 4
// stands for w+, r, r+, w and a+. Share 0 denies nothing, 1 denies reading, 2 both, 3 writing, and
// 4 is a plain open.
zpError OpenWith(zosFile& file, uint32_t access, uint32_t share)
{
    zosFileMode mode;
    mode.access = access;
    mode.binary = 1;
    mode.share = share;
    zpError error(0);
    return file.Open(error, mode, nullptr);
}

} // namespace

TEST(ZosFileNames, FullNameJoinsDirectoryAndName)
{
    struct Case {
        const char* path;
        const char* full;
    };
    // The stored text is rebuilt as it was given: "C:x.dat" gets no backslash and "x.dat" is not
    // made absolute.
    for (const Case& c : {Case{"C:x.dat", "C:x.dat"}, Case{"C:\\data\\x.dat", "C:\\data\\x.dat"},
                          Case{"C:\\x.dat", "C:\\x.dat"}, Case{"x.dat", "x.dat"}}) {
        SCOPED_TRACE(c.path);
        zpError error(0);
        zosPath path(error, c.path);
        zosFile file(error, path);
        zpString full;
        ASSERT_TRUE(file.GetFullName(full).IsOK());
        EXPECT_EQ(full, c.full);
    }
    zpError error(0);
    zosFile file(error, zpString("C:\\d\\archive.tar.gz"));
    EXPECT_EQ(file.GetFileName(), "archive.tar.gz");
    // The split is at the last dot, so ".tar" stays in the name and only ".gz" is the extension.
    EXPECT_EQ(file.GetName(), "archive.tar");
    EXPECT_EQ(file.GetExtension(), ".gz");
}

TEST(ZosFileNames, CompareIgnoresCaseButEqualityDoesNot)
{
    zpError error(0);
    zosFile a(error, zpString("C:\\Data\\X.DAT"));
    zosFile b(error, zpString("c:\\data\\x.dat"));
    EXPECT_EQ(a.Compare(&b), 0);
    // Equality is stricter than Compare, so code that relies on Compare returning 0 cannot use ==
    // in its place.
    EXPECT_FALSE(a == b);
    // A null file sorts before a real one, from either side of the comparison.
    EXPECT_EQ(zosFile::CompareFiles(nullptr, &a), -1);
    EXPECT_EQ(a.Compare(static_cast<const zosFile*>(nullptr)), 1);
}

TEST(ZosFileOpen, AppendOnAMissingFileIs117AndCreatesNothing)
{
    ScratchDir scratch;
    // These are r, r+ and a+. The last one matters most, since a C library's own "a+" would create
    // the file.
    for (uint32_t access : {1u, 2u, 4u}) {
        SCOPED_TRACE(access);
        zosFile file = FileIn(scratch, "missing.dat");
        zpError result = OpenWith(file, access, 4);
        EXPECT_EQ(result.GetCode(), 117);
        EXPECT_NE(dynamic_cast<const zosFileException*>(result.GetException()), nullptr);
        // A refused open must not leave an empty file behind.
        EXPECT_FALSE(scratch.Exists("missing.dat"));
    }
}

TEST(ZosFileOpen, MissingFileCarriesTheFileNotFoundProperty)
{
    ScratchDir scratch;
    zosFile file = FileIn(scratch, "gone.dat");
    zpError result = OpenWith(file, 1, 4);
    ASSERT_EQ(result.GetCode(), 117);
    // The property holds the full name and not just the leaf, so the message can name the file.
    EXPECT_EQ(result.GetException()->GetProperty("FileNotFound").ToString(), scratch.Name("gone.dat"));
    // Raising a 117 changes the type to the component exception for missing files.
    EXPECT_THROW(result.GetException()->Raise(), Velanor::Osk::Vmo::FileNotFoundException);
}

TEST(ZosFileOpen, AlreadyOpenIs106AndStaysOpen)
{
    ScratchDir scratch;
    zosFile file = FileIn(scratch, "a.dat");
    ASSERT_TRUE(OpenWith(file, 3, 4).IsOK());
    // The second open is refused without disturbing the first, which is why the Close below still
    // succeeds. The next Close finds nothing open and gives 145.
    EXPECT_EQ(OpenWith(file, 3, 4).GetCode(), 106);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.Close().IsOK());
    EXPECT_EQ(file.Close().GetCode(), 145);
}

TEST(ZosFileOpen, ShareModesWithinTheProcess)
{
    // first open (access, share) -> second open (access, share) -> refused?
    struct Case {
        uint32_t access1, share1, access2, share2;
        bool refused;
    };
    const Case cases[] = {
        {1, 1, 1, 4, true},   // deny read refuses a reader
        {1, 1, 3, 4, false},  // ... but not a writer
        {1, 3, 1, 0, false},  // deny write lets a reader in
        {1, 3, 2, 4, true},   // ... but not a writer
        {2, 2, 1, 4, true},   // deny both refuses everyone
        {1, 0, 2, 0, false},  // deny none
        {1, 4, 2, 4, false},  // plain opens share everything
        {2, 4, 1, 3, true},   // a new deny write is refused while a writer is open
        {1, 4, 1, 1, true},   // a new deny read is refused while a reader is open
    };
    ScratchDir scratch;
    for (const Case& c : cases) {
        // Written afresh for each case, because an open with access 3 empties the file.
        scratch.Write("s.dat", "content");
        SCOPED_TRACE(::testing::Message() << c.access1 << "/" << c.share1 << " then " << c.access2 << "/"
                                          << c.share2);
        zosFile first = FileIn(scratch, "s.dat");
        ASSERT_TRUE(OpenWith(first, c.access1, c.share1).IsOK());
        // A second object on the same name stands for another user of the file, as share rules
        // hold between objects.
        zosFile second = FileIn(scratch, "s.dat");
        zpError result = OpenWith(second, c.access2, c.share2);
        if (c.refused) {
            // A share mode keeps the sharing violation; a plain open reports 113.
            EXPECT_EQ(result.GetCode(), c.share2 < 4 ? 131 : 113);
        } else {
            EXPECT_TRUE(result.IsOK()) << result.GetCode();
        }
    }
    scratch.Write("s.dat", "content");
    zosFile reader = FileIn(scratch, "s.dat");
    ASSERT_TRUE(OpenWith(reader, 1, 1).IsOK());
    zosFile writer = FileIn(scratch, "s.dat");
    // Access 3 would empty the file, so the share check has to come before the run-time library
    // opens it.
    EXPECT_EQ(OpenWith(writer, 3, 2).GetCode(), 131);
    EXPECT_EQ(scratch.Read("s.dat"), "content"); // a refused "w" never truncates
}

TEST(ZosFileOpen, RetryHandlerIsAskedAgain)
{
    // Records how Open drives a retry handler. Open gives it the file and the mode, calls Begin
    // once, asks Retry after each refusal for as long as it returns true, and calls End once.
    struct Handler : zosFileOpenRetryHandler {
        void Begin(zpError&) override { ++begins; }
        bool Retry(zpError& result) override
        {
            codes.push_back(result.GetCode());
            // The second question releases the blocking file, so the third attempt to open
            // succeeds.
            if (codes.size() == 2 && blocker != nullptr)
                blocker->Close();
            // Stops at a third question, so a file that stays blocked cannot keep the test
            // looping.
            return codes.size() < 3;
        }
        void End(zpError&) override { ++ends; }
        void SetFile(zosFile* f) override { file = f; }
        void SetMode(const zosFileMode& m) override { mode = m; }
        int begins = 0;
        int ends = 0;
        std::vector<Error_t_t> codes;
        zosFile* file = nullptr;
        zosFile* blocker = nullptr;
        zosFileMode mode;
    };
    ScratchDir scratch;
    scratch.Write("r.dat", "x");
    zosFile blocker = FileIn(scratch, "r.dat");
    // Share 2 denies everyone, so the reader below is refused until this file is closed.
    ASSERT_TRUE(OpenWith(blocker, 1, 2).IsOK());
    zosFile file = FileIn(scratch, "r.dat");
    Handler handler;
    handler.blocker = &blocker;
    zosFileMode mode;
    mode.access = 1;
    // Share 0 is used and not 4, because a plain open would report the refusal as 113 and not 131.
    mode.share = 0;
    zpError error(0);
    EXPECT_TRUE(file.Open(error, mode, &handler).IsOK());
    // Two refusals, two questions; the successful third attempt asks nothing.
    EXPECT_EQ(handler.codes, (std::vector<Error_t_t>{131, 131}));
    EXPECT_EQ(handler.begins, 1);
    EXPECT_EQ(handler.ends, 1);
    EXPECT_EQ(handler.file, &file);
    EXPECT_EQ(file.GetMode().share, 0u);
}

TEST(ZosFileData, ReadThenWriteOnReadWriteContinuesAfterTheBytesRead)
{
    ScratchDir scratch;
    scratch.Write("rw.dat", "abcdef");
    zosFile file = FileIn(scratch, "rw.dat");
    ASSERT_TRUE(OpenWith(file, 2, 4).IsOK());
    char buffer[3] = {};
    uint32_t got = 0;
    zpError error(0);
    ASSERT_TRUE(file.Read(error, buffer, 2, got).IsOK());
    EXPECT_EQ(got, 2u);
    // C streams need a seek between a read and a write on the same file. The caller makes none
    // here, so zosFile has to take care of the switch in both directions.
    ASSERT_TRUE(file.Write(error, "XY", 2).IsOK());
    ASSERT_TRUE(file.Read(error, buffer, 1, got).IsOK());
    // The read took "ab" and the write replaced "cd", so 'e' is next.
    EXPECT_EQ(buffer[0], 'e');
    ASSERT_TRUE(file.Close().IsOK());
    EXPECT_EQ(scratch.Read("rw.dat"), "abXYef");
}

TEST(ZosFileData, ShortReadIs146WithTheBytesThatWereThere)
{
    ScratchDir scratch;
    scratch.Write("s.dat", "123456");
    zosFile file = FileIn(scratch, "s.dat");
    ASSERT_TRUE(OpenWith(file, 1, 4).IsOK());
    zpError error(0);
    // Origin 0 counts from the start, so four of the six bytes remain for a request of ten.
    ASSERT_TRUE(file.Seek(error, 2, 0).IsOK());
    char buffer[10];
    uint32_t got = 0;
    // A short read is reported as the end, yet the bytes that were there are delivered and
    // counted. A caller must use the count even when the result is 146.
    EXPECT_EQ(file.Read(error, buffer, 10, got).GetCode(), 146);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(std::string(buffer, 4), "3456");
    EXPECT_EQ(file.GetSize(), 6u);
    EXPECT_EQ(file.GetPosition(), 6u);
}

TEST(ZosFileData, OperationsOnAClosedFileAre145)
{
    zosFile file;
    zpError error(0);
    char c;
    uint32_t got = 0;
    EXPECT_EQ(file.Read(error, &c, 1, got).GetCode(), 145);
    // The old code is cleared so that each call has to report 145 by itself.
    error = 0;
    EXPECT_EQ(file.Write(error, "x", 1).GetCode(), 145);
    error = 0;
    EXPECT_EQ(file.Seek(error, 0, 0).GetCode(), 145);
    EXPECT_EQ(file.Flush().GetCode(), 145);
    EXPECT_EQ(file.Truncate().GetCode(), 145);
    // GetPosition has no error to return, so 0 can mean a closed file as well as the start of an
    // open one.
    EXPECT_EQ(file.GetPosition(), 0u);
}

// The access and share indexes pick from fixed tables: one beyond them opens
// nothing; a missing buffer is refused before the run-time library sees it.
TEST(ZosFileData, IndexesOutsideTheTablesAndMissingBuffersAreRefused)
{
    ScratchDir scratch;
    scratch.Write("t.dat", "abc");
    zosFile file = FileIn(scratch, "t.dat");
    // The valid indexes are 0 to 4, so 5 is the first one outside, for access here and for share
    // in the next line.
    EXPECT_EQ(OpenWith(file, 5, 4).GetCode(), 5);
    EXPECT_EQ(OpenWith(file, 1, 5).GetCode(), 5);
    EXPECT_FALSE(file.IsOpen());
    ASSERT_TRUE(OpenWith(file, 2, 4).IsOK());
    zpError error(0);
    // Starts at 7 to show that a refused read sets the count to 0, so a caller cannot take a stale
    // number for data.
    uint32_t got = 7;
    EXPECT_EQ(file.Read(error, nullptr, 2, got).GetCode(), 103);
    EXPECT_EQ(got, 0u);
    error = 0;
    EXPECT_EQ(file.Write(error, nullptr, 2).GetCode(), 103);
    ASSERT_TRUE(file.Close().IsOK());
    // The refused write has not changed the content.
    EXPECT_EQ(scratch.Read("t.dat"), "abc");
}

TEST(ZosFileData, PrintfTruncateAndSeekOrigins)
{
    ScratchDir scratch;
    zosFile file = FileIn(scratch, "p.txt");
    ASSERT_TRUE(OpenWith(file, 0, 4).IsOK());
    zpError error(0);
    ASSERT_TRUE(file.Printf(error, "%d-%s", 42, "abc").IsOK());
    // The text "42-abc" has six bytes. Origin 2 counts from the end, so -3 leads to position 3,
    // and Truncate cuts the file there.
    ASSERT_TRUE(file.Seek(error, -3, 2).IsOK());
    ASSERT_TRUE(file.Truncate().IsOK());
    EXPECT_EQ(file.GetSize(), 3u);
    // Origins run from 0 to 2; another value is refused with 111.
    EXPECT_EQ(file.Seek(error, 0, 3).GetCode(), 111);
    ASSERT_TRUE(file.Close().IsOK());
    EXPECT_EQ(scratch.Read("p.txt"), "42-");
}

TEST(ZosFileData, WriteFailureIsReported)
{
    zpError error(0);
    zosFile file(error, zpString("C:\\dev\\full"));
    ASSERT_TRUE(OpenWith(file, 3, 4).IsOK());
    std::string big(70000, 'x');
    zpError result = file.Write(error, big.data(), static_cast<uint32_t>(big.size()));
    // Depending on buffering the failure shows in Write or only in Flush, so the test accepts it
    // from either one.
    if (result.IsOK())
        result = file.Flush();
    EXPECT_EQ(result.GetCode(), 144); // disk full
    EXPECT_NE(dynamic_cast<const zosFileException*>(result.GetException()), nullptr);
}

TEST(ZosFileData, ReadFailureIsAnFerrorException)
{
    ScratchDir scratch;
    zosFile file = FileIn(scratch, "w.dat");
    ASSERT_TRUE(OpenWith(file, 3, 4).IsOK()); // write only: reading fails in the run-time
    char buffer[4];
    uint32_t got = 7;
    zpError error(0);
    zpError result = file.Read(error, buffer, 4, got);
    EXPECT_EQ(result.GetCode(), 119);
    EXPECT_EQ(got, 0u);
    // A failure found while reading uses the derived exception type, which carries the ferror code
    // beside the error code.
    const auto* exception = dynamic_cast<const zosFileException_ferror*>(result.GetException());
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->GetFerrorCode(), 119u);
}

TEST(ZosFileCreate, CreateOfAnExistingFileIs136AndLeavesIt)
{
    ScratchDir scratch;
    zosFile file = FileIn(scratch, "c.dat");
    ASSERT_TRUE(file.Create().IsOK());
    EXPECT_TRUE(scratch.Exists("c.dat"));
    scratch.Write("c.dat", "keep");
    // Create makes new files only, so it cannot empty a file that is already there.
    EXPECT_EQ(file.Create().GetCode(), 136);
    EXPECT_EQ(scratch.Read("c.dat"), "keep");
}

TEST(ZosFileCreate, ExistsMatchesWildcardsAndDirectories)
{
    ScratchDir scratch;
    scratch.Write("report1.txt", "");
    // Exists treats the name as a pattern: ? stands for one character, * for many, and case is
    // ignored.
    EXPECT_TRUE(FileIn(scratch, "report?.txt").Exists());
    EXPECT_TRUE(FileIn(scratch, "*.TXT").Exists());
    EXPECT_FALSE(FileIn(scratch, "*.dat").Exists());
    ASSERT_EQ(::mkdir(scratch.HostName("sub").c_str(), 0777), 0);
    // A directory counts as existing too, so true does not mean that the name can be opened as a
    // file.
    EXPECT_TRUE(FileIn(scratch, "sub").Exists());
}

TEST(ZosFileCreate, RemoveRenameAndTemporaryNames)
{
    ScratchDir scratch;
    scratch.Write("old.dat", "1");
    scratch.Write("taken.dat", "2");
    zpString oldName(scratch.Name("old.dat").c_str());
    zpString taken(scratch.Name("taken.dat").c_str());
    zpError refused = zosFile::Rename(oldName, taken);
    // Both files must still be there after the refusal, as the next rename uses the old one again.
    EXPECT_EQ(refused.GetCode(), 136); // never replaces
    EXPECT_EQ(scratch.Read("taken.dat"), "2");
    zpString newName(scratch.Name("new.dat").c_str());
    ASSERT_TRUE(zosFile::Rename(oldName, newName).IsOK());
    EXPECT_EQ(scratch.Read("new.dat"), "1");
    // The source has moved by now, so the same call fails with 117.
    EXPECT_EQ(zosFile::Rename(oldName, newName).GetCode(), 117);
    ASSERT_TRUE(zosFile::Remove(newName).IsOK());
    zpError missing = zosFile::Remove(newName);
    EXPECT_EQ(missing.GetCode(), 117);

    zpString made;
    zpError error(0);
    zosFile::MakeTempFileName(error, zpString(scratch.Path().c_str()), zpString("fvtmp"), made);
    ASSERT_TRUE(error.IsOK());
    std::string text = made.GetText();
    // Searching backwards from position 0 tests that the text starts with this part. Only the
    // first three letters of the prefix "fvtmp" go into the name.
    EXPECT_EQ(text.rfind(scratch.Path() + "\\fvt", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 4), ".TMP");
    zosFile tmp(error, made);
    // The temporary file is created along with its name, so the name is taken when the caller gets
    // it.
    EXPECT_TRUE(tmp.Exists());
    // The directory has to exist; it is not made on demand.
    zosFile::MakeTempFileName(error, zpString(scratch.Name("nowhere").c_str()), zpString("x"), made);
    EXPECT_EQ(error.GetCode(), 117);
}

TEST(ZosFileCreate, StatusOfAFile)
{
    ScratchDir scratch;
    scratch.Write("st.dat", "12345");
    zosFile file = FileIn(scratch, "st.dat");
    zosFileStatus status;
    zpError error(0);
    ASSERT_TRUE(file.GetStatus(error, status).IsOK());
    // The status holds the leaf name and not the full path.
    EXPECT_EQ(status.GetName(), "st.dat");
    EXPECT_EQ(status.GetSize(), 5u);
    EXPECT_FALSE(status.IsDirectory());
    EXPECT_GT(status.GetModificationTime().GetTime(), 0);
    // GetSize works without an open file, so its answer alone does not tell whether the file is
    // open.
    EXPECT_EQ(file.GetSize(), 5u); // closed: through the status
    zosFile missing = FileIn(scratch, "no.dat");
    EXPECT_EQ(missing.GetStatus(error, status).GetCode(), 117);
}

TEST(ZosFileCopy, ACopyNeverClosesTheOriginalsHandle)
{
    ScratchDir scratch;
    zosFile file = FileIn(scratch, "h.dat");
    ASSERT_TRUE(OpenWith(file, 3, 4).IsOK());
    {
        // A copy takes over the name but not the open handle. If it shared the handle, its
        // destructor at the end of this block would close the file under the original.
        zosFile copy(file);
        EXPECT_FALSE(copy.IsOpen());
    }
    zpError error(0);
    // Writing still works after the copy has gone, so the handle was left alone.
    EXPECT_TRUE(file.Write(error, "ok", 2).IsOK());
    EXPECT_TRUE(file.Close().IsOK());
    EXPECT_EQ(scratch.Read("h.dat"), "ok");
}

TEST(ZosFileRules, AccessAndShareTables)
{
    // AccessConflicts(access, share) for share 0..4, per access 0..4.
    const bool access[5][5] = {
        {false, true, true, true, false},   // w+
        {false, true, true, false, false},  // r
        {false, true, true, true, false},   // r+
        {false, false, true, true, false},  // w
        {false, true, true, true, false},   // a+
    };
    // ShareConflicts(share, access) for access 0..4, per share 0..4.
    const bool share[5][5] = {
        {false, false, false, false, false},
        {true, true, true, false, true},
        {true, true, true, true, true},
        {true, false, true, true, true},
        {false, false, false, false, false},
    };
    // Checks all 25 pairs. Both tables hold the same relation with rows and columns swapped:
    // access 3 with share 1 is false in each, since a writer does not disturb a mode that denies
    // reading. A change to one table needs the matching change in the other.
    for (uint32_t a = 0; a < 5; ++a) {
        for (uint32_t s = 0; s < 5; ++s) {
            EXPECT_EQ(zosFile::AccessConflicts(a, s), access[a][s]) << a << "/" << s;
            EXPECT_EQ(zosFile::ShareConflicts(s, a), share[s][a]) << s << "/" << a;
        }
    }
    // Index 4 is a+, which can read but needs an existing file here; index 3 only writes, and
    // index 0 creates what is missing.
    EXPECT_TRUE(zosFile::CanRead(4));
    EXPECT_FALSE(zosFile::CanRead(3));
    EXPECT_FALSE(zosFile::CanWrite(1));
    EXPECT_TRUE(zosFile::NeedsExistingFile(4));
    EXPECT_FALSE(zosFile::NeedsExistingFile(0));
}

TEST(ZosFileCreate, NewFilesAndFoldersArePrivate)
{
    ScratchDir scratch;
    // Returns the permission bits, or 0 if the file cannot be examined, so a missing file cannot
    // pass for a private one.
    auto mode = [&](const std::string& leaf) {
        struct stat st {};
        return ::stat(scratch.HostName(leaf).c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
    };
    zosFile created = FileIn(scratch, "created.dat");
    ASSERT_TRUE(created.Create().IsOK());
    EXPECT_EQ(mode("created.dat"), 0600u);
    // Accesses 0 and 3 are the two that create a missing file, so both must set the private mode.
    for (uint32_t access : {0u, 3u}) {
        SCOPED_TRACE(access);
        const std::string leaf = "opened" + std::to_string(access) + ".dat";
        zosFile opened = FileIn(scratch, leaf);
        ASSERT_TRUE(OpenWith(opened, access, 4).IsOK());
        ASSERT_TRUE(opened.Close().IsOK());
        EXPECT_EQ(mode(leaf), 0600u);
    }
    // A file that is there keeps the mode its owner gave it.
    scratch.Write("shared.dat", "x");
    // Set explicitly, because the mode of a newly written file depends on the process's umask.
    ASSERT_EQ(::chmod(scratch.HostName("shared.dat").c_str(), 0644), 0);
    zosFile shared = FileIn(scratch, "shared.dat");
    // This open empties the file but must not replace it, or the mode 0644 would be lost.
    ASSERT_TRUE(OpenWith(shared, 3, 4).IsOK());
    ASSERT_TRUE(shared.Close().IsOK());
    EXPECT_EQ(mode("shared.dat"), 0644u);

    ASSERT_TRUE(zosDirectory::MakeDirectory(zpString(scratch.Name("sub").c_str())).IsOK());
    // A directory also needs the execute bit for its owner to enter it, hence 0700 and not 0600.
    EXPECT_EQ(mode("sub"), 0700u);
}
