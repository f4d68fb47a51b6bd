/*
 * Checks how font ids turn into a face, a size and a scale, and how the chosen faces reach the
 * page and the finished PDF. Most tests open a PdfSession, start a page by hand, select fonts
 * through the manager and then read the page content or the bytes from Finish. A
 * zpdfCLibFontSelection carries what was last selected, so it belongs to one page. External faces
 * come from a folder with a fontmap.lst, or from blocks loaded beforehand into shared memory. The
 * writer's font folders and font list are shared state, so folders are set before a font is
 * selected or loaded.
 */
#include "Src/High/SS/PDF/zpdfCLibFontManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "Src/High/SS/PDF/zpdfCLibSharedMemory.h"
#include "Tests/Src/High/SS/PDF/Support/PdfTestSupport.h"

using namespace fvtest;

namespace {
// Left, bottom, right and top in points, used for both boxes that cpdf_pageInit takes.
const char kBox[] = "-24 -24 588 768";

size_t Count(const std::string& s, const std::string& what)
{
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
        ++n;
    return n;
}

// A private font folder whose map names files that do not exist.
std::string BrokenFontFolder()
{
    // A map line holds the face name, the font program and its metrics file. The result of mkdir
    // is not looked at, so a folder left by an earlier run is used again and its map is rewritten.
    std::string dir = std::string(::testing::TempDir()) + "fvpdffonts_broken";
    mkdir(dir.c_str(), 0700);
    std::ofstream(dir + "/fontmap.lst") << "# nothing here\nMelkrn__ missing.t1 missing.afm\n";
    return dir;
}

}  // namespace

// Up to id 41 each face has six ids: 41 is face 41 / 6 = 6 at the sixth size, 18. Ids 51 to 57 go
// through the faces again at size 9, so 57 is face 57 - 51 = 6. The cases sit mostly at the ends
// of such ranges, where a shifted bound would show.
TEST(PdfFonts, IdTableFollowsItsRule)
{
    struct Case {
        uint16_t id, face, size, scale;
    } cases[] = {{0, 0, 6, 100},  {5, 0, 18, 100},  {6, 1, 6, 100},   {24, 4, 6, 80},  {41, 6, 18, 80},
                 {42, 7, 8, 100}, {47, 8, 8, 100},  {50, 9, 12, 100}, {51, 0, 9, 100}, {57, 6, 9, 80},
                 {58, 9, 10, 100}, {60, 10, 12, 100}, {61, 0, 5, 100}, {108, 3, 36, 100}, {200, 0, 9, 100}};
    for (const Case& c : cases) {
        EXPECT_EQ(zpdfCLibFontManager::GetFace(c.id), c.face) << c.id;
        EXPECT_EQ(zpdfCLibFontManager::GetSize(c.id), c.size) << c.id;
        EXPECT_EQ(zpdfCLibFontManager::GetScale(c.id), c.scale) << c.id;
    }
}

TEST(PdfFonts, OneFontSwitchPerPageAndId)
{
    PdfSession s;
    zpdfCLibFontManager fm;
    cpdf_pageInit(1, 0, kBox, kBox);
    zpdfCLibFontSelection sel;
    fm.SelectFont(200, sel);
    // The selection already holds id 200, so the second call writes nothing.
    fm.SelectFont(200, sel);
    EXPECT_EQ(PageContent(1), "/Frs0 9 Tf\n");
    // Id 0 has the same face as 200 in another size: the resource name stays Frs0 and only the
    // size changes.
    fm.SelectFont(0, sel);
    EXPECT_EQ(PageContent(1), "/Frs0 9 Tf\n/Frs0 6 Tf\n");
    cpdf_closeContentForPage(1);
    cpdf_pageInit(2, 0, kBox, kBox);
    // A new page's content starts with no font set, so it needs a fresh selection. With the old
    // one, id 0 would count as already selected and the page would lack its Tf operator.
    zpdfCLibFontSelection sel2;
    fm.SelectFont(0, sel2);
    EXPECT_EQ(PageContent(2), "/Frs0 6 Tf\n");
    EXPECT_EQ(cpdf_pageRecord(2)->fontCount, 1);
    std::string pdf = s.Finish();
    EXPECT_EQ(Count(pdf, "/BaseFont /Helvetica\n/Encoding /WinAnsiEncoding\n"), 1u);
    EXPECT_EQ(pdf.find("/Widths"), std::string::npos);  // a standard font
    ExpectSoundXref(pdf);
}

