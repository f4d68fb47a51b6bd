// The sample form set's MeF mapping: an employer's W-2s and W-3 read through the data model as MeF values.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/High/QKN/DataModel/qknProvid.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/High/QKN/MetaData/qknMetaDataStore.h"
#include "Src/QKN/DataModel/src/QknException.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/QKN/DataModel/src/MefUtilities.h"
#include "System/src/ApiBus.h"
#include "Tests/Interface/Support/RecordingLogger.h"
#include "Tests/Src/High/FE/FormEng/feEngineFixture.h"
#include "Tools/SampleHost/SampleEmployer.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

// Checks the MeF mapping of the sample form set in both directions: forms read out as path and
// value pairs or XML, and values written back through the data model. The fixture builds the
// template, starts a form engine and fills one W-3 and three W-2s, whose uuids name the copies in
// the paths. The tests then read, write, delete, or save and reload through a VkrBackedDataModel,
// and the last one runs the sample host itself. Engine, entity list and template caches are shared
// state, so the order of set-up, reload and teardown matters.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The name is the same one the provider is asked for and the one in the bus key "entity
// name:W2W3PAYROLL", so these ways of asking concern the same model.
qkn::data::VkrBackedDataModel* VkrBackedDataModelOf(zccEntity* entity)
{
    return qkn::data::VkrBackedDataModel::GetDataModel(entity, "W2W3PAYROLL");
}

