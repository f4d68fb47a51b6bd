// Version ranges and the checks of content's Versions block against them.
#include "Src/QKN/CalcEngine/src/Versioning.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace qkn::Versioning;

// Uses EXPECT_TRUE because gtest's ASSERT macros cannot be used in a function that returns a
// value. Malformed text therefore records a failure, and the test goes on with whatever pugixml
// managed to load.
pugi::xml_document Parse(const std::string& xml)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml.c_str()));
    return document;
}

// The Runtime and MeF versions stay at 1, inside their 1 to 1 ranges, so the file format text
// alone decides the outcome. The text is spliced in unescaped and must not contain markup
// characters.
std::string Graph(const std::string& fileFormat)
{
    return "<Nodes><Versions><Version id='QKN.Calc.Runtime'>1</Version>"
           "<Version id='QKN.Calc.FileFormat'>" +
           fileFormat + "</Version><Version id='QKN.MeF'>1</Version></Versions></Nodes>";
}

// Named from the content's side: TooNew stands for RuntimeTooOldException, which is thrown when
// the content's version lies above the range.
enum class Outcome { Pass, TooOld, TooNew, NotFound };

// Turns the three version exceptions into values so that tables can compare them. An exception of
// another type escapes and fails the test.
Outcome Check(uint32_t kind, const pugi::xml_document& document)
{
    try {
        CheckContentVersion(kind, document);
        return Outcome::Pass;
    } catch (const ContentTooOldException&) {
        return Outcome::TooOld;
    } catch (const RuntimeTooOldException&) {
        return Outcome::TooNew;
    } catch (const VersionIDNotFoundException&) {
        return Outcome::NotFound;
    }
}

TEST(VersioningTest, TheBuiltInRanges)
{
    struct Row {
        uint32_t kind;
        const char* id;
        uint32_t min, max;
    };
    // The last two rows are kinds without an entry. They give an empty id and the range 0 to 0
    // instead of an exception.
    const std::vector<Row> rows = {
        {CalcRuntime, "QKN.Calc.Runtime", 1, 1}, {CalcFileFormat, "QKN.Calc.FileFormat", 1, 6},
        {DecisionRuntime, "QKN.Decision.Runtime", 1, 1}, {DecisionFileFormat, "QKN.Decision.FileFormat", 1, 1},
        {Gist, "QKN.Gist", 1, 54}, {GistDLL, "QKN.GistDLL", 1, 1}, {MeF, "QKN.MeF", 1, 1}, {7, "", 0, 0},
        {1000, "", 0, 0},
    };
    for (const Row& r : rows) {
        VersionRange range = GetVersionRange(r.kind);
        EXPECT_EQ(range.id, r.id);
        EXPECT_EQ(range.minVersion, r.min);
        EXPECT_EQ(range.maxVersion, r.max);
    }
    // With the range 0 to 0, version 0 passes and version 1 is above the maximum, so an unlisted
    // kind fails as a skew error.
    EXPECT_NO_THROW(CheckVersion(7, 0));
    EXPECT_THROW(CheckVersion(7, 1), RuntimeTooOldException);
    // The upper bound is inclusive: 1 passes for a 1 to 1 range and 2 does not.
    EXPECT_NO_THROW(CheckVersion(GistDLL, 1));
    EXPECT_THROW(CheckVersion(GistDLL, 2), RuntimeTooOldException);
}

TEST(VersioningTest, FileFormatsAreCheckedAgainstTheirRange)
{
    struct Row {
        const char* text;
        Outcome outcome;
    };
    // Text is read by its leading digits, so "3x" counts as 3. "abc" and the empty text read as 0,
    // which is below the minimum of 1. "-1" wraps to 4294967295 and so lands above 6, as too new
    // instead of too old.
    const std::vector<Row> rows = {
        {"6", Outcome::Pass}, {"1", Outcome::Pass},    {"0", Outcome::TooOld},   {"7", Outcome::TooNew},
        {" 3 ", Outcome::Pass}, {"3x", Outcome::Pass}, {"abc", Outcome::TooOld}, {"", Outcome::TooOld},
        {"-1", Outcome::TooNew}, {"+3", Outcome::Pass}, {"99999999999999", Outcome::TooNew},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(Check(CalcFileFormat, Parse(Graph(r.text))), r.outcome);
    }
    EXPECT_EQ(ReadVersionNumber(" 3 "), 3u);
    // "-1" and "99999999999" both end at 4294967295, the first by wrapping round and the second by
    // being held at the 32-bit maximum.
    const std::pair<const char*, uint32_t> read[] = {{"+3", 3u}, {"-1", 4294967295u}, {"x", 0u},
                                                     {"5abc", 5u}, {"99999999999", 4294967295u}, {"", 0u}};
    for (const auto& [text, number] : read)
        EXPECT_EQ(ReadVersionNumber(text), number) << text;
}

