// The screen painter of tax forms: markers, check boxes, links, barcodes, colours and erasing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Gdi/GdiRender.h"
#include "Src/Win/Af/AppFrame/afBitmap.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/TF/TaxFrame/tfPaintr.h"
#include "Tests/Src/Low/ET/WinPntr/Support/PaintingFixture.h"
#include "Tests/Src/Win/TF/TaxFrame/TaxFormFonts.h"

namespace {

// Stands in for the document's allocation target. It is registered under kAllocationTargetName and
// gives one fixed answer, so tests can tell a target that says no from a missing target.
class TestAllocation : public zafCommandTarget, public ztfAllocationQuery {
public:
    explicit TestAllocation(bool on) : zafCommandTarget(kAllocationTargetName), on_(on) {}
    bool IsAllocationOn() const override { return on_; }

private:
    bool on_;
};

zTextStyleIndex Style(uint32_t n)
{
    zTextStyleIndex s;
    s.SetStyle(n, 1);
    return s;
}

// The form fonts are there for the length of each test, as the font target leaves them.
class TaxPainterTest : public PaintingFixture {
protected:
    // Builds a painter over a recording device context, so tests can check the drawing calls as
    // text. Call WithAllocation first when a test needs the target, because the painter is made
    // here for the document as it then stands. The recording is cleared last, so calls made while
    // attaching are not counted.
    void Screen(zafDocument* document)
    {
        fvplatform::gdi::RecordingOptions o;
        o.dpi = 96;
        o.width = 800;
        hdc_ = fvplatform::gdi::CreateRecordingDC(o);
        screen_ = std::make_unique<CDC>();
        screen_->Attach(hdc_);
        painter_ = std::make_unique<ztfPainter>(1, document);
        painter_->AttachDC(screen_.get());
        fvplatform::gdi::ClearRecording(hdc_);
    }
    void WithAllocation(bool answers)
    {
        zpError e(kNoError);
        document_.GetCommandTargets().Add(e, new TestAllocation(answers));
        ASSERT_TRUE(e.IsOK());
    }
    void TearDown() override
    {
        // The painter has to let go of the device context before screen_ is destroyed. It is also
        // released before the base fixture takes its own set-up down.
        if (painter_)
            painter_->AttachDC(nullptr);
        painter_.reset();
        PaintingFixture::TearDown();
    }
    // Draws one field at 10, 10 in style 2 and returns the error. With the default width of 40 and
    // a height of 20 the field covers 10, 10 to 50, 30, which is where the rectangles expected
    // below come from.
    zpError Field(int16_t height, uint8_t kind, uint8_t format, uint32_t fieldFlags, const char* text,
                  uint16_t state = 0x0002, int16_t width = 40)
    {
        zpError e(kNoError);
        painter_->DrawText(e, 10, 10, width, height, 0, 0, Style(2), kind, format, state, 0, fieldFlags, 0, text, 1);
        return e;
    }
    fvtest::ScopedFormFonts fonts_;
    // Declared before the painter, so that it is destroyed after the painter that was given its
    // address.
    zafDocument document_;
    std::unique_ptr<CDC> screen_;
    std::unique_ptr<ztfPainter> painter_;
    HDC hdc_ = nullptr;
};

TEST_F(TaxPainterTest, MarkersFollowTheAllocationAndNoteFlags)
{
    WithAllocation(true);
    Screen(&document_);
    for (int m = 0; m < ztfPainter::kMarkerCount; ++m)
        EXPECT_NE(painter_->GetMarker(ztfPainter::Marker(m)), nullptr) << m;
    // The field flag 0x00020000 asks for an owner letter; without it only the note can appear. In
    // the state, 0x2000 gives the spouse, 0x4000 the joint marker and neither of them the
    // taxpayer, while 0x0800 adds the note. Adding 0x0002 drops the letter but keeps the note, and
    // so does 0x6010. kMarkerCount means no marker at all.
    struct Case {
        uint32_t fieldFlags;
        uint16_t state;
        ztfPainter::Marker expected;
    } cases[] = {
        {0x00020000, 0x2000 | 0x0800, ztfPainter::kSpouseNote},
        {0x00020000, 0x2000 | 0x0800 | 0x0002, ztfPainter::kNote},
        {0x00020000, 0x2000, ztfPainter::kSpouse},
        {0x00020000, 0x4000, ztfPainter::kJoint},
        {0x00020000, 0x4000 | 0x0800, ztfPainter::kJointNote},
        {0x00020000, 0, ztfPainter::kTaxpayer},
        {0x00020000, 0x0800, ztfPainter::kTaxpayerNote},
        {0x00020000, 0x6010, ztfPainter::kMarkerCount},
        {0x00020000, 0x6010 | 0x0800, ztfPainter::kNote},
        {0, 0x2000, ztfPainter::kMarkerCount},
        {0, 0x0800, ztfPainter::kNote},
    };
    for (const Case& c : cases)
        EXPECT_EQ(painter_->ChooseMarker(c.fieldFlags, c.state), c.expected) << std::hex << c.state;
    // Room in front of the text needs both the field flag and a first argument of 0; the value 7
    // gets none even with the flag.
    EXPECT_EQ(painter_->GetMarkerIndent(0, 0x00020000), 5);
    EXPECT_EQ(painter_->GetMarkerIndent(7, 0x00020000), 0);
    EXPECT_EQ(painter_->GetMarkerIndent(0, 0), 0);
}

TEST_F(TaxPainterTest, AMarkerIsErasedAndDrawnWhereTheBaseAsks)
{
    WithAllocation(true);
    Screen(&document_);
    zpError e(kNoError);
    // These flags choose the spouse marker with a note, so the area erased must be exactly that
    // bitmap's size at the point asked for.
    painter_->DrawFieldMarker(e, 0x00020000, 0x2000 | 0x0800, 0, 0, 30, 40);
    EXPECT_TRUE(e.IsOK()) << e.GetCode();
    // The spouse-with-note marker is 5 x 13.
    EXPECT_EQ(Calls(hdc_, "PatBlt").size(), 1u);
    EXPECT_EQ(Calls(hdc_, "PatBlt 30 40 5 13").size(), 1u);
    fvplatform::gdi::ClearRecording(hdc_);
    // With neither a letter nor a note to show, nothing may be erased either.
    painter_->DrawFieldMarker(e, 0, 0x0002, 0, 0, 30, 40);
    EXPECT_TRUE(Calls(hdc_, "PatBlt").empty());
}

TEST_F(TaxPainterTest, WithoutAnAllocationTargetNoLettersAreLoaded)
{
    // document_ has a target, but the painters below are given no document or a different one.
    // This shows that the target is looked up through the painter's own document.
    WithAllocation(true);
    zafDocument bare;
    // The cast gives both list elements the same type, which the braces need to deduce one.
    for (zafDocument* document : {static_cast<zafDocument*>(nullptr), &bare}) {
        Screen(document);
        EXPECT_EQ(painter_->GetAllocationTarget(), nullptr);
        EXPECT_NE(painter_->GetMarker(ztfPainter::kNote), nullptr);
        for (int m = ztfPainter::kTaxpayer; m < ztfPainter::kMarkerCount; ++m)
            EXPECT_EQ(painter_->GetMarker(ztfPainter::Marker(m)), nullptr) << m;
        EXPECT_EQ(painter_->GetMarkerIndent(0, 0x00020000), 0);
        EXPECT_EQ(painter_->ChooseMarker(0x00020000, 0x2000), ztfPainter::kMarkerCount);
        // Screen replaces the device context before it replaces the painter, so the old painter
        // must be detached before the next round.
        painter_->AttachDC(nullptr);
    }
}

TEST_F(TaxPainterTest, AnAllocationTargetThatAnswersFalseGivesOnlyTheNote)
{
    WithAllocation(false);
    Screen(&document_);
    // The same flags give kSpouseNote when the target answers true. Here the letter is dropped and
    // the note remains.
    EXPECT_EQ(painter_->ChooseMarker(0x00020000, 0x2000 | 0x0800), ztfPainter::kNote);
    // The room in front of the text is kept all the same.
    EXPECT_EQ(painter_->GetMarkerIndent(0, 0x00020000), 5);
}

TEST_F(TaxPainterTest, FieldColoursAndTheHighlight)
{
    Screen(nullptr);
    // A COLORREF holds blue, green and red from high to low, so 0x000000FF is red and 0x00FF0000
    // is blue. The value flag -128 turns state 0x0002 from black to red, and the added 0x1000
    // turns it blue.
    struct Case {
        uint16_t state;
        int8_t valueFlags;
        COLORREF expected;
    } cases[] = {
        {0x0008, 0, 0x000000FF}, {0x0002, -128, 0x000000FF}, {0x0040, 0, 0x00008000}, {0x8000, 0, 0x00008000},
        {0x0004, 0, 0x00808000}, {0x0010, 0, 0x00800080}, {0x0000, 0, 0x00FF0000}, {0x1002, 0, 0x00FF0000},
        {0x0002, 0, 0x00000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(painter_->GetFieldColor(c.state, c.valueFlags), c.expected) << std::hex << c.state;
    // The highlight colour replaces each of the colours above, red included, and switching it off
    // brings them back.
    painter_->SetHighlightOn(true);
    for (const Case& c : cases)
        EXPECT_EQ(painter_->GetFieldColor(c.state, c.valueFlags), COLORREF(0x0000FFFF));
    painter_->SetHighlightOn(false);
    EXPECT_EQ(painter_->GetFieldColor(0x0008, 0), COLORREF(0x000000FF));
}

TEST_F(TaxPainterTest, CheckBoxSideIsFixedPerZoom)
{
    Screen(nullptr);
    // The side follows the first box drawn at a zoom, at seven tenths of its height: 20 gives 14.
    // The taller box that follows keeps 14, so boxes on one page match.
    EXPECT_TRUE(Field(20, 3, 0, 0, "X").IsOK());
    EXPECT_EQ(painter_->GetCheckBoxSide(), 14);
    EXPECT_TRUE(Field(30, 3, 0, 0, "X").IsOK());
    EXPECT_EQ(painter_->GetCheckBoxSide(), 14);
    zpError e(kNoError);
    // A new zoom drops the kept side, so the next box sets it again: seven tenths of 30 is 21.
    painter_->SetZoom(e, 200);
    ASSERT_TRUE(e.IsOK());
    EXPECT_TRUE(Field(30, 3, 0, 0, "X").IsOK());
    EXPECT_EQ(painter_->GetCheckBoxSide(), 21);
}

TEST_F(TaxPainterTest, ACheckedBoxDrawsOneCharacterOnItsBaseline)
{
    Screen(nullptr);
    ASSERT_TRUE(Field(20, 3, 0, 0, "XYZ", 0x0008).IsOK());
    auto out = Calls(hdc_, "ExtTextOut");
    ASSERT_EQ(out.size(), 1u);
    // Of "XYZ" only the first character is drawn. Nine tenths of the side of 14 is 12.6, cut to
    // 12, which puts the baseline at 13 + 12 = 25.
    EXPECT_NE(out[0].find("\"X\""), std::string::npos) << out[0];
    // Box at y 10 + (20 - 14) / 2 = 13; the baseline at 90 % of the side.
    EXPECT_NE(out[0].find(" 25 "), std::string::npos) << out[0];
    // The box itself is drawn with no characters.
    for (const std::string& call : Calls(hdc_, "TextOut "))
        EXPECT_EQ(call.find("XYZ"), std::string::npos) << call;
    fvplatform::gdi::ClearRecording(hdc_);
    ASSERT_TRUE(Field(20, 3, 0, 0, "").IsOK());
    EXPECT_TRUE(Calls(hdc_, "ExtTextOut").empty());
}

// A box whose drawing fails still gets its mark; the box's failure is the result.
TEST_F(TaxPainterTest, TheMarkIsDrawnWhenTheBoxFails)
{
    // Makes the box fail through the marker drawing that the painter performs as part of it, while
    // leaving the text drawing untouched.
    class FailingBoxPainter : public ztfPainter {
    public:
        using ztfPainter::ztfPainter;
        zpError DrawFieldMarker(zpError& rError, uint32_t, uint16_t, uint32_t, uint32_t, int16_t, int16_t) override
        {
            return rError = 30;
        }
    };
    Screen(nullptr);
    painter_->AttachDC(nullptr);
    painter_ = std::make_unique<FailingBoxPainter>(1, nullptr);
    painter_->AttachDC(screen_.get());
    fvplatform::gdi::ClearRecording(hdc_);
    // The error is already set when the mark's turn comes, so the painter must draw it in spite of
    // that and still hand back 30.
    EXPECT_EQ(Field(20, 3, 0, 0, "X", 0x0008).GetCode(), 30);
    auto out = Calls(hdc_, "ExtTextOut");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NE(out[0].find("\"X\""), std::string::npos) << out[0];
}

// A brush that cannot be made is a resource failure, not a quiet success.
TEST_F(TaxPainterTest, AFillWithoutItsBrushIs149)
{
    Screen(nullptr);
    zpError e(kNoError);
    // The same call succeeds first, so the later failure can only come from the brush.
    painter_->FillBox(e, 1, 2, 3, 4, 5);
    EXPECT_TRUE(e.IsOK());
    fvplatform::gdi::FailNextSolidBrushes(1);
    painter_->FillBox(e, 1, 2, 3, 4, 5);
    // Switches the forced failure off again, so none is left over for later drawing.
    fvplatform::gdi::FailNextSolidBrushes(0);
    EXPECT_EQ(e.GetCode(), 149);
}

TEST_F(TaxPainterTest, MarksAndButtonLabelsShrinkToFitTheirBoxes)
{
    Screen(nullptr);
    // Selects a style at full size and reads the height back from the cached font. The absolute
    // value is taken because font heights are negative when they give the character height.
    auto fullHeight = [this](uint32_t style) {
        zpError e(kNoError);
        int32_t height = 0;
        painter_->SelectTextFont(e, style, 0, height, 0);
        EXPECT_TRUE(e.IsOK());
        return std::abs(painter_->GetCachedFont().lfHeight);
    };
    // An 18-point mark in a box of side 7.
    const LONG mark = fullHeight(5);
    zpError e(kNoError);
    // A height of 10 gives a box of side 7. The full height was read beforehand, because this call
    // overwrites the cached font.
    painter_->DrawText(e, 10, 10, 40, 10, 0, 0, Style(5), 3, 0, 0x0002, 0, 0, 0, "W", 1);
    ASSERT_TRUE(e.IsOK());
    EXPECT_LT(std::abs(painter_->GetCachedFont().lfHeight), mark);
    // "Explain" on a button far narrower than the label.
    const LONG label = fullHeight(51);
    ASSERT_TRUE(painter_->DrawButtonFace(e, RECT{0, 0, 20, 30}, 1).IsOK());
    EXPECT_LT(std::abs(painter_->GetCachedFont().lfHeight), label);
    // Only the width differs from the call before, and the label is back at full size, so an
    // earlier shrink does not stick.
    ASSERT_TRUE(painter_->DrawButtonFace(e, RECT{0, 0, 400, 30}, 1).IsOK());
    EXPECT_EQ(std::abs(painter_->GetCachedFont().lfHeight), label) << "a wide button keeps the full size";
}

TEST_F(TaxPainterTest, LinkFieldsAreBlueUnderlinedText)
{
    Screen(nullptr);
    // The field flag alone makes this a link. Its text is drawn exactly as stored, markup
    // included, and the background fill covers the whole field.
    ASSERT_TRUE(Field(20, 0, 0, 0x01000000, "<img id='A1'/>").IsOK());
    auto out = Calls(hdc_, "ExtTextOut");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NE(out[0].find("<img id='A1'/>"), std::string::npos);
    EXPECT_EQ(Calls(hdc_, "FillRect 10 10 50 30").size(), 1u);
}

TEST_F(TaxPainterTest, ABarcodeFieldShowsTheStandInBitmapStretched)
{
    Screen(nullptr);
    // Kind 7 with format 8 stretches the 36 x 12 bitmap over the full 120 x 20 field without
    // keeping its proportions, and the digits are not drawn. With format 0 the same kind shows no
    // bitmap.
    ASSERT_TRUE(Field(20, 7, 8, 0, "123456789", 0x0002, 120).IsOK());
    EXPECT_EQ(Calls(hdc_, "StretchBlt 10 10 120 20 0 0 36 12").size(), 1u);
    EXPECT_TRUE(Calls(hdc_, "ExtTextOut").empty());
    fvplatform::gdi::ClearRecording(hdc_);
    ASSERT_TRUE(Field(20, 7, 0, 0, "1234", 0x0002, 120).IsOK());
    EXPECT_TRUE(Calls(hdc_, "StretchBlt").empty());
}

TEST_F(TaxPainterTest, EraseUsesWhitenessOnPlainWhiteAndABrushOtherwise)
{
    Screen(nullptr);
    EXPECT_EQ(painter_->GetBackgroundColor(), COLORREF(0x00FFFFFF));
    zpError e(kNoError);
    painter_->EraseRect(e, 1, 2, 3, 4);
    // 0x00FF0062 is WHITENESS, which needs no brush. Any other background needs PATCOPY,
    // 0x00F00021, with a brush of that colour.
    EXPECT_EQ(Calls(hdc_, "PatBlt 1 2 3 4 0x00FF0062").size(), 1u) << fvplatform::gdi::GetRecording(hdc_).back();
    fvplatform::gdi::ClearRecording(hdc_);
    painter_->SetBackgroundColor(0x00E0E0E0);
    painter_->EraseRect(e, 1, 2, 3, 4);
    EXPECT_TRUE(e.IsOK());
    EXPECT_EQ(Calls(hdc_, "PatBlt 1 2 3 4 0x00F00021").size(), 1u) << fvplatform::gdi::GetRecording(hdc_).back();
}

TEST_F(TaxPainterTest, ButtonFacesCarryTheirLabels)
{
    Screen(nullptr);
    zpError e(kNoError);
    painter_->DrawTextButton(e, 10, 10, 80, 24, 1, 16);
    EXPECT_TRUE(e.IsOK()) << e.GetCode();
    auto out = Calls(hdc_, "ExtTextOut");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NE(out[0].find("\"Explain\""), std::string::npos);
    fvplatform::gdi::ClearRecording(hdc_);
    // Only the button number selects the label, and each face draws it with a single text call.
    painter_->DrawTextButton(e, 10, 10, 80, 24, 2, 1);
    out = Calls(hdc_, "ExtTextOut");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NE(out[0].find("\"Skarvel\""), std::string::npos);
}

}  // namespace