class SampleMef : public fvtest::EngineFolders {
protected:
    void SetUp() override
    {
        // The base runs first because mFolder is used just below for the template file.
        EngineFolders::SetUp();
        TemplateBuilder builder;
        std::string message;
        ASSERT_TRUE(builder.LoadXml(ReadText(FV_SAMPLE_TEMPLATE_XML), message)) << message;
        // The template must be on disk before the engine initialises, since the form set is looked
        // up in the engine's template list further down.
        ASSERT_FALSE(builder.WriteFile(mFolder + "/w2.1PT").IsError());
        engine = std::make_unique<zfeFormEngine>();
        engine->SetProgramOptions(QuietOptions());
        ASSERT_EQ(engine->Initialize(nullptr, 1, nullptr, nullptr, nullptr).GetCode(), 0);
        list = engine->GetEntityList();
        zpError error(0);
        entity = new zccEntity(error, list, nullptr);
        ASSERT_TRUE(error.IsOK());
        list->SetCurrentEntity(entity);
        formSet = new zccValueFormSet(error, entity, list->GetFormSetTemplateList()->FindFormSet("S2026USW2PAY"));
        ASSERT_TRUE(error.IsOK());
        entity->SetCurrentFormSet(formSet);
        Text(Add("W3", 0), 18, "Sample Employer Inc.");
        const char* names[] = {"Avery", "Jordan", "Riley"};
        // The W-2 copies count from 1, while the W-3 is added as copy 0.
        for (uint16_t copy = 1; copy <= 3; ++copy) {
            zccForm* w2 = Add("W2", copy);
            Text(w2, 3, "Sample Employer Inc.");
            Text(w2, 7, names[copy - 1]);
            zpError err(0);
            // The amount is in cents and differs per copy: copy 1 stores 4000000 + 100 = 4000100,
            // which reads back as 40001.00. Distinct wages let a test see that no copy took
            // another's value.
            w2->SetValue(err, 12, 0, new zccValue(err, 11, 4000000u + copy * 100u, 0), 0, nullptr, 0, 0xFFFF, 0xFF);
            ASSERT_TRUE(err.IsOK());
            uuids.insert(w2->GetUUIDText());
        }
    }
    void TearDown() override
    {
        // The list is still null when set-up stopped early. The entity is deselected while the
        // engine, from which the list came, is still running.
        if (list != nullptr)
            list->SetCurrentEntity(nullptr);
        if (engine) {
            // EXPECT and not ASSERT, so that the engine is released and the folders are torn down
            // even if this fails.
            EXPECT_EQ(engine->Terminate().GetCode(), 0);
        }
        engine.reset();
        EngineFolders::TearDown();
    }
    zccForm* Add(const char* id, uint16_t copy)
    {
        zpError error(0);
        zctForm* formTemplate = formSet->GetFormSetTemplate()->FindForm(zctFormID(id));
        zccForm* form = formSet->CreateForm(error, zctFormID(id), copy, 0, formTemplate);
        // ASSERT cannot be used in a function that returns a value, so after a failure the form is
        // still handed back.
        EXPECT_TRUE(error.IsOK()) << id;
        return form;
    }
    // Sets a text field of a form. A failed ASSERT leaves only this helper, and the calling set-up
    // goes on.
    static void Text(zccForm* form, uint16_t field, const char* text)
    {
        zpError error(0);
        form->SetValue(error, field, 0, new zccValue(error, 7, text, 0), 0, nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_TRUE(error.IsOK()) << field;
    }
    // The entity saved to a file of that name and loaded again as a new entity of the list, with the
    // data model over it made afresh; null when either step fails.
    qkn::data::VkrBackedDataModel* SaveAndReload(const std::string& name)
    {
        // The classes are registered ahead of the loading below, which has to create objects of
        // them from the file.
        zccRegisterPersistentClasses();
        zccValueFormSet::InstallAsFormSetClass();
        zpError err(0);
        const zosPath path(err, fvtest::FrameworkPath(mFolder + "/" + name).c_str());
        entity->SaveToFile(err, path);
        if (err.IsError())
            return nullptr;
        auto* reloaded = new zccEntity(err, list, nullptr);
        // The file is attached before anything is read from it, and the form sets come before the
        // persistent objects. The steps share one error object, which is checked once at the end.
        reloaded->AttachFile(err, path);
        reloaded->LoadFormSets(err, nullptr, nullptr, 0, 0, 0);
        reloaded->LoadPersistentObjects(err, nullptr);
        if (err.IsError())
            return nullptr;
        // Dropped before the new model is made, so that it does not work from template data cached
        // for the first entity.
        qkn::EntityVkrContext::ClearTemplateCaches();
        return qkn::data::VkrBackedDataModel::ResetDataModel(reloaded, "W2W3PAYROLL");
    }
    std::unique_ptr<zfeFormEngine> engine;
    zccEntityList* list = nullptr;
    zccEntity* entity = nullptr;
    zccValueFormSet* formSet = nullptr;
    // Sorted by text, not by copy number. Tests that take *uuids.begin() get one of the three W-2s
    // but cannot tell which, so they must not count on its name or wages.
    std::set<std::string> uuids;
};

TEST_F(SampleMef, TheEmployersFormsReadAsMefValuesUnderTheirCopies)
{
    // Goes through the provider on the bus and the entity's name, where the other tests take the
    // model from the class directly.
    auto* provider = Velanor::Osk::Vmo::ApiBus::TryResolve<qkn::data::IDataModelProvider>();
    ASSERT_NE(provider, nullptr);
    qkn::data::IDataModel* model = provider->GetDataModel(entity->GetName(), "W2W3PAYROLL");
    ASSERT_NE(model, nullptr);
    const std::vector<qkn::data::InstanceValue> values = model->GetValues("/Return/ReturnData", nullptr);
    std::set<std::string> got;
    // Path and value are joined into one string, so a single count checks that the right value
    // stands under the right copy.
    for (const auto& v : values)
        got.insert(v.GetXPath() + "=" + v.GetValue());
    for (const std::string& uuid : uuids)
        EXPECT_EQ(got.count("/Return/ReturnData/IRSW2[" + uuid + "]/EmployerNm=Sample Employer Inc."), 1u) << uuid;
    std::set<std::string> wages;
    // The second condition keeps wages under other forms, such as the W-3, out of the set.
    for (const auto& v : values)
        if (v.GetXPath().find("/WagesAmt") != std::string::npos && v.GetXPath().find("IRSW2") != std::string::npos)
            wages.insert(v.GetValue());
    // Equal values would collapse in a set, so three entries also show that the copies kept
    // different wages.
    EXPECT_EQ(wages, (std::set<std::string>{"40001.00", "40002.00", "40003.00"}));
    EXPECT_EQ(got.count("/Return/ReturnData/IRSW3/EmployerNm=Sample Employer Inc."), 1u);
    EXPECT_EQ(model->GetPopulatedInstances("/Return/ReturnData/IRSW2").size(), 3u);

    const std::string xml = qkn::MefUtilities::InstanceValuesToXml(values);
    size_t copies = 0;
    // Matches opening tags only, because a closing tag has a slash after the bracket. Searching
    // from at + 1 moves past the current match.
    for (size_t at = xml.find("<IRSW2"); at != std::string::npos; at = xml.find("<IRSW2", at + 1))
        ++copies;
    EXPECT_EQ(copies, 3u) << xml;
    for (const std::string& uuid : uuids)
        EXPECT_NE(xml.find(uuid), std::string::npos) << xml;
}

std::set<std::string> UuidsIn(const std::string& xml)
{
    std::set<std::string> out;
    const std::string open = "<IRSW2 uuid=\"";
    // Cuts out the text between the quotes. With the tag at position 0 the prefix takes 13
    // characters, the closing quote of a 36-character uuid is at 49, and 49 - 13 gives the length.
    // Repeated uuids collapse, so the size of the result counts distinct copies.
    for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1))
        out.insert(xml.substr(at + open.size(), xml.find('"', at + open.size()) - at - open.size()));
    return out;
}

