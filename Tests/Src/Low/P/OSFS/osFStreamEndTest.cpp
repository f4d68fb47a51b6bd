// End of a file stream at and around its buffer's boundary.
#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/OSFS/osMStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Src/Low/P/OSFS/osTestDir.h"

namespace {

constexpr uint32_t kBin = zosStream::kBinary;
constexpr uint32_t kPlainOpen = 4;
constexpr size_t kBuffer = zosStream::kBufferSize;

std::string Counting(size_t n)
{
    std::string bytes;
    for (size_t i = 0; i < n; ++i)
        bytes += static_cast<char>((i + 1) & 0xFF);
    return bytes;
}

// Byte by byte: 0 until the last byte is taken, 146 on exactly that read.
TEST(ZosIFStreamEnd, ReportedWithTheLastByteAroundTheBufferSize)
{
    ScratchDir scratch;
    for (size_t size : {size_t{1}, kBuffer - 1, kBuffer, kBuffer + 1, 2 * kBuffer, 2 * kBuffer + 3}) {
        SCOPED_TRACE(size);
        scratch.Write("f.dat", Counting(size));
        zpError error(0);
        zosIFStream in(error, scratch.Name("f.dat").c_str(), kBin, kPlainOpen);
        ASSERT_TRUE(error.IsOK()) << error.GetCode();
        size_t early = 0;
        size_t wrong = 0;
        for (size_t i = 0; i < size; ++i) {
            unsigned char byte = 0;
            in >> byte;
            wrong += byte != ((i + 1) & 0xFF);
            if (i + 1 < size)
                early += in.GetStatus().GetCode() != 0;
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(early, 0u) << "a status before the last byte";
        EXPECT_EQ(in.GetStatus().GetCode(), 146);
        EXPECT_EQ(in.GetPosition(), size);
    }
}

// A value split across a refill is whole; one cut by the end is an error.
TEST(ZosIFStreamEnd, ValuesAcrossTheRefillAndCutByTheEnd)
{
    ScratchDir scratch;
    const struct {
        size_t size;
        Error_t_t afterLast;
        unsigned int last;
    } cases[] = {
        {kBuffer + 2, 146, 0},               // the 4 bytes straddle the refill
        {kBuffer, zosStream::kTruncatedValue, 77}, // only 2 of 4 bytes are there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::string bytes(kBuffer - 2, 'a');
        bytes += std::string("\x01\x02\x03\x04", 4);
        bytes.resize(c.size);
        scratch.Write("v.dat", bytes);
        zpError error(0);
        zosIFStream in(error, scratch.Name("v.dat").c_str(), kBin, kPlainOpen);
        ASSERT_TRUE(error.IsOK());
        for (size_t i = 0; i < kBuffer - 2; ++i) {
            char skip = 0;
            in >> skip;
        }
        ASSERT_EQ(in.GetStatus().GetCode(), 0);
        unsigned int value = 77;
        in >> value;
        EXPECT_EQ(in.GetStatus().GetCode(), c.afterLast);
        EXPECT_EQ(value, c.afterLast == 146 ? 0x01020304u : c.last);
    }
}

} // namespace

// Whole lines of any length from a file and from memory, the last one without its line end.
TEST(ZosStreamWholeLines, LongLinesCrLfAndAnUnendedLastLine)
{
    const std::string longLine(3 * kBuffer + 5, 'x');
    const std::string text = "V042\r\n" + longLine + "\n\nlast";
    const std::vector<std::string> expected = {"V042", "", longLine, "", "last"};
    ScratchDir scratch;
    scratch.Write("lines.txt", text);
    zpError error(0);
    zosIFStream file(error, scratch.Name("lines.txt").c_str(), kBin, kPlainOpen);
    ASSERT_TRUE(error.IsOK()) << error.GetCode();
    std::string copy = text;
    zosIMStream memory(copy.data(), uint32_t(copy.size()), kBin | zosStream::kInput);
    for (zosStream* in : {static_cast<zosStream*>(&file), static_cast<zosStream*>(&memory)}) {
        std::vector<std::string> lines;
        std::string line;
        while (in->GetStatus().IsOK()) {
            in->ReadLine(line);
            lines.push_back(line);
        }
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(in->GetStatus().GetCode(), 146);
        EXPECT_EQ(in->ReadLine(line), 0u);
    }
}
