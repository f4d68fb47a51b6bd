/*
 * Holds two switches in file-local variables that start at zero; a setter hands back the replaced
 * value, so a caller can put it back after a temporary change.
 */
#include "Src/High/SS/Image/iImgOpt.h"

namespace {
uint16_t gNoteMarker = 0;
uint8_t gGridTable = 0;
} // namespace

uint16_t zFormImageOptions::SetNoteMarkerSwitch(uint16_t on) noexcept
{
    uint16_t previous = gNoteMarker;
    gNoteMarker = on;
    return previous;
}

uint8_t zFormImageOptions::SetGridTableSwitch(uint8_t on) noexcept
{
    uint8_t previous = gGridTable;
    gGridTable = on;
    return previous;
}

uint16_t zFormImageOptions::GetNoteMarkerSwitch() noexcept { return gNoteMarker; }

uint8_t zFormImageOptions::GetGridTableSwitch() noexcept { return gGridTable; }