TEST_F(SampleMef, TheUuidsSurviveStoreAndReload)
{
    const std::string before =
        qkn::MefUtilities::InstanceValuesToXml(VkrBackedDataModelOf(entity)->GetValues("/Return/ReturnData", nullptr));
    EXPECT_EQ(UuidsIn(before), uuids);

    // Much the same steps as SaveAndReload, written out so that saving and loading are asserted
    // separately.
    zccValueFormSet::InstallAsFormSetClass();
    zpError err(0);
    const zosPath path(err, fvtest::FrameworkPath(mFolder + "/employer.dat").c_str());
    entity->SaveToFile(err, path);
    ASSERT_EQ(err.GetCode(), 0);
    auto* reloaded = new zccEntity(err, list, nullptr);
    reloaded->AttachFile(err, path);
    reloaded->LoadFormSets(err, nullptr, nullptr, 0, 0, 0);
    reloaded->LoadPersistentObjects(err, nullptr);
    ASSERT_EQ(err.GetCode(), 0);
    qkn::EntityVkrContext::ClearTemplateCaches();
    qkn::data::VkrBackedDataModel* model = qkn::data::VkrBackedDataModel::ResetDataModel(reloaded, "W2W3PAYROLL");
    // Makes sure the second reading comes from the loaded entity; if the model still served the
    // first one, the comparison below would hold without proving anything.
    ASSERT_EQ(model->GetEntity(), reloaded);
    const std::string after = qkn::MefUtilities::InstanceValuesToXml(model->GetValues("/Return/ReturnData", nullptr));
    // Compares the whole XML, so a changed value, uuid or order of elements fails as well.
    EXPECT_EQ(after, before);
}


qkn::data::InstanceValue MefValue(const std::string& path, const std::string& text)
{
    qkn::data::InstanceValue value(path);
    value.SetValue(text);
    return value;
}

// Debug output of every domain, kept as lines.
class DebugLogger : public fvtest::RecordingLogger {
public:
    // Takes the current logger off the bus and remembers it, then puts itself in its place. The
    // lines are thus collected for as long as the object lives.
    DebugLogger() : previous(Velanor::Osk::Vmo::ApiBus::Unregister<Velanor::Osk::Vmo::Logging::ILogger>())
    {
        Velanor::Osk::Vmo::ApiBus::Register<Velanor::Osk::Vmo::Logging::ILogger>(this);
    }
    ~DebugLogger() override
    {
        // Removes itself before putting the old logger back, and leaves the bus without one if
        // there was none before.
        Velanor::Osk::Vmo::ApiBus::Unregister<Velanor::Osk::Vmo::Logging::ILogger>();
        if (previous != nullptr)
            Velanor::Osk::Vmo::ApiBus::Register<Velanor::Osk::Vmo::Logging::ILogger>(previous);
    }
    Velanor::Osk::Vmo::Logging::ILogger* previous;
};

