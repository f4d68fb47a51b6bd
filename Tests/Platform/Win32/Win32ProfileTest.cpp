/*
 * Checks reading and writing of settings files against real files in a temporary folder. Most
 * tests put exact bytes into a file, call the profile functions and compare either the answer or
 * the whole file afterwards, so that line endings, comments and blank lines count too. The fixture
 * points the profile folder at the temporary one and undoes this, along with any write fault, when
 * a test ends. The last test runs two write functions side by side on twin files and uses inode
 * and modification time to see whether a file was left alone.
 */
#include "Platform/Win32/Win32Profile.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Owns the temporary folder and one file path in it. The file itself does not exist until a test
// or a write makes it, which the tests for missing files rely on.
class Profile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string templText = fvtest::TempPattern("fvprofile");
        char* templ = templText.data();
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        previousFolder = fvplatform::SetProfileFolder(dir.string());
        file = (dir / "test.ini").string();
    }
    void TearDown() override
    {
        // Cleared here too, so that a test that stops early does not leave its fault to the next
        // one.
        fvplatform::SetProfileWriteFault({});
        fvplatform::SetProfileFolder(previousFolder);
        fs::remove_all(dir);
    }
    // Binary mode keeps the line endings exactly as the test gives them.
    void Put(const std::string& text)
    {
        std::ofstream out(file, std::ios::binary);
        out << text;
    }
    std::string Contents() const
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Returns as many characters as the call reported, not the text up to the first zero, so lists
    // of names keep their inner zeros. The count also stays in lastCount.
    std::string Read(const char* section, const char* key, const char* def = "", DWORD size = 256)
    {
        // One byte more than the call is told of, filled with a value other than zero so that a
        // missing terminator is not hidden.
        std::string buffer(size + 1, '\x7F');
        DWORD n = GetPrivateProfileStringA(section, key, def, buffer.data(), size, file.c_str());
        lastCount = n;
        return buffer.substr(0, n);
    }
    fs::path dir;
    std::string previousFolder;
    std::string file;
    DWORD lastCount = 0;
};

TEST_F(Profile, ReadsAsWindowsDoes)
{
    // Holds two entries called Name, a line without an equals sign, and both kinds of line ending,
    // which the table below relies on.
    Put("; comment\r\n"
        "[Main]\r\n"
        "  Name  =  Ada Lovelace  \r\n"
        "Quoted=\"  padded  \"\r\n"
        "Single='x'\r\n"
        "Half=\"open\r\n"
        "Empty=\r\n"
        "NoEquals\r\n"
        "Name=second\r\n"
        "\r\n"
        "[ other ]\n"
        "k=v\n");
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        std::string expected;
    } cases[] = {
        {"Main", "Name", "d", "Ada Lovelace"},      // blanks around key and value go
        {"main", "NAME", "d", "Ada Lovelace"},      // names ignore case; the first entry wins
        {"Main", "Quoted", "d", "  padded  "},      // one pair of matching quotes goes
        {"Main", "Single", "d", "x"},
        {"Main", "Half", "d", "\"open"},            // unmatched quote stays
        {"Main", "Empty", "d", ""},                 // present but empty is not the default
        {"Main", "NoEquals", "d", "d"},
        {"Main", "Missing", "dflt  ", "dflt"},      // default loses trailing blanks
        {"Main", "Missing", nullptr, ""},
        {"Nowhere", "Name", "d", "d"},              // missing section
        {"other", "k", "d", "v"},                   // header with blanks, LF lines
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.section, c.key, c.def), c.expected) << c.section << "/" << c.key;
}

