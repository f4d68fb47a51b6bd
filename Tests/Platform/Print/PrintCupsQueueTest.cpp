// Printing through a real CUPS server: each test starts its own cupsd with a
// cups-pdf queue, prints through the print calls or the spooler, and reads
// back the PDF the queue wrote (qpdf checks it, pdftotext reads its text).
#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Print/PrintSpooler.h"
#include "Platform/Win32/Win32File.h"
#include "Tests/Platform/Print/CupsServerFixture.h"

#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace fvplatform;

namespace {

const char kQueue[] = "FormsPdf";

// Runs a shell command and returns its standard output. status gets the exit code, or -1 when a
// signal ended the command. If the command cannot be started status is left as it was, so a caller
// should preset it to a failure.
std::string Command(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    // pclose waits for the command to end, so files it wrote are complete on return.
    int rc = pclose(p);
    if (status)
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

class CupsQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.Start(kQueue)) << server_.error();
        // Start has by now pointed the CUPS library at the private server, so the print code
        // cannot reach the machine's own queues. TearDown goes the other way round and disables
        // CUPS before the server goes.
        print::SetCupsEnabled(true);
    }
    void TearDown() override
    {
        print::SetCupsEnabled(false);
        server_.Stop();
    }

    // The job's state once it has finished, or 0 when it did not within the time.
    int Finish(int id)
    {
        // 400 polls 25 ms apart give a job about ten seconds.
        for (int i = 0; i < 400; ++i) {
            cups_job_t* jobs = nullptr;
            // Finished jobs must be asked for too, or a completed job would drop out of the list
            // before its state was seen.
            int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
            int state = 0;
            for (int j = 0; j < n; ++j)
                if (jobs[j].id == id)
                    state = jobs[j].state;
            cupsFreeJobs(n, jobs);
            // IPP numbers the job states in order: pending 3, held 4 and processing 5 go on
            // polling, while stopped 6, cancelled 7, aborted 8 and completed 9 end the wait. A job
            // not listed keeps state 0 and is polled for again.
            if (state >= IPP_JSTATE_STOPPED)
                return state;
            usleep(25000);
        }
        return 0;
    }

    // Asks the server for one integer attribute of a job; -1 when there is no response or no such
    // integer in it.
    int JobInteger(int id, const char* name)
    {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        // The URI only names the job. The request itself travels over the default connection,
        // which is the private server's socket.
        std::string uri = "ipp://localhost/jobs/" + std::to_string(id);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
        // cupsDoRequest frees the request, so only the response is deleted below.
        ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        ipp_attribute_t* a = response ? ippFindAttribute(response, name, IPP_TAG_INTEGER) : nullptr;
        int value = a ? ippGetInteger(a, 0) : -1;
        ippDelete(response);
        return value;
    }

    // Counts finished jobs as well. cupsGetJobs2 answers -1 on an error, so a server that cannot
    // be reached does not pass for one with no jobs.
    int JobCount()
    {
        cups_job_t* jobs = nullptr;
        int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
        cupsFreeJobs(n, jobs);
        return n;
    }

    // The one PDF the queue wrote, checked by qpdf; its text by pdftotext.
    std::string CheckedOutputText()
    {
        std::vector<std::string> out = server_.Outputs();
        EXPECT_EQ(out.size(), 1u) << server_.Log();
        // EXPECT_EQ does not leave the function, so this return keeps out[0] from being read when
        // there is no file.
        if (out.size() != 1)
            return {};
        int status = -1;
        // qpdf's error output is folded in, so that a failed check prints its reason.
        std::string check = Command("qpdf --check '" + out[0] + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << check;
        return Command("pdftotext -layout '" + out[0] + "' - 2>/dev/null");
    }

    int Pages()
    {
        std::vector<std::string> out = server_.Outputs();
        if (out.size() != 1)
            return -1;
        std::string info = Command("pdfinfo '" + out[0] + "' 2>/dev/null");
        size_t at = info.find("Pages:");
        // Skips the six characters of "Pages:"; atoi passes over the blanks before the number.
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
    }

    // Starts a document and draws `pages` pages of it through the print calls; false when it did not start.
    static bool DrawPages(HDC dc, const char* name, int pages)
    {
        DOCINFOA doc{};
        doc.cbSize = sizeof doc;
        doc.lpszDocName = name;
        // StartDoc answers a positive job number on success, zero or less on failure.
        if (StartDocA(dc, &doc) <= 0)
            return false;
        for (int p = 1; p <= pages; ++p) {
            StartPage(dc);
            std::string text = "Wage statement page " + std::to_string(p);
            TextOutA(dc, 200, 200, text.c_str(), static_cast<int>(text.size()));
            EndPage(dc);
        }
        // The document is left open on purpose: the caller ends it with EndDoc or AbortDoc, or
        // changes the queue first.
        return true;
    }

    // The whole document; answers EndDoc's result.
    static int PrintPages(HDC dc, const char* name, int pages)
    {
        return DrawPages(dc, name, pages) ? EndDoc(dc) : SP_ERROR;
    }

    fvtest::CupsServer server_;
};

