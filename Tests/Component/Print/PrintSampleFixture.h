// Test support: a form engine over the sample W-2/W-3 form set, the sample
// employer (a W-3 and three W-2 copies, current), the print components that
// the payroll layer registers, and recording printers that stand in for the
// PDF print service and the form engine's own printer.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Component/Print/src/F2pPrint.h"
#include "Component/TaxData/src/TaxData.h"
#include "Interface/Print/ICustomPrintOptions.h"
#include "Interface/Print/IF2pPrint.h"
#include "Interface/Print/IPdfPrint.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "System/src/ApiBus.h"
#include "System/src/ComponentFrameworkException.h"
#include "System/src/DataVector.h"
#include "Tests/Component/Print/PrintEngineFixture.h"
#include "Tests/Component/Print/RaisedMessage.h"
#include "Tests/Src/High/FE/FormEng/feEngineFixture.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace printtest {

namespace Vmo = Velanor::Osk::Vmo;
namespace Print = Velanor::Osk::Vmo::Print;
using Vmo::ApiBus;

constexpr const char kSet[] = "S2026USW2PAY";

inline std::string Copy(int copy) { return std::string(kSet) + "$W2[" + std::to_string(copy) + "]"; }

inline Print::FormCopyVector Copies(const std::vector<int>& numbers)
{
    Print::FormCopyVector copies;
    for (int n : numbers)
        copies.push_back({Copy(n), "W-2 " + std::to_string(n)});
    return copies;
}

// Counts its own destruction and keeps what it was handed.
template <typename T>
class RecordingHandler : public Vmo::IResultHandler<T> {
public:
    explicit RecordingHandler(int* destroyed = nullptr) : fDestroyed(destroyed) {}
    ~RecordingHandler() override
    {
        if (fDestroyed != nullptr)
            ++*fDestroyed;
    }
    void OnResult(const T& result) override { results.push_back(result); }
    void OnComponentException(const Vmo::ComponentFrameworkException& exception) override
    {
        componentErrors.push_back(exception.GetMessage());
    }
    void OnException(const std::exception& exception) override { otherErrors.push_back(exception.what()); }

    std::vector<T> results;
    std::vector<std::string> componentErrors;
    std::vector<std::string> otherErrors;

private:
    int* fDestroyed;
};

// One call that reached the PDF print service.
struct ServiceCall {
    std::string operation;
    std::string formML;
    std::string printListML;
    std::optional<Print::PdfPrintOptions> options;
    std::optional<Print::PdfPrintListOptions> listOptions;
};

class RecordingPdfPrint : public Print::IPdfPrint {
public:
    void GetPrintList(std::string& output, const std::string& formML, const std::string& printListML,
                      const Print::PdfPrintListOptions& listOptions) override
    {
        calls.push_back({"GetPrintList", formML, printListML, std::nullopt, listOptions});
        output = answer.empty() ? printListML : answer;
    }
    void GetPrintListAsync(const std::string& formML, const std::string& printListML,
                           const Print::PdfPrintListOptions& listOptions,
                           std::unique_ptr<Vmo::IResultHandler<std::string>> handler) override
    {
        calls.push_back({"GetPrintListAsync", formML, printListML, std::nullopt, listOptions});
        listHandler = std::move(handler);
    }
    void GetPrintJob(Vmo::ApiPtr<Vmo::IData>&, const std::string& formML, const std::string& printListML,
                     const Print::PdfPrintOptions& options, const Print::PdfPrintListOptions& listOptions) override
    {
        calls.push_back({"GetPrintJob5", formML, printListML, options, listOptions});
    }
    void GetPrintJob(Vmo::ApiPtr<Vmo::IData>&, const std::string& formML, const std::string& printListML,
                     const Print::PdfPrintOptions& options) override
    {
        calls.push_back({"GetPrintJob4", formML, printListML, options, std::nullopt});
    }
    void GetPrintJobAsync(const std::string& formML, const std::string& printListML,
                          const Print::PdfPrintOptions& options, const Print::PdfPrintListOptions& listOptions,
                          std::unique_ptr<Print::PrintJobResultHandler> handler) override
    {
        calls.push_back({"GetPrintJobAsync5", formML, printListML, options, listOptions});
        jobHandler = std::move(handler);
    }
    void GetPrintJobAsync(const std::string& formML, const std::string& printListML,
                          const Print::PdfPrintOptions& options,
                          std::unique_ptr<Print::PrintJobResultHandler> handler) override
    {
        calls.push_back({"GetPrintJobAsync4", formML, printListML, options, std::nullopt});
        jobHandler = std::move(handler);
    }

    std::vector<ServiceCall> calls;
    std::string answer;  // the PrintListML GetPrintList answers; empty: the one it was given
    std::unique_ptr<Vmo::IResultHandler<std::string>> listHandler;
    std::unique_ptr<Print::PrintJobResultHandler> jobHandler;
};

// Records the caller's own arguments.
class RecordingF2pPrint : public Print::IF2pPrint {
public:
    Print::PrintList GetPrintList(const Print::PrintOptions& options) override
    {
        operations.push_back("GetPrintList");
        this->options = options;
        return answer;
    }
    void GetPrintJob(Vmo::ApiPtr<Vmo::IData>&, const Print::FormCopyVector& formCopies,
                     const Print::PrintJobTexts& texts) override
    {
        operations.push_back("GetPrintJob copies");
        copies = formCopies;
        this->texts = texts;
    }
    void GetPrintJob(Vmo::ApiPtr<Vmo::IData>&, const Print::PrintList& list, const Print::PrintJobTexts& texts) override
    {
        operations.push_back("GetPrintJob list");
        this->list = list;
        this->texts = texts;
    }
    void GetPrintJob(Vmo::ApiPtr<Vmo::IData>&, const Print::PrintOptions& options,
                     const Print::PrintJobTexts& texts) override
    {
        operations.push_back("GetPrintJob options");
        this->options = options;
        this->texts = texts;
    }

