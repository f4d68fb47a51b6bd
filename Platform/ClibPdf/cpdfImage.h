// Image import of the kit: the in-memory image block and the image file with
// the "%*PDFIMG-1.0" header, both turned into an image XObject's dictionary
// entries and data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CPDFimageData {
    int width = 0, height = 0;
    bool gray = true;
    std::string dictionary;  // "/Key value\n" lines, without /Length
    std::vector<uint8_t> data;
};

// The header lines (CR, LF or CR LF ended) of an image: keeps the known keys,
// drops the tag, offsets, "stream" and the stored length.
bool cpdf_ParseImageHeader(const char* text, size_t length, CPDFimageData& out, std::string& error);
// Block: width, height, length (32-bit native), header text, LF, data; `size` is the whole block.
bool cpdf_ParseImageBlock(const uint8_t* block, size_t size, CPDFimageData& out, std::string& error);
// The bytes of an image file: tagged header, then the data.
bool cpdf_ParseImageFile(const uint8_t* bytes, size_t size, CPDFimageData& out, std::string& error);
