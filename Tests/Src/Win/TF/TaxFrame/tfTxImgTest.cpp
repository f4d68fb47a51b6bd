// The tax-form window image: the lent device context, margins, sizes, zoom and check-box runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Platform/Gdi/GdiRender.h"
#include "Src/Win/TF/TaxFrame/tfTxImg.h"
#include "Tests/Src/High/SS/Image/imageFixture.h"
#include "Tests/Src/Win/TF/TaxFrame/TaxFormFonts.h"

namespace {

// Field 1 text, 2 to 6 five adjacent check boxes, 7 text.
const char kCheckFields[] = R"(<fields id="1900">
  <field id="TXT" kind="7"/><field id="C1" kind="3"/><field id="C2" kind="3"/><field id="C3" kind="3"/>
  <field id="C4" kind="3"/><field id="C5" kind="3"/><field id="END" kind="7"/></fields>)";

// The boxes stand in two rows of uneven extent, so the sides of their union come from different
// boxes: left 10 and top 50 from C1, right 100 + 20 = 120 from C5, and bottom 80 + 30 = 110 from
// C4. A union that missed one of the last two would come out too small.
const char kCheckImage[] = R"(<image set="1" valueWidth="2" resolution="100 100" width="600">
  <subPage height="400">
    <field ref="TXT"/><field ref="C1"/><field ref="C2"/><field ref="C3"/><field ref="C4"/><field ref="C5"/>
    <field ref="END"/>
  </subPage>
  <fieldImage field="TXT" x="10" y="10" width="100" height="20" style="1"/>
  <fieldImage field="C1" x="10" y="50" width="20" height="20" style="1"/>
  <fieldImage field="C2" x="40" y="50" width="20" height="20" style="1"/>
  <fieldImage field="C3" x="70" y="50" width="20" height="20" style="1"/>
  <fieldImage field="C4" x="10" y="80" width="20" height="30" style="1"/>
  <fieldImage field="C5" x="100" y="80" width="20" height="20" style="1"/>
  <fieldImage field="END" x="10" y="150" width="100" height="20" style="1"/>
</image>)";

// Fixture with one form F and an image of it built without a document. The tests pass dc_ into the
// image's calls, and where drawing matters they read back through hdc_ what was recorded.
class TaxFormImageTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        Write("v.tpl", fvtest::Template(fvtest::HeaderHome(1, "V", 1, imgtest::kHeaderStrings) +
                                        fvtest::FormHome(2, "F", "V", 1, 1, std::string(kCheckFields) + kCheckImage,
                                                         "copyType=\"1\"")));
        Open("V");
        fvplatform::gdi::RecordingOptions o;
        // The context has the same 100 dots to the inch as the image's resolution, so at 100 % one
        // image unit is one pixel and the tests can compare results with the template's own
        // numbers.
        o.dpi = 100;
        o.width = 800;
        hdc_ = fvplatform::gdi::CreateRecordingDC(o);
        dc_ = std::make_unique<CDC>();
        // The CDC now owns the handle and deletes it when it is destroyed. hdc_ remains as a plain
        // copy for reaching the recording and must not be deleted separately.
        dc_->Attach(hdc_);
        zpError e(kNoError);
        // The cast picks the constructor that takes a document. A bare nullptr would fit the
        // painter overload just as well and would not compile.
        image_ = std::make_unique<ztfTaxFormImage>(e, Top("F"), static_cast<zafDocument*>(nullptr));
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use image_
        // without checking it.
        ASSERT_TRUE(e.IsOK()) << e.GetCode();
    }
    void TearDown() override
    {
        // The image was built over a form of the base fixture's world, so it is released before
        // that world is torn down.
        image_.reset();
        fvtest::ValueWorld::TearDown();
    }
    // Declared ahead of the context and the image, so it is destroyed after them and the fonts
    // outlast whatever may use them.
    fvtest::ScopedFormFonts fonts_;
    std::unique_ptr<CDC> dc_;
    std::unique_ptr<ztfTaxFormImage> image_;
    HDC hdc_ = nullptr;
};

