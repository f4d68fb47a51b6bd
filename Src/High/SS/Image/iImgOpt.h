// zFormImageOptions: the form image's two process-wide options, off at start.
//
// The note-marker and grid-table options change how form images are laid
// out; the form engine switches both off as it is constructed.
#pragma once

#include <cstdint>

class zFormImageOptions {
public:
    zFormImageOptions() = delete;
    // Each returns the previous value.
    static uint16_t SetNoteMarkerSwitch(uint16_t on) noexcept;
    static uint8_t SetGridTableSwitch(uint8_t on) noexcept;
    static uint16_t GetNoteMarkerSwitch() noexcept;
    static uint8_t GetGridTableSwitch() noexcept;
};
