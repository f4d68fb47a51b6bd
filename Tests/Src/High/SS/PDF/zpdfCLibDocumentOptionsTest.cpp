// The document options: limited information texts, limits, the watermark record.
#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Setter = zpError (zpdfDocumentInfo::*)(zpError&, uint16_t&, const zpString&);
using Getter = zpString (zpdfDocumentInfo::*)() const;

// One row per information text. The member pointers let a single loop put all the setters and
// getters through the same checks; they point into zpdfDocumentInfo, which the options class
// derives from.
struct InfoCase {
    const char* name;
    Setter set;
    Getter get;
    // Length of the longest text that is kept whole.
    size_t max;
};

const InfoCase kInfo[] = {
    {"title", &zpdfDocumentInfo::SetTitle, &zpdfDocumentInfo::GetTitle, 60},
    {"subject", &zpdfDocumentInfo::SetSubject, &zpdfDocumentInfo::GetSubject, 60},
    {"keywords", &zpdfDocumentInfo::SetKeywords, &zpdfDocumentInfo::GetKeywords, 120},
    {"creator", &zpdfDocumentInfo::SetCreator, &zpdfDocumentInfo::GetCreator, 60},
};

TEST(PdfDocumentOptions, InformationTextsAreCutAtTheirMaximum)
{
    for (const InfoCase& c : kInfo) {
        zpdfCLibDocumentOptions options;
        zpError e(kNoError);
        // Starts at 7, so the check for 0 proves that the setter wrote the flag.
        uint16_t truncated = 7;
        // A text of exactly the maximum, 60 or 120 characters, is not cut and doesn't raise the
        // flag.
        const std::string whole(c.max, 'k');
        (options.*c.set)(e, truncated, zpString(whole));
        EXPECT_TRUE(e.IsOK()) << c.name;
        EXPECT_EQ(truncated, 0) << c.name;
        EXPECT_EQ(std::string((options.*c.get)().GetText()), whole) << c.name;

        // One character too many, with a different letter at the end: for a maximum of 60 this is
        // 60 times "x" and a "Y", and the "Y" must be the one dropped.
        const std::string longer = std::string(c.max, 'x') + "Y";
        (options.*c.set)(e, truncated, zpString(longer));
        EXPECT_EQ(truncated, 1) << c.name;
        EXPECT_EQ(std::string((options.*c.get)().GetText()), longer.substr(0, c.max)) << c.name;

        // A shorter text after a cut one clears the flag again.
        (options.*c.set)(e, truncated, zpString("short"));
        EXPECT_EQ(truncated, 0) << c.name;
        EXPECT_EQ(std::string((options.*c.get)().GetText()), "short") << c.name;
    }
}

TEST(PdfDocumentOptions, SettersDoNothingAfterAnError)
{
    zpdfCLibDocumentOptions options;
    // The error is set before the call. The setter must then leave the error code, the flag and
    // the text as they were.
    zpError e(6);
    uint16_t truncated = 9;
    options.SetTitle(e, truncated, zpString("Ignored"));
    EXPECT_EQ(e.GetCode(), 6);
    EXPECT_EQ(truncated, 9);
    EXPECT_EQ(options.GetTitle().GetLength(), 0u);
}

TEST(PdfDocumentOptions, LimitsAreRaisedToTheirFloors)
{
    zpdfCLibDocumentOptions options;
    int32_t p, f, i, a, o;
    options.GetLimits(p, f, i, a, o);
    EXPECT_EQ((std::vector<int32_t>{p, f, i, a, o}), (std::vector<int32_t>{500, 200, 200, 100, 7000}));
    // Zero doesn't mean "no limit": each value is raised to its floor, 10 for the first four and
    // 100 for the last.
    options.SetLimits(0, 0, 0, 0, 0);
    options.GetLimits(p, f, i, a, o);
    EXPECT_EQ((std::vector<int32_t>{p, f, i, a, o}), (std::vector<int32_t>{10, 10, 10, 10, 100}));
    // Values around the floors: -5 and 9 become 10, 99 becomes 100, while 10 and 11 stay as given.
    options.SetLimits(-5, 11, 9, 10, 99);
    options.GetLimits(p, f, i, a, o);
    EXPECT_EQ((std::vector<int32_t>{p, f, i, a, o}), (std::vector<int32_t>{10, 11, 10, 10, 100}));
}

