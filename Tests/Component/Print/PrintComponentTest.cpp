// The print component over the sample employer: the requests it prepares for
// the PDF print service, its checks, its routing when only the form engine's
// printer or no printer is there, and the print-list wrapper of the
// asynchronous path.
#include "Component/Print/src/PrintComponent.h"

#include <functional>

#include "Component/Print/src/CustomPrintOptions.h"
#include "Component/Print/src/PrintComponentHelper.h"
#include "Tests/Component/Print/PrintSampleFixture.h"

namespace {

using namespace printtest;

class PrintComponentTest : public PrintSample {
protected:
    void SetUp() override
    {
        PrintSample::SetUp();
        MakeSampleEmployer();
    }
    void RegisterService() { ApiBus::Register<Print::IPdfPrint>(&service); }
    void RegisterPayrollCustomOptions()
    {
        payrollCustom = std::make_unique<CustomPrintOptions>(Print::PrintOptions{}, Print::PrintJobTexts{});
        ApiBus::Register<Print::ICustomPrintOptions>(payrollCustom.get());
    }

    Print::PrintComponent component;
    RecordingPdfPrint service;
    std::unique_ptr<CustomPrintOptions> payrollCustom;
    Vmo::ApiPtr<Vmo::IData> output{new Vmo::DataVector()};
};

TEST_F(PrintComponentTest, EmptyCopiesReachTheServiceWithoutCustomOptionsAndAreRefusedWithThem)
{
    RegisterService();
    Print::PdfPrintRequest request;
    Print::BuildPdfPrintRequest(request, Print::FormCopyVector{}, Print::PrintJobTexts{});
    EXPECT_TRUE(request.fNoData);
    // Without custom options: the active-form records, without worksheets.
    Print::PdfPrintOptions activeForm(Print::PrintJobTexts{});
    activeForm.fWorksheets = false;
    EXPECT_EQ(request.fOptions, activeForm);
    EXPECT_EQ(request.fListOptions, Print::PdfPrintListOptions(Print::kActiveForm));
    EXPECT_TRUE(request.fListOptions.fServiceFlag1 && request.fListOptions.fServiceFlag3);

    component.GetPrintJob(output, Print::FormCopyVector{}, Print::PrintJobTexts{});
    ASSERT_EQ(service.calls.size(), 1u);
    EXPECT_EQ(service.calls[0].operation, "GetPrintJob5");

    RegisterPayrollCustomOptions();
    EXPECT_EQ(RaisedMessage<Print::NoDataToPrintException>(
                  [&] { component.GetPrintJob(output, Print::FormCopyVector{}, Print::PrintJobTexts{}); }),
              "Not enough data to print any forms with this configuration.");
    EXPECT_EQ(service.calls.size(), 1u);
}

TEST_F(PrintComponentTest, TwoCopiesWithCustomOptionsCarryTheCustomRecordsAndExactlyThoseForms)
{
    RegisterService();
    RegisterPayrollCustomOptions();
    const Print::FormCopyVector copies = Copies({1, 3});
    const Print::PrintJobTexts texts{"force", "mark", "service"};
    component.GetPrintJob(output, copies, texts);

    ASSERT_EQ(service.calls.size(), 1u);
    const ServiceCall& call = service.calls[0];
    EXPECT_EQ(call.operation, "GetPrintJob5");
    EXPECT_EQ(*call.options, payrollCustom->GetPrintOptions());
    const Print::PdfPrintListOptions custom = payrollCustom->GetPrintListOptions();
    EXPECT_EQ(*call.listOptions, custom);
    EXPECT_EQ(call.listOptions->fPrintType, Print::kSelectedForms);

    // The PrintListML names exactly the two copies, in order, under the
    // form set's id as the service knows it.
    EXPECT_EQ(call.printListML, Print::BuildPrintListMLForForms(copies));
    Print::FormCopyVector listed;
    Print::ConvertPrintListMLToFormCopyVector(listed, call.printListML, true);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].fFormCopyAddress, "W2W3$W2[1]");
    EXPECT_EQ(listed[1].fFormCopyAddress, "W2W3$W2[3]");

    // The FormML of the form set once and the two copies in order.
    EXPECT_EQ(call.formML, FormMLOf(copies, true));
    EXPECT_NE(call.formML.find("Pat"), std::string::npos);
    EXPECT_NE(call.formML.find("Sam"), std::string::npos);
    EXPECT_EQ(call.formML.find("\"Jo\""), std::string::npos);

    // Three copies of one form set still name it once.
    const Print::FormCopyVector three = Copies({2, 1, 3});
    component.GetPrintJob(output, three, texts);
    EXPECT_EQ(service.calls.back().formML, FormMLOf(three, true));
}

