// zpdfDocument: the abstract PDF document the pages and the PDF painter draw
// into: it hands out pages, keeps bookmarks and measures text.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"

class zosStream;
class zpdfPage;
class zTextStyleIndex;

class zpdfDocument {
public:
    virtual ~zpdfDocument() = default;
    virtual zpError Close(zpError& rError) = 0;
    // landscape: 1 for landscape pages; reserved: 0.
    virtual zpdfPage* NewPage(zpError& rError, uint16_t landscape, uint32_t reserved) = 0;
    // 32-bit: a payroll run's copies pass 65,535 pages, and a count that wraps would lie.
    virtual zpdfPage* GetPage(zpError& rError, uint32_t index) = 0;
    virtual uint32_t GetPageCount() = 0;
    // The width in points, rounded to the nearest point; 0 without text.
    virtual void MeasureText(uint16_t& width, uint32_t length, const char* text, const zTextStyleIndex& style) = 0;
    virtual zpError AddBookmark(zpError& rError, const char* title, zpdfPage* page) = 0;
    virtual zpError WriteTo(zpError& rError, zosStream& stream) = 0;
};
