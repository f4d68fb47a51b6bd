// The form engine's own form-to-PDF printer over the sample employer: the
// option maps it hands the facade, what it makes of the facade's results,
// its print lists, PrintData, and one job through the real facade.
#include "Component/Print/src/F2pPrint.h"

#include <cstring>
#include <functional>
#include <map>

#include "Component/Print/src/PrintComponent.h"
#include "Component/Print/src/PrintComponentHelper.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/Component/Print/PrintSampleFixture.h"
#include "Tests/Src/High/FE/Facades/printHelperFixture.h"

namespace {

using namespace printtest;

// What the facade stand-in saw and what it answers.
struct FacadeCall {
    // The length and the pointer are recorded apart, so a test can tell a null entity from one of
    // zero length. The bytes themselves are not kept.
    uint32_t length = 0;
    bool hadBytes = false;
    // Held as a map, so comparisons do not depend on the order in which the printer gives its
    // options.
    std::map<std::string, std::string> options;
};
// The result for one form set. StandInFacade turns each answer into one entry in each of its five
// output vectors, so the vectors stay the same length. The message is used only when the code is
// not 0.
struct FacadeAnswer {
    std::string formSetId;
    int32_t code = 0;
    std::string message;
    std::string pdf;
};

std::vector<FacadeCall> gCalls;
// Not used up by a call: the same answers are given again until a test assigns new ones.
std::vector<FacadeAnswer> gAnswers;

char* CopyText(const std::string& text)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Takes the place of the real facade: it records the call in gCalls, then answers from gAnswers
// without looking at the entity or the options. The expectation inside it fails the running test,
// although the code under test is what calls it.
bool StandInFacade(uint32_t length, const uint8_t* bytes, const zfePDFPrinterFacade::Options& options,
                   std::vector<uint32_t>& sizes, std::vector<uint8_t*>& buffers, std::vector<char*>& ids,
                   std::vector<int32_t>& codes, std::vector<char*>& messages)
{
    FacadeCall call;
    call.length = length;
    call.hadBytes = bytes != nullptr;
    for (const auto& [key, value] : options) {
        // The options arrive as a sequence of pairs, and storing them in a map would silently hide
        // a repeated key, so that is checked first.
        EXPECT_EQ(call.options.count(key), 0u) << "key given twice: " << key;
        call.options[key] = value;
    }
    gCalls.push_back(call);
    for (const FacadeAnswer& answer : gAnswers) {
        auto* block = new uint8_t[answer.pdf.size() + 1];
        std::memcpy(block, answer.pdf.data(), answer.pdf.size());
        buffers.push_back(block);
        sizes.push_back(static_cast<uint32_t>(answer.pdf.size()));
        ids.push_back(CopyText(answer.formSetId));
        codes.push_back(answer.code);
        // A successful form set gets a null message, not an empty string, so the printer has to
        // cope with null here.
        messages.push_back(answer.code != 0 ? CopyText(answer.message) : nullptr);
    }
    // True even when an answer carries an error code: a failed form set is told by its code, not
    // by the return value.
    return true;
}

// Runs the printer against StandInFacade with the sample employer as current entity. A test
// usually sets gAnswers or registers custom options, starts a job and then looks at the recorded
// options or at the output.
class F2pPrintTest : public PrintSample {
protected:
    // The base fixture has to be set up before the employer can be made. The output starts as
    // "before", so a test can tell a job that stored nothing from one that stored an empty result.
    void SetUp() override
    {
        PrintSample::SetUp();
        MakeSampleEmployer();
        gCalls.clear();
        gAnswers = {{kSet, 0, "", "%PDF-1.4 stand-in"}};
        Print::SetPrintEntityToPDF(&StandInFacade);
        output.Get()->Assign(std::string("before"));
    }