TEST_F(PrintComponentTest, CustomListRecordsAreCopiedFieldByField)
{
    RegisterService();
    Print::PdfPrintListOptions listOptions(Print::kSelectedForms);
    listOptions.fFormSetIds = {"ONE", "TWO"};
    listOptions.fServiceFlag1 = false;
    listOptions.fServiceFlag2 = true;
    listOptions.fServiceFlag3 = true;
    listOptions.fServiceFlag4 = true;
    listOptions.fAttachments = true;
    Print::PdfPrintOptions options(Print::kSelectedForms, Print::PrintJobTexts{"", "custom mark", ""});
    options.fBlankFilingOnlyFields = true;
    FixedCustomOptions custom(options, listOptions);
    ApiBus::Register<Print::ICustomPrintOptions>(&custom);

    Print::PdfPrintRequest request;
    Print::BuildPdfPrintRequest(request, Copies({2}), Print::PrintJobTexts{"x", "y", "z"});
    EXPECT_EQ(request.fOptions, options);
    EXPECT_EQ(request.fListOptions, listOptions);
    EXPECT_FALSE(request.fNoData);
    // Flagged values are left out for a type other than filing.
    Vmo::TaxData::FormMLRequest expected;
    expected.FormSets.push_back({kSet, ""});
    expected.FormCopies.push_back({Copy(2), ""});
    expected.OmitFlaggedValues = true;
    Vmo::TaxData::TaxData other;
    EXPECT_EQ(request.fFormML, other.GetFormML(expected));
}

TEST_F(PrintComponentTest, BlankFormsAreRefusedForOneShotJobsBeforeAnyRouting)
{
    const Print::PrintOptions blank{{{kSet, ""}}, Print::kBlankForms};
    // No printer at all: the blank-forms check speaks first.
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>(
                  [&] { component.GetPrintJob(output, blank, Print::PrintJobTexts{}); }),
              "Cannot use kBlankForms with the one-shot GetPrintJob()");
    int destroyed = 0;
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>([&] {
                  component.GetPrintJobAsync(blank, Print::PrintJobTexts{},
                                             std::make_unique<RecordingHandler<Vmo::ApiPtr<Vmo::IData>>>(&destroyed));
              }),
              "Cannot use kBlankForms with the one-shot GetPrintJob()");
    EXPECT_EQ(destroyed, 1);

    RegisterService();
    const Print::PrintList result = component.GetPrintList(blank);
    ASSERT_EQ(service.calls.size(), 1u);
    EXPECT_EQ(service.calls[0].operation, "GetPrintList");
    EXPECT_TRUE(service.calls[0].formML.empty());  // blank forms need no data
    EXPECT_EQ(service.calls[0].listOptions->fFormSetIds, std::vector<std::string>{"W2W3"});
    EXPECT_EQ(result.fPrintType, Print::kBlankForms);
    ASSERT_EQ(result.fFormSets.size(), 1u);
    EXPECT_EQ(result.fFormSets[0].fVkrId, kSet);
}

TEST_F(PrintComponentTest, PrintTypesAreCheckedAgainstTheCustomOptions)
{
    RegisterService();
    const Print::PrintOptions preparer{{}, Print::kPreparer};
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>([&] { component.GetPrintList(preparer); }),
              "Invalid PrintType (4099) for struct: PrintOptions");
    EXPECT_TRUE(service.calls.empty());

    // Selected forms suit form copies, not lists or options.
    RegisterPayrollCustomOptions();
    Print::PrintList custom;
    custom.fPrintType = Print::kCustom;
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>(
                  [&] { component.GetPrintJob(output, custom, Print::PrintJobTexts{}); }),
              "Invalid PrintType (4098) for struct: PrintList");
    EXPECT_NO_THROW(Print::CheckPrintType(Print::kCustom, "FormCopyVector"));

    ApiBus::Unregister<Print::ICustomPrintOptions>();
    FixedCustomOptions filing(Print::PdfPrintOptions(Print::kFiling, {}), Print::PdfPrintListOptions(Print::kFiling));
    ApiBus::Register<Print::ICustomPrintOptions>(&filing);
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>(
                  [&] { component.GetPrintJob(output, Copies({1}), Print::PrintJobTexts{}); }),
              "Invalid PrintType (4098) for struct: FormCopyVector");
    EXPECT_TRUE(service.calls.empty());
}