TEST_F(TaxFormImageTest, TheDeviceContextIsLentForOneCallOnly)
{
    ASSERT_NE(image_->GetTaxPainter(), nullptr);
    // At this point the painter has no context of its own. GetZoom gets one as an argument, and
    // the null check that follows shows that it was handed back on return.
    EXPECT_EQ(image_->GetZoom(dc_.get()), 100);
    EXPECT_EQ(image_->GetTaxPainter()->GetDC(), nullptr);
    int16_t w = 0, h = 0;
    ASSERT_TRUE(image_->GetImageSize(dc_.get(), w, h).IsOK());
    EXPECT_EQ(image_->GetTaxPainter()->GetDC(), nullptr);
    // A context the painter already holds stays with it.
    image_->GetTaxPainter()->AttachDC(dc_.get());
    ASSERT_TRUE(image_->GetImageSize(dc_.get(), w, h).IsOK());
    EXPECT_EQ(image_->GetTaxPainter()->GetDC(), dc_.get());
    // Takes the context back by hand, because the image's calls leave an attached one in place.
    // The painter then does not go into tear-down with a pointer to it.
    image_->GetTaxPainter()->AttachDC(nullptr);
}

// Asking for the redraw rectangle of one check box gives the rectangle around all the adjacent
// boxes, whichever of them is named. Fields 2, 4 and 6 are the first, middle and last of the run,
// so the search has to work in both directions.
TEST_F(TaxFormImageTest, RedrawingACheckBoxTakesItsWholeRun)
{
    // Right and bottom are edges, not sizes. Field 1 at x 10, y 10 and 100 by 20 units gives 110
    // and 30, and field 7 at y 150 gives 170. Both text fields border on the run and must not be
    // drawn into it.
    struct Case {
        uint16_t field;
        int16_t left, top, right, bottom;
    } cases[] = {
        {4, 10, 50, 120, 110},  // the third of five: the union of all five
        {2, 10, 50, 120, 110},
        {6, 10, 50, 120, 110},
        {1, 10, 10, 110, 30},   // a text field alone
        {7, 10, 150, 110, 170},
    };
    for (const Case& c : cases) {
        int16_t l = 0, t = 0, r = 0, b = 0;
        ASSERT_TRUE(image_->GetRedrawRect(c.field, 0, dc_.get(), l, t, r, b).IsOK()) << c.field;
        EXPECT_EQ(l, c.left) << c.field;
        EXPECT_EQ(t, c.top) << c.field;
        EXPECT_EQ(r, c.right) << c.field;
        EXPECT_EQ(b, c.bottom) << c.field;
    }
    // The drawing itself follows the same lending rule as the measuring: after it the painter
    // holds no context.
    zpError e = image_->RedrawField(4, 0, dc_.get());
    EXPECT_TRUE(e.IsOK()) << e.GetCode();
    EXPECT_EQ(image_->GetTaxPainter()->GetDC(), nullptr);
}

TEST_F(TaxFormImageTest, MarginsMoveTheOriginAndGrowTheImage)
{
    // The values without margins serve as the base, so the test does not depend on where the
    // origin starts.
    int16_t w0 = 0, h0 = 0, x0 = 0, y0 = 0;
    ASSERT_TRUE(image_->GetImageSize(dc_.get(), w0, h0).IsOK());
    image_->GetOrigin(dc_.get(), x0, y0);
    // The first margin acts on x and on the width, the second on y and on the height. Using 10 and
    // 20 rather than equal values would expose a mix-up of the two.
    ASSERT_TRUE(image_->SetMargins(10, 20, 0, 0, dc_.get()).IsOK());
    int16_t w = 0, h = 0, x = 0, y = 0;
    image_->GetOrigin(dc_.get(), x, y);
    EXPECT_EQ(x, x0 - 10);
    EXPECT_EQ(y, y0 - 20);
    ASSERT_TRUE(image_->GetImageSize(dc_.get(), w, h).IsOK());
    EXPECT_EQ(w, w0 + 10);
    EXPECT_EQ(h, h0 + 20);
    // Setting the same margins again moves nothing.
    ASSERT_TRUE(image_->SetMargins(10, 20, 0, 0, dc_.get()).IsOK());
    image_->GetOrigin(dc_.get(), x, y);
    // If margins were added on top of those already set, x would now be x0 - 20.
    EXPECT_EQ(x, x0 - 10);
}