TEST(PdfFonts, TextWidthInThousandthsOfTheSize)
{
    PdfSession s;
    zpdfCLibFontManager fm;
    // A and B are each 667 thousandths wide in Helvetica, and id 0 has size 6, which makes 8.004
    // points. Null text or a length of 0 measures 0.
    EXPECT_DOUBLE_EQ(fm.GetTextWidth(0, "AB", 2), (667 + 667) * 6 / 1000.0);
    EXPECT_DOUBLE_EQ(fm.GetTextWidth(0, nullptr, 2), 0.0);
    EXPECT_DOUBLE_EQ(fm.GetTextWidth(0, "AB", 0), 0.0);
    EXPECT_DOUBLE_EQ(fm.GetTextWidth(47, "iW", 2), 2 * 600 * 8 / 1000.0);  // Courier is fixed pitch
    EXPECT_GT(fm.GetTextWidth(0, "\xE9", 1), 0.0);  // é measured in Windows-1252 order
}

TEST(PdfFonts, NarrowFacesCarryWidthsAndADescriptor)
{
    PdfSession s;
    zpdfCLibFontManager fm;
    cpdf_pageInit(1, 0, kBox, kBox);
    zpdfCLibFontSelection sel;
    fm.SelectFont(24, sel);
    std::string pdf = s.Finish();
    EXPECT_NE(pdf.find("/BaseFont /Helvetica-Narrow\n/Encoding /WinAnsiEncoding\n/FirstChar 32\n/LastChar 255\n"),
              std::string::npos);
    EXPECT_NE(pdf.find("/FontName /Helvetica-Narrow\n"), std::string::npos);
    // A narrow face is described by its widths and descriptor but not embedded. The search text
    // has no ending, so it would also catch FontFile2 and FontFile3.
    EXPECT_EQ(pdf.find("/FontFile"), std::string::npos);
    ExpectSoundXref(pdf);
}

TEST(PdfFonts, MissingExternalFontSubstitutesHelvetica)
{
    PdfSession s;
    std::string dir = BrokenFontFolder();
    // The folders are set before the selection because that is when the font is looked up.
    cpdf_setFontDirectories(dir.c_str(), dir.c_str());
    zpdfCLibFontManager fm;
    cpdf_pageInit(1, 0, kBox, kBox);
    zpdfCLibFontSelection sel;
    fm.SelectFont(42, sel);
    // The missing file is reported once and is not fatal: the page goes on in Helvetica at the 8
    // points that belong to id 42.
    EXPECT_EQ(CountReports("1|ClibPDF|Font not found: Melkrn__ >> substituting Helvetica."), 1);
    EXPECT_EQ(cpdf_font(cpdf_currentFont()).baseFont, "Helvetica");
    EXPECT_EQ(PageContent(1), "/Frs0 8 Tf\n");
    ExpectSoundXref(s.Finish());
}

TEST(PdfFonts, ExternalFacesEmbedEachKind)
{
    PdfSession s;
    zpdfCLibFontManager fm;
    cpdf_pageInit(1, 0, kBox, kBox);
    zpdfCLibFontSelection sel;
    // Three ids with three different external faces, so the writer ends up with three fonts, one
    // for each way of embedding checked below.
    for (uint16_t id : {42, 50, 59})
        fm.SelectFont(id, sel);
    ASSERT_EQ(cpdf_fontCount(), 3);
    EXPECT_EQ(cpdf_font(0).kind, 2);
    EXPECT_EQ(cpdf_font(0).fontNumber, 41);
    EXPECT_EQ(cpdf_font(2).fontNumber, 43);
    std::string pdf = s.Finish();
    // The space after the key matters, since "/FontFile" alone would also match the other two.
    // FontFile holds a Type 1 program, FontFile2 a TrueType one and FontFile3 here a compact
    // Type1C one.
    EXPECT_NE(pdf.find("/FontFile "), std::string::npos);
    EXPECT_NE(pdf.find("/Length1 "), std::string::npos);
    EXPECT_NE(pdf.find("/FontFile2 "), std::string::npos);
    EXPECT_NE(pdf.find("/Subtype /TrueType\n"), std::string::npos);
    EXPECT_NE(pdf.find("/FontFile3 "), std::string::npos);
    EXPECT_NE(pdf.find("/Subtype /Type1C\n"), std::string::npos);
    ExpectSoundXref(pdf);
}

