/*
 * Writes gzip files through the stream into a scratch folder and checks them from two sides: with
 * the system's gzip program and with a second stream opened for input. Several tests take that
 * path through WriteThrough and ReadThrough; the others hold a stream themselves to look at its
 * status codes. An output stream must be closed or destroyed before its file is read, because that
 * is when the gzip trailer gets written.
 */
#include "Src/High/SS/XMLConv/zxmlconvZLibFStream.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Src/Low/P/Primary/pString.h"
#include "Tests/Src/Low/P/OSFS/osTestDir.h"

namespace {

constexpr uint32_t kOut = zosStream::kOutput;
constexpr uint32_t kIn = zosStream::kInput;

// About 200 KB of text that compresses like conversion output.
std::string SampleText()
{
    std::string text;
    // The size ends the loop, not a count, so the text passes 204800 bytes by less than one
    // record. The modulus scatters the ids: i = 13 gives 102947 % 100003 = 2944.
    for (int i = 0; text.size() < 200 * 1024; ++i)
        text += "<Employee id=\"" + std::to_string(i * 7919 % 100003) + "\"><Wages>" + std::to_string(i * 31) +
                ".00</Wages></Employee>\r\n";
    return text;
}

// ASSERT_EQ returns from this helper only, which is why it must return void; after a failed open
// the calling test still goes on.
void WriteThrough(const std::string& name, const std::string& bytes, int level)
{
    zpError e(0);
    zxmlconvZLibFStream out(e, kOut, name.c_str(), level);
    ASSERT_EQ(e.GetCode(), 0);
    zosRawBlock block;
    block.length = static_cast<uint32_t>(bytes.size());
    // The same block type is filled by reads, so its data pointer is not const and the cast is
    // needed here.
    block.data = const_cast<char*>(bytes.data());
    out << block;
    // Closing by hand gives a status to check, which a destructor cannot return.
    EXPECT_EQ(out.Close().GetCode(), 0);
}

// What gzip itself makes of the file.
std::string GunzipOf(const std::string& host)
{
    // The quotes keep a path with spaces together as one shell word.
    std::string command = "gzip -dc '" + host + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    if (pipe == nullptr)
        return "(no gzip)";
    char buffer[8192];
    size_t got = 0;
    // The pipe is drained before pclose; closing it early could end gzip with a broken pipe and a
    // non-zero status. The texts in parentheses match no expected content, so a failed run shows
    // up as a mismatch.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    const int status = ::pclose(pipe);
    return status == 0 ? out : "(gzip failed)";
}

// Everything the stream hands out, and its status at the end.
std::string ReadThrough(const std::string& name, Error_t_t& openCode, Error_t_t& endCode)
{
    zpError e(0);
    zxmlconvZLibFStream in(e, kIn, name.c_str());
    openCode = e.GetCode();
    std::string bytes;
    // The status is tested before each read, so a stream that already has an error after the open
    // gives an empty string. The read that meets the end may still deliver bytes, and they are
    // appended before the next test.
    while (in.GetStatus().IsOK()) {
        char piece[65536];
        zosRawBlock block;
        block.length = sizeof piece;
        block.data = piece;
        in >> block;
        // On the way in length is the room in piece, afterwards the number of bytes delivered, so
        // a short last read adds no stale bytes.
        bytes.append(piece, block.length);
    }
    endCode = in.GetStatus().GetCode();
    return bytes;
}

// The name becomes the suffix of the test name, so it must be unique and made of letters, digits
// or underscores. Level -1 is zlib's default level.
struct RoundTrip {
    const char* name;
    bool empty;
    int level;
};

class ZLibRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(ZLibRoundTrip, GzipAndTheStreamReadBackEveryByte)
{
    ScratchDir dir;
    const std::string text = GetParam().empty ? std::string() : SampleText();
    WriteThrough(dir.Name("out.xml.gz"), text, GetParam().level);

