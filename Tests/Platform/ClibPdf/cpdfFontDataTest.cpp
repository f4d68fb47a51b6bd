/*
 * Checks how font files are read into metrics and embeddable programs: AFM text, Type 1 programs
 * in segmented and raw form, sfnt tables, the font map that leads from a face name to its files,
 * and the built-in fonts. Good input is compared value by value, and damaged input must make the
 * reader return false. Most input is built in memory; the sfnt and built-in metrics tests skip
 * themselves when their fonts are absent.
 */
#include "Platform/ClibPdf/cpdfFontData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {
// Two glyphs carry the code -1, meaning they are unencoded, so a reader can place them only by
// glyph name.
const char kAfm[] =
    "StartFontMetrics 3.0\n"
    "FontName Test-Face\n"
    "ItalicAngle -12.0\n"
    "IsFixedPitch false\n"
    "FontBBox -10 -200 900 800\n"
    "CapHeight 700\n"
    "XHeight 500\n"
    "StartCharMetrics 4\n"
    "C 32 ; WX 250 ; N space ; B 0 0 0 0 ;\n"
    "C 65 ; WX 600 ; N A ; B 0 0 600 700 ;\n"
    "C -1 ; WX 500 ; N eacute ; B 0 0 500 750 ;\n"
    "C -1 ; WX 333 ; N hyphen ; B 0 0 333 300 ;\n"
    "EndCharMetrics\n"
    "EndFontMetrics\n";

// Builds a PFB file: each segment is 0x80, its type, a four-byte length with the low byte first,
// then the body. A body of 20 bytes starts 80 01 14 00 00 00. The end marker, 0x80 and 3, has no
// length; pass end as false to leave it out.
std::vector<uint8_t> Pfb(std::initializer_list<std::pair<int, std::string>> segments, bool end = true)
{
    std::vector<uint8_t> out;
    for (const auto& [type, body] : segments) {
        uint32_t n = uint32_t(body.size());
        out.insert(out.end(), {0x80, uint8_t(type), uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
        out.insert(out.end(), body.begin(), body.end());
    }
    if (end)
        out.insert(out.end(), {0x80, 3});
    return out;
}
}  // namespace

TEST(ClibPdfAfm, WidthsInWindows1252Order)
{
    CPDFfontMetrics m;
    std::string error;
    // The size less one leaves out the terminating null, which is not part of the file.
    ASSERT_TRUE(cpdf_ParseAfm(kAfm, sizeof kAfm - 1, m, error)) << error;
    EXPECT_EQ(m.fontName, "Test-Face");
    EXPECT_EQ(m.widths[65], 600);
    // This glyph is listed with code -1, so its width arrives here through the name eacute.
    EXPECT_EQ(m.widths[0xE9], 500);  // é
    EXPECT_EQ(m.widths[45], 333);
    // One hyphen entry fills two slots, 45 and 0xAD.
    EXPECT_EQ(m.widths[0xAD], 333);  // soft hyphen
    EXPECT_EQ(m.widths[66], 250);    // missing glyphs take the space's width
    // In a PDF font descriptor 32 marks a nonsymbolic font and 64 an italic one, matching the
    // angle of -12; the fixed-pitch bit stays clear.
    EXPECT_EQ(m.flags, 32 | 64);
    EXPECT_EQ(m.bbox[1], -200);
}

TEST(ClibPdfAfm, DamagedFilesAreRefused)
{
    const char* cases[] = {
        "",
        "NotAnAfm",
        "StartFontMetrics 3.0\nStartCharMetrics 1\nC 65 ; WX 600 ; N A ;\n",        // no font name
        "StartFontMetrics 3.0\nFontName X\n",                                       // no metrics
        "StartFontMetrics 3.0\nFontName X\nStartCharMetrics 1\nC 65 ; WX 6e99 ; N A ;\n",  // absurd width
        "StartFontMetrics 3.0\nFontName X\nFontBBox 1 2 three 4\n",
    };
    for (const char* c : cases) {
        CPDFfontMetrics m;
        std::string error;
        EXPECT_FALSE(cpdf_ParseAfm(c, std::strlen(c), m, error)) << c;
        // A refusal must also say why, so the caller has something to report.
        EXPECT_FALSE(error.empty());
    }
}

TEST(ClibPdfType1, PfbSegmentsGiveTheThreeLengths)
{
    auto pfb = Pfb({{1, "%!PS-AdobeFont clear"}, {2, "BINARY"}, {2, "MORE"}, {1, "0000 cleartomark"}});
    CPDFfontProgram p;
    std::string error;
    ASSERT_TRUE(cpdf_ReadType1(pfb.data(), pfb.size(), p, error)) << error;
    // The lengths are those of the clear text, the binary part and the trailer. Two binary
    // segments in a row count as one part, 6 + 4 = 10, and the segment headers do not appear in
    // the joined data.
    EXPECT_EQ(p.length1, 20);
    EXPECT_EQ(p.length2, 10);
    EXPECT_EQ(p.length3, 16);
    EXPECT_EQ(std::string(p.data.begin(), p.data.end()), "%!PS-AdobeFont clearBINARYMORE0000 cleartomark");
}

TEST(ClibPdfType1, DamagedPfbIsRefused)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"no end segment", Pfb({{1, "%!a"}, {2, "b"}}, false)},
        {"no binary part", Pfb({{1, "%!a"}})},
        {"unknown segment type", Pfb({{4, "x"}})},
        {"binary after trailer", Pfb({{1, "%!a"}, {2, "b"}, {1, "c"}, {2, "d"}})},
    };
    for (auto& c : cases) {
        CPDFfontProgram p;
        std::string error;
        EXPECT_FALSE(cpdf_ReadType1(c.bytes.data(), c.bytes.size(), p, error)) << c.what;
    }
    // a segment longer than the file
    auto pfb = Pfb({{1, "%!PS clear text"}});
    // Overwrites the low byte of the first segment's length: the body has 15 bytes, the header now
    // claims 255.
    pfb[2] = 0xFF;
    CPDFfontProgram p;
    std::string error;
    EXPECT_FALSE(cpdf_ReadType1(pfb.data(), pfb.size(), p, error));
    // This input also lacks a binary part, so the message is checked to show that the length was
    // the ground for refusal.
    EXPECT_NE(error.find("longer"), std::string::npos);
}