// A caller that passes an untouched options object gets these values, so changing a default
// changes its documents as well.
TEST(PdfDocumentOptions, DefaultsOfTheOptions)
{
    zpdfCLibDocumentOptions options;
    EXPECT_EQ(options.GetCompress(), 1);
    EXPECT_EQ(options.GetOutlines(), 1);
    EXPECT_EQ(options.GetFontManagerOption(), 0u);
    EXPECT_EQ(options.GetDoNotFileOn(), 0);
    EXPECT_EQ(options.GetFontFolder().GetLength(), 0u);
}

TEST(PdfDoNotFileRecord, UnsetTextReadsDoNotFile)
{
    zpdfDoNotFileRecord record;
    EXPECT_STREQ(record.GetText().GetText(), "Do Not File");
    EXPECT_FALSE(record.IsTextSet());
    // An empty text counts as set. It replaces the default wording with nothing, which is why
    // IsTextSet is kept apart from the text itself.
    record.SetText(zpString(""));
    EXPECT_TRUE(record.IsTextSet());
    EXPECT_STREQ(record.GetText().GetText(), "");
    record.SetText(zpString("VOID"));
    EXPECT_STREQ(record.GetText().GetText(), "VOID");
}

TEST(PdfDoNotFileRecord, DefaultsPositionsAndColours)
{
    zpdfDoNotFileRecord record;
    EXPECT_EQ(record.GetStyle(), 52);
    EXPECT_FLOAT_EQ(record.GetRed(), 1.0f);
    EXPECT_FLOAT_EQ(record.GetGreen(), 0.8f);
    EXPECT_FLOAT_EQ(record.GetBlue(), 0.4f);
    EXPECT_FLOAT_EQ(record.GetAngle(), 57.0f);
    EXPECT_FLOAT_EQ(record.GetSize(), 16.5f);
    EXPECT_FLOAT_EQ(record.GetX(), 117.0f);
    EXPECT_FLOAT_EQ(record.GetY(), 18.0f);

    // The setters take inches and the getters give points, 72 to the inch: 1.25 becomes 90. The
    // defaults read above are already in points, so 117 stands for 1.625 inches.
    record.SetX(1.25f);
    record.SetY(1.0f);
    EXPECT_FLOAT_EQ(record.GetX(), 90.0f);
    EXPECT_FLOAT_EQ(record.GetY(), 72.0f);
    // Only the low byte of each component counts.
    record.SetColor(0x1FF, 51, -1);
    EXPECT_FLOAT_EQ(record.GetRed(), 1.0f);
    EXPECT_FLOAT_EQ(record.GetGreen(), 0.2f);
    EXPECT_FLOAT_EQ(record.GetBlue(), 1.0f);
}

TEST(PdfDoNotFileRecord, SettingTheRecordSwitchesTheWatermarkOnAndCopiesIt)
{
    zpdfCLibDocumentOptions options;
    zpdfDoNotFileRecord record;
    record.SetText(zpString("Sample"));
    record.SetSize(10.0f);
    // 200 needs the full range of an unsigned byte; held in a signed one it would read back
    // negative.
    record.SetStyle(200);
    // The options take a copy, so the change of the record's text on the next line doesn't reach
    // them. The call also turns the watermark on, which is off by default.
    options.SetDoNotFile(record);
    record.SetText(zpString("changed later"));
    EXPECT_EQ(options.GetDoNotFileOn(), 1);
    EXPECT_STREQ(options.GetDoNotFile()->GetText().GetText(), "Sample");
    EXPECT_FLOAT_EQ(options.GetDoNotFile()->GetSize(), 10.0f);
    EXPECT_EQ(options.GetDoNotFile()->GetStyle(), 200);
}

}  // namespace