    // A list of one form set with the given leaf forms, as PrintListML describes it.
    static Print::PrintListFormSet FormSetOf(const std::string& id, const std::vector<std::pair<std::string, int>>& forms)
    {
        Print::PrintListFormSet formSet;
        formSet.fId = id;
        formSet.fVkrId = id;
        formSet.fAttributes = "id=\"" + id + "\" ";
        for (const auto& [form, copy] : forms) {
            Print::PrintListForm entry;
            // Copy 0 leaves the index out: {"W2", 0} gives "W2" and {"W2", 3} gives "W2[3]". The
            // attribute text below names the copy in both cases.
            entry.fAddress = form + (copy > 0 ? "[" + std::to_string(copy) + "]" : "");
            entry.fAttributes = {"id=\"" + form + "\" copy=\"" + std::to_string(copy) + "\" "};
            formSet.fForms.push_back(entry);
        }
        return formSet;
    }
    static Print::PrintList ListOf(Print::PrintType type, std::vector<Print::PrintListFormSet> formSets)
    {
        Print::PrintList list;
        list.fPrintType = type;
        list.fFormSets = std::move(formSets);
        return list;
    }
    // Runs one job and returns the options the facade was given. It clears the earlier calls first
    // but leaves the new one in gCalls, so a test can still check its length and bytes. If the
    // facade was not called, the empty map avoids reading a missing element.
    std::map<std::string, std::string> Job(const std::function<void()>& job)
    {
        gCalls.clear();
        job();
        EXPECT_EQ(gCalls.size(), 1u);
        return gCalls.empty() ? std::map<std::string, std::string>{} : gCalls[0].options;
    }

