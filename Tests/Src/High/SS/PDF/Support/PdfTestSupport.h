// Test support for the PDF writer: a session that opens and closes the
// writer with a capturing error handler, the page content of the current
// document, a check of the cross-reference table, the outside PDF tools and
// the text style of a font id.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "Src/High/SS/PDF/zpdfWriter.h"
#include "Src/Low/AT/Image/iTxtStyl.h"

namespace fvtest {

// The text style of a font id.
inline zTextStyleIndex Style(uint32_t id)
{
    zTextStyleIndex s;
    s.SetStyle(id, 1);
    return s;
}

inline std::vector<std::string>& PdfReports()
{
    static std::vector<std::string> reports;
    return reports;
}

// "level|module|text"
inline void CapturePdfReport(int level, const char* module, const char* format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    PdfReports().push_back(std::to_string(level) + "|" + (module ? module : "") + "|" + text);
}

inline int CountReports(const std::string& needle)
{
    int n = 0;
    for (const auto& r : PdfReports())
        n += r.find(needle) != std::string::npos;
    return n;
}

inline std::time_t FixedClock() { return 1700000000; }

class PdfSession {
public:
    explicit PdfSession(bool compress = false)
    {
        PdfReports().clear();
        cpdf_open(0);
        cpdf_setErrorHandler(CapturePdfReport);
        cpdf_setClock(FixedClock);
        if (compress)
            cpdf_enableCompression(1);
        cpdf_init();
        mOpen = true;
    }
    ~PdfSession()
    {
        if (mOpen)
            cpdf_close();
        cpdf_setClock(nullptr);
    }
    std::string Finish()
    {
        cpdf_finalizeAll();
        long n = 0;
        char* b = cpdf_getBufferForPDF(&n);
        std::string s(b ? b : "", size_t(n));
        cpdf_close();
        mOpen = false;
        return s;
    }

private:
    bool mOpen = false;
};

inline std::string PageContent(int page)
{
    zCPDFpageInfo* p = cpdf_pageRecord(page);
    if (!p || !p->content)
        return std::string();
    return std::string(p->content->Buffer(), p->content->Length());
}

// Every xref entry points at its "n 0 obj" line and startxref at "xref".
inline void ExpectSoundXref(const std::string& pdf, int expectedSize = -1)
{
    size_t sx = pdf.rfind("startxref\n");
    ASSERT_NE(sx, std::string::npos);
    long xref = std::atol(pdf.c_str() + sx + 10);
    ASSERT_EQ(pdf.compare(size_t(xref), 5, "xref\n"), 0);
    int size = std::atoi(pdf.c_str() + xref + 7);
    if (expectedSize >= 0) {
        EXPECT_EQ(size, expectedSize);
    }
    size_t at = pdf.find('\n', size_t(xref) + 5) + 1;
    at += 20;  // the free entry
    for (int i = 1; i < size; ++i, at += 20) {
        long off = std::atol(pdf.c_str() + at);
        std::string head = std::to_string(i) + " 0 obj\n";
        EXPECT_EQ(pdf.compare(size_t(off), head.size(), head), 0) << "object " << i << " at " << off;
    }
    EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
}

inline void Be(std::string& s, uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        s += char((v >> (8 * i)) & 0xFF);
}

// A minimal TrueType face of exactly `size` bytes (a padding table fills it up):
// head, hhea, two metrics, a (3,1) cmap mapping "A" to glyph 1 and an empty glyf.
inline std::string TinySfnt(size_t size)
{
    std::string head(54, '\0'), hhea(36, '\0'), hmtx, cmap, glyf(4, '\0');
    head[18] = char(1000 >> 8);
    head[19] = char(1000 & 0xFF);
    hhea[35] = 2;
    Be(hmtx, 500, 2), Be(hmtx, 0, 2), Be(hmtx, 600, 2), Be(hmtx, 0, 2);
    std::string sub;
    Be(sub, 4, 2), Be(sub, 0, 2), Be(sub, 0, 2), Be(sub, 4, 2), Be(sub, 4, 2), Be(sub, 1, 2), Be(sub, 0, 2);
    Be(sub, 0x41, 2), Be(sub, 0xFFFF, 2), Be(sub, 0, 2), Be(sub, 0x41, 2), Be(sub, 0xFFFF, 2);
    Be(sub, uint16_t(1 - 0x41), 2), Be(sub, 1, 2), Be(sub, 0, 2), Be(sub, 0, 2);
    sub[2] = char(sub.size() >> 8);
    sub[3] = char(sub.size() & 0xFF);
    Be(cmap, 0, 2), Be(cmap, 1, 2), Be(cmap, 3, 2), Be(cmap, 1, 2), Be(cmap, 12, 4);
    cmap += sub;
    std::vector<std::pair<std::string, std::string>> tables = {
        {"cmap", cmap}, {"glyf", glyf}, {"head", head}, {"hhea", hhea}, {"hmtx", hmtx}, {"pad ", ""}};
    size_t fixed = 12 + 16 * tables.size();
    for (auto& t : tables)
        fixed += t.second.size();
    tables.back().second.assign(size - fixed, '\0');
    std::string out;
    Be(out, 0x10000, 4), Be(out, uint32_t(tables.size()), 2), Be(out, 0, 2), Be(out, 0, 2), Be(out, 0, 2);
    size_t at = 12 + 16 * tables.size();
    for (auto& t : tables) {
        out += t.first;
        Be(out, 0, 4), Be(out, uint32_t(at), 4), Be(out, uint32_t(t.second.size()), 4);
        at += t.second.size();
    }
    for (auto& t : tables)
        out += t.second;
    return out;
}

// Writes bytes to a private temporary file and removes it at the end.
class TempFile {
public:
    explicit TempFile(const std::string& bytes, const char* suffix = ".pdf")
    {
        std::string pattern = std::string(::testing::TempDir()) + "fvpdfXXXXXX" + suffix;
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back(0);
        int fd = mkstemps(name.data(), int(std::string(suffix).size()));
        if (fd >= 0) {
            mPath = name.data();
            ssize_t w = write(fd, bytes.data(), bytes.size());
            (void)w;
            close(fd);
        }
    }
    ~TempFile()
    {
        if (!mPath.empty())
            unlink(mPath.c_str());
    }
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

inline bool HaveTool(const char* tool)
{
    std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Runs a command and gives its output and exit status.
inline int RunTool(const std::string& command, std::string& output)
{
    output.clear();
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return -1;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        output.append(buf, n);
    return pclose(p);
}

// qpdf --check of the bytes: 0 when accepted, its report in output.
inline int QpdfCheck(const std::string& pdf, std::string& output)
{
    TempFile file(pdf);
    return RunTool("qpdf --check " + file.Path(), output);
}

}  // namespace fvtest
