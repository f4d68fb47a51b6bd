// Worksheet sheets: the worksheet sub-pages of a run stacked on sheets under
// their captions, judged by the painter's call log.
#include <gtest/gtest.h>

#include <sstream>

#include "Src/High/SS/Image/iPrntFrm.h"
#include "Src/High/SS/Image/ipAddrBk.h"
#include "Tests/Src/High/SS/Image/printFixture.h"

namespace {

using namespace prttest;
using Log = std::vector<std::string>;

const char kWorkFields[] = R"(<fields id="1900"><field id="WRK" kind="7"/></fields>)";

// A form of one ordinary page followed by worksheets of the given heights; the first carries WRK.
std::string WorkForm(const std::vector<int>& heights, const char* resolution = "100 100")
{
    // WRK sits on the first worksheet; the later worksheets hold no field, so they can never have
    // data.
    std::vector<SubPage> pages = {{792, 0, ""}};
    for (size_t i = 0; i < heights.size(); ++i)
        pages.push_back({heights[i], 1, i == 0 ? R"(<field ref="WRK"/>)" : ""});
    std::string image = Image(pages, {{}}, R"(<fieldImage field="WRK" x="10" y="1" width="100" height="2" style="1"/>)");
    // The 20 characters replaced are the whole attribute, resolution="100 100". If find returned
    // npos, replace would throw, so a missing attribute stops the test here and cannot pass
    // unnoticed.
    image.replace(image.find("resolution=\"100 100\""), 20, std::string("resolution=\"") + resolution + "\"");
    return std::string(kWorkFields) + image;
}

class WorksheetTest : public PrintWorld {
protected:
    void SetUp() override
    {
        PrintWorld::SetUp();
        mPainter.resX = mPainter.resY = 100;
    }
    void Build(const std::vector<std::string>& forms, const std::string& setStrings = "")
    {
        // A test may build twice, so an open set is closed before v.tpl is written again and
        // reopened.
        if (mSet)
            CloseWorld();
        std::string all = fvtest::HeaderHome(1, "V", 1, SetStrings() + setStrings);
        // Form n has the id Wn and the title "Work n" and is numbered n + 1, since the header
        // already uses 1. After the loop n is one past the last form, hence i < n below.
        int n = 1;
        for (const std::string& f : forms) {
            const std::string id = "W" + std::to_string(n);
            all += Form(uint16_t(n + 1), id.c_str(), n, f, "sname=\"Work " + std::to_string(n) + "\"");
            ++n;
        }
        Write("v.tpl", fvtest::Template(all));
        Open("V");
        // Pointers from an earlier Build belong to the closed set and must not reach Print.
        mList.clear();
        for (int i = 1; i < n; ++i)
            mList.push_back(Top(("W" + std::to_string(i)).c_str()));
    }
    Error_t_t Print(uint16_t forward = 1, uint16_t check = 0)
    {
        zpMoveableArrayList list;
        for (zccValueForm* form : mList)
            list.Add(form);
        zPrintFormsOptions options;
        // Ordinary forms are switched off, so the logged sheets come from the worksheet pass
        // alone.
        options.SetPrintForms(0);
        options.SetPrintWorksheetSheets(1);
        options.SetForwardOrder(forward);
        options.SetCheckWorksheets(check);
        zPrintOutcome outcome;
        // Without this the log would still hold the previous run and Sheets would count both.
        mPainter.log.clear();
        // The constructor performs the run, so the outcome can be read straight afterwards.
        zPrintForms run(outcome, &list, &mPainter, nullptr, "doc", 0, &options);
        return outcome.GetStatus().GetCode();
    }
    // Per sheet, the sheet texts (captions, header and footer) in drawing order of the first band.
    std::vector<Log> Sheets() const
    {
        std::vector<Log> sheets;
        for (const std::string& line : mPainter.log) {
            std::istringstream in(line);
            std::string kind, x, y, w, h, text;
            in >> kind;
            // StartPage opens a new list; texts logged before the first page have no sheet and are
            // skipped.
            if (kind == "StartPage") {
                sheets.emplace_back();
            } else if (kind == "FieldText" && !sheets.empty()) {
                in >> x >> y >> w >> h;
                // The rest of the line starts with the blank after the height: "FieldText 10 20 30
                // 8 Work 1" leaves " Work 1", and substr(1) gives "Work 1". An empty text is kept
                // as "" and still counts.
                std::getline(in, text);
                sheets.back().push_back(text.size() > 1 ? text.substr(1) : "");
            }
        }
        return sheets;
    }