    Print::F2pPrint printer;
    Vmo::ApiPtr<Vmo::IData> output{new Vmo::DataVector()};
    // Three different words, so each can be recognised in the options. The first two turn up as
    // ForceWatermark and WatermarkText; "service" appears in none of the expected maps.
    const Print::PrintJobTexts texts{"force", "mark", "service"};
};

// Whole maps are compared, so an option too many fails a case just as a missing one does.
TEST_F(F2pPrintTest, OptionMapsOfTheJobs)
{
    printer.SetPDFFontPath("fonts");
    using Map = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        std::function<void()> job;
        Map expected;
    };
    // A records list is narrowed by form set, not by form: the two ids are joined with a comma,
    // and the forms W2 and X do not show in the options.
    const Print::PrintList records =
        ListOf(Print::kRecords, {FormSetOf(kSet, {{"W2", 1}}), FormSetOf("OTHER", {{"X", 0}})});
    // Copies 1 and 3 with a gap between them: the expected restriction names each copy by its own
    // address and leaves copy 2 out.
    const Print::PrintList selected = ListOf(Print::kSelectedForms, {FormSetOf(kSet, {{"W2", 1}, {"W2", 3}})});
    // Without form sets there is nothing to narrow by, so no restriction entry is expected at all,
    // rather than an empty one.
    const Print::PrintList filing = ListOf(Print::kFilingNoAttachments, {});
    // The jobs capture the lists and the fixture by reference and run only in the loop below, so
    // the lists must stay in scope until then.
    const std::vector<Case> cases = {
        {"copies, none given",
         [&] { printer.GetPrintJob(output, Print::FormCopyVector{}, texts); },
         {{"PDFFormat", "selected"}, {"ForceWatermark", "force"}, {"WatermarkText", "mark"}, {"PDFFontPath", "fonts"}}},
        {"copies",
         [&] { printer.GetPrintJob(output, Copies({2, 1}), texts); },
         {{"PDFFormat", "selected"},
          {"RestrictToForms", Copy(2) + "," + Copy(1)},
          {"ForceWatermark", "force"},
          {"WatermarkText", "mark"},
          {"PDFFontPath", "fonts"}}},
        {"records list of two form sets",
         [&] { printer.GetPrintJob(output, records, texts); },
         {{"PDFFormat", "records"},
          {"RestrictToFormsets", std::string(kSet) + ",OTHER"},
          {"ForceWatermark", "force"},
          {"WatermarkText", "mark"},
          {"PDFFontPath", "fonts"}}},
        {"filing list without form sets",
         [&] { printer.GetPrintJob(output, filing, texts); },
         {{"PDFFormat", "filing"}, {"ForceWatermark", "force"}, {"WatermarkText", "mark"}, {"PDFFontPath", "fonts"}}},
        {"selected-forms list",
         [&] { printer.GetPrintJob(output, selected, texts); },
         {{"PDFFormat", "selected"},
          {"RestrictToForms", Copy(1) + "," + Copy(3)},
          {"Fenwaldries", "Fenwaldries"},
          {"ForceWatermark", "force"},
          {"WatermarkText", "mark"},
          {"PDFFontPath", "fonts"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Job(c.job), c.expected) << c.name;
}

// Registered custom options take part in the job: their print type, flags and watermark text reach
// the facade, while ForceWatermark keeps the "force" of the job's own texts.
TEST_F(F2pPrintTest, CustomOptionsSetTheirFlagsAndWatermark)
{
    // The watermark given here replaces the job's "mark". The second half of the test shows that
    // an empty one replaces it too.
    Print::PdfPrintOptions options(Print::kClient, Print::PrintJobTexts{"", "custom mark", ""});
    options.fPrintOverflows = false;
    options.fWorksheets = false;
    options.fBlankFilingOnlyFields = true;
    Print::PdfPrintListOptions listOptions(Print::kClient);
    listOptions.fAttachments = true;
    // The bus is given the address of this local object, so it must stay alive for the jobs below.
    // It also lets the test change the options in place between jobs without registering again.
    FixedCustomOptions custom(options, listOptions);
    ApiBus::Register<Print::ICustomPrintOptions>(&custom);

    const std::map<std::string, std::string> expected = {
        {"PDFFormat", "client"},
        {"RestrictToForms", Copy(1)},
        {"NoOverflows", "NoOverflows"},
        {"BlankPrintForFilingOnlyFields", "BlankPrintForFilingOnlyFields"},
        {"ForceWatermark", "force"},
        {"WatermarkText", "custom mark"},
        {"PDFFontPath", ""}};
    // The map is complete, so it also shows what is absent: no Fenwaldries while worksheets are
    // off, and no NoAttachments while attachments are on.
    EXPECT_EQ(Job([&] { printer.GetPrintJob(output, Copies({1}), texts); }), expected);

    // Filing: no filing-only blanks; no attachments; worksheets on.
    custom.fOptions = Print::PdfPrintOptions(Print::kFiling, Print::PrintJobTexts{});
    // The same flag gave an entry in the client job above; for a filing print it is expected to be
    // dropped.
    custom.fOptions.fBlankFilingOnlyFields = true;
    // Comes out as the Fenwaldries entry checked below.
    custom.fOptions.fWorksheets = true;
    custom.fListOptions = Print::PdfPrintListOptions(Print::kFiling);
    // Attachments are reported the other way round: the entry appears when the flag is false.
    custom.fListOptions.fAttachments = false;
    const auto filing = Job([&] { printer.GetPrintJob(output, Copies({1}), texts); });
    EXPECT_EQ(filing.at("PDFFormat"), "filing");
    EXPECT_EQ(filing.count("BlankPrintForFilingOnlyFields"), 0u);
    EXPECT_EQ(filing.count("NoOverflows"), 0u);
    EXPECT_EQ(filing.at("NoAttachments"), "NoAttachments");
    EXPECT_EQ(filing.at("Fenwaldries"), "Fenwaldries");
    EXPECT_EQ(filing.at("WatermarkText"), "");

    // With child forms asked for, a copy of a form set the employer lacks adds nothing.
    custom.fOptions.fIncludeChildForms = true;
    const auto children =
        Job([&] { printer.GetPrintJob(output, Print::FormCopyVector{{Copy(2), ""}, {"NOSUCHSET$W2[1]", ""}}, texts); });
    // The unknown form set raises no error at this stage, and its address is still passed on, in
    // the order given.
    EXPECT_EQ(children.at("RestrictToForms"), Copy(2) + ",NOSUCHSET$W2[1]");
}

// A blank form needs no employer data, so the facade is expected to get length 0 and a null
// pointer.
TEST_F(F2pPrintTest, BlankFormsHandTheFacadeNoEntity)
{
    const auto map = Job([&] {
        // Copy 0 makes FormSetOf leave the index out, which is why the restriction below ends in
        // "$W2" with no number.
        printer.GetPrintJob(output, ListOf(Print::kBlankForms, {FormSetOf(kSet, {{"W2", 0}})}), texts);
    });
    EXPECT_EQ(map.at("PDFFormat"), "blankforms");
    EXPECT_EQ(map.at("RestrictToForms"), std::string(kSet) + "$W2");
    // Job clears gCalls only at its start, so the call it made can still be read here.
    EXPECT_EQ(gCalls[0].length, 0u);
    EXPECT_FALSE(gCalls[0].hadBytes);

    // Any other job stores the current entity.
    Job([&] { printer.GetPrintJob(output, Copies({1}), texts); });
    EXPECT_GT(gCalls[0].length, 0u);
    EXPECT_TRUE(gCalls[0].hadBytes);
}

// The steps share one output and differ in gAnswers. A job either replaces the output or raises an
// exception and leaves it alone.
TEST_F(F2pPrintTest, ResultsOfTheFacade)
{
    // One block with code 0: its bytes, unchanged.
    printer.GetPrintJob(output, Copies({1}), texts);
    EXPECT_EQ(output->AsString(), "%PDF-1.4 stand-in");

    // A failed form set: the report, nothing stored.
    output.Get()->Assign(std::string("before"));
    gAnswers = {{kSet, 0, "", "%PDF-1.4 first"}, {"OTHER", 10264, "Nothing to print", ""}};
    const std::string report = RaisedMessage<Vmo::InvalidOperationException>(
        [&] { printer.GetPrintJob(output, Copies({1}), texts); });
    // One code other than 0 refuses the whole job, although the first form set printed. The report
    // lists both form sets in the facade's order, each closed by an empty line, and has an
    // ErrorMessage line only where there is a message.
    EXPECT_EQ(report, std::string("Error: FormSetId: ") + kSet +
                          "\nErrorCode: 0\n\n"
                          "FormSetId: OTHER\nErrorCode: 10264\nErrorMessage: Nothing to print\n\n");
    EXPECT_EQ(output->AsString(), "before");

    // Two whole PDF files are no PDF: nothing stored.
    gAnswers = {{kSet, 0, "", "%PDF-1.4 one"}, {"OTHER", 0, "", "%PDF-1.4 two"}};
    const std::string joined = RaisedMessage<Vmo::InvalidOperationException>(
        [&] { printer.GetPrintJob(output, Copies({1}), texts); });
    // rfind with position 0 looks at the start of the text only, so this is a prefix check.
    EXPECT_EQ(joined.rfind("Error: Cannot join several PDF documents\nFormSetId: ", 0), 0u) << joined;
    EXPECT_NE(joined.find("FormSetId: OTHER\nErrorCode: 0\n"), std::string::npos);
    EXPECT_EQ(output->AsString(), "before");

    // A null id and an empty block still make a report line and no bytes.
    gAnswers = {{"", 0, "", ""}};
    printer.GetPrintJob(output, Copies({1}), texts);
    // The output held "before" until this job, so the empty text shows that a result was stored
    // and not that the job was skipped.
    EXPECT_EQ(output->AsString(), "");
}

// The order of the steps matters: first the current form set and then the current entity is taken
// away, and neither is put back. A check that needs the employer has to stand above those lines.
TEST_F(F2pPrintTest, PrintListsAndTheirFailures)
{
    // The request names no form set, so the list is made from the current one. The same request
    // fails further down, once there is no current form set.
    const Print::PrintList selected = printer.GetPrintList(Print::PrintOptions{{}, Print::kSelectedForms});
    EXPECT_EQ(selected.fPrintType, Print::kSelectedForms);
    ASSERT_EQ(selected.fFormSets.size(), 1u);
    EXPECT_EQ(selected.fFormSets[0].fVkrId, kSet);
    EXPECT_FALSE(selected.fFormSets[0].fForms.empty());

    EXPECT_EQ(RaisedMessage<Vmo::NotImplementedException>(
                  [&] { printer.GetPrintList(Print::PrintOptions{{}, Print::PrintType(12)}); }),
              "getPrintList for option");
    // The filter itself refuses blank forms, with the same text as a list request of an unhandled
    // type.
    EXPECT_EQ(RaisedMessage<Vmo::NotImplementedException>(
                  [&] { Print::MakePrintListFilter(Print::kBlankForms, false, false); }),
              "getPrintList for option");

    // An options job prints the list its own GetPrintList makes.
    const auto map = Job([&] { printer.GetPrintJob(output, Print::PrintOptions{{}, Print::kSelectedForms}, texts); });
    EXPECT_EQ(map.at("PDFFormat"), "selected");
    // Only the start is compared: the forms listed must be addressed within the sample form set,
    // whichever they are.
    EXPECT_EQ(map.at("RestrictToForms").rfind(std::string(kSet) + "$", 0), 0u);

    // The print helper's errors come framed: text, code, this module and line, then the error itself.
    const std::string framed = RaisedMessage<Vmo::InvalidOperationException>(
        [&] { Print::BuildPrintListMLForForms(Print::FormCopyVector{{"NOSUCHSET$W2[1]", ""}}); });
    // The check stops before the error code, so the number itself is not fixed by this test.
    EXPECT_EQ(framed.rfind("Error: Failed to recover PrintListML from GetPrintListForForms() (error code: ", 0), 0u)
        << framed;
    // The file name and line number are part of the text compared, so a change in what the printer
    // reports there fails this check.
    EXPECT_NE(framed.find(") in file: Component/Print/src/F2pPrint.cpp, line: 1418\n"), std::string::npos) << framed;
    EXPECT_NE(framed.find("NOSUCHSET"), std::string::npos) << framed;

    // The entity stays current and only its form set is gone, which gives a different message from
    // the one for a missing entity below.
    entity->SetCurrentFormSet(nullptr);
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>(
                  [&] { printer.GetPrintList(Print::PrintOptions{{}, Print::kSelectedForms}); }),
              "Error: No current formset for entity");

    list->SetCurrentEntity(nullptr);
    const std::string noEntity = "No current entity; create a zccEntity and set it to be active";
    // Names its form set outright, which does not help: without a current entity there is nothing
    // to look it up in.
    const Print::PrintOptions named{{{kSet, ""}}, Print::kSelectedForms};
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>([&] { printer.GetPrintList(named); }),
              "Error: No current entity");
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>(
                  [&] { printer.GetPrintJob(output, Copies({1}), texts); }),
              "Error: No current entity");
    // PrintData and BuildPrintListMLForForms word the missing entity differently from the printer,
    // whose message is "Error: No current entity".
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>([&] { printData.GetPrintListML(named); }), noEntity);
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>([&] { printData.GetMappedFormSetIds(named); }), noEntity);
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>([&] { Print::BuildPrintListMLForForms(Copies({1})); }),
              noEntity);
}

