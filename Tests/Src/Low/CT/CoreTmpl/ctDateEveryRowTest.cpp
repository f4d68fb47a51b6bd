// Every row of the template date tables: the text shown for one date and the
// same text parsed back, so that a row with the wrong layout or pattern shows.
#include <gtest/gtest.h>

#include <string>

#include "Src/Low/CT/CoreTmpl/ctDate.h"

namespace {

struct Row {
    uint8_t kind;
    int8_t format;
    const char* shown;
};

// Date rows show 31 December 2005, Day rows 31 December, Month rows March 2009.
const Row kRows[] = {
    {4, 0, "12/31/05"},   {4, 1, "12/31/2005"}, {4, 2, "123105"},     {4, 3, "12/31/05"},
    {4, 4, "12-31-05"},   {4, 5, "31.12.05"},   {4, 6, "31.12.2005"}, {4, 7, "311205"},
    {4, 8, "12/31/05"},   {4, 9, "31/12/05"},   {4, 10, "31-12-05"},  {4, 11, "31.12.05"},
    {4, 12, "31.12.2005"}, {4, 13, "12312005"}, {4, 14, "12/31/2005"}, {4, 15, "12-31-2005"},
    {4, 16, "12-31-05"},  {4, 17, "12-31-2005"},
    {5, 0, "12/31"}, {5, 1, "12/31"}, {5, 2, "12/31"}, {5, 3, "31.12"}, {5, 4, "31.12"},
    {5, 5, "12-31"}, {5, 6, "12-31"},
    {6, 0, "03/09"},   {6, 1, "0309"},    {6, 2, "03/09"},    {6, 3, "03/09"},   {6, 4, "03.09"},
    {6, 5, "03.09"},   {6, 6, "032009"},  {6, 7, "03/2009"},  {6, 8, "03/2009"}, {6, 9, "03.2009"},
    {6, 10, "03.2009"}, {6, 11, "03-2009"}, {6, 12, "03-2009"},
};

TEST(TemplateDateEveryRow, ShownTextOfEachRow)
{
    for (const Row& r : kRows) {
        zpDate date;
        if (r.kind == 6)
            ASSERT_TRUE(date.Set(3, 1, 2009).IsOK());
        else
            ASSERT_TRUE(date.Set(12, 31, r.kind == 5 ? 1984 : 2005).IsOK());
        zpString out;
        zpError e = FormatTemplateDate(date, out, r.kind, r.format);
        ASSERT_TRUE(e.IsOK()) << int(r.kind) << "/" << int(r.format) << " code " << e.GetCode();
        EXPECT_STREQ(out.GetText(), r.shown) << int(r.kind) << "/" << int(r.format);
    }
}

TEST(TemplateDateEveryRow, EachRowParsesWhatItShows)
{
    for (const Row& r : kRows) {
        zpDate date;
        zpError e = ParseTemplateDate(date, r.shown, r.kind, r.format);
        ASSERT_TRUE(e.IsOK()) << int(r.kind) << "/" << int(r.format) << " " << r.shown << " code " << e.GetCode();
        const char* what = r.shown;
        if (r.kind == 6) {
            EXPECT_EQ(date.GetMonth(), 3) << what;
            EXPECT_EQ(date.GetYear(), 2009) << what;
        } else {
            EXPECT_EQ(date.GetMonth(), 12) << what;
            EXPECT_EQ(date.GetDay(), 31) << what;
            EXPECT_EQ(date.GetYear(), r.kind == 5 ? 1984 : 2005) << what;
        }
    }
}

// A day-first text read with a month-first row (and the reverse) is no date.
TEST(TemplateDateEveryRow, LayoutOrderMatters)
{
    const struct {
        uint8_t kind;
        int8_t format;
        const char* text;
    } wrong[] = {{4, 0, "31/12/05"}, {4, 9, "12/31/05"}, {4, 2, "311205"}, {4, 7, "123105"},
                 {5, 0, "31/12"},    {5, 3, "12.31"}};
    for (const auto& w : wrong) {
        zpDate date;
        EXPECT_TRUE(ParseTemplateDate(date, w.text, w.kind, w.format).IsError())
            << int(w.kind) << "/" << int(w.format) << " " << w.text;
    }
}

}  // namespace