TEST_F(TaxFormImageTest, MeasuringAtAZoomLeavesTheZoomAsItWas)
{
    int16_t w100 = 0, h100 = 0, w = 0, h = 0;
    ASSERT_TRUE(image_->GetImageSize(dc_.get(), w100, h100).IsOK());
    // The zoom is an argument of the measurement alone. At 200 both sides double, while GetZoom
    // afterwards still answers 100.
    ASSERT_TRUE(image_->GetImageSizeAtZoom(200, dc_.get(), w, h).IsOK());
    EXPECT_EQ(w, 2 * w100);
    EXPECT_EQ(h, 2 * h100);
    EXPECT_EQ(image_->GetZoom(dc_.get()), 100);
    int16_t uw = 0, uh = 0;
    // The unit size is the number of pixels one image unit takes. With 100 dots to the inch and a
    // resolution of 100 that is 1 at 100 % and 3 at 300 %.
    image_->GetUnitSize(dc_.get(), uw, uh);
    EXPECT_EQ(uw, 1);
    EXPECT_EQ(uh, 1);
    ASSERT_TRUE(image_->SetZoom(300, dc_.get()).IsOK());
    image_->GetUnitSize(dc_.get(), uw, uh);
    EXPECT_EQ(uw, 3);
}

TEST_F(TaxFormImageTest, WithoutAPainterTheImageReportsItAndDrawsNothing)
{
    zpError e(kNoError);
    // The cast selects the painter overload. The constructor reports status 3 through e but still
    // leaves an object whose methods can be called, and these answer 3 as well.
    auto image = std::make_unique<ztfTaxFormImage>(e, image_->GetForm(), static_cast<ztfPainter*>(nullptr));
    EXPECT_EQ(e.GetCode(), 3);
    EXPECT_EQ(image->GetTaxPainter(), nullptr);
    EXPECT_EQ(image->PaintRect(0, 0, 10, 10, dc_.get()).GetCode(), 3);
    EXPECT_EQ(image->SetZoom(200, dc_.get()).GetCode(), 3);
    // Destroying the image here makes its destructor, run with no painter, part of the test.
    image.reset();
}

TEST_F(TaxFormImageTest, PaintingErasesTheRectangleFirst)
{
    // Empties the recording, so that the calls found below come from this PaintRect and not from
    // earlier work on the context.
    fvplatform::gdi::ClearRecording(hdc_);
    zpError e = image_->PaintRect(0, 0, 300, 200, dc_.get());
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    // The iterators taken below point into this local list, so it has to stay unchanged until the
    // last comparison.
    auto calls = fvplatform::gdi::GetRecording(hdc_);
    auto starting = [&](const char* prefix) {
        // rfind with position 0 can match at the very start alone, which makes it a test for a
        // prefix.
        return std::find_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    };
    auto erase = starting("PatBlt");
    auto text = starting("TextOut");
    // This must be fatal, since the next check dereferences the iterator.
    ASSERT_NE(erase, calls.end());
    // Compares the record's start, so whatever follows the rectangle in it does not matter.
    EXPECT_EQ(erase->rfind("PatBlt 0 0 300 200", 0), 0u) << *erase;
    EXPECT_NE(text, calls.end());
    EXPECT_LT(erase - calls.begin(), text - calls.begin());
    EXPECT_EQ(image_->GetTaxPainter()->GetDC(), nullptr);
}

