// The update servers' request texts and reply manifests as the library builds
// and unpacks them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "Src/High/SS/Update/upICModule.h"
#include "Src/High/SS/Update/upInetSvc.h"
#include "Src/High/SS/Update/upUpdateWire.h"
#include "Tests/Src/High/SS/Update/upTestSigner.h"
#include "Tests/Support/LocalHttpsPeer.h"
#include "Tests/Support/TempFolder.h"

namespace {

// Checks the text sent to the update servers and the records read from their replies.
// zInternetServices fills the header and download records, and zICTModule turns them into a
// form-encoded request or unpacks a manifest file into a reply. The cell passed to a build or
// unpack call receives 0 or a status, and a failed call returns null. Requests and replies that
// come back have to be given to the module's matching free method.
class UpWireTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string patternText = fvtest::TempPattern("fvupwire");
        char* pattern = patternText.data();
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fvtest::RunQuiet({"rm", "-rf", "--", dir}); }
    // The module reads replies from disk, so the text goes through a file. Binary mode keeps
    // "\r\n" as it stands. The path is the same for each call, so a new reply replaces the last
    // one.
    std::string Reply(const std::string& text)
    {
        std::string path = dir + "/reply";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string dir;
    // Built without an entry table, unlike the module in the test for missing entries.
    zICTModule module;
};

TEST(UpRecordLayoutTest, DownloadRecordsNameTheirFile)
{
    upDownloadRecord record;
    // Kind 6 swaps the extension, so ABC312.rtp becomes ABC312.ver, while kind 1 below keeps the
    // name as given.
    zInternetServices::BuildDownloadRecord(6, "ABC312.rtp", 0, 312, record);
    EXPECT_STREQ(record.name, "ABC312.ver");
    EXPECT_EQ(record.kind, 6u);
    EXPECT_EQ(record.version, 312);
    zInternetServices::BuildDownloadRecord(1, "ABC312.rtp", 1, 312, record);
    EXPECT_STREQ(record.name, "ABC312.rtp");
    EXPECT_EQ(record.patch, 1u);
    // A name of 40 characters is cut to 25 and still ends with a null.
    zInternetServices::BuildDownloadRecord(1, std::string(40, 'n').c_str(), 0, 0, record);
    EXPECT_EQ(std::strlen(record.name), 25u);
    // The record still holds the 25 characters from the call before, so the empty name shows that
    // they are cleared.
    zInternetServices::BuildDownloadRecord(3, "ABC.rtp", 0, 0, record);
    EXPECT_STREQ(record.name, "");
    upRequestHeader header;
    zInternetServices::InitRequestHeader(header, 77);
    EXPECT_EQ(header.product, 77u);
    // This field goes out as format=2 in the request text.
    EXPECT_EQ(header.two, 2u);
    EXPECT_EQ(header.year, 2011);
}

