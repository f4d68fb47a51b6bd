// The window image: region painting, field rectangles, hit tests and binding.
#include <gtest/gtest.h>

#include "Tests/Src/High/SS/Image/imageFixture.h"

namespace {

using namespace imgtest;

// Checks the window image against a form and template set up afresh for a test. The usual path
// takes form F from the opened set, builds an image object on it, attaches a painter and then asks
// for painting, rectangles or hits. Results are read from the painter's log, the output arguments
// and the status code. Image and painters both work at 100 by 100, so template coordinates appear
// unscaled, moved down by the heights of the sub-pages above. The binding tests instead reopen the
// world with altered templates and look at what the constructor reports.
class WindowImageTest : public ImageWorld {};

// The sub-pages are stacked with heights 300, 200 and 200, so the second covers 300 to 499. A
// region from 320 to 480 touches neither of its neighbours, and what they draw must stay out of
// the log.
TEST_F(WindowImageTest, RegionOfTheSecondSubPageDrawsItAlone)
{
    zccValueForm* form = Top("F");
    zpError err(0);
    zFormWindowImage image(err, form, 0);
    image.AttachPainter(err, &mPainter);
    ASSERT_TRUE(image.PaintRegion(err, 0, 320, 800, 480, 0, 1).IsOK()) << fvtest::ErrorText(err);
    ASSERT_FALSE(mPainter.log.empty());
    for (const std::string& line : mPainter.log)
        EXPECT_TRUE(line.rfind("Text 10 320 ", 0) == 0 || line.rfind("Text ", 0) == 0) << line;
    // WRK lies at y 20 of its sub-page, and the 300 of the first sub-page is added: 320. Without
    // that offset the line would read 20.
    EXPECT_EQ(mPainter.log.front(), "Text 10 320 100 10 s1 a0 ");
    // The fill belongs to the first sub-page and the vertical line to the third, at 300 + 200 + 10
    // = 510. Either one in the log means that a sub-page outside the region was drawn.
    for (const std::string& line : mPainter.log)
        EXPECT_EQ(line.find("FillBox"), std::string::npos);
    EXPECT_EQ(std::count_if(mPainter.log.begin(), mPainter.log.end(),
                            [](const std::string& l) { return l.rfind("VLine", 0) == 0; }),
              0);
}

TEST_F(WindowImageTest, FieldRectanglesAreCachedUntilTheTableScrolls)
{
    zccValueForm* form = Top("F");
    zpError err(0);
    zFormWindowImage image(err, form, 0);
    image.AttachPainter(err, &mPainter);
    int16_t l = 0, t = 0, w = 0, h = 0;
    // Row 4 of the amount column: left is block x 20 plus column x 250 = 270, top is block y 100
    // plus three rows of 20 = 160.
    ASSERT_TRUE(image.GetFieldWindowRect(err, kAmt, 4, l, t, w, h).IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(l, 270);
    EXPECT_EQ(t, 160);
    ASSERT_TRUE(image.GetFieldWindowRect(err, kAmt, 4, l, t, w, h).IsOK());
    // The second request for the same cell is answered without another load. The count goes up
    // again further down because the scroll row changed, which must drop what was cached.
    EXPECT_EQ(image.GetRectLoadCount(), 1u);
    image.SetScrolledTable(err, 1, true);
    image.SetScrollRow(err, 1, 2);
    ASSERT_TRUE(image.GetFieldWindowRect(err, kAmt, 4, l, t, w, h).IsOK());
    EXPECT_EQ(image.GetRectLoadCount(), 2u);
    // Two rows further up than before: 160 - 2 * 20 = 120. A stale cache would still answer 160.
    EXPECT_EQ(t, 120);
    // Scrolled by 2, row 7 sits in the block's last place and row 2 above the block.
    ASSERT_TRUE(image.GetFieldWindowRect(err, kAmt, 7, l, t, w, h).IsOK()) << fvtest::ErrorText(err);
    // 100 + (7 - 2 - 1) * 20 = 180. The block shows five rows, so after scrolling by 2 these are
    // rows 3 to 7.
    EXPECT_EQ(t, 180);
    // A row scrolled out of the block and a field number of 0 get the same code: neither has a
    // rectangle at the moment.
    EXPECT_EQ(image.GetFieldWindowRect(err, kAmt, 2, l, t, w, h).GetCode(), 10259);
    EXPECT_EQ(image.GetFieldWindowRect(err, 0, 0, l, t, w, h).GetCode(), 10259);
    // With this state the kind-1 sub-page that holds WRK is not shown. The answer then has its own
    // code, and the width is set to 0 instead of keeping that of the earlier call.
    mSet->SetState(0);
    EXPECT_EQ(image.GetFieldWindowRect(err, kWork, 0, l, t, w, h).GetCode(), 10260);
    EXPECT_EQ(w, 0);
}

TEST_F(WindowImageTest, FieldAtPoint)
{
    zccValueForm* form = Top("F");
    zpError err(0);
    zFormWindowImage image(err, form, 0);
    image.AttachPainter(err, &mPainter);
    // Both start at 9, which no check below expects, so the zeros found later prove that the call
    // wrote them.
    uint16_t field = 9, row = 9;
    ASSERT_TRUE(image.FieldAtPoint(err, 15, 45, field, row).IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(field, kTxt);
    EXPECT_EQ(row, 0);
    image.SetScrolledTable(err, 1, true);
    image.SetScrollRow(err, 1, 3);
    // Y 125 falls in the second visible row, 120 to 139, and the scroll of 3 makes that row 5. X
    // 300 lies in the amount column, which runs from 270 to 369.
    ASSERT_TRUE(image.FieldAtPoint(err, 300, 125, field, row).IsOK());
    EXPECT_EQ(field, kAmt);
    EXPECT_EQ(row, 5);
    // No field lies at this point. The field number must come back as 0, not as the amount column
    // found just before.
    EXPECT_EQ(image.FieldAtPoint(err, 700, 250, field, row).GetCode(), 10258);
    EXPECT_EQ(field, 0);
    int16_t w = 0, h = 0;
    ASSERT_TRUE(image.GetImageExtent(err, w, h).IsOK());
    // The width is the image's own 850, the height the sum of the three sub-pages: 300 + 200 + 200
    // = 700.
    EXPECT_EQ(w, 850);
    EXPECT_EQ(h, 700);
}

// Slot 8 turns what the grid drawing throws into a status.
class ThrowingWindowImage : public zFormWindowImage {
public:
    using zFormWindowImage::zFormWindowImage;
    // Chooses what the override throws: 0 a zpError with code 77, 1 a standard exception, any
    // other value a plain int.
    int what = 0;

protected:
    zpError DrawTableThroughGrid(zpError& rError, zPainterBase*, uint16_t) override
    {
        if (what == 0)
            zpError(zpExceptionBase(77, "x", 1, false)).Throw();
        if (what == 1)
            throw std::runtime_error("bad");
        throw 5;
        return rError;
    }
};

TEST_F(WindowImageTest, GridTableExceptionsBecomeStatuses)
{
    zccValueForm* form = Top("F");
    zpError err(0);
    ThrowingWindowImage image(err, form, 0);
    // The middle entry is a filler and is not compared. For the standard exception the loop asks
    // just for some error, while the other two must give exactly 77 and 22.
    const Error_t_t expected[] = {77, 0, 22};
    for (int i = 0; i < 3; ++i) {
        image.what = i;
        // A fresh status for each pass, so that the error of one exception cannot stand in for the
        // next.
        zpError status(0);
        image.DrawTable(status, &mPainter, 1);
        if (i == 1)
            EXPECT_TRUE(status.IsError());
        else
            EXPECT_EQ(status.GetCode(), expected[i]);
    }
}

class BindingTest : public ImageWorld {};

// Constructor outcomes for a good image, no image and two altered ones. Each stage closes the
// world before it writes the template again and then fetches the form anew, since the old form
// pointer belongs to the closed world. After a failed construction GetForm answers null.
TEST_F(BindingTest, ImageSetsAndFormats)
{
    zccValueForm* form = Top("F");
    zpError err(0);
    zFormImage image(err, form, 1);  // set 0 preferred, only set 1 there
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(image.GetImageSet(), 1);
    EXPECT_EQ(image.GetForm(), form);

    CloseWorld();
    WriteTemplate(kFields);
    Open("V");
    form = Top("F");
    zFormImage none(err, form, 1);
    EXPECT_EQ(err.GetCode(), 202);
    EXPECT_EQ(none.GetForm(), nullptr);

    // Image information of format 3.
    CloseWorld();
    TemplateBuilder builder;
    std::string message;
    ASSERT_TRUE(builder.LoadXml(fvtest::Template(fvtest::HeaderHome(1, "V", 1, kHeaderStrings) +
                                                 fvtest::FormHome(2, "F", "V", 1, 1, std::string(kFields) + kImage,
                                                                  "copyType=\"1\"")),
                                message))
        << message;
    TemplateBuilder damaged;
    for (const TemplateResource& r : builder.GetResources()) {
        std::vector<uint8_t> data = r.data;
        // The resources are copied one by one into a second builder and just the first byte of
        // 9126 is changed. The first builder stays as loaded, which lets the next stage start from
        // it again.
        if (r.id == 9126 && !data.empty())
            data[0] = 3;
        damaged.AddResource(r.id, r.group, data);
    }
    Write("v.tpl", damaged);
    Open("V");
    form = Top("F");
    zFormImage three(err, form, 0);
    // err still held 202 from the template without an image, so this also shows that the
    // constructor replaces an earlier status.
    EXPECT_EQ(err.GetCode(), 10255);
    EXPECT_EQ(three.GetForm(), nullptr);

    // A value width of 3 would read every record as its defaults.
    CloseWorld();
    TemplateBuilder wide;
    for (const TemplateResource& r : builder.GetResources()) {
        std::vector<uint8_t> data = r.data;
        if (r.id == 9126 && data.size() > 6)
            data[6] = 3;
        wide.AddResource(r.id, r.group, data);
    }
    Write("v.tpl", wide);
    Open("V");
    form = Top("F");
    zFormImage width3(err, form, 0);
    EXPECT_EQ(err.GetCode(), 10255);
    EXPECT_EQ(width3.GetForm(), nullptr);
}

// A notice from the painter must not end the painting. TXT on the first sub-page gets 10253 and
// WRK on the second gets 10254, and the call as a whole answers 10254 after everything has been
// drawn.
TEST_F(WindowImageTest, NoticesAreReportedOnceForTheRegion)
{
    zccValueForm* form = Top("F");
    ASSERT_EQ(Set(form, kTxt, 0, Text("n3")), 0);
    ASSERT_EQ(Set(form, kPick, 0, Text("S")), 0);
    ASSERT_EQ(Set(form, kWork, 0, Text("n4")), 0);
    zpError err(0);
    FailingPainter painter;
    // This painter replaces the fixture's own, so it has to be given the same resolution for the
    // coordinates to match.
    painter.resX = painter.resY = 100;
    painter.notice3 = "n3";
    painter.notice4 = "n4";
    zFormWindowImage image(err, form, 0);
    image.AttachPainter(err, &painter);
    EXPECT_EQ(image.PaintRegion(err, 0, 0, 850, 700, 0, 1).GetCode(), 10254);
    // The pick list field is drawn after TXT, so its line proves that drawing went on past the
    // first notice. Its stored value S appears as the choice text Single.
    EXPECT_NE(std::find(painter.log.begin(), painter.log.end(), "Text 440 40 100 10 s1 a0 Single"), painter.log.end());
    // The line of the third sub-page comes last, drawn after the notice from the second.
    EXPECT_EQ(painter.log.back(), "VLine 400 510 50 w2 d0 c0");
}

// A field note (class 2200) attached to a field.
class FieldNote : public zccPersistentBase {
public:
    FieldNote(zpError& err, zccFormBase* form, uint16_t field, uint16_t row)
        : zccPersistentBase(err, form, field, row, zccPersistentBase::kKindField)
    {
    }
    uint16_t GetClassID() const override { return 2200; }
    bool TestFlagByte(uint8_t) const override { return true; }
    bool IsStorable() const override { return false; }
};

// Records the value state handed to the painter.
class StatePainter : public fvtest::RecordingPainter {
public:
    // One entry for each text drawn at exactly 10,40, the place of TXT. If the template moves that
    // field, nothing is collected and the size check in the test fails.
    std::vector<uint16_t> states;
    zpError DrawText(zpError& e, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t f0, uint16_t f1,
                     const zTextStyleIndex& style, uint8_t kind, uint8_t format, uint16_t state, int8_t flags,
                     uint32_t fieldFlags, uint32_t align, const char* text, uint16_t fit) override
    {
        if (x == 10 && y == 40)
            states.push_back(state);
        return RecordingPainter::DrawText(e, x, y, w, h, f0, f1, style, kind, format, state, flags, fieldFlags,
                                          align, text, fit);
    }
};

// TXT is painted three times: on a window with the switch off, on a window with it on, and on a
// print image with it still on. Bit 0x800 of the state may appear in the second entry alone.
TEST_F(WindowImageTest, NoteMarkerOnlyWithTheSwitchOnAWindow)
{
    zccRegisterPersistentClasses();
    zccValueForm* form = Top("F");
    zpError err(0);
    new FieldNote(err, form, kTxt, 0);  // the form owns its attachments
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    StatePainter painter;
    painter.resX = painter.resY = 100;
    zFormWindowImage image(err, form, 0);
    image.AttachPainter(err, &painter);
    image.PaintRegion(err, 0, 0, 850, 100, 1, 1);
    // The call answers 0, the setting in force before it. The switch is static and outlives the
    // image, so the fixture puts it back to 0 in TearDown.
    EXPECT_EQ(zFormImage::SetNoteMarkerSwitch(1), 0);
    image.PaintRegion(err, 0, 0, 850, 100, 1, 1);
    // A print image shows no marker.
    PrintImage print(err, form, 1);
    print.AttachPainter(err, &painter);
    zImageSubPageList pages(print.GetFormTemplate(), print.GetImageSet());
    ASSERT_TRUE(pages.Load().IsOK());
    zImageSubPage page(2);
    ASSERT_TRUE(pages.GetSubPage(err, 0, page).IsOK());
    print.DrawSubPageFields(err, zImageClip{1, -1, -1, 2000, 2000}, page, 0, &painter, 1, 1);
    pages.Unload();
    // An assertion and not an expectation, because the three lines below index the vector.
    ASSERT_EQ(painter.states.size(), 3u);
    EXPECT_EQ(painter.states[0] & 0x800, 0);
    EXPECT_EQ(painter.states[1] & 0x800, 0x800);
    EXPECT_EQ(painter.states[2] & 0x800, 0);
}

TEST_F(WindowImageTest, EnumeratesEveryShownBox)
{
    zccValueForm* form = Top("F");
    zpError err(0);
    zFormWindowImage image(err, form, 0);
    image.AttachPainter(err, &mPainter);
    std::vector<std::string> boxes;
    // The callback captures nothing and receives its vector through the untyped pointer. It writes
    // a box as "field:row left,top-right,bottom".
    auto collect = [](zpError&, uint16_t f, uint16_t r, int16_t l, int16_t t, int16_t rr, int16_t b, void* c) {
        static_cast<std::vector<std::string>*>(c)->push_back(std::to_string(f) + ":" + std::to_string(r) + " " +
                                                             std::to_string(l) + "," + std::to_string(t) + "-" +
                                                             std::to_string(rr) + "," + std::to_string(b));
        return zpError(0);
    };
    ASSERT_TRUE(image.EnumerateFieldBoxes(err, collect, &boxes).IsOK()) << fvtest::ErrorText(err);
    // 5 fields and 3 columns of 5 rows on the first page, one field and 3 cells on the second.
    ASSERT_EQ(boxes.size(), 5u + 15u + 1u + 3u);
    // Right and bottom are the last pixels inside the box: 10 + 100 - 1 = 109 and 40 + 10 - 1 =
    // 49.
    EXPECT_EQ(boxes[0], "1:0 10,40-109,49");
    // Row 5 is the third cell of the side-by-side array: 10 + 2 * 30 = 70. Its top is the
    // sub-page's 300 plus the block's 50.
    EXPECT_EQ(boxes.back(), "10:5 70,350-99,369");
    mSet->SetState(0);
    boxes.clear();
    ASSERT_TRUE(image.EnumerateFieldBoxes(err, collect, &boxes).IsOK());
    // The kind-1 sub-page drops out with its one field and three cells: 24 - 4 = 20.
    EXPECT_EQ(boxes.size(), 20u);
    EXPECT_EQ(image.IsFieldArrayStacked(err, 1), 1);
    EXPECT_EQ(image.IsFieldArrayStacked(err, 2), 0);
    // The template has two tables, so 9 names none; the answer is then 1, as for a stacked array.
    EXPECT_EQ(image.IsFieldArrayStacked(err, 9), 1);
}

}  // namespace
