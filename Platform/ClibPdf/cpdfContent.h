// Content-stream pieces of the kit: PDF literal strings, text showing, image
// placement, the growable memory stream and the plot domain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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
    // Takes the bytes over as the stream's whole content.
    void Adopt(std::string bytes) { mData = std::move(bytes); }
    // The bytes handed over; the stream is left empty.
    std::string Take() { return std::move(mData); }

private:
    std::string mData;
};

// Bytes appended in blocks mapped from the system one by one: a file that
// grows while its pages are made. A block handed back leaves the process at
// once, where a freed heap block would stay resident, so copying the spool
// into one buffer needs about its size, not twice it.
class CPDFspool {
public:
    CPDFspool() = default;
    CPDFspool(const CPDFspool&) = delete;
    CPDFspool& operator=(const CPDFspool&) = delete;
    ~CPDFspool() { Clear(); }

    // std::bad_alloc when no block can be had.
    void Write(const char* bytes, size_t length);
    size_t Length() const { return mLength; }
    // Appends the bytes from skip on to out, handing back each block once copied; the spool is left empty.
    void MoveTo(std::string& out, size_t skip);
    void Clear();

private:
    struct Block {
        char* data;
        size_t used;
    };
    std::vector<Block> mBlocks;
    size_t mLength = 0;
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
