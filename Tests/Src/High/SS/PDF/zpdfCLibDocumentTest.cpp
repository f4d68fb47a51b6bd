// The PDF document over the writer: one at a time, pages one at a time, the
// watermark on every page, bookmarks, the finished bytes, writer failures.
#include "Src/High/SS/PDF/zpdfCLibDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"
#include "Src/High/SS/PDF/zpdfWriter.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Tests/Src/High/SS/PDF/Support/PdfTestSupport.h"

using namespace fvtest;

namespace {

// The length from GetBuffer goes into the string as well, so zero bytes inside a stream do not cut
// the copy short. The result is a copy and stays valid after the document is gone, which Make
// depends on.
std::string Bytes(zpdfCLibDocument& document)
{
    uint32_t n = 0;
    const char* b = document.GetBuffer(n);
    return std::string(b ? b : "", n);
}

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& needle)
{
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

class PdfDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The writer takes its time from this clock. A fixed one keeps dates from differing
        // between runs.
        cpdf_setClock(FixedClock);
        // With compression off, page operators and texts stand in the finished bytes as plain
        // text, and the searches below depend on that.
        mOptions.SetCompress(0);
    }
    // The clock belongs to the writer and not to one document, so it is taken back for whatever
    // test runs next.
    void TearDown() override { cpdf_setClock(nullptr); }

    // pages pages, each with a line, closed.
    std::string Make(int pages)
    {
        // One error object runs through all the steps and is checked once after Close. A page that
        // comes back null is skipped, so a failure shows as an error code and not as a crash. The
        // document dies on return, which leaves the way free for the next Make in the same test.
        zpError e(kNoError);
        zpdfCLibDocument document(e, mOptions);
        for (int i = 0; i < pages; ++i) {
            zpdfPage* page = document.NewPage(e, 0, 0);
            if (page)
                page->DrawLine(e, 10, 10, 100, 10, 1, 0, 0, 1, 90);
        }
        document.Close(e);
        EXPECT_TRUE(e.IsOK()) << e.GetCode();
        return Bytes(document);
    }

    // Read when a document is constructed, so a test changes it before it calls Make or builds its
    // own document.
    zpdfCLibDocumentOptions mOptions;
};

TEST_F(PdfDocumentTest, ASecondDocumentWhileOneLivesIsRefusedAndTheFirstGoesOn)
{
    zpError e(kNoError);
    zpdfCLibDocument first(e, mOptions);
    ASSERT_TRUE(e.IsOK());
    ASSERT_NE(first.NewPage(e, 0, 0), nullptr);
    {
        // The refused document gets its own error object, so that the refusal does not mark e,
        // which the first document goes on using. The inner scope also destroys the refused
        // document before the checks below: its destructor must leave the first one registered as
        // current.
        zpError second(kNoError);
        zpdfCLibDocument other(second, mOptions);
        EXPECT_EQ(second.GetCode(), 10250);
    }
    EXPECT_EQ(zpdfCLibDocument::GetCurrentDocument(), &first);
    ASSERT_NE(first.NewPage(e, 0, 0), nullptr);
    first.Close(e);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    const std::string pdf = Bytes(first);
    // The character after "/Type /Page" is part of each search because the page tree's "/Type
    // /Pages" would otherwise be counted as a page.
    EXPECT_EQ(Count(pdf, "/Type /Page\n") + Count(pdf, "/Type /Page\r") + Count(pdf, "/Type /Page "), 2u);
    ExpectSoundXref(pdf);
}

