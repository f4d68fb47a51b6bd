/*
 * Checks how operating system error numbers become the library's own codes, and how file
 * exceptions print, copy, raise and convert. GetOSErrorNumber picks the system number, MapOSError
 * translates it, and MakeOSError does both with a default code for unknown numbers. The exception
 * tests build a zosFileException on a file that is named but not opened, then follow it through
 * Print and Raise. For a missing file the raised type is a component exception, from which a
 * zosFileException can be built again.
 */
#include "Src/Low/P/OSFS/osError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

#include "Platform/Win32/Win32File.h"
#include "Src/Low/P/OSFS/zosFileException.h"
#include "Src/Low/P/Primary/pExcept.h"

using Velanor::Osk::Vmo::FileNotFoundException;

TEST(ZosMapOSError, FollowsTheTable)
{
    struct Case {
        uint32_t os;
        Error_t_t code;
    };
    // Each pair is a system number and the expected code. Several numbers may share one code: 80
    // and 183 both give 136, 5 and 65 both give 124.
    const Case cases[] = {{2, 117},  {3, 122},  {4, 123},  {5, 124},  {8, 3},    {15, 125}, {16, 126}, {19, 127},
                          {21, 128}, {25, 111}, {26, 129}, {28, 130}, {32, 131}, {33, 132}, {34, 133}, {61, 134},
                          {63, 135}, {65, 124}, {80, 136}, {112, 144}, {183, 136}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.os);
        // The default 113 is not expected by any row, so a number that fell through to it would
        // fail the test.
        zpError error = MapOSError(c.os, 113);
        EXPECT_EQ(error.GetCode(), c.code);
        ASSERT_NE(error.GetException(), nullptr);
        EXPECT_STREQ(error.GetException()->GetFile(), "Src/Low/P/OSFS/osError");
        // Missing files and paths are ordinary answers without the property.
        bool recorded = !error.GetException()->GetProperty("ErrorCode").ToString().empty();
        EXPECT_EQ(recorded, c.code != 117 && c.code != 122);
    }
}

TEST(ZosMapOSError, UnknownNumbersGiveTheDefaultBare)
{
    // 50 has no mapping, so the default comes back without an exception object. Callers must
    // therefore check GetException for null before using it.
    zpError error = MapOSError(50, 113);
    EXPECT_EQ(error.GetCode(), 113);
    EXPECT_EQ(error.GetException(), nullptr);
    // Number 0 means success and wins over the default.
    zpError ok = MapOSError(0, 113);
    EXPECT_TRUE(ok.IsOK());
    EXPECT_EQ(ok.GetException(), nullptr);
}

TEST(ZosGetOSErrorNumber, ReadsTheRunTimesRecordOrTheLastError)
{
    // A nonzero system number recorded with the run-time error is taken as it is: 32 is returned
    // and then maps to 131.
    fvplatform::SetCrtError(EACCES, 32);
    EXPECT_EQ(GetOSErrorNumber(), 32u);
    EXPECT_EQ(MakeOSError(113).GetCode(), 131);
    // Without a recorded system number the last error is taken.
    fvplatform::SetCrtError(ENOENT, 0);
    SetLastError(3);
    EXPECT_EQ(GetOSErrorNumber(), 3u);
    // With no system number recorded, EMFILE still gives 4, although the last error was set to 3
    // just before.
    fvplatform::SetCrtError(EMFILE, 0);
    EXPECT_EQ(GetOSErrorNumber(), 4u);
    // 1117 is not mapped, so the default passed to MakeOSError comes through.
    fvplatform::SetCrtError(EIO, 1117);
    EXPECT_EQ(MakeOSError(119).GetCode(), 119);
}

namespace {

// The file is named but never opened, so the modes printed below are those of a new zosFile.
zosFile NamedFile(const char* text)
{
    zpError error(0);
    zosPath path(error, text);
    return zosFile(error, path);
}

} // namespace

TEST(ZosFileException, PrintsTheFileAndItsMode)
{
    zosFile file = NamedFile("C:\\data\\x.dat");
    zosFileException exception(145, "Src/Low/P/OSFS/osFile", 10, file);
    std::ostringstream out;
    exception.Print(out);
    std::string text = out.str();
    // Position 0 means that the output starts with this text; the base class part follows it.
    EXPECT_EQ(text.find("zosFileException: full file name is C:\\data\\x.dat\n"
                        "                  open mode is 1\n"
                        "                  data mode is 1\n"
                        "                  share mode is 4\n"
                        " Inherited info follows\n"),
              0u);
    EXPECT_NE(text.find("zpExceptionBase: error code =   145"), std::string::npos);
    // The name is stored under "FileNotFound" even though the code here is 145.
    EXPECT_EQ(exception.GetProperty("FileNotFound").ToString(), "C:\\data\\x.dat");
}

TEST(ZosFileException, FerrorPrintsItsCodeInstead)
{
    zosFile file = NamedFile("C:\\data\\x.dat");
    zosFileException_ferror exception(119, "Src/Low/P/OSFS/osFile", 10, file, 119);
    std::ostringstream out;
    exception.Print(out);
    EXPECT_EQ(out.str().find("zosFileException_ferror: ferror code is 119\n Inherited info follows\n"), 0u);
    EXPECT_EQ(out.str().find("open mode"), std::string::npos);
    // Clone must keep the derived type, or a copied exception would print the modes and lose its
    // ferror code. The caller owns the copy.
    std::unique_ptr<zpExceptionBase> copy(exception.Clone());
    EXPECT_NE(dynamic_cast<zosFileException_ferror*>(copy.get()), nullptr);
}

TEST(ZosFileException, NotFoundRaisesTheComponentExceptionWithTheName)
{
    zosFile file = NamedFile("C:\\data\\missing.dat");
    zosFileException exception(117, "Src/Low/P/OSFS/osFile", 10, file);
    try {
        exception.Raise();
        // Reached only if Raise returns, which it must not do.
        FAIL() << "Raise returned";
    } catch (const FileNotFoundException& caught) {
        EXPECT_EQ(caught.GetType(), "class Velanor::Osk::Vmo::FileNotFoundException");
        EXPECT_EQ(caught.GetProperty("FileNotFound").ToString(), "C:\\data\\missing.dat");
        // The way back recovers both the code 117 and the file name from the component exception
        // alone.
        zosFileException back(caught);
        EXPECT_EQ(back.GetErrorCode(), 117);
        EXPECT_EQ(back.GetFileNameText(), "C:\\data\\missing.dat");
        std::ostringstream out;
        back.Print(out);
        EXPECT_EQ(out.str().find("zosFileException: full file name is C:\\data\\missing.dat\n"), 0u);
    }
}

TEST(ZosFileException, OtherCodesRaiseAsTheFrameworkException)
{
    zosFile file = NamedFile("C:\\x");
    zosFileException exception(145, "Src/Low/P/OSFS/osFile", 10, file);
    // Code 145 has no component exception of its own here, so Raise and Throw end in the same
    // type.
    EXPECT_THROW(exception.Raise(), zosFileException);
    EXPECT_THROW(exception.Throw(), zosFileException);
}