    std::vector<zccValueForm*> mList;
};

TEST_F(WorksheetTest, TwentyWorksheetsFillASheetAndTheNextOpensAnother)
{
    Build({WorkForm(std::vector<int>(21, 5))});
    ASSERT_EQ(Print(), 0);
    const auto sheets = Sheets();
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].size(), 20u);
    EXPECT_EQ(sheets[1].size(), 1u);
    EXPECT_EQ(sheets[0][0], "Work 1");
    // Reverse order: the same sheets, last first.
    ASSERT_EQ(Print(0), 0);
    // Only the order of the sheets flips; comparing whole lists shows that the captions within a
    // sheet keep their order.
    const auto reverse = Sheets();
    ASSERT_EQ(reverse.size(), 2u);
    EXPECT_EQ(reverse[0], sheets[1]);
    EXPECT_EQ(reverse[1], sheets[0]);
}

TEST_F(WorksheetTest, AWorksheetTallerThanTheSheetStillOpensOne)
{
    // The first worksheet exceeds the sheet and still gets one; the second, only 5 high, then
    // needs another.
    Build({WorkForm({5000, 5})});
    ASSERT_EQ(Print(), 0);
    EXPECT_EQ(Sheets().size(), 2u);
}

TEST_F(WorksheetTest, WorksheetsOfDifferentImageGeometryNeverShareASheet)
{
    // The first two forms share a sheet although they are separate forms; the third differs in
    // resolution alone.
    Build({WorkForm({5}), WorkForm({5}), WorkForm({5}, "200 200")});
    ASSERT_EQ(Print(), 0);
    const auto sheets = Sheets();
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].size(), 2u);
    EXPECT_EQ(sheets[1].size(), 1u);
}

TEST_F(WorksheetTest, WithCheckingAWorksheetWithoutDataTakesNoRoom)
{
    Build({WorkForm({5, 5})});
    // Field 1 is WRK, so the first worksheet has data and the second has none.
    ASSERT_EQ(Set(mList[0], 1, 0, Text("x")), 0);
    ASSERT_EQ(Print(1, 0), 0);
    ASSERT_EQ(Sheets().size(), 1u);
    EXPECT_EQ(Sheets()[0].size(), 2u);  // both captions
    ASSERT_EQ(Print(1, 1), 0);
    ASSERT_EQ(Sheets().size(), 1u);
    EXPECT_EQ(Sheets()[0].size(), 1u);
}

TEST_F(WorksheetTest, CaptionsJoinThePrefixAndTheTitle)
{
    // The third string is the caption prefix and the fourth the footer. Prefix and title are
    // joined by one blank; with an empty prefix the caption is the bare title, and an empty footer
    // draws no text.
    Build({WorkForm({5})}, R"(<strings id="4110"><s></s><s></s><s>Sheet for</s><s>Page foot</s></strings>)");
    ASSERT_EQ(Print(), 0);
    EXPECT_EQ(Sheets(), (std::vector<Log>{{"Sheet for Work 1", "Page foot"}}));
    Build({WorkForm({5})}, R"(<strings id="4110"><s></s><s></s><s></s><s></s></strings>)");
    ASSERT_EQ(Print(), 0);
    EXPECT_EQ(Sheets(), (std::vector<Log>{{"Work 1"}}));
}

TEST(AddressBookTest, HoldsTwentyEntriesAndRefusesBadCalls)
{
    zIPAddressBook book;
    // Any non-null address will do, as the test never uses it as a form.
    zpBase* form = reinterpret_cast<zpBase*>(&book);
    bool full = false;
    for (uint16_t i = 0; i < 20; ++i) {
        zpError err(0);
        EXPECT_TRUE(book.Add(err, form, i, uint16_t(i * 3), full).IsOK());
        // The flag rises with the twentieth Add itself, so a caller learns that the book is full
        // before an Add is refused.
        EXPECT_EQ(full, i == 19);
    }
    zpError err(0);
    EXPECT_EQ(book.Add(err, form, 0, 0, full).GetCode(), 4);
    zIPAddressBook empty;
    zpError none(0);
    // A null form is refused even while there is room.
    EXPECT_EQ(empty.Add(none, nullptr, 0, 0, full).GetCode(), 4);
    zpBase* got = nullptr;
    uint16_t subPage = 0, line = 0;
    zpError read(0);
    EXPECT_TRUE(book.Get(read, got, subPage, line, 19).IsOK());
    EXPECT_EQ(line, 57);
    for (int32_t bad : {20, -1}) {
        zpError e(0);
        EXPECT_EQ(book.Get(e, got, subPage, line, bad).GetCode(), 4) << bad;
    }
}

TEST_F(WorksheetTest, AFormWithoutAScreenImageEndsThePass)
{
    // Worksheets are read from the screen image (set 1): a form with only a print image fails the pass.
    std::string printOnly = WorkForm({5});
    // Seven characters cover set="1", and just the first match is changed.
    printOnly.replace(printOnly.find("set=\"1\""), 7, "set=\"0\"");
    Build({WorkForm({5}), printOnly});
    EXPECT_EQ(Print(), 202);
    // The first form is good, yet the failure of the second aborts the document, and does so once.
    EXPECT_EQ(Lines("AbortDocument").size(), 1u);
}

}  // namespace
