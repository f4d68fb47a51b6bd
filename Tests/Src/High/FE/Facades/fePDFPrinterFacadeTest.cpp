/*
 * Sends print requests through zfePDFPrinterFacade and checks the result lists, the printed bytes
 * and the state of the entity list. Most tests build an employer entity, turn it into a data file
 * with DataFile, pass that to the fixture's Print with name and value options, and read the
 * outcome from a Results object. One test also calls PrintEntityToPDF directly with stored entity
 * bytes, where the lists can hold several entries instead of one. Failures are checked through
 * ExpectFailedEntry, by code and by part of the message. Template variants (a second form set, an
 * overflowing table) are made by editing the sample XML as text before the fixture loads it.
 */
#include "Src/High/FE/Facades/fePDFPrinterFacade.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "Src/High/FE/Facades/feEFConversionFacade.h"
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

// Gives the filing test a second way to count pages. The same forms are gathered and painted
// directly, without the facade, so the expected number follows the sample template instead of
// being a constant that has to be kept up by hand.
class PDFPrinterFacade : public FacadeSuite {
protected:
    // Pages of the forms the category picks, printed straight onto a PDF painter.
    int ReferencePages(zccEntity* entity, uint32_t category)
    {
        auto* set = dynamic_cast<zccFormSet*>(entity->FindFormSetByID(zpString(kSet)));
        zpError e(0);
        zpMoveableArrayList forms(16, 16);
        zipCWFPnc gather;
        // Fills the list with the forms that belong to the given category. zPrintForms further
        // down prints exactly this list, so the category alone decides which pages the reference
        // contains.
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
    // The checks below run outside command line tools. A machine without them skips the test
    // instead of reporting a failure that says nothing about the printer.
    if (!fvtest::HaveTool("qpdf") || !fvtest::HaveTool("pdfinfo"))
        GTEST_SKIP() << "qpdf and pdfinfo are needed";
    zccEntity* before = MakeEmployer();
    const std::vector<uint8_t> file = DataFile(before);
    // Counted after the entity is made and before the print, so a temporary entity that the
    // request leaves behind in the list shows up as a different count at the end.
    const uint16_t entities = list->GetEntityCount();
    Results r;
    ASSERT_TRUE(Print(file, {{"PDFFormat", "filing"}}, r)) << r.Message();
    // An ASSERT, because the lines after it index the first element of the lists. With an empty
    // list they would read past the end.
    ASSERT_TRUE(r.OneEach());
    EXPECT_EQ(r.codes[0], 0);
    EXPECT_STREQ(r.kinds[0], "PDF_FILE");
    const std::string pdf = r.Bytes();
    ASSERT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    std::string report;
    EXPECT_EQ(fvtest::QpdfCheck(pdf, report), 0) << report;
    // Category 1 is what the "filing" format is expected to print. Equality alone would also hold
    // if both sides printed nothing, hence the separate check that the count is above zero.
    EXPECT_EQ(PageCount(pdf), ReferencePages(before, 1));
    EXPECT_GT(PageCount(pdf), 0);
    EXPECT_EQ(OutlineTitles(pdf), std::vector<std::string>{"2026"});
    // Compares pointers, not contents: the very entity that was current before the request has to
    // be current again, not a reloaded copy with equal data.
    EXPECT_EQ(list->GetCurrentEntity(), before);
    EXPECT_EQ(list->GetEntityCount(), entities);
    EXPECT_NE(PdfText(pdf).find("Carol"), std::string::npos);
}

} // namespace

