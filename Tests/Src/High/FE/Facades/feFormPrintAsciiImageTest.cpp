/*
 * Checks the image that records printed field values in place of drawing them, and the print
 * helper functions built on it. A test attaches a form or runs a print job with a PDF painter,
 * then reads the records, which are nested as form sets, forms and field values. A form has to be
 * attached, by the test or by the job, before values are recorded for it. The later tests follow
 * those records into the printed-values FormML and then into the forms-print request, a block made
 * of a text header, a print list, compressed FormML and tax data. The header gives the lengths by
 * which the block is cut up again.
 */
#include "Src/High/FE/Facades/feFormPrintAsciiImage.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "Src/High/FE/Facades/feFormMLFilters.h"
#include "Src/High/FE/Facades/feQDVPrintHelper.h"
#include "Src/High/SS/Image/ipFrmJob.h"
#include "Src/High/SS/Image/ipPrintR.h"
#include "Src/High/SS/PDF/zflPDFPainter.h"
#include "Src/High/SS/PDF/zpdfCLibDocument.h"
#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"
#include "Src/Low/P/Primary/pMovALst.h"
#include "Tests/Src/High/FE/Facades/pdfFacadeFixture.h"

using namespace pdftest;

namespace {

// A form whose field A is itemized on the itemization form IT.
std::string ItemizationSet()
{
    return fvtest::Template(
        fvtest::HeaderHome(1, "S2026ITM", 9) +
        fvtest::FormHome(2, "P1", "S2026ITM", 1, 9,
                         "<fields id=\"1900\"><field id=\"A\" kind=\"11\" itemize=\"1\"/></fields>",
                         "copyType=\"1\"") +
        fvtest::FormHome(3, "IT", "S2026ITM", 2, 9,
                         "<fields id=\"1900\"><field id=\"B\" kind=\"7\"/></fields>"
                         "<image set=\"1\" valueWidth=\"2\" resolution=\"100 100\" width=\"850\">"
                         "<subPage height=\"100\"><field ref=\"B\"/></subPage>"
                         "<fieldImage field=\"B\" x=\"10\" y=\"10\" width=\"100\" height=\"10\" style=\"1\"/>"
                         "</image>",
                         "copyType=\"8\" flags=\"16384\""));
}

// Adds the itemization template to the shared suite and offers the employer's form set.
class AsciiImage : public FacadeSuite {
protected:
    // The set S2026ITM is known only through this entry; the itemization test adds that form set
    // to its entity.
    std::vector<std::pair<std::string, std::string>> ExtraTemplates() const override
    {
        return {{"ITM.1PT", ItemizationSet()}};
    }
    // Looks the set up in employer on each call, so the tests run MakeEmployer before they use it.
    zccFormSet* Pay() { return dynamic_cast<zccFormSet*>(employer->FindFormSetByID(zpString(kSet))); }
};

TEST_F(AsciiImage, FormsPrintedAgainAfterAnotherGetARecordEachTime)
{
    MakeEmployer();
    // Document, painter and image share this one error object, so a single look at its code after
    // the three constructors covers them all.
    zpError e(0);
    zpdfCLibDocumentOptions options;
    zpdfCLibDocument document(e, options);
    zflPDFPainter painter(e, &document);
    zfeFormPrintAsciiImage image(e, &painter);
    ASSERT_EQ(e.GetCode(), 0);
    zccForm* a = Copy(Pay(), "W2", 1);
    zccForm* b = Copy(Pay(), "W3", 0);
    // The same form is listed first and last. Records follow the order of printing and are not
    // merged by form, so a, b, a gives three form records within one form set record.
    zpMoveableArrayList forms(4, 4);
    forms.Add(a);
    forms.Add(b);
    forms.Add(a);
    zFormsPrintJob job(&forms);
    zPrintFormsOptions printOptions;
    job.PrintWithOptions(e, &painter, "2017.2.1", &image, &printOptions);
    ASSERT_EQ(e.GetCode(), 0) << Text(e);
    const auto& sets = image.GetFormSetRecords();
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(sets[0].forms.size(), 3u);
    EXPECT_EQ(sets[0].forms[0].form, a);
    EXPECT_EQ(sets[0].forms[1].form, b);
    EXPECT_EQ(sets[0].forms[2].form, a);
    // Every record names its field: Alice's first name is there under EEFNAME.
    bool found = false;
    for (const auto& value : sets[0].forms[0].fields)
        found = found || (std::string(value.printText.GetText()) == "Alice" &&
                          std::string(value.address.GetText().GetText()).find("EEFNAME") != std::string::npos);
    EXPECT_TRUE(found);
}

TEST_F(AsciiImage, ASetDrawWindowKeepsOutWhatLiesOutsideIt)
{
    MakeEmployer();
    zpError e(0);
    zpdfCLibDocumentOptions options;
    zpdfCLibDocument document(e, options);
    zflPDFPainter painter(e, &document);
    zfeFormPrintAsciiImage image(e, &painter);
    auto* w2 = zccValueForm::DynamicCast(Copy(Pay(), "W2", 1));
    ASSERT_EQ(image.AttachForm(e, w2).GetCode(), 0);
    const uint16_t field = FieldNumber(w2, "EEFNAME");
    // The window is set with 20, 10, 50, 100 as top, left, height and width. It covers x from 10
    // to 109 and y from 20 to 69: the first edge is inside, and left plus width (110) or top plus
    // height (70) is already outside.
    struct Case {
        bool window;
        int32_t x, y;
        bool recorded;
    } cases[] = {
        {false, 5000, 5000, true}, {true, 10, 20, true},  {true, 9, 20, false}, {true, 10, 19, false},
        {true, 109, 69, true},     {true, 110, 20, false}, {true, 10, 70, false},
    };
    // All cases record into the same image, so the running total is compared. A refused value
    // shows as a count that has not moved.
    size_t expected = 0;
    for (const Case& c : cases) {
        if (c.window)
            painter.SetDrawWindow(20, 10, 50, 100, 0, 0);
        else
            painter.ClearDrawWindow();
        image.RecordFieldValue(e, &painter, c.x, c.y, "v", field, 0);
        expected += c.recorded ? 1 : 0;
        // The form set record is made with the first recorded value and not by AttachForm, so the
        // list may still be empty here.
        const size_t have = image.GetFormSetRecords().empty() ? 0 : image.GetFormSetRecords()[0].forms[0].fields.size();
        EXPECT_EQ(have, expected) << c.x << "," << c.y;
    }
}

TEST_F(AsciiImage, AFieldValueWithoutFieldOrIndexIsRefused)
{
    MakeEmployer();
    zpError e(0);
    zpdfCLibDocumentOptions options;
    zpdfCLibDocument document(e, options);
    zflPDFPainter painter(e, &document);
    zfeFormPrintAsciiImage image(e, &painter);
    ASSERT_EQ(image.AttachForm(e, zccValueForm::DynamicCast(Copy(Pay(), "W2", 1))).GetCode(), 0);
    zFieldTextRuns runs;
    // A zero in either of the first two numbers is refused with 805: here the first is zero, in
    // the next call the second.
    EXPECT_EQ(image.DrawText(e, &painter, 0, 1, 0, 0, 1, 1, runs).GetCode(), 805);
    EXPECT_EQ(image.DrawFieldValue(e, &painter, 3, 0, 0, 0, 1, 1, runs).GetCode(), 805);
    // The refusal comes before any record is opened, so not even an empty form set record is left.
    EXPECT_TRUE(image.GetFormSetRecords().empty());
}

TEST_F(AsciiImage, ATextPrimitiveWithoutItsOwnFieldIsRecordedUnderItsSecond)
{
    MakeEmployer();
    zpError e(0);
    zpdfCLibDocumentOptions options;
    zpdfCLibDocument document(e, options);
    zflPDFPainter painter(e, &document);
    zfeFormPrintAsciiImage image(e, &painter);
    auto* w2 = zccValueForm::DynamicCast(Copy(Pay(), "W2", 1));
    ASSERT_EQ(image.AttachForm(e, w2).GetCode(), 0);
    const uint16_t field = FieldNumber(w2, "EEFNAME");
    // Only the second field number is filled in. The record's own stays at its default, which
    // makes the image fall back to the second for the address.
    zTextImageRecord record;
    record.text = "total";
    record.secondFieldNumber = field;
    image.DrawTextPrimitive(e, &painter, record);
    ASSERT_EQ(e.GetCode(), 0) << Text(e);
    ASSERT_EQ(image.GetFormSetRecords().size(), 1u);
    const auto& fields = image.GetFormSetRecords()[0].forms[0].fields;
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_NE(std::string(fields[0].address.GetText().GetText()).find("EEFNAME"), std::string::npos);
    EXPECT_EQ(std::string(fields[0].printText.GetText()), "total");
}

// By default an itemization form is recorded like any other. Only after
// SetStopAtItemizations(true) does a value on such a form end the job with an exception.
TEST_F(AsciiImage, AnItemizationStopsTheJobOnlyWhenAsked)
{
    std::unique_ptr<zccEntity> entity(NewEntity());
    zccValueForm* parent = AddForm(AddFormSet(entity.get(), "S2026ITM"), "P1", 0);
    zpError e(0);
    zccForm* item = parent->CreateChildForm(e, zctFormID("IT"), 0, 1, 0, nullptr, 0);
    ASSERT_EQ(e.GetCode(), 0);
    ASSERT_NE(item, nullptr);
    // Makes sure the child really is an itemization. Otherwise the stop below would have nothing
    // to react to.
    ASSERT_NE(item->GetFormType() & zccForm::kTypeItemization, 0);
    zpdfCLibDocumentOptions options;
    zpdfCLibDocument document(e, options);
    zflPDFPainter painter(e, &document);
    zfeFormPrintAsciiImage image(e, &painter);
    ASSERT_EQ(image.AttachForm(e, zccValueForm::DynamicCast(item)).GetCode(), 0);
    image.RecordFieldValue(e, &painter, 1, 1, "kept", 1, 0);
    ASSERT_EQ(image.GetFormSetRecords().size(), 1u);
    image.SetStopAtItemizations(true);
    // The field number 1 and the index 2 given here are the pair that appears in the message.
    const Thrown stopped = CatchCode([&] { image.RecordFieldValue(e, &painter, 1, 1, "x", 1, 2); });
    EXPECT_EQ(stopped.code, 10280);
    EXPECT_TRUE(stopped.Has("Found an itemization. Form: IT At field index (1 , 2)")) << stopped.All();
    // The exception is thrown before the value is stored, so only "kept" remains.
    EXPECT_EQ(image.GetFormSetRecords()[0].forms[0].fields.size(), 1u);
}

TEST_F(AsciiImage, PrintedValuesFormMLHoldsWhatTheW2sPrint)
{
    zccEntity* entity = MakeEmployer();
    zfeQDVPrintHelper helper(entity, false, false);
    std::string xml;
    helper.GetPrintedFormML(xml, false, false);
    ASSERT_EQ(xml.compare(0, 5, "<?xml"), 0) << xml.substr(0, 100);
    for (uint16_t copy = 1; copy <= 3; ++copy) {
        zccForm* w2 = Copy(Pay(), "W2", copy);
        for (const char* field : {"EEFNAME", "ERNAME", "WAGES"}) {
            const std::string printed = Printed(w2, field);
            // An empty value would be searched for as "><", which nearly every XML text contains,
            // so the check below would prove nothing.
            ASSERT_FALSE(printed.empty()) << field;
            // The angle brackets make the match cover the whole element text. A printed 50 would
            // not be found inside 1500.
            EXPECT_NE(xml.find(">" + printed + "<"), std::string::npos) << field << " " << printed;
        }
    }
    // Only the forms asked for.
    std::string one;
    // Copy 2 is Bob's and copy 1 Alice's, so her absence shows that the other copies were left
    // out.
    helper.GetPrintedFormMLForForms({Copy(Pay(), "W2", 2)}, one);
    EXPECT_NE(one.find(">Bob<"), std::string::npos);
    EXPECT_EQ(one.find(">Alice<"), std::string::npos);
}

TEST_F(AsciiImage, TheHelpersPrintStepsRecordIntoACallersImage)
{
    MakeEmployer();
    zpError e(0);
    zpdfCLibDocumentOptions options;
    zpdfCLibDocument document(e, options);
    zflPDFPainter painter(e, &document);
    zfeFormPrintAsciiImage image(e, &painter);
    zPrintFormsOptions printOptions;
    ASSERT_EQ(e.GetCode(), 0);
    // The caller owns painter and image. The job only adds records, which can be read from the
    // image afterwards.
    zfeQDVPrintHelper::RunFormsPrintJob({Copy(Pay(), "W2", 2)}, &painter, &image, &printOptions);
    ASSERT_EQ(image.GetFormSetRecords().size(), 1u);
    EXPECT_EQ(image.GetFormSetRecords()[0].forms.size(), 1u);

    // A second image on the same painter keeps this count apart from the single form recorded
    // above.
    zfeFormPrintAsciiImage whole(e, &painter);
    zfmlFormValueMLSelectableFormsFilterContext filter;
    zfeQDVPrintHelper::PrintFormSetForAscii(Pay(), filter, &painter, &whole, &printOptions);
    ASSERT_EQ(whole.GetFormSetRecords().size(), 1u);
    // The set has at least the three W2 copies with values, so no fewer forms than that may pass
    // the filter.
    EXPECT_GE(whole.GetFormSetRecords()[0].forms.size(), 3u);

    // A job without print options is refused.
    const Thrown refused =
        CatchCode([&] { zfeQDVPrintHelper::RunFormsPrintJob({Copy(Pay(), "W2", 1)}, &painter, &image, nullptr); });
    EXPECT_EQ(refused.code, 15);
}

// ---- the forms-print request ----

struct Header {
    // The sizes count bytes. Three are read from header attributes, while own is the length of the
    // header itself and thus the offset where the print list begins.
    std::string agency, printType;
    size_t printList = 0, formML = 0, tax = 0, own = 0;
};

// Returns the text between the quotes after name=, so agency='A1,B2' gives A1,B2. A missing
// attribute gives an empty string, the same as an empty one.
std::string Attribute(const std::string& text, const std::string& name)
{
    const std::string key = name + "='";
    const size_t at = text.find(key);
    if (at == std::string::npos)
        return "";
    const size_t start = at + key.size();
    return text.substr(start, text.find('\'', start) - start);
}

Header ReadHeader(const std::vector<uint8_t>& block)
{
    const std::string text(block.begin(), block.end());
    Header h;
    // The header ends with the first quote, slash and bracket, and the 3 steps over these
    // characters. Attributes are then searched in the header alone, so that bytes of the later
    // parts cannot be taken for them.
    h.own = text.find("'/>") + 3;
    const std::string head = text.substr(0, h.own);
    h.agency = Attribute(head, "agency");
    h.printType = Attribute(head, "printType");
    // stoul throws on an empty string, so a header that lacks one of the lengths fails the test at
    // once.
    h.printList = std::stoul(Attribute(head, "vkrPrintListLength"));
    h.formML = std::stoul(Attribute(head, "formMLLength"));
    h.tax = std::stoul(Attribute(head, "taxLength"));
    return h;
}

std::string Inflate(const uint8_t* data, size_t size)
{
    // The buffer holds 4194304 bytes. Anything that inflates to more makes uncompress fail and is
    // reported as damaged, just like broken data.
    std::string out(1 << 22, '\0');
    // Goes in as the room available and comes back as the number of bytes written, to which the
    // string is then cut.
    uLongf length = out.size();
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length, data, uLong(size)) != Z_OK)
        return "<damaged>";
    out.resize(length);
    return out;
}