// A custom list whose form set holds no forms raises NoDataToPrintException; the same list with
// one form is printed.
TEST_F(F2pPrintTest, CustomListWithoutFormsIsRefused)
{
    FixedCustomOptions custom(Print::PdfPrintOptions(Print::kSelectedForms, {}),
                              Print::PdfPrintListOptions(Print::kSelectedForms));
    ApiBus::Register<Print::ICustomPrintOptions>(&custom);
    Print::PrintList empty = ListOf(Print::kCustom, {FormSetOf(kSet, {})});
    EXPECT_EQ(RaisedMessage<Print::NoDataToPrintException>(
                  [&] { printer.GetPrintJob(output, empty, texts); }),
              "Not enough data to print any forms with this configuration. Using F2pPrint.");
    // SetUp cleared the calls and no other job has run since, so the refusal came before the
    // facade was reached.
    EXPECT_TRUE(gCalls.empty());

    const auto map = Job([&] {
        printer.GetPrintJob(output, ListOf(Print::kCustom, {FormSetOf(kSet, {{"W2", 2}})}), texts);
    });
    // The list is of type kCustom while the registered options are of type kSelectedForms, and the
    // format expected is "selected".
    EXPECT_EQ(map.at("PDFFormat"), "selected");
    EXPECT_EQ(map.at("RestrictToForms"), Copy(2));
    EXPECT_EQ(map.at("Fenwaldries"), "Fenwaldries");
}