namespace {

std::string SampleXml() { return EveryModeSample(SampleFileText()); }

// A second form set: the sample's under another id, titled "2027".
std::string AltSet()
{
    std::string xml = SecondCopyOfSample(SampleXml());
    // The search goes on from the spot just replaced, not one past it. That ends only because the
    // new id does not itself contain kSet; an alternative id that did would loop forever.
    for (size_t at = xml.find(kSet); at != std::string::npos; at = xml.find(kSet, at))
        xml.replace(at, std::strlen(kSet), "S2026USW2ALT");
    // The second pattern already holds the new id, so this step has to follow the renaming above.
    for (const char* from : {"number=\"1\" setNumber=\"1\"", "set=\"S2026USW2ALT\" number=\"1\""}) {
        // Turns the last '1' of the pattern into '2'. The first pattern becomes number="1"
        // setNumber="2", leaving the form number alone; the second becomes set="S2026USW2ALT"
        // number="2", as the id has no '1' in it.
        const std::string to = std::string(from).replace(std::string(from).rfind('1'), 1, "2");
        for (size_t at = xml.find(from); at != std::string::npos; at = xml.find(from, at + 1))
            xml.replace(at, std::strlen(from), to);
    }
    const size_t title = xml.find("string3=\"2026\"");
    // 14 is the length of string3="2026" with its quotes: 8 characters up to the equals sign and 6
    // for the quoted year. Just the first match is changed, and it is this title that the outline
    // checks read back as "2027".
    if (title != std::string::npos)
        xml.replace(title, 14, "string3=\"2027\"");
    return xml;
}

// Fixture for most request tests. It adds the second template beside the sample, so a request can
// name S2026USW2ALT even when the entity carries no data for that set.
class PrintRequest : public FacadeSuite {
protected:
    std::vector<std::pair<std::string, std::string>> ExtraTemplates() const override
    {
        return {{"ALT.1PW", AltSet()}};
    }
    // Returns the part itself when it is found and a "<missing: ...>" marker otherwise. Used as
    // EXPECT_EQ(Has(xml, "Carol"), "Carol"), a failure prints the short marker and not the whole
    // document.
    static std::string Has(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos ? part : "<missing: " + part + ">";
    }
};

// A request that fails leaves exactly one entry in each list: an empty block, the code, "PDF_FILE".
void ExpectFailedEntry(const Results& r, int32_t code, const std::string& text)
{
    // An ASSERT in a helper leaves the helper, not the test that called it. It protects the
    // indexing below, but the calling test carries on after a failure here.
    ASSERT_TRUE(r.OneEach());
    EXPECT_EQ(r.codes[0], code);
    EXPECT_EQ(r.sizes[0], 0u);
    EXPECT_STREQ(r.kinds[0], "PDF_FILE");
    EXPECT_NE(r.Message().find(text), std::string::npos) << r.Message();
}

TEST_F(PrintRequest, RestrictToFormsGoesOnlyWithSelectedOrBlankForms)
{
    const std::vector<uint8_t> file = DataFile(MakeEmployer());
    // The first case restricts a format that takes no restriction; the other two ask for a format
    // that needs one and leave it out. Both directions are refused with code 6 before anything is
    // printed.
    struct Case {
        Options options;
        const char* text;
    } cases[] = {
        {{{"PDFFormat", "records"}, {"RestrictToForms", "S2026USW2PAY$W3"}},
         "RestrictToForms requires PDFFormat=selected or PDFFormat=blankforms."},
        {{{"PDFFormat", "selected"}}, "PDFFormat=selected or PDFFormat=blankforms requires RestrictToForms."},
        {{{"PDFFormat", "blankforms"}}, "PDFFormat=selected or PDFFormat=blankforms requires RestrictToForms."},
    };
    for (const Case& c : cases) {
        Results r;
        EXPECT_FALSE(Print(file, c.options, r));
        ExpectFailedEntry(r, 6, c.text);
    }
    // The refused requests must leave the entity list as it was: the employer made above is still
    // current and still the one entity in it.
    EXPECT_EQ(list->GetCurrentEntity(), employer.get());
    EXPECT_EQ(list->GetEntityCount(), 1);
}

TEST_F(PrintRequest, NoInputIsNothingUnlessBlankFormsAreAsked)
{
    Results r;
    // Empty input is not treated as a failed print. The call returns false, yet no list gets an
    // entry, so a caller cannot expect codes[0] to exist whenever the result is false.
    EXPECT_FALSE(Print({}, {{"PDFFormat", "filing"}}, r));
    EXPECT_TRUE(r.sizes.empty() && r.buffers.empty() && r.kinds.empty() && r.codes.empty() && r.messages.empty());

    if (!fvtest::HaveTool("pdfinfo"))
        GTEST_SKIP() << "pdfinfo is needed";
    Results blank;
    // Blank forms come from the template alone, so the same empty input works here. The one named
    // form gives one page, and no entity is left in the list afterwards.
    ASSERT_TRUE(Print({}, {{"PDFFormat", "blankforms"}, {"RestrictToForms", "S2026USW2PAY$W3"}}, blank))
        << blank.Message();
    ASSERT_TRUE(blank.OneEach());
    EXPECT_EQ(blank.codes[0], 0);
    EXPECT_EQ(PageCount(blank.Bytes()), 1);
    EXPECT_EQ(list->GetEntityCount(), 0);
}

TEST_F(PrintRequest, GorvantryAlwaysReadsDoNotFile)
{
    if (!fvtest::HaveTool("qpdf"))
        GTEST_SKIP() << "qpdf is needed";
    const std::vector<uint8_t> file = DataFile(MakeEmployer());
    Results marked;
    ASSERT_TRUE(Print(file, {{"PDFFormat", "gorvantry"}, {"WatermarkText", "Sample copy"}}, marked))
        << marked.Message();
    // The watermark is drawn turned; the page contents show its text run.
    const std::string text = PdfContents(marked.Bytes());
    // Tj is the PDF operator that shows a string, so the match proves that the words are drawn on
    // the page and do not merely occur somewhere in the file. The requested "Sample copy" must be
    // absent, since this format puts its own text in place of WatermarkText.
    EXPECT_NE(text.find("(Do Not File) Tj"), std::string::npos);
    EXPECT_EQ(text.find("Sample copy"), std::string::npos);
    Results own;
    ASSERT_TRUE(Print(file, {{"PDFFormat", "filing"}, {"WatermarkText", "Sample copy"}}, own)) << own.Message();
    EXPECT_NE(PdfContents(own.Bytes()).find("(Sample copy) Tj"), std::string::npos);
}

TEST(PrintOptions, FlagsCountAnyValueAndForceWatermarkHasItsOwnFalseWords)
{
    // Just the empty text, "no" and "0" switch the watermark off, and they are compared exactly.
    // "false" and "No" therefore count as true, which is easy to break by moving this option to a
    // general boolean parser.
    const std::pair<const char*, bool> watermark[] = {
        {"", false}, {"no", false}, {"0", false}, {"false", true}, {"yes", true}, {"No", true}};
    for (const auto& [value, expected] : watermark)
        EXPECT_EQ(zfePDFPrinterFacade::IsForceWatermark({{"ForceWatermark", value}}), expected) << value;
    // With the same last two arguments, "0" gives false and an empty value gives true, so an
    // option that is present but empty must not be read as "0". The third call covers an option
    // that is not in the list at all.
    EXPECT_FALSE(zfePDFPrinterFacade::GetFlagOption("NoOverflows", {{"NoOverflows", "0"}}, true, false));
    EXPECT_TRUE(zfePDFPrinterFacade::GetFlagOption("NoOverflows", {{"NoOverflows", ""}}, true, false));
    EXPECT_TRUE(zfePDFPrinterFacade::GetFlagOption("Fenwaldries", {}, false, true));
    // The first entry of a key counts; keys are matched exactly.
    EXPECT_EQ(zfePDFPrinterFacade::GetOption({{"pdfformat", "x"}, {"PDFFormat", "a"}, {"PDFFormat", "b"}}, "PDFFormat"),
              "a");
}

TEST_F(PrintRequest, TextModeGivesOlderFormMLAndAnIllegalStrategyFailsOnlyThere)
{
    const std::vector<uint8_t> file = DataFile(MakeEmployer());
    Results text;
    ASSERT_TRUE(Print(file, {{"PDFFormat", "filing"}, {"ASCIIPDF", "FormML"}}, text)) << text.Message();
    const std::string xml = text.Bytes();
    EXPECT_EQ(xml.compare(0, 5, "<?xml"), 0) << xml.substr(0, 80);
    EXPECT_EQ(Has(xml, "FormValueML"), "FormValueML");
    EXPECT_EQ(Has(xml, "Carol"), "Carol");
    EXPECT_EQ(xml.find("%PDF"), std::string::npos);

    Results pdf;
    // The strategy value is looked at only in text mode. The same illegal "sometimes" goes
    // unnoticed in a PDF request and is refused with code 6 as soon as ASCIIPDF=FormML is added.
    EXPECT_TRUE(Print(file, {{"PDFFormat", "filing"}, {"ExceptionStrategy", "sometimes"}}, pdf)) << pdf.Message();
    Results refused;
    EXPECT_FALSE(Print(file, {{"PDFFormat", "filing"}, {"ASCIIPDF", "FormML"}, {"ExceptionStrategy", "sometimes"}},
                       refused));
    ExpectFailedEntry(refused, 6, "Illegal ExceptionStrategy value: sometimes");
}

// A request's data that is no package is a compressed data file: the entity stored plain is
// refused with the conversion facade's code and message. The print component's entry takes
// the entity as its store writes it, and gives one entry per form set, named by its id.
TEST_F(PrintRequest, TheStoredEntityGoesThroughThePrintComponentsEntryOnly)
{
    zccEntity* before = MakeEmployer();
    zccValueFormSet* alt = AddFormSet(before, "S2026USW2ALT");
    zccValueForm* dora = AddForm(alt, "W2", 1);
    SetText(dora, "EEFNAME", "Dora");
    SetText(dora, "ERNAME", "Acme Payroll");
    SetAmount(dora, "WAGES", 500000u);
    SetText(AddForm(alt, "W3", 0), "ERNAME", "Acme Payroll");
    zpError err(0);
    zosOMStream stored(err, 65536, zosStream::kBinary | zosStream::kOutput);
    before->Store(err, stored, nullptr, 0, 0, nullptr, nullptr, 0);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    stored.Flush();
    // The detached buffer now belongs to the unique_ptr. Its bytes are copied into a vector below,
    // so the same input can be passed to several requests.
    std::unique_ptr<zosExpandableBuffer> buffer(stored.DetachBuffer());
    ASSERT_NE(buffer, nullptr);
    const std::vector<uint8_t> plain(buffer->GetData(), buffer->GetData() + buffer->GetLength());
    const uint16_t entities = list->GetEntityCount();

    // The expected code and text are taken from the conversion facade itself by giving it the same
    // bytes. The check then compares the two facades with each other and does not repeat a literal
    // that could go stale.
    int32_t conversionCode = 0;
    std::string conversionMessage;
    try {
        std::vector<uint8_t> out;
        zfeEFConversionFacade::Decompress(uint32_t(plain.size()), plain.data(), out);
    } catch (const zfeEFConversionFacade::Exception& e) {
        conversionCode = e.GetCode();
        conversionMessage = e.GetMessage();
    }
    // If Decompress accepted the plain bytes, the code would still be 0 and the comparison with
    // the refused request would prove nothing.
    ASSERT_NE(conversionCode, 0);
    Results refused;
    EXPECT_FALSE(Print(plain, {{"PDFFormat", "filing"}, {"ASCIIPDF", "FormML"}}, refused));
    // Only the first line of the conversion message is looked for. When there is no line break,
    // find gives npos and substr keeps the whole text.
    ExpectFailedEntry(refused, conversionCode, conversionMessage.substr(0, conversionMessage.find('\n')));
    EXPECT_EQ(list->GetEntityCount(), entities);
    EXPECT_EQ(list->GetCurrentEntity(), before);

    const zfePDFPrinterFacade::Options options = {{"PDFFormat", "filing"}, {"ASCIIPDF", "FormML"}};
    Results each;
    ASSERT_TRUE(zfePDFPrinterFacade::PrintEntityToPDF(uint32_t(plain.size()), plain.data(), options, each.sizes,
                                                      each.buffers, each.kinds, each.codes, each.messages))
        << each.Message();
    ASSERT_EQ(each.kinds.size(), 2u);
    ASSERT_EQ(each.sizes.size(), 2u);
    ASSERT_EQ(each.codes.size(), 2u);
    // In processing order, which puts the second set's template first.
    EXPECT_EQ(std::string(each.kinds[0]), "S2026USW2ALT");
    EXPECT_EQ(std::string(each.kinds[1]), "S2026USW2PAY");
    // The buffers are raw bytes, so the length has to come from the matching entry in sizes.
    // Building the string without it would rely on a terminating zero.
    const std::string first(reinterpret_cast<char*>(each.buffers[0]), each.sizes[0]);
    const std::string second(reinterpret_cast<char*>(each.buffers[1]), each.sizes[1]);
    EXPECT_EQ(Has(first, "Dora"), "Dora");
    // Looks for the other set's employee as well, so data that slips from one form set's entry
    // into the next is noticed.
    EXPECT_EQ(first.find("Carol"), std::string::npos);
    EXPECT_EQ(Has(second, "Carol"), "Carol");
    EXPECT_EQ(second.find("Dora"), std::string::npos);
    EXPECT_EQ(each.codes[0], 0);
    EXPECT_EQ(each.codes[1], 0);
    EXPECT_EQ(list->GetEntityCount(), entities);
    EXPECT_EQ(list->GetCurrentEntity(), before);

    // Selected forms: one entry per form set named, in the order first named.
    Results selected;
    // Three tokens give two entries. The last one names the first set again in lower case and
    // joins its entry, so set ids are matched here without regard to case. Both '#' and '$' are
    // accepted between set and form.
    ASSERT_TRUE(zfePDFPrinterFacade::PrintEntityToPDF(
        uint32_t(plain.size()), plain.data(),
        {{"PDFFormat", "selected"},
         {"ASCIIPDF", "FormML"},
         {"RestrictToForms", "S2026USW2ALT#W2[1],S2026USW2PAY$W2[3],s2026usw2alt$W2[1]"}},
        selected.sizes, selected.buffers, selected.kinds, selected.codes, selected.messages))
        << selected.Message();
    ASSERT_EQ(selected.kinds.size(), 2u);
    EXPECT_EQ(std::string(selected.kinds[0]), "S2026USW2ALT");
    EXPECT_EQ(std::string(selected.kinds[1]), "S2026USW2PAY");
    EXPECT_EQ(Has(std::string(reinterpret_cast<char*>(selected.buffers[1]), selected.sizes[1]), "Carol"), "Carol");

    // One form set that fails fails its own entry and the call; the other still prints.
    Results oneFails;
    // The entity's second set has no ninth W2 copy. Its entry gets a code and size 0, while the
    // entry before it keeps code 0 and its bytes. The return value is false although part of the
    // output is usable, so callers have to look at each code.
    EXPECT_FALSE(zfePDFPrinterFacade::PrintEntityToPDF(
        uint32_t(plain.size()), plain.data(),
        {{"PDFFormat", "selected"}, {"ASCIIPDF", "FormML"}, {"RestrictToForms", "S2026USW2PAY$W2[1],S2026USW2ALT$W2[9]"}},
        oneFails.sizes, oneFails.buffers, oneFails.kinds, oneFails.codes, oneFails.messages));
    ASSERT_EQ(oneFails.codes.size(), 2u);
    EXPECT_EQ(oneFails.codes[0], 0);
    EXPECT_GT(oneFails.sizes[0], 0u);
    EXPECT_NE(oneFails.codes[1], 0);
    EXPECT_EQ(oneFails.sizes[1], 0u);
    EXPECT_EQ(std::string(oneFails.kinds[1]), "S2026USW2ALT");

    const std::string junk = "not a data file at all";
    // Runs the same junk through both ways in: false uses the fixture's Print, true calls
    // PrintEntityToPDF. In both cases one failed entry comes back and the entity list is
    // untouched.
    for (const bool entry : {false, true}) {
        Results junked;
        const std::vector<uint8_t> bytes(junk.begin(), junk.end());
        if (entry)
            EXPECT_FALSE(zfePDFPrinterFacade::PrintEntityToPDF(uint32_t(bytes.size()), bytes.data(),
                                                               {{"PDFFormat", "filing"}}, junked.sizes, junked.buffers,
                                                               junked.kinds, junked.codes, junked.messages));
        else
            EXPECT_FALSE(Print(bytes, {{"PDFFormat", "filing"}}, junked));
        ASSERT_TRUE(junked.OneEach()) << entry;
        EXPECT_NE(junked.codes[0], 0);
        EXPECT_EQ(junked.sizes[0], 0u);
        EXPECT_EQ(list->GetEntityCount(), entities);
        EXPECT_EQ(list->GetCurrentEntity(), before);
    }
}

// The PDF goes to the named file, made or written over, and the lists stay empty.
TEST_F(PrintRequest, DumpingTheResultWritesTheNamedFile)
{
    const std::vector<uint8_t> file = DataFile(MakeEmployer());
    const std::string folder = Sub("dump");
    // Rewrites the path with backslashes, as a Windows caller would give it. The test itself keeps
    // the slash form for stat and ReadFile, so the facade has to map the one onto the other.
    auto framework = [](std::string path) {
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return path;
    };
    const std::string target = folder + "/out.pdf";
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over an existing file" : "a new file");
        if (existing) {
            // The stream is a temporary, closed at the end of this statement, so the old text is
            // on disk before the request writes over it.
            std::ofstream(target) << "an older and rather longer text than a PDF header";
        }
        Results dumped;
        EXPECT_TRUE(Print(file, {{"PDFFormat", "filing"}, {"DumpImportedXMLAsPdfFile", framework(target)}}, dumped));
        EXPECT_TRUE(dumped.sizes.empty() && dumped.buffers.empty() && dumped.codes.empty());
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        if (!existing) {
            // The mask 0777 drops the file type bits and leaves the permissions. A new file must
            // be readable and writable by its owner alone; an existing file got its mode from the
            // stream above, so nothing is asked of it.
            EXPECT_EQ(st.st_mode & 0777, 0600u);
        }
        const std::string written = ReadFile(target);
        EXPECT_EQ(written.compare(0, 5, "%PDF-"), 0);
        EXPECT_EQ(written.find("older"), std::string::npos);
    }
    // A file that cannot be made is the request's error.
    Results failed;
    // The folder "no" is not there, so the file cannot be made. Unlike a successful dump, which
    // leaves the lists empty, this failure fills them with the usual single entry.
    EXPECT_FALSE(Print(file, {{"PDFFormat", "filing"}, {"DumpImportedXMLAsPdfFile", framework(folder + "/no/out.pdf")}},
                       failed));
    ExpectFailedEntry(failed, 107, "could not be written");
}