TEST(ClibPdfType1, RawProgramSplitsAtEexecAndTheZeros)
{
    std::string t = "%!PS-AdobeFont-1.0: X\ncurrentfile eexec\r" + std::string(40, '\xAB') + "\n";
    for (int i = 0; i < 8; ++i)
        t += std::string(64, '0') + "\n";
    t += "cleartomark\n";
    CPDFfontProgram p;
    std::string error;
    ASSERT_TRUE(cpdf_ReadType1(reinterpret_cast<const uint8_t*>(t.data()), t.size(), p, error)) << error;
    // The clear text includes eexec and the carriage return after it. The binary part is the 40
    // bytes that follow; the newline, the 512 zeros and cleartomark all fall to the third length,
    // so the three add up to the whole file.
    EXPECT_EQ(p.length1, long(t.find('\xAB')));
    EXPECT_EQ(p.length2, 40);
    EXPECT_EQ(p.length1 + p.length2 + p.length3, long(t.size()));
    std::string noEexec = "%!PS-AdobeFont-1.0 nothing";
    EXPECT_FALSE(cpdf_ReadType1(reinterpret_cast<const uint8_t*>(noEexec.data()), noEexec.size(), p, error));
}

TEST(ClibPdfSfnt, DamagedTablesAreRefused)
{
    std::vector<uint8_t> ocr;
    std::string error;
    // The second argument is 8 MiB.
    if (!cpdf_ReadFile("/usr/share/fonts/truetype/ocr-a/OCRA.ttf", 8u << 20, ocr, error))
        GTEST_SKIP() << "fonts-ocr-a is not installed";
    CPDFfontMetrics m;
    CPDFfontProgram p;
    ASSERT_TRUE(cpdf_ParseSfnt(ocr.data(), ocr.size(), m, p, error)) << error;
    EXPECT_EQ(p.kind, CPDFprogramKind::TrueType);
    EXPECT_GT(m.widths[size_t{'1'}], 0);
    // Every cut of the file fails cleanly (its tables reach past the end).
    for (size_t cut : {size_t(0), size_t(11), size_t(40), ocr.size() / 2, ocr.size() - 1}) {
        EXPECT_FALSE(cpdf_ParseSfnt(ocr.data(), cut, m, p, error)) << cut;
    }
    // A table offset beyond the file.
    std::vector<uint8_t> bad = ocr;
    // Table records follow the 12-byte header, each with tag, checksum, offset and length of four
    // bytes. Byte 20 is thus the high byte of the first table's offset, which now lies near 2 GB.
    bad[12 + 8] = 0x7F;
    EXPECT_FALSE(cpdf_ParseSfnt(bad.data(), bad.size(), m, p, error));
}