TEST_F(Profile, MissingFileReadsDefaultAndCreatesNothing)
{
    // Neither the text read nor the number read may create the file as a side effect.
    EXPECT_EQ(Read("S", "K", "fallback"), "fallback");
    EXPECT_EQ(GetPrivateProfileIntA("S", "K", 42, file.c_str()), 42u);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(Profile, LongValuesAreCutToTheBuffer)
{
    std::string value(300, 'v');
    Put("[S]\nK=" + value + "\n");
    // A buffer of 255 holds 254 characters and the terminating zero; the count leaves the zero
    // out.
    EXPECT_EQ(Read("S", "K", "", 255), std::string(254, 'v'));
    EXPECT_EQ(lastCount, 254u);
    EXPECT_EQ(Read("S", "K", "", 1000), value);
    // With room for one byte only the terminator fits.
    EXPECT_EQ(Read("S", "K", "", 1), "");
}

TEST_F(Profile, NullSectionAndNullKeyListNames)
{
    Put("[One]\na=1\nb=2\n[Two]\n[Three]\nc=3\n");
    std::string sections = Read(nullptr, nullptr);
    // Each name carries its own zero: 4 + 4 + 6 = 14. The length is given because the string would
    // otherwise end at the first zero.
    EXPECT_EQ(sections, std::string("One\0Two\0Three\0", 14));
    std::string keys = Read("one", nullptr);
    EXPECT_EQ(keys, std::string("a\0b\0", 4));
    // A section that exists without keys gives an empty list.
    EXPECT_EQ(Read("Two", nullptr), "");
    // A list that does not fit is cut and ends in two zeros; the answer is size - 2.
    char small[6];
    // The full list needs 14 characters. In 6 bytes the first 4 stay, which are One and its zero,
    // and the last two bytes become zeros.
    EXPECT_EQ(GetPrivateProfileSectionNamesA(small, sizeof small, file.c_str()), 4u);
    EXPECT_EQ(std::string(small, 6), std::string("One\0\0\0", 6));
    char lines[64];
    // The count takes in the zero after each line, so c=3 gives 4.
    DWORD n = GetPrivateProfileSectionA("Three", lines, sizeof lines, file.c_str());
    EXPECT_EQ(std::string(lines, n), std::string("c=3\0", 4));
}

TEST_F(Profile, IntegersParseTheLeadingNumber)
{
    Put("[N]\na=17\nb=-5\nc=12abc\nd=abc\ne=0x1F\nf=\n");
    // Reading stops at the first character that is no digit, so 12abc gives 12, and 0x1F is read
    // as hexadecimal 31. A key that is present but holds no number gives 0; only the missing zz
    // gives the default 9.
    struct Case { const char* key; UINT expected; } cases[] = {
        {"a", 17u}, {"b", static_cast<UINT>(-5)}, {"c", 12u}, {"d", 0u}, {"e", 31u}, {"f", 0u}, {"zz", 9u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPrivateProfileIntA("N", c.key, 9, file.c_str()), c.expected) << c.key;
}

TEST_F(Profile, WritesCreateReplaceAndRemove)
{
    ASSERT_TRUE(WritePrivateProfileStringA("Main", "Name", "Ada", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Main", "Age", "36", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Other", "x", "1", file.c_str()));
    // Names match without regard to case. The value is replaced in place, and the section and key
    // keep the spelling and position they were first written with.
    ASSERT_TRUE(WritePrivateProfileStringA("main", "name", "Grace", file.c_str()));
    // A new file gets CR LF line ends, and a blank line is put before a section added after
    // another.
    EXPECT_EQ(Contents(), "[Main]\r\nName=Grace\r\nAge=36\r\n\r\n[Other]\r\nx=1\r\n");

    // A null value removes the key; a null key removes the whole section.
    ASSERT_TRUE(WritePrivateProfileStringA("Main", "Age", nullptr, file.c_str()));
    EXPECT_EQ(Read("Main", "Age", "gone"), "gone");
    ASSERT_TRUE(WritePrivateProfileStringA("Other", nullptr, nullptr, file.c_str()));
    // Removing the section takes its header and lines but leaves the blank line above it.
    EXPECT_EQ(Contents(), "[Main]\r\nName=Grace\r\n\r\n");
    EXPECT_EQ(Read(nullptr, nullptr), std::string("Main\0", 5));

    // Removing what is not there succeeds and changes nothing.
    EXPECT_TRUE(WritePrivateProfileStringA("Absent", "k", nullptr, file.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("Absent", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(Contents(), "[Main]\r\nName=Grace\r\n\r\n");
}

TEST_F(Profile, WriteKeepsCommentsAndLineEndings)
{
    // The text after the semicolon is part of the value and not a comment, so it goes when the
    // value is replaced. The file uses LF alone, and the lines written into it must do the same.
    Put("; keep me\n[S]\nk=old ; trailing\n\n[T]\nz=1\n");
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "new", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("S", "added", "2", file.c_str()));
    // The new key goes after the last entry of its section, before the blank line that separates
    // it from the next.
    EXPECT_EQ(Contents(), "; keep me\n[S]\nk=new\nadded=2\n\n[T]\nz=1\n");
}

TEST_F(Profile, FlushAndBadArguments)
{
    // With all three names null the call is a flush request: it succeeds and makes no file. A null
    // section with a key is an error.
    EXPECT_TRUE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str()));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "k", "v", file.c_str()));
}

