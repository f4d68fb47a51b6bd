// The e-file output stream over memory: translation, record pages and their
// lines, header and trailer procedures, and the sticky status.
#include "Src/High/SS/EFConv/efStream.h"

#include "Src/High/SS/EFConv/efData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/Support/TempFolder.h"

namespace {

// Writes a fixed header and trailer through the stream it runs for.
class FixedRunner : public zefProcedureRunner {
public:
    zpError CallProcedure(uint16_t number) override
    {
        if (fail)
            return zpError(11670);
        if (stream != nullptr)
            stream->PutText(number == 1 ? "<H a>" : "<T>");
        return zpError(0);
    }
    zefOFStream* stream = nullptr;
    bool fail = false;
};

std::string Taken(zefOFStream& out)
{
    std::unique_ptr<zosExpandableBuffer> buffer(out.DetachMemoryBuffer());
    if (!buffer || buffer->GetData() == nullptr)
        return "";
    return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength());
}

zefRecordLayout Layout(uint16_t width, uint16_t length, uint16_t pages, uint16_t digits, uint16_t start,
                       uint16_t step, uint16_t header = 65535, uint16_t trailer = 65535)
{
    return {width, length, pages, digits, start, step, header, trailer};
}

TEST(EFileStream, RecordPagesAndLines)
{
    struct {
        const char* name;
        zefRecordLayout layout;
        std::string record;
        std::string output;
    } cases[] = {
        {"numbered lines", Layout(10, 100, 1, 3, 1, 1), std::string(25, 'x'),
         "[001]xxxxxxxxxx[002]xxxxxxxxxx[003]xxxxx"},
        {"no prefix", Layout(10, 100, 1, 3, 0, 0), std::string(12, 'y'), "yyyyyyyyyyyy"},
        {"wider number", Layout(4, 100, 1, 2, 1234, 1), "abcde", "[1234]abcd[1235]e"},
        {"header and trailer", Layout(5, 100, 1, 0, 0, 0, 1, 2), "abc", "<H a>abc<T>"},
    };
    for (const auto& c : cases) {
        zpError err(0);
        zefOFStream out(err);
        ASSERT_TRUE(err.IsOK());
        FixedRunner runner;
        runner.stream = &out;
        out.BeginRecord(err, c.layout, &runner);
        out.PutText(c.record.c_str());
        EXPECT_EQ(out.EndRecord(err), 1) << c.name;
        EXPECT_TRUE(err.IsOK()) << c.name;
        EXPECT_EQ(Taken(out), c.output) << c.name;
    }
}

TEST(EFileStream, TranslationSkipsTheProcedures)
{
    zpError err(0);
    zefOFStream out(err);
    out.AddTranslation(err, 'a', 'b');
    out.AddTranslation(err, 'a', 'c');
    FixedRunner runner;
    runner.stream = &out;
    out.PutOpenTag();
    out.PutChar('a');
    out.PutCloseTag();
    out.BeginRecord(err, Layout(20, 50, 1, 0, 0, 0, 1, 65535), &runner);
    out.PutOpenTag();
    out.PutText("a");
    out.PutCloseTag();
    out.EndRecord(err);
    EXPECT_EQ(Taken(out), "[c]<H a>{c}");
    out.ClearTranslations();
}

// A text goes out as its characters one by one would: translated, across the
// memory stream's buffer and the record's page breaks.
TEST(EFileStream, LongTextMatchesCharacterByCharacter)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text.push_back(char('a' + i % 26));
    for (bool translate : {false, true})
        for (bool record : {false, true}) {
            std::string outputs[3];
            for (int whole = 0; whole < 3; ++whole) {
                zpError err(0);
                zefOFStream out(err);
                if (translate) {
                    out.AddTranslation(err, 'a', 'A');
                    out.AddTranslation(err, 'q', '-');
                }
                if (record)
                    out.BeginRecord(err, Layout(70, 6000, 1, 3, 1, 1), nullptr);
                if (whole == 2) {
                    // Counted pieces of a longer text.
                    for (size_t at = 0; at < text.size(); at += 255)
                        out.PutText(text.c_str() + at, uint16_t(std::min<size_t>(255, text.size() - at)));
                } else if (whole) {
                    out.PutText(text.c_str());
                } else {
                    for (char c : text)
                        out.PutChar(c);
                }
                if (record) {
                    EXPECT_EQ(out.EndRecord(err), 1);
                }
                EXPECT_TRUE(err.IsOK());
                outputs[whole] = Taken(out);
            }
            EXPECT_EQ(outputs[1], outputs[0]) << "translate " << translate << " record " << record;
            EXPECT_EQ(outputs[2], outputs[0]) << "translate " << translate << " record " << record;
            EXPECT_GE(outputs[1].size(), text.size());
            EXPECT_EQ(outputs[1].find('a') == std::string::npos, translate);
        }
}