TEST_F(PrintComponentTest, OnlyTheFormEnginePrinterTakesSynchronousCallsUnchangedAndRefusesAsynchronousOnes)
{
    RecordingF2pPrint printer;
    printer.answer.fPrintType = Print::kRecords;
    ApiBus::Register<Print::IF2pPrint>(&printer);
    const Print::PrintJobTexts texts{"force", "mark", "service"};
    const Print::FormCopyVector copies = Copies({3, 1});
    const Print::PrintOptions options{{{kSet, "second"}}, Print::kRecords};
    Print::PrintList list;
    list.fPrintType = Print::kClient;
    list.fAttributes = "leafFormsOnly=\"true\" ";

    component.GetPrintJob(output, copies, texts);
    EXPECT_EQ(printer.copies, copies);
    EXPECT_EQ(printer.texts, texts);
    component.GetPrintJob(output, list, texts);
    EXPECT_EQ(printer.list, list);
    component.GetPrintJob(output, options, texts);
    EXPECT_EQ(printer.options, options);
    printer.options = {};
    EXPECT_EQ(component.GetPrintList(options), printer.answer);
    EXPECT_EQ(printer.options, options);
    EXPECT_EQ(printer.operations, (std::vector<std::string>{"GetPrintJob copies", "GetPrintJob list",
                                                            "GetPrintJob options", "GetPrintList"}));

    const std::string jobs = "GetPrintJobAsync() not supported in IF2pPrint; use GetPrintJob()";
    int destroyed = 0;
    auto job = [&] { return std::make_unique<RecordingHandler<Vmo::ApiPtr<Vmo::IData>>>(&destroyed); };
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>(
                  [&] { component.GetPrintJobAsync(copies, texts, job()); }),
              jobs);
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>([&] { component.GetPrintJobAsync(list, texts, job()); }),
              jobs);
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>(
                  [&] { component.GetPrintJobAsync(options, texts, job()); }),
              jobs);
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>([&] {
                  component.GetPrintListAsync(options, std::make_unique<RecordingHandler<Print::PrintList>>(&destroyed));
              }),
              "GetPrintListAsync() not supported in IF2pPrint; use GetPrintList()");
    EXPECT_EQ(destroyed, 4);
    EXPECT_EQ(printer.operations.size(), 4u);
}

TEST_F(PrintComponentTest, WithoutAPrinterEveryOperationRaisesAfterItsChecks)
{
    const Print::PrintJobTexts texts;
    const Print::FormCopyVector copies = Copies({1});
    const Print::PrintOptions options{{}, Print::kFiling};
    Print::PrintList list;
    list.fPrintType = Print::kFiling;
    int destroyed = 0;
    auto job = [&] { return std::make_unique<RecordingHandler<Vmo::ApiPtr<Vmo::IData>>>(&destroyed); };
    const std::vector<std::function<void()>> calls = {
        [&] { component.GetPrintJob(output, copies, texts); },
        [&] { component.GetPrintJob(output, list, texts); },
        [&] { component.GetPrintJob(output, options, texts); },
        [&] { component.GetPrintList(options); },
        [&] { component.GetPrintJobAsync(copies, texts, job()); },
        [&] { component.GetPrintJobAsync(list, texts, job()); },
        [&] { component.GetPrintJobAsync(options, texts, job()); },
        [&] {
            component.GetPrintListAsync(options, std::make_unique<RecordingHandler<Print::PrintList>>(&destroyed));
        },
    };
    // Each raise site keeps the line its log readers know it by.
    const std::vector<int32_t> lines = {794, 700, 511, 603, 838, 740, 553, 648};
    for (size_t i = 0; i < calls.size(); ++i) {
        try {
            calls[i]();
            ADD_FAILURE() << "operation " << i << " raised nothing";
        } catch (const Vmo::InvalidOperationException& error) {
            EXPECT_EQ(error.GetMessage(), "Error: No print object was registered") << "operation " << i;
            EXPECT_EQ(error.GetSourceLine(), lines[i]) << "operation " << i;
            EXPECT_STREQ(error.GetSourceFile(), "Component/Print/src/PrintComponent.cpp");
        }
    }
    EXPECT_EQ(destroyed, 4);

    // The checks come first: an invalid type is reported, not the missing printer.
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>(
                  [&] { component.GetPrintJob(output, Print::PrintOptions{{}, Print::PrintType(5000)}, texts); }),
              "Invalid PrintType (5000) for struct: PrintOptions");
}