TEST_F(PdfDocumentTest, OnlyTheNewestPageLives)
{
    zpError e(kNoError);
    zpdfCLibDocument document(e, mOptions);
    zpdfPage* one = document.NewPage(e, 0, 0);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->GetPageNumber(), 1);
    // GetPage counts from 0 while GetPageNumber counts from 1, so index 0 is page number 1.
    EXPECT_EQ(document.GetPage(e, 0), one);
    zpdfPage* two = document.NewPage(e, 1, 0);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->GetPageNumber(), 2);
    EXPECT_EQ(document.GetPageCount(), 2);
    EXPECT_EQ(document.GetPage(e, 1), two);
    // Making page two ended page one, so index 0 is within the count and still gives null. The
    // pointer in one must not be used from here on.
    EXPECT_EQ(document.GetPage(e, 0), nullptr);
    EXPECT_EQ(e.GetCode(), 10291);
    // A fresh error is needed, since e already holds 10291 and would hide whether this call
    // reports anything. An index past the end gives the same code as a completed page.
    zpError past(kNoError);
    EXPECT_EQ(document.GetPage(past, 2), nullptr);
    EXPECT_EQ(past.GetCode(), 10291);
}

// Each new page completes only the one before it: every earlier page keeps what was drawn on it.
TEST_F(PdfDocumentTest, ANewPageLeavesTheEarlierPagesAsDrawn)
{
    zpError e(kNoError);
    zpdfCLibDocument document(e, mOptions);
    for (int i = 0; i < 300 && e.IsOK(); ++i) {
        zpdfPage* page = document.NewPage(e, 0, 0);
        ASSERT_NE(page, nullptr) << i;
        EXPECT_EQ(page->GetPageNumber(), i + 1);
        // Each page gets its own x, from 10 on the first page to 309 on the last, so that a lost
        // or repeated page content can be told by its number.
        static_cast<zpdfCLibPage*>(page)->FillBox(e, 10 + i, 20, 30, 40, 0, 0);
    }
    document.Close(e);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    const std::string pdf = Bytes(document);
    EXPECT_EQ(Count(pdf, "/Type /Page\n") + Count(pdf, "/Type /Page\r") + Count(pdf, "/Type /Page "), 300u);
    ExpectSoundXref(pdf);
    // The newline in front anchors the number: without it, the search for "10 20 30 40" would also
    // hit the "110 20 30 40" of a later page. Exactly one hit means the box was neither dropped
    // nor written twice.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(Count(pdf, "\n" + std::to_string(10 + i) + " 20 30 40 re f\n"), 1u) << i;
}

// A payroll run's copies pass 65,535 pages: the count and the page numbers go on past 16 bits
// instead of wrapping, and the document stays sound.
TEST_F(PdfDocumentTest, ThePageCountGoesOnPastSixteenBits)
{
    // One more than 65,536, so a 16-bit counter would end at 1 and could not be mistaken for the
    // right count.
    constexpr uint32_t kPages = 65537;
    zpError e(kNoError);
    zpdfCLibDocument document(e, mOptions);
    zpdfPage* last = nullptr;
    for (uint32_t i = 0; i < kPages && e.IsOK(); ++i)
        last = document.NewPage(e, 0, 0);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetPageNumber(), int32_t(kPages));
    EXPECT_EQ(document.GetPageCount(), kPages);
    zpError kept(kNoError);
    // The index is 65,536, which cut to 16 bits would be 0, a page that was completed long ago and
    // gives null. Getting the last page back shows that the index keeps its full width.
    EXPECT_EQ(document.GetPage(kept, kPages - 1), last);
    document.Close(kept);
    ASSERT_TRUE(kept.IsOK()) << kept.GetCode();
    const std::string pdf = Bytes(document);
    EXPECT_NE(pdf.find("/Count 65537"), std::string::npos);
    EXPECT_EQ(Count(pdf, "/Type /Page\n") + Count(pdf, "/Type /Page\r") + Count(pdf, "/Type /Page "), size_t(kPages));
}

