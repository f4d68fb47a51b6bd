/*
 * Drives the PDF writer through its cpdf_ functions and checks the finished file as text: header,
 * object numbers, cross-reference table and streams. A PdfSession brackets one document, pages are
 * set up and filled in between, and Finish returns the bytes. The document and the error handler
 * are state shared by the whole writer, so tests that work without a session install the capturing
 * handler themselves and put the old one back. Reports gather in a list that CountReports
 * searches. The pool tests take the block containers on their own, for stable addresses, initial
 * values and misuse.
 */
#include "Src/High/SS/PDF/zpdfWriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

#include "Tests/Src/High/SS/PDF/Support/PdfTestSupport.h"

using namespace fvtest;

namespace {
// Passed for both boxes of a page. From -24 to 588 is 612 points across and from -24 to 768 is 792
// up, a letter page with its origin 24 points inside the corner.
const char kBox[] = "-24 -24 588 768";
}

TEST(PdfWriter, EmptyDocumentHasTheFiveFixedObjects)
{
    PdfSession s;
    std::string pdf = s.Finish();
    // The version line is 9 bytes long, so the fixed second line starts at offset 9; with its
    // newline it takes 24.
    EXPECT_EQ(pdf.substr(0, 9), "%PDF-1.1\n");
    EXPECT_EQ(pdf.substr(9, 24), std::string(kCPDFHeaderLine) + "\n");
    EXPECT_NE(pdf.find("/Type /Pages\n/Count 0\n/Kids [ ]\n"), std::string::npos);
    EXPECT_NE(pdf.find("4 0 obj\n[/PDF /Text]\nendobj\n"), std::string::npos);
    EXPECT_NE(pdf.find("5 0 obj\n<<\n/Creator (A ClibPDF program)\n/CreationDate (D:202311"), std::string::npos)
        << "the fixed clock gives November 2023";
    EXPECT_NE(pdf.find("/Root 1 0 R\n/Info 5 0 R\n"), std::string::npos);
    // Six entries: the free entry 0 and objects 1 to 5.
    ExpectSoundXref(pdf, 6);
}

TEST(PdfWriter, CompressionRaisesTheLevelAndFiltersContent)
{
    PdfSession s(true);
    cpdf_pageInit(1, 0, kBox, kBox);
    cpdf_writeToContent("0 0 10 10 re f\n");
    cpdf_closeContentForPage(1);
    std::string pdf = s.Finish();
    EXPECT_EQ(pdf.substr(0, 9), "%PDF-1.2\n");
    // The text sought is 33 characters long and ends where the data begins, hence the at + 33
    // below. /Length stands before the filter in the same dictionary, so it is searched for
    // backwards.
    size_t at = pdf.find("/Filter [/FlateDecode]\n>>\nstream\n");
    ASSERT_NE(at, std::string::npos);
    size_t len = pdf.rfind("/Length ", at);
    long n = std::atol(pdf.c_str() + len + 8);
    std::string packed = pdf.substr(at + 33, size_t(n));
    char out[64];
    // Goes in as the room in the buffer and comes back as the number of bytes inflated.
    uLongf outLen = sizeof out;
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(out), &outLen, reinterpret_cast<const Bytef*>(packed.data()),
                         uLong(packed.size())),
              Z_OK);
    EXPECT_EQ(std::string(out, outLen), "0 0 10 10 re f\n");
    // The data must be followed at once by the end marker, which shows that /Length is exact and
    // not merely enough for zlib.
    EXPECT_EQ(pdf.compare(at + 33 + size_t(n), 11, "\nendstream\n"), 0);
    ExpectSoundXref(pdf);
}

TEST(PdfWriter, PagesOneAndThreeNumberWithoutGaps)
{
    PdfSession s;
    // Page 3 is made before page 1 and page 2 not at all. Numbers are given to pages that exist:
    // dictionaries 5 and 7, contents 6 and 8, then the information object 9, which makes 10
    // entries with entry 0.
    cpdf_pageInit(3, 0, kBox, kBox);
    cpdf_pageInit(1, 0, kBox, kBox);
    std::string pdf = s.Finish();
    EXPECT_NE(pdf.find("/Count 2\n/Kids [ 5 0 R 7 0 R ]"), std::string::npos);
    EXPECT_NE(pdf.find("5 0 obj\n<<\n/Type /Page\n"), std::string::npos);
    EXPECT_NE(pdf.find("/Contents 8 0 R\n"), std::string::npos);
    // A page nobody wrote to still gets a content stream, of length 0.
    EXPECT_NE(pdf.find("<</Length 0>>\nstream\n\nendstream\n"), std::string::npos);
    ExpectSoundXref(pdf, 10);
}