TEST_F(PrintComponentTest, AnActiveFormRequestNamesTheCurrentFormSetOnce)
{
    RegisterService();
    for (const Print::FormSetReferences& named :
         {Print::FormSetReferences{}, Print::FormSetReferences{{kSet, ""}}}) {
        service.calls.clear();
        component.GetPrintJob(output, Print::PrintOptions{named, Print::kActiveForm}, Print::PrintJobTexts{});
        ASSERT_EQ(service.calls.size(), 1u);
        const std::vector<std::string>& ids = service.calls[0].listOptions->fFormSetIds;
        EXPECT_EQ(std::count(ids.begin(), ids.end(), std::string(kSet)), 1) << named.size();
    }

    // Directly: an id already in both stays once in both.
    Print::PdfPrintListOptions listOptions(Print::kActiveForm);
    listOptions.fFormSetIds = {"OTHER", kSet};
    Vmo::TaxData::FormMLRequest request;
    request.FormSets = {{kSet, ""}};
    Print::filter_active_form_formsets(listOptions, request);
    EXPECT_EQ(listOptions.fFormSetIds, (std::vector<std::string>{"OTHER", kSet}));
    EXPECT_EQ(request.FormSets, (Vmo::TaxData::FormSetVector{{kSet, ""}}));
    // A pair with another second text is not the same entry.
    request.FormSets = {{kSet, "x"}};
    Print::filter_active_form_formsets(listOptions, request);
    EXPECT_EQ(request.FormSets, (Vmo::TaxData::FormSetVector{{kSet, "x"}, {kSet, ""}}));

    entity->SetCurrentFormSet(nullptr);
    EXPECT_EQ(RaisedMessage<Vmo::NullPointerException>(
                  [&] { Print::filter_active_form_formsets(listOptions, request); }),
              "filter_active_form_formsets() GetCurrentFormSet() is NULL");
    list->SetCurrentEntity(nullptr);
    EXPECT_EQ(RaisedMessage<Vmo::NullPointerException>(
                  [&] { Print::filter_active_form_formsets(listOptions, request); }),
              "filter_active_form_formsets() GetCurrentEntity() is NULL");
}

