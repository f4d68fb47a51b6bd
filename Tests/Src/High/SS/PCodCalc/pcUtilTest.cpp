#include "Src/High/SS/PCodCalc/pcUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/P/Primary/pString.h"

namespace {

std::string Compressed(const char* separators, const char* text)
{
    zpString s;
    (void)s.Assign(text);
    zpError e(0);
    zcpCompressSeparators(e, separators, s);
    EXPECT_TRUE(e.IsOK());
    return s.GetText();
}

TEST(CompressSeparators, TrimsAndReducesRuns)
{
    const struct {
        const char* separators;
        const char* text;
        const char* expected;
    } cases[] = {
        {" ", "  Ann   Lee  ", "Ann Lee"},
        {" ", "", ""},
        {" ", "    ", ""},
        {" ", "Ann", "Ann"},
        {" -", " - Ann -- Lee- ", "Ann Lee"},
        {"-", "a--b-c", "a-b-c"},
        {"", "  a  ", "  a  "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Compressed(c.separators, c.text), c.expected) << "'" << c.text << "'";
}

TEST(CompressSeparators, NothingOnAPendingError)
{
    zpString s;
    (void)s.Assign("  a  ");
    zpError e(Error_t_t(4));
    zcpCompressSeparators(e, " ", s);
    EXPECT_EQ(std::string(s.GetText()), "  a  ");
    EXPECT_EQ(e.GetCode(), 4);
}

TEST(NewValue, EmptyAndOwnedByTheCaller)
{
    zpError e(0);
    std::unique_ptr<zccValue> value(zcpNewValue(e));
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(e.IsOK());
    EXPECT_EQ(value->GetType(), zccValue::kInvalid);
    zpError pending(Error_t_t(4));
    EXPECT_EQ(zcpNewValue(pending), nullptr);
}

} // namespace