TEST_F(SampleMef, ANewEmployeeComesInAsMefValuesWithItsUuid)
{
    const std::string uuid = "4c1d2e3f-5a6b-4c7d-8e9f-0a1b2c3d4e5f";
    const std::string w2 = "/Return/ReturnData/IRSW2[" + uuid + "]";
    const std::vector<qkn::data::InstanceValue> values{MefValue(w2 + "/EmployeeSSN", "567-89-1234"),
                                                       MefValue(w2 + "/EmployeeLastNm", "Ashworth"),
                                                       MefValue(w2 + "/WagesAmt", "48750.25")};
    qkn::data::VkrBackedDataModel* model = VkrBackedDataModelOf(entity);
    // Created before the writes so that their log lines are among those searched for the SSN.
    DebugLogger logger;
    // The copy is created under the uuid in the paths first; the values are written into it
    // afterwards.
    model->CreateInstances(values, {});
    model->SetValues(values);
    // A value the field refuses fails with the address, and the logs and the text keep the SSN cut.
    std::string refused;
    try {
        // The trailing letter makes the amount unreadable, while its digits are those of the SSN
        // above without dashes. A message or log line that quoted the refused text in full would
        // be caught by the searches below.
        model->SetValues({MefValue(w2 + "/WagesAmt", "567891234x")});
    } catch (const qkn::QknException& e) {
        refused = e.what();
    }
    // Also fails when nothing was thrown, since refused is then still empty. The address names the
    // form and field behind the path: WagesAmt of this copy is WAGES in W2.
    EXPECT_NE(refused.find("Cannot set field value for: W2W3PAYROLL$W2[" + uuid + "].WAGES"), std::string::npos)
        << refused;
    for (const std::string& line : logger.lines) {
        EXPECT_EQ(line.find("567891234"), std::string::npos) << line;
        EXPECT_EQ(line.find("567-89-1234"), std::string::npos) << line;
    }
    EXPECT_EQ(refused.find("567891234"), std::string::npos) << refused;
    const std::string xml = qkn::MefUtilities::InstanceValuesToXml(model->GetValues("/Return/ReturnData", nullptr));
    // The three W-2s of the set-up and the new one.
    EXPECT_EQ(UuidsIn(xml).size(), 4u) << xml;
    EXPECT_NE(xml.find("<WagesAmt>48750.25</WagesAmt>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<EmployeeLastNm>Ashworth</EmployeeLastNm>"), std::string::npos) << xml;
    EXPECT_EQ(model->GetValue(w2 + "/WagesAmt").GetValue(), "48750.25");
}

TEST_F(SampleMef, ARestoreRefusesANonLeafAndWritesWithoutLastAttributes)
{
    qkn::data::VkrBackedDataModel* model = VkrBackedDataModelOf(entity);
    const std::string w2 = "/Return/ReturnData/IRSW2[" + *uuids.begin() + "]";
    // The path stops at the W-2 itself and names no field below it, so there is no single value to
    // restore.
    EXPECT_THROW(model->RestoreValue({MefValue(w2, "x")}, {}), qkn::RestoreNonLeafInstanceDataModelException);
    DebugLogger logger;
    // The second list, which would carry the last value and its attributes, is empty. The value is
    // written all the same, and the gap shows only as a warning.
    model->RestoreValue({MefValue(w2 + "/WagesAmt", "123.45")}, {});
    EXPECT_EQ(model->GetValue(w2 + "/WagesAmt").GetValue(), "123.45");
    bool warned = false;
    // The level stands at the start of a recorded line, so position 0 is required and the word
    // elsewhere in a message does not count.
    for (const std::string& line : logger.lines)
        warned = warned || (line.find("WARN") == 0 &&
                            line.find("Missing LastValue/Value, LastValue/Attributes information.") !=
                                std::string::npos);
    EXPECT_TRUE(warned);
}