TEST(PdfWriter, SecondPageInitReportsAndMakesThePageCurrent)
{
    PdfSession s;
    EXPECT_EQ(cpdf_pageInit(0, 0, kBox, kBox), -1);
    EXPECT_EQ(CountReports("1|ClibPDF|Page number must be 1 or greater"), 1);
    cpdf_pageInit(1, 0, kBox, kBox);
    cpdf_pageInit(2, 0, kBox, kBox);
    // Page 2 was current. The repeated call reports but returns 0 and switches back to page 1, so
    // the text written next must land there; a page number of 0, by contrast, gives -1.
    EXPECT_EQ(cpdf_pageInit(1, 0, kBox, kBox), 0);
    EXPECT_EQ(CountReports("1|ClibPDF|Page 1 is already initialized"), 1);
    EXPECT_EQ(cpdf_currentPageNumber(), 1);
    cpdf_writeToContent("x");
    EXPECT_EQ(PageContent(1), "x");
    EXPECT_EQ(cpdf_setCurrentPage(7), -1);
    EXPECT_EQ(CountReports("Cannot switch to page 7 because it has not been initialized"), 1);
    cpdf_closeContentForPage(2);
    // Two different results: -1 for a page that was not set up, -2 for one whose content is
    // closed.
    EXPECT_EQ(cpdf_setCurrentPage(2), -2);
    EXPECT_EQ(CountReports("Cannot switch to page 2 because it has already been finalized"), 1);
    ExpectSoundXref(s.Finish());
}

TEST(PdfWriter, TwoFontsSharingADescriptorWriteItOnce)
{
    PdfSession s;
    cpdf_pageInit(1, 0, kBox, kBox);
    CPDFfontDescriptor* d = cpdf_newFontDescriptor();
    d->fontName = "Shared";
    // The font record keeps the pointer, so the array must outlast the writing of the document;
    // being static, it does.
    static const int16_t widths[256] = {};
    for (const char* face : {"A", "B"}) {
        fontinfo_& f = cpdf_font(cpdf_newFont());
        f.faceName = face;
        f.baseFont = "Shared";
        f.kind = 1;
        f.widths = widths;
        // Both fonts get the same pointer, and it is by this that they share: the descriptor is
        // written after the first font and the second font refers back to it.
        f.descriptor = d;
        cpdf_addFontToPage(cpdf_findFont(face));
    }
    std::string pdf = s.Finish();
    // page 5, content 6, font 7, descriptor 8, font 9, info 10
    EXPECT_NE(pdf.find("7 0 obj\n<<\n/Type /Font\n"), std::string::npos);
    EXPECT_NE(pdf.find("8 0 obj\n<<\n/Type /FontDescriptor\n"), std::string::npos);
    EXPECT_NE(pdf.find("9 0 obj\n<<\n/Type /Font\n"), std::string::npos);
    // The checks above prove that there is a first one, so searching from the next character finds
    // only a second.
    size_t first = pdf.find("/Type /FontDescriptor");
    EXPECT_EQ(pdf.find("/Type /FontDescriptor", first + 1), std::string::npos);
    EXPECT_NE(pdf.find("/FontDescriptor 8 0 R"), pdf.rfind("/FontDescriptor 8 0 R"));  // both fonts name it
    // Resource names count the fonts 0 and 1, while the object numbers skip from 7 to 9 because
    // the descriptor lies between them.
    EXPECT_NE(pdf.find("/Frs0 7 0 R\n/Frs1 9 0 R\n"), std::string::npos);
    ExpectSoundXref(pdf, 11);
}

TEST(PdfWriter, AnnotationsOnlyReport)
{
    PdfSession s;
    cpdf_addAnnotation();
    std::string pdf = s.Finish();
    // A single call leads to two reports by the time the document is finished, and the six entries
    // below show that no object was added for it.
    EXPECT_EQ(CountReports("-1|Annots|Annotations are under reconstruction"), 2);
    EXPECT_EQ(pdf.find("/Annot"), std::string::npos);
    ExpectSoundXref(pdf, 6);
}