TEST_F(F2pPrintTest, PrintDataAnswersForThePdfPrintService)
{
    const Print::PrintOptions options{{{kSet, ""}}, Print::kSelectedForms};
    EXPECT_EQ(printData.GetMappedFormSetIds(options), std::vector<std::string>{"W2W3"});
    EXPECT_TRUE(printData.UsePdfPrint(options));
    Print::PrintList listed;
    // The list comes as markup, so it is parsed back into a PrintList before its form set can be
    // checked.
    Print::ConvertPrintListMLToPrintList(listed, printData.GetPrintListML(options), false);
    ASSERT_EQ(listed.fFormSets.size(), 1u);
    EXPECT_EQ(listed.fFormSets[0].fVkrId, kSet);

    // An id that names no form set: the framework's error, as a component exception.
    const std::string unknown = RaisedMessage<Vmo::InvalidOperationException>(
        [&] { printData.GetMappedFormSetIds(Print::PrintOptions{{{"NOSUCHSET", ""}}, Print::kSelectedForms}); });
    EXPECT_EQ(unknown.rfind("Error: ", 0), 0u);
    EXPECT_NE(unknown.find("NOSUCHSET"), std::string::npos);
}

TEST_F(F2pPrintTest, ARegisteredFormEnginePrinterPrintsTheSampleThroughTheFacade)
{
    Print::SetPrintEntityToPDF(nullptr);
    // The job below is started on a PrintComponent that is never handed the printer directly; the
    // bus is where it can find it.
    ApiBus::Register<Print::IF2pPrint>(&printer);
    FixedCustomOptions custom(Print::PdfPrintOptions(Print::kSelectedForms, {}),
                              Print::PdfPrintListOptions(Print::kSelectedForms), false);
    ApiBus::Register<Print::ICustomPrintOptions>(&custom);
    Print::PrintComponent component;
    component.GetPrintJob(output, Copies({1, 3}), Print::PrintJobTexts{});
    const std::string pdf = output->AsString();
    // Stops the test here if there is hardly any output, since the checks below would then only
    // repeat the failure. They look at the PDF header and end marker, not at the pages.
    ASSERT_GT(pdf.size(), 100u);
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
    // The current entity is the employer again.
    EXPECT_EQ(list->GetCurrentEntity(), entity.get());
}