TEST(VersioningTest, TheMessagesNameTheIdTheVersionAndTheBound)
{
    try {
        // The text 7 is one above the file format maximum of 6. The message quotes that bound, so
        // raising the maximum means changing both this input and the expected text.
        CheckContentVersion(CalcFileFormat, Parse(Graph("7")));
        FAIL();
    } catch (const RuntimeTooOldException& e) {
        EXPECT_STREQ(e.what(), "Version skew error (runtime too old). Trying to load content with a "
                               "QKN.Calc.FileFormat version of '7' into a runtime that can only support content "
                               "with a QKN.Calc.FileFormat version of at most '6'.");
    }
    try {
        CheckContentVersion(CalcFileFormat, Parse(Graph("0")));
        FAIL();
    } catch (const ContentTooOldException& e) {
        EXPECT_STREQ(e.what(), "Version skew error (content too old). Trying to load content with a "
                               "QKN.Calc.FileFormat version of '0' into a runtime that needs content to have a "
                               "QKN.Calc.FileFormat version of at least '1'.");
    }
}

TEST(VersioningTest, TheFirstVersionUnderAnyVersionsCountsAndOneOutsideIsNotSeen)
{
    // Both elements carry the same id; the 1 comes first and passes, and the 9 after it is not
    // looked at.
    EXPECT_EQ(Check(MeF, Parse("<Nodes><Versions><Version id='QKN.MeF'>1</Version>"
                               "<Version id='QKN.MeF'>9</Version></Versions></Nodes>")),
              Outcome::Pass);
    // The same rule holds across blocks: the 9 in the first block decides, although a valid 1
    // follows in the second.
    EXPECT_EQ(Check(MeF, Parse("<Nodes><Versions><Version id='QKN.MeF'>9</Version></Versions>"
                               "<Versions><Version id='QKN.MeF'>1</Version></Versions></Nodes>")),
              Outcome::TooNew);
    // The Versions block may sit at another depth and under another root name.
    EXPECT_EQ(Check(MeF, Parse("<Root><A><B><Versions><Version id='QKN.MeF'>1</Version></Versions></B></A></Root>")),
              Outcome::Pass);
    EXPECT_EQ(Check(MeF, Parse("<Nodes><Version id='QKN.MeF'>1</Version></Nodes>")), Outcome::NotFound);
    // A CDATA section counts as the element's text, just as plain characters do.
    EXPECT_EQ(Check(MeF, Parse("<Nodes><Versions><Version id='QKN.MeF'><![CDATA[1]]></Version></Versions></Nodes>")),
              Outcome::Pass);
}

TEST(VersioningTest, AGraphWithoutAMeFVersionIsRefused)
{
    pugi::xml_document document = Parse("<Nodes><Versions><Version id='QKN.Calc.Runtime'>1</Version>"
                                        "<Version id='QKN.Calc.FileFormat'>6</Version></Versions></Nodes>");
    // Each kind is looked up on its own, so the missing MeF entry does not disturb the two checks
    // that have theirs.
    EXPECT_NO_THROW(CheckContentVersion(CalcRuntime, document));
    EXPECT_NO_THROW(CheckContentVersion(CalcFileFormat, document));
    try {
        CheckContentVersion(MeF, document);
        FAIL();
    } catch (const VersionIDNotFoundException& e) {
        EXPECT_STREQ(e.what(), "Cannot find a <Version> element for: QKN.MeF");
    }
    // An empty document has no Versions block and gives the same not-found error, with no separate
    // case for it.
    EXPECT_EQ(Check(MeF, pugi::xml_document()), Outcome::NotFound);
}

TEST(VersioningTest, TheGistRangeIsTheLibrarysOwn)
{
    // The bounds are narrowed to 2 to 3 in a local variable. The built-in range of 1 to 54 would
    // accept both 4 and 1, so the two throws below show that the range passed in is the one
    // applied.
    VersionRange gist = GetVersionRange(Gist);
    gist.minVersion = 2;
    gist.maxVersion = 3;
    const std::string prefix = "<Nodes><Versions><Version id='QKN.Gist'>";
    EXPECT_NO_THROW(CheckContentVersionInRange(gist, Parse(prefix + "3</Version></Versions></Nodes>")));
    EXPECT_THROW(CheckContentVersionInRange(gist, Parse(prefix + "4</Version></Versions></Nodes>")),
                 RuntimeTooOldException);
    EXPECT_THROW(CheckContentVersionInRange(gist, Parse(prefix + "1</Version></Versions></Nodes>")),
                 ContentTooOldException);
}

} // namespace
