// Encrypted data files: saving, reading back, plain files, damaged files.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <functional>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Profile.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosEncryptedIFileBuffer.h"
#include "Src/Low/P/OSFS/zosEncryptedIStreamBuffer.h"
#include "Src/Low/P/OSFS/zosEncryptedMac.h"
#include "Src/Low/P/OSFS/zosEncryptedOFileBuffer.h"
#include "Tests/Src/Low/P/OSFS/zosEncryptedOldFile.h"
#include "Tests/Support/TempFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Gives a test its own empty folder, so file counts start at zero and leaf names cannot clash
// between tests. Host paths serve the standard streams that inspect or damage files, while
// framework names go to the code under test.
class zosEncryptedFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string patternText = fvtest::TempPattern("fvcrypto");
        char* pattern = patternText.data();
        // A fatal failure here keeps the test body from running, so the bodies can rely on
        // mHostDir naming a real folder.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mHostDir = pattern;
    }
    void TearDown() override
    {
        std::string command = "rm -rf '" + mHostDir + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    std::string Host(const char* leaf) const { return mHostDir + "/" + leaf; }
    // The framework's name of a file in the test folder.
    zpString Name(const char* leaf) const { return zpString(fvplatform::ToFrameworkPath(Host(leaf))); }

    // Reads the raw stored bytes, past the decrypting reader. A file that cannot be opened gives
    // an empty vector, not a failure, so callers check sizes or contents before indexing.
    Bytes FileBytes(const char* leaf) const
    {
        std::ifstream in(Host(leaf), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Truncates first, so that a shorter damaged copy written over a longer one leaves no tail of
    // the old file behind.
    void WriteBytes(const char* leaf, const Bytes& bytes) const
    {
        std::ofstream out(Host(leaf), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Lets the shell compare the number of entries with 0 to 15 and returns the one that matches,
    // or 99 for more. The -A option counts hidden entries too, so a leftover temporary file with a
    // leading dot would still be noticed.
    size_t CountFiles() const
    {
        std::string command = "test $(ls -A '" + mHostDir + "' | wc -l) -eq ";
        for (size_t n = 0; n < 16; ++n)
            if (std::system((command + std::to_string(n)).c_str()) == 0)
                return n;
        return 99;
    }

    std::string mHostDir;
};

// Writes the content through a stream into the encrypting buffer and then stores the buffer under
// the name. The first error from construction, streaming or storing is returned, so callers see
// one code whichever stage refused.
zpError Save(zosEncryptionCredentials& credentials, const Bytes& content, const zpString& name)
{
    zpError error(0);
    zosEncryptedOFileBuffer buffer(error, &credentials, zosEncryptedOFileBuffer::kDefaultSize);
    if (error.IsError())
        return error;
    {
        // The inner block ends the stream's life before the buffer it writes to is stored.
        zosOMStream out(error, &buffer, zosStream::kBinary);
        if (error.IsError())
            return error;
        // A raw block adds no length of its own: 8 bytes of content become 8 stored bytes behind
        // the header. That is why a reader gets the padding back along with the content.
        zosRawBlock block;
        block.length = static_cast<uint32_t>(content.size());
        block.data = const_cast<uint8_t*>(content.data());
        out << block;
        // The status is taken after the flush, so a failure while pushing out the last bytes is
        // returned as well.
        out.Flush();
        if (out.GetStatus().IsError())
            return out.GetStatus();
    }
    return buffer.SaveToFile(name);
}

// Takes ownership of the stream and deletes it; null gives an empty result. The vector is first
// made as large as the stream's buffer and then cut to the count actually read, so a short read
// shows up as missing bytes.
Bytes Drain(zosIMStream* stream)
{
    Bytes bytes;
    if (stream == nullptr)
        return bytes;
    bytes.resize(stream->GetBufferSize());
    uint32_t count = 0;
    stream->Read(bytes.data(), static_cast<uint32_t>(bytes.size()), count);
    bytes.resize(count);
    delete stream;
    return bytes;
}

// The outcome of the loader's four steps.
struct Loaded {
    // 11 marks a step that was not reached. A test expecting 0 or a certain error therefore also
    // fails when an earlier step stopped the load.
    Error_t_t begin = 11;
    Error_t_t credentials = 11;
    Error_t_t read = 11;
    bool stream = false; // whether a stream was handed out
    Bytes content;
};

// Plain pointers, so the tests can write a pair in braces, primary first: {"pw", ""}. The strings
// must outlive the call, which literals do.
struct Passwords {
    const char* primary = "";
    const char* secondary = "";
};

// Runs the steps in the order the readers demand: Begin, SetCredentials, Read, TakeStream. A
// failure in either of the first two ends the run and leaves the later codes at 11. It works
// through the base class, so the file and the stream reader go through the same path.
Loaded Load(zosEncryptedIBuffer& reader, Passwords passwords = {})
{
    Loaded result;
    zosEncryptionCredentials credentials;
    result.begin = reader.Begin(&credentials).GetCode();
    if (result.begin != 0)
        return result;
    // The passwords are filled in between Begin and SetCredentials. The secondary one goes under
    // the id the credentials hold after Begin, so a file saved with id 5 opens without the test
    // naming 5 again.
    credentials.SetPrimaryPassword(zpString(passwords.primary));
    credentials.SetSecondaryPassword(credentials.GetSecondaryId(), zpString(passwords.secondary));
    result.credentials = reader.SetCredentials(&credentials).GetCode();
    if (result.credentials != 0)
        return result;
    result.read = reader.Read().GetCode();
    // The stream is asked for even when Read failed, because tests must be able to show that a
    // refused file hands out nothing.
    zosIMStream* stream = reader.TakeStream();
    result.stream = stream != nullptr;
    result.content = Drain(stream);
    return result;
}

// Construction is expected to succeed for a missing file too; that error arrives as the code of
// Begin.
Loaded LoadFile(const zpString& name, Passwords passwords = {})
{
    zpError error(0);
    zosEncryptedIFileBuffer reader(error, name);
    EXPECT_EQ(error.GetCode(), 0);
    return Load(reader, passwords);
}

// What a reader returns for content that was saved encrypted: zeros fill it up to whole 8-byte
// blocks, and the file keeps no note of the true length. 17 bytes come back as 24. Plain files are
// compared without this.
Bytes Padded(Bytes content)
{
    content.resize(zpCipherKey::PaddedLength(content.size()), 0);
    return content;
}

// Bytes run 1, 8, 15 and so on, modulo 256. As 7 is odd, the pattern repeats only after 256 bytes,
// so shifted or swapped blocks are noticed. The first byte is 1, so a sample never starts with the
// file tag and passes as plain data.
Bytes Sample(size_t n)
{
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    return bytes;
}

TEST_F(zosEncryptedFileTest, ContentIsPaddedToWholeBlocks)
{
    // Empty content still takes one block, whole multiples of 8 gain none (16 stays 16), and 17
    // goes up to 24. The file size is then 384 for the header plus the stored length, so 17 bytes
    // make a file of 408.
    const struct {
        size_t content;
        size_t stored;
    } kCases[] = {{0, 8}, {1, 8}, {8, 8}, {16, 16}, {17, 24}, {5000, 5000}};
    for (const auto& c : kCases) {
        zosEncryptionCredentials credentials;
        Bytes content = Sample(c.content);
        ASSERT_EQ(Save(credentials, content, Name("f.dat")).GetCode(), 0);
        EXPECT_EQ(FileBytes("f.dat").size(), 384 + c.stored) << c.content;
        Loaded loaded = LoadFile(Name("f.dat"));
        EXPECT_EQ(loaded.read, 0);
        EXPECT_EQ(loaded.content, Padded(content)) << c.content;
    }
}

TEST_F(zosEncryptedFileTest, ContentIsEncrypted)
{
    zosEncryptionCredentials credentials;
    // 64 equal bytes are eight identical plain blocks, which makes repetition in the ciphertext
    // easy to detect.
    Bytes content(64, 'a');
    ASSERT_EQ(Save(credentials, content, Name("f.dat")).GetCode(), 0);
    Bytes file = FileBytes("f.dat");
    ASSERT_EQ(file.size(), 384u + 64u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "XJFN");
    EXPECT_EQ(Bytes(file.begin() + 384, file.end()) == content, false);
    // CBC: equal plain blocks give different cipher blocks.
    EXPECT_NE(std::memcmp(file.data() + 384, file.data() + 392, 8), 0);
}

TEST_F(zosEncryptedFileTest, FileWithoutPasswordOpensWithoutPassword)
{
    zosEncryptionCredentials credentials;
    ASSERT_EQ(Save(credentials, Sample(100), Name("f.dat")).GetCode(), 0);
    Loaded loaded = LoadFile(Name("f.dat"));
    EXPECT_EQ(loaded.credentials, 0);
    EXPECT_EQ(loaded.content, Padded(Sample(100)));
}

TEST_F(zosEncryptedFileTest, PasswordsOpenTheFile)
{
    zosEncryptionCredentials credentials;
    credentials.SetPrimaryPassword(zpString("tax year"));
    // The secondary password is stored with id 5, and the loads below give only its text.
    credentials.SetSecondaryPassword(5, zpString("preparer"));
    ASSERT_EQ(Save(credentials, Sample(40), Name("f.dat")).GetCode(), 0);

    // Either password is enough, even beside a wrong one. Case matters, and the two are not
    // interchangeable: the right words in swapped places are refused with 6.
    const struct {
        Passwords given;
        Error_t_t expected;
    } kCases[] = {
        {{"tax year", ""}, 0},
        {{"", "preparer"}, 0},
        {{"wrong", "preparer"}, 0},
        {{"Tax year", ""}, 6},
        {{"", ""}, 6},
        {{"preparer", "tax year"}, 6},
    };
    for (const auto& c : kCases) {
        Loaded loaded = LoadFile(Name("f.dat"), c.given);
        EXPECT_EQ(loaded.begin, 0);
        EXPECT_EQ(loaded.credentials, c.expected) << c.given.primary << "/" << c.given.secondary;
        // 40 bytes are exactly five blocks, so the content is compared without padding.
        if (c.expected == 0) {
            EXPECT_EQ(loaded.content, Sample(40));
        }
    }
}

TEST_F(zosEncryptedFileTest, ReadIsRefusedAfterAWrongPassword)
{
    zosEncryptionCredentials credentials;
    credentials.SetPrimaryPassword(zpString("right"));
    ASSERT_EQ(Save(credentials, Sample(40), Name("f.dat")).GetCode(), 0);
    zpError error(0);
    zosEncryptedIFileBuffer reader(error, Name("f.dat"));
    // Separate credentials are used for reading, so the data key left in the saving ones cannot
    // help to open the file.
    zosEncryptionCredentials reading;
    ASSERT_EQ(reader.Begin(&reading).GetCode(), 0);
    reading.SetPrimaryPassword(zpString("wrong"));
    EXPECT_EQ(reader.SetCredentials(&reading).GetCode(), 6);
    // The refusal persists in the reader: Read does not go on with a key that failed to open, and
    // there is no stream to take.
    EXPECT_EQ(reader.Read().GetCode(), 6);
    EXPECT_EQ(reader.TakeStream(), nullptr);
}

TEST_F(zosEncryptedFileTest, TwoSavesOfTheSameContentDiffer)
{
    zosEncryptionCredentials credentials;
    credentials.SetPrimaryPassword(zpString("pw"));
    ASSERT_EQ(Save(credentials, Sample(300), Name("a.dat")).GetCode(), 0);
    ASSERT_EQ(Save(credentials, Sample(300), Name("b.dat")).GetCode(), 0);
    Bytes a = FileBytes("a.dat");
    Bytes b = FileBytes("b.dat");
    ASSERT_EQ(a.size(), b.size());
    // Eight bytes at offset 6 hold the vector. It differs although password, content and
    // credentials object are the same, and the ciphertext from offset 384 differs with it.
    EXPECT_NE(std::memcmp(a.data() + 6, b.data() + 6, 8), 0);     // initialisation vector
    EXPECT_NE(std::memcmp(a.data() + 384, b.data() + 384, 8), 0); // ciphertext
    EXPECT_EQ(LoadFile(Name("a.dat"), {"pw", ""}).content, Padded(Sample(300)));
    EXPECT_EQ(LoadFile(Name("b.dat"), {"pw", ""}).content, Padded(Sample(300)));
}

TEST_F(zosEncryptedFileTest, PlainFilesAreReadUnchanged)
{
    // The sizes surround the 384-byte header. The file reader has to look at the start to decide
    // whether a file is encrypted, and those bytes must still appear in the content, also when the
    // file is shorter than a header.
    const size_t kSizes[] = {0, 1, 10, 383, 384, 385, 1000};
    for (size_t n : kSizes) {
        Bytes plain = Sample(n);
        WriteBytes("plain.dat", plain);
        // Whatever the caller's passwords.
        Loaded loaded = LoadFile(Name("plain.dat"), {"some password", "another"});
        EXPECT_EQ(loaded.begin, 0) << n;
        EXPECT_EQ(loaded.credentials, 0) << n;
        EXPECT_EQ(loaded.read, 0) << n;
        EXPECT_EQ(loaded.content, plain) << n;
    }
}

TEST_F(zosEncryptedFileTest, DamagedFilesGiveCodedErrors)
{
    zosEncryptionCredentials credentials;
    credentials.SetPrimaryPassword(zpString("pw"));
    ASSERT_EQ(Save(credentials, Sample(100), Name("good.dat")).GetCode(), 0);
    // The damaged copies are made from this one intact file. Where the load stops at Begin, no
    // password is needed to see the code.
    const Bytes good = FileBytes("good.dat");

    // The tag says credentials block, the version does not: not a plain file.
    Bytes badVersion = good;
    // Offset 5 belongs to the version, while the tag in the first four bytes stays intact. A file
    // with the tag is held to the header format and not treated as plain.
    badVersion[5] = 2;
    WriteBytes("bad.dat", badVersion);
    EXPECT_EQ(LoadFile(Name("bad.dat")).begin, 507);

    Bytes badKind = good;
    // Offset 14 holds the kind of credentials block; an unknown letter is refused at Begin, before
    // a password is considered.
    badKind[14] = 'Z';
    WriteBytes("bad.dat", badKind);
    EXPECT_EQ(LoadFile(Name("bad.dat")).begin, 507);

    // A key-in-clear block whose key field is empty.
    zosEncryptionCredentials clear;
    ASSERT_EQ(Save(clear, Sample(100), Name("clear.dat")).GetCode(), 0);
    Bytes noKey = FileBytes("clear.dat");
    noKey[15] = 0;
    WriteBytes("bad.dat", noKey);
    EXPECT_EQ(LoadFile(Name("bad.dat")).begin, 507);

    // Cut inside the credentials block: the file layer's end of file.
    WriteBytes("bad.dat", Bytes(good.begin(), good.begin() + 200));
    EXPECT_EQ(LoadFile(Name("bad.dat")).begin, 146);
    // A short file without the tag is plain.
    WriteBytes("bad.dat", Bytes(good.begin() + 4, good.begin() + 200));
    EXPECT_EQ(LoadFile(Name("bad.dat")).begin, 0);

    // Cut inside the content: it fails the integrity check.
    WriteBytes("bad.dat", Bytes(good.begin(), good.begin() + 384 + 13));
    Loaded cut = LoadFile(Name("bad.dat"), {"pw", ""});
    EXPECT_EQ(cut.read, 507);
    EXPECT_FALSE(cut.stream);

    // A damaged wrapped key is a password that does not open it.
    Bytes badKey = good;
    // The reader cannot tell a changed wrapped key from a wrong password, so the code is 6 and not
    // the 507 of a damaged file.
    badKey[20] ^= 0x40;
    WriteBytes("bad.dat", badKey);
    EXPECT_EQ(LoadFile(Name("bad.dat"), {"pw", ""}).credentials, 6);

    EXPECT_EQ(LoadFile(Name("missing.dat")).begin, 117);
}

TEST_F(zosEncryptedFileTest, StepsNeedCredentials)
{
    // The file exists and is readable, so the refusals below can only come from the missing
    // credentials or the order of the calls.
    WriteBytes("plain.dat", Sample(10));
    zpError error(0);
    zosEncryptedIFileBuffer reader(error, Name("plain.dat"));
    EXPECT_EQ(reader.Begin(nullptr).GetCode(), 6);
    EXPECT_EQ(reader.SetCredentials(nullptr).GetCode(), 6);
    zosEncryptionCredentials credentials;
    EXPECT_EQ(reader.SetCredentials(&credentials).GetCode(), 6); // before Begin
    EXPECT_EQ(reader.Read().GetCode(), 6);

    error = 0;
    // A constructor cannot return a code, so the missing credentials are reported through the
    // error passed in.
    zosEncryptedOFileBuffer buffer(error, nullptr, 1024);
    EXPECT_EQ(error.GetCode(), 6);
}

TEST_F(zosEncryptedFileTest, SaveReplacesTheFileAndAFailedSaveKeepsIt)
{
    zosEncryptionCredentials credentials;
    ASSERT_EQ(Save(credentials, Sample(10), Name("f.dat")).GetCode(), 0);
    ASSERT_EQ(Save(credentials, Sample(20), Name("f.dat")).GetCode(), 0);
    EXPECT_EQ(LoadFile(Name("f.dat")).content, Padded(Sample(20)));
    const Bytes before = FileBytes("f.dat");

    // The write fails half way, as on a full disk.
    auto previous = fvplatform::SetProfileWriteFault([](size_t written) { return written < 100; });
    zpError failed = Save(credentials, Sample(9000), Name("f.dat"));
    // The earlier callback is put back before the checks, so that the fault does not reach later
    // saves in the same process.
    fvplatform::SetProfileWriteFault(previous);
    EXPECT_NE(failed.GetCode(), 0);
    // The old file must be byte for byte the same, which means a save may not touch it before the
    // new data is completely written.
    EXPECT_EQ(FileBytes("f.dat"), before);
    EXPECT_EQ(CountFiles(), 1u); // no temporary file left behind

    EXPECT_EQ(Save(credentials, Sample(10), Name("no such folder/f.dat")).GetCode(), 113);
}

TEST_F(zosEncryptedFileTest, EmptyBufferWritesNothing)
{
    zosEncryptionCredentials credentials;
    zpError error(0);
    zosEncryptedOFileBuffer buffer(error, &credentials, 1024);
    ASSERT_EQ(error.GetCode(), 0);
    // Clearing also drops the header written at construction, so there is nothing to store: saving
    // succeeds without creating a file. This differs from saving empty content, which gives a
    // header and one block.
    buffer.Clear();
    EXPECT_EQ(buffer.SaveToFile(Name("f.dat")).GetCode(), 0);
    EXPECT_EQ(CountFiles(), 0u);
}

// The content is enciphered with the key of the header written at
// construction, even when the credentials drew another key since.
TEST_F(zosEncryptedFileTest, HeaderAndContentAgreeWhenCredentialsAreReused)
{
    zosEncryptionCredentials credentials;
    credentials.SetPrimaryPassword(zpString("pw"));
    zpError error(0);
    zosEncryptedOFileBuffer first(error, &credentials, 1024);
    // Building the second buffer makes the shared credentials draw a new key while the first still
    // waits for its content. If the first took its key from the credentials at save time, its
    // header and ciphertext would no longer match.
    zosEncryptedOFileBuffer second(error, &credentials, 1024);
    ASSERT_EQ(error.GetCode(), 0);
    {
        zosOMStream out(error, &first, zosStream::kBinary);
        out << "first file";
        out.Flush();
    }
    ASSERT_EQ(first.SaveToFile(Name("first.dat")).GetCode(), 0);
    // Ten characters, which come back as 16 bytes after padding.
    Bytes expected(reinterpret_cast<const uint8_t*>("first file"), reinterpret_cast<const uint8_t*>("first file") + 10);
    EXPECT_EQ(LoadFile(Name("first.dat"), {"pw", ""}).content, Padded(expected));
}

TEST_F(zosEncryptedFileTest, StreamReaderReadsEncryptedAndPlainData)
{
    zosEncryptionCredentials credentials;
    credentials.SetPrimaryPassword(zpString("pw"));
    ASSERT_EQ(Save(credentials, Sample(50), Name("f.dat")).GetCode(), 0);
    Bytes file = FileBytes("f.dat");

    {
        // The encrypted file is read from memory; apart from the source, the steps and results are
        // those of the file reader.
        zosIMStream source(file.data(), static_cast<uint32_t>(file.size()), zosStream::kBinary);
        zosEncryptedIStreamBuffer reader(&source);
        Loaded loaded = Load(reader, {"pw", ""});
        EXPECT_EQ(loaded.read, 0);
        EXPECT_EQ(loaded.content, Padded(Sample(50)));
    }
    {
        // Data that starts behind a prefix of the caller's own.
        Bytes prefixed(7 + file.size(), 0xAB);
        std::copy(file.begin(), file.end(), prefixed.begin() + 7);
        zosIMStream source(prefixed.data(), static_cast<uint32_t>(prefixed.size()), zosStream::kBinary);
        // The reader must start at the stream's current position. From the beginning it would find
        // the prefix in place of the tag and take everything for plain data.
        source.SetPosition(7);
        zosEncryptedIStreamBuffer reader(&source);
        EXPECT_EQ(Load(reader, {"pw", ""}).content, Padded(Sample(50)));
    }
    // 384 is the smallest plain size the stream reader accepts, exactly one header's worth; 500
    // adds content behind it.
    for (size_t n : {size_t(384), size_t(500)}) {
        Bytes plain = Sample(n);
        zosIMStream source(plain.data(), static_cast<uint32_t>(plain.size()), zosStream::kBinary);
        zosEncryptedIStreamBuffer reader(&source);
        Loaded loaded = Load(reader);
        EXPECT_EQ(loaded.read, 0) << n;
        EXPECT_EQ(loaded.content, plain) << n;
    }
    // Plain data shorter than a header.
    for (size_t n : {size_t(0), size_t(3), size_t(383)}) {
        Bytes plain = Sample(n);
        zosIMStream source(plain.data(), static_cast<uint32_t>(plain.size()), zosStream::kBinary);
        zosEncryptedIStreamBuffer reader(&source);
        // Unlike the file reader, which returns such short files unchanged, the stream reader
        // reports 119 at Begin.
        EXPECT_EQ(Load(reader).begin, 119) << n;
    }
    {
        // Only the first 200 bytes are offered, so the tag is there but the header is cut. The
        // code is again 119, where the file reader gives 146.
        zosIMStream source(file.data(), 200, zosStream::kBinary);
        zosEncryptedIStreamBuffer reader(&source);
        EXPECT_EQ(Load(reader).begin, 119);
    }
    {
        zosEncryptedIStreamBuffer reader(nullptr);
        zosEncryptionCredentials reading;
        EXPECT_EQ(reader.Begin(&reading).GetCode(), 15);
        EXPECT_EQ(reader.TakeStream(), nullptr);
    }
}

TEST_F(zosEncryptedFileTest, UntakenStreamIsReleased)
{
    WriteBytes("plain.dat", Sample(4000));
    zpError error(0);
    zosEncryptedIFileBuffer reader(error, Name("plain.dat"));
    zosEncryptionCredentials credentials;
    ASSERT_EQ(reader.Begin(&credentials).GetCode(), 0);
    ASSERT_EQ(reader.SetCredentials(&credentials).GetCode(), 0);
    // After a successful Read the reader owns the stream until TakeStream is called, and here it
    // never is.
    ASSERT_EQ(reader.Read().GetCode(), 0);
    // The reader goes out of scope holding the stream: the sanitizer build checks the leak.
}

Bytes BytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Copies the key by its length, not up to a terminator, so the size check on it covers the whole
// key.
std::string DataKeyOf(const zosEncryptionCredentials& credentials)
{
    zpString key;
    credentials.GetDataKey(key);
    return std::string(key.GetText(), key.GetLength());
}

// The buffer has room for the largest digest OpenSSL offers and is cut to the length reported, 32
// bytes for SHA-256. That matches the MAC field from 352 to 383.
Bytes Hmac(const Bytes& key, const Bytes& data)
{
    uint8_t out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(), out, &length);
    return Bytes(out, out + length);
}

// The check worked out here from the layout: the MAC key is the HMAC of the
// label under the data key; the MAC covers the header up to the MAC and then
// the ciphertext.
TEST_F(zosEncryptedFileTest, SavedFilesCarryAnHmacOfHeaderAndCiphertext)
{
    // Runs once with a primary password and once with an empty one, as the check must be present
    // in both kinds of file.
    for (const char* password : {"tax year", ""}) {
        zosEncryptionCredentials credentials;
        credentials.SetPrimaryPassword(zpString(password));
        ASSERT_EQ(Save(credentials, Sample(100), Name("f.dat")).GetCode(), 0);
        const Bytes file = FileBytes("f.dat");
        ASSERT_EQ(file.size(), 384u + 104u);
        EXPECT_EQ(std::string(file.begin() + 344, file.begin() + 352), "HMAC-256") << password;
        // Taken after the save, because building the buffer is what draws the data key into the
        // credentials.
        const std::string dataKey = DataKeyOf(credentials);
        EXPECT_EQ(dataKey.size(), 55u);
        const Bytes macKey = Hmac(BytesOf(dataKey), BytesOf("encrypted data file integrity key"));
        // The marker at 344 to 351 is covered, the MAC itself is left out, and the ciphertext
        // follows directly. For 100 bytes of content that is 352 + 104 = 456 bytes.
        Bytes covered(file.begin(), file.begin() + 352);
        covered.insert(covered.end(), file.begin() + 384, file.end());
        EXPECT_EQ(Hmac(macKey, covered), Bytes(file.begin() + 352, file.begin() + 384)) << password;
    }
}

// Any changed, added or missing byte, in the header or the ciphertext, is
// 507 and nothing of the file is handed out, by either reader. (A changed
// initialisation vector or wrapped field already stops the password: 6.)
TEST_F(zosEncryptedFileTest, ChangedOrCutFilesAreRefusedWithNothingLoaded)
{
    // Returns a change that inverts the lowest bit of the byte at the given offset, enough to
    // alter the file by the smallest amount.
    const auto flip = [](size_t at) { return [at](Bytes& b) { b[at] ^= 0x01; }; };
    // Offsets below 384 lie in the header. Rows that alter or clear the marker show that its
    // absence does not switch the check off. The cuts, the added block and the swap keep the
    // remaining bytes valid, so only a MAC over length and order can detect them.
    const struct {
        const char* what;
        std::function<void(Bytes&)> change;
    } kChanges[] = {
        {"secondary id", flip(130)},
        {"filler", flip(250)},
        {"marker", flip(344)},
        {"marker removed", [](Bytes& b) { std::fill(b.begin() + 344, b.begin() + 352, uint8_t(0)); }},
        {"MAC", flip(360)},
        {"last header byte", flip(383)},
        {"first ciphertext byte", [](Bytes& b) { b[384] ^= 0x80; }},
        {"middle ciphertext byte", [](Bytes& b) { b[384 + 100] ^= 0x04; }},
        {"last ciphertext byte", [](Bytes& b) { b.back() ^= 0x01; }},
        {"cut by a block", [](Bytes& b) { b.resize(b.size() - 8); }},
        {"cut by a byte", [](Bytes& b) { b.resize(b.size() - 1); }},
        {"cut to the header", [](Bytes& b) { b.resize(384); }},
        {"a block added", [](Bytes& b) { b.insert(b.end(), 8, uint8_t(0)); }},
        {"two blocks swapped",
         [](Bytes& b) { std::swap_ranges(b.begin() + 384, b.begin() + 392, b.begin() + 392); }},
    };
    for (const char* password : {"tax year", ""}) {
        zosEncryptionCredentials credentials;
        credentials.SetPrimaryPassword(zpString(password));
        ASSERT_EQ(Save(credentials, Sample(200), Name("good.dat")).GetCode(), 0);
        const Bytes good = FileBytes("good.dat");
        // The untouched file must load first; otherwise a refusal below would prove nothing about
        // the change.
        ASSERT_EQ(LoadFile(Name("good.dat"), {password, ""}).read, 0);
        for (const auto& c : kChanges) {
            Bytes bad = good;
            c.change(bad);
            WriteBytes("bad.dat", bad);
            Loaded loaded = LoadFile(Name("bad.dat"), {password, ""});
            // Begin and the password still succeed, which pins the refusal to the integrity check
            // in Read and not to an earlier step.
            EXPECT_EQ(loaded.begin, 0) << c.what << " / " << password;
            EXPECT_EQ(loaded.credentials, 0) << c.what << " / " << password;
            EXPECT_EQ(loaded.read, 507) << c.what << " / " << password;
            EXPECT_FALSE(loaded.stream) << c.what << " / " << password;

            // The same bytes go through the stream reader, so both sources are held to the same
            // result.
            zosIMStream source(bad.data(), static_cast<uint32_t>(bad.size()), zosStream::kBinary);
            zosEncryptedIStreamBuffer reader(&source);
            Loaded streamed = Load(reader, {password, ""});
            EXPECT_EQ(streamed.read, 507) << c.what << " / " << password;
            EXPECT_FALSE(streamed.stream) << c.what << " / " << password;
        }
    }
}

// The attack as it was: one ciphertext byte flipped without the password
// turns SSN 123-45-6789 into 923-45-6789 (CBC flips the same byte of the next
// plain block). A file written before the check still lets it through; a file
// saved now is refused.
TEST_F(zosEncryptedFileTest, AFlippedCiphertextByteNoLongerChangesAnSsn)
{
    const std::string text = "Employee SSN 123-45-6789, wages 52000.00";
    ASSERT_EQ(text.substr(8, 6), " SSN 1"); // the first digit is byte 5 of the second block
    // '1' ^ '9' is 0x08. Decryption combines a plain block with the cipher block before it, so
    // changing byte 5 of the first cipher block changes byte 5 of the second plain block, which is
    // byte 13 of the text.
    const auto flipFirstDigit = [](Bytes& file) { file[384 + 5] ^= '1' ^ '9'; };

    Bytes old = oldfile::Write("tax year", BytesOf(text));
    flipFirstDigit(old);
    WriteBytes("old.dat", old);
    Loaded unchecked = LoadFile(Name("old.dat"), {"tax year", ""});
    ASSERT_EQ(unchecked.read, 0);
    // Only bytes 8 to 23 are compared: the first block was decrypted from the altered cipher block
    // and no longer holds readable text.
    EXPECT_EQ(std::string(unchecked.content.begin() + 8, unchecked.content.begin() + 24), " SSN 923-45-6789");

    zosEncryptionCredentials credentials;
    credentials.SetPrimaryPassword(zpString("tax year"));
    ASSERT_EQ(Save(credentials, BytesOf(text), Name("new.dat")).GetCode(), 0);
    Bytes saved = FileBytes("new.dat");
    flipFirstDigit(saved);
    WriteBytes("new.dat", saved);
    Loaded checked = LoadFile(Name("new.dat"), {"tax year", ""});
    EXPECT_EQ(checked.read, 507);
    EXPECT_FALSE(checked.stream);

    // Issue #233: zeroing the marker as well must not make the file pass for
    // one written before the check (its data key says it was written with one).
    std::fill(saved.begin() + 344, saved.begin() + 352, uint8_t(0));
    WriteBytes("new.dat", saved);
    Loaded unmarked = LoadFile(Name("new.dat"), {"tax year", ""});
    EXPECT_EQ(unmarked.read, 507);
    EXPECT_FALSE(unmarked.stream);
    // The content stays empty when no stream is handed out, so the altered number cannot have
    // reached the caller.
    EXPECT_EQ(std::string(unmarked.content.begin(), unmarked.content.end()).find("923-45-6789"),
              std::string::npos);
}

// Files written before the check read as they always did, and their next save
// writes it. One whose password the stored key schedule weakens still opens,
// but is not saved again under that password.
TEST_F(zosEncryptedFileTest, OldFilesStillReadAndGainTheCheckOnTheirNextSave)
{
    const Bytes content = BytesOf("an employer saved before the integrity check");
    // The third password holds two bytes above 0x7F, written as escapes so that the encoding of
    // this source does not matter. It opens an old file but is refused for a new save.
    for (const char* password : {"tax year", "", "J\xE9r\xF4me12"}) {
        const Bytes old = oldfile::Write(password, content);
        WriteBytes("employer.dat", old);

        zpError error(0);
        // The steps are written out instead of calling LoadFile, because the credentials filled by
        // this load are needed again for the save.
        zosEncryptedIFileBuffer reader(error, Name("employer.dat"));
        zosEncryptionCredentials credentials;
        ASSERT_EQ(reader.Begin(&credentials).GetCode(), 0);
        credentials.SetPrimaryPassword(zpString(password));
        ASSERT_EQ(reader.SetCredentials(&credentials).GetCode(), 0) << password;
        ASSERT_EQ(reader.Read().GetCode(), 0) << password;
        const Bytes read = Drain(reader.TakeStream());
        EXPECT_EQ(read, Padded(content)) << password;
        // The key unwrapped from the file is the one the old file was written with, so the
        // password really opened it.
        EXPECT_EQ(DataKeyOf(credentials), oldfile::kDataKey);

        zpError saved = Save(credentials, read, Name("employer.dat"));
        if (std::string(password) == "J\xE9r\xF4me12") {
            // 87 refuses the save, and the old file must remain as it was so that its content can
            // still be opened.
            EXPECT_EQ(saved.GetCode(), 87);
            EXPECT_EQ(FileBytes("employer.dat"), old);
            continue;
        }
        ASSERT_EQ(saved.GetCode(), 0) << password;
        const Bytes upgraded = FileBytes("employer.dat");
        // Saving the content again is all it takes to add the marker and the MAC; the password
        // stays the same.
        EXPECT_EQ(std::string(upgraded.begin() + 344, upgraded.begin() + 352), "HMAC-256") << password;
        Loaded again = LoadFile(Name("employer.dat"), {password, ""});
        EXPECT_EQ(again.read, 0) << password;
        EXPECT_EQ(again.content, Padded(content)) << password;
    }
}

// The old files' filler is random: where it happens to hold the marker, the
// MAC is tested all the same (and fails), rather than the file being trusted.
TEST_F(zosEncryptedFileTest, OldFileWithTheMarkerIsChecked)
{
    Bytes old = oldfile::Write("tax year", Sample(40));
    // Puts the marker into the filler of an otherwise valid old file. The 32 bytes behind it are
    // then taken as the MAC, do not match, and Read gives 507.
    std::memcpy(old.data() + 344, "HMAC-256", 8);
    WriteBytes("old.dat", old);
    EXPECT_EQ(LoadFile(Name("old.dat"), {"tax year", ""}).read, 507);
}

TEST_F(zosEncryptedFileTest, PasswordTheKeyScheduleWeakensIsRefusedAndNothingIsWritten)
{
    // The two passwords differ in their first characters and share the ending from 0xF4 on, so the
    // refusal does not depend on one exact word.
    for (const char* password : {"J\xE9r\xF4me12", "aaa\xF4me12"}) {
        zosEncryptionCredentials credentials;
        credentials.SetPrimaryPassword(zpString(password));
        EXPECT_EQ(Save(credentials, Sample(10), Name("f.dat")).GetCode(), 87) << password;
        // No entry of any name may exist, so neither an empty target nor a temporary file is left
        // by the refusal.
        EXPECT_EQ(CountFiles(), 0u);
    }
}

// The benchmark's switch: with the check off, saves write none and reads
// test none; with it on again, such a file is refused for lacking it.
TEST_F(zosEncryptedFileTest, BenchmarkSwitchLeavesTheCheckOut)
{
    zosEncryptionCredentials credentials;
    credentials.SetPrimaryPassword(zpString("pw"));
    // The switch is static and so applies to the whole process. Both results are collected first
    // and checked only after it is on again, since a failing ASSERT would leave the function and
    // keep the check off for later tests.
    zosEncryptedMac::SetEnabledForBenchmark(false);
    zpError saved = Save(credentials, Sample(30), Name("f.dat"));
    Loaded off = LoadFile(Name("f.dat"), {"pw", ""});
    zosEncryptedMac::SetEnabledForBenchmark(true);
    ASSERT_EQ(saved.GetCode(), 0);
    EXPECT_EQ(off.read, 0);
    const Bytes file = FileBytes("f.dat");
    EXPECT_NE(std::string(file.begin() + 344, file.begin() + 352), "HMAC-256");
    // The password is right and the content unchanged. The refusal comes only from the missing
    // check, which a file saved by the current writer is expected to carry.
    EXPECT_EQ(LoadFile(Name("f.dat"), {"pw", ""}).read, 507);
}

} // namespace
