/*
 * Parses short XML literals, looks values up by a path of element names, an occurrence number and
 * a type code, and compares the formatted value, the lookup state and the error with what is
 * expected. The parser holds the current record, while the extractor carries its mode, occurrence,
 * date layout and occurrence cache from one read to the next. The table test therefore makes a new
 * extractor for each row, and the tests of carried state keep one across several reads. A small
 * timer test at the end is independent of the XML ones.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Pip/pipTimer.h"
#include "Src/High/SS/Pip/pipXMLExt.h"
#include "Tests/Src/High/SS/Pip/PipFixture.h"

namespace {

// One lookup and its expected outcome. The state is compared apart from the value because an
// element can be found and still give no value.
struct Case {
    const char* what;
    const char* record;
    std::vector<const char*> path;
    // Counted from 1; the row with 0 finds nothing even though the element is there.
    uint16_t occurrence;
    uint32_t type;
    // With 1 the amount changes sign both ways: 100.00 becomes -100.00 and -5 becomes 5.00.
    uint16_t sign;
    bool ofx;
    int32_t state;
    const char* value;  // "<none>" for no value
};

class ExtractorTest : public imtest::ImportablesTest {
protected:
    // Points the parser back at the root element before each lookup, so a test may call this
    // several times with one extractor whatever record was current before. It expects the read to
    // succeed; a test that wants an error has to call GetValue itself.
    std::string Read(zpipXMLDataExtractor& extractor, zpipXMLParser& parser, const std::vector<const char*>& names,
                     uint32_t type, uint16_t sign = 0)
    {
        std::vector<zpString> path;
        for (const char* name : names) {
            path.emplace_back();
            path.back().Assign(name);
        }
        extractor.SetXMLParser(&parser);
        parser.SetCurrentRecord(parser.GetRootElement());
        zpError e(0);
        std::unique_ptr<zccValue> value(extractor.GetValue(e, path, type, sign));
        EXPECT_TRUE(e.IsOK()) << fvtest::Printed(e);
        // A path passed as non-const is used up by the call, unlike one passed through
        // std::as_const further down.
        EXPECT_TRUE(path.empty());
        // A value of type 3 is turned into a word here, since the boolean rows expect true or
        // false instead of a formatted text.
        if (value != nullptr && value->GetType() == 3)
            return value->GetData() ? "true" : "false";
        return Holds(value.get());
    }
};

TEST_F(ExtractorTest, PathsOccurrencesAndConversions)
{
    // The rows come in contrasting pairs. With A, B, C, D and no B, the walk still finds D through
    // the C under A, but A, X, C with no X finds nothing. For the name a, occurrence 1 gives 1,
    // yet occurrence 2 gives nothing, because the a nested in x lies before the second direct one.
    // The text maybe keeps state 1 without a value. In OFX mode PAYER answers A for occurrence 2,
    // while DISTCODE does step on to its second element, G.
    const Case cases[] = {
        {"second B missing", "<r><A><B><C>x</C></B></A></r>", {"A", "B", "C"}, 2, 16, 0, false, 2, "<none>"},
        {"first B", "<r><A><B><C>x</C></B><B><C>y</C></B></A></r>", {"A", "B", "C"}, 2, 16, 0, false, 1, "y"},
        {"B absent: C under A", "<r><A><C><D>v</D></C></A></r>", {"A", "B", "C", "D"}, 1, 16, 0, false, 1, "v"},
        {"nested a ends the walk", "<r><a>1</a><x><a>n</a></x><a>2</a></r>", {"a"}, 2, 16, 0, false, 2, "<none>"},
        {"first a", "<r><a>1</a><x><a>n</a></x><a>2</a></r>", {"a"}, 1, 16, 0, false, 1, "1"},
        {"occurrence 0", "<r><a>1</a></r>", {"a"}, 0, 16, 0, false, 2, "<none>"},
        {"boolean yes", "<r><f>yes</f></r>", {"f"}, 1, 1, 0, false, 1, "true"},
        {"boolean F", "<r><f>F</f></r>", {"f"}, 1, 1, 0, false, 1, "false"},
        {"boolean maybe", "<r><f>maybe</f></r>", {"f"}, 1, 1, 0, false, 1, "<none>"},
        {"boolean empty", "<r><f/></r>", {"f"}, 1, 1, 0, false, 1, "<none>"},
        {"amount flipped", "<r><m>100.00</m></r>", {"m"}, 1, 4, 1, false, 1, "-100.00"},
        {"negative flipped", "<r><m>-5</m></r>", {"m"}, 1, 4, 1, false, 1, "5.00"},
        {"amount", "<r><m>12.5</m></r>", {"m"}, 1, 4, 0, false, 1, "12.50"},
        {"date month first", "<r><d>12/31/2017</d></r>", {"d"}, 1, 32, 0, false, 1, "12/31/2017"},
        {"OFX date", "<r><d>20171231</d></r>", {"d"}, 1, 32, 0, true, 0, "12/31/2017"},
        {"DISTCODE repeats in OFX", "<r><DISTCODE>7</DISTCODE><DISTCODE>G</DISTCODE></r>", {"DISTCODE"}, 2, 16, 0,
         true, 1, "G"},
        {"PAYER is occurrence 1 in OFX", "<r><PAYER>A</PAYER><PAYER>B</PAYER></r>", {"PAYER"}, 2, 16, 0, true, 0, "A"},
        {"missing step before the end", "<r><A><C>1</C></A></r>", {"A", "X", "C"}, 1, 16, 0, false, 2, "<none>"},
    };
    for (const Case& c : cases) {
        auto parser = piptest::ParseText(c.record);
        ASSERT_NE(parser, nullptr) << c.what;
        zpipXMLDataExtractor extractor;
        if (c.ofx) {
            extractor.SetOFXMode();
            extractor.SetOneNamePathRule();
        }
        extractor.SetOccurrence(c.occurrence);
        // The read comes first, since the state checked after it is the one this lookup leaves
        // behind.
        EXPECT_EQ(Read(extractor, *parser, c.path, c.type, c.sign), c.value) << c.what;
        EXPECT_EQ(extractor.GetLookupState(), c.state) << c.what;
    }
}

// Record 0 has a nested a between its two own ones, record 1 holds b before a, and record 2 is
// empty, so an answer left over from another record would show as a wrong value.
const char kRecordsText[] = "<r><e><a>1</a><b>2</b><g><a>n</a></g><a>3</a></e>"
                            "<e><b>5</b><a>4</a><g><a>m</a></g></e><e/></r>";
// The record number is the zero-based index among the root's child elements, while the occurrence
// counts from 1.
struct RecordStep {
    uint16_t record;
    std::vector<const char*> path;
    uint16_t occurrence;
    const char* value;
};
// The order of the steps is part of the test: it goes into the group g and back to b in the same
// record, and returns to record 0 after the empty record 2.
const RecordStep kRecordSteps[] = {
    {0, {"a"}, 1, "1"},      {0, {"b"}, 1, "2"},      {0, {"a"}, 2, "<none>"}, {0, {"g", "a"}, 1, "n"},
    {0, {"b"}, 1, "2"},      {1, {"a"}, 1, "4"},      {1, {"b"}, 1, "5"},      {1, {"g", "a"}, 1, "m"},
    {1, {"a"}, 2, "<none>"}, {2, {"a"}, 1, "<none>"}, {0, {"a"}, 1, "1"},
};

// One extractor over the records of one document, as the payroll parser runs it: each record's
// reads (and those of a group in it) answer from that record, never from the one read before.
TEST_F(ExtractorTest, EachRecordAnswersFromItsOwnElements)
{
    auto parser = piptest::ParseText(kRecordsText);
    ASSERT_NE(parser, nullptr);
    zpipXMLDataExtractor extractor;
    extractor.SetXMLParser(parser.get());
    // Unlike the fixture's Read, this neither sets the parser again nor moves the current record,
    // so whatever the extractor remembers from the step before is still there.
    const auto read = [&](std::vector<const char*> names, uint16_t occurrence) {
        std::vector<zpString> path;
        for (const char* name : names) {
            path.emplace_back();
            path.back().Assign(name);
        }
        extractor.SetOccurrence(occurrence);
        zpError e(0);
        std::unique_ptr<zccValue> value(extractor.GetValue(e, path, 16, 0));
        EXPECT_TRUE(e.IsOK()) << fvtest::Printed(e);
        return Holds(value.get());
    };
    for (const RecordStep& step : kRecordSteps) {
        // Only the parser is told of the new record; the extractor has to notice the change by
        // itself.
        parser->SelectRecord(step.record);
        EXPECT_EQ(read(step.path, step.occurrence), step.value) << "record " << step.record << " " << step.path[0];
    }
}

// The same reads through one path whose texts are written over for every read (as the payroll
// evaluator keeps them): the same answers, and the path is left as it was given.
TEST_F(ExtractorTest, AKeptPathAnswersAsAFreshOne)
{
    auto parser = piptest::ParseText(kRecordsText);
    ASSERT_NE(parser, nullptr);
    zpipXMLDataExtractor extractor;
    extractor.SetXMLParser(parser.get());
    std::vector<zpString> kept;
    for (const RecordStep& step : kRecordSteps) {
        parser->SelectRecord(step.record);
        // The vector shrinks and grows with the steps, from one name to two for g and a and back
        // to one, while the remaining strings are reused.
        kept.resize(step.path.size());
        for (size_t i = 0; i < step.path.size(); ++i)
            kept[i].Assign(step.path[i]);
        extractor.SetOccurrence(step.occurrence);
        zpError e(0);
        std::unique_ptr<zccValue> value(extractor.GetValue(e, std::as_const(kept), 16, 0));
        EXPECT_TRUE(e.IsOK()) << fvtest::Printed(e);
        EXPECT_EQ(Holds(value.get()), step.value) << "record " << step.record << " " << step.path[0];
        // Fatal on purpose: the loop after it indexes kept by the length of the step's path.
        ASSERT_EQ(kept.size(), step.path.size());
        for (size_t i = 0; i < step.path.size(); ++i)
            EXPECT_STREQ(kept[i].GetText(), step.path[i]);
    }
}

TEST_F(ExtractorTest, AYearFirstDateSwitchesTheLayoutForTheRest)
{
    // Both reads go through one extractor because the layout is kept there. The first date,
    // 2017/12/31, has its year in front and sets the layout to kPunctYMD; 2018/01/05 is then read
    // as January 5.
    auto parser = piptest::ParseText("<r><a>2017/12/31</a><b>2018/01/05</b></r>");
    ASSERT_NE(parser, nullptr);
    zpipXMLDataExtractor extractor;
    extractor.SetOccurrence(1);
    EXPECT_EQ(Read(extractor, *parser, {"a"}, 2), "12/31/2017");
    EXPECT_EQ(Read(extractor, *parser, {"b"}, 32), "01/05/2018");
    EXPECT_EQ(extractor.GetDateLayout(), kPunctYMD);
}

TEST_F(ExtractorTest, ABadDateIsTheDatesError)
{
    // There is no month 31, so this text is no date with either the month or the day first.
    auto parser = piptest::ParseText("<r><d>31/31/2017</d></r>");
    ASSERT_NE(parser, nullptr);
    zpipXMLDataExtractor extractor;
    extractor.SetOccurrence(1);
    extractor.SetXMLParser(parser.get());
    parser->SetCurrentRecord(parser->GetRootElement());
    std::vector<zpString> path(1);
    path[0].Assign("d");
    zpError e(0);
    std::unique_ptr<zccValue> value(extractor.GetValue(e, path, 32, 0));
    EXPECT_EQ(value, nullptr);
    EXPECT_TRUE(e.IsError());
}

TEST_F(ExtractorTest, TheOccurrenceCacheGivesProgress)
{
    // Reading B 1 to 4 in order moves the progress from -1, before any lookup, to 100 once the
    // last of the four is reached. Occurrence 5 then finds nothing and gives an empty result
    // without an error.
    auto parser = piptest::ParseText("<r><B><C>1</C></B><B><C>2</C></B><B><C>3</C></B><B><C>4</C></B></r>");
    ASSERT_NE(parser, nullptr);
    zpipXMLDataExtractor extractor;
    EXPECT_EQ(extractor.GetProgressPercent(), -1);
    for (uint16_t k = 1; k <= 4; ++k) {
        extractor.SetOccurrence(k);
        EXPECT_EQ(Read(extractor, *parser, {"B", "C"}, 16), std::to_string(k));
    }
    EXPECT_EQ(extractor.GetProgressPercent(), 100);
    extractor.SetOccurrence(5);
    EXPECT_EQ(Read(extractor, *parser, {"B", "C"}, 16), "<none>");
    EXPECT_EQ(extractor.GetLookupState(), zpipXMLDataExtractor::kNotFound);
}

TEST(TimerTest, RoundsToTheNearestSecond)
{
    // A half is rounded up: 2499 thousandths give 2 seconds and 2500 give 3.
    EXPECT_EQ(zosUTimer::ToSeconds(2499), 2u);
    EXPECT_EQ(zosUTimer::ToSeconds(2500), 3u);
    EXPECT_EQ(zosUTimer::ToSeconds(0), 0u);
    zosUTimer timer;
    // Only an upper bound is checked, as the time that passes depends on the machine.
    EXPECT_LT(timer.ElapsedSinceStart(), 60000u);
}

}  // namespace
