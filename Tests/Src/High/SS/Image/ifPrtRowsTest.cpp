// A table's rows printed into a statement block: which cells draw, the totals
// row on the label row and the label.
#include <gtest/gtest.h>

#include "Src/High/SS/Image/ifPrtImg.h"
#include "Src/Low/AT/Image/iImgPrim.h"
#include "Tests/Src/High/SS/Image/printFixture.h"

namespace {

using namespace prttest;

enum : uint16_t { kDesc = 1, kAmt = 2, kNote = 3 };

const char kRowFields[] = R"(<fields id="1900"><field id="DESC" kind="7" flags="0x40"/>
  <field id="AMT" kind="10" flags="0x840"/><field id="NOTE" kind="7" flags="0x40"/></fields>
  <tables id="2000"><table id="T1" first="1" last="3" rows="40" label="1"/></tables>
  <statementTables id="4210"><table label="Total %t" link="" third="" oneRow="0"/></statementTables>)";

const char kRowImage[] = R"(<subPage height="792"><fieldArray ref="T1"/></subPage>
  <fieldImage field="DESC" x="0" y="0" width="200" height="20" style="1"/>
  <fieldImage field="AMT" x="250" y="0" width="100" height="20" style="1"/>
  <fieldImage field="NOTE" x="400" y="0" width="100" height="20" style="1"/>
  <block table="T1" x="20" y="100" width="500" height="80" first="1" last="4" stacked="1" dynamic="1"/>
  <dynTable table="T1" x="20" y="100" width="500" rowHeight="20" header="0"/>)";

class PrintRowsTest : public PrintWorld {
protected:
    void SetUp() override
    {
        PrintWorld::SetUp();
        mPainter.resX = mPainter.resY = 100;
        WriteForms({Form(2, "F", 1, Fields() + Image({}, {{}}, ImageText()))});
        mForm = Top("F");
        for (uint16_t r = 1; r <= 10; ++r) {
            EXPECT_EQ(Set(mForm, kDesc, r, Text(("r" + std::to_string(r)).c_str())), 0);
            EXPECT_EQ(Set(mForm, kAmt, r, Number(uint32_t(r) * 10)), 0);
        }
    }
    // The texts drawn, as "text@y" (device y), labels as "label:text".
    std::vector<std::string> Print(uint16_t first, uint16_t count, uint16_t totalsStart, uint16_t labelRow,
                                   Error_t_t expected = 0)
    {
        auto image = Attach(mForm);
        zImageSubPageList pages(image->GetFormTemplate(), image->GetImageSet());
        EXPECT_TRUE(pages.Load().IsOK());
        zImageSubPage page(image->GetValueWidth());
        zpError err(0);
        EXPECT_TRUE(pages.GetSubPage(err, 0, page).IsOK());
        image->SetClip(zImageClip{1, -8000, -8000, 16000, 16000});
        mPainter.log.clear();
        EXPECT_EQ(image->PrintTableRows(err, page, 500, &mPainter, 1, 1, 1, first, count, totalsStart, labelRow)
                      .GetCode(),
                  expected)
            << fvtest::ErrorText(err);
        pages.Unload();
        std::vector<std::string> out;
        for (const std::string& line : mPainter.log) {
            std::istringstream in(line);
            std::string kind, x, y;
            in >> kind >> x >> y;
            const size_t tail = line.find(' ', line.find(" a") + 1);
            if (kind == "Text")
                out.push_back(line.substr(tail + 1) + "@" + y);
            else if (kind == "FieldText") {
                std::string w, h, text;
                in >> w >> h;
                std::getline(in, text);
                out.push_back("label:" + text.substr(1) + "@" + x + "," + y + "," + w);
            }
            else if (kind == "HGrid")
                out.push_back("rule@" + y);
        }
        return out;
    }

    virtual std::string Fields() const { return kRowFields; }
    virtual std::string ImageText() const { return kRowImage; }

    zccValueForm* mForm = nullptr;
};

TEST_F(PrintRowsTest, RowsThenTheTotalsOfEveryUsedRowAndTheLabel)
{
    // Rows 3 and 4; row 4 carries the totals (rows 1 to the last used row 10), one unit lower.
    const auto out = Print(3, 2, 1, 4);
    // Column by column; on the label row only the totalled column draws, with its rule under it.
    EXPECT_EQ(out, (std::vector<std::string>{"r3@500", "30@500", "550@521", "rule@522", "rule@524", "@500",
                                             "label:Total Untitled@0,521,250"}));
}

TEST_F(PrintRowsTest, NoRowsDrawOnlyALabelOnTheRowBefore)
{
    EXPECT_TRUE(Print(5, 0, 1, 0).empty());
    const auto out = Print(5, 0, 1, 4);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "label:Total Untitled@0,1,500");
    for (const std::string& s : out)
        EXPECT_TRUE(s.rfind("r", 0) != 0) << s;
}

TEST_F(PrintRowsTest, NoRowsFromRowZeroDrawNothingButTheLabel)
{
    // The last row wraps to 65535 in 16 bits; no row is drawn for it.
    const auto out = Print(0, 0, 1, 65535);
    EXPECT_EQ(out, (std::vector<std::string>{"label:Total Untitled@0,1,500"}));
}