TEST_F(SampleMef, BoxTwelveAndTheStateRowsAreGroupsAndBoxThirteenIsACheckBox)
{
    qkn::data::VkrBackedDataModel* model = VkrBackedDataModelOf(entity);
    const std::string w2 = "/Return/ReturnData/IRSW2[" + *uuids.begin() + "]";
    const std::string code = w2 + "/EmployersUseGrp[9d8c7b6a-5f4e-4d3c-8b2a-1f0e9d8c7b6a]";
    const std::string state = w2 + "/W2StateLocalTaxGrp[1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d]";
    // Neither group row exists yet and none is created beforehand: writing under a new uuid makes
    // the row. The code and amount share a uuid and so end up in the same row.
    model->SetValues({MefValue(code + "/EmployersUseCd", "DD"), MefValue(code + "/EmployersUseAmt", "1500.00"),
                      MefValue(state + "/StateAbbreviationCd", "OR"), MefValue(state + "/StateWagesAmt", "100.00"),
                      MefValue(w2 + "/RetirementPlanInd", "X")});
    const std::string xml = qkn::MefUtilities::InstanceValuesToXml(model->GetValues(w2, nullptr));
    EXPECT_NE(xml.find("<EmployersUseGrp uuid=\"9d8c7b6a-5f4e-4d3c-8b2a-1f0e9d8c7b6a\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<EmployersUseAmt>1500.00</EmployersUseAmt>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<StateWagesAmt>100.00</StateWagesAmt>"), std::string::npos) << xml;
    // Only the presence of the element is checked, not the text a checked box is written as.
    EXPECT_NE(xml.find("<RetirementPlanInd>"), std::string::npos) << xml;
    // A row of a group goes with its record: deleting the group row empties it.
    model->DeleteValues(code);
    const std::string after = qkn::MefUtilities::InstanceValuesToXml(model->GetValues(w2, nullptr));
    // The uuid is searched for in the whole W-2, so an empty group element left behind would fail
    // too.
    EXPECT_EQ(after.find("9d8c7b6a-5f4e-4d3c-8b2a-1f0e9d8c7b6a"), std::string::npos) << after;
}


TEST_F(SampleMef, ALastValueSurvivesStoreAndReloadAndGoesWithItsCopy)
{
    qkn::data::VkrBackedDataModel* model = VkrBackedDataModelOf(entity);
    const std::string w2 = "/Return/ReturnData/IRSW2[" + *uuids.begin() + "]";
    // Local wages are relevancy-controlled: their last value is kept through the load-time fixup.
    const std::string row = w2 + "/W2StateLocalTaxGrp[1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d]";
    const std::string wages = row + "/LocalWagesAndTipsAmt";
    // Metadata does not sit below its field but beside it: the parent's path, then QKNMetaData,
    // the field's name and the kind of metadata.
    const std::string last = row + "/QKNMetaData/LocalWagesAndTipsAmt/LastValue/Value";
    model->SetValues({MefValue(wages, "10.00"), MefValue(last, "9.00")});
    // Asks for the field's path with the LastValue kind and picks the metadata path out of the
    // answers. Gives "" when there is none, which is what the check after the deletion looks for.
    const auto lastValueOf = [&](qkn::data::VkrBackedDataModel* m) {
        std::string found;
        for (const auto& v : m->GetValues(wages, {"LastValue"}, nullptr))
            if (v.GetXPath() == last)
                found = v.GetValue();
        return found;
    };
    EXPECT_EQ(lastValueOf(model), "9.00");

    qkn::data::VkrBackedDataModel* reloaded = SaveAndReload("employer.dat");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(lastValueOf(reloaded), "9.00");

    // Deleting the copy through the data model takes its metadata along.
    model->DeleteValues(w2);
    // The deletion went to the first model, so its three copies become two; the reloaded entity is
    // not part of this check.
    EXPECT_EQ(model->GetPopulatedInstances("/Return/ReturnData/IRSW2").size(), 2u);
    EXPECT_EQ(lastValueOf(model), "");
}

TEST_F(SampleMef, TheSsnFieldAnswersItsMaskTypeAndTheSourcesOfAValueAreItsFlags)
{
    qkn::data::VkrBackedDataModel* model = VkrBackedDataModelOf(entity);
    const std::string w2 = "/Return/ReturnData/IRSW2[" + *uuids.begin() + "]";
    model->SetValues({MefValue(w2 + "/EmployeeSSN", "567-89-1234")});
    std::map<std::string, std::string> got;
    for (const auto& v : model->GetValues(w2 + "/EmployeeSSN", {"PIIMaskType"}, nullptr))
        got[v.GetXPath()] = v.GetValue();
    // Looking up an absent path in the map adds an empty string, so a missing mask type fails the
    // comparison instead of throwing.
    EXPECT_EQ(got[w2 + "/QKNMetaData/EmployeeSSN/PIIMaskType"], "SSNLast4");
    size_t masks = 0;
    for (const auto& v : model->GetValues(w2 + "/EmployerNm", {"PIIMaskType"}, nullptr))
        masks += v.GetXPath().find("PIIMaskType") != std::string::npos ? 1 : 0;
    // The employer's name is not masked, so even a direct request for its mask type brings
    // nothing.
    EXPECT_EQ(masks, 0u);

    // A value-source PUT sets the field's flag; a GET reads the flags back in their order.
    model->SetValues({MefValue(w2 + "/QKNMetaData/WagesAmt/Attributes/Estimated", "true")});
    std::vector<std::string> sources;
    // Keeps what follows the last slash, so a path ending in "/Attributes/Estimated" with value
    // true becomes "Estimated=true".
    for (const auto& v : model->GetValues(w2 + "/WagesAmt", {"ValueSource"}, nullptr))
        if (v.GetXPath().find("/Attributes/") != std::string::npos)
            sources.push_back(v.GetXPath().substr(v.GetXPath().rfind('/') + 1) + "=" + v.GetValue());
    // Exactly one, so a flag reported twice fails as well.
    EXPECT_EQ(std::count(sources.begin(), sources.end(), "Estimated=true"), 1);
    EXPECT_EQ(std::count(sources.begin(), sources.end(), "Computed=true"), 0);
}