TEST_F(PdfDocumentTest, CloseTwiceFinalizesOnce)
{
    zpError e(kNoError);
    zpdfCLibDocument document(e, mOptions);
    document.NewPage(e, 0, 0);
    // Starts at 1 so that the 0 checked below must have been written by GetSize. Before Close
    // there are no finished bytes to report.
    uint32_t before = 1;
    document.GetSize(e, before);
    EXPECT_EQ(before, 0u);
    document.Close(e);
    const std::string once = Bytes(document);
    // The second Close must neither append nor fail: the bytes stay identical, with a single
    // end-of-file mark.
    document.Close(e);
    EXPECT_TRUE(e.IsOK());
    EXPECT_EQ(Bytes(document), once);
    EXPECT_EQ(Count(once, "%%EOF"), 1u);
    EXPECT_EQ(document.GetPageCount(), 1);
    uint32_t size = 0;
    document.GetSize(e, size);
    EXPECT_EQ(size, once.size());
}

TEST_F(PdfDocumentTest, EmptyInformationTextsLeaveTheWritersOwn)
{
    const std::string defaults = Make(1);
    EXPECT_NE(defaults.find("/Title (No Title)"), std::string::npos);
    EXPECT_NE(defaults.find("/Subject (None)"), std::string::npos);
    EXPECT_NE(defaults.find("/Keywords (ClibPDF)"), std::string::npos);
    EXPECT_NE(defaults.find("/Creator (A ClibPDF program)"), std::string::npos);

    zpError e(kNoError);
    uint16_t cut = 0;
    // Only the title and keywords are set. Subject and creator stay empty and must still show the
    // writer's own texts, which proves that each text is decided separately.
    mOptions.SetTitle(e, cut, zpString("W-2 copies"));
    mOptions.SetKeywords(e, cut, zpString("payroll"));
    const std::string set = Make(1);
    EXPECT_NE(set.find("/Title (W-2 copies)"), std::string::npos);
    EXPECT_NE(set.find("/Keywords (payroll)"), std::string::npos);
    EXPECT_NE(set.find("/Subject (None)"), std::string::npos);
    EXPECT_NE(set.find("/Creator (A ClibPDF program)"), std::string::npos);
}

TEST_F(PdfDocumentTest, TheWatermarkIsOnEveryPageOnlyWhenSwitchedOn)
{
    EXPECT_EQ(Count(Make(3), "(Do Not File) Tj"), 0u);
    zpdfDoNotFileRecord record;
    record.SetText(zpString("SAMPLE COPY"));
    mOptions.SetDoNotFile(record);
    const std::string pdf = Make(3);
    EXPECT_EQ(Count(pdf, "(SAMPLE COPY) Tj"), 3u);
    ExpectSoundXref(pdf);
}

TEST_F(PdfDocumentTest, TheWatermarkOutlivesTheOptionsItCameWith)
{
    // Callers make the options for the document's start only; pages come later.
    zpError e(kNoError);
    std::unique_ptr<zpdfCLibDocument> document;
    {
        // Both the options and the record die at the end of this scope, before the first page is
        // made. The document must therefore hold what it needs for the watermark itself.
        zpdfCLibDocumentOptions options;
        options.SetCompress(0);
        zpdfDoNotFileRecord record;
        record.SetText(zpString("SAMPLE COPY"));
        options.SetDoNotFile(record);
        document = std::make_unique<zpdfCLibDocument>(e, options);
    }
    for (int i = 0; i < 2; ++i)
        document->NewPage(e, 0, 0);
    document->Close(e);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    EXPECT_EQ(Count(Bytes(*document), "(SAMPLE COPY) Tj"), 2u);
}

