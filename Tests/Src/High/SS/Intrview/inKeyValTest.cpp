// Pair-text look-up and the trace record.
#include "Src/High/SS/Intrview/inKeyVal.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(KeyValueTest, PairsByKeyWithoutRegardToCase)
{
    // Pairs end at ';' and blanks around keys and values are dropped. A piece without '=' can be
    // found under the empty key, not under its own text. In "x=1=2" the middle 1 also counts as a
    // key, so it finds 2.
    struct Case {
        const char* text;
        const char* key;
        bool found;
        const char* value;
    } cases[] = {
        {"a = 1;B=2", "b", true, "2"},    {"a = 1;B=2", "A", true, "1"},   {"a = 1;B=2", "c", false, ""},
        {"a = 1; lone ;B=2", "", true, "lone"}, {"lone", "lone", false, ""}, {"", "", true, ""},
        {"x=1=2", "1", true, "2"},
    };
    for (const Case& c : cases) {
        // A miss must empty the value too, so it starts out filled.
        std::string value = "stale";
        EXPECT_EQ(zinFindKeyValue(c.text, c.key, value), c.found) << c.text << " / " << c.key;
        EXPECT_EQ(value, c.value) << c.text << " / " << c.key;
    }
}

TEST(TraceRecordTest, LayoutMarkersAndSlots)
{
    static zinTraceRecord record;
    const uint8_t* bytes = record.GetBytes();
    // Sixteen bytes are the marker's 15 characters and its closing zero.
    EXPECT_EQ(std::memcmp(bytes, "_herlock<<<<<<<", 16), 0);
    EXPECT_EQ(std::memcmp(bytes + 270, "_herlock>>>>>>>", 16), 0);
    record.Attach();
    // Attach overwrites the first byte of both markers, turning '_' into 'S'.
    EXPECT_EQ(bytes[0], 'S');
    EXPECT_EQ(bytes[270], 'S');
    EXPECT_EQ(record.GetWord(zinTraceRecord::kEntriesAt), 1u);
    EXPECT_EQ(record.GetWord(zinTraceRecord::kHeldAt), 1u);

    // A text shorter than the given length is padded with blanks: 3 characters and 5 blanks here.
    record.SetText(2, "ABC", 8);
    EXPECT_EQ(record.GetText(2), "ABC     ");
    record.SetText(0, nullptr, 1);
    EXPECT_EQ(record.GetText(0), "@");
    record.SetText(1, "a text much longer than the thirty-two characters of a slot", 99);
    EXPECT_EQ(record.GetText(1).size(), 32u);
    // Slot numbers above 5 fall back to 5, so the value set for 7 below is read at byte offset 5 *
    // 4.
    EXPECT_EQ(record.ValueSlot(9), record.ValueSlot(5));
    record.SetValue(7, 42);
    EXPECT_EQ(record.GetWord(zinTraceRecord::kValuesAt + 5 * 4), 42u);
    EXPECT_EQ(record.GetWord(zinTraceRecord::kStepsAt), 6u);
    record.Checkpoint(120);
    EXPECT_EQ(record.GetWord(zinTraceRecord::kCheckpointAt), 120u);

    record.Reset();
    EXPECT_EQ(record.GetText(2), "");
    EXPECT_EQ(record.GetWord(zinTraceRecord::kValuesAt + 5 * 4), 0u);
    // Detach lowers the held count but leaves the entry count, which Reset did not clear either.
    record.Detach();
    EXPECT_EQ(record.GetWord(zinTraceRecord::kHeldAt), 0u);
    EXPECT_EQ(record.GetWord(zinTraceRecord::kEntriesAt), 1u);
}

}  // namespace