TEST(PdfWriter, InformationTextsAreCutAndEscaped)
{
    PdfSession s;
    // The closing bracket in the expected texts makes the cut exact: 70 characters become 62 and
    // 130 become 126.
    cpdf_setTitle(std::string(70, 't').c_str());
    cpdf_setKeywords(std::string(130, 'k').c_str());
    // Brackets and backslash would upset a PDF string and get a backslash. The byte E9 is 233, or
    // 351 in octal, and is written as that escape.
    cpdf_setSubject("a (b) c\\d \xE9");
    cpdf_setViewerPreferences(1, 0, 0, 0, 1, 0, 0, 0);
    std::string pdf = s.Finish();
    EXPECT_NE(pdf.find("/Title (" + std::string(62, 't') + ")\n"), std::string::npos);
    EXPECT_NE(pdf.find("/Keywords (" + std::string(126, 'k') + ")\n"), std::string::npos);
    EXPECT_NE(pdf.find("/Subject (a \\(b\\) c\\\\d \\351)\n"), std::string::npos);
    // The two ones passed above appear as these two settings; the zeros write no entry.
    EXPECT_NE(pdf.find("/PageMode /UseOutlines\n/ViewerPreferences <<\n/FitWindow true\n>>\n"), std::string::npos);
    EXPECT_NE(pdf.find("/Producer ([ClibPDF Library 1.10-7d] Windows 9x/NT)\n"), std::string::npos);
    ExpectSoundXref(pdf);
}

TEST(PdfWriter, InitWithoutOpenReports)
{
    // No session is opened here, so reports left by earlier tests have to be cleared by hand
    // before counting.
    PdfReports().clear();
    CPDFerrorHandler old = cpdf_setErrorHandler(CapturePdfReport);
    cpdf_init();
    EXPECT_EQ(CountReports("-1|ClibPDF|cpdf_open() has not been called."), 1);
    cpdf_close();
    cpdf_setErrorHandler(old);
}

TEST(PdfWriter, CloseAfterAFatalReportStartsTheNextDocumentClean)
{
    {
        PdfSession s;
        cpdf_pageInit(1, 0, kBox, kBox);
        cpdf_writeToContent("left over");
        // A handler that throws leaves the writer in the middle of a call, with page 1 open and
        // text in it. A lambda without captures converts to the plain function pointer needed.
        cpdf_setErrorHandler([](int, const char*, const char*, va_list) { throw 10290; });
        EXPECT_THROW(cpdf_pageInit(0, 0, kBox, kBox), int);
        // The capturing handler goes back before the block ends, so that nothing reported while
        // the session closes can throw.
        cpdf_setErrorHandler(CapturePdfReport);
    }
    PdfSession s;
    cpdf_pageInit(1, 0, kBox, kBox);
    // The same page number is used again on purpose: text kept from the first document would show
    // up here.
    EXPECT_EQ(PageContent(1), "");
    std::string pdf = s.Finish();
    EXPECT_EQ(pdf.find("left over"), std::string::npos);
    ExpectSoundXref(pdf, 8);
}

TEST(PdfPools, ElementsNeverMoveAndBlocksChain)
{
    zCPDFPools<int> pool(64);
    int* ten = &pool.Get(10);
    // Element 200 lies in block 200 / 64 = 3, so blocks 0 to 3 must exist. The address taken
    // earlier must survive this growth, as callers hold on to references.
    pool.Get(200);
    EXPECT_EQ(pool.BlockCount(), 4);
    EXPECT_EQ(&pool.Get(10), ten);
    // A block size of 2 is raised to 4.
    EXPECT_EQ(zCPDFPools<int>(2).BlockSize(), 4);
    zCPDFPools<zCPDFpageInfo> pages(8);
    // A fresh record is marked with -1, which tells a page that was not set up from a real one, as
    // page numbers start at 1.
    EXPECT_EQ(pages.Get(3).pageNumber, -1);
    EXPECT_FLOAT_EQ(pages.Get(3).duration, -1.0f);
}