TEST_F(PrintRowsTest, ALabelRowOutsideTheRowsDrawsNeitherTotalsNorLabel)
{
    const auto out = Print(3, 2, 1, 9);
    EXPECT_EQ(out, (std::vector<std::string>{"r3@500", "r4@520", "30@500", "40@520", "@500", "@520"}));
}

TEST_F(PrintRowsTest, TotalsStartWhereTheCallerSays)
{
    // Rows 8 to 10 of 10, totalled from row 8: 80 + 90 + 100.
    const auto out = Print(8, 3, 8, 10);
    EXPECT_NE(std::find(out.begin(), out.end(), "270@541"), out.end());
}

TEST_F(PrintRowsTest, AnUnlinkedLabelIsLeftAligned)
{
    Print(3, 2, 1, 4);
    ASSERT_FALSE(mPainter.fieldTextAlignments.empty());
    EXPECT_EQ(mPainter.fieldTextAlignments.back(), 0);
}

TEST_F(PrintRowsTest, OnlyALabelTallerThanTwoUnitsIsDrawnWrapping)
{
    struct Case {
        uint16_t first, count, labelRow;
        uint16_t wrap;
    } cases[] = {
        {3, 2, 4, 1},  // the label row's cells are 20 high
        {5, 0, 4, 0},  // no row drawn: the label keeps height 0
    };
    for (const Case& c : cases) {
        mPainter.fieldTextNoInsets.clear();
        Print(c.first, c.count, 1, c.labelRow);
        ASSERT_EQ(mPainter.fieldTextNoInsets.size(), 1u) << c.first;
        EXPECT_EQ(mPainter.fieldTextNoInsets.back(), c.wrap) << c.first;
    }
}

TEST_F(PrintRowsTest, TheTotalsCellKeepsTheCellItCameFrom)
{
    mPainter.records.clear();
    Print(3, 2, 1, 4);
    const zTextImageRecord* total = nullptr;
    for (const zTextImageRecord& r : mPainter.records) {
        if (r.fieldNumber != 0) {
            // A value cell: both addresses name it.
            EXPECT_EQ(r.secondFieldNumber, r.fieldNumber);
            EXPECT_EQ(r.secondRow, r.row);
            EXPECT_EQ(r.secondArrayNumber, r.arrayNumber);
        } else {
            total = &r;
        }
    }
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->row, 0);
    EXPECT_EQ(total->arrayNumber, 0);
    EXPECT_EQ(total->secondFieldNumber, kAmt);
    EXPECT_EQ(total->secondRow, 4);
    EXPECT_EQ(total->secondArrayNumber, 1);
}

// The label placed over the link field, aligned as that field's image says.
class PrintLinkedRowsTest : public PrintRowsTest {
protected:
    std::string Fields() const override
    {
        std::string f = kRowFields;
        const std::string blank = "link=\"\"";
        f.replace(f.find(blank), blank.size(), "link=\"DESC\"");
        return f;
    }
    std::string ImageText() const override
    {
        std::string i = kRowImage;
        const std::string desc = "height=\"20\" style=\"1\"/>";
        i.replace(i.find(desc), desc.size(), "height=\"20\" style=\"1\" align=\"2\"/>");
        return i;
    }
};

TEST_F(PrintLinkedRowsTest, TheLabelTakesTheLinkFieldsBoxAndAlignment)
{
    const auto out = Print(3, 2, 1, 4);
    ASSERT_FALSE(out.empty());
    // The link field's cell on row 4: x 0, one unit below y 520, its width.
    EXPECT_EQ(out.back(), "label:Total Untitled@0,521,200");
    ASSERT_FALSE(mPainter.fieldTextAlignments.empty());
    EXPECT_EQ(mPainter.fieldTextAlignments.back(), 2);
}

// A block on the sub-page naming a table the template lacks.
class PrintRowsMissingTableTest : public PrintRowsTest {
protected:
    std::string ImageText() const override
    {
        std::string i = kRowImage;
        const std::string list = "<fieldArray ref=\"T1\"/>";
        i.replace(i.find(list), list.size(), "<fieldArray ref=\"#9\"/>" + list);
        return i + R"(<block table="#9" x="20" y="300" width="500" height="80" first="1" last="4" stacked="1"/>)";
    }
};

TEST_F(PrintRowsMissingTableTest, ABlockOfAnotherTableMissingFromTheTemplateFails)
{
    // Printing table 1 still fails on the listed block of table 9, before table 1 is reached.
    const auto out = Print(3, 2, 1, 4, 10256);
    EXPECT_TRUE(out.empty());
}

}  // namespace

namespace {

// The same table in a template without the table-link attribute.
class PrintRowsWithoutLinksTest : public PrintRowsTest {
protected:
    std::string Fields() const override
    {
        std::string f = kRowFields;
        f.erase(f.find("<statementTables"));
        return f;
    }
};

TEST_F(PrintRowsWithoutLinksTest, AMissingTableLinkAttributeIsTheResult)
{
    EXPECT_TRUE(Print(3, 2, 1, 4, 202).empty());
}

}  // namespace
