// The tax-data component over a started form engine with the sample employer:
// plain FormML, the cache, the form-copy errors and the complex-mapped way.
#include "Component/TaxData/src/TaxData.h"

#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "Interface/IExportMapping.h"
#include "Interface/IMappingContent.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/_h/zfmlFormMLWriter.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "System/XML/src/libXSLTDocument.h"
#include "System/src/ApiBus.h"
#include "System/src/ComponentFrameworkException.h"
#include "System/src/Metrics.h"
#include "Tests/Src/High/FE/FormEng/feEngineFixture.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace Vmo = Velanor::Osk::Vmo;
namespace TD = Velanor::Osk::Vmo::TaxData;
using Vmo::ApiBus;

namespace {

constexpr const char* kFormSet = "S2026USW2PAY";

class RecordingReporter : public Vmo::Metrics::IMetricEventReporter {
public:
    void Report(const Vmo::Metrics::MetricEvent& event) override { events.push_back(event); }
    std::vector<Vmo::Metrics::MetricEvent> events;
};

class TaxDataTest : public fvtest::EngineFolders {
protected:
    void SetUp() override
    {
        EngineFolders::SetUp();
        TemplateBuilder builder;
        std::string message;
        ASSERT_TRUE(builder.LoadXml(ReadFile(FV_SAMPLE_TEMPLATE_XML), message)) << message;
        ASSERT_FALSE(builder.WriteFile(mFolder + "/w2.1PT").IsError());
        engine = std::make_unique<zfeFormEngine>();
        engine->SetProgramOptions(QuietOptions());
        engine->SetErrorList(new zCalcErrorList(1, 0, 0));
        zpError err = engine->Initialize(nullptr, 1, nullptr, nullptr, nullptr);
        ASSERT_EQ(err.GetCode(), 0) << Text(err);
        list = engine->GetEntityList();
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override
    {
        ApiBus::Unregister<Vmo::Metrics::IMetricEventReporter>();
        if (list != nullptr)
            list->SetCurrentEntity(nullptr);
        entity.reset();
        if (engine) {
            engine->Terminate();
            engine.reset();
        }
        EngineFolders::TearDown();
    }

    // The W-3 and three W-2 copies, current in the engine's entity list.
    void MakeSampleEmployer()
    {
        zpError error(0);
        entity = std::make_unique<zccEntity>(error, list, nullptr);
        ASSERT_TRUE(error.IsOK());
        list->SetCurrentEntity(entity.get());
        formSet = new zccValueFormSet(error, entity.get(), list->GetFormSetTemplateList()->FindFormSet(kFormSet));
        ASSERT_TRUE(error.IsOK());
        entity->SetCurrentFormSet(formSet);
        zccForm* w3 = AddForm("W3", 0);
        SetText(w3, 18, "Sample Employer Inc.");
        const char* names[] = {"Pat", "Jo", "Sam"};
        for (uint16_t copy = 1; copy <= 3; ++copy) {
            zccForm* w2 = AddForm("W2", copy);
            SetText(w2, 3, "Sample Employer Inc.");
            SetText(w2, 7, names[copy - 1]);
            w2s.push_back(w2);
        }
        formSet->SetCurrentForm(w2s[0]);
    }
    zccForm* AddForm(const char* id, uint16_t copy)
    {
        zpError error(0);
        zctForm* formTemplate = formSet->GetFormSetTemplate()->FindForm(zctFormID(id));
        zccForm* form = formSet->CreateForm(error, zctFormID(id), copy, 0, formTemplate);
        EXPECT_TRUE(error.IsOK()) << id;
        return form;
    }
    static void SetText(zccForm* form, uint16_t field, const char* text)
    {
        zpError error(0);
        auto* value = new zccValue(error, 7, text, 0);
        form->SetValue(error, field, 0, value, 0, nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_TRUE(error.IsOK()) << field;
    }
    static TD::FormMLRequest CopiesRequest(const std::vector<std::string>& addresses)
    {
        TD::FormMLRequest request;
        for (const std::string& address : addresses)
            request.FormCopies.push_back({address, ""});
        return request;
    }

    std::unique_ptr<zfeFormEngine> engine;
    zccEntityList* list = nullptr;
    std::unique_ptr<zccEntity> entity;
    zccValueFormSet* formSet = nullptr;
    std::vector<zccForm*> w2s;
};

TEST_F(TaxDataTest, WithoutAnEngineOrItsEntityListNothingIsMade)
{
    engine->Terminate();
    list = nullptr;
    try {
        TD::TaxData data;
        FAIL() << "made without an entity list";
    } catch (const Vmo::NullPointerException& error) {
        EXPECT_EQ(error.GetMessage(), "TaxDataCache::TaxDataCache() gFormEngine->GetEntityList()");
    }
    engine.reset();
    ASSERT_EQ(gFormEngine, nullptr);
    try {
        TD::TaxData data;
        FAIL() << "made without a form engine";
    } catch (const Vmo::NullPointerException& error) {
        EXPECT_EQ(error.GetMessage(), "TaxDataCache::TaxDataCache() gFormEngine");
    }
}

TEST_F(TaxDataTest, ADestroyedComponentHearsNoMoreEvents)
{
    MakeSampleEmployer();
    zccEventReceiverGroup* any = list->GetDispatcher().GetGroup(kccEventAny);
    const size_t before = any != nullptr ? any->GetEntryCount() : 0;
    {
        TD::TaxData data;
        any = list->GetDispatcher().GetGroup(kccEventAny);
        ASSERT_NE(any, nullptr);
        EXPECT_EQ(any->GetEntryCount(), before + 1);
        EXPECT_FALSE(data.GetFormML(TD::FormMLRequest()).empty());
    }
    EXPECT_EQ(list->GetDispatcher().GetGroup(kccEventAny)->GetEntryCount(), before);
    // Reaches no freed receiver (the sanitizer run shows it).
    SetText(w2s[1], 7, "Changed");
}

TEST_F(TaxDataTest, ADefaultRequestGivesTheWholeEntityUnmapped)
{
    MakeSampleEmployer();
    TD::TaxData data;
    const TD::FormMLRequest request;
    EXPECT_FALSE(request.ComplexMapping);
    const std::string text = data.GetFormML(request);
    std::ostringstream expected;
    formml::WriteEntityFormML(expected, entity.get(), true);
    EXPECT_EQ(text, expected.str());
    EXPECT_EQ(text.find("interfaceVersion"), std::string::npos);
    EXPECT_NE(text.find("compatibilityVersion=\"\""), std::string::npos);
}

// A text of many blocks is joined whole, in order, into a string of its own size.
TEST_F(TaxDataTest, ALargeEntityIsWrittenWholeAcrossBlocks)
{
    MakeSampleEmployer();
    for (uint16_t copy = 4; copy <= 2500; ++copy)
        SetText(AddForm("W2", copy), 7, ("Employee " + std::to_string(copy)).c_str());
    TD::TaxData data;
    const std::string& text = data.GetFormML(TD::FormMLRequest());
    std::ostringstream expected;
    formml::WriteEntityFormML(expected, entity.get(), true);
    // Past the first three blocks (64, 128 and 256 KB).
    ASSERT_GT(expected.str().size(), size_t(448) << 10);
    EXPECT_EQ(text, expected.str());
    EXPECT_EQ(text.capacity(), text.size());
}

TEST_F(TaxDataTest, NamedCopiesGiveThoseFormsOnlyMapped)
{
    MakeSampleEmployer();
    TD::TaxData data;
    const std::string text = data.GetFormML(CopiesRequest({"S2026USW2PAY$W2[1]", "S2026USW2PAY$W2[3]"}));
    std::ostringstream expected;
    formml::WriteSelectedFormsFormML(expected, entity.get(), {w2s[0], w2s[2]}, false);
    EXPECT_EQ(text, expected.str());
    EXPECT_NE(text.find("Pat"), std::string::npos);
    EXPECT_NE(text.find("Sam"), std::string::npos);
    EXPECT_EQ(text.find("\"Jo\""), std::string::npos);
}

TEST_F(TaxDataTest, TheSecondIdenticalRequestComesFromTheCache)
{
    MakeSampleEmployer();
    RecordingReporter reporter;
    ApiBus::Register<Vmo::Metrics::IMetricEventReporter>(&reporter);
    TD::TaxData data;
    const TD::FormMLRequest request;
    const std::string first = data.GetFormML(request);
    EXPECT_TRUE(reporter.events.empty());
    const std::string& second = data.GetFormML(request);
    EXPECT_EQ(second, first);
    ASSERT_EQ(reporter.events.size(), 1u);
    const auto& properties = reporter.events[0].Properties;
    EXPECT_EQ(reporter.events[0].Name, "ITaxData::GetFormML");
    EXPECT_EQ(properties.count("got from cache completed"), 1u);
    EXPECT_EQ(properties.at("FormML size(bytes)").ToString(), std::to_string(first.size()));
}

TEST_F(TaxDataTest, AChangeBetweenTwoRequestsMakesTheSecondWriteAgain)
{
    const std::vector<std::pair<const char*, int>> changes = {{"value change", 0}, {"other form", 1},
                                                              {"other copies", 2}};
    for (const auto& [name, kind] : changes) {
        entity.reset();
        w2s.clear();
        MakeSampleEmployer();
        RecordingReporter reporter;
        ApiBus::RegisterOrReplace<Vmo::Metrics::IMetricEventReporter>(&reporter);
        TD::TaxData data;
        const TD::FormMLRequest request = CopiesRequest({"S2026USW2PAY$W2[1]"});
        const std::string first = data.GetFormML(request);
        TD::FormMLRequest again = request;
        if (kind == 0)
            SetText(w2s[0], 7, "Pat Changed");
        else if (kind == 1)
            formSet->SetCurrentForm(w2s[1]);
        else
            again = CopiesRequest({"S2026USW2PAY$W2[2]"});
        const std::string second = data.GetFormML(again);
        EXPECT_TRUE(reporter.events.empty()) << name;
        if (kind == 0) {
            EXPECT_NE(second.find("Pat Changed"), std::string::npos) << name;
        }
        if (kind == 2) {
            EXPECT_NE(second, first) << name;
        }
        ApiBus::Unregister<Vmo::Metrics::IMetricEventReporter>();
    }
}

// The print shares the cached text: one copy of a large FormML, and the
// shared one stays whole when a change empties the cache.
TEST_F(TaxDataTest, ASharedFormMLIsTheCachedTextAndOutlivesTheCache)
{
    MakeSampleEmployer();
    TD::TaxData data;
    const TD::FormMLRequest request = CopiesRequest({"S2026USW2PAY$W2[1]"});
    const std::shared_ptr<const std::string> shared = data.ShareFormML(request);
    ASSERT_NE(shared, nullptr);
    const std::string& cached = data.GetFormML(request);
    EXPECT_EQ(&cached, shared.get());
    const std::string before = *shared;
    SetText(w2s[0], 7, "Pat Changed");
    const std::string& again = data.GetFormML(request);
    EXPECT_NE(again.find("Pat Changed"), std::string::npos);
    EXPECT_NE(&again, shared.get());
    EXPECT_EQ(*shared, before);
}

// A change while the text from GetFormML is still held: the held text is
// empty, not gone.
TEST_F(TaxDataTest, AHeldTextSeesAnEmptyTextAfterAChange)
{
    MakeSampleEmployer();
    TD::TaxData data;
    const TD::FormMLRequest request = CopiesRequest({"S2026USW2PAY$W2[1]"});
    const std::string& held = data.GetFormML(request);
    ASSERT_FALSE(held.empty());
    SetText(w2s[0], 7, "Pat Changed");
    EXPECT_TRUE(held.empty());
    const std::string& again = data.GetFormML(request);
    EXPECT_NE(again.find("Pat Changed"), std::string::npos);
    EXPECT_EQ(&again, &held);
}

TEST_F(TaxDataTest, BadFormCopyAddressesAreCodedErrors)
{
    MakeSampleEmployer();
    struct Case {
        const char* address;
        std::string message;
        const char* formSetId;  // the property, when there is one
    };
    const Case cases[] = {
        {"S2026USW2PAYW2[1]", "problem parsing fFormCopyAddress format in TaxData", nullptr},
        {"$W2[1]", "problem parsing fFormCopyAddress format in TaxData", nullptr},
        {"S2026USW2PAY$", "problem parsing fFormCopyAddress format in TaxData", nullptr},
        {"S2026USW2PAY$W2[1]$W2[2]", "problem parsing fFormCopyAddress format in TaxData", nullptr},
        {"NOSUCHSET$W2[1]",
         "problem parsing fFormCopyAddress format in TaxData, could not find installed formset: NOSUCHSET",
         "NOSUCHSET"},
    };
    TD::TaxData data;
    for (const Case& c : cases) {
        try {
            data.GetFormML(CopiesRequest({c.address}));
            ADD_FAILURE() << c.address << " was accepted";
        } catch (const Vmo::InvalidOperationException& error) {
            EXPECT_EQ(error.GetMessage(), c.message) << c.address;
            if (c.formSetId != nullptr) {
                EXPECT_EQ(error.GetProperty("formSetId").ToString(), c.formSetId) << c.address;
            }
        }
    }
    // A form address that does not parse: the status text between fixed ends.
    try {
        data.GetFormML(CopiesRequest({"S2026USW2PAY$W2[x"}));
        ADD_FAILURE() << "a broken form address was accepted";
    } catch (const Vmo::InvalidOperationException& error) {
        const std::string message = error.GetMessage();
        EXPECT_EQ(message.rfind("Error: ", 0), 0u) << message;
        const std::string tail = "\n in TaxData::GetFormML() parsing active form addresses";
        ASSERT_GT(message.size(), tail.size());
        EXPECT_EQ(message.substr(message.size() - tail.size()), tail) << message;
    }
    // Nothing was cached by the failures.
    EXPECT_FALSE(data.GetFormML(TD::FormMLRequest()).empty());
}

// --- the complex-mapped way, with doubles of the outside components ---

class FakeMapping : public Vmo::ExportMapping::IExportMapping {
public:
    void MapFormML(std::string& text) override
    {
        received = text;
        text = mapped.empty() ? text : mapped;
    }
    std::string received;
    std::string mapped;
};

class FakeContent : public Vmo::ExportMapping::IMappingContent {
public:
    void GetComplexDependencies(std::map<std::string, std::string>&) override {}
    Vmo::ApiPtr<Vmo::XML::IXSLTDocument> GetMappingStylesheet(const std::string&) override
    {
        return Vmo::ApiPtr<Vmo::XML::IXSLTDocument>(mapped ? new Vmo::XML::libXSLTDocument() : nullptr);
    }
    bool mapped = false;
    bool IsWholeFormSetMapped(const std::string&) override { return true; }
};

class ComplexMapped : public TaxDataTest {
protected:
    void SetUp() override
    {
        TaxDataTest::SetUp();
        ApiBus::Register<Vmo::ExportMapping::IExportMapping>(&mapping);
        ApiBus::Register<Vmo::ExportMapping::IMappingContent>(&content);
    }
    void TearDown() override
    {
        ApiBus::Unregister<Vmo::ExportMapping::IExportMapping>();
        ApiBus::Unregister<Vmo::ExportMapping::IMappingContent>();
        TaxDataTest::TearDown();
    }
    FakeMapping mapping;
    FakeContent content;
};

TEST_F(ComplexMapped, NoMappedFormSetIsAnError)
{
    MakeSampleEmployer();
    TD::TaxData data;
    TD::FormMLRequest request;
    EXPECT_TRUE(request.ComplexMapping);
    try {
        data.GetFormML(request);
        FAIL() << "no mapped form set was accepted";
    } catch (const Vmo::InvalidOperationException& error) {
        EXPECT_EQ(error.GetMessage(), "could not find any mapped formsets that are loaded when generating FormML");
    }
}

TEST_F(ComplexMapped, AMappedTextWithoutClosingTagCannotTakeTheAppSpecificContent)
{
    MakeSampleEmployer();
    content.mapped = true;
    mapping.mapped = "<Mapped/>";
    TD::TaxData data;
    TD::FormMLRequest request;
    try {
        data.GetFormML(request);
        FAIL() << "spliced into a text without a closing tag";
    } catch (const Vmo::InvalidOperationException& error) {
        EXPECT_EQ(error.GetMessage(), "Error: unable to find closing FormML tag in complex mapped formml"
                                      " in TaxData::GetFormML() when doing ComplexMapping.");
    }
    EXPECT_NE(mapping.received.find("<FormML"), std::string::npos);
}

TEST_F(ComplexMapped, TheAppSpecificContentIsSplicedOnlyWhenAsked)
{
    MakeSampleEmployer();
    content.mapped = true;
    mapping.mapped = "<FormML x=\"1\"><filing/></FormML>";
    RecordingReporter reporter;
    ApiBus::Register<Vmo::Metrics::IMetricEventReporter>(&reporter);
    TD::TaxData data;
    TD::FormMLRequest request;
    request.AppSpecific = false;
    EXPECT_EQ(data.GetFormML(request), mapping.mapped);
    ASSERT_FALSE(reporter.events.empty());
    EXPECT_EQ(reporter.events.back().Properties.count("splicing app+compliance FormML & cache completed"), 1u);
    EXPECT_EQ(reporter.events.size(), 5u);

    // The sample's forms are printed by the host (capability 0): their FormML goes in before the last closing tag.
    request.AppSpecific = true;
    const std::string spliced = data.GetFormML(request);
    EXPECT_EQ(spliced.find("<FormML x=\"1\"><filing/><formset id=\"W2W3\""), 0u) << spliced;
    EXPECT_NE(spliced.find("status=\"hasData AppSpecific\""), std::string::npos);
    // The spliced form sets carry no version attributes of their own.
    EXPECT_EQ(spliced.find("interfaceVersion"), std::string::npos) << spliced;
    EXPECT_EQ(spliced.find("cidImplementationVersion"), std::string::npos) << spliced;
    EXPECT_EQ(spliced.substr(spliced.size() - 9), "</FormML>");
}

TEST(TaxDataTextTest, TheAppSpecificRootContentGoesBeforeTheLastClosingTag)
{
    struct Case {
        const char* appSpecific;
        const char* expected;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><FormML a=\"x\"><App/></FormML>", "<FormML><Filing/><App/></FormML>"},
        {"<FormML a=\"x\"/>", "<FormML><Filing/></FormML>"},
        {"<FormML a=\"x\"><App/>", "<FormML><Filing/></FormML>"},
    };
    for (const Case& c : cases) {
        std::string mapped = "<FormML><Filing/></FormML>";
        TD::SpliceAppSpecific(mapped, c.appSpecific);
        EXPECT_EQ(mapped, c.expected) << c.appSpecific;
    }
    std::string unclosed = "<Mapped/>";
    EXPECT_THROW(TD::SpliceAppSpecific(unclosed, "<FormML a=\"x\"><App/></FormML>"), std::runtime_error);
}

TEST_F(ComplexMapped, WithoutComplexMappingTheWholeEntityIsWrittenInFullForm)
{
    MakeSampleEmployer();
    TD::TaxData data;
    TD::FormMLRequest request = CopiesRequest({"S2026USW2PAY$W2[1]"});
    request.ComplexMapping = false;
    const std::string text = data.GetFormML(request);
    std::ostringstream expected;
    formml::WriteEntityFormML(expected, entity.get(), false);
    EXPECT_EQ(text, expected.str());
    EXPECT_TRUE(mapping.received.empty());
}

TEST(TaxDataTextTest, CDataMarkersAreStrippedAndSectionsEscaped)
{
    std::string text = "<a><![CDATA[x<y & z]]></a>";
    std::string stripped = text;
    TD::StripCDataMarkers(stripped);
    EXPECT_EQ(stripped, "<a>x<y & z</a>");
    TD::EscapeCDataSections(text);
    EXPECT_EQ(text, "<a>x&lt;y &amp; z</a>");
    std::string plain = "<a>no sections</a>";
    TD::EscapeCDataSections(plain);
    EXPECT_EQ(plain, "<a>no sections</a>");
}

} // namespace