TEST(FormsPrintRequest, TheHeaderLengthsCutTheBlockIntoItsParts)
{
    const std::string printList = "<PrintList>Jos\xE9</PrintList>";  // Windows-1252: one byte for the accent
    const std::string formML = "<FormML>" + std::string(3000, 'v') + "</FormML>";
    // The zero in the middle shows that the tax data is copied by length and does not end at a
    // zero byte.
    const std::vector<uint8_t> tax = {1, 2, 3, 0, 5};
    // The byte put in beforehand must not survive: the block is replaced, not appended to. The
    // second request reuses the same block and checks that it starts with the header.
    std::vector<uint8_t> block = {9};
    zfeQDVPrintHelper::BuildFormsPrintRequest(block, tax, "A1,B2", printList, formML, zfeQDVPrintHelper::kFiling);
    const Header h = ReadHeader(block);
    EXPECT_EQ(h.agency, "A1,B2");
    EXPECT_EQ(h.printType, "filing");
    EXPECT_EQ(h.printList, printList.size());
    // 11 bytes for the opening tag, 4 for the name and 12 for the closing tag. In UTF-8 the accent
    // would take two bytes and the length would be 28, so the print list is passed on without
    // conversion.
    EXPECT_EQ(h.printList, 27u);
    EXPECT_EQ(h.tax, tax.size());
    // The four lengths add up to the whole block, so there is no padding between the parts and
    // nothing after the tax data.
    EXPECT_EQ(h.own + h.printList + h.formML + h.tax, block.size());
    EXPECT_EQ(std::string(block.begin() + long(h.own), block.begin() + long(h.own + h.printList)), printList);
    // A zlib stream usually starts with 0x78. The compressed FormML thus follows directly after
    // the print list, which stays uncompressed.
    EXPECT_EQ(block[h.own + h.printList], 0x78);
    EXPECT_EQ(Inflate(block.data() + h.own + h.printList, h.formML), formML);
    EXPECT_EQ(std::vector<uint8_t>(block.end() - 5, block.end()), tax);

    // Empty parts are accepted and the header is still written in full, with an empty agency. The
    // 33 characters compared run up to the start of the print type.
    zfeQDVPrintHelper::BuildFormsPrintRequest(block, {}, "", "", "", zfeQDVPrintHelper::kGorvantry);
    EXPECT_EQ(std::string(block.begin(), block.begin() + 33), "<Header agency='' printType='gorv");
}

