// The sample W-2 and W-3 printed into PDF through the print-forms driver and
// the print layer's PDF painter, read back with qpdf and pdftotext: every value
// and caption where the official forms have them, every copy with its legend.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Src/Win/Af/AppFrame/afPrintAbort.h"
#include "Tests/Src/High/SS/PDF/Support/SampleFormsPrint.h"

using namespace fvtest;

namespace {

// Where a field's value belongs (its box of the official form).
struct FieldBox {
    // Boxes are left, top, right and bottom in hundredths of an inch from the form's own corner,
    // so one table serves the upper and the lower copy.
    const char* field;
    FormBox box;
    // Zero stands for a field outside a repeating table, which lets those entries leave it out.
    uint16_t row = 0;  // a table row from 1
};

// The order of the entries matters: Fill derives each value from the position, and ExpectValues
// pairs values and boxes by index. A new entry in the middle shifts the values of all that follow.
// Name, address and city of the employer share one box, so their order within it is not checked.
const std::vector<FieldBox> kW2Fields = {
    {"EMPSSN", {125, 0, 330, 27}},    {"EIN", {0, 27, 413, 52}},         {"WAGES", {413, 27, 581, 52}},
    {"FEDWH", {581, 27, 750, 52}},    {"ERNAME", {0, 52, 413, 128}},     {"ERADDR", {0, 52, 413, 128}},
    {"ERCITY", {0, 52, 413, 128}},    {"SSWAGES", {413, 52, 581, 77}},   {"SSTAX", {581, 52, 750, 77}},
    {"MEDWAGES", {413, 77, 581, 103}}, {"MEDTAX", {581, 77, 750, 103}},  {"SSTIPS", {413, 103, 581, 128}},
    {"ALLOCTIP", {581, 103, 750, 128}}, {"CTLNUM", {0, 128, 413, 153}},  {"BOX9", {413, 128, 581, 153}},
    {"DEPCARE", {581, 128, 750, 153}}, {"EEFNAME", {0, 153, 160, 178}},  {"EELNAME", {160, 153, 365, 178}},
    {"EESUFF", {365, 153, 413, 178}},  {"NQPLANS", {413, 153, 581, 178}}, {"EEADDR", {0, 178, 413, 254}},
    {"EECITY", {0, 178, 413, 254}},    {"STATEMP", {413, 178, 581, 212}}, {"RETPLAN", {413, 178, 581, 212}},
    {"SICKPAY", {413, 178, 581, 212}}, {"BOX14", {413, 212, 581, 254}},
    {"B12CODE", {581, 153, 622, 178}, 1}, {"B12AMT", {622, 153, 750, 178}, 1},
    {"B12CODE", {581, 178, 622, 203}, 2}, {"B12AMT", {622, 178, 750, 203}, 2},
    {"B12CODE", {581, 203, 622, 229}, 3}, {"B12AMT", {622, 203, 750, 229}, 3},
    {"B12CODE", {581, 229, 622, 254}, 4}, {"B12AMT", {622, 229, 750, 254}, 4},
    {"STATE", {0, 268, 40, 292}, 1},     {"STATEID", {40, 268, 205, 292}, 1}, {"STWAGES", {205, 268, 330, 292}, 1},
    {"STTAX", {330, 268, 445, 292}, 1},  {"LCWAGES", {445, 268, 565, 292}, 1}, {"LCTAX", {565, 268, 670, 292}, 1},
    {"LOCALITY", {670, 268, 750, 292}, 1},
    {"STATE", {0, 292, 40, 317}, 2},     {"STATEID", {40, 292, 205, 317}, 2}, {"STWAGES", {205, 292, 330, 317}, 2},
    {"STTAX", {330, 292, 445, 317}, 2},  {"LCWAGES", {445, 292, 565, 317}, 2}, {"LCTAX", {565, 292, 670, 317}, 2},
    {"LOCALITY", {670, 292, 750, 317}, 2},
};

// A word of each caption and the box it must lie in.
struct CaptionBox {
    // Has to equal a whole word as pdftotext splits the text, with case and punctuation, as in
    // "Suff." with its period.
    const char* word;
    FormBox box;
};

// The captions of the state and local table have a strip of their own from 254 to 268, above the
// value rows at 268 and 292. The 12a to 12d captions may lie anywhere from 581 to 750, while the
// values below them are split into code and amount at 622.
const std::vector<CaptionBox> kW2Captions = {
    {"security", {125, 0, 330, 27}},    {"1545-0008", {413, 0, 750, 27}},   {"identification", {0, 27, 413, 52}},
    {"compensation", {413, 27, 581, 52}}, {"Federal", {581, 27, 750, 52}},  {"ZIP", {0, 52, 413, 128}},
    {"wages", {413, 52, 581, 77}},      {"withheld", {581, 52, 750, 77}},   {"Medicare", {413, 77, 581, 103}},
    {"Medicare", {581, 77, 750, 103}},  {"tips", {413, 103, 581, 128}},     {"Allocated", {581, 103, 750, 128}},
    {"Control", {0, 128, 413, 153}},    {"9", {413, 128, 581, 153}},        {"Dependent", {581, 128, 750, 153}},
    {"first", {0, 153, 160, 178}},      {"Last", {160, 153, 365, 178}},     {"Suff.", {365, 153, 413, 178}},
    {"Nonqualified", {413, 153, 581, 178}}, {"12a", {581, 153, 750, 178}}, {"12b", {581, 178, 750, 203}},
    {"12c", {581, 203, 750, 229}},      {"12d", {581, 229, 750, 254}},      {"Employee's", {0, 178, 413, 254}},
    {"Statutory", {413, 178, 581, 212}}, {"Retirement", {413, 178, 581, 212}}, {"Third-party", {413, 178, 581, 212}},
    {"Other", {413, 212, 581, 254}},    {"State", {0, 254, 40, 268}},       {"state", {40, 254, 205, 268}},
    {"16", {205, 254, 330, 268}},       {"17", {330, 254, 445, 268}},       {"18", {445, 254, 565, 268}},
    {"19", {565, 254, 670, 268}},       {"Locality", {670, 254, 750, 268}}, {"W-2", {0, 317, 280, 367}},
    {"Statement", {0, 317, 280, 367}},  {"2026", {345, 317, 440, 367}},     {"Treasury\u2014Internal", {520, 317, 750, 367}},
};

// No entry has a row, since the W-3 holds a single state line, and the row of 0 still enters the
// state letters built in Fill. The kind and employer marks share the large box from 27 to 103, so
// the check places them in that box but does not tell their positions apart.
const std::vector<FieldBox> kW3Fields = {
    {"CTLNUM", {125, 0, 330, 27}},    {"K941", {0, 27, 413, 103}},      {"KMIL", {0, 27, 413, 103}},
    {"K943", {0, 27, 413, 103}},      {"K944", {0, 27, 413, 103}},      {"KCT1", {0, 27, 413, 103}},
    {"KHSHLD", {0, 27, 413, 103}},    {"KMEDGOV", {0, 27, 413, 103}},   {"EMPNONE", {0, 27, 413, 103}},
    {"EMP501C", {0, 27, 413, 103}},   {"EMPSTLOC", {0, 27, 413, 103}},  {"EMPST501", {0, 27, 413, 103}},
    {"EMPFED", {0, 27, 413, 103}},    {"SICKPAY", {0, 27, 413, 103}},   {"TOTFORMS", {0, 103, 205, 128}},
    {"ESTNUM", {205, 103, 413, 128}}, {"EIN", {0, 128, 413, 153}},      {"ERNAME", {0, 153, 413, 178}},
    {"ERADDR", {0, 178, 413, 229}},   {"ERCITY", {0, 178, 413, 229}},   {"OTHEREIN", {0, 229, 413, 254}},
    {"WAGES", {413, 27, 581, 52}},    {"FEDWH", {581, 27, 750, 52}},    {"SSWAGES", {413, 52, 581, 77}},
    {"SSTAX", {581, 52, 750, 77}},    {"MEDWAGES", {413, 77, 581, 103}}, {"MEDTAX", {581, 77, 750, 103}},
    {"SSTIPS", {413, 103, 581, 128}}, {"ALLOCTIP", {581, 103, 750, 128}}, {"DEPCARE", {581, 128, 750, 153}},
    {"NQPLANS", {413, 153, 581, 178}}, {"DEFCOMP", {581, 153, 750, 178}}, {"SICKUSE", {413, 178, 581, 203}},
    {"SICKWH", {581, 178, 750, 203}}, {"STWAGES", {413, 203, 581, 229}}, {"STTAX", {581, 203, 750, 229}},
    {"LCWAGES", {413, 229, 581, 254}}, {"LCTAX", {581, 229, 750, 254}}, {"STATE", {0, 254, 40, 279}},
    {"STATEID", {40, 254, 413, 279}}, {"CONTACT", {0, 279, 413, 304}}, {"PHONE", {413, 279, 750, 304}},
    {"FAX", {0, 304, 413, 329}},      {"EMAIL", {413, 304, 750, 329}},
};

// The comparison is exact, so "Payer" and "payer" are different words, each looked for in its own
// box.
const std::vector<CaptionBox> kW3Captions = {
    {"Control", {125, 0, 330, 27}},     {"Payer", {0, 27, 413, 103}},       {"Employer", {0, 27, 413, 103}},
    {"Military", {0, 27, 413, 103}},    {"sick", {0, 27, 413, 103}},        {"Total", {0, 103, 205, 128}},
    {"Establishment", {205, 103, 413, 128}}, {"identification", {0, 128, 413, 153}}, {"name", {0, 153, 413, 178}},
    {"address", {0, 178, 413, 229}},    {"Other", {0, 229, 413, 254}},      {"compensation", {413, 27, 581, 52}},
    {"Federal", {581, 27, 750, 52}},    {"Allocated", {581, 103, 750, 128}}, {"Dependent", {581, 128, 750, 153}},
    {"Nonqualified", {413, 153, 581, 178}}, {"Deferred", {581, 153, 750, 178}}, {"use", {413, 178, 581, 203}},
    {"payer", {581, 178, 750, 203}},    {"16", {413, 203, 581, 229}},       {"17", {581, 203, 750, 229}},
    {"18", {413, 229, 581, 254}},       {"19", {581, 229, 750, 254}},       {"State", {0, 254, 40, 279}},
    {"contact", {0, 279, 413, 304}},    {"telephone", {413, 279, 750, 304}}, {"fax", {0, 304, 413, 329}},
    {"email", {413, 304, 750, 329}},    {"Signature", {0, 329, 750, 354}},  {"W-3", {0, 354, 280, 404}},
    {"Transmittal", {0, 354, 280, 404}}, {"2026", {345, 354, 440, 404}},    {"Treasury\u2014Internal", {520, 354, 750, 404}},
};

// Written as one line with single blanks, because the page text is compared after its line breaks
// have been turned into blanks.
const char kLegendB[] =
    "Copy B\u2014To Be Filed With Employee's FEDERAL Tax Return. This information is being furnished to the "
    "Internal Revenue Service.";
const char kLegendC[] = "Copy C\u2014For EMPLOYEE'S RECORDS (See Notice to Employee on the back of Copy B.)";
const char kLegend2[] = "Copy 2\u2014To Be Filed With Employee's State, City, or Local Income Tax Return.";

// In points: half an inch from the left and top edges, and 396 = 5.5 inches, half the height of a
// letter sheet, from the upper copy to the lower.
constexpr double kLeft = 36.0, kTop = 36.0, kLowerBand = 396.0;

// Fill enters values and returns the texts expected in print, one for each box and in the same
// order; the Expect methods then look for those texts in the words read back from the PDF. Print
// and the form access come from the base fixture.
class SampleFormsPdf : public SampleFormsWorld {
protected:
    // Distinct values in every field; the text each prints, by field box.
    std::vector<std::string> Fill(zccValueForm* form, const char* formId, const std::vector<FieldBox>& boxes, int who)
    {
        std::vector<std::string> printed;
        int n = 0;
        for (const FieldBox& f : boxes) {
            // Counts from 1 and starts again for each form, so the same field gets the same n for
            // every employee and only who sets them apart.
            ++n;
            const std::string tag = std::to_string(who) + "N" + std::to_string(n);
            std::string text;
            uint32_t number = 0;
            // The kind of the field picks the shape of its value, so that the entry fits what the
            // field takes. Two fields go by name instead, and their branches come before the
            // general ones.
            const uint8_t kind = Kind(formId, Field(formId, f.field));
            if (kind == 8)
                text = "12" + std::to_string(who) + "-45-" + std::to_string(6700 + n);
            else if (kind == 9)
                text = "3" + std::to_string(who) + "-45" + std::to_string(10000 + n);
            else if (std::string(f.field) == "B12CODE")
                text = std::string(2, char('A' + who * 4 + f.row - 1));
            else if (std::string(f.field) == "STATE")
                text = std::string("S") + char('A' + who * 2 + f.row - 1);
            else if (kind == 3)
                number = 1;
            else if (kind == 10 || kind == 11)
                number = uint32_t(who * 1000000 + n * 10007);
            else
                text = "V" + tag;
            // Keeps what Put returns, the text as the form shows it, since a number is formatted
            // on its way to the page.
            printed.push_back(Put(form, formId, f.field, f.row, text, number));
            // An empty text would match no word later, so it is caught here under the name of its
            // field.
            EXPECT_FALSE(printed.back().empty()) << f.field;
            // The employee copies show an SSN as the masking asks; the W-3 leaves numbers whole.
            if (kind == 8 && std::string(formId) == "W2")
                printed.back() = "XXX-XX-" + printed.back().substr(printed.back().size() - 4);
        }
        return printed;
    }

