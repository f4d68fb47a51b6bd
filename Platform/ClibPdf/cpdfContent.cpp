// Content-stream pieces: PDF literal strings, shown text and placed images.

#include "Platform/ClibPdf/cpdfContent.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "Platform/ClibPdf/cpdfNumber.h"

namespace {
// Builds pieces of PDF content streams and holds long output in CPDFspool, a list of 1 MiB blocks.
// Write fills the blocks in order, and MoveTo copies them out and unmaps them one by one. The
// cpdf_Append functions work apart from the spool and add to the caller's string.
constexpr size_t kSpoolBlock = size_t(1) << 20;
}  // namespace

void CPDFspool::Write(const char* bytes, size_t length)
{
    // Every block the piece needs is had first: a piece goes in whole or not at all.
    const size_t room = mBlocks.empty() ? 0 : kSpoolBlock - mBlocks.back().used;
    if (length > room) {
        // Rounds up to whole blocks: with 100 bytes of room, a piece of 1 MiB + 101 bytes needs 2
        // new ones.
        const size_t more = (length - room + kSpoolBlock - 1) / kSpoolBlock;
        // Reserving first means push_back below cannot throw and lose a block just mapped.
        mBlocks.reserve(mBlocks.size() + more);
        const size_t had = mBlocks.size();
        for (size_t k = 0; k < more; ++k) {
            void* block = mmap(nullptr, kSpoolBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (block == MAP_FAILED) {
                for (size_t j = had; j < mBlocks.size(); ++j)
                    munmap(mBlocks[j].data, kSpoolBlock);
                mBlocks.resize(had);
                throw std::bad_alloc();
            }
            mBlocks.push_back({static_cast<char*>(block), 0});
        }
    }
    size_t at = mBlocks.size();
    while (at > 0 && mBlocks[at - 1].used < kSpoolBlock)
        --at;  // the first block with room, after the full ones
    mLength += length;
    for (; length; ++at) {
        Block& b = mBlocks[at];
        const size_t n = std::min(length, kSpoolBlock - b.used);
        std::memcpy(b.data + b.used, bytes, n);
        b.used += n;
        bytes += n;
        length -= n;
    }
}

void CPDFspool::MoveTo(std::string& out, size_t skip)
{
    for (Block& b : mBlocks) {
        // A skip of 1 MiB + 10 passes over a full first block and starts 10 bytes into the second.
        const size_t from = std::min(skip, b.used);
        out.append(b.data + from, b.used - from);
        skip -= from;
        munmap(b.data, kSpoolBlock);
        // If a later append throws, Clear must not unmap this block again.
        b.data = nullptr;
    }
    mBlocks.clear();
    mLength = 0;
}

void CPDFspool::Clear()
{
    for (Block& b : mBlocks)
        if (b.data)
            munmap(b.data, kSpoolBlock);
    mBlocks.clear();
    mLength = 0;
}

void cpdf_AppendPdfString(std::string& out, const char* text, size_t length)
{
    out += '(';
    for (size_t i = 0; text && i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\' || c == '(' || c == ')') {
            out += '\\';
            out += char(c);
        } else if (c < 32 || c > 126) {
            // Three digits each time, so a digit that follows is not read as part of the escape:
            // byte 233 becomes \351.
            char esc[5] = {'\\', char('0' + (c >> 6)), char('0' + ((c >> 3) & 7)), char('0' + (c & 7)), 0};
            out += esc;
        } else {
            out += char(c);
        }
    }
    out += ')';
}

void cpdf_AppendShowText(std::string& out, const char* text, size_t length)
{
    cpdf_AppendPdfString(out, text, length);
    out += " Tj\n";
}

void cpdf_AppendPlaceImage(std::string& out, const char* name, double x, double y, double width,
                           double height)
{
    // A PDF image fills the unit square, so cm scales it to width by height and moves it to x, y;
    // q and Q keep that matrix from later content.
    out += "q " + cpdf_Num(width) + " 0 0 " + cpdf_Num(height) + " " + cpdf_Num(x) + " " + cpdf_Num(y) +
           " cm /" + name + " Do Q\n";
}