TEST(PdfFonts, CachedBlocksRoundTripThroughSharedMemory)
{
    zpdfCLibSharedMemory shared;
    {
        // The first session only fills the cache and is over before the second begins, so the
        // second cannot lean on fonts the first one left in the writer.
        PdfSession s;
        zpdfCLibFontManager fm;
        zpError e(kNoError);
        auto* slots = new zpdfCLibResource[3];
        fm.LoadFontsIntoCache(e, slots, 3);
        ASSERT_TRUE(e.IsOK());
        for (int i = 0; i < 3; ++i)
            EXPECT_GE(slots[i].length, kzpdfFontBlockMinimum);
        // The slots are set between BeginLoad and Commit, and all three calls share e, so one
        // check after Commit covers them.
        shared.BeginLoad(e);
        shared.SetFontSlots(e, slots, 3);
        shared.Commit(e);
        ASSERT_TRUE(e.IsOK());
    }
    PdfSession s;
    zpdfCLibFontManager fm(&shared);
    cpdf_pageInit(1, 0, kBox, kBox);
    zpdfCLibFontSelection sel;
    fm.SelectFont(59, sel);
    // The font made from a cached block has kind 3, while the file-based font of id 42 has kind 2
    // in the test above.
    EXPECT_EQ(cpdf_font(0).kind, 3);
    EXPECT_GT(fm.GetTextWidth(59, "12", 2), 0.0);
    std::string pdf = s.Finish();
    EXPECT_NE(pdf.find("/FontFile3 "), std::string::npos);
    ExpectSoundXref(pdf);
}

TEST(PdfFonts, CacheLoadFailureNamesTheFace)
{
    PdfSession s;
    std::string dir = BrokenFontFolder();
    cpdf_setFontDirectories(dir.c_str(), dir.c_str());
    zpdfCLibFontManager fm;
    zpError e(kNoError);
    auto slots = std::make_unique<zpdfCLibResource[]>(3);
    fm.LoadFontsIntoCache(e, slots.get(), 3);
    // Loading the cache is stricter than selecting a font: the same broken folder that gives
    // Helvetica on a page is an error here.
    EXPECT_EQ(e.GetCode(), 10296);
}

TEST(PdfFonts, CacheSlotBeyondTheCountIsError5)
{
    PdfSession s;
    zpdfCLibFontManager fm;
    zpError e(kNoError);
    auto slots = std::make_unique<zpdfCLibResource[]>(1);
    // There are three faces to load but room for one, so the load must stop with an error and not
    // write past the array.
    fm.LoadFontsIntoCache(e, slots.get(), 1);
    EXPECT_EQ(e.GetCode(), 5);
}

TEST(PdfFonts, CachedBlockSizesFollowTheProgram)
{
    std::string dir = std::string(::testing::TempDir()) + "fvpdffonts_tiny";
    mkdir(dir.c_str(), 0700);
    const size_t sizes[3] = {500, 2000, 900};
    const char* faces[3] = {"Melkrn__", "OCR-A___", "OCRB____"};
    std::ofstream map(dir + "/fontmap.lst");
    for (int i = 0; i < 3; ++i) {
        std::string name = "tiny" + std::to_string(i) + ".ttf";
        std::ofstream(dir + "/" + name, std::ios::binary) << TinySfnt(sizes[i]);
        // The dash stands where the metrics file would be named, so the widths must come from the
        // TrueType program itself.
        map << faces[i] << " " << name << " -\n";
    }
    // Closed before the load, since lines still in the stream's buffer would be missing from the
    // map.
    map.close();
    PdfSession s;
    cpdf_setFontDirectories(dir.c_str(), dir.c_str());
    zpdfCLibFontManager fm;
    zpError e(kNoError);
    auto slots = std::make_unique<zpdfCLibResource[]>(3);
    fm.LoadFontsIntoCache(e, slots.get(), 3);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    // The larger programs give their size plus 832: 2000 becomes 2832 and 900 becomes 1732. For
    // 500 that would be only 1332, and the block is 1664 instead, so small programs meet a lower
    // bound.
    EXPECT_EQ(slots[0].length, 1664u);
    EXPECT_EQ(slots[1].length, 2832u);
    EXPECT_EQ(slots[2].length, 1732u);
    EXPECT_DOUBLE_EQ(fm.GetTextWidth(42, "A", 1), 600 * 8 / 1000.0);
}
