// The forms-print service end to end: the sample employer's FormML and
// PrintListML in, one PDF out, read back with qpdf and pdftotext; pre-printed
// stock, masking, bad input and the developer dump.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "App/FormsPrint/FormsPrintReaders.h"
#include "Src/High/CC/CoreIO/ccVStrTb.h"
#include "System/src/ComponentFrameworkException.h"
#include "Tests/App/FormsPrint/formsPrintFixture.h"
#include "Tests/Support/TempFolder.h"

using namespace fptest;
using Velanor::Osk::Vmo::InvalidOperationException;

namespace {

std::string Pdf(const PrintForms& service)
{
    uint32_t size = 7;
    const char* bytes = service.GetPDFStream(size);
    return bytes != nullptr ? std::string(bytes, size) : std::string();
}

int PageCount(const std::string& pdf)
{
    fvtest::TempFile file(pdf);
    std::string out;
    if (fvtest::RunTool("qpdf --show-npages " + file.Path(), out) != 0)
        return -1;
    return std::stoi(out);
}

int ListedPages(const std::string& printListML)
{
    int pages = 0;
    for (const PrintFormsListedFormSet& set : PrintFormsReadPrintListML(printListML))
        for (const PrintFormsListedForm& form : set.mForms)
            pages += int(form.mPageCount);
    return pages;
}

// The message of the exception the job throws (empty when it succeeds).
template <class F>
std::string Thrown(F&& job)
{
    try {
        job();
    } catch (const InvalidOperationException& e) {
        return e.GetMessage();
    }
    return std::string();
}

class PrintFormsService : public SampleSetWorld {
protected:
    void SetUp() override
    {
        SampleSetWorld::SetUp();
        mFolder = std::make_unique<ComponentsFolder>();
        ASSERT_NO_FATAL_FAILURE(mFolder->Install(mFrom, mTo));
        Start();
    }
    void TearDown() override
    {
        mService.reset();
        mFolder.reset();
        SampleSetWorld::TearDown();
    }
    void Start()
    {
        mService = std::make_unique<PrintForms>();
        WRVUtility& settings = WRVUtility::GetInstance();
        ASSERT_TRUE(mService->Initialize("ZMDT", "", settings.GetFormsFolder().GetText(),
                                         settings.GetFontsFolder().GetText()));
    }
    // Three employees and the W-3; the forms in print order.
    std::vector<zccForm*> Employer()
    {
        std::vector<zccForm*> forms;
        forms.push_back(AddW2(1, "Pat", "Example", "123-45-6789", 5234500));
        forms.push_back(AddW2(2, "Robin", "Sample", "987-65-4321", 3000000));
        forms.push_back(AddW2(3, "Casey", "Tester", "555-12-3456", 4100075));
        forms.push_back(AddW3());
        return forms;
    }