TEST_F(Profile, NamesResolveInTheProfileFolderAndBackslashesAreSlashes)
{
    // A name without a folder goes to the profile folder, not to the current one.
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "v", "bare.ini"));
    EXPECT_TRUE(fs::exists(dir / "bare.ini"));
    // A host path whose last separator is a backslash must reach the same file, so the value just
    // written is read back.
    std::string windowsPath = dir.string() + "\\bare.ini";
    char buffer[16];
    GetPrivateProfileStringA("S", "k", "", buffer, sizeof buffer, windowsPath.c_str());
    EXPECT_STREQ(buffer, "v");
    ASSERT_TRUE(WriteProfileStringA("Shared", "a", "b"));
    // The stored b is no number, so the answer is 0. The default 5 would mean that the entry was
    // not found.
    EXPECT_EQ(GetProfileIntA("Shared", "a", 5), 0u);
    EXPECT_TRUE(fs::exists(dir / "win.ini"));
}

TEST_F(Profile, FailedWriteLeavesTheOldFileWhole)
{
    Put("[S]\nk=old\n");
    // Fail once some bytes are out, as a crash or a full disk part way would.
    fvplatform::SetProfileWriteFault([](size_t written) { return written == 0; });
    // Long enough for the fault to be asked again after the first bytes are out; it lets only the
    // start of the write pass.
    std::string big(10000, 'b');
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", big.c_str(), file.c_str()));
    fvplatform::SetProfileWriteFault({});
    EXPECT_EQ(Contents(), "[S]\nk=old\n");
    // No temporary file is left beside it.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        (void)e;
        ++entries;
    }
    // The one entry is the settings file itself.
    EXPECT_EQ(entries, 1);
}

TEST_F(Profile, WriteSectionReplacesItsLines)
{
    Put("[S]\na=1\nb=2\n[T]\nc=3\n");
    // Entries end in a zero each, and the literal's own zero closes the list. The old lines a and
    // b go, the new ones take the file's LF endings, and section T stays as it was.
    ASSERT_TRUE(WritePrivateProfileSectionA("S", "x=9\0y=8\0", file.c_str()));
    EXPECT_EQ(Contents(), "[S]\nx=9\ny=8\n[T]\nc=3\n");
}

} // namespace

namespace {

// Tells whether a file was touched: a replacement shows as another inode, and a rewrite in place
// as a later modification time.
struct Stamp {
    ino_t inode = 0;
    long long modifiedNs = 0;
    bool operator==(const Stamp& other) const { return inode == other.inode && modifiedNs == other.modifiedNs; }
};

// A missing file gives the zero stamp, so two missing files compare equal. Callers must check for
// existence separately.
Stamp StampOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return Stamp();
    // Seconds and nanoseconds are joined into one number, so that writes within the same second
    // can be told apart.
    return Stamp{info.st_ino, static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
}

} // namespace