// Elements on both sides of every block boundary, reached in and out of order,
// keep their place and their values while the chain grows past them.
TEST(PdfPools, AccessAcrossBlockBoundaries)
{
    zCPDFPools<long> pool(5);  // below the least size: blocks of 5
    ASSERT_EQ(pool.BlockSize(), 5);
    // Element 1502 is in block 1502 / 5 = 300, the 301st. The loop reaches it first, so the whole
    // chain is built in one step and the small indices then go back to its start.
    const long last = 5 * 300 + 2;
    std::vector<long*> places;
    for (long i : {last, 0L, 4L, 5L, 9L, 10L}) {
        pool.Get(i) = i * 7;
        places.push_back(&pool.Get(i));
    }
    EXPECT_EQ(pool.BlockCount(), 301);
    // Writes each element again through the full chain; reading backwards then shows that no two
    // indices share a place.
    for (long i = 0; i <= last; ++i)
        pool.Get(i) = i * 7;
    for (long i = last; i >= 0; --i)
        ASSERT_EQ(pool.Get(i), i * 7) << "element " << i;
    // Must list the indices in the order of the loop above, because places is compared by
    // position.
    const long reached[] = {last, 0, 4, 5, 9, 10};
    for (size_t k = 0; k < places.size(); ++k)
        EXPECT_EQ(places[k], &pool.Get(reached[k]));
    // Neighbours across a boundary live in different blocks; inside one block they are adjacent.
    EXPECT_EQ(&pool.Get(3) + 1, &pool.Get(4));
    EXPECT_EQ(&pool.Get(6) + 1, &pool.Get(7));
    EXPECT_EQ(pool.BlockCount(), 301);
}

TEST(PdfPools, PageRecordsInitialisedInEveryBlock)
{
    zCPDFPools<zCPDFpageInfo> pages(64);
    // 63 and 64 lie on either side of the first boundary, 127 and 128 of the second, and 2561 is
    // in block 40, reached over many blocks not touched before.
    for (long i : {63L, 64L, 127L, 128L, 64L * 40 + 1})
        EXPECT_EQ(pages.Get(i).pageNumber, -1) << "page " << i;
    // Misuse is reported before it is raised, so the handler is exchanged for one that only
    // records.
    CPDFerrorHandler old = cpdf_setErrorHandler(CapturePdfReport);
    EXPECT_THROW(pages.Get(-1), std::logic_error);
    cpdf_setErrorHandler(old);
}

TEST(PdfPools, MisuseReportsAndRaises)
{
    PdfReports().clear();
    CPDFerrorHandler old = cpdf_setErrorHandler(CapturePdfReport);
    try {
        // With no document open there is no font to give. The exception is caught by hand because
        // its text is checked too.
        cpdf_font(0);
        ADD_FAILURE() << "no misuse raised";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "zCPDF Containers");
    }
    EXPECT_EQ(CountReports("-1|zCPDF Containers|Exceptional Condition"), 1);
    cpdf_open(0);
    cpdf_setErrorHandler(CapturePdfReport);
    EXPECT_THROW(cpdf_open(0), std::logic_error);  // the pools exist already
    cpdf_close();
    cpdf_setErrorHandler(old);
}

TEST(PdfWriter, FlateCompressionSetsLevelOneTwoOverAnEarlierLevel)
{
    PdfSession s;
    // The later call decides: 1.4 is set first and compression still brings the header to 1.2,
    // even though that is lower.
    cpdf_setPDFLevel(1, 4);
    cpdf_enableCompression(1);
    EXPECT_EQ(s.Finish().substr(0, 9), "%PDF-1.2\n");
}

TEST(PdfWriter, ContentCompressionOnlyWithTheSwitch)
{
    PdfSession s;
    cpdf_pageInit(1, 0, kBox, kBox);
    // The result is 0 with and without compression, so only the page record tells whether anything
    // was packed: the content pointer, the flags and the compressed length.
    EXPECT_EQ(CompressContentStream(1), 0);
    EXPECT_NE(cpdf_pageRecord(1)->content, nullptr);
    EXPECT_EQ(cpdf_pageRecord(1)->flags, 0);
    cpdf_enableCompression(1);
    EXPECT_EQ(CompressContentStream(1), 0);  // an empty stream still makes a valid zlib stream
    EXPECT_EQ(cpdf_pageRecord(1)->content, nullptr);
    EXPECT_EQ(cpdf_pageRecord(1)->flags, 2);
    EXPECT_GT(cpdf_pageRecord(1)->compressedLength, 0);
    ExpectSoundXref(s.Finish());
}