TEST_F(AsciiImage, TheFilingRequestOfTheEmployerAndAReviewWithoutPrimaryFormSets)
{
    zccEntity* entity = Saved(MakeEmployer());
    zfeQDVPrintHelper helper(entity, false, false);
    const std::vector<uint8_t> block = helper.GetFilingRequest();
    const Header h = ReadHeader(block);
    EXPECT_EQ(h.printType, "filing");
    EXPECT_EQ(h.own + h.printList + h.formML + h.tax, block.size());
    // The print list can be searched directly, while the FormML has to be inflated first.
    EXPECT_NE(std::string(block.begin() + long(h.own), block.begin() + long(h.own + h.printList)).find("W2"),
              std::string::npos);
    EXPECT_NE(Inflate(block.data() + h.own + h.printList, h.formML).find("<FormML"), std::string::npos);
    // The tax part is the data file for printing.
    EXPECT_EQ(std::vector<uint8_t>(block.end() - long(h.tax), block.end()), helper.getDotTax());
    // The sample set is the primary one: its review request is built the same way.
    std::vector<uint8_t> reviewBlock;
    // CatchCode gives code 0 when nothing is thrown, so the check below demands that the review
    // request succeeds.
    const Thrown review = CatchCode([&] { reviewBlock = helper.GetReviewRequest(); });
    EXPECT_EQ(review.code, 0) << review.All();
    const Header r = ReadHeader(reviewBlock);
    // The review block has the same layout, so the same sum of lengths must hold for it.
    EXPECT_EQ(r.own + r.printList + r.formML + r.tax, reviewBlock.size());
}

} // namespace
