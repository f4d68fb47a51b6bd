// The progress box the tax frame shows while it waits: the calls it makes of one.
//
// Start-up while the template cache is rebuilt and the calculation wait open
// the application frame's progress box through this seam: it names the
// constructor values and the operations they use, and the application frame's
// box answers them. Until one is installed no box is shown; tests install a
// recorder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Platform/Win32/Win32User.h"

class ztfProgressBox {
public:
    // Closes the box.
    virtual ~ztfProgressBox() = default;
    virtual void Show(int how) = 0;
    virtual void SetRange(uint16_t range, COLORREF bar, COLORREF background) = 0;
    // A bitmap id of 10001 to 10006.
    virtual void SetAnimationFrame(uint16_t bitmapId) = 0;
    virtual void SetPosition(uint16_t position) = 0;
};

// Makes a box as the constructor (message id, flags, title id, further ids, 0, 0) would.
using ztfProgressBoxMaker = std::function<std::unique_ptr<ztfProgressBox>(
    uint16_t messageId, uint16_t flags, uint16_t titleId, uint16_t textId, uint32_t first, uint32_t second)>;

// Returns the previous maker; null shows no box.
ztfProgressBoxMaker ztfSetProgressBoxMaker(ztfProgressBoxMaker maker);
// Null when no maker is installed.
std::unique_ptr<ztfProgressBox> ztfMakeProgressBox(uint16_t messageId, uint16_t flags);
// The application frame's progress box behind the seam; the application
// installs it as the maker at start-up when none is installed.
std::unique_ptr<ztfProgressBox> ztfMakeFrameProgressBox(uint16_t messageId, uint16_t flags, uint16_t titleId,
                                                        uint16_t textId, uint32_t first, uint32_t second);
