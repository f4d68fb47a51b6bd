// ztfPainter: the GDI painter of tax forms on screen.
//
// Draws on a white (or palette-white) background, puts the note marker and
// the allocation letters T, S and J in front of fields, draws check-box
// fields as centred boxes with their mark, jump-to-source fields as blue
// underlined links, labels in-form buttons, and can paint every field text
// in one highlight colour.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/Low/ET/WinPntr/iWinPntr.h"

class zafBitmap;
class zafCommandTarget;
class zafDocument;

// What the painter asks of the allocation command target found in the
// document's command-target list by its name.
class ztfAllocationQuery {
public:
    virtual bool IsAllocationOn() const = 0;

protected:
    ~ztfAllocationQuery() = default;
};

inline constexpr Error_t_t kTaxPainterNoResource = 149;
inline constexpr const char* kAllocationTargetName = "ztfAllocationCmdTarget";

class ztfPainter : public zwPainter {
public:
    enum Marker { kNote, kTaxpayer, kSpouse, kJoint, kTaxpayerNote, kSpouseNote, kJointNote, kMarkerCount };

    // No document: the application's current one.
    ztfPainter(uint16_t deviceKind, zafDocument* document = nullptr);
    ~ztfPainter() override;

    zpError FillBox(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height, uint8_t colour) override;
    zpError DrawText(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height, uint16_t frameFlag,
                     uint16_t secondFlag, const zTextStyleIndex& style, uint8_t kind, uint8_t format,
                     uint16_t valueState, int8_t valueFlags, uint32_t fieldFlags, uint32_t alignment,
                     const char* text, uint16_t fit) override;
    COLORREF GetFieldColor(int32_t flags, int8_t attribute) override;
    int16_t GetMarkerIndent(uint8_t kind, uint32_t fieldFlags) override;
    zpError DrawButtonFace(zpError& rError, const RECT& rect, uint8_t labelKind) override;
    zpError DrawFieldMarker(zpError& rError, uint32_t fieldFlags, uint16_t valueState, uint32_t, uint32_t, int16_t x,
                            int16_t y) override;
    zpError EraseRect(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height) override;
    // The base's box erase goes to the background of this painter.
    zpError EraseBox(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height) override;

    virtual zpError DrawCheckBox(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height,
                                 uint16_t frameFlag, uint16_t secondFlag, const zTextStyleIndex& style, uint8_t kind,
                                 uint8_t format, uint16_t valueState, int8_t valueFlags, uint32_t fieldFlags,
                                 uint32_t alignment, const char* text, uint16_t fit);

    zpError DrawLinkText(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height, const char* text,
                         const zTextStyleIndex& style);
    // The field button with a caption: state 1 pressed, 16 raised.
    zpError DrawTextButton(zpError& rError, int16_t x, int16_t y, int16_t width, int16_t height, uint8_t labelKind,
                           uint16_t state)
    {
        return Draw3DFrame(rError, x, y, width, height, labelKind, state);
    }

    COLORREF GetBackgroundColor() const { return mBackground; }
    void SetBackgroundColor(COLORREF colour) { mBackground = colour; }
    bool IsHighlightOn() const { return mHighlight != 0; }
    void SetHighlightOn(bool on) { mHighlight = on ? 1 : 0; }
    COLORREF GetHighlightColor() const { return mHighlightColour; }

    // What a test can see of the state.
    const zafBitmap* GetMarker(Marker which) const { return mMarkers[which].get(); }
    const zafCommandTarget* GetAllocationTarget() const { return mAllocation; }
    int32_t GetCheckBoxSide() const { return mCheckSide; }
    // The marker that DrawFieldMarker chooses, or kMarkerCount for none.
    Marker ChooseMarker(uint32_t fieldFlags, uint16_t valueState) const;

private:
    bool AllocationAnswers() const;
    // The point-size reduction at which the text fits one line of the width.
    int16_t FitOneLine(zpError& rError, int32_t width, const zTextStyleIndex& style, const char* text);

    uint16_t mHighlight = 0;
    COLORREF mHighlightColour = 0x0000FFFF;
    COLORREF mBackground = 0x00FFFFFF;
    std::unique_ptr<zafBitmap> mMarkers[kMarkerCount];
    zafCommandTarget* mAllocation = nullptr;
    int32_t mCheckSide = 0;
    uint32_t mCheckZoom = 0;
};

// Registers the painter's bitmaps and strings with the process's resources (once).
void ztfEnsurePainterResources();