    // Each value inside its box on the page, in the band at top.
    void ExpectValues(const std::vector<PdfWord>& words, int page, double top, const std::vector<FieldBox>& boxes,
                      const std::vector<std::string>& printed, const std::string& where)
    {
        // Expects printed to have at least as many entries as boxes, which holds when both come
        // from the same call of Fill.
        for (size_t i = 0; i < boxes.size(); ++i) {
            // Page, text and place have to agree in one and the same word; the right text
            // elsewhere on the page does not count.
            bool found = false;
            for (const PdfWord& w : words)
                found = found || (w.page == page && w.text == printed[i] && InBox(w, boxes[i].box, kLeft, top));
            // Not fatal, so one run lists every value that is out of place.
            EXPECT_TRUE(found) << where << ": " << boxes[i].field << " row " << boxes[i].row << " \"" << printed[i]
                               << "\"";
        }
    }
    void ExpectCaptions(const std::vector<PdfWord>& words, int page, double top,
                        const std::vector<CaptionBox>& captions, const std::string& where)
    {
        // Needs no printed values, because the captions are the same for every employee and every
        // copy.
        for (const CaptionBox& c : captions) {
            bool found = false;
            for (const PdfWord& w : words)
                found = found || (w.page == page && w.text == c.word && InBox(w, c.box, kLeft, top));
            EXPECT_TRUE(found) << where << ": caption word \"" << c.word << "\"";
        }
    }
    static void ExpectSound(const std::string& pdf)
    {
        // Looks at the cross-reference table first, then lets qpdf read the whole file and shows
        // its output on failure.
        ExpectSoundXref(pdf);
        std::string output;
        EXPECT_EQ(QpdfCheck(pdf, output), 0) << output;
    }
    // A long legend is wrapped in print, and without this a search for it as one string would fail
    // at the line break. Works on its own copy of the text.
    static std::string Flat(std::string s)
    {
        for (char& c : s)
            if (c == '\n')
                c = ' ';
        return s;
    }
};

TEST_F(SampleFormsPdf, ThreeEmployeesPrintTheirW2CopiesInPlace)
{
    // Comes before any printing, because the result can only be judged with both tools.
    if (!HaveTool("qpdf") || !HaveTool("pdftotext"))
        GTEST_SKIP() << "qpdf and pdftotext (poppler-utils) are needed";
    std::vector<zccValueForm*> forms;
    std::vector<std::vector<std::string>> printed;
    for (int who = 0; who < 3; ++who) {
        // Each employee gets a copy number of its own from 1, while who counts from 0.
        forms.push_back(Top("W2", uint16_t(who + 1)));
        printed.push_back(Fill(forms.back(), "W2", kW2Fields, who));
    }
    std::string pdf;
    ASSERT_EQ(Print(forms, pdf), 0);
    ExpectSound(pdf);
    const std::vector<PdfWord> words = PdfWords(pdf);
    std::set<int> pages;
    for (const PdfWord& w : words)
        pages.insert(w.page);
    // Counts the pages that hold at least one word: three employees at two pages each. Fatal,
    // since the loops below rely on that layout.
    ASSERT_EQ(pages.size(), 6u);
    for (int who = 0; who < 3; ++who) {
        for (int half = 0; half < 2; ++half) {
            // Employee 1 with half 1 is on page 1 * 2 + 1 + 1 = 4.
            const int page = who * 2 + half + 1;
            // The upper copy starts at 36 points and the lower at 432, and both must carry the
            // same values and captions.
            for (double top : {kTop, kTop + kLowerBand}) {
                const std::string where = "page " + std::to_string(page) + (top == kTop ? " upper" : " lower");
                ExpectValues(words, page, top, kW2Fields, printed[size_t(who)], where);
                ExpectCaptions(words, page, top, kW2Captions, where);
            }
            const std::string text = Flat(PdfPageText(pdf, page));
            // The first page of an employee holds copies B and C, the second holds Copy 2 twice.
            // Each side also checks that a legend of the other page is absent.
            if (half == 0) {
                EXPECT_NE(text.find(kLegendB), std::string::npos) << page << text;
                EXPECT_NE(text.find(kLegendC), std::string::npos) << page;
                EXPECT_EQ(text.find(kLegend2), std::string::npos) << page;
            } else {
                const size_t first = text.find(kLegend2);
                // Fatal, because first is the starting point of the search for the second legend.
                ASSERT_NE(first, std::string::npos) << page;
                EXPECT_NE(text.find(kLegend2, first + 1), std::string::npos) << page;
                EXPECT_EQ(text.find("Copy B\u2014"), std::string::npos) << page;
            }
        }
    }
}

TEST_F(SampleFormsPdf, EveryW2CopyDrawsTheFormsSharedDrawing)
{
    // The form's rules, boxes and captions are written once however many
    // employees print; each page draws them and holds only its values.
    auto count = [](const std::string& pdf, const std::string& what) {
        int n = 0;
        // Steps on by one character after each hit, so npos is the only way out of the loop.
        for (size_t at = pdf.find(what); at != std::string::npos; at = pdf.find(what, at + 1))
            ++n;
        return n;
    };
    std::vector<zccValueForm*> all;
    for (int who = 0; who < 3; ++who) {
        all.push_back(Top("W2", uint16_t(who + 1)));
        Fill(all.back(), "W2", kW2Fields, who);
    }
    std::vector<int> forms;
    // Printing the same forms as a list of two and then of three shows what grows with the number
    // of employees.
    for (int employees : {2, 3}) {
        const std::vector<zccValueForm*> list(all.begin(), all.begin() + employees);
        std::string pdf;
        ASSERT_EQ(Print(list, pdf), 0);
        ExpectSound(pdf);
        // The line break in the search text keeps the /Type /Pages node out of the count, which
        // must be 4 and then 6.
        ASSERT_EQ(count(pdf, "/Type /Page\n"), 2 * employees);
        for (size_t at = pdf.find("/Type /Page\n"); at != std::string::npos; at = pdf.find("/Type /Page\n", at + 1)) {
            // Cuts from the type entry to the end of the object, so the resources found below
            // belong to this page and not to a later one.
            const std::string page = pdf.substr(at, pdf.find("endobj", at) - at);
            EXPECT_NE(page.find("/XObject <<\n"), std::string::npos) << page;
            EXPECT_NE(page.find("/Fx"), std::string::npos) << page;
        }
        forms.push_back(count(pdf, "/Subtype /Form\n"));
    }
    // Without this the comparison below would also hold if neither file had a shared drawing.
    EXPECT_GT(forms[0], 0);
    // The number of form objects must not change with the third employee.
    EXPECT_EQ(forms[1], forms[0]);
}

TEST_F(SampleFormsPdf, TheW3PrintsOnOnePageInPlace)
{
    if (!HaveTool("qpdf") || !HaveTool("pdftotext"))
        GTEST_SKIP() << "qpdf and pdftotext (poppler-utils) are needed";
    zccValueForm* w3 = Top("W3");
    // Who is 5 here, so the amounts begin at 5000000 plus the part from n.
    const std::vector<std::string> printed = Fill(w3, "W3", kW3Fields, 5);
    std::string pdf;
    ASSERT_EQ(Print({w3}, pdf), 0);
    ExpectSound(pdf);
    const std::vector<PdfWord> words = PdfWords(pdf);
    std::set<int> pages;
    for (const PdfWord& w : words)
        pages.insert(w.page);
    // Compares the set itself: every word has to be on page 1, and there has to be at least one.
    ASSERT_EQ(pages, std::set<int>{1});
    ExpectValues(words, 1, kTop, kW3Fields, printed, "W-3");
    ExpectCaptions(words, 1, kTop, kW3Captions, "W-3");
    // The W-3 is printed once, at the top position only, and carries none of the copy legends.
    EXPECT_EQ(Flat(PdfPageText(pdf, 1)).find("Copy "), std::string::npos);
}

// The payroll target's watermark: size 10, at 1.25 x 1.0 inches (diagonal, so
// read from the page content rather than by pdftotext).
TEST_F(SampleFormsPdf, TheWatermarkOfThePayrollTargetOnEveryPage)
{
    zccValueForm* w2 = Top("W2", 1);
    Fill(w2, "W2", kW2Fields, 1);
    zpdfCLibDocumentOptions options;
    // Uncompressed, so that the page operators can be searched as plain text in the file.
    options.SetCompress(0);
    zpdfDoNotFileRecord record;
    record.SetText(zpString("Sample"));
    record.SetSize(10.0f);
    record.SetX(1.25f);
    record.SetY(1.0f);
    options.SetDoNotFile(record);
    std::string pdf;
    ASSERT_EQ(Print({w2}, pdf, &options), 0);
    // 1.25 and 1.0 inches are 90 and 72 points. The matrix is size 10 turned by about 57 degrees:
    // 10 * cos = 5.4 and 10 * sin = 8.4.
    const std::string mark = "5.4 8.4 -8.4 5.4 90 72 Tm\n(Sample) Tj";
    size_t marks = 0;
    for (size_t at = pdf.find(mark); at != std::string::npos; at = pdf.find(mark, at + 1))
        ++marks;
    // One W-2 fills two pages, and each carries the mark once.
    EXPECT_EQ(marks, 2u);
}

TEST_F(SampleFormsPdf, ACancelEndsTheRunWithCancelled)
{
    zccValueForm* w2 = Top("W2", 1);
    Fill(w2, "W2", kW2Fields, 1);
    // The abort is requested before the run starts, so Print has to notice it by itself and return
    // its code; the output is not examined.
    zafSetPrintUserAbort();
    std::string pdf;
    EXPECT_EQ(Print({w2}, pdf), 10261);
}

}  // namespace