TEST_F(SampleMef, ValueSourceAttributesSetThroughMetadataSurviveStoreAndReload)
{
    qkn::data::VkrBackedDataModel* model = VkrBackedDataModelOf(entity);
    const std::string w2 = "/Return/ReturnData/IRSW2[" + *uuids.begin() + "]";
    const std::string attributes = w2 + "/QKNMetaData/WagesAmt/Attributes/";
    model->SetValues({MefValue(attributes + "Converted", "true"), MefValue(attributes + "Overridden", "true")});
    // Takes back one of the two flags just set, leaving Overridden alone to be found.
    model->SetValues({MefValue(attributes + "Converted", "false")});
    const auto sourcesOf = [&](qkn::data::VkrBackedDataModel* m) {
        std::vector<std::string> found;
        // rfind from position 0 can match only at the start, which makes this a test for the
        // prefix. The flag's name is what remains behind it.
        for (const auto& v : m->GetValues(w2 + "/WagesAmt", {"ValueSource"}, nullptr))
            if (v.GetXPath().rfind(attributes, 0) == 0)
                found.push_back(v.GetXPath().substr(attributes.size()) + "=" + v.GetValue());
        return found;
    };
    // A flag that was taken back disappears from the answer; it is not reported as
    // "Converted=false".
    EXPECT_EQ(sourcesOf(model), std::vector<std::string>{"Overridden=true"});

    qkn::data::VkrBackedDataModel* reloaded = SaveAndReload("sources.dat");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(sourcesOf(reloaded), std::vector<std::string>{"Overridden=true"});
}

TEST_F(SampleMef, DeletingAFormOfAnEntityWithoutADataModelTakesItsMetadataAlong)
{
    // Another entity's data model keeps the form-deletion receiver registered.
    zpError err(0);
    auto* other = new zccEntity(err, list, nullptr);
    ASSERT_TRUE(err.IsOK());
    ASSERT_NE(VkrBackedDataModelOf(other), nullptr);
    const std::string key = entity->GetName() + ":W2W3PAYROLL";
    // The case depends on this: nothing before this line may ask for the data model of the
    // fixture's entity, as that would register it under this key.
    ASSERT_EQ(Velanor::Osk::Vmo::ApiBus::TryResolve<qkn::data::IDataModel>(key), nullptr);
    // The form id is padded with blanks to eight characters here.
    auto* w2 = static_cast<zccForm*>(formSet->FindForm("W2      ", 1));
    ASSERT_NE(w2, nullptr);
    const std::string row = "/Return/ReturnData/IRSW2[" + w2->GetUUIDText() + "]";
    auto* store = qkn::MetaDataKeyValuePersistentObject::FindOrCreate(entity);
    // Written straight into the entity's metadata store, because going through a data model would
    // create the very model that must not exist yet.
    ASSERT_TRUE(store->SetValue(MefValue(row + "/QKNMetaData/WagesAmt/LastValue/Value", "1.00"), "QKNMetaData",
                                "LastValue"));
    const size_t before = store->GetAllValues().size();
    w2->Delete(err);
    EXPECT_TRUE(err.IsOK());
    // The deletion itself brought up a model for this entity, which was not there before.
    EXPECT_NE(Velanor::Osk::Vmo::ApiBus::TryResolve<qkn::data::IDataModel>(key), nullptr);
    for (const auto& v : store->GetAllValues())
        EXPECT_EQ(v.GetXPath().find(row), std::string::npos) << v.GetXPath();
    // The loop above would also pass if the stored paths were spelled differently from row; the
    // smaller count shows that an entry really went.
    EXPECT_LT(store->GetAllValues().size(), before);
}