// A write that leaves the file as it is where the file already holds what the write gives (issue
// #234): over generated files (line endings, a byte-order mark, blanks and quotes about values,
// sections of either case) and writes, the two files stay byte for byte alike, and the one kept is
// not replaced only where the plain write would have written the same bytes.
TEST_F(Profile, AWriteUnlessSameLeavesWhatThePlainWriteWouldWrite)
{
    // The twin of file: both get the same start and the same writes, each through its own
    // function.
    const std::string kept = (dir / "kept.ini").string();
    // Two spellings of one section, and two of one key below, exercise the matching without case.
    // A null key asks for the section's removal and a null value for the key's.
    const char* const sections[] = {"DOCUMENT", "document", "Other", "Third"};
    const char* const keys[] = {"TempFile", "tempfile", "TempName", "Key", nullptr};
    const char* const values[] = {"", "a", "b b", "\"quoted\"", " padded ", nullptr};
    const char* const starts[] = {"", "[DOCUMENT]\r\nTempFile=\r\nTempName=\r\n", "[DOCUMENT]\nTempFile=\nTempName=\n",
                                  "\xEF\xBB\xBF[DOCUMENT]\r\nTempFile=\r\n", "[DOCUMENT]\r\nTempFile = \r\n",
                                  "[Other]\r\nKey=a\r\n\r\n[DOCUMENT]\r\nTempName=x", ";comment\n[document]\ntempfile=''\n"};
    // A fixed seed gives the same sequence on every run, so a reported round and step can be
    // reached again.
    uint32_t seed = 20270103;
    const auto next = [&seed](uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after few steps, so the lowest eight are dropped
        // before the remainder is taken.
        return (seed >> 8) % range;
    };
    const auto write = [](const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    };
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    int left = 0;
    for (int round = 0; round < 120; ++round) {
        const std::string start = starts[next(7)];
        fs::remove(file);
        fs::remove(kept);
        // For an empty start, about half of the rounds leave both files missing, so that creating
        // a file is covered as well as filling an empty one.
        if (!start.empty() || next(2) == 0) {
            write(file, start);
            write(kept, start);
        }
        for (int step = 0; step < 6; ++step) {
            const char* section = sections[next(4)];
            const char* key = keys[next(5)];
            const char* value = values[next(6)];
            // Existence, bytes and stamp are taken before the writes, since they are compared with
            // the state after them.
            const bool existed = fs::exists(kept);
            const std::string before = read(kept);
            const Stamp stamp = StampOf(kept);
            const BOOL plain = WritePrivateProfileStringA(section, key, value, file.c_str());
            const BOOL unlessSame = fvplatform::WritePrivateProfileStringUnlessSame(section, key, value, kept.c_str());
            EXPECT_EQ(plain, unlessSame) << "round " << round << " step " << step;
            // Stops the test at the first difference, because every later step builds on what both
            // files hold now.
            ASSERT_EQ(read(kept), read(file)) << "round " << round << " step " << step;
            // Left as it was exactly where the write gave the same bytes over a file there was.
            const bool same = existed && read(kept) == before;
            // Only counted, not required: the same bytes under a new stamp do not fail the test.
            if (same && StampOf(kept) == stamp)
                ++left;
            // Changed bytes in a file that existed must come with a new stamp. A file created by
            // this step had only the zero stamp before, so existed leaves it out.
            if (!same) {
                EXPECT_FALSE(StampOf(kept) == stamp && existed) << "round " << round << " step " << step;
            }
        }
    }
    // Makes sure that at least one of the 720 steps really left the file alone; otherwise the
    // comparison would prove nothing about that case.
    EXPECT_GT(left, 0);
}