    std::vector<std::string> operations;
    Print::FormCopyVector copies;
    Print::PrintList list;
    Print::PrintOptions options;
    Print::PrintJobTexts texts;
    Print::PrintList answer;
};

// Custom options that answer the records they were given.
class FixedCustomOptions : public Print::ICustomPrintOptions {
public:
    FixedCustomOptions(Print::PdfPrintOptions options, Print::PdfPrintListOptions listOptions, bool force = true)
        : fOptions(std::move(options)), fListOptions(std::move(listOptions)), fForce(force)
    {
    }
    Print::PdfPrintListOptions GetPrintListOptions() override { return fListOptions; }
    Print::PdfPrintOptions GetPrintOptions() override { return fOptions; }
    zipCWFP* GetCustomCWFP() override { return nullptr; }
    bool ForcePdfPrint() override { return fForce; }
    std::string GetFormDescription(zccForm*) override { return std::string(); }

    Print::PdfPrintOptions fOptions;
    Print::PdfPrintListOptions fListOptions;
    bool fForce;
};

using fvtest::RaisedMessage;

class PrintSample : public fvtest::StartedEngine {
protected:
    void SetUp() override
    {
        EngineFolders::SetUp();
        TemplateBuilder builder;
        std::string message;
        ASSERT_TRUE(builder.LoadXml(ReadFile(FV_SAMPLE_TEMPLATE_XML), message)) << message;
        ASSERT_FALSE(builder.WriteFile(mFolder + "/w2.1PT").IsError());
        zccRegisterPersistentClasses();
        StartEngine();
        if (HasFatalFailure())
            return;
        ApiBus::Register<Vmo::IApiFactory<Vmo::IData>>(&dataFactory);
        ApiBus::Register<Print::IPrintData>(&printData);
    }
    void TearDown() override
    {
        for (auto unregister : {+[] { ApiBus::Unregister<Print::IPdfPrint>(); },
                                +[] { ApiBus::Unregister<Print::IF2pPrint>(); },
                                +[] { ApiBus::Unregister<Print::ICustomPrintOptions>(); },
                                +[] { ApiBus::Unregister<Print::IPrintData>(); },
                                +[] { ApiBus::Unregister<Vmo::TaxData::ITaxData>(); },
                                +[] { ApiBus::Unregister<Vmo::IApiFactory<Vmo::IData>>(); }})
            unregister();
        Print::SetPrintEntityToPDF(nullptr);
        taxData.reset();
        StartedEngine::TearDown();
    }

    // The W-3 and three W-2 copies, current, with the first W-2 the current form.
    void MakeSampleEmployer()
    {
        zpError error(0);
        entity = std::make_unique<zccEntity>(error, list, nullptr);
        ASSERT_TRUE(error.IsOK());
        list->SetCurrentEntity(entity.get());
        formSet = new zccValueFormSet(error, entity.get(), list->GetFormSetTemplateList()->FindFormSet(kSet));
        ASSERT_TRUE(error.IsOK());
        entity->SetCurrentFormSet(formSet);
        zccForm* w3 = AddForm("W3", 0);
        SetText(w3, "ERNAME", "Sample Employer Inc.");
        const char* names[] = {"Pat", "Jo", "Sam"};
        for (uint16_t copy = 1; copy <= 3; ++copy) {
            zccForm* w2 = AddForm("W2", copy);
            SetText(w2, "ERNAME", "Sample Employer Inc.");
            SetText(w2, "EEFNAME", names[copy - 1]);
            w2s.push_back(w2);
        }
        formSet->SetCurrentForm(w2s[0]);
        taxData = std::make_unique<Vmo::TaxData::TaxData>();
        ApiBus::Register<Vmo::TaxData::ITaxData>(taxData.get());
    }
    zccForm* AddForm(const char* id, uint16_t copy)
    {
        zpError error(0);
        zctForm* formTemplate = formSet->GetFormSetTemplate()->FindForm(zctFormID(id));
        zccForm* form = formSet->CreateForm(error, zctFormID(id), copy, 0, formTemplate);
        EXPECT_TRUE(error.IsOK()) << id;
        return form;
    }
    static void SetText(zccForm* form, const char* field, const char* text)
    {
        zctForm* formTemplate = form->GetFormTemplate();
        ASSERT_FALSE(formTemplate->LockFields().IsError());
        const uint16_t number = formTemplate->FindField(zctFormID(field));
        formTemplate->UnlockFields();
        ASSERT_NE(number, 0) << field;
        zpError error(0);
        form->SetValue(error, number, 0, new zccValue(error, 7, text, 0), 1, nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_TRUE(error.IsOK()) << field;
    }
    // The FormML the tax-data component gives for exactly these copies of the set.
    std::string FormMLOf(const Print::FormCopyVector& copies, bool withFormSet)
    {
        Vmo::TaxData::FormMLRequest request;
        if (withFormSet)
            request.FormSets.push_back({kSet, ""});
        for (const Print::FormCopy& copy : copies)
            request.FormCopies.push_back({copy.fFormCopyAddress, ""});
        Vmo::TaxData::TaxData other;
        return other.GetFormML(request);
    }

    zccValueFormSet* formSet = nullptr;
    std::vector<zccForm*> w2s;
    std::unique_ptr<Vmo::TaxData::TaxData> taxData;
    Vmo::DataVectorFactory dataFactory;
    Print::PrintData printData;
};

} // namespace printtest