TEST_F(PrintRequest, SelectedFormsMergeOnlyWithTheGroupJustBefore)
{
    if (!fvtest::HaveTool("qpdf") || !fvtest::HaveTool("pdftotext"))
        GTEST_SKIP() << "qpdf and pdftotext are needed";
    zccEntity* entity = MakeEmployer();
    zccValueFormSet* alt = AddFormSet(entity, "S2026USW2ALT");
    SetText(AddForm(alt, "W2", 1), "EEFNAME", "Dora");
    const std::vector<uint8_t> file = DataFile(entity);
    Results r;
    // The third token belongs to the same set as the first, but another set stands between them.
    // It opens a new group, so the outline reads 2026, 2027, 2026 and the order asked for is kept.
    ASSERT_TRUE(Print(file,
                      {{"PDFFormat", "selected"},
                       {"RestrictToForms", "S2026USW2PAY$W2[1],S2026USW2ALT#W2[1],S2026USW2PAY$W3"}},
                      r))
        << r.Message();
    EXPECT_EQ(OutlineTitles(r.Bytes()), (std::vector<std::string>{"2026", "2027", "2026"}));

    Results one;
    // Stray commas at either end count as empty tokens and are skipped. The index picks one copy:
    // [2] is Bob's, and Alice's must not come along with it.
    ASSERT_TRUE(Print(file, {{"PDFFormat", "selected"}, {"RestrictToForms", ",,S2026USW2PAY#W2[2],"}}, one))
        << one.Message();
    EXPECT_EQ(OutlineTitles(one.Bytes()), std::vector<std::string>{"2026"});
    const std::string text = PdfText(one.Bytes());
    EXPECT_NE(text.find("Bob"), std::string::npos);
    EXPECT_EQ(text.find("Alice"), std::string::npos);
}

