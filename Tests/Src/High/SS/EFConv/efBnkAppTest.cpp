// Other banks' application files: read only from the configured folder,
// deflated into the record, sent once.
#include "Src/High/SS/EFConv/efBnkApp.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"

namespace {

// Tries the bank application records on a private folder tree under the temporary directory. A
// test writes a file with Make, loads it by path with Load, takes what the record writes out of a
// memory stream with Sent, and inflates it to compare with the original. SetUp points the
// environment variable named by kFolderVariable at the apps folder, and the refusal test places
// files inside and outside it. That variable belongs to the whole process, so SetUp sets it afresh
// and TearDown clears it, whatever a test did to it in between.
class BankApplication : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep parallel runs, and the tests of one run, out of
        // each other's folders.
        root = std::filesystem::temp_directory_path() /
               ("fvbankapp-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "apps" / "sub");
        // A sibling of apps: under the same root, yet outside the configured folder.
        std::filesystem::create_directories(root / "elsewhere");
        ::setenv(zefNonTPGBankApplicationRecord::kFolderVariable, (root / "apps").c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv(zefNonTPGBankApplicationRecord::kFolderVariable);
        // With this argument remove_all reports a file system error instead of throwing it, so a
        // failed cleanup does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::string Make(const std::string& relative, const std::string& content)
    {
        const std::string path = (root / relative).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed out.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static Error_t_t Load(zefNonTPGBankApplicationRecord& record, const std::string& path)
    {
        record.SetApplicationFilePath(zpString(path.c_str()));
        return record.LoadApplicationFile().GetCode();
    }
    static std::string Sent(zefNonTPGBankApplicationRecord& record, Error_t_t& code)
    {
        zpError made(0);
        zosOMStream out(made, 256, zosStream::kBinary | zosStream::kOutput);
        // The record flushes what it wrote.
        code = record.Write(zpError(0), out, 7).GetCode();
        const zosExpandableBuffer* buffer = out.GetTarget();
        // Deflated bytes can contain zeros, so the length has to be given.
        return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength());
    }
    static std::string Inflated(const std::string& packed)
    {
        // uncompress needs room for the whole result in advance; 1 MiB is far more than the 3050
        // bytes the test packs.
        std::string out(1 << 20, '\0');
        uLongf length = out.size();
        EXPECT_EQ(::uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                               reinterpret_cast<const Bytef*>(packed.data()), packed.size()),
                  Z_OK);
        // uncompress has put the real size into length, so this cuts off the unused tail.
        out.resize(length);
        return out;
    }

    std::filesystem::path root;
};

TEST_F(BankApplication, AFileInTheFolderIsDeflatedIntoTheRecordAndSentOnce)
{
    // The run of 3000 equal characters makes sure that deflating shrinks the content, which the
    // size comparison below depends on.
    const std::string content = "APPLICATION|Harbor Lane Bakery|routing 123456789\r\n" + std::string(3000, 'x');
    zefRepublicBankRecord record;
    EXPECT_EQ(std::string() + record.GetRecordType() + record.GetRecordSubType(), "M ");
    ASSERT_EQ(Load(record, Make("apps/sub/app.dat", content)), 0);
    EXPECT_EQ(record.GetDeclaredLength(), record.GetData().size());
    EXPECT_LT(record.GetData().size(), content.size());
    Error_t_t code = 0;
    const std::string sent = Sent(record, code);
    EXPECT_EQ(code, 0);
    // The identifier is never written: the bytes are the deflated file alone.
    EXPECT_EQ(Inflated(sent), content);
    EXPECT_TRUE(record.GetData().empty());
    // Nothing is left to send a second time.
    EXPECT_EQ(Sent(record, code), "");
    EXPECT_EQ(code, zefNonTPGBankApplicationRecord::kErrNoData);
}

TEST_F(BankApplication, FilesOutsideTheRulesAreRefused)
{
    const std::string inside = Make("apps/app.dat", "data");
    Make("elsewhere/app.dat", "data");
    // The target is a regular file inside the folder, so only the link itself can be the reason
    // for the refusal.
    std::filesystem::create_symlink(inside, root / "apps" / "link.dat");
    std::filesystem::create_symlink(root / "elsewhere", root / "apps" / "out");
    {
        std::ofstream big(root / "apps" / "big.dat", std::ios::binary);
    }
    // Growing the empty file to 17,825,792 bytes spares writing them.
    std::filesystem::resize_file(root / "apps" / "big.dat", 17u * 1024u * 1024u);
    struct Case {
        const char* what;
        std::string path;
        Error_t_t code;
    };
    const Case cases[] = {
        {"outside the folder", (root / "elsewhere" / "app.dat").string(),
         zefNonTPGBankApplicationRecord::kErrOutsideFolder},
        {"climbing out", (root / "apps" / ".." / "elsewhere" / "app.dat").string(),
         zefNonTPGBankApplicationRecord::kErrOutsideFolder},
        {"through a linked folder", (root / "apps" / "out" / "app.dat").string(),
         zefNonTPGBankApplicationRecord::kErrOutsideFolder},
        {"relative", "apps/app.dat", zefNonTPGBankApplicationRecord::kErrOutsideFolder},
        {"a symbolic link", (root / "apps" / "link.dat").string(), zefNonTPGBankApplicationRecord::kErrNotRegular},
        {"a folder", (root / "apps" / "sub").string(), zefNonTPGBankApplicationRecord::kErrNotRegular},
        {"17 MiB", (root / "apps" / "big.dat").string(), zefNonTPGBankApplicationRecord::kErrTooLarge},
        {"missing", (root / "apps" / "none.dat").string(), zefNonTPGBankApplicationRecord::kErrUnreadable},
    };
    for (const Case& c : cases) {
        zefRiverCityBankRecord record;
        EXPECT_EQ(Load(record, c.path), c.code) << c.what;
        EXPECT_TRUE(record.GetData().empty()) << c.what;
        // A refused load leaves the declared length at 512; a successful one sets it to the size
        // of the deflated data.
        EXPECT_EQ(record.GetDeclaredLength(), 512) << c.what;
        Error_t_t code = 0;
        EXPECT_EQ(Sent(record, code), "") << c.what;
        EXPECT_NE(code, 0) << c.what;
    }
    // Without a configured folder nothing is read.
    ::unsetenv(zefNonTPGBankApplicationRecord::kFolderVariable);
    zefRefundAdvantageRecord record;
    // The path was acceptable while the folder was configured, so the missing setting alone
    // decides. A relative folder, set next, counts as none.
    EXPECT_EQ(Load(record, inside), zefNonTPGBankApplicationRecord::kErrNoFolder);
    ::setenv(zefNonTPGBankApplicationRecord::kFolderVariable, "apps", 1);
    EXPECT_EQ(Load(record, inside), zefNonTPGBankApplicationRecord::kErrNoFolder);
}

TEST_F(BankApplication, TheFactoryMakesTheThreeBanks)
{
    const char* expected[] = {"X ", "M ", "N "};
    for (uint32_t kind : {11u, 12u, 13u}) {
        std::unique_ptr<zefBankRecord> record(zefCreateBankRecord(kind));
        ASSERT_NE(record, nullptr) << kind;
        // Kind 11 takes expected[0], kind 13 expected[2]. Starting from an empty string joins the
        // two characters instead of adding their codes.
        EXPECT_EQ(std::string() + record->GetRecordType() + record->GetRecordSubType(), expected[kind - 11]);
        EXPECT_NE(dynamic_cast<zefNonTPGBankApplicationRecord*>(record.get()), nullptr);
    }
}

}  // namespace
