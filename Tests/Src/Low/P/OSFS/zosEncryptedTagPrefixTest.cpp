// Plain data that only starts like a credentials block is still plain.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosEncryptedIFileBuffer.h"
#include "Src/Low/P/OSFS/zosEncryptedIStreamBuffer.h"
#include "Tests/Src/Low/P/OSFS/osTestDir.h"

namespace {

// Passes texts that resemble the tag through the stream reader and the file reader and expects
// their bytes back unchanged. Load drives either reader through Begin, SetCredentials, Read and
// TakeStream, and stops at the first nonzero code. The codes start at 11, so an 11 in the result
// marks a step that was not reached. The last test covers inputs that Begin must refuse, with 507
// or 119.
struct Outcome {
    Error_t_t begin = 11;
    Error_t_t credentials = 11;
    Error_t_t read = 11;
    std::string content;
};

Outcome Load(zosEncryptedIBuffer& reader)
{
    Outcome out;
    zosEncryptionCredentials credentials;
    credentials.SetPrimaryPassword(zpString("any password"));
    out.begin = reader.Begin(&credentials).GetCode();
    if (out.begin != 0)
        return out;
    out.credentials = reader.SetCredentials(&credentials).GetCode();
    if (out.credentials != 0)
        return out;
    out.read = reader.Read().GetCode();
    // TakeStream hands the stream over to the caller, so it is deleted below once its bytes are
    // copied.
    zosIMStream* stream = reader.TakeStream();
    if (stream != nullptr) {
        std::vector<char> bytes(stream->GetBufferSize());
        uint32_t count = 0;
        stream->Read(bytes.data(), static_cast<uint32_t>(bytes.size()), count);
        // Only the count that Read reports is kept, so a short read shows up as a content
        // mismatch.
        out.content.assign(bytes.data(), count);
        delete stream;
    }
    return out;
}

// Texts that begin like the tag "XJFN" 1 1 without carrying it.
std::vector<std::string> TagLikePlainTexts()
{
    // The lengths lie on both sides of the 384-byte header: 1, 2, 3, 304 and 383 are below it, 504
    // and 404 above. The text with the leading zero byte needs its explicit length of 4, since a
    // plain C string would end at once.
    return {"X", "XJ", "XJF", "XJFn" + std::string(300, 'a'), "XJFM" + std::string(379, 'b'),
            "xJFN" + std::string(500, 'c'), std::string("\0JFN", 4) + std::string(400, 'd')};
}

// The stream reader takes a whole header's length first: a shorter source is
// 119 whatever it holds.
TEST(zosEncryptedTagPrefix, StreamReaderDeliversThemUnchanged)
{
    for (std::string text : TagLikePlainTexts()) {
        SCOPED_TRACE(text.substr(0, 4) + " / " + std::to_string(text.size()));
        zosIMStream source(text.data(), static_cast<uint32_t>(text.size()), zosStream::kBinary);
        zosEncryptedIStreamBuffer reader(&source);
        Outcome out = Load(reader);
        if (text.size() < 384) {
            EXPECT_EQ(out.begin, 119);
            continue;
        }
        EXPECT_EQ(out.begin, 0);
        EXPECT_EQ(out.credentials, 0);
        EXPECT_EQ(out.read, 0);
        EXPECT_EQ(out.content, text);
    }
}

TEST(zosEncryptedTagPrefix, FileReaderDeliversThemUnchanged)
{
    ScratchDir scratch;
    // Here even the one-byte text must load, because the file reader sets no minimum length for
    // plain data.
    for (const std::string& text : TagLikePlainTexts()) {
        SCOPED_TRACE(text.substr(0, 4) + " / " + std::to_string(text.size()));
        scratch.Write("plain.dat", text);
        zpError error(0);
        zosEncryptedIFileBuffer reader(error, zpString(scratch.Name("plain.dat").c_str()));
        ASSERT_TRUE(error.IsOK());
        Outcome out = Load(reader);
        EXPECT_EQ(out.begin, 0);
        EXPECT_EQ(out.credentials, 0);
        EXPECT_EQ(out.read, 0);
        EXPECT_EQ(out.content, text);
    }
}

// The whole tag with a damaged version is an error, short or long.
TEST(zosEncryptedTagPrefix, FullTagWithWrongVersionIsAnError)
{
    // The first two texts have 406 bytes, enough for a header, so the wrong version byte decides.
    // The third has a correct tag but only 14 bytes in all, so its length decides.
    const struct {
        std::string text;
        Error_t_t code;
    } cases[] = {
        {std::string("XJFN\x01\x02", 6) + std::string(400, 'e'), 507},
        {std::string("XJFN\x02\x01", 6) + std::string(400, 'e'), 507},
        {std::string("XJFN\x01\x01", 6) + std::string(8, 'e'), 119},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        zosIMStream source(text.data(), static_cast<uint32_t>(text.size()), zosStream::kBinary);
        zosEncryptedIStreamBuffer reader(&source);
        EXPECT_EQ(Load(reader).begin, c.code) << text.size();
    }
}

} // namespace