TEST_F(UpWireTest, RequestsAreFormEncoded)
{
    upRequestHeader header;
    zInternetServices::InitRequestHeader(header, 9);
    upDownloadRecord records[2];
    zInternetServices::BuildDownloadRecord(6, "ABC312.rtp", 0, 312, records[0]);
    zInternetServices::BuildDownloadRecord(1, "A B&C.rtp", 1, 5, records[1]);
    // The index is set by the caller and is sent as index0 and index1.
    records[0].index = 0;
    records[1].index = 1;
    // The cell starts at 1, so the 0 checked later must have been written by the call.
    uint32_t cell = 1, length = 0;
    // The content of a partial file goes along as resume: "half" is aGFsZg== in base64, and each
    // "=" is then escaped as %3D.
    std::ofstream(dir + "/resume.upd") << "half";
    char* request = module.ICSBuildDDRequest(&cell, &length, 2, records, &header, (dir + "/resume.upd").c_str());
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(cell, 0u);
    // The request is taken by its length and copied before it is freed.
    std::string text(request, length);
    module.ICSFreeRequest(request);
    // In "A B&C.rtp" the blank becomes %20 and the ampersand %26; a bare ampersand would start a
    // new field.
    EXPECT_EQ(text,
              "product=9&format=2&year=2011&count=2&kind0=6&name0=ABC312.ver&patch0=0&version0=312&index0=0"
              "&kind1=1&name1=A%20B%26C.rtp&patch1=1&version1=5&index1=1&resume=aGFsZg%3D%3D");

    std::ofstream(dir + "/form.txt") << "content";
    upFileDigest digest;
    ASSERT_EQ(module.ICSCalcFileDigest((dir + "/form.txt").c_str(), &digest), 0u);
    // The digest keeps the bare file name, without its folder.
    EXPECT_STREQ(digest.name, "form.txt");
    EXPECT_EQ(digest.size[0], 7);
    EXPECT_NE(module.ICSCalcFileDigest((dir + "/" + std::string(40, 'x')).c_str(), &digest), 0u);
    EXPECT_NE(module.ICSCalcFileDigest((dir + "/none").c_str(), &digest), 0u);
    // Computed again because the two failing calls above were given the same struct.
    ASSERT_EQ(module.ICSCalcFileDigest((dir + "/form.txt").c_str(), &digest), 0u);
    request = module.ICSBuildUDRequest(&cell, &length, &digest, 1, "forms", &header);
    ASSERT_NE(request, nullptr);
    // The check below looks for its text at position 0 alone, so it compares the start of the
    // request, up to the first 16 hex digits of the digest.
    text.assign(request, length);
    module.ICSFreeRequest(request);
    // SHA-256 of "content" begins ed7002b439e9ac84.
    EXPECT_EQ(text.rfind("product=9&format=2&year=2011&type=forms&count=1&file0=form.txt&size0=7&digest0=ed7002b439e9ac84",
                         0),
              0u)
        << text;
}

TEST_F(UpWireTest, ManifestsUnpackIntoTheirRecords)
{
    uptest::TestSigner signer;
    std::string sig = signer.SignBase64("ABC312.rtp", "patch");
    uint32_t cell = 1;
    // A download record is status, number, index, name, location and signature. The first line
    // ends in CRLF and the second in LF, and both must be read.
    upDDReply* dd = module.ICSUnpackDDReply(
        &cell,
        Reply("FVUPD 1\r\n0\t7\t1\tABC312.rtp\thttps://127.0.0.1/files/ABC312.rtp\t" + sig + "\r\n" +
              "67119868\t0\t0\tABC312.ver\tABC312.ver\t-\n")
            .c_str(),
        nullptr, dir.c_str());
    ASSERT_NE(dd, nullptr);
    EXPECT_EQ(cell, 0u);
    ASSERT_EQ(dd->count, 2);
    EXPECT_EQ(dd->entries[0].number, 7);
    EXPECT_EQ(dd->entries[0].index, 1);
    EXPECT_STREQ(dd->entries[0].name, "ABC312.rtp");
    EXPECT_STREQ(dd->entries[0].location, "https://127.0.0.1/files/ABC312.rtp");
    EXPECT_EQ(dd->entries[0].signaturePresent, 1u);
    // Counts the decoded bytes: 64 bytes are 88 characters as base64 in the manifest.
    EXPECT_EQ(dd->entries[0].signatureLength, 64u);
    // The status 67119868 of the second line comes through unchanged, and its "-" gives no
    // signature.
    EXPECT_EQ(dd->entries[1].status, kupStatusNoNewerVersion);
    EXPECT_EQ(dd->entries[1].signaturePresent, 0u);
    module.ICSFreeDDReply(dd);

    // Content records are shorter: state, name, location and signature. The state is stored as the
    // character code of its letter.
    upUDReply* ud = module.ICSUnpackUDReply(&cell, Reply("FVUPD 1\nn\tnew.txt\tnew.txt\t-\nd\told.txt\t-x\t-\n").c_str(),
                                            nullptr, dir.c_str());
    ASSERT_NE(ud, nullptr);
    ASSERT_EQ(ud->count, 2);
    EXPECT_EQ(ud->entries[0].state, uint32_t{'n'});
    EXPECT_STREQ(ud->entries[1].name, "old.txt");
    module.ICSFreeUDReply(ud);
}

