// The fill-colour table and its grey levels.

#include "Src/Low/ET/WinPntr/iwFilClr.h"

namespace {
// The position of a row is its colour index, so rows must not be reordered, and their number has
// to match mCount in the class.
const zFillRGB kColors[43] = {
    {0, 0, 0},       {255, 255, 255}, {76, 76, 76},    {128, 128, 128}, {153, 153, 153}, {192, 192, 192},
    {204, 204, 204}, {229, 229, 229}, {242, 242, 242}, {0, 128, 0},     {0, 255, 0},     {191, 255, 160},
    {255, 214, 41},  {255, 153, 204}, {0, 64, 128},    {159, 192, 225}, {85, 128, 255},  {169, 201, 250},
    {255, 0, 128},   {128, 0, 128},   {255, 191, 255}, {228, 91, 33},   {255, 191, 170}, {0, 128, 128},
    {255, 0, 0},     {253, 197, 159}, {128, 128, 0},   {191, 191, 0},   {130, 65, 0},    {0, 114, 86},
    {0, 128, 0},     {22, 48, 75},    {237, 236, 216}, {255, 0, 0},     {80, 0, 0},      {222, 242, 205},
    {0, 0, 0},       {0, 128, 128},   {128, 0, 128},   {255, 0, 0},     {0, 0, 255},     {0, 128, 0},
    {0, 0, 0}};
}  // namespace

// Index 43 and above give row 0, black, so no index reads outside the table.
void zFillColorTable::GetColor(uint8_t index, zFillRGB& rgb) const { rgb = kColors[index < GetCount() ? index : 0]; }

float zFillColorTable::GetGrayLevel(uint8_t index) const
{
    const zFillRGB& c = kColors[index < GetCount() ? index : 0];
    // The weights add up to 32, so white gives 1.0 and black 0.0; pure red gives 11 / 32, about
    // 0.34.
    return float((11.0 * c.r + 16.0 * c.g + 5.0 * c.b) / 32.0 / 255.0);
}