// Covers the step that fills the length and bytes of a facade call: a buffer with content for
// selected forms, null for blank forms, and an exception when no entity is current.
TEST_F(F2pPrintTest, TheStoredEntityIsTheEmployer)
{
    std::unique_ptr<zosExpandableBuffer> stored = Print::SerializeCurrentEntity(Print::kSelectedForms);
    ASSERT_NE(stored, nullptr);
    EXPECT_GT(stored->GetLength(), 0u);
    EXPECT_EQ(Print::SerializeCurrentEntity(Print::kBlankForms), nullptr);
    list->SetCurrentEntity(nullptr);
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>(
                  [&] { Print::SerializeCurrentEntity(Print::kRecords); }),
              "Error: No current entity");
}

}  // namespace

namespace {

// A form set whose main form MAIN carries KID child forms (child-form flag).
class ChildFormsTest : public fvtest::StartedEngine {
protected:
    // Calls the set-up of EngineFolders and starts the engine itself, because the template file
    // has to be written before StartEngine for FindFormSet to find S2026PH later.
    void SetUp() override
    {
        EngineFolders::SetUp();
        Write("ph.1PT", phtest::MainSet());
        zccRegisterPersistentClasses();
        StartEngine();
        // A fatal failure inside a called function ends only that function, so without this check
        // the set-up would go on with an engine that did not start.
        if (HasFatalFailure())
            return;
        zpError error(0);
        entity = std::make_unique<zccEntity>(error, list, nullptr);
        list->SetCurrentEntity(entity.get());
        auto* set = new zccValueFormSet(error, entity.get(), list->GetFormSetTemplateList()->FindFormSet("S2026PH"));
        ASSERT_TRUE(error.IsOK());
        zctForm* mainTemplate = set->GetFormSetTemplate()->FindForm(zctFormID("MAIN"));
        main = set->CreateForm(error, zctFormID("MAIN"), 0, 0, mainTemplate);
        ASSERT_TRUE(error.IsOK());
        zctForm* kidTemplate = set->GetFormSetTemplate()->FindForm(zctFormID("KID"));
        // Makes KID[1] and KID[2] under MAIN, so kids[0] is copy 1 and kids[1] is copy 2.
        for (uint16_t copy = 1; copy <= 2; ++copy) {
            kids.push_back(main->CreateChildForm(error, zctFormID("KID"), copy, 0, 0, kidTemplate, 0));
            ASSERT_TRUE(error.IsOK());
        }
        Print::PdfPrintOptions options(Print::kSelectedForms, {});
        options.fIncludeChildForms = true;
        custom = std::make_unique<FixedCustomOptions>(options, Print::PdfPrintListOptions(Print::kSelectedForms));
        // The bus gets a plain pointer while the fixture keeps ownership, so TearDown has to
        // unregister it.
        ApiBus::Register<Print::ICustomPrintOptions>(custom.get());
        gCalls.clear();
        gAnswers = {{"S2026PH", 0, "", "%PDF-1.4 stand-in"}};
        Print::SetPrintEntityToPDF(&StandInFacade);
    }
    void TearDown() override
    {
        Print::SetPrintEntityToPDF(nullptr);
        ApiBus::Unregister<Print::ICustomPrintOptions>();
        StartedEngine::TearDown();
    }
    // Prints the copies and returns the restriction the facade was given. It is empty if the job
    // set none, and a text that matches no address if there was not exactly one call.
    std::string RestrictToForms(const Print::FormCopyVector& copies)
    {
        gCalls.clear();
        printer.GetPrintJob(output, copies, Print::PrintJobTexts{});
        return gCalls.size() == 1 ? gCalls[0].options["RestrictToForms"] : "no single call";
    }

