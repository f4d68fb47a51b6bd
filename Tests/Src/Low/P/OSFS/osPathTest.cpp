/*
 * Checks how path text is cut into drive, directory, name and extension, how those parts are
 * joined, compared and changed, and how paths are looked up on disk. Most tests build a path from
 * a literal and read the parts back through the getters or through Full, which gives the joined
 * text. Failures are checked by their numeric codes, taken from a returned zpError or from the
 * error object passed to a constructor. The resolve tests depend on the working directory of the
 * process, and the file tests create real entries in a scratch directory.
 */
#include "Src/Low/P/OSFS/osPath.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Tests/Src/Low/P/OSFS/osTestDir.h"

namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed call is
// therefore recorded, and the caller's comparison still runs.
std::string Full(const zosPath& path)
{
    zpString text;
    EXPECT_TRUE(path.GetFullPath(text).IsOK());
    return text.GetText();
}

} // namespace

TEST(ZosPathParse, SplitsIntoFourParts)
{
    struct Case {
        const char* text;
        const char* drive;
        const char* directory;
        const char* name;
        const char* extension;
        const char* full;
    };
    // A ".." removes the component before it, so "\a\b\..\c.txt" keeps the directory "\a". Only
    // the backslash separates: the slashes of "C:/a/b.txt" stay in the name. The last dot starts
    // the extension, which makes ".profile" all extension and no name. A share such as "\\srv"
    // puts its first backslash in the drive, so that joining the parts gives both back. A closing
    // backslash is dropped from the full text unless the directory is the root.
    const Case cases[] = {
        {"C:\\Data\\Forms\\w2.tmpl", "C:", "\\Data\\Forms", "w2", ".tmpl", "C:\\Data\\Forms\\w2.tmpl"},
        {"C:\\a\\b\\..\\c.txt", "C:", "\\a", "c", ".txt", "C:\\a\\c.txt"},
        {"C:\\", "C:", "\\", "", "", "C:\\"},
        {"\\\\srv\\share\\f.txt", "\\", "\\srv\\share", "f", ".txt", "\\\\srv\\share\\f.txt"},
        {"C:/a/b.txt", "C:", "", "/a/b", ".txt", "C:/a/b.txt"},
        {"C:\\a\\\\b", "C:", "\\a", "b", "", "C:\\a\\b"},
        {"C:\\a\\.\\b\\", "C:", "\\a\\b", "", "", "C:\\a\\b"},
        {"archive.tar.gz", "", "", "archive.tar", ".gz", "archive.tar.gz"},
        {".profile", "", "", "", ".profile", ".profile"},
        {"C:x.dat", "C:", "", "x", ".dat", "C:x.dat"},
        {"a\\b", "", "a", "b", "", "a\\b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        zpError error(0);
        zosPath path(error, c.text);
        ASSERT_TRUE(error.IsOK());
        EXPECT_EQ(path.GetDrive(), c.drive);
        EXPECT_EQ(path.GetDirectory(), c.directory);
        EXPECT_EQ(path.GetName(), c.name);
        EXPECT_EQ(path.GetExtension(), c.extension);
        EXPECT_EQ(Full(path), c.full);
    }
}

TEST(ZosPathParse, ErrorsOfParse)
{
    zosPath path;
    // The first ".." removes "a"; the second finds nothing left to remove, which is 101.
    EXPECT_EQ(path.Set("C:\\a\\..\\..\\b").GetCode(), 101);
    EXPECT_EQ(path.Set(nullptr).GetCode(), 6);
    EXPECT_EQ(path.SetFileName(nullptr).GetCode(), 6);
}

TEST(ZosPathParse, RelativeTextsJoinOntoTheCurrentPath)
{
    zpError error(0);
    zosPath path(error, "C:\\base\\old.txt");
    ASSERT_TRUE(path.Parse("sub\\new.dat").IsOK());
    EXPECT_EQ(Full(path), "C:\\base\\sub\\new.dat");
    // The current name is dropped first, so ".." climbs from the directory.
    ASSERT_TRUE(path.Parse("..\\..\\top.txt").IsOK());
    EXPECT_EQ(Full(path), "C:\\top.txt");
    // A text with its own drive replaces the whole path; nothing of "C:\" is kept.
    ASSERT_TRUE(path.Parse("D:\\other").IsOK());
    EXPECT_EQ(Full(path), "D:\\other");
}

TEST(ZosPathCompose, DirectoryPathAndParent)
{
    zpError error(0);
    zosPath path(error, "C:\\a\\b.c");
    // Name and extension move into the directory together as one last component, "b.c", and both
    // are empty afterwards.
    ASSERT_TRUE(path.ToDirectoryPath().IsOK());
    EXPECT_EQ(path.GetDirectory(), "\\a\\b.c");
    EXPECT_TRUE(path.GetName().IsEmpty());
    EXPECT_TRUE(path.GetExtension().IsEmpty());
    EXPECT_EQ(path.CountDirectoryComponents(), 2);
    // Components count from 0, so index 1 of "\a\b.c" is "b.c". An index past the last one gives
    // an empty text.
    EXPECT_EQ(path.GetDirectoryComponent(error, 1), "b.c");
    EXPECT_TRUE(path.GetDirectoryComponent(error, 5).IsEmpty());
    ASSERT_TRUE(path.ToParent().IsOK());
    EXPECT_EQ(path.GetDirectory(), "\\a");
    ASSERT_TRUE(path.ToParent().IsOK());
    EXPECT_EQ(path.GetDirectory(), "\\");
    // The root has no parent. The code is the same as for a ".." that climbs too far.
    EXPECT_EQ(path.ToParent().GetCode(), 101);
}

TEST(ZosPathCompose, FullPathTextIsCutToTheBuffer)
{
    zpError error(0);
    zosPath path(error, "C:\\dir\\file.txt");
    char small[8];
    // Eight bytes hold seven characters and the terminator. "C:\dir\" is exactly seven, so nothing
    // of the name fits.
    EXPECT_STREQ(path.GetFullPathText(small, sizeof small), "C:\\dir\\");
    char tiny[7];
    // No room for the separator after "C:\dir": it is left out.
    EXPECT_STREQ(path.GetFullPathText(tiny, sizeof tiny), "C:\\dir");
    char none[1] = {'x'};
    // The single byte goes to the terminator, which overwrites the 'x'.
    EXPECT_STREQ(path.GetFullPathText(none, 1), "");
}

TEST(ZosPathCompare, IgnoresTheCaseOfAToZ)
{
    zpError error(0);
    zosPath a(error, "C:\\Dir");
    zosPath b(error, "c:\\dir");
    zosPath c(error, "c:\\dis");
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.Compare(&c), -1);
    EXPECT_EQ(c.Compare(&a), 1);
    // Null sorts before a path, and two nulls are equal.
    EXPECT_EQ(a.Compare(static_cast<const zosPath*>(nullptr)), 1);
    EXPECT_EQ(zosPath::ComparePaths(nullptr, nullptr), 0);
    EXPECT_EQ(zosPath::ComparePaths(nullptr, &a), -1);
    // A change after a compare refreshes the lower-case copy.
    ASSERT_TRUE(b.SetFileName("X").IsOK());
    EXPECT_FALSE(a == b);
    // The two bytes differ by 0x20, just as 'A' and 'a' do, so setting that bit without a range
    // check would make these paths equal.
    zosPath e(error, "\xC4"); // only A-Z are folded
    zosPath f(error, "\xE4");
    EXPECT_FALSE(e == f);
}