TEST_F(PrintRequest, SelectedTokensThatFindNothingNameTheToken)
{
    const std::vector<uint8_t> file = DataFile(MakeEmployer());
    struct Case {
        const char* format;
        const char* restrict;
        int32_t code;
        const char* text;
    } cases[] = {
        // A set the data lacks is made empty for the print; its form is then missing (the address's own code).
        {"selected", "S2026USW2PAY$W3,S2026USW2ALT#W2", 532, "No copy of form S2026USW2ALT$W2 found in data file."},
        {"selected", "NOSUCHSET$W2", 520, "Invalid FormSet ID: NOSUCHSET"},
        {"selected", "S2026USW2PAY$W2[9]", 501, "No copy of form S2026USW2PAY$W2[9] found in data file."},
        {"blankforms", "S2026USW2PAY$NOPE", 501, "Could not find form S2026USW2PAY$NOPE found in data file."},
        {"selected", ",,", 10264, "Nothing in RestrictToForms to print!"},
    };
    for (const Case& c : cases) {
        Results r;
        // One bad token fails the whole request. In the first case the W3 before it could be
        // printed, yet the result is a single failed entry without any bytes.
        EXPECT_FALSE(Print(file, {{"PDFFormat", c.format}, {"RestrictToForms", c.restrict}}, r)) << c.restrict;
        ExpectFailedEntry(r, c.code, c.text);
        // A list of nothing but commas has no token to blame, so the prefix that names the last
        // token is expected only for the other codes.
        if (c.code != 10264) {
            EXPECT_NE(r.Message().find("Problem parsing RestrictToForms argument, last token:"), std::string::npos)
                << r.Message();
        }
    }
}

} // namespace

