// Test support for printing the sample payroll forms into PDF: the sample
// form set built from its description, an employer with filled W-2 copies and
// a W-3, a print run through the print-forms driver and the print layer's PDF
// painter, and the words that pdftotext finds on each page with their boxes.
#pragma once

#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Src/High/SS/Image/iPrntFrm.h"
#include "Src/High/SS/PDF/zflPDFPainter.h"
#include "Src/High/SS/PDF/zpdfCLibDocument.h"
#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"
#include "Src/Win/Af/AppFrame/afPrintAbort.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/SS/Image/imageFixture.h"
#include "Tests/Src/Low/AT/Image/Support/RecordingPainter.h"
#include "Tests/Src/High/SS/PDF/Support/PdfTestSupport.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace fvtest {

// A word of pdftotext -bbox, in points from the page's top left.
struct PdfWord {
    int page = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;
};

inline std::string XmlUnescape(std::string s)
{
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + std::strlen(to)))
            s.replace(at, std::strlen(from), to);
    return s;
}

// The words of every page (empty when pdftotext fails).
inline std::vector<PdfWord> PdfWords(const std::string& pdf)
{
    TempFile file(pdf);
    std::string out;
    std::vector<PdfWord> words;
    if (RunTool("pdftotext -bbox " + file.Path() + " -", out) != 0)
        return words;
    const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    int page = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("<page ") != std::string::npos) {
            ++page;
            continue;
        }
        std::smatch m;
        if (std::regex_search(line, m, word))
            words.push_back({page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]),
                             XmlUnescape(m[5])});
    }
    return words;
}

// The plain text of one page.
inline std::string PdfPageText(const std::string& pdf, int page)
{
    TempFile file(pdf);
    std::string out;
    RunTool("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + file.Path() + " -", out);
    return out;
}

// A box in hundredths of an inch from the form's top-left corner.
struct FormBox {
    int x0, y0, x1, y1;
};

// True when the word lies in the box of a form printed with its top-left
// corner at (left, top) points; half a point of slack for the glyph boxes.
inline bool InBox(const PdfWord& w, const FormBox& b, double left, double top)
{
    const double x0 = left + b.x0 * 0.72 - 0.5, x1 = left + b.x1 * 0.72 + 0.5;
    const double y0 = top + b.y0 * 0.72 - 0.5, y1 = top + b.y1 * 0.72 + 0.5;
    return w.xMin >= x0 && w.xMax <= x1 && w.yMin >= y0 && w.yMax <= y1;
}

// The sample form set opened over its description.
class SampleFormsWorld : public ValueWorld {
protected:
    void SetUp() override
    {
        ValueWorld::SetUp();
        TemplateBuilder builder;
        std::string message;
        ASSERT_TRUE(builder.LoadXmlFile(std::string(FV_FIXTURES_DIR) + "/../../Samples/Templates/W2W3.xml", message))
            << message;
        Write("W2W3.tpl", builder);
        Open("S2026USW2PAY");
        zafClearPrintUserAbort();
    }
    void TearDown() override
    {
        zafClearPrintUserAbort();
        ValueWorld::TearDown();
    }

    uint16_t Field(const char* form, const char* id)
    {
        zctForm* t = Tmpl(form);
        if (!t || t->LockFields().IsError())
            return 0;
        const uint16_t n = t->FindField(zctFormID(id));
        t->UnlockFields();
        return n;
    }
    uint8_t Kind(const char* form, uint16_t field)
    {
        zctForm* t = Tmpl(form);
        if (!t || t->LockFields().IsError())
            return 0;
        const zctFieldRecord* record = t->GetField(field);
        const uint8_t kind = record ? record->GetKind() : 0;
        t->UnlockFields();
        return kind;
    }
    // Sets the field (row 0, or a table row from 1) and gives the text it prints.
    std::string Put(zccValueForm* form, const char* formId, const char* id, uint16_t row, const std::string& text,
                    uint32_t number = 0)
    {
        const uint16_t field = Field(formId, id);
        EXPECT_NE(field, 0) << id;
        const uint8_t kind = Kind(formId, field);
        zpError err(0);
        zccValue* value = (kind == 11 || kind == 10 || kind == 3) ? new zccValue(err, kind, number, 0)
                                                                  : new zccValue(err, kind, text.c_str(), 0);
        EXPECT_EQ(imgtest::SetValue(form, field, row, value), 0) << id;
        form->LockValues(err);
        zccFormValue* stored = form->GetValue(err, field, row, false);
        zpString printed;
        if (stored)
            stored->GetText(err, form, printed, 1);
        form->UnlockValues();
        return printed.GetText();
    }

    // Prints the forms into one PDF through the driver; the run's status.
    Error_t_t Print(const std::vector<zccValueForm*>& forms, std::string& pdf, zpdfCLibDocumentOptions* given = nullptr)
    {
        zpdfCLibDocumentOptions own;
        zpdfCLibDocumentOptions& options = given ? *given : own;
        zpError e(kNoError);
        zpdfCLibDocument document(e, options);
        zflPDFPainter painter(e, &document);
        EXPECT_TRUE(e.IsOK()) << ErrorText(e);
        zpMoveableArrayList list;
        for (zccValueForm* f : forms)
            list.Add(f);
        zPrintFormsOptions printOptions;
        zPrintOutcome outcome;
        zPrintForms run(outcome, &list, &painter, nullptr, "Forms", 0, &printOptions);
        document.Close(e);
        uint32_t n = 0;
        const char* bytes = document.GetBuffer(n);
        pdf.assign(bytes ? bytes : "", n);
        return outcome.GetStatus().GetCode();
    }
};

}  // namespace fvtest
