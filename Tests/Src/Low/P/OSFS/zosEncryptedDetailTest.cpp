// The steps both decrypting readers share: their guards, their order, and
// that every error still names the reader it came from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "Platform/Win32/Win32File.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosEncryptedIFileBuffer.h"
#include "Src/Low/P/OSFS/zosEncryptedIStreamBuffer.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Support/TempFolder.h"

namespace {

// HasContext compares these for exact equality, so they must match the source name recorded in a
// context, which has no file extension. Both readers give the same texts, so this name is what
// tells their errors apart.
const char kFileReader[] = "Src/Low/P/OSFS/zosEncryptedIFileBuffer";
const char kStreamReader[] = "Src/Low/P/OSFS/zosEncryptedIStreamBuffer";

// Whether a message context with this text names this source.
bool HasContext(const zpError& error, const char* sourceFile, const char* text)
{
    // An error without an exception carries no contexts, so the answer is no and the walk below
    // can rely on a non-null exception.
    if (error.GetException() == nullptr)
        return false;
    // The whole chain is searched, because other contexts may come before the wanted one.
    for (const zpErrorContextBase* c = error.GetException()->GetContexts(); c != nullptr; c = c->GetNext()) {
        // The cast yields null for other kinds of context, which are passed over. Text and source
        // name are tested for null before a std::string is built from them, since building one
        // from null is undefined.
        const auto* message = dynamic_cast<const zpCStringContext*>(c);
        if (message != nullptr && message->GetText() != nullptr && std::string(message->GetText()) == text &&
            c->GetSourceFile() != nullptr && std::string(c->GetSourceFile()) == sourceFile)
            return true;
    }
    return false;
}

TEST(zosEncryptedReaders, StreamReaderGuardsNameTheStreamReader)
{
    zosEncryptionCredentials credentials;
    {
        // Without a source, Begin and Read both give 15. Read would give 6 for missing
        // credentials, so the source guard has to run before the order guard.
        zosEncryptedIStreamBuffer reader(nullptr);
        zpError begin = reader.Begin(&credentials);
        EXPECT_EQ(begin.GetCode(), 15);
        EXPECT_TRUE(HasContext(begin, kStreamReader, "no source stream"));
        zpError read = reader.Read();
        EXPECT_EQ(read.GetCode(), 15);
        EXPECT_TRUE(HasContext(read, kStreamReader, "no source stream"));
    }
    std::vector<uint8_t> plain(400, 0x5A);
    zosIMStream source(plain.data(), static_cast<uint32_t>(plain.size()), zosStream::kBinary);
    zosEncryptedIStreamBuffer reader(&source);
    // The braced entries are evaluated from top to bottom on one reader, and the results are
    // compared afterwards. A new row that calls Begin successfully would change what the later
    // rows return. The last row shows that null credentials are reported ahead of the missing
    // header.
    struct Case {
        zpError error;
        Error_t_t code;
        const char* text;
    } cases[] = {
        {reader.SetCredentials(&credentials), 6, "credentials given before the header was read"},
        {reader.Read(), 6, "the credentials were not accepted"},
        {reader.Begin(nullptr), 6, "no credentials"},
        {reader.SetCredentials(nullptr), 6, "no credentials"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.GetCode(), c.code) << c.text;
        EXPECT_TRUE(HasContext(c.error, kStreamReader, c.text)) << c.text;
    }
}

TEST(zosEncryptedReaders, FailedBeginWithdrawsAcceptedCredentials)
{
    // 400 bytes are more than the 384 of a header and do not start with the file tag, so the
    // reader takes them as plain data and the first round succeeds.
    std::vector<uint8_t> plain(400, 0x5A);
    zosIMStream source(plain.data(), static_cast<uint32_t>(plain.size()), zosStream::kBinary);
    zosEncryptedIStreamBuffer reader(&source);
    zosEncryptionCredentials credentials;
    ASSERT_EQ(reader.Begin(&credentials).GetCode(), 0);
    ASSERT_EQ(reader.SetCredentials(&credentials).GetCode(), 0);
    // Starting over without credentials leaves the reader where it began.
    EXPECT_EQ(reader.Begin(nullptr).GetCode(), 6);
    EXPECT_EQ(reader.Read().GetCode(), 6);
    // Even valid credentials are refused now: the failed Begin also cancelled the header read in
    // the first round.
    EXPECT_EQ(reader.SetCredentials(&credentials).GetCode(), 6);
    EXPECT_EQ(reader.TakeStream(), nullptr);
}

TEST(zosEncryptedReaders, FileReaderErrorsNameTheFileReader)
{
    // mkdtemp writes the final name into the buffer it is given, so the string must be writable
    // and must outlive the pointer into it.
    std::string patternText = fvtest::TempPattern("fvreader");
    char* pattern = patternText.data();
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string missing = std::string(pattern) + "/missing.dat";
    zpError error(0);
    // The file was never created, yet construction succeeds; the failure appears only when Begin
    // reads the header.
    zosEncryptedIFileBuffer reader(error, zpString(fvplatform::ToFrameworkPath(missing)));
    ASSERT_EQ(error.GetCode(), 0);
    zosEncryptionCredentials credentials;

    zpError begin = reader.Begin(&credentials);
    EXPECT_TRUE(begin.IsError());
    // 15 stands for a reader without a usable source, and a file that cannot be opened has to stay
    // distinct from that.
    EXPECT_NE(begin.GetCode(), 15);
    EXPECT_TRUE(HasContext(begin, kFileReader, "reading the header"));

    zpError early = reader.SetCredentials(&credentials);
    EXPECT_EQ(early.GetCode(), 6);
    EXPECT_TRUE(HasContext(early, kFileReader, "credentials given before the header was read"));
    zpError read = reader.Read();
    EXPECT_EQ(read.GetCode(), 6);
    EXPECT_TRUE(HasContext(read, kFileReader, "the credentials were not accepted"));
    EXPECT_EQ(reader.TakeStream(), nullptr);
    // rmdir removes only an empty folder, which is enough because nothing was written here.
    rmdir(pattern);
}

TEST(zosEncryptedReaders, FileReaderAfterAnEarlierErrorIsNotConstructed)
{
    // The constructor leaves an error already present as it was, here 5, and the later steps then
    // report 15 instead of trying the file.
    zpError error(5);
    zosEncryptedIFileBuffer reader(error, zpString("/any/name.dat"));
    EXPECT_EQ(error.GetCode(), 5);
    zosEncryptionCredentials credentials;
    zpError begin = reader.Begin(&credentials);
    EXPECT_EQ(begin.GetCode(), 15);
    EXPECT_TRUE(HasContext(begin, kFileReader, "the reader was not constructed"));
    EXPECT_EQ(reader.Read().GetCode(), 15);
    EXPECT_EQ(reader.TakeStream(), nullptr);
}

} // namespace