TEST_F(PrintComponentTest, ThePrintListWrapperHandsConversionFailuresToTheCallersHandler)
{
    RegisterService();
    int destroyed = 0;
    auto handler = std::make_unique<RecordingHandler<Print::PrintList>>(&destroyed);
    RecordingHandler<Print::PrintList>* caller = handler.get();
    component.GetPrintListAsync(Print::PrintOptions{{{kSet, ""}}, Print::kSelectedForms}, std::move(handler));
    ASSERT_EQ(service.calls.size(), 1u);
    ASSERT_NE(service.listHandler, nullptr);

    // Not PrintListML at all: the conversion raises, the caller hears of it.
    EXPECT_NO_THROW(service.listHandler->OnResult("<PrintListML><formset"));
    EXPECT_TRUE(caller->results.empty());
    ASSERT_EQ(caller->componentErrors.size(), 1u);
    EXPECT_NE(caller->componentErrors[0].find("pugixml"), std::string::npos);
    EXPECT_NO_THROW(service.listHandler->OnResult(""));
    EXPECT_EQ(caller->componentErrors.size(), 2u);

    // A good answer arrives as a list of the request's type.
    service.listHandler->OnResult(service.calls[0].printListML);
    ASSERT_EQ(caller->results.size(), 1u);
    EXPECT_EQ(caller->results[0].fPrintType, Print::kSelectedForms);
    EXPECT_FALSE(caller->results[0].fFormSets.empty());

    // The service owns the wrapper, the wrapper the caller's handler.
    EXPECT_EQ(destroyed, 0);
    service.listHandler.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(PrintComponentTest, AsynchronousJobsHandTheHandlerToTheService)
{
    RegisterService();
    int destroyed = 0;
    component.GetPrintJobAsync(Copies({2}), Print::PrintJobTexts{},
                               std::make_unique<RecordingHandler<Vmo::ApiPtr<Vmo::IData>>>(&destroyed));
    ASSERT_EQ(service.calls.size(), 1u);
    EXPECT_EQ(service.calls[0].operation, "GetPrintJobAsync5");
    EXPECT_NE(service.jobHandler, nullptr);
    EXPECT_EQ(destroyed, 0);

    // A list goes with the option record only.
    Print::PrintList list;
    Print::ConvertPrintListMLToPrintList(list, Print::BuildPrintListMLForForms(Copies({1, 2})), false);
    list.fPrintType = Print::kSelectedForms;
    component.GetPrintJobAsync(list, Print::PrintJobTexts{},
                               std::make_unique<RecordingHandler<Vmo::ApiPtr<Vmo::IData>>>(&destroyed));
    EXPECT_EQ(service.calls.back().operation, "GetPrintJobAsync4");
    EXPECT_EQ(destroyed, 1);  // the first handler, replaced in the recorder
}

class CustomRequestTest : public PrintSample {
protected:
    void SetUp() override
    {
        PrintSample::SetUp();
        MakeSampleEmployer();
        ApiBus::Register<Print::IPdfPrint>(&service);
        Print::PdfPrintListOptions listOptions(Print::kFiling);
        listOptions.fFormSetIds = {"W2W3"};
        listOptions.fServiceFlag4 = true;
        custom = std::make_unique<FixedCustomOptions>(Print::PdfPrintOptions(Print::kFiling, {}), listOptions);
        ApiBus::Register<Print::ICustomPrintOptions>(custom.get());
    }

    Print::PrintComponent component;
    RecordingPdfPrint service;
    std::unique_ptr<FixedCustomOptions> custom;
    Vmo::ApiPtr<Vmo::IData> output{new Vmo::DataVector()};
};

TEST_F(CustomRequestTest, CustomOptionsRequestsTakeTheCustomRecordsAndNeedForms)
{
    const Print::PrintOptions options{{{kSet, ""}}, Print::kCustom};
    Print::PdfPrintRequest request;
    Print::BuildPdfPrintRequest(request, options, Print::PrintJobTexts{});
    EXPECT_EQ(request.fOptions, custom->fOptions);
    EXPECT_EQ(request.fListOptions.fPrintType, Print::kFiling);
    EXPECT_EQ(request.fListOptions.fFormSetIds, std::vector<std::string>{"W2W3"});
    EXPECT_FALSE(request.fListOptions.fServiceFlag2);
    EXPECT_TRUE(request.fListOptions.fServiceFlag3);
    EXPECT_TRUE(request.fListOptions.fServiceFlag4);
    // The custom print list selects nothing here: no forms.
    EXPECT_TRUE(request.fNoData);

    try {
        component.GetPrintJob(output, options, Print::PrintJobTexts{});
        ADD_FAILURE() << "printed without forms";
    } catch (const Print::NoDataToPrintException& error) {
        EXPECT_EQ(error.GetMessage(), "Not enough data to print any forms with this configuration.");
        EXPECT_EQ(error.GetSourceLine(), 486);
    }
    EXPECT_TRUE(service.calls.empty());

    // The asynchronous job does not look at it.
    component.GetPrintJobAsync(options, Print::PrintJobTexts{},
                               std::make_unique<RecordingHandler<Vmo::ApiPtr<Vmo::IData>>>());
    ASSERT_EQ(service.calls.size(), 1u);
    EXPECT_EQ(service.calls[0].listOptions, request.fListOptions);
}

}  // namespace
