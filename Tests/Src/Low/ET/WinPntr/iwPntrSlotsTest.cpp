// The GDI painter's marker and button-face slots: where the base calls them and what it keeps room for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Gdi/GdiRender.h"
#include "Src/Low/ET/WinPntr/iWinPntr.h"
#include "Tests/Src/Low/ET/WinPntr/Support/PaintingFixture.h"
#include "Tests/Src/Low/ET/WinPntr/WinFormFonts.h"

namespace {

class SlotPainter : public zwPainter {
public:
    SlotPainter() : zwPainter(1) {}
    int16_t GetMarkerIndent(uint8_t, uint32_t) override { return indent; }
    zpError DrawFieldMarker(zpError& rError, uint32_t fieldFlags, uint16_t state, uint32_t, uint32_t, int16_t x,
                            int16_t y) override
    {
        markers.push_back(std::to_string(fieldFlags) + " " + std::to_string(state) + " " + std::to_string(x) + " " +
                          std::to_string(y));
        return rError;
    }
    zpError DrawButtonFace(zpError& rError, const RECT& r, uint8_t kind) override
    {
        faces.push_back(std::to_string(kind) + " " + std::to_string(r.left) + " " + std::to_string(r.top));
        return rError;
    }
    int16_t indent = 0;
    std::vector<std::string> markers, faces;
};

class PainterSlotsTest : public PaintingFixture {
protected:
    void SetUp() override
    {
        PaintingFixture::SetUp();
        fvplatform::gdi::RecordingOptions o;
        o.dpi = 100;
        o.width = 1000;
        hdc_ = fvplatform::gdi::CreateRecordingDC(o);
        dc_ = std::make_unique<CDC>();
        dc_->Attach(hdc_);
        painter_.AttachDC(dc_.get());
    }
    void TearDown() override
    {
        painter_.AttachDC(nullptr);
        PaintingFixture::TearDown();
    }
    std::string Text(int16_t indent)
    {
        painter_.indent = indent;
        fvplatform::gdi::ClearRecording(hdc_);
        zTextStyleIndex style;
        style.SetStyle(2, 1);
        zpError e(kNoError);
        painter_.DrawText(e, 10, 10, 200, 20, 0, 0, style, 0, 0, 0x0802, 0, 0x00020000, 0, "Wages", 1);
        EXPECT_TRUE(e.IsOK()) << e.GetCode();
        auto out = Calls(hdc_, "TextOut");
        return out.empty() ? std::string() : out[0];
    }
    SlotPainter painter_;
    std::unique_ptr<CDC> dc_;
    HDC hdc_ = nullptr;
};

TEST_F(PainterSlotsTest, FieldTextAsksForItsMarkerAndKeepsTheIndent)
{
    std::string plain = Text(0);
    ASSERT_EQ(painter_.markers.size(), 1u);
    int32_t T = painter_.GetThickLineWidth();
    EXPECT_EQ(painter_.markers[0], "131072 2050 " + std::to_string(10 + T) + " " + std::to_string(10 + T));
    std::string indented = Text(5);
    EXPECT_EQ(plain.rfind("TextOut " + std::to_string(10 + T) + " ", 0), 0u) << plain;
    EXPECT_EQ(indented.rfind("TextOut " + std::to_string(15 + T) + " ", 0), 0u) << indented;
}

TEST_F(PainterSlotsTest, OnlyPressedAndRaisedButtonsGetAFace)
{
    zpError e(kNoError);
    painter_.DrawButton(e, 10, 10, 80, 24, 1, 16);
    painter_.DrawButton(e, 10, 10, 80, 24, 2, 1);
    painter_.DrawButton(e, 10, 10, 80, 24, 3, 0);
    EXPECT_TRUE(e.IsOK());
    ASSERT_EQ(painter_.faces.size(), 2u);
    EXPECT_EQ(painter_.faces[0].substr(0, 2), "1 ");
    EXPECT_EQ(painter_.faces[1].substr(0, 2), "2 ");
}

TEST_F(PainterSlotsTest, TheBaseEraseIsWhiteness)
{
    fvplatform::gdi::ClearRecording(hdc_);
    zpError e(kNoError);
    painter_.EraseRect(e, 1, 2, 3, 4);
    EXPECT_EQ(Calls(hdc_, "PatBlt 1 2 3 4 0x00FF0062").size(), 1u);
}

}  // namespace