namespace {

// The sample set with its box-12 table grown on demand (a dynamic table, whose
// rows beyond the form go to continuation statements) and
// the W-2 handled by the print service (capability 1): more than four box-12
// rows overflow.
std::string OverflowSet()
{
    std::string xml = SampleXml();
    const std::string block = "<block table=\"B12\"";
    // The search resumes one character on, because the matched text stays in place and would be
    // found again at the same spot. The inserted dynTable element holds table="B12" but not the
    // block prefix, so it does not match either.
    for (size_t at = xml.find(block); at != std::string::npos; at = xml.find(block, at + 1)) {
        xml.insert(at + block.size(), " dynamic=\"1\"");
        // A dynamic block has its table's row geometry beside it.
        const size_t end = xml.find("/>", at) + 2;
        xml.insert(end, R"(<dynTable table="B12" x="581" y="153" width="169" rowHeight="25" header="0"/>)");
    }
    const std::string rows = "<table id=\"B12\" first=\"23\" last=\"24\" rows=\"4\"";
    const size_t table = xml.find(rows);
    if (table != std::string::npos) {
        // Raises the row limit from 4 to 20 while first and last stay as they are. The form keeps
        // its room for four rows, but the data may hold more, and that makes an overflow possible.
        xml.replace(table, rows.size(), "<table id=\"B12\" first=\"23\" last=\"24\" rows=\"20\"");
        // A table that overflows onto statements has its entry in the table-link attribute.
        const size_t end = xml.find("</tables>", table) + 9;
        // The 9 added above is the length of the closing tables tag, so the element goes in
        // directly behind it.
        xml.insert(end, R"(<statementTables id="4210"><table label="" link="" third="" oneRow="0"/>)"
                        R"(<table label="" link="" third="" oneRow="0"/></statementTables>)");
    }
    const std::string capability = "<u32 id=\"4135\">0</u32>";
    // Only the first entry with this id is switched to 1; later ones in the XML keep their value.
    const size_t first = xml.find(capability);
    if (first != std::string::npos)
        xml.replace(first, capability.size(), "<u32 id=\"4135\">1</u32>");
    return xml;
}

class OverflowRequest : public FacadeSuite {
protected:
    // The overflowing set replaces the sample one.
    std::string SampleDescription() const override { return OverflowSet(); }
};

TEST_F(OverflowRequest, AnOverflowStopIsThrownOnAfterTheListsAreFilled)
{
    zccEntity* entity = MakeEmployer();
    zccForm* w2 = Copy(dynamic_cast<zccFormSet*>(entity->FindFormSetByID(zpString(kSet))), "W2", 2);
    // Six rows against the four that fit on the form. Four or fewer would print normally and the
    // strategy would have nothing to stop.
    for (uint16_t row = 1; row <= 6; ++row)
        SetText(w2, "B12CODE", "D", row);
    const std::vector<uint8_t> file = DataFile(entity);
    Results stopped;
    // Here the request throws instead of returning false. The lists are filled before the
    // exception leaves the facade, so the Results object can still be checked after the catch, and
    // the current entity has been put back as well.
    const Thrown thrown = CatchCode([&] {
        Print(file, {{"PDFFormat", "filing"}, {"ASCIIPDF", "FormML"}, {"ExceptionStrategy", "overflow"}}, stopped);
    });
    EXPECT_EQ(thrown.code, 10279);
    EXPECT_TRUE(thrown.Has("Printing overflow has occurred. Form: W2 Table: B12")) << thrown.All();
    ExpectFailedEntry(stopped, 10279, "Printing overflow has occurred.");
    EXPECT_EQ(list->GetCurrentEntity(), entity);
    EXPECT_EQ(list->GetEntityCount(), 1);

    // Without the strategy the overflow is printed as usual.
    Results printed;
    EXPECT_TRUE(Print(file, {{"PDFFormat", "filing"}, {"ASCIIPDF", "FormML"}}, printed)) << printed.Message();
}

} // namespace