TEST(EFileStream, EmptyRecordsBreakPointsAndFailures)
{
    zpError err(0);
    {
        zefOFStream out(err);
        out.BeginRecord(err, Layout(10, 20, 1, 0, 0, 0), nullptr);
        EXPECT_EQ(out.EndRecord(err), 0);  // no page
        EXPECT_EQ(Taken(out), "");
    }
    {
        // Two pages cut at the break point; the rest carries over.
        zefOFStream out(err);
        out.BeginRecord(err, Layout(10, 6, 3, 1, 1, 1), nullptr);
        out.PutText("abcd");
        out.SetBreakPoint();
        out.PutText("efgh");
        EXPECT_EQ(out.GetPageNumber(), 2);
        EXPECT_EQ(out.EndRecord(err), 2);
        EXPECT_TRUE(err.IsOK());
        EXPECT_EQ(Taken(out), "[1]abcd[1]efgh");
        EXPECT_EQ(out.GetPageNumber(), 0);
    }
    {
        // A unit larger than the buffer: 11660, and nothing more is written.
        zefOFStream out(err);
        out.BeginRecord(err, Layout(10, 4, 3, 0, 0, 0), nullptr);
        out.PutText("abcdef");
        EXPECT_EQ(out.GetStatus().GetCode(), 11660);
        zpError end(0);
        out.EndRecord(end);
        EXPECT_EQ(end.GetCode(), 11660);
        out.PutText("more");
        EXPECT_EQ(Taken(out), "");
    }
    {
        // More pages than allowed: 11659.
        zefOFStream out(err);
        out.BeginRecord(err, Layout(10, 2, 1, 0, 0, 0), nullptr);
        out.PutText("ab");
        out.SetBreakPoint();
        out.PutText("cd");
        out.SetBreakPoint();
        out.PutText("e");
        EXPECT_EQ(out.GetStatus().GetCode(), 11659);
        zpError end(0);
        out.EndRecord(end);
        EXPECT_EQ(Taken(out), "ab");
    }
    {
        // A failing header procedure becomes the status.
        zefOFStream out(err);
        FixedRunner runner;
        runner.fail = true;
        out.BeginRecord(err, Layout(10, 10, 1, 0, 0, 0, 1, 2), &runner);
        out.PutText("abc");
        zpError end(0);
        out.EndRecord(end);
        EXPECT_EQ(end.GetCode(), 11670);
    }
}

TEST(EFileStream, PositionsAndSeek)
{
    zpError err(0);
    zefOFStream out(err);
    out.PutText("12345");
    EXPECT_EQ(out.GetPosition(), 5u);
    out.BeginRecord(err, Layout(10, 8, 1, 0, 0, 0), nullptr);
    out.PutText("abc");
    EXPECT_EQ(out.GetPosition(), 8u);
    ASSERT_TRUE(out.Seek(err, 6).IsOK());
    out.PutChar('X');
    EXPECT_EQ(out.Seek(err, 20).GetCode(), 11660);  // outside the record buffer
    EXPECT_EQ(out.Seek(err, 2).GetCode(), 11660);
    zpError end(0);
    out.EndRecord(end);
    EXPECT_EQ(end.GetCode(), 11660);
    EXPECT_EQ(Taken(out), "12345");
}

TEST(EFileStream, FileTarget)
{
    std::string patternText = fvtest::TempPattern("efstream");
    char* pattern = patternText.data();
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/out.txt";
    {
        zpError err(0);
        zefOFStream out(err, zpString(path.c_str()));
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        out.PutText("[RA]1");
        out.Flush();
        EXPECT_EQ(out.DetachMemoryBuffer(), nullptr);
        EXPECT_TRUE(out.GetStatus().IsOK());
    }
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char text[16] = {};
    EXPECT_EQ(fread(text, 1, sizeof(text), f), 5u);
    fclose(f);
    EXPECT_STREQ(text, "[RA]1");
    std::remove(path.c_str());
    rmdir(pattern);
}

}  // namespace

namespace {

std::string Output(zefOFStream& out)
{
    std::unique_ptr<zosExpandableBuffer> buffer(out.DetachMemoryBuffer());
    return buffer && buffer->GetData() ? std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength())
                                       : "";
}

// Writes text until the stream stands at position.
void PadTo(zefOFStream& out, uint32_t position)
{
    while (out.GetPosition() < position)
        out.PutChar('.');
}

TEST(EFileLengthFields, FilledInAfterTheFactInAnyOrder)
{
    const char* orders[] = {"POC", "OCP", "OPC"};
    for (const char* order : orders) {
        zpError err(0);
        zefOFStream out(err);
        zefDataList list;
        list.SetStream(&out);
        // The placeholder stands at 10, the stretch runs from 14 to 37, whatever the order of the steps.
        PadTo(out, 37);
        for (const char* step = order; *step; ++step) {
            if (*step == 'P') {
                out.Seek(err, 10);
                list.PlaceLengthField(err, 5, 4);
            } else if (*step == 'O') {
                out.Seek(err, 14);
                list.OpenChunk(err, 5);
            } else {
                out.Seek(err, 37);
                list.CloseChunk(err, 5);
            }
        }
        ASSERT_TRUE(err.IsOK()) << order;
        if (order[2] == 'C') {
            EXPECT_EQ(out.GetPosition(), 37u) << order;  // back where the last step left it
        }
        EXPECT_TRUE(list.GetChunks().empty()) << order;
        const std::string text = Output(out);
        ASSERT_GE(text.size(), 37u) << order;
        EXPECT_EQ(text.substr(10, 4), "0023") << order;
    }
}

