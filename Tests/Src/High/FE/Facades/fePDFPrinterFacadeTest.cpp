#include "Src/High/FE/Facades/fePDFPrinterFacade.h"

#include <gtest/gtest.h>

#include "Src/High/SS/Image/ipCWFP.h"
#include "Src/High/SS/Image/iPrntFrm.h"
#include "Src/High/SS/Image/ipPrintR.h"
#include "Src/High/SS/PDF/zflPDFPainter.h"
#include "Src/High/SS/PDF/zpdfCLibDocument.h"
#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"
#include "Src/Low/P/Primary/pMovALst.h"
#include "Tests/Src/High/FE/Facades/pdfFacadeFixture.h"

using namespace pdftest;
using Options = zfePDFPrinterFacade::Options;

namespace {

class PDFPrinterFacade : public FacadeSuite {
protected:
    // Pages of the forms the category picks, printed straight onto a PDF painter.
    int ReferencePages(zccEntity* entity, uint32_t category)
    {
        auto* set = dynamic_cast<zccFormSet*>(entity->FindFormSetByID(zpString(kSet)));
        zpError e(0);
        zpMoveableArrayList forms(16, 16);
        zipCWFPnc gather;
        gather.GetFormsForMode(e, forms, set, category, 0);
        zpdfCLibDocumentOptions options;
        zpdfCLibDocument document(e, options);
        zflPDFPainter painter(e, &document);
        zPrintFormsOptions printOptions;
        zPrintOutcome outcome;
        zPrintForms run(outcome, &forms, &painter, nullptr, "Forms", 0, &printOptions);
        document.Close(e);
        return document.GetPageCount();
    }
};

TEST_F(PDFPrinterFacade, FilingPrintsTheEmployerIntoOneSoundPdfAndPutsTheCurrentEntityBack)
{
    if (!fvtest::HaveTool("qpdf") || !fvtest::HaveTool("pdfinfo"))
        GTEST_SKIP() << "qpdf and pdfinfo are needed";
    zccEntity* before = MakeEmployer();
    const std::vector<uint8_t> file = DataFile(before);
    const uint16_t entities = list->GetEntityCount();
    Results r;
    ASSERT_TRUE(Print(file, {{"PDFFormat", "filing"}}, r)) << r.Message();
    ASSERT_TRUE(r.OneEach());
    EXPECT_EQ(r.codes[0], 0);
    EXPECT_STREQ(r.kinds[0], "PDF_FILE");
    const std::string pdf = r.Bytes();
    ASSERT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    std::string report;
    EXPECT_EQ(fvtest::QpdfCheck(pdf, report), 0) << report;
    EXPECT_EQ(PageCount(pdf), ReferencePages(before, 1));
    EXPECT_GT(PageCount(pdf), 0);
    EXPECT_EQ(OutlineTitles(pdf), std::vector<std::string>{"2026"});
    EXPECT_EQ(list->GetCurrentEntity(), before);
    EXPECT_EQ(list->GetEntityCount(), entities);
    EXPECT_NE(PdfText(pdf).find("Carol"), std::string::npos);
}

} // namespace