    zccForm* main = nullptr;
    std::vector<zccForm*> kids;
    std::unique_ptr<FixedCustomOptions> custom;
    Print::F2pPrint printer;
    Vmo::ApiPtr<Vmo::IData> output{new Vmo::DataVector()};
};

// Children found are added after the addresses named, joined to their parent with a colon, and
// always written with "$", even where the parent was named with "#". The unknown form NOSUCH stays
// in the list and brings no children.
TEST_F(ChildFormsTest, ChildFormsPartOfTheReturnJoinTheirParent)
{
    // Not part of the return: not taken.
    EXPECT_EQ(RestrictToForms({{"S2026PH$MAIN", ""}}), "S2026PH$MAIN");
    // Gives only the second child a value, which makes it part of the return. KID[1] stays without
    // one and is therefore missing from the expected text.
    fvtest::FormMLWorld::Set(kids[1], 1, 0, fvtest::FormMLWorld::Number(3, 1), 1);
    // "#" stands for "$"; the address named is kept as it was given.
    EXPECT_EQ(RestrictToForms({{"S2026PH#MAIN", ""}, {"S2026PH$NOSUCH", ""}}),
              "S2026PH#MAIN,S2026PH$NOSUCH,S2026PH$MAIN:KID[2]");
    // Without the custom options' child-form switch nothing is added.
    custom->fOptions.fIncludeChildForms = false;
    // KID[2] still has its value here, so its absence comes from the switch alone.
    EXPECT_EQ(RestrictToForms({{"S2026PH$MAIN", ""}}), "S2026PH$MAIN");
}

}  // namespace