TEST_F(UpWireTest, BrokenOrUnsafeManifestsAreRefusedWhole)
{
    // One flaw each: no header, another format number, a backslash, a slash or ".." as the name, a
    // location that climbs out, http instead of https, a signature that is not base64, 70000 which
    // does not fit 16 bits, five fields instead of six, and a name of 31 characters where 25 is
    // the limit.
    const char* dd[] = {
        "",
        "FVUPD 2\n",
        "FVUPD 1\n0\t7\t0\t..\\evil.rtp\tevil.rtp\t-\n",
        "FVUPD 1\n0\t7\t0\ta/b\ta\t-\n",
        "FVUPD 1\n0\t7\t0\t..\tx\t-\n",
        "FVUPD 1\n0\t7\t0\tok.rtp\t../../etc/passwd\t-\n",
        "FVUPD 1\n0\t7\t0\tok.rtp\thttp://127.0.0.1/x\t-\n",
        "FVUPD 1\n0\t7\t0\tok.rtp\tok.rtp\tnot-base64\n",
        "FVUPD 1\n0\t70000\t0\tok.rtp\tok.rtp\t-\n",
        "FVUPD 1\n0\t7\t0\tok.rtp\tok.rtp\n",
        "FVUPD 1\n0\t7\t0\tthis-name-is-longer-than-25.rtp\tok.rtp\t-\n",
    };
    for (const char* text : dd) {
        // Starts at the success value, so a refusal that sets no status would be noticed.
        uint32_t cell = 0;
        EXPECT_EQ(module.ICSUnpackDDReply(&cell, Reply(text).c_str(), nullptr, dir.c_str()), nullptr) << text;
        EXPECT_EQ(cell, kupStatusBadReply) << text;
    }
    // A delete record fetches nothing, yet its location is checked too, as is its state letter.
    const char* ud[] = {
        "FVUPD 1\nd\t../Formov.ini\tx\t-\n",
        "FVUPD 1\nx\tok.txt\tok.txt\t-\n",
        "FVUPD 1\nd\tok.txt\t/etc/passwd\t-\n",
    };
    for (const char* text : ud) {
        uint32_t cell = 0;
        EXPECT_EQ(module.ICSUnpackUDReply(&cell, Reply(text).c_str(), nullptr, dir.c_str()), nullptr) << text;
        EXPECT_EQ(cell, kupStatusBadReply) << text;
    }
    uint32_t cell = 0;
    EXPECT_EQ(module.ICSUnpackDDReply(&cell, (dir + "/none").c_str(), nullptr, dir.c_str()), nullptr);
    // For a reply file that does not exist, the test leaves the exact status open.
    EXPECT_NE(cell, 0u);
}

TEST(UpRecordLayoutTest, MissingEntriesGiveNullAndTheMissingStatus)
{
    // The braces set every entry to null, and just ICInitialize is then filled in, reporting
    // success. The table is declared before the module and so outlives it.
    upEntryTable empty{};
    empty.ICInitialize = [](uint32_t) { return 0u; };
    zICTModule module(&empty);
    uint32_t cell = 0, length = 0;
    upRequestHeader header{};
    EXPECT_EQ(module.ICSBuildDDRequest(&cell, &length, 0, nullptr, &header, nullptr), nullptr);
    EXPECT_EQ(cell, kupStatusMissingEntry);
    // Set back to 0, or the status left by the call above would satisfy the next check.
    cell = 0;
    EXPECT_EQ(module.ICSUnpackUDReply(&cell, "/x", nullptr, "/"), nullptr);
    EXPECT_EQ(cell, kupStatusMissingEntry);
    upFileDigest digest;
    EXPECT_EQ(module.ICSCalcFileDigest("/x", &digest), kupStatusMissingEntry);
    // With no entry to call and nothing to free, this must simply return.
    module.ICSFreeRequest(nullptr);
}

} // namespace