TEST(ClibPdfFontMap, FindsTheFaceAndRefusesDamage)
{
    // A line gives face, program and metrics; a dash for the metrics comes back as an empty name.
    // Blank lines and text after # are skipped.
    const char map[] = "# comment\n\nOCR-A___  /fonts/OCRA.ttf -\nMelkrn__ sans.t1 sans.afm # forms face\n";
    CPDFfontMapEntry e;
    std::string error;
    ASSERT_TRUE(cpdf_ParseFontMap(map, sizeof map - 1, "Melkrn__", e, error)) << error;
    EXPECT_EQ(e.program, "sans.t1");
    EXPECT_EQ(e.metrics, "sans.afm");
    ASSERT_TRUE(cpdf_ParseFontMap(map, sizeof map - 1, "OCR-A___", e, error));
    EXPECT_EQ(e.metrics, "");
    EXPECT_FALSE(cpdf_ParseFontMap(map, sizeof map - 1, "Other", e, error));
    const char bad[] = "OnlyOneWord\n";
    EXPECT_FALSE(cpdf_ParseFontMap(bad, sizeof bad - 1, "OnlyOneWord", e, error));
}

TEST(ClibPdfFontMap, RelativeNamesNeedAFolder)
{
    CPDFfontMetrics m;
    CPDFfontProgram p;
    std::string error;
    // The message is checked as well as the result, since a load can fail for many reasons, a
    // missing file among them.
    EXPECT_FALSE(cpdf_LoadExternalFont("Melkrn__", "fontmap.lst", "", m, p, error));
    EXPECT_NE(error.find("no font folder"), std::string::npos);
    EXPECT_FALSE(cpdf_LoadExternalFont("Melkrn__", "../fontmap.lst", "/usr/share/fonts", m, p, error));
    EXPECT_NE(error.find("outside"), std::string::npos);
    std::string dir = std::string(::testing::TempDir()) + "fvclibpdf_escape";
    // The result is not looked at, so a folder left by an earlier run is simply used again.
    mkdir(dir.c_str(), 0700);
    // The temporary stream closes at the end of this statement, so the map is on disk before the
    // load below reads it. The map itself lies inside the folder; only the program it names climbs
    // out.
    std::ofstream(dir + "/fontmap.lst") << "Melkrn__ ../../etc/passwd x.afm\n";
    EXPECT_FALSE(cpdf_LoadExternalFont("Melkrn__", "fontmap.lst", dir, m, p, error));
    EXPECT_EQ(error, "font program outside the font folder");
}

TEST(ClibPdfBuiltins, StandardNumbersAndGeneratedMetrics)
{
    EXPECT_STREQ(cpdf_BuiltinFontName(0), "Helvetica");
    EXPECT_STREQ(cpdf_BuiltinFontName(9), "Courier");
    EXPECT_STREQ(cpdf_BuiltinFontName(24), "Helvetica-Narrow-Bold");
    EXPECT_EQ(cpdf_BuiltinFontName(30), nullptr);
    // Null means the metrics were not built in. The skip also guards the later calls, whose
    // results are used without a check.
    const CPDFfontMetrics* h = cpdf_BuiltinMetrics(0);
    if (!h)
        GTEST_SKIP() << "built without fonts-urw-base35";
    EXPECT_EQ(h->widths[size_t{'A'}], 667);
    // Courier is monospaced, so even the slim i takes 600.
    EXPECT_EQ(cpdf_BuiltinMetrics(9)->widths[size_t{'i'}], 600);
    EXPECT_LT(cpdf_BuiltinMetrics(22)->widths[size_t{'A'}], 667);  // narrow
}
