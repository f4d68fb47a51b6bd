/*
 * Checks how ExpandFormTitleTemplate fills a title pattern when names are missing, and that a
 * percent sign which starts no placeholder stays in the title.
 */
#include "Src/Low/AT/EFiling/efFName.h"

#include <gtest/gtest.h>

namespace {

TEST(FormTitleTemplateTest, MissingNamesAndStrayPercentSigns)
{
    struct Case {
        const char* pattern;
        const char* shortName;
        const char* longName;
        const char* description;
        const char* expected;
    };
    // An empty long name falls back to the short one. Inserted text is not expanded again: the
    // short name "%D" stays as it is.
    const Case cases[] = {
        {"%S: %D", "1040", "", "", "1040"},
        {"%L (%S)", "1040", "", "", "1040 (1040)"},
        {"%S %", "1040", "", "", "1040 %"},
        {"%S - %D", "%D", "", "Wages", "%D - Wages"},
        // Only the one colon goes: the blank before it stays.
        {"%S : %D", "1040", "", "", "1040 "},
        {"%S: title", "", "", "", ""},
    };
    for (const Case& c : cases) {
        zpError err(0);
        zpString out;
        ExpandFormTitleTemplate(err, out, c.pattern, c.shortName, c.longName, c.description);
        EXPECT_TRUE(err.IsOK());
        EXPECT_EQ(out, c.expected) << c.pattern;
    }
}

} // namespace