// Length fields one after another, each record's inside the next one's and
// beside one still open: every field gets its own stretch's length, whichever
// of them were written and dropped before.
TEST(EFileLengthFields, FieldsInTurnAndNestedGiveTheirOwnLengths)
{
    zpError err(0);
    zefOFStream out(err);
    zefDataList list;
    list.SetStream(&out);
    std::string expected;
    auto put = [&](const std::string& text) {
        out.PutText(text.c_str());
        expected += text;
    };
    auto number = [](size_t value, size_t width) {
        const std::string digits = std::to_string(value);
        return std::string(width - digits.size(), '0') + digits;
    };
    for (size_t r = 0; r < 40; ++r) {
        SCOPED_TRACE(r);
        // Field 1 (width 3) counts the record's body; in odd records field 2
        // (width 2) counts a stretch inside it, placed after it opens.
        const size_t outerAt = expected.size();
        list.PlaceLengthField(err, 1, 3);
        expected += "000";
        list.OpenChunk(err, 1);
        const size_t bodyStart = expected.size();
        put(std::string(r, 'a'));
        if (r % 2 == 1) {
            list.OpenChunk(err, 2);
            const size_t innerStart = expected.size();
            put("<");
            const size_t innerAt = expected.size();
            list.PlaceLengthField(err, 2, 2);
            expected += "00";
            put(std::string(r % 7, 'b'));
            list.CloseChunk(err, 2);
            expected.replace(innerAt, 2, number(expected.size() - innerStart, 2));
        }
        put("z");
        list.CloseChunk(err, 1);
        expected.replace(outerAt, 3, number(expected.size() - bodyStart, 3));
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        EXPECT_TRUE(list.GetChunks().empty());
    }
    EXPECT_EQ(Output(out), expected);
}

TEST(EFileLengthFields, WidthLimitRecordLevelAndOverflow)
{
    zefDataChunk chunk(3);
    chunk.SetWidth(600);
    EXPECT_EQ(chunk.GetWidth(), 509);
    EXPECT_FALSE(chunk.IsComplete());

    zpError err(0);
    zefOFStream out(err);
    zefDataList list;
    list.SetStream(&out);
    list.OpenChunk(err, 65535);
    list.CloseChunk(err, 65535);  // never placed: deleted
    EXPECT_TRUE(list.GetChunks().empty());
    EXPECT_EQ(list.GetWaitingCount(), 0u);

    // A length wider than its field: 11660, and the zeros stay.
    list.PlaceLengthField(err, 1, 1);
    list.OpenChunk(err, 1);
    out.PutText("0123456789ab");
    list.CloseChunk(err, 1);
    EXPECT_EQ(err.GetCode(), 11660);
    EXPECT_EQ(Output(out), "00123456789ab");
}

TEST(EFileLengthFields, RecordModeSplitsAPlaceholderAroundTheNextPrefix)
{
    zpError err(0);
    zefOFStream out(err);
    zefDataList list;
    list.SetStream(&out);
    out.BeginRecord(err, Layout(10, 100, 1, 3, 1, 1), nullptr, &list);
    out.PutText("ABCDEFGH");
    list.PlaceLengthField(err, 2, 4);  // buffer 8-11: crosses the end of the first line
    list.OpenChunk(err, 2);
    out.PutText("xyz");
    list.CloseChunk(err, 2);
    EXPECT_EQ(out.EndRecord(err), 1);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_TRUE(list.GetChunks().empty());
    EXPECT_EQ(Output(out), "[001]ABCDEFGH00[002]03xyz");
}

}  // namespace

namespace {

// A linked run's own list in front and the caller's behind it: the page puts
// the length fields of both lists where their characters went, so the
// caller's stretch, opened before the run, closes after it with the right length.
TEST(EFileLengthFields, BothListsOfALinkedRunAreFilledIn)
{
    zpError err(0);
    zefOFStream out(err);
    zefDataList outer, called;
    outer.SetStream(&out);
    called.SetStream(&out);
    out.BeginRecord(err, Layout(20, 100, 1, 3, 1, 1), nullptr, &outer);
    outer.PlaceLengthField(err, 1, 3);
    outer.OpenChunk(err, 1);
    out.SetDataList(&called);
    out.SetSecondaryDataList(&outer);
    called.PlaceLengthField(err, 2, 2);
    called.OpenChunk(err, 2);
    out.PutText("abcd");
    called.CloseChunk(err, 2);
    // The page goes out inside the linked run; the caller's stretch closes after it.
    EXPECT_EQ(out.EndRecord(err), 1);
    out.SetDataList(&outer);
    out.SetSecondaryDataList(nullptr);
    outer.CloseChunk(err, 1);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_TRUE(outer.GetChunks().empty());
    EXPECT_TRUE(called.GetChunks().empty());
    EXPECT_EQ(Output(out), "[001]00604abcd");
}

}  // namespace