TEST(ZosPathCompare, StandardStreams)
{
    zpError error(0);
    zosPath path(error, "C:\\a\\b.txt");
    std::ostringstream out;
    out << path;
    EXPECT_EQ(out.str(), "C:\\a\\b.txt");
    // Only the first word goes into the path, and it joins like a relative text: "c.dat" replaces
    // "b.txt" and "C:\a" stays.
    std::istringstream in("c.dat rest");
    in >> path;
    EXPECT_EQ(Full(path), "C:\\a\\c.dat");
}

TEST(ZosPathResolve, RelativeAndAbsolute)
{
    zpError error(0);
    zosPath path(error, "C:\\a\\b");
    EXPECT_TRUE(path.IsAbsolute(true));
    EXPECT_TRUE(path.IsRelative()); // the directory part alone has no drive
    ASSERT_TRUE(path.SetDirectory("C:\\x\\y").IsOK());
    EXPECT_FALSE(path.IsRelative());

    zosPath relative(error, "data\\f.txt");
    EXPECT_FALSE(relative.IsAbsolute(false));
    ASSERT_TRUE(relative.ResolveDirectory().IsOK());
    EXPECT_TRUE(relative.IsAbsolute(true));
    // The expected text is built from the directory found at run time, so the test does not depend
    // on where it is started.
    char cwd[512];
    ASSERT_NE(fvplatform::CrtGetCwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(Full(relative), std::string(cwd) + "\\data\\f.txt");

    zosPath dir;
    ASSERT_TRUE(dir.SetDirectory("sub").IsOK());
    ASSERT_TRUE(dir.MakeAbsolute().IsOK());
    EXPECT_EQ(Full(dir), std::string(cwd) + "\\sub");
}

TEST(ZosPathFiles, CreateDirectoriesAndStat)
{
    ScratchDir scratch;
    zpError error(0);
    zosPath path(error, (scratch.Path() + "\\x\\y\\z").c_str());
    // With "x" already there, CreateDirectories has to accept it and go on to make "y" and "z".
    // The last part, "z", becomes a directory too, although parsing put it in the name.
    ASSERT_EQ(::mkdir(scratch.HostName("x").c_str(), 0777), 0); // one already exists
    ASSERT_TRUE(path.CreateDirectories().IsOK());
    uint8_t exists = 0;
    uint8_t isDirectory = 0;
    ASSERT_TRUE(path.Stat(exists, isDirectory).IsOK());
    EXPECT_EQ(exists, 1);
    EXPECT_EQ(isDirectory, 1);

    scratch.Write("f.txt", "1");
    zosPath file(error, scratch.Name("F.TXT").c_str()); // found without regard to case
    // Both start at the opposite of the expected result, so the test passes only if the call
    // writes both.
    uint16_t e16 = 0;
    uint16_t d16 = 1;
    ASSERT_TRUE(file.GetFileType(e16, d16).IsOK());
    EXPECT_EQ(e16, 1);
    EXPECT_EQ(d16, 0);

    zosPath missing(error, scratch.Name("none.txt").c_str());
    // A file that does not exist is an answer, not an error: the call succeeds with exists at 0.
    // Only the empty path gives a code.
    ASSERT_TRUE(missing.Stat(exists, isDirectory).IsOK());
    EXPECT_EQ(exists, 0);
    EXPECT_EQ(zosPath().Stat(exists, isDirectory).GetCode(), 141);
}

TEST(ZosPathExe, NamesTheRunningProgram)
{
    zpError error(0);
    zosExePath exe(error);
    ASSERT_TRUE(error.IsOK());
    // This is the name of the test executable itself, so it has to change together with the build
    // target.
    EXPECT_EQ(exe.GetName(), "fvtest_files");
    uint8_t exists = 0;
    uint8_t isDirectory = 0;
    EXPECT_TRUE(exe.Stat(exists, isDirectory).IsOK());
    EXPECT_EQ(exists, 1);
}

TEST(ZosSplitToken, SplitsAtTheFirstDelimiter)
{
    char text[] = "a;b,c";
    char* cursor = text;
    EXPECT_STREQ(zosSplitToken(&cursor, ";,"), "a");
    EXPECT_STREQ(zosSplitToken(&cursor, ";,"), "b");
    EXPECT_STREQ(zosSplitToken(&cursor, ";,"), "c");
    // The last token leaves the cursor null, and a call with a null cursor returns null, so a loop
    // can stop on the result.
    EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(zosSplitToken(&cursor, ";,"), nullptr);
}
