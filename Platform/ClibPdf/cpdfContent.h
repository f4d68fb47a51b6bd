// Content-stream pieces of the kit: PDF literal strings, text showing, image
// placement, the growable memory stream and the plot domain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

// A memory stream that grows without limit; the content of a page or a whole file.
class CPDFmemStream {
public:
    void Write(const char* text) { if (text) mData += text; }
    void Write(const std::string& text) { mData += text; }
    void Write(const void* bytes, size_t length) { mData.append(static_cast<const char*>(bytes), length); }
    size_t Length() const { return mData.size(); }
    const char* Buffer() const { return mData.data(); }
    void Reserve(size_t n) { mData.reserve(n); }
    void Clear() { mData.clear(); }
    // The bytes handed over; the stream is left empty.
    std::string Take() { return std::move(mData); }

private:
    std::string mData;
};

// The coordinate mapping of a page: the identity on points, kept for the
// page's box.
struct CPDFplotDomain {
    float x = 0, y = 0, width = 0, height = 0;
    float xvalue = 0, yvalue = 0;  // sizes in domain units
};

// Appends text as a PDF literal string: "\", "(" and ")" escaped and bytes
// outside 32-126 written as three-digit octal escapes.
void cpdf_AppendPdfString(std::string& out, const char* text, size_t length);
// "(...) Tj\n"
void cpdf_AppendShowText(std::string& out, const char* text, size_t length);
// "q w 0 0 h x y cm /name Do Q\n" with the sizes and position in points.
void cpdf_AppendPlaceImage(std::string& out, const char* name, double x, double y, double width,
                           double height);
