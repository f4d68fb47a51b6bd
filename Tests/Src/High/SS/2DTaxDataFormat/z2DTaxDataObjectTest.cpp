// The 2-D tax data object: terminators, dropping records, dumps and the dump file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Src/High/SS/2DTaxDataFormat/z2DTaxDataObject.h"
#include "Tests/Support/TempFolder.h"

namespace {

// Copies by length, so the carriage returns and whatever else the data holds are compared exactly.
std::string Bytes(const z2DTaxDataObject& data)
{
    return std::string(reinterpret_cast<const char*>(data.GetData()), data.GetLength());
}

TEST(TaxDataObject, TheTerminatorIsAddedOnlyWhenMissingAndSwitchedOn)
{
    // The length shows whether a terminator was added: ABC grows from 3 to 4, a text that already
    // ends in one stays at 4, and an empty text stays empty even with the switch on.
    struct Case {
        const char* text;
        bool terminator;
        uint32_t length;
    } cases[] = {{"ABC", true, 4}, {"ABC", false, 3}, {"ABC\r", true, 4}, {"ABC\r", false, 4}, {"", true, 0}};
    for (const Case& c : cases) {
        z2DTaxDataObject data;
        data.SetRecordTerminator(c.terminator);
        zpError err(0);
        data.SetText(err, c.text);
        EXPECT_TRUE(err.IsOK());
        EXPECT_EQ(data.GetLength(), c.length) << c.text << " " << c.terminator;
        // The switch is set on one object but read through the class, so it holds for the process
        // and carries over to later objects.
        EXPECT_EQ(z2DTaxDataObject::GetProcessTerminator(), c.terminator);
    }
    // This object does not touch the switch. The last row of the table left it on, so ABC still
    // gets its carriage return.
    z2DTaxDataObject data;
    zpError err(0);
    data.SetText(err, "ABC");
    EXPECT_EQ(Bytes(data), "ABC\r");
}

TEST(TaxDataObject, NullTextIs10230)
{
    z2DTaxDataObject data;
    zpError err(0);
    data.SetText(err, nullptr);
    EXPECT_EQ(err.GetCode(), 10230u);
    EXPECT_EQ(data.GetLength(), 0u);
}

TEST(TaxDataObject, StatusesMapToTheirCodes)
{
    // Statuses 1, 7 and 13 give 10229 plus the status. 0 is success, and 14 falls outside and
    // gives the general code 4.
    EXPECT_EQ(z2DTaxDataStatusError(0).GetCode(), 0u);
    EXPECT_EQ(z2DTaxDataStatusError(1).GetCode(), 10230u);
    EXPECT_EQ(z2DTaxDataStatusError(7).GetCode(), 10236u);
    EXPECT_EQ(z2DTaxDataStatusError(13).GetCode(), 10242u);
    EXPECT_EQ(z2DTaxDataStatusError(14).GetCode(), 4u);
}

TEST(TaxDataObject, DropLastRecordWalksBackToNothing)
{
    z2DTaxDataObject data;
    // Switched off so that the texts below are stored exactly as written.
    data.SetRecordTerminator(false);
    zpError err(0);
    data.SetText(err, "AB\rCD\r");
    ASSERT_EQ(data.GetLength(), 6u);
    // Cuts back to just behind the terminator before the last record: of 6 bytes the 3 of the
    // first record remain.
    data.DropLastRecord(err);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(Bytes(data), "AB\r");
    data.DropLastRecord(err);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(data.GetLength(), 0u);
    data.DropLastRecord(err);
    EXPECT_EQ(err.GetCode(), 10272u);

    // The error still carries 10272 from the call above and is cleared before it is used again.
    err = zpError(0);
    data.SetText(err, "\rAB\r");
    // The empty first record is a record too, so its terminator survives.
    data.DropLastRecord(err);
    EXPECT_EQ(Bytes(data), "\r");
    for (const char* one : {"ONE RECORD", "ONE RECORD\r", "X"}) {
        data.SetText(err, one);
        data.DropLastRecord(err);
        EXPECT_EQ(data.GetLength(), 0u) << one;
    }
}

TEST(TaxDataObject, DumpNumbersEveryRecordAndPrintsTheFilledOnes)
{
    z2DTaxDataObject data;
    zpError err(0);
    // The empty second record is not printed but uses up its number, so B is shown as 3.
    data.SetText(err, "A\r\rB\r");
    std::ostringstream out;
    data.Dump(err, out, 1);
    EXPECT_TRUE(err.IsOK());
    const std::string line(50, '-');
    EXPECT_EQ(out.str(), line + "\n    1=A\n    3=B\n" + line + "\n");

    z2DTaxDataObject empty;
    std::ostringstream none;
    empty.Dump(err, none, 1);
    EXPECT_EQ(err.GetCode(), 10234u);
    EXPECT_EQ(none.str(), "# No data to dump -- Null ptr\n");

    // An empty text is data without records, not the missing buffer.
    z2DTaxDataObject blank;
    err = zpError(0);
    blank.SetText(err, "");
    std::ostringstream lines;
    blank.Dump(err, lines, 1);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(lines.str(), line + "\n" + line + "\n");
    blank.DropLastRecord(err);
    EXPECT_EQ(err.GetCode(), 10272u);

    std::ostringstream failed;
    // A stream that is already broken stands in for a failing write, which has to end in a code.
    failed.setstate(std::ios::badbit);
    err = zpError(0);
    data.Dump(err, failed, 1);
    EXPECT_EQ(err.GetCode(), 10242u);
}

TEST(TaxDataObject, DumpToFileWritesAPrivateFileAndReplacesAnOldOne)
{
    std::string folderText = fvtest::TempPattern("fvtaxdump");
    // mkdtemp writes the final name into this buffer, so it must be writable and stay alive as
    // long as folder is used.
    char* folder = folderText.data();
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string name = std::string(folder) + "/dump.txt";
    z2DTaxDataObject data;
    zpError err(0);
    data.SetText(err, "123-45-6789");
    data.DumpToFile(err, name.c_str(), 1);
    EXPECT_TRUE(err.IsOK());
    struct stat info {};
    ASSERT_EQ(stat(name.c_str(), &info), 0);
    // The mask removes the file type; 0600 leaves reading and writing to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream in(name);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(second, "    1=123-45-6789");

    // An existing file is emptied and rewritten: replaced whole, private, nothing left beside it.
    chmod(name.c_str(), 0644);
    data.SetText(err, "AB");
    // The last argument is the number of the first record, so the line starts with 7.
    data.DumpToFile(err, name.c_str(), 7);
    EXPECT_TRUE(err.IsOK());
    ASSERT_EQ(stat(name.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream again(name);
    std::getline(again, first);
    std::getline(again, second);
    EXPECT_EQ(first, std::string(50, '-'));
    EXPECT_EQ(second, "    7=AB");

    // A folder that does not exist: coded error, no file.
    const std::string missing = std::string(folder) + "/no/such/dump.txt";
    data.DumpToFile(err, missing.c_str(), 1);
    EXPECT_EQ(err.GetCode(), 10242u);
    // The file goes first, because rmdir removes only an empty folder.
    unlink(name.c_str());
    rmdir(folder);
}

}  // namespace