    // EXPECT_TRUE on the comparison keeps a failure from printing 200 KB of text twice.
    EXPECT_TRUE(GunzipOf(dir.HostName("out.xml.gz")) == text);
    Error_t_t openCode = 0, endCode = 0;
    const std::string back = ReadThrough(dir.Name("out.xml.gz"), openCode, endCode);
    EXPECT_EQ(back.size(), text.size());
    EXPECT_TRUE(back == text);
    // The end of a compressed file is 119, not the end-of-stream 146; an empty
    // file shows it as soon as the first buffer is filled at the open.
    EXPECT_EQ(endCode, zxmlconvZLibFStream::kErrNotRead);
    EXPECT_EQ(openCode, text.empty() ? zxmlconvZLibFStream::kErrNotRead : 0);
    if (!text.empty()) {
        // About 51 KB for 200 KB of text, a bound that level 1 has to meet as well.
        EXPECT_LT(dir.Read("out.xml.gz").size(), text.size() / 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ZLibRoundTrip,
                         ::testing::Values(RoundTrip{"Empty", true, -1}, RoundTrip{"Level1", false, 1},
                                           RoundTrip{"Level9", false, 9}, RoundTrip{"DefaultLevel", false, -1}),
                         [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

TEST(ZLibFStream, DestructorWritesTheTrailer)
{
    ScratchDir dir;
    {
        zpError e(0);
        zxmlconvZLibFStream out(e, kOut, dir.Name("d.gz").c_str(), 6);
        ASSERT_EQ(e.GetCode(), 0);
        // There is no Close: leaving the block runs the destructor, and gzip reports success only
        // for a file with its check sum and length in place.
        out << "<a>written</a>";
    }
    EXPECT_EQ(GunzipOf(dir.HostName("d.gz")), "<a>written</a>");
}

TEST(ZLibFStream, OutputFileIsPrivate)
{
    ScratchDir dir;
    WriteThrough(dir.Name("p.gz"), "personal data", -1);
    struct stat st;
    ASSERT_EQ(::stat(dir.HostName("p.gz").c_str(), &st), 0);
    // The mask drops the file type bits. A file created with mode 0666 under umask 022 would show
    // 0644 and fail here.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(ZLibFStream, MissingFolderIs145AtConstruction)
{
    ScratchDir dir;
    zpError e(0);
    zxmlconvZLibFStream out(e, kOut, dir.Name("no\\such\\out.gz").c_str());
    EXPECT_EQ(e.GetCode(), zxmlconvZLibFStream::kErrOpen);
    EXPECT_EQ(out.GetStatus().GetCode(), zxmlconvZLibFStream::kErrOpen);
    // Output after the failed open must neither crash nor replace the first error, which Close
    // reports again.
    out << "ignored";
    EXPECT_EQ(out.Close().GetCode(), zxmlconvZLibFStream::kErrOpen);
}

TEST(ZLibFStream, ExistingFileOrLinkIsNotWrittenThrough)
{
    ScratchDir dir;
    dir.Write("victim", "keep me");
    ASSERT_EQ(::symlink(dir.HostName("victim").c_str(), dir.HostName("link.gz").c_str()), 0);
    // One name is the file itself and the other a link to it. Both opens must fail, and the
    // content is checked after both attempts, so truncation would be noticed too.
    for (const char* leaf : {"victim", "link.gz"}) {
        zpError e(0);
        zxmlconvZLibFStream out(e, kOut, dir.Name(leaf).c_str());
        EXPECT_EQ(e.GetCode(), zxmlconvZLibFStream::kErrOpen) << leaf;
    }
    EXPECT_EQ(dir.Read("victim"), "keep me");
}

TEST(ZLibFStream, MissingInputIs145)
{
    ScratchDir dir;
    zpError e(0);
    zxmlconvZLibFStream in(e, kIn, dir.Name("absent.gz").c_str());
    EXPECT_EQ(e.GetCode(), zxmlconvZLibFStream::kErrOpen);
    zpError d(0);
    // POSIX allows a folder to be opened for reading, so a successful open call alone is not
    // enough to accept the input. The separate zpError keeps the first result out of this check.
    zxmlconvZLibFStream folder(d, kIn, dir.Path().c_str());
    EXPECT_EQ(d.GetCode(), zxmlconvZLibFStream::kErrOpen);
}

TEST(ZLibFStream, NoPositioning)
{
    ScratchDir dir;
    zpError e(0);
    zxmlconvZLibFStream out(e, kOut, dir.Name("pos.gz").c_str());
    ASSERT_EQ(e.GetCode(), 0);
    EXPECT_EQ(out.SetPosition(0).GetCode(), zxmlconvZLibFStream::kErrNoPosition);
    EXPECT_EQ(out.GetPosition(), 0u);
    zpString name;
    EXPECT_EQ(out.GetName(name).GetCode(), 0);
    // The constructor got a pointer into a temporary string, so a match here means the stream
    // holds its own copy of the name.
    EXPECT_EQ(std::string(name.GetText()), dir.Name("pos.gz"));
    // Only kOut was passed in; the binary flag has to come from the stream.
    EXPECT_EQ(out.GetMode() & zosStream::kBinary, zosStream::kBinary);
}

TEST(ZLibFStream, WriteOnAnInputStreamIs140)
{
    ScratchDir dir;
    WriteThrough(dir.Name("w.gz"), "abc", -1);
    zpError e(0);
    zxmlconvZLibFStream in(e, kIn, dir.Name("w.gz").c_str());
    ASSERT_EQ(e.GetCode(), 0);
    EXPECT_EQ(in.RawWrite("x", 1).GetCode(), zxmlconvZLibFStream::kErrInputStream);
    EXPECT_EQ(in.GetStatus().GetCode(), zxmlconvZLibFStream::kErrInputStream);
}

TEST(ZLibFStream, TypedReadsGetTheLastBytes)
{
    ScratchDir dir;
    {
        zpError e(0);
        zxmlconvZLibFStream out(e, kOut, dir.Name("t.gz").c_str());
        ASSERT_EQ(e.GetCode(), 0);
        out << static_cast<uint16_t>(0x1234) << static_cast<uint16_t>(0xBEEF);
    }
    zpError e(0);
    zxmlconvZLibFStream in(e, kIn, dir.Name("t.gz").c_str());
    ASSERT_EQ(e.GetCode(), 0);
    uint16_t a = 0, b = 0, c = 0;
    in >> a >> b;
    EXPECT_EQ(a, 0x1234);
    EXPECT_EQ(b, 0xBEEF);
    // Four bytes were written and four are read. Reaching the end exactly is no error; only the
    // next read, which finds nothing, sets 119.
    EXPECT_EQ(in.GetStatus().GetCode(), 0);
    in >> c;
    EXPECT_EQ(c, 0);
    EXPECT_EQ(in.GetStatus().GetCode(), zxmlconvZLibFStream::kErrNotRead);
}

TEST(ZLibFStream, DamagedFileEndsWith119)
{
    ScratchDir dir;
    const std::string text = SampleText();
    WriteThrough(dir.Name("full.gz"), text, 9);
    const std::string whole = dir.Read("full.gz");
    // Cut in the middle of the deflate data, and with a byte of it flipped.
    std::string flipped = whole;
    // XOR with a non-zero value always changes the byte, whatever it was.
    flipped[whole.size() / 2] = static_cast<char>(flipped[whole.size() / 2] ^ 0x55);
    dir.Write("cut.gz", whole.substr(0, whole.size() / 2));
    dir.Write("flipped.gz", flipped);
    Error_t_t openCode = 0, endCode = 0;
    const std::string cut = ReadThrough(dir.Name("cut.gz"), openCode, endCode);
    EXPECT_EQ(endCode, zxmlconvZLibFStream::kErrNotRead);
    EXPECT_LT(cut.size(), text.size());
    EXPECT_TRUE(cut == text.substr(0, cut.size()));
    // Deflate finds the damage only as it goes (at the latest at the check
    // sum): the read stops with 119, whatever it handed out before.
    const std::string bad = ReadThrough(dir.Name("flipped.gz"), openCode, endCode);
    EXPECT_EQ(endCode, zxmlconvZLibFStream::kErrNotRead);
    // Damaged data can inflate to wrong or extra bytes, so the content is not compared and the
    // size may exceed the original by up to one buffer.
    EXPECT_LE(bad.size(), text.size() + zosStream::kBufferSize);
}

} // namespace
