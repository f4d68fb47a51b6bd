// The MeF and VKR date shapes tell the two writings apart.
#include "Src/High/QKN/Mapping/qknDateFormats.h"

#include <gtest/gtest.h>

namespace {

// Checks one date in both writings against both patterns, then the year's capture group and the
// format texts.
TEST(DateFormatsTest, EachPatternMatchesOnlyItsOwnWriting)
{
    EXPECT_TRUE(boost::regex_match("2017-12-31", qkn::MEF_DATE_PATTERN));
    EXPECT_FALSE(boost::regex_match("2017-12-31", qkn::VKR_DATE_PATTERN));
    EXPECT_TRUE(boost::regex_match("12/31/2017", qkn::VKR_DATE_PATTERN));
    EXPECT_FALSE(boost::regex_match("12/31/2017", qkn::MEF_DATE_PATTERN));
    EXPECT_FALSE(boost::regex_match("2017-1-31", qkn::MEF_DATE_PATTERN));
    boost::smatch parts;
    // A named string, because the matches in parts point into it and must not outlive it.
    const std::string date = "12/31/2017";
    ASSERT_TRUE(boost::regex_match(date, parts, qkn::VKR_DATE_PATTERN));
    // Group 0 is the whole match, so the year is the third group.
    EXPECT_EQ(parts[3], "2017");
    EXPECT_EQ(qkn::MEF_DATE_FORMAT, "YYYY-MM-DD");
    EXPECT_EQ(qkn::VKR_DATE_FORMAT, "MM/DD/YYYY");
}

} // namespace