TEST_F(PdfDocumentTest, BookmarksFollowTheOutlinesSwitch)
{
    // The same calls run with the switch on and off. With it off they must still succeed, so
    // callers need not ask about the switch, and neither the bookmark's text nor the outline view
    // may reach the file.
    for (uint16_t on : {1, 0}) {
        mOptions.SetOutlines(on);
        zpError e(kNoError);
        zpdfCLibDocument document(e, mOptions);
        // The heading is opened before there is a page. The bookmark below it brings the page, and
        // EndOutlineLevel closes the heading again.
        document.AddOutlineEntries(e, "Employer");
        zpdfPage* page = document.NewPage(e, 0, 0);
        document.AddBookmark(e, "W-2 Copy B", page);
        document.EndOutlineLevel();
        document.Close(e);
        ASSERT_TRUE(e.IsOK()) << e.GetCode();
        const std::string pdf = Bytes(document);
        EXPECT_EQ(pdf.find("(W-2 Copy B)") != std::string::npos, on == 1) << on;
        EXPECT_EQ(pdf.find("/UseOutlines") != std::string::npos, on == 1) << on;
    }
}

TEST_F(PdfDocumentTest, WriteToHandsTheFinishedBytesToTheStream)
{
    zpError e(kNoError);
    zpdfCLibDocument document(e, mOptions);
    document.NewPage(e, 0, 0);
    document.Close(e);
    zosOMStream out(e, 4096, zosStream::kBinary | zosStream::kOutput);
    document.WriteTo(e, out);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    // Detaching hands the buffer to the test, which copies the bytes into a string and then
    // deletes it.
    zosExpandableBuffer* buffer = out.DetachBuffer();
    ASSERT_NE(buffer, nullptr);
    std::string written(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength());
    delete buffer;
    EXPECT_EQ(written, Bytes(document));
}

// A fatal writer report fails the document that met it and every later one
// in the process; it runs in a child process of its own, as the failure is
// the process's.
TEST_F(PdfDocumentTest, AFatalWriterReportEndsPdfMakingForTheProcess)
{
    // In this style the child runs the test program anew up to this statement, so it does not
    // inherit threads or locks in an unknown state from a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Failed expectations in a child would not reach the parent, so the child adds up its failures
    // and leaves with the sum as its exit code. Only 0, with no check failed, passes. It leaves
    // through _Exit, which runs no static destructors or exit handlers, and so flushes its output
    // first.
    EXPECT_EXIT(
        {
            int failures = 0;
            {
                zpError e(kNoError);
                zpdfCLibDocument document(e, mOptions);
                failures += document.NewPage(e, 0, 0) == nullptr;
                // The writer reports a fatal error (as a failed allocation would):
                // the report unwinds out of the writer as 10290.
                try {
                    // The call must not return: the writer leaves it by throwing an int. Reaching
                    // the next line counts as a failure.
                    cpdf_GlobalError(-2, "ClibPDF malloc", "Memory allocation failure");
                    ++failures;
                } catch (int) {
                }
                failures += !zpdfCLibDocument::HasWriterFailed();
                for (int op = 0; op < 4; ++op) {
                    // A new error for each operation shows that each one reports 10290 by itself
                    // and not through a code left by the one before.
                    zpError later(kNoError);
                    uint32_t size = 5;
                    switch (op) {
                    case 0: document.NewPage(later, 0, 0); break;
                    case 1: document.Close(later); break;
                    case 2: document.GetSize(later, size); break;
                    case 3: document.AddOutlineEntries(later, "x"); break;
                    }
                    failures += later.GetCode() != 10290;
                    // With the document's own source as its context.
                    failures += later.GetException() == nullptr ||
                                std::strcmp(later.GetException()->GetFile(), "zpdfCLibDocument") != 0;
                }
            }
            failures += zpdfCLibDocument::GetCurrentDocument() != nullptr;
            zpError next(kNoError);
            zpdfCLibDocument refused(next, mOptions);
            failures += next.GetCode() != 10290;
            failures += zpdfCLibDocument::GetCurrentDocument() != nullptr;
            std::fflush(nullptr);
            std::_Exit(failures);
        },
        ::testing::ExitedWithCode(0), "");
    // This process's writer is untouched: a whole PDF is still made here.
    const std::string pdf = Make(2);
    ExpectSoundXref(pdf);
}

}  // namespace