namespace {
// The inflated content of each page in page-tree order, found through the
// page dictionaries' /Contents and the cross-reference table.
std::vector<std::string> PageTexts(const std::string& pdf)
{
    std::vector<std::string> texts;
    // Follows the file as a reader would: the number after the last "startxref" leads to the
    // table, and past the line with the entry count the first entry begins.
    const size_t xref = size_t(std::atol(pdf.c_str() + pdf.rfind("startxref\n") + 10));
    const size_t table = pdf.find('\n', xref + 5) + 1;
    // Entries are 20 bytes each and start with the offset, so object n is found by multiplication;
    // atol stops at the space after the digits.
    auto objectAt = [&](long n) { return size_t(std::atol(pdf.c_str() + table + 20 * size_t(n))); };
    const size_t kids = pdf.find("/Kids [ ");
    // In "5 0 R 7 0 R ]" the position goes from the 5 to the 7 and then to the bracket. The space
    // before the bracket is needed for the last step.
    for (size_t at = kids + 8; pdf[at] != ']'; at = pdf.find(" R ", at) + 3) {
        const size_t page = objectAt(std::atol(pdf.c_str() + at));
        const size_t contents = pdf.find("/Contents ", page) + 10;
        const size_t object = objectAt(std::atol(pdf.c_str() + contents));
        const size_t length = pdf.find("/Length ", object) + 8;
        const long n = std::atol(pdf.c_str() + length);
        const size_t data = pdf.find("stream\n", length) + 7;
        char out[256];
        uLongf outLen = sizeof out;
        // A stream that can't be inflated gives an empty text, which then fails the caller's
        // comparison instead of stopping here.
        if (uncompress(reinterpret_cast<Bytef*>(out), &outLen, reinterpret_cast<const Bytef*>(pdf.data() + data),
                       uLong(n)) != Z_OK)
            outLen = 0;
        texts.emplace_back(out, outLen);
    }
    return texts;
}

std::string CompressedDocument(const std::vector<int>& order, bool closeEach, int major = 0, int minor = 0)
{
    PdfSession s(true);
    for (int page : order) {
        cpdf_pageInit(page, 0, kBox, kBox);
        cpdf_writeToContent("page " + std::to_string(page) + "\n");
        if (closeEach)
            cpdf_closeContentForPage(page);
    }
    // A major of 0 leaves the level alone. Otherwise it is set after the pages, when closed
    // contents may already have been written, so the header has to change behind them.
    if (major)
        cpdf_setPDFLevel(major, minor);
    return s.Finish();
}
}  // namespace

// Closed compressed pages are written as they close; the objects keep the
// numbers of a document whose pages all wait for the close.
TEST(PdfWriter, ContentWrittenAheadKeepsNumbersAndPages)
{
    struct Case {
        std::vector<int> order;
        bool closeEach;
        int major, minor;
        const char* header;
    } cases[] = {
        {{1, 2, 3}, true, 0, 0, "%PDF-1.2\n"},
        {{1, 2, 3}, false, 0, 0, "%PDF-1.2\n"},
        {{2, 4, 1, 3}, true, 0, 0, "%PDF-1.2\n"},   // a lower page after two were written
        {{1, 3}, true, 1, 10, "%PDF-1.10\n"},        // a longer header after the content went
        {{1, 2}, true, 1, 3, "%PDF-1.3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const std::string pdf = CompressedDocument(c.order, c.closeEach, c.major, c.minor);
        EXPECT_EQ(pdf.substr(0, std::string(c.header).size()), c.header);
        // Four fixed objects, the information object and entry 0 make 6, and each page adds a
        // dictionary and a content: 12 for three pages.
        ExpectSoundXref(pdf, 5 + 2 * int(c.order.size()) + 1);
        // The page tree goes by page number and not by the order of creation, so the expected
        // texts are sorted: 2, 4, 1, 3 is read back as 1, 2, 3, 4.
        std::vector<int> sorted = c.order;
        std::sort(sorted.begin(), sorted.end());
        std::vector<std::string> expected;
        for (int page : sorted)
            expected.push_back("page " + std::to_string(page) + "\n");
        EXPECT_EQ(PageTexts(pdf), expected);
        EXPECT_EQ(CountReports(""), 0);
    }
    // In rising order the page dictionaries and the contents pair up as before.
    const std::string pdf = CompressedDocument({1, 2, 3}, true);
    EXPECT_NE(pdf.find("/Kids [ 5 0 R 7 0 R 9 0 R ]"), std::string::npos);
    // Page 3 has dictionary 9 and content 10, so each content keeps the number after its
    // dictionary even when it is written first.
    EXPECT_NE(pdf.find("/Contents 10 0 R\n"), std::string::npos);
    EXPECT_LT(pdf.find("6 0 obj\n"), pdf.find("1 0 obj\n")) << "the first page's content before the catalogue";
}