// A painter whose background erase fails.
class NoErasePainter : public ztfPainter {
public:
    NoErasePainter() : ztfPainter(1, nullptr) {}
    // Sets the caller's status and returns the same 30, so the failure is visible both through the
    // reference and in the result.
    zpError EraseRect(zpError& rError, int16_t, int16_t, int16_t, int16_t) override { return rError = 30; }
};

TEST_F(TaxFormImageTest, AFailedEraseStillDrawsTheRegionWhoseStatusAnswers)
{
    zpError e(kNoError);
    auto image = std::make_unique<ztfTaxFormImage>(e, image_->GetForm(), new NoErasePainter);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    fvplatform::gdi::ClearRecording(hdc_);
    // The erase's 30 does not come through: PaintRect answers 0, the status of the drawing that
    // follows. The TextOut record below proves that this drawing took place.
    EXPECT_EQ(image->PaintRect(0, 0, 300, 200, dc_.get()).GetCode(), 0);
    const auto calls = fvplatform::gdi::GetRecording(hdc_);
    EXPECT_NE(std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("TextOut", 0) == 0; }),
              calls.end());
}

}  // namespace

namespace {

// Jump-to-source fields: 1 with an empty first text, 2 with both empty, 3 with a text.
const char kLinkFields[] = R"(<fields id="1900">
  <field id="L1" kind="7" flags="0x1000000"/><field id="L2" kind="7" flags="0x1000000"/>
  <field id="L3" kind="7" flags="0x1000000"/></fields>
  <list id="2196" kind="4"><hex>0100 01 00 024131 00 00</hex><hex>0200 01 00 00 00 00</hex>
    <hex>0300 01 0153 024232 00 00</hex></list>)";

const char kLinkImage[] = R"(<image set="1" valueWidth="2" resolution="100 100" width="600">
  <subPage height="100"><field ref="L1"/><field ref="L2"/><field ref="L3"/></subPage>
  <fieldImage field="L1" x="10" y="10" width="100" height="20" style="1"/>
  <fieldImage field="L2" x="10" y="40" width="100" height="20" style="1"/>
  <fieldImage field="L3" x="10" y="70" width="100" height="20" style="1"/>
</image>)";

// Fixture for texts alone. It sets up no device context, since GetFieldText is called without one.
class JumpToSourceTextTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        Write("v.tpl", fvtest::Template(fvtest::HeaderHome(1, "V", 1, imgtest::kHeaderStrings) +
                                        fvtest::FormHome(2, "F", "V", 1, 1, std::string(kLinkFields) + kLinkImage,
                                                         "copyType=\"1\"")));
        Open("V");
    }
};

TEST_F(JumpToSourceTextTest, AnEmptySourceTextShowsTheTargetAsAnImageReference)
{
    zpError e(kNoError);
    ztfTaxFormImage image(e, Top("F"), static_cast<zafDocument*>(nullptr));
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    // Field 1 has no text of its own, so its target A1 is wrapped in an image tag. Field 2 has
    // neither and stays empty, and field 3 shows its own text S.
    struct Case {
        uint16_t field;
        const char* expected;
    } cases[] = {{1, "<img id='A1'/>"}, {2, ""}, {3, "S"}};
    for (const Case& c : cases) {
        // A fresh record for each case, so a text pointer from the field before cannot pass for
        // this one's result.
        zTextImageRecord record;
        record.fieldNumber = c.field;
        // The same flag value that the template gives these fields. The record is filled by hand
        // here, so it has to be repeated.
        record.fieldFlags = 0x01000000;
        zpString text;
        ASSERT_TRUE(image.GetFieldText(e, text, record, image.GetFormTemplate(), image.GetForm()).IsOK())
            << c.field << " " << e.GetCode();
        EXPECT_EQ(text, c.expected) << c.field;
        // The text comes back twice, in the string and through the record. For field 2 the record
        // must point to an empty string and not be null.
        ASSERT_NE(record.text, nullptr);
        EXPECT_STREQ(record.text, c.expected);
    }
}

}  // namespace
