// The window image: region painting, field rectangles, hit tests and binding.
#include <gtest/gtest.h>

#include "Tests/Src/High/SS/Image/imageFixture.h"

namespace {

using namespace imgtest;

class WindowImageTest : public ImageWorld {};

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
    EXPECT_EQ(mPainter.log.front(), "Text 10 320 100 10 s1 a0 ");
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
    ASSERT_TRUE(image.GetFieldWindowRect(err, kAmt, 4, l, t, w, h).IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(l, 270);
    EXPECT_EQ(t, 160);
    ASSERT_TRUE(image.GetFieldWindowRect(err, kAmt, 4, l, t, w, h).IsOK());
    EXPECT_EQ(image.GetRectLoadCount(), 1u);
    image.SetScrolledTable(err, 1, true);
    image.SetScrollRow(err, 1, 2);
    ASSERT_TRUE(image.GetFieldWindowRect(err, kAmt, 4, l, t, w, h).IsOK());
    EXPECT_EQ(image.GetRectLoadCount(), 2u);
    EXPECT_EQ(t, 120);
    EXPECT_EQ(image.GetFieldWindowRect(err, 0, 0, l, t, w, h).GetCode(), 10259);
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
    uint16_t field = 9, row = 9;
    ASSERT_TRUE(image.FieldAtPoint(err, 15, 45, field, row).IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(field, kTxt);
    EXPECT_EQ(row, 0);
    image.SetScrolledTable(err, 1, true);
    image.SetScrollRow(err, 1, 3);
    ASSERT_TRUE(image.FieldAtPoint(err, 300, 125, field, row).IsOK());
    EXPECT_EQ(field, kAmt);
    EXPECT_EQ(row, 5);
    EXPECT_EQ(image.FieldAtPoint(err, 700, 250, field, row).GetCode(), 10258);
    EXPECT_EQ(field, 0);
    int16_t w = 0, h = 0;
    ASSERT_TRUE(image.GetImageExtent(err, w, h).IsOK());
    EXPECT_EQ(w, 850);
    EXPECT_EQ(h, 700);
}

// Slot 8 turns what the grid drawing throws into a status.
class ThrowingWindowImage : public zFormWindowImage {
public:
    using zFormWindowImage::zFormWindowImage;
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
    const Error_t_t expected[] = {77, 0, 22};
    for (int i = 0; i < 3; ++i) {
        image.what = i;
        zpError status(0);
        image.DrawTable(status, &mPainter, 1);
        if (i == 1)
            EXPECT_TRUE(status.IsError());
        else
            EXPECT_EQ(status.GetCode(), expected[i]);
    }
}

class BindingTest : public ImageWorld {};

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
        if (r.id == 9126 && !data.empty())
            data[0] = 3;
        damaged.AddResource(r.id, r.group, data);
    }
    Write("v.tpl", damaged);
    Open("V");
    form = Top("F");
    zFormImage three(err, form, 0);
    EXPECT_EQ(err.GetCode(), 10255);
    EXPECT_EQ(three.GetForm(), nullptr);
}

TEST_F(WindowImageTest, NoticesAreReportedOnceForTheRegion)
{
    zccValueForm* form = Top("F");
    ASSERT_EQ(Set(form, kTxt, 0, Text("n3")), 0);
    ASSERT_EQ(Set(form, kPick, 0, Text("S")), 0);
    ASSERT_EQ(Set(form, kWork, 0, Text("n4")), 0);
    zpError err(0);
    FailingPainter painter;
    painter.resX = painter.resY = 100;
    painter.notice3 = "n3";
    painter.notice4 = "n4";
    zFormWindowImage image(err, form, 0);
    image.AttachPainter(err, &painter);
    EXPECT_EQ(image.PaintRegion(err, 0, 0, 850, 700, 0, 1).GetCode(), 10254);
    EXPECT_NE(std::find(painter.log.begin(), painter.log.end(), "Text 440 40 100 10 s1 a0 Single"), painter.log.end());
    EXPECT_EQ(painter.log.back(), "VLine 400 510 50 w2 d0 c0");
}

}  // namespace