    std::string mFrom, mTo;
    std::unique_ptr<ComponentsFolder> mFolder;
    std::unique_ptr<PrintForms> mService;
};

TEST_F(PrintFormsService, EmployerPrintsIntoOneSoundPdf)
{
    if (!fvtest::HaveTool("qpdf") || !fvtest::HaveTool("pdftotext"))
        GTEST_SKIP() << "qpdf and pdftotext are needed";
    const std::vector<zccForm*> forms = Employer();
    const std::string formML = FormML();
    const std::string list = PrintListML(forms);
    mService->GeneratePDF(formML, list, PlainOption(), PlainListOption());
    const std::string pdf = Pdf(*mService);
    ASSERT_FALSE(pdf.empty());
    std::string report;
    EXPECT_EQ(fvtest::QpdfCheck(pdf, report), 0) << report;
    EXPECT_EQ(PageCount(pdf), ListedPages(list));
    EXPECT_GT(ListedPages(list), 4);

    std::string text;
    for (int page = 1; page <= PageCount(pdf); ++page)
        text += fvtest::PdfPageText(pdf, page);
    ASSERT_EQ(employees.size(), 3u);
    for (const Employee& e : employees) {
        EXPECT_NE(text.find(e.first), std::string::npos) << e.first;
        EXPECT_NE(text.find(e.last), std::string::npos) << e.last;
        // The sample set's masking list names the employee's number: only its last four print.
        EXPECT_EQ(text.find(e.ssn), std::string::npos) << e.ssn;
        EXPECT_NE(text.find("XXX-XX-" + e.ssn.substr(e.ssn.size() - 4)), std::string::npos) << e.ssn;
        EXPECT_NE(text.find(e.wages), std::string::npos) << e.wages;
    }
    // The same job again gives the same pages; the bytes stay the service's.
    mService->GeneratePDF(formML, list, PlainOption(), PlainListOption());
    EXPECT_EQ(PageCount(Pdf(*mService)), ListedPages(list));
}

TEST_F(PrintFormsService, OneOutlineEntryPerFormSetAndTheWatermark)
{
    if (!fvtest::HaveTool("qpdf") || !fvtest::HaveTool("pdftotext"))
        GTEST_SKIP() << "qpdf and pdftotext are needed";
    const std::vector<zccForm*> forms = Employer();
    mService->GeneratePDF(FormML(), PrintListML(forms), PlainOption(false, 0, 0, "SAMPLE COPY"), PlainListOption());
    const std::string pdf = Pdf(*mService);
    ASSERT_FALSE(pdf.empty());
    zpString title;
    ASSERT_TRUE(mSet->GetFormSetTemplate()->GetString3(title).IsOK());
    ASSERT_FALSE(title.IsEmpty());
    fvtest::TempFile file(pdf);
    std::string outline;
    ASSERT_EQ(fvtest::RunTool("qpdf --json --json-key=outlines " + file.Path(), outline), 0);
    EXPECT_NE(outline.find(std::string("\"title\": \"") + title.GetText() + "\""), std::string::npos) << outline;
    // The watermark is drawn on every page.
    std::string expanded;
    ASSERT_EQ(fvtest::RunTool("qpdf --qdf --object-streams=disable " + file.Path() + " -", expanded), 0);
    int marks = 0;
    for (size_t at = expanded.find("(SAMPLE COPY) Tj"); at != std::string::npos;
         at = expanded.find("(SAMPLE COPY) Tj", at + 1))
        ++marks;
    EXPECT_EQ(marks, PageCount(pdf));
}

// A job whose scratch copy would not fit beside the process's other forms is read and painted a
// few copies at a time: the same pages in the same order, under one outline entry.
TEST_F(PrintFormsService, AJobPastTheScratchRoomPrintsInPartsTheSamePages)
{
    if (!fvtest::HaveTool("qpdf") || !fvtest::HaveTool("pdftotext"))
        GTEST_SKIP() << "qpdf and pdftotext are needed";
    const std::vector<zccForm*> forms = Employer();
    const std::string formML = FormML();
    const std::string list = PrintListML(forms);
    mService->GeneratePDF(formML, list, PlainOption(), PlainListOption());
    const std::string whole = Pdf(*mService);
    ASSERT_EQ(PageCount(whole), ListedPages(list));

    // Parts of one or two copies each; the W-3 comes along into the part that lists it.
    for (const uint32_t limit : {3u, 4u}) {
        mService->SetScratchFormLimit(limit);
        mService->GeneratePDF(formML, list, PlainOption(), PlainListOption());
        const std::string parted = Pdf(*mService);
        ASSERT_EQ(PageCount(parted), PageCount(whole)) << limit;
        for (int page = 1; page <= PageCount(whole); ++page)
            EXPECT_EQ(fvtest::PdfPageText(parted, page), fvtest::PdfPageText(whole, page)) << limit << " " << page;
        fvtest::TempFile file(parted);
        std::string outline;
        ASSERT_EQ(fvtest::RunTool("qpdf --json --json-key=outlines " + file.Path(), outline), 0);
        zpString title;
        ASSERT_TRUE(mSet->GetFormSetTemplate()->GetString3(title).IsOK());
        const std::string entry = std::string("\"title\": \"") + title.GetText() + "\"";
        EXPECT_EQ(outline.find(entry), outline.rfind(entry)) << outline;
    }
    // No room even for the forms every part needs: the job fails with its code, and leaves no bytes.
    mService->SetScratchFormLimit(1);
    const std::string refused =
        Thrown([&] { mService->GeneratePDF(formML, list, PlainOption(), PlainListOption()); });
    EXPECT_NE(refused.find("(code 2) : no room for the forms to print"), std::string::npos) << refused;
    EXPECT_TRUE(Pdf(*mService).empty());
}

// The process's text tables (one a value form, 16-bit numbers) taken but for the last few, as by
// an employer of some 60,000 W-2s; given back when it goes.
class TakenTextTables {
public:
    explicit TakenTextTables(uint32_t leave)
    {
        while (zccValueStringTable::GetBufferCount() + leave < zccValueStringTable::kDirectoryMax) {
            mTables.push_back(std::make_unique<zccValueStringTable>());
            zpError error(0);
            mNumbers.push_back(
                zccValueStringTable::RegisterBuffer(error, mTables.back().get(), zccValueStringTable::kNoNumber));
            if (error.IsError())
                break;
        }
    }
    ~TakenTextTables()
    {
        for (const uint16_t number : mNumbers)
            zccValueStringTable::RemoveBuffer(number);
    }

private:
    std::vector<std::unique_ptr<zccValueStringTable>> mTables;
    std::vector<uint16_t> mNumbers;
};

// Beside a nearly full text-table directory the job still prints every page, a few copies at a time.
TEST_F(PrintFormsService, AJobBesideANearlyFullTextTableDirectoryPrintsEveryPage)
{
    if (!fvtest::HaveTool("qpdf"))
        GTEST_SKIP() << "qpdf is needed";
    const std::vector<zccForm*> forms = Employer();
    const std::string formML = FormML();
    const std::string list = PrintListML(forms);
    // Room left for the job: the forms without a copy number and one W-2 at a time.
    const TakenTextTables taken(16 + 3);
    const uint16_t before = zccValueStringTable::GetBufferCount();
    ASSERT_EQ(before + 16u + 3u, zccValueStringTable::kDirectoryMax);
    const std::string refused = Thrown([&] { mService->GeneratePDF(formML, list, PlainOption(), PlainListOption()); });
    const std::string pdf = Pdf(*mService);
    // Each part's forms give their tables back: a part's room is the next part's.
    EXPECT_EQ(zccValueStringTable::GetBufferCount(), before);
    EXPECT_EQ(refused, "");
    EXPECT_EQ(PageCount(pdf), ListedPages(list));
}

// A part of late copies needs no more room than the first part: a form set makes every lower copy
// it lacks before a copy, so copy 24 read under its own number would bring 23 blank forms, each
// with its text table, past the room the directory has left.
TEST_F(PrintFormsService, LateCopiesOfALargeJobTakeNoMoreTextTablesThanTheFirst)
{
    if (!fvtest::HaveTool("qpdf") || !fvtest::HaveTool("pdftotext"))
        GTEST_SKIP() << "qpdf and pdftotext are needed";
    std::vector<zccForm*> forms;
    for (uint16_t copy = 1; copy <= 24; ++copy)
        forms.push_back(AddW2(copy, "First" + std::string(1, char('A' + copy)), "Last" + std::to_string(copy),
                              "123-45-" + std::to_string(6700 + copy), 100000u * copy));
    forms.push_back(AddW3());
    const std::string formML = FormML();
    const std::string list = PrintListML(forms);
    mService->GeneratePDF(formML, list, PlainOption(), PlainListOption());
    const std::string whole = Pdf(*mService);
    ASSERT_EQ(PageCount(whole), ListedPages(list));

    const TakenTextTables taken(16 + 3);
    const uint16_t before = zccValueStringTable::GetBufferCount();
    const std::string refused = Thrown([&] { mService->GeneratePDF(formML, list, PlainOption(), PlainListOption()); });
    EXPECT_EQ(refused, "");
    EXPECT_EQ(zccValueStringTable::GetBufferCount(), before);
    // Read under other numbers, the copies print as they do whole, in the listed order.
    const std::string parted = Pdf(*mService);
    ASSERT_EQ(PageCount(parted), PageCount(whole));
    for (int page = 1; page <= PageCount(whole); ++page)
        EXPECT_EQ(fvtest::PdfPageText(parted, page), fvtest::PdfPageText(whole, page)) << page;
    // A listed copy the FormML lacks is still not found under a part's number.
    std::string missing = list;
    const size_t at = missing.find("copy='24'");
    ASSERT_NE(at, std::string::npos) << list;
    missing.replace(at, 9, "copy='40'");
    const std::string message =
        Thrown([&] { mService->GeneratePDF(formML, missing, PlainOption(), PlainListOption()); });
    EXPECT_NE(message.find("no such form : form set S2026USW2PAY form W2[40]"), std::string::npos) << message;
    EXPECT_EQ(zccValueStringTable::GetBufferCount(), before);
}

// A copy number reads the same in a FormML read whole and in one read a part at a time: a text
// the whole read refuses is refused past 8 MiB too, never taken for another copy.
TEST_F(PrintFormsService, ACopyNumberReadsTheSameWholeAndInParts)
{
    if (!fvtest::HaveTool("qpdf") || !fvtest::HaveTool("pdftotext"))
        GTEST_SKIP() << "qpdf and pdftotext are needed";
    const std::vector<zccForm*> forms = Employer();
    const std::string formML = FormML();
    const std::string list = PrintListML(forms);
    const std::string second = "copy=\"2\"";
    ASSERT_NE(formML.find(second), std::string::npos);
    const size_t rootEnd = formML.find('>', formML.find("<FormML")) + 1;
    ASSERT_NE(rootEnd, std::string::npos + 1);
    const std::string padding = "<!--" + std::string((size_t(8) << 20) + 1024, ' ') + "-->";
    for (const char* copy : {"2", "00002", "4294967297", "-4294967295", " 2", "+3", "4.9", "65536", "99999",
                             "123456", "2 "}) {
        std::string small = formML;
        small.replace(small.find(second), second.size(), "copy=\"" + std::string(copy) + "\"");
        std::string large = small;
        large.insert(rootEnd, padding);
        ASSERT_GT(large.size(), size_t(8) << 20);
        std::string pages[2];
        std::string messages[2];
        for (int i = 0; i < 2; ++i) {
            messages[i] = Thrown([&] { mService->GeneratePDF(i == 0 ? small : large, list, PlainOption(),
                                                             PlainListOption()); });
            const std::string pdf = Pdf(*mService);
            for (int page = 1; !pdf.empty() && page <= PageCount(pdf); ++page)
                pages[i] += fvtest::PdfPageText(pdf, page);
        }
        EXPECT_EQ(messages[1], messages[0]) << copy;
        EXPECT_EQ(pages[1], pages[0]) << copy;
        const bool good = std::strcmp(copy, "2") == 0 || std::strcmp(copy, "00002") == 0;
        EXPECT_EQ(messages[0].empty(), good) << copy << ": " << messages[0];
        if (!good) {
            EXPECT_NE(messages[0].find("reading the FormML"), std::string::npos) << copy << ": " << messages[0];
        }
    }
}

// A second employee's form that would pass for the first's, by a second copy attribute in another
// namespace or by a copy number inside its id: refused read whole and a part at a time alike, so
// that neither read prints it as copy 1 (the list names copies 1 and 3 only).
TEST_F(PrintFormsService, AFormPassingForAnotherCopyIsRefusedWholeAndInParts)
{
    if (!fvtest::HaveTool("qpdf") || !fvtest::HaveTool("pdftotext"))
        GTEST_SKIP() << "qpdf and pdftotext are needed";
    const std::vector<zccForm*> forms = Employer();
    const std::string formML = FormML();
    const std::string list = PrintListML({forms[0], forms[2], forms[3]});
    const size_t copy = formML.find("copy=\"2\"");
    ASSERT_NE(copy, std::string::npos);
    const size_t tagBegin = formML.rfind("<form ", copy);
    const size_t tagEnd = formML.find('>', copy);
    const std::string tag = formML.substr(tagBegin, tagEnd - tagBegin);
    ASSERT_NE(tag.find("id=\"W2\""), std::string::npos) << tag;
    const size_t rootEnd = formML.find('>', formML.find("<FormML")) + 1;
    const std::string padding = "<!--" + std::string((size_t(8) << 20) + 1024, ' ') + "-->";
    const std::string twoNames = "reading the FormML : FormML form with two attributes of one name";
    const std::string badId = "reading the FormML (code 10265)";
    const struct {
        const char* id;    // in place of W2
        const char* copy;  // in place of the copy attribute
        const std::string& refusal;
    } cases[] = {
        {"W2", "copy=\"2\" xmlns:f=\"urn:x\" f:copy=\"1\"", twoNames},
        {"W2", "copy=\"61\" xmlns:f=\"urn:x\" f:copy=\"1\"", twoNames},
        {"W2", "xmlns:f=\"urn:x\" f:copy=\"1\" copy=\"2\"", twoNames},
        {"W2[1]", "", badId},
        {"W2[00001]", "", badId},
        {"W2[1]:W2", "", badId},
        {"W2[1]", "copy=\"2\"", badId},
    };
    for (const auto& c : cases) {
        std::string changed = tag;
        changed.replace(changed.find("copy=\"2\""), 8, c.copy);
        changed.replace(changed.find("id=\"W2\""), 7, std::string("id=\"") + c.id + "\"");
        std::string small = formML;
        small.replace(tagBegin, tag.size(), changed);
        std::string large = small;
        large.insert(rootEnd, padding);
        std::string messages[2];
        for (int i = 0; i < 2; ++i) {
            messages[i] = Thrown([&] { mService->GeneratePDF(i == 0 ? small : large, list, PlainOption(),
                                                             PlainListOption()); });
            EXPECT_TRUE(Pdf(*mService).empty()) << changed << " " << i;
        }
        EXPECT_EQ(messages[1], messages[0]) << changed;
        EXPECT_NE(messages[0].find(c.refusal), std::string::npos) << changed << ": " << messages[0];
        // Without room to read it whole, with the same code.
        mService->SetScratchFormLimit(1);
        const std::string cramped =
            Thrown([&] { mService->GeneratePDF(small, list, PlainOption(), PlainListOption()); });
        EXPECT_NE(cramped.find(c.refusal), std::string::npos) << changed << ": " << cramped;
        mService->SetScratchFormLimit(0);
    }
    // Without them the same list prints.
    mService->GeneratePDF(formML, list, PlainOption(), PlainListOption());
    EXPECT_EQ(PageCount(Pdf(*mService)), ListedPages(list));
}

TEST_F(PrintFormsService, FailedJobLeavesNoBytesEvenAfterASuccess)
{
    const std::vector<zccForm*> forms = Employer();
    const std::string formML = FormML();
    const std::string list = PrintListML(forms);
    mService->GeneratePDF(formML, list, PlainOption(), PlainListOption());
    ASSERT_FALSE(Pdf(*mService).empty());

    struct BadCase {
        const char* name;
        std::string formML, list, step;
    };
    const std::string outside = "<?xml version=\"1.0\"?>\n<!DOCTYPE FormML [ <!ENTITY leak SYSTEM "
                                "\"file:///etc/passwd\"> <!ENTITY net SYSTEM \"http://127.0.0.1:9/x\"> ]>\n"
                                "<FormML><formset id=\"S2026USW2PAY\"><form id=\"W2\" copy=\"1\"><field id=\"EELNAME\">"
                                "<value>&leak;&net;</value></field></form></formset></FormML>";
    std::string otherSet = list;
    otherSet.replace(otherSet.find("S2026USW2PAY"), 12, "S2026USW9PAY");
    const std::vector<BadCase> cases = {
        {"malformed FormML", formML.substr(0, formML.size() / 2), list, "reading the FormML"},
        {"outside entity", outside, list, "reading the FormML"},
        {"form set the folder lacks", formML, otherSet, "laying out : no such form set : form set S2026USW9PAY"},
        {"empty print list", formML, "<PrintListML leafFormsOnly='true'>\n</PrintListML>", "reading the PrintListML"},
        {"no print list", formML, "", "reading the PrintListML"},
        {"print list not XML", formML, "<PrintListML><formset id='S2026USW2PAY'>", "reading the PrintListML"},
    };
    for (const BadCase& c : cases) {
        const std::string message =
            Thrown([&] { mService->GeneratePDF(c.formML, c.list, PlainOption(), PlainListOption()); });
        EXPECT_NE(message.find(c.step), std::string::npos) << c.name << ": " << message;
        uint32_t size = 99;
        EXPECT_EQ(mService->GetPDFStream(size), nullptr) << c.name;
        EXPECT_EQ(size, 0u) << c.name;
        EXPECT_EQ(message.find("root:"), std::string::npos) << c.name;
    }
}

// Text libxml2 finds not well-formed is refused before anything is read, each fault with the
// same message and no bytes; the same FormML without the fault prints.
TEST_F(PrintFormsService, MalformedFormMLIsRefusedAndNothingPrinted)
{
    const std::vector<zccForm*> forms = Employer();
    const std::string formML = FormML();
    const std::string list = PrintListML(forms);
    const size_t declared = formML.rfind("<?xml", 0) == 0 ? formML.find("?>") + 2 : 0;
    struct Fault {
        const char* name;
        size_t at;
        std::string insert;
        size_t cut;  // the text is cut to this length first, when shorter than it
    };
    const size_t value = formML.find("<value>") + 7;
    const size_t formSet = formML.find("<formset ") + 9;
    const size_t lastEnd = formML.rfind("</");
    const std::string notWellFormed = "PrintForms::GeneratePDF : reading the FormML : FormML is not well-formed";
    const std::vector<std::pair<Fault, std::string>> cases = {
        {{"duplicate attribute", formSet, "id=\"S2026USW2PAY\" ", std::string::npos}, notWellFormed},
        {{"control character", value, "\x01", std::string::npos}, notWellFormed},
        {{"mismatched end tag", value, "x</valu>", std::string::npos}, notWellFormed},
        {{"two root elements", formML.size(), "<FormML/>", std::string::npos}, notWellFormed},
        {{"unknown entity", value, "&unknown;", std::string::npos}, notWellFormed},
        {{"bad name character", formSet, "1d=\"x\" ", std::string::npos}, notWellFormed},
        {{"truncated text", 0, "", lastEnd + 3}, notWellFormed},
        {{"document type declaration", declared, "<!DOCTYPE FormML>", std::string::npos},
         notWellFormed + ": a document type declaration is not read"},
    };
    ASSERT_NE(formML.find("<value>"), std::string::npos);
    ASSERT_NE(formML.find("<formset "), std::string::npos);
    for (const auto& [fault, expected] : cases) {
        std::string text = formML.substr(0, fault.cut);
        text.insert(fault.at, fault.insert);
        const std::string message =
            Thrown([&] { mService->GeneratePDF(text, list, PlainOption(), PlainListOption()); });
        EXPECT_EQ(message, expected) << fault.name;
        uint32_t size = 99;
        EXPECT_EQ(mService->GetPDFStream(size), nullptr) << fault.name;
        EXPECT_EQ(size, 0u) << fault.name;
    }
    mService->GeneratePDF(formML, list, PlainOption(), PlainListOption());
    EXPECT_FALSE(Pdf(*mService).empty());
}

TEST_F(PrintFormsService, FormTheListNamesButTheFormMLLacksIsNamed)
{
    const std::vector<zccForm*> forms = Employer();
    std::string list = PrintListML(forms);
    // The list names a copy that the FormML does not hold.
    const size_t at = list.find("copy='2'");
    ASSERT_NE(at, std::string::npos) << list;
    list.replace(at, 8, "copy='7'");
    const std::string message =
        Thrown([&] { mService->GeneratePDF(FormML(), list, PlainOption(), PlainListOption()); });
    EXPECT_NE(message.find("no such form : form set S2026USW2PAY form W2[7]"), std::string::npos) << message;
}

TEST_F(PrintFormsService, FailingJobKeepsTheNumberOutOfEveryLogLine)
{
    const std::vector<zccForm*> forms = Employer();
    std::string formML = FormML();
    ASSERT_NE(formML.find("123456789"), std::string::npos);
    formML.resize(formML.find("123456789") + 20);  // cut inside the values: no longer well-formed
    CapturedLog log;
    const std::string message =
        Thrown([&] { mService->GeneratePDF(formML, PrintListML(forms), PlainOption(), PlainListOption()); });
    ASSERT_FALSE(message.empty());
    EXPECT_NE(message.find("reading the FormML"), std::string::npos) << message;
    EXPECT_EQ(message.find("6789"), std::string::npos) << message;
    // What the host logs of it (the PDF printer logs the message as text).
    LogErrorMessage("%s", ("WRV_Error : PDFPrint::GetPdfPrintJob InvalidOperationException " + message).c_str());
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("6789"), std::string::npos) << line;
}