TEST_F(CupsQueue, ATwoPageJobComesOutAsAReadablePdf)
{
    print::PrinterInfo info;
    ASSERT_TRUE(print::FindPrinter(kQueue, info)) << "the server's queue is not among the printers";
    EXPECT_EQ(info.kind, print::PrinterKind::Cups);
    HDC dc = CreateDCA(nullptr, kQueue, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(PrintPages(dc, "W-2 Copy A", 2), 0);
    DeleteDC(dc);
    // EndDoc's result is only checked for success; the id the server knows the job by comes from
    // the spooler.
    int id = print::LastQueueJobId();
    ASSERT_GT(id, 0);
    ASSERT_EQ(Finish(id), IPP_JSTATE_COMPLETED) << server_.Log();
    std::string text = CheckedOutputText();
    EXPECT_NE(text.find("Wage statement page 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Wage statement page 2"), std::string::npos) << text;
    EXPECT_EQ(Pages(), 2);
    // Letter paper as laid out, not scaled to the queue's default A4.
    std::string pdf = Command("pdfinfo '" + server_.Outputs()[0] + "' 2>/dev/null");
    // Letter is 8.5 by 11 inches, at 72 points to the inch 612 by 792.
    EXPECT_NE(pdf.find("612 x 792 pts"), std::string::npos) << pdf;
}

TEST_F(CupsQueue, TheSpoolerSubmitsThePagesAndCopiesAsked)
{
    print::PrinterInfo info;
    ASSERT_TRUE(print::FindPrinter(kQueue, info));
    std::unique_ptr<print::Job> job = print::Job::Begin(info, "Three pages", nullptr);
    ASSERT_TRUE(job);
    // cairo hands its PDF bytes to the job piece by piece through this callback. A failed Write
    // becomes a cairo write error, and the job must outlive the surface.
    cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(
        [](void* closure, const unsigned char* data, unsigned int length) {
            return static_cast<print::Job*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS
                                                                           : CAIRO_STATUS_WRITE_ERROR;
        },
        job.get(), 612, 792);
    cairo_t* cr = cairo_create(pdf);
    for (int p = 1; p <= 3; ++p) {
        cairo_move_to(cr, 72, 144);
        cairo_set_font_size(cr, 18);
        cairo_show_text(cr, ("Sheet " + std::to_string(p)).c_str());
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing the surface writes the end of the PDF into the job, so it has to come before
    // Commit.
    cairo_surface_finish(pdf);
    cairo_surface_destroy(pdf);
    // Of the three sheets 2 and 3 remain, hence two pages in the output and no "Sheet 1" in its
    // text.
    ASSERT_TRUE(job->SetPageRanges("2-3"));
    job->SetCopies(2);
    ASSERT_TRUE(job->Commit());
    ASSERT_GT(job->QueueJobId(), 0);
    EXPECT_EQ(job->QueueJobId(), print::LastQueueJobId());
    ASSERT_EQ(Finish(job->QueueJobId()), IPP_JSTATE_COMPLETED) << server_.Log();
    std::string text = CheckedOutputText();
    EXPECT_EQ(text.find("Sheet 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Sheet 2"), std::string::npos) << text;
    EXPECT_NE(text.find("Sheet 3"), std::string::npos) << text;
    EXPECT_EQ(Pages(), 2);
    // cups-pdf writes one file whatever the copies: the queue's job holds them.
    EXPECT_EQ(JobInteger(job->QueueJobId(), "copies"), 2);
}

TEST_F(CupsQueue, ACancelledJobLeavesNoOutputAndNoJob)
{
    // An earlier test in the same process may have left an id, so the check is that it stays the
    // same, not that it is 0.
    int lastBefore = print::LastQueueJobId();
    HDC dc = CreateDCA(nullptr, kQueue, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    ASSERT_TRUE(DrawPages(dc, "Cancelled", 1));
    EXPECT_GT(AbortDoc(dc), 0);
    DeleteDC(dc);
    // A job goes to the server only whole, as the document ends, and the server has
    // it once the submission returns: there is nothing to wait for.
    EXPECT_EQ(JobCount(), 0);
    EXPECT_TRUE(server_.Outputs().empty());
    EXPECT_EQ(print::LastQueueJobId(), lastBefore);
}

TEST_F(CupsQueue, AMissingOrRefusingQueueFailsWithItsErrorAndNoJob)
{
    ::SetLastError(0);
    EXPECT_EQ(CreateDCA(nullptr, "NoSuchQueue", nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));

    struct Case {
        std::vector<std::string> command; // what happens to the queue between StartDoc and EndDoc
        DWORD error;
    };
    // The order matters: cupsreject leaves the queue in place for the next CreateDCA, while
    // lpadmin -x removes it and so must come last.
    const Case cases[] = {
        {{"/usr/sbin/cupsreject", kQueue}, static_cast<DWORD>(ERROR_INVALID_PRINTER_STATE)},
        {{"/usr/sbin/lpadmin", "-x", kQueue}, static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME)},
    };
    for (const Case& c : cases) {
        HDC dc = CreateDCA(nullptr, kQueue, nullptr, nullptr);
        ASSERT_NE(dc, nullptr);
        // The queue still accepts jobs while the pages are drawn. The job is submitted by EndDoc,
        // so the change made in between is met there.
        ASSERT_TRUE(DrawPages(dc, "Refused", 1));
        ASSERT_TRUE(server_.Run(c.command)) << c.command[0];
        ::SetLastError(0);
        EXPECT_EQ(EndDoc(dc), SP_ERROR) << c.command[0];
        // The last error was cleared just before EndDoc, so this code cannot stem from an earlier
        // call.
        EXPECT_EQ(GetLastError(), c.error) << c.command[0] << ": " << cupsLastErrorString();
        DeleteDC(dc);
    }
    EXPECT_EQ(JobCount(), 0);
    EXPECT_TRUE(server_.Outputs().empty());
}

// A plain TEST with a printer of kind Pdf, so no server has to be started.
TEST(CupsPageRanges, OnlyWellFormedRangesAreTaken)
{
    print::PrinterInfo info;
    info.name = "Ranges";
    info.kind = print::PrinterKind::Pdf;
    std::unique_ptr<print::Job> job = print::Job::Begin(info, "ranges", nullptr);
    ASSERT_TRUE(job);
    // An open end such as "2-" is taken, but an open start such as "-3" is not. Pages count from
    // 1, so "0" is refused, and so is the seven-digit number.
    for (const char* good : {"1", "1-2", "2-", "1,3-4,7"})
        EXPECT_TRUE(job->SetPageRanges(good)) << good;
    for (const char* bad : {"0", "a", "1-x", ",1", "1,", "-3", "1--2", "1 2", "1234567"})
        EXPECT_FALSE(job->SetPageRanges(bad)) << bad;
    // Nothing was written to the job, so it is dropped rather than committed.
    job->Cancel();
}

} // namespace