// The sample host's own run, checked as scripts/demo checks its MeF XML.
TEST_F(SampleMef, TheSampleHostWritesTheCopiesAndAddsTheNewEmployee)
{
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmllint is needed";
    const std::string out = mFolder + "/host";
    // A folder of its own keeps the host's output apart from the template the fixture wrote to
    // mFolder. The call gives false if the folder already exists, so old output cannot be mistaken
    // for new.
    ASSERT_TRUE(std::filesystem::create_directory(out));
    const std::string command = std::string(FV_SAMPLE_HOST) + " " + FV_FORMOVAR_LIBRARY + " " +
                                FV_SAMPLE_TEMPLATES_DIR + " " + out + " >" + out + "/log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(out + "/log");
    const std::string file = out + "/W2W3-mef.xml";
    // With --noout nothing is printed, and the exit status alone tells whether the XML is well
    // formed.
    EXPECT_EQ(std::system(("xmllint --noout " + file).c_str()), 0);
    const std::string xml = ReadText(file);
    struct stat info {};
    // Written again after the fourth employee came in as MeF XML, with the file's uuid.
    const std::set<std::string> all = UuidsIn(xml);
    EXPECT_EQ(all.size(), 4u) << xml;
    EXPECT_EQ(all.count("4c1d2e3f-5a6b-4c7d-8e9f-0a1b2c3d4e5f"), 1u) << xml;
    EXPECT_NE(xml.find("<EmployeeLastNm>Ashworth</EmployeeLastNm>"), std::string::npos) << xml;
    for (const char* wages : {"<WagesAmt>52345.00</WagesAmt>", "<WagesAmt>41876.50</WagesAmt>",
                              "<WagesAmt>61200.00</WagesAmt>"})
        EXPECT_NE(xml.find(wages), std::string::npos) << wages;
    // Every W-2 carries its employee's street and city, the three the host made and the one from MeF.
    std::vector<std::pair<std::string, std::string>> addresses{{"31 Willow Court", "Bend, OR 97701"}};
    for (const SampleEmployee& e : kSampleEmployees)
        addresses.emplace_back(e.address, e.city);
    for (const auto& [street, city] : addresses) {
        EXPECT_NE(xml.find("<EmployeeAddressTxt>" + street + "</EmployeeAddressTxt>"), std::string::npos) << street;
        EXPECT_NE(xml.find("<EmployeeCityTxt>" + city + "</EmployeeCityTxt>"), std::string::npos) << city;
    }
    std::set<std::string> reloaded = UuidsIn(ReadText(out + "/W2W3-mef-reloaded.xml"));
    // This file holds three copies and not the employee who came in later, yet each of its uuids
    // must appear in the final file: the copies kept their identity.
    EXPECT_EQ(reloaded.size(), 3u);
    for (const std::string& uuid : reloaded)
        EXPECT_EQ(all.count(uuid), 1u) << uuid;
    const std::string pdf = out + "/W2-with-new-employee.pdf";
    ASSERT_EQ(::stat(pdf.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Without pdftotext only the checks on the printed text are left out; the rest of the test
    // still runs.
    if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
        ASSERT_EQ(std::system(("pdftotext -layout " + pdf + " " + out + "/new.txt").c_str()), 0);
        const std::string text = ReadText(out + "/new.txt");
        EXPECT_NE(text.find("Ashworth"), std::string::npos);
        // The same amount is 48750.25 in MeF values and has a thousands comma on the printed form.
        EXPECT_NE(text.find("48,750.25"), std::string::npos);
        for (const auto& [street, city] : addresses) {
            EXPECT_NE(text.find(street), std::string::npos) << street;
            EXPECT_NE(text.find(city), std::string::npos) << city;
        }
        // The employee's full SSN must not be readable on the printed W-2.
        EXPECT_EQ(text.find("567-89-1234"), std::string::npos);
    }
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

} // namespace