namespace {

// The same printed pages on a 600-dpi printer without margins: each copy's
// form area half an inch from the sheet's left and top, unscaled.
TEST_F(SampleFormsPdf, OnA600DpiPrinterWithoutMarginTheFormsSitAtHalfAnInch)
{
    zccValueForm* w2 = Top("W2", 1);
    // Put returns the number as entered, while the copies print it masked, so the text searched
    // for is written out separately.
    EXPECT_EQ(Put(w2, "W2", "EMPSSN", 0, "123-45-6789"), "123-45-6789");
    const std::string ssn = "XXX-XX-6789";
    const std::string locality = Put(w2, "W2", "LOCALITY", 2, "TOWN");
    RecordingPainter painter;
    // A letter sheet at 600 dpi is 5100 by 6600 units. Equal page and printable sizes with zero
    // offsets mean that the half inch has to come from the forms and not from the printer.
    painter.resX = painter.resY = 600;
    painter.pageW = painter.printW = 5100;
    painter.pageH = painter.printH = 6600;
    painter.offX = painter.offY = 0;
    zpMoveableArrayList list;
    list.Add(w2);
    zPrintFormsOptions options;
    zPrintOutcome outcome;
    // The constructor does the printing, so the outcome and the painter's log are complete on the
    // next line.
    zPrintForms run(outcome, &list, &painter, nullptr, "W-2", 0, &options);
    ASSERT_EQ(outcome.GetStatus().GetCode(), 0) << ErrorText(outcome.GetStatus());
    // Value boxes: the SSN at (127, 13) of the form, the second locality row at
    // (672, 297); 6 device units a hundredth, 300 the half inch, 3300 the lower band.
    std::vector<std::string> ssnAt, localityAt;
    for (const std::string& line : painter.log) {
        // Picks text entries that end with the masked number. The length is compared first because
        // the subtraction is unsigned and would wrap on a shorter line.
        if (line.rfind("Text ", 0) == 0 && line.size() > ssn.size() && line.substr(line.size() - ssn.size()) == ssn)
            ssnAt.push_back(line.substr(5, line.find(" s") - 5));
        if (line.rfind("Text ", 0) == 0 && line.substr(line.size() - locality.size()) == locality)
            localityAt.push_back(line.substr(5, line.find(" s") - 5));
    }
    // Left is 300 + 127 * 6 = 1062 and top 300 + 13 * 6 = 378, with 3300 more for the lower copy.
    // The entries run upper, lower for the first page and again for the second.
    const std::vector<std::string> ssnExpected = {"1062 378 1206 78", "1062 3678 1206 78", "1062 378 1206 78",
                                                  "1062 3678 1206 78"};
    // Worked the same way: 300 + 672 * 6 = 4332 and 300 + 297 * 6 = 2082. The width 456 is 76
    // hundredths, which ends at 748, inside the box edge of 750.
    const std::vector<std::string> localityExpected = {"4332 2082 456 78", "4332 5382 456 78", "4332 2082 456 78",
                                                       "4332 5382 456 78"};
    EXPECT_EQ(ssnAt, ssnExpected);
    EXPECT_EQ(localityAt, localityExpected);
}

}  // namespace
