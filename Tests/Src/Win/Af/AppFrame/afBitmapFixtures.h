// BMP files and bitmap resources for the bitmap tests, written by the tests
// themselves: a file builder with every header field reachable, a private
// folder for the files, and bitmap resources compiled from those files by the
// resource compiler.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Win32/Win32Resource.h"
#include "Tools/ResourceCompiler/ResourceCompiler.h"

namespace aftest {

struct BmpSpec {
    int32_t width = 4;
    int32_t height = 4; // negative: top-down
    uint16_t bitCount = 8;
    uint32_t headerSize = 40;
    uint32_t colorsUsed = 0;
    uint32_t compression = 0;
    std::vector<RGBQUAD> colors; // the colour table as written
    std::function<uint8_t(int x, int y)> pixel = [](int, int) { return uint8_t{0}; };
    char magic[2] = {'B', 'M'};
};

inline void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) { std::memcpy(b.data() + at, &v, 2); }
inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Pixel values are palette indexes (bit counts up to 8; deeper bitmaps stay black); rows go in the file's order.
inline std::vector<uint8_t> MakeBmp(const BmpSpec& s)
{
    const int rows = s.height < 0 ? -s.height : s.height;
    const size_t stride = ((static_cast<size_t>(s.width) * s.bitCount + 31) / 32) * 4;
    const size_t table = 4 * s.colors.size();
    const size_t offset = 14 + s.headerSize + table;
    std::vector<uint8_t> b(offset + stride * rows, 0);
    b[0] = static_cast<uint8_t>(s.magic[0]);
    b[1] = static_cast<uint8_t>(s.magic[1]);
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    Put32(b, 10, static_cast<uint32_t>(offset));
    Put32(b, 14, s.headerSize);
    if (s.headerSize == 12) {
        Put16(b, 18, static_cast<uint16_t>(s.width));
        Put16(b, 20, static_cast<uint16_t>(s.height));
        Put16(b, 22, 1);
        Put16(b, 24, s.bitCount);
    } else {
        Put32(b, 18, static_cast<uint32_t>(s.width));
        Put32(b, 22, static_cast<uint32_t>(s.height));
        Put16(b, 26, 1);
        Put16(b, 28, s.bitCount);
        Put32(b, 30, s.compression);
        Put32(b, 34, static_cast<uint32_t>(stride * rows));
        Put32(b, 46, s.colorsUsed);
    }
    if (table)
        std::memcpy(b.data() + 14 + s.headerSize, s.colors.data(), table);
    for (int r = 0; r < rows; ++r) {
        const int y = s.height < 0 ? r : rows - 1 - r;
        uint8_t* row = b.data() + offset + stride * r;
        for (int x = 0; x < s.width; ++x) {
            const uint8_t v = s.pixel(x, y);
            const int bit = x * s.bitCount;
            if (s.bitCount == 8)
                row[x] = v;
            else if (s.bitCount < 8)
                row[bit / 8] |= static_cast<uint8_t>((v & ((1 << s.bitCount) - 1)) << (8 - s.bitCount - bit % 8));
        }
    }
    return b;
}

// A grey ramp of n entries and, at chosen places, other colours.
inline std::vector<RGBQUAD> Ramp(int n)
{
    std::vector<RGBQUAD> t;
    for (int i = 0; i < n; ++i) {
        const auto v = static_cast<BYTE>(n > 1 ? i * 255 / (n - 1) : 0);
        t.push_back(RGBQUAD{v, v, v, 0});
    }
    return t;
}

// A private folder for the files of one test, removed with its files at the end.
class BitmapFolder {
public:
    BitmapFolder()
    {
        std::string base = ::testing::TempDir();
        if (base.empty() || base.back() != '/')
            base += '/';
        std::string pattern = base + "afbitmap-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const char* made = mkdtemp(name.data());
        dir_ = made ? made : "";
    }
    ~BitmapFolder()
    {
        for (const std::string& f : files_)
            unlink(f.c_str());
        rmdir(dir_.c_str());
    }
    BitmapFolder(const BitmapFolder&) = delete;
    BitmapFolder& operator=(const BitmapFolder&) = delete;

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::string path = dir_ + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        files_.push_back(path);
        return path;
    }
    // Compiles "id BITMAP file" lines into bitmap resources of the program.
    void CompileBitmaps(const std::vector<std::pair<int, std::string>>& bitmaps)
    {
        std::string source;
        for (const auto& [id, file] : bitmaps)
            source += std::to_string(id) + " BITMAP \"" + file + "\"\n";
        fvrc::Compiler compiler;
        fvrc::CompiledResources out;
        std::string error;
        ASSERT_TRUE(compiler.Compile(source, "bitmaps.rc", dir_, out, error)) << error;
        fvrc::Register(out);
    }
    const std::string& Dir() const { return dir_; }

private:
    std::string dir_;
    std::vector<std::string> files_;
};

} // namespace aftest