namespace {

TEST_F(PrintRequest, FormSetRestrictionsAreSubstringsAndTheSingularOneWins)
{
    if (!fvtest::HaveTool("qpdf"))
        GTEST_SKIP() << "qpdf is needed";
    zccEntity* entity = MakeEmployer();
    zccForm* dora = AddForm(AddFormSet(entity, "S2026USW2ALT"), "W2", 1);
    SetText(dora, "EEFNAME", "Dora");
    // Box 1 lies in the W-2's tab order: her W-2 has data to print.
    SetAmount(dora, "WAGES", 2500000u);
    const std::vector<uint8_t> file = DataFile(entity);
    struct Case {
        Options options;
        std::vector<std::string> titles;
    } cases[] = {
        // In the entity's processing order.
        {{{"PDFFormat", "filing"}}, {"2027", "2026"}},
        {{{"PDFFormat", "filing"}, {"RestrictToFormsets", "s2026usw2altS2026USW2PAY"}}, {"2027", "2026"}},
        {{{"PDFFormat", "filing"}, {"RestrictToFormsets", "xxS2026USW2ALTxx"}}, {"2027"}},
        {{{"PDFFormat", "filing"}, {"RestrictToFormsets", "S2026USW2ALT"}, {"RestrictToFormset", "S2026USW2PAY"}},
         {"2026"}},
    };
    for (const Case& c : cases) {
        Results r;
        ASSERT_TRUE(Print(file, c.options, r)) << r.Message();
        EXPECT_EQ(OutlineTitles(r.Bytes()), c.titles);
    }
    Results none;
    // A restriction that matches no form set is an error with its own code, not an empty success.
    EXPECT_FALSE(Print(file, {{"PDFFormat", "filing"}, {"RestrictToFormsets", "S2026NONE"}}, none));
    ExpectFailedEntry(none, 10264, "No forms to print for job.");
}

TEST_F(PrintRequest, PaperworkAndUnknownFormatsFailWithTheirTexts)
{
    const std::vector<uint8_t> file = DataFile(MakeEmployer());
    Results paperwork;
    EXPECT_FALSE(Print(file, {{"PDFFormat", "efpaperwork"}}, paperwork));
    ExpectFailedEntry(paperwork, 10264, "No forms to print for job.");
    // Format names are matched exactly, so "Filing" is as unknown as "bogus". An empty value is
    // refused too and does not fall back to some default format.
    for (const char* format : {"", "Filing", "bogus"}) {
        Results r;
        EXPECT_FALSE(Print(file, {{"PDFFormat", format}}, r)) << format;
        ExpectFailedEntry(r, 6, "Invalid option for PDFFormat");
    }
}

} // namespace