// The mask comes from the form set on every print road: a FormML without the mask types still
// prints the employee copies masked.
TEST_F(PrintFormsService, TheFormSetsMaskingHoldsWhenTheFormMLCarriesNoMaskType)
{
    if (!fvtest::HaveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is needed";
    const std::vector<zccForm*> forms = Employer();
    std::string formML = FormML();
    ASSERT_NE(formML.find("piiMaskType=\"SSNLast4\""), std::string::npos);
    for (const char* type : {" piiMaskType=\"SSNLast4\"", " piiMaskType=\"EINLast4\""})
        for (size_t at = formML.find(type); at != std::string::npos; at = formML.find(type))
            formML.erase(at, std::strlen(type));
    mService->GeneratePDF(formML, PrintListML(forms), PlainOption(), PlainListOption());
    const std::string pdf = Pdf(*mService);
    ASSERT_FALSE(pdf.empty());
    const std::string page = fvtest::PdfPageText(pdf, 1);
    EXPECT_EQ(page.find(employees[0].ssn), std::string::npos) << page;
    EXPECT_NE(page.find("XXX-XX-" + employees[0].ssn.substr(employees[0].ssn.size() - 4)), std::string::npos) << page;
}

TEST(PrintFormsMask, KeepsTheLastFourLettersOrDigits)
{
    EXPECT_EQ(PrintFormsMaskValue("SSNLast4", "123-45-6789"), "XXX-XX-6789");
    EXPECT_EQ(PrintFormsMaskValue("SSNLast4", "123456789"), "XXX-XX-6789");
    EXPECT_EQ(PrintFormsMaskValue("EINLast4", "123456789"), "XX-XXX6789");
    EXPECT_EQ(PrintFormsMaskValue("EINLast4", "12-3456789"), "XX-XXX6789");
    EXPECT_EQ(PrintFormsMaskValue("Other", "AB12CD34"), "XXXXCD34");
    EXPECT_EQ(PrintFormsMaskValue("SSN", "789"), "789");
    EXPECT_EQ(PrintFormsMaskValue("SSN", ""), "");
}

// --- initialisation ---

TEST(PrintFormsStart, AnswersFalseAndNamesWhatIsMissing)
{
    ComponentsFolder folder;
    folder.Install();
    WRVUtility& settings = WRVUtility::GetInstance();
    const std::string forms = settings.GetFormsFolder().GetText(), fonts = settings.GetFontsFolder().GetText();
    {
        CapturedLog log;
        PrintForms service;
        EXPECT_FALSE(service.Initialize("QWER", "", forms.c_str(), fonts.c_str()));
        EXPECT_TRUE(log.Mentions("product code"));
        uint32_t size = 5;
        EXPECT_EQ(service.GetPDFStream(size), nullptr);
        EXPECT_EQ(size, 0u);
        EXPECT_NE(Thrown([&] { service.GeneratePDF("<a/>", "<b/>", PlainOption(), PlainListOption()); })
                      .find("called before Initialize"),
                  std::string::npos);
    }
    {
        CapturedLog log;
        PrintForms service;
        std::filesystem::remove(folder.Fonts() + "/NimbusSans-Regular.t1");
        EXPECT_FALSE(service.Initialize("ZMDT", "", forms.c_str(), fonts.c_str()));
        EXPECT_TRUE(log.Mentions("font missing : NimbusSans-Regular.t1"));
    }
    {
        CapturedLog log;
        PrintForms service;
        std::filesystem::remove_all(folder.Forms());
        EXPECT_FALSE(service.Initialize("ZMDT", "", forms.c_str(), fonts.c_str()));
        EXPECT_TRUE(log.Mentions("forms folder"));
    }
}

// --- the developer dump ---

TEST_F(PrintFormsService, DumpWritesNewPrivateFilesOnlyIntoARealFolder)
{
    const std::vector<zccForm*> forms = Employer();
    const std::string formML = FormML(), list = PrintListML(forms);
    std::string patternText = fvtest::TempPattern("WRVDump");
    char* pattern = patternText.data();
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dump = pattern;
    const std::string link = dump + "-link";
    std::filesystem::create_directory_symlink(dump, link);

    auto files = [&] {
        std::vector<std::filesystem::path> out;
        for (const auto& entry : std::filesystem::directory_iterator(dump))
            out.push_back(entry.path());
        return out;
    };
    // A link, a relative folder and a missing one are refused.
    for (const std::string& refused : {link, std::string("relative/dump"), dump + "/missing"}) {
        mService->SetWRVDumpParams(fvplatform::ToFrameworkPath(refused).c_str(), true);
        mService->GeneratePDF(formML, list, PlainOption(), PlainListOption());
    }
    EXPECT_TRUE(files().empty());
    // Switched off: nothing either.
    mService->SetWRVDumpParams(fvplatform::ToFrameworkPath(dump).c_str(), false);
    mService->GeneratePDF(formML, list, PlainOption(), PlainListOption());
    EXPECT_TRUE(files().empty());

    mService->SetWRVDumpParams(fvplatform::ToFrameworkPath(dump).c_str(), true);
    mService->GeneratePDF(formML, list, PlainOption(), PlainListOption());
    mService->GeneratePDF(formML, list, PlainOption(), PlainListOption());
    const auto written = files();
    ASSERT_EQ(written.size(), 4u);
    std::map<std::string, int> kinds;
    for (const auto& path : written) {
        struct stat info {};
        ASSERT_EQ(::lstat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        const std::string name = path.filename().string();
        if (name.find("_FormML") != std::string::npos) {
            EXPECT_EQ(text.str(), formML);
            ++kinds["FormML"];
        } else {
            EXPECT_EQ(text.str(), list);
            ++kinds["PrintListML"];
        }
    }
    EXPECT_EQ(kinds["FormML"], 2);
    EXPECT_EQ(kinds["PrintListML"], 2);
    std::filesystem::remove(link);
    std::filesystem::remove_all(dump);
}

// --- pre-printed stock: the W-2's first page is made stock of kind 3 ---

class PrintFormsPrePrint : public PrintFormsService {
protected:
    void SetUp() override
    {
        // The first of the two pages of the W-2's print image.
        const std::string page = "<printedPage height=\"1000\" width=\"750\" left=\"0\" top=\"50\" right=\"750\" "
                                 "bottom=\"1000\" placement=\"";
        mFrom = page + "0\"/>\n      " + page + "0\"/>";
        mTo = page + "3\"/>\n      " + page + "0\"/>";
        PrintFormsService::SetUp();
    }
};

TEST_F(PrintFormsPrePrint, OnlyStockPagesPrintMovedByThePair)
{
    if (!fvtest::HaveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is needed";
    std::vector<zccForm*> forms = {AddW2(1, "Pat", "Example", "123-45-6789", 5234500)};
    const std::string formML = FormML(), list = PrintListML(forms);
    mService->GeneratePDF(formML, list, PlainOption(), PlainListOption());
    const std::string plain = Pdf(*mService);
    mService->GeneratePDF(formML, list, PlainOption(true, 0, 0), PlainListOption());
    const std::string unmoved = Pdf(*mService);
    mService->GeneratePDF(formML, list, PlainOption(true, 12, -5), PlainListOption());
    const std::string moved = Pdf(*mService);
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(unmoved.empty());
    ASSERT_FALSE(moved.empty());
    // Of the W-2's two pages only the stock page prints.
    EXPECT_EQ(PageCount(plain), 2);
    EXPECT_EQ(PageCount(moved), 1);

    const std::vector<fvtest::PdfWord> plainWords = fvtest::PdfWords(plain), unmovedWords = fvtest::PdfWords(unmoved),
                                       movedWords = fvtest::PdfWords(moved);
    auto find = [](const std::vector<fvtest::PdfWord>& words, const std::string& text) -> const fvtest::PdfWord* {
        for (const fvtest::PdfWord& w : words)
            if (w.page == 1 && w.text == text)
                return &w;
        return nullptr;
    };
    // Without the artwork: no caption of the form, only the values.
    EXPECT_NE(find(plainWords, "Employee's"), nullptr);
    EXPECT_EQ(find(movedWords, "Employee's"), nullptr);
    for (const std::string& value : {std::string("XXX-XX-6789"), employees[0].last, employees[0].wages}) {
        const fvtest::PdfWord* p = find(plainWords, value);
        const fvtest::PdfWord* u = find(unmovedWords, value);
        const fvtest::PdfWord* m = find(movedWords, value);
        ASSERT_NE(p, nullptr) << value;
        ASSERT_NE(u, nullptr) << value;
        ASSERT_NE(m, nullptr) << value;
        // A pair of zeros leaves the values where the plain run puts them.
        EXPECT_NEAR(u->xMin, p->xMin, 0.5) << value;
        EXPECT_NEAR(u->yMin, p->yMin, 0.5) << value;
        // Positive horizontal to the right, positive vertical up.
        EXPECT_NEAR(m->xMin - p->xMin, 12.0, 0.5) << value;
        EXPECT_NEAR(m->yMin - p->yMin, 5.0, 0.5) << value;
    }
}

} // namespace
