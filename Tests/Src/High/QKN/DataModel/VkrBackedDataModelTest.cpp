// The VKR-backed data model: its operation frame, the registry, the metadata paths, the reads and the provider.
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/QKN/DataModel/qknProvid.h"
#include "Src/QKN/MetaData/src/MetaData.h"
#include "Src/High/QKN/Mapping/qknMappingMgr.h"
#include "Src/High/QKN/Mapping/qknMefCtx.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/High/QKN/MetaData/qknMetaDataStore.h"
#include "Src/QKN/DataModel/src/QknException.h"
#include "System/src/ApiBus.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/FE/FormEng/feEngineFixture.h"

namespace {

using qkn::data::HandlerIds;
using qkn::data::InstanceValue;
using qkn::data::VkrBackedDataModel;
using Texts = std::vector<std::string>;
using Values = std::vector<InstanceValue>;

// Setting the text is what makes HasValue true; an InstanceValue built from a path alone is an
// instance without a value. The tests depend on that difference.
InstanceValue Value(const std::string& path, const std::string& text)
{
    InstanceValue v(path);
    v.SetValue(text);
    return v;
}

// Turns a list into "path=value" texts, or the bare path where there is no value, so one
// comparison checks paths, values and order. An empty value stays distinct from none: "/A/B="
// against "/A/B".
Texts PathsOf(const Values& values)
{
    Texts out;
    for (const auto& v : values)
        out.push_back(v.GetXPath() + (v.HasValue() ? "=" + v.GetValue() : ""));
    return out;
}

// Answers one handler id from the entity's metadata store; counts the questions.
class StoreHandler : public qkn::data::MetaDataHandler {
public:
    // FindOrCreate hands out the store that belongs to the entity, so the handler sees what a test
    // put there through Keep. The counter is only pointed at and must outlive the handler.
    StoreHandler(zccEntity* entity, std::string handlerId, int* asked)
        : store(qkn::MetaDataKeyValuePersistentObject::FindOrCreate(entity)), id(std::move(handlerId)), count(asked)
    {
    }
    std::string GetId() const override { return id; }
    bool ClaimsPath(const std::string& path) const override
    {
        // A plain substring test: the id may stand anywhere in the path as long as a slash comes
        // before it.
        return path.find("/" + id) != std::string::npos;
    }
    Values GetMetaData(const std::string& path, const Values&, bool isMetaData,
                       qkn::data::MetaDataRequestOptions& options) override
    {
        ++*count;
        // A metadata path is looked up as it is. A data path is first turned into the path of its
        // metadata: with the id IsRelevant, /R/First/Tips becomes
        // /R/First/QKNMetaData/Tips/IsRelevant.
        const std::string asked = isMetaData ? path : qkn::data::Instance(path).GetXPathInContainer("QKNMetaData", id);
        return store->GetValues(asked, "QKNMetaData", id, options);
    }
    qkn::MetaDataKeyValuePersistentObject* store;
    std::string id;
    int* count;
};

// Claims its own id's paths and answers every one of them with two values.
class TwiceHandler : public qkn::data::MetaDataHandler {
public:
    std::string GetId() const override { return "Twice"; }
    bool ClaimsPath(const std::string& path) const override { return path.find("/Twice") != std::string::npos; }
    // Two answers for a single path provoke the failure of a read that expects one value.
    Values GetMetaData(const std::string& path, const Values&, bool, qkn::data::MetaDataRequestOptions&) override
    {
        return {Value(path + "[1]", "1"), Value(path + "[2]", "2")};
    }
};

// A caller's entity context that counts how often its value cache is cleared.
class CountingContext : public qkn::EntityVkrContext {
public:
    using EntityVkrContext::EntityVkrContext;
    // Counts first and then clears as usual, so the model works on this context as on an ordinary
    // one.
    void ClearValueCache() override
    {
        ++clears;
        EntityVkrContext::ClearValueCache();
    }
    int clears = 0;
};

// Puts eighteen fillers, s0 to s17, before the code, which makes the code the nineteenth string.
// It has to equal the part before the $ in the vkr paths of the mappings.
std::string SetStrings(const std::string& code)
{
    std::string out = "<strings id=\"7000\">";
    for (int i = 0; i < 18; ++i)
        out += "<s>s" + std::to_string(i) + "</s>";
    return out + "<s>" + code + "</s></strings>";
}

// Two W-2 copies with wages and tips, a third copy left empty.
class DataModelOverFormData : public fvtest::ValueWorld {
protected:
    // The template caches are static and outlive a test, so they are emptied before this test's
    // template is opened; otherwise entries of an earlier template could answer. The model comes
    // last because it needs both the open entity and the mapping manager.
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        zccRegisterPersistentClasses();
        qkn::EntityVkrContext::ClearTemplateCaches();
        const std::string w2 = R"(<fields id="1900"><field id="WAGES" kind="11"/><field id="TIPS" kind="11"/></fields>)";
        Write("qs.tpl", fvtest::Template(fvtest::HeaderHome(1, "QS", 1, SetStrings("W2SET")) +
                                         fvtest::FormHome(2, "W2", "QS", 1, 1, w2, "copyType=\"2\" maxCopies=\"9\"")));
        Open("QS");
        for (uint16_t copy : {1, 2, 3}) {
            zccValueForm* form = Top("W2", copy);
            ASSERT_NE(form, nullptr);
            zpError err(0);
            // The amount encodes its origin: 100000 * copy + field. Copy 1 holds 100001 and
            // 100002, read back as 1000.01 for the wages and 1000.02 for the tips; copy 2 has
            // wages of 2000.01. Copy 3 exists but gets no values.
            for (uint16_t field : {1, 2})
                if (copy < 3)
                    form->SetValue(err, field, 0, new zccValue(err, 11, 100000u * copy + field, 0), 0, nullptr, 0,
                                   0xFFFF, 0xFF);
            ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
            // Collected in the order of the copies but counted from 0, so uuids[0] belongs to copy
            // 1.
            uuids.push_back(form->GetUUIDText());
        }
        // With [uuid_w] a mapping applies to each copy, so a path without a uuid can give several
        // values. /R/First/Tips is tied to copy 1 and gives the tests a path with exactly one
        // value.
        manager = qkn::MappingMgr::FromArtifact(R"(<Artifact><MappingDefinitions>
            <Mapping mef="/R/W2[uuid_w]/Wages" vkr="W2SET$W2[uuid_w].WAGES"/>
            <Mapping mef="/R/W2[uuid_w]/Tips" vkr="W2SET$W2[uuid_w].TIPS"/>
            <Mapping mef="/R/First/Tips" vkr="W2SET$W2[1].TIPS"/>
            <FormMapping mef="/R/W2[uuid_w]" vkr="W2SET$W2[uuid_w]"/>
            </MappingDefinitions></Artifact>)");
        // The model gets plain pointers to the entity and the manager, so both have to outlive it.
        model = std::make_unique<VkrBackedDataModel>(mEntity.get(), manager.get());
        for (const char* id : {"IsRelevant", "LastValue", "MefInputValue"})
            model->GetMetaDataMgr().AddHandler(std::make_unique<StoreHandler>(mEntity.get(), id, &asked));
    }
    // The model goes first because it points into the entity that the base class takes down. The
    // caches are emptied again so that nothing of this template reaches the next test.
    void TearDown() override
    {
        model.reset();
        qkn::EntityVkrContext::ClearTemplateCaches();
        fvtest::ValueWorld::TearDown();
    }
    // Writes straight into the store, past the handlers, and so does not change the count in
    // asked. A failed assertion here ends only this helper, not the calling test.
    void Keep(const std::string& path, const std::string& text, const std::string& id)
    {
        ASSERT_TRUE(Store()->SetValue(Value(path, text), "QKNMetaData", id));
    }
    qkn::MetaDataKeyValuePersistentObject* Store()
    {
        return qkn::MetaDataKeyValuePersistentObject::FindOrCreate(mEntity.get());
    }
    // Takes the index into uuids and not the copy number: W2(0) is copy 1, and W2(2) is the empty
    // copy 3.
    std::string W2(size_t copy) const { return "/R/W2[" + uuids[copy] + "]"; }

    // Declared before the model, so that it is destroyed after it.
    std::unique_ptr<qkn::MappingMgr> manager;
    std::unique_ptr<VkrBackedDataModel> model;
    Texts uuids;
    // One total for the three store handlers together, counted since SetUp.
    int asked = 0;
};

// ------------------------------------------------------------------ the frame

TEST_F(DataModelOverFormData, WithoutAContextATemporaryEntityContextServesAndGoes)
{
    // The read needs a vkr context and makes one for itself. Both getters must be null again
    // afterwards, since a temporary left behind would be a dangling pointer.
    EXPECT_EQ(PathsOf(model->GetValues(W2(1) + "/Wages", nullptr)), (Texts{W2(1) + "/Wages=2000.01"}));
    EXPECT_EQ(model->GetVkrContext(), nullptr);
    EXPECT_EQ(model->GetMefContext(), nullptr);
    EXPECT_EQ(model->GetValue("/R/First/Tips").GetValue(), "1000.02");
    EXPECT_EQ(model->GetVkrContext(), nullptr);
}

TEST_F(DataModelOverFormData, ACallersContextIsUsedKeptAndItsCacheCleared)
{
    CountingContext context(mEntity.get());
    model->SetVkrContext(&context);
    (void)model->GetValues(W2(0) + "/Tips", nullptr);
    EXPECT_EQ(model->GetVkrContext(), &context);
    // A lower bound, since only too few clearings would let stale values through. This count also
    // includes whatever setting the context caused; the second read is measured from a fresh
    // start.
    EXPECT_GE(context.clears, 2);
    const int before = context.clears;
    (void)model->GetValue(W2(0) + "/Tips");
    EXPECT_GE(context.clears, before + 2);
}

TEST_F(DataModelOverFormData, AfterAThrowTheContextsAndTheCurrentModelAreAsTheyWere)
{
    CountingContext context(mEntity.get());
    qkn::InstanceValueListMefContext mef({});
    VkrBackedDataModel other(mEntity.get(), manager.get());
    // The current model is static state. Making another model current shows that a read puts back
    // what it found and does not just clear it.
    VkrBackedDataModel::SetCurrent(&other);
    // Runs once without a context, where the model has to make a temporary one, and once with the
    // caller's, as each case has its own state to restore.
    for (qkn::IVkrContext* vkr : {static_cast<qkn::IVkrContext*>(nullptr), static_cast<qkn::IVkrContext*>(&context)}) {
        model->SetVkrContext(vkr);
        model->SetMefContext(&mef);
        // The path lacks the leading slash of the mapped ones, and both kinds of read throw for
        // it.
        EXPECT_THROW((void)model->GetValue("R/W2/Wages"), qkn::QknException);
        EXPECT_THROW((void)model->GetValues("R/W2/Wages", {"IsRelevant"}, nullptr), qkn::QknException);
        Keep("/R/Two/QKNMetaData/A/IsRelevant", "x", "IsRelevant");
        Keep("/R/Two/QKNMetaData/A/IsRelevant[2]", "y", "IsRelevant");
        EXPECT_EQ(model->GetVkrContext(), vkr);
        EXPECT_EQ(model->GetMefContext(), &mef);
        EXPECT_EQ(VkrBackedDataModel::GetCurrent(), &other);
    }
    // The other model is a local of this test, so the static pointer to it has to be cleared
    // before it is destroyed.
    VkrBackedDataModel::SetCurrent(nullptr);
}

TEST_F(DataModelOverFormData, MissingContextsAreNamedWithTheirSetter)
{
    // The text is compared as a whole because it tells the caller which setter was left out.
    try {
        model->EnsureMefContext();
        FAIL() << "no throw";
    } catch (const qkn::MissingMefContextDataModelException& e) {
        EXPECT_EQ(std::string(e.what()), "Error: Data model has not been properly initialized for use.\n"
                                         "Please provide an appropriate IMefContext via: SetMefContext()\n");
    }
    EXPECT_THROW(model->EnsureVkrContext(), qkn::MissingVkrContextDataModelException);
}

// ------------------------------------------------------------------ metadata paths

TEST(MetaDataPaths, EachHandlerGivesItsPathsInSetOrder)
{
    // The last element of the path is split off and the metadata goes beneath its parent.
    // FieldAttributes stands directly under the parent and yields three paths; LastValue goes
    // through QKNMetaData and yields one.
    EXPECT_EQ(VkrBackedDataModel::MetaDataPathsFor("/A/B", {"FieldAttributes", "LastValue"}),
              (Texts{"/A/FieldAttributes/B/Covered", "/A/FieldAttributes/B/HaveAny", "/A/FieldAttributes/B/HaveAnyMore",
                     "/A/QKNMetaData/B/LastValue/Value"}));
    // Only the last element moves behind QKNMetaData, however deep the path is: /Return/IRS1040
    // stays in front.
    EXPECT_EQ(VkrBackedDataModel::MetaDataPathsFor("/Return/IRS1040/WagesAmt", {"IsRelevant"}),
              (Texts{"/Return/IRS1040/QKNMetaData/WagesAmt/IsRelevant"}));
}

TEST(MetaDataPaths, CompletionAddsWhatIsMissingAndNothingForMetadata)
{
    // B already has its IsRelevant, so only its MefInputValue is added, at the end. The entry for
    // C is metadata itself and gets nothing, although its MefInputValue is absent too.
    Values values{Value("/A/B", "1"), InstanceValue("/A/QKNMetaData/B/IsRelevant"),
                  InstanceValue("/A/QKNMetaData/C/IsRelevant")};
    VkrBackedDataModel::AddMetaDataInstances(values, {"IsRelevant", "MefInputValue"});
    EXPECT_EQ(PathsOf(values), (Texts{"/A/B=1", "/A/QKNMetaData/B/IsRelevant", "/A/QKNMetaData/C/IsRelevant",
                                      "/A/QKNMetaData/B/MefInputValue"}));
    // An added entry marks the place of an answer and carries no value.
    EXPECT_FALSE(values.back().HasValue());
}

TEST(MetaDataPaths, CompletionAddsForEachDataValueOfTheList)
{
    // The same path twice, once with a value and once without. Each data entry brings its own
    // metadata path, so the addition appears twice: what is missing is judged against the list as
    // it came in, not against entries just added.
    Values values{Value("/A/B", "1"), InstanceValue("/A/B")};
    VkrBackedDataModel::AddMetaDataInstances(values, {"IsRelevant"});
    EXPECT_EQ(PathsOf(values),
              (Texts{"/A/B=1", "/A/B", "/A/QKNMetaData/B/IsRelevant", "/A/QKNMetaData/B/IsRelevant"}));
}

TEST(MetaDataPaths, TheLastValueNeedsBothParts)
{
    InstanceValue value;
    InstanceValue attributes;
    // The result is false without the attributes, yet the part that was found is handed out all
    // the same. Callers must go by the result and not by a filled value.
    EXPECT_FALSE(VkrBackedDataModel::FindLastValueParts({Value("/A/QKNMetaData/B/LastValue/Value", "1")}, value,
                                                        attributes));
    EXPECT_EQ(value.GetValue(), "1");
    // The order of the parts does not matter, and of two values the first wins: 2 is taken, 3 is
    // ignored, and the 1 from the previous call is overwritten.
    EXPECT_TRUE(VkrBackedDataModel::FindLastValueParts(
        {Value("/A/QKNMetaData/B/LastValue/Attributes", "c"), Value("/A/QKNMetaData/B/LastValue/Value", "2"),
         Value("/A/QKNMetaData/B/LastValue/Value", "3")},
        value, attributes));
    EXPECT_EQ(value.GetValue(), "2");
    EXPECT_EQ(attributes.GetValue(), "c");
}

TEST_F(DataModelOverFormData, TheMefInputValueAnswersFalseUnlessIrrelevant)
{
    bool isMetaData = false;
    const InstanceValue empty("/R/X/Amt");
    // The stored text is 12, but the answer for the empty instance is the word false: the stored
    // value is not passed on.
    Keep("/R/X/QKNMetaData/Amt/MefInputValue", "12", "MefInputValue");
    InstanceValue answer = VkrBackedDataModel::ApplyMefInputValue(model->GetMetaDataMgr(), empty, isMetaData);
    EXPECT_TRUE(answer.HasValue());
    EXPECT_EQ(answer.GetValue(), "false");
    Keep("/R/X/QKNMetaData/Amt/IsRelevant", "false", "IsRelevant");
    // With relevance stored as false the instance comes back as it was, with its path and without
    // a value. An irrelevant field must not look answered.
    answer = VkrBackedDataModel::ApplyMefInputValue(model->GetMetaDataMgr(), empty, isMetaData);
    EXPECT_FALSE(answer.HasValue());
    EXPECT_EQ(answer.GetXPath(), "/R/X/Amt");
}

TEST_F(DataModelOverFormData, TwoMetadataValuesForOnePathFailTheSingleRead)
{
    model->GetMetaDataMgr().AddHandler(std::make_unique<TwiceHandler>());
    try {
        (void)model->GetValue("/R/W2/QKNMetaData/Wages/Twice");
        FAIL() << "no throw";
    } catch (const qkn::ExpectingSingleValueDataModelException& e) {
        const std::string text = e.what();
        // Compares the beginning only, since more text may follow the list of instances.
        EXPECT_EQ(text.rfind("Multiple values returned for: /R/W2/QKNMetaData/Wages/Twice\n"
                             "    instance: /R/W2/QKNMetaData/Wages/Twice[1]\n"
                             "    instance: /R/W2/QKNMetaData/Wages/Twice[2]\n",
                             0),
                  0u)
            << text;
        EXPECT_EQ(text.find("value: 1"), std::string::npos) << text; // no value lines without debug
    }
}

TEST_F(DataModelOverFormData, AMetadataPathReadsOneValueAndIgnoresHandlerIds)
{
    Keep("/R/First/QKNMetaData/Tips/IsRelevant", "true", "IsRelevant");
    // An entry put there by the caller shows whether a read replaces the list or adds to it.
    Values metadata{Value("/kept", "k")};
    // The path names its metadata itself, so the LastValue asked for is dropped and the caller's
    // list is not touched.
    const InstanceValue got = model->GetValue("/R/First/QKNMetaData/Tips/IsRelevant", {"LastValue"}, metadata);
    EXPECT_EQ(got.GetValue(), "true");
    EXPECT_EQ(PathsOf(metadata), (Texts{"/kept=k"}));
    // A data path appends the handlers' answers behind what the caller had.
    const InstanceValue tips = model->GetValue("/R/First/Tips", {"IsRelevant"}, metadata);
    EXPECT_EQ(tips.GetValue(), "1000.02");
    EXPECT_EQ(PathsOf(metadata), (Texts{"/kept=k", "/R/First/QKNMetaData/Tips/IsRelevant=true"}));
}

// ------------------------------------------------------------------ reads

TEST_F(DataModelOverFormData, EmptyFieldsComeBackOnlyAsInstances)
{
    // The field exists in copy 3 but holds nothing: GetValues leaves it out, while GetInstances
    // reports its path without a value.
    EXPECT_TRUE(model->GetValues(W2(2) + "/Wages", nullptr).empty());
    EXPECT_EQ(PathsOf(model->GetInstances(W2(2) + "/Wages", nullptr)), (Texts{W2(2) + "/Wages"}));
    // No relevance was stored for this field, so its metadata comes back as a bare path too.
    EXPECT_EQ(PathsOf(model->GetInstances(W2(2) + "/Wages", {"IsRelevant"}, true, nullptr)),
              (Texts{W2(2) + "/Wages", "/R/W2[" + uuids[2] + "]/QKNMetaData/Wages/IsRelevant"}));
}

TEST_F(DataModelOverFormData, TwoMappedValuesFailTheSingleReadNamingBoth)
{
    // Without a uuid the path fits the wages of copies 1 and 2. The message has to name both so
    // that the caller can choose one, and it leaves out the amounts.
    try {
        (void)model->GetValue("/R/W2/Wages");
        FAIL() << "no throw";
    } catch (const qkn::ExpectingSingleValueDataModelException& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("Multiple values returned for: /R/W2/Wages\n"), std::string::npos) << text;
        EXPECT_NE(text.find("    instance: " + W2(0) + "/Wages\n"), std::string::npos) << text;
        EXPECT_NE(text.find("    instance: " + W2(1) + "/Wages\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("value: 1000.01"), std::string::npos) << text;
    }
}

TEST_F(DataModelOverFormData, PopulatedInstancesAreTheCopiesCutToTheDepthAsked)
{
    // Four fields have values, wages and tips in each of two copies. Their paths are cut to the
    // depth of /R/W2 and duplicates merged, which leaves two instances; the empty third copy does
    // not appear.
    const std::vector<qkn::data::Instance> found = model->GetPopulatedInstances("/R/W2");
    Texts got;
    for (const auto& i : found)
        got.push_back(i.GetXPath());
    Texts want{W2(0), W2(1)};
    // The uuids need not sort in the order of the copies, whereas the result is expected in sorted
    // order.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

TEST_F(DataModelOverFormData, TheReadWithoutHandlersNeverAsksTheMetadata)
{
    // Stored so that there would be something to find: the value must stay out of the result
    // because nobody asked for it, not because it is absent.
    Keep("/R/First/QKNMetaData/Tips/IsRelevant", "true", "IsRelevant");
    qkn::data::MultiCopyInstanceNodeList list;
    EXPECT_EQ(PathsOf(model->GetValues("/R/First/Tips", &list)), (Texts{"/R/First/Tips=1000.02"}));
    EXPECT_EQ(asked, 0);
    // A handler that is no key-value handler keeps relevance from being asked.
    EXPECT_EQ(PathsOf(model->GetValues("/R/First/Tips", {"LastValue"}, &list)), (Texts{"/R/First/Tips=1000.02"}));
    // The one question went to LastValue, which had nothing stored, so the result is unchanged. A
    // second one would mean that relevance was asked too.
    EXPECT_EQ(asked, 1);
}

// With key-value handlers and a multi-copy list, relevance is asked once more, over the values read.
TEST_F(DataModelOverFormData, RelevanceIsAskedOverTheValuesAlone)
{
    // Claims no path and is still asked, because the read names its id. Its answer stands beside
    // the data value, which lets the test tell the two apart in what relevance is given.
    struct Probe : qkn::data::MetaDataHandler {
        std::string GetId() const override { return "Probe"; }
        bool IsKeyValueHandler() const override { return true; }
        bool ClaimsPath(const std::string&) const override { return false; }
        Values GetMetaData(const std::string& path, const Values&, bool, qkn::data::MetaDataRequestOptions&) override
        {
            return {Value(path + "/Probe", "p")};
        }
    };
    // Records the inputs of each question. Its own answer has a path that must not turn up in the
    // result, since the read asks for relevance without returning it.
    struct Relevance : qkn::data::MetaDataHandler {
        std::string GetId() const override { return "IsRelevant"; }
        bool ClaimsPath(const std::string&) const override { return false; }
        Values GetMetaData(const std::string&, const Values& inputs, bool, qkn::data::MetaDataRequestOptions&) override
        {
            seen.push_back(PathsOf(inputs));
            return {Value("/ignored", "x")};
        }
        std::vector<Texts> seen;
    };
    auto relevance = std::make_unique<Relevance>();
    // The handler is about to move into the manager, so a plain pointer is kept to look at its
    // records. It is valid as long as the model lives.
    Relevance* asks = relevance.get();
    model->GetMetaDataMgr().AddHandler(std::make_unique<Probe>());
    model->GetMetaDataMgr().AddHandler(std::move(relevance));
    EXPECT_EQ(PathsOf(model->GetValues("/R/First/Tips", {"Probe"}, nullptr)),
              (Texts{"/R/First/Tips=1000.02", "/R/First/Tips/Probe=p"}));
    // Without a multi-copy list there is no relevance question, even though a key-value handler
    // took part.
    EXPECT_TRUE(asks->seen.empty());
    qkn::data::MultiCopyInstanceNodeList list;
    EXPECT_EQ(PathsOf(model->GetValues("/R/First/Tips", {"Probe"}, &list)),
              (Texts{"/R/First/Tips=1000.02", "/R/First/Tips/Probe=p"}));
    // Exactly one question, and its input is the data value alone: /R/First/Tips/Probe=p, read in
    // the same call, is not passed along.
    EXPECT_EQ(asks->seen, (std::vector<Texts>{{"/R/First/Tips=1000.02"}}));
}

TEST_F(DataModelOverFormData, FormMappingsAreKnownByPath)
{
    // The form mapping is written with [uuid_w] but found by the path without it. Wages has a
    // field mapping only, so it does not count as a form.
    EXPECT_TRUE(model->HasFormMapping("/R/W2"));
    EXPECT_FALSE(model->HasFormMapping("/R/W2/Wages"));
}

TEST(MetaDataManager, ANullEntityIsRefused)
{
    try {
        qkn::data::MetaDataMgr refused(nullptr);
        FAIL() << "no exception";
    } catch (const qkn::MetaDataException& e) {
        EXPECT_NE(std::string(e.what()).find("Error: Cannot register metadata interfaces with a NULL entity"),
                  std::string::npos);
        // The place of the throw is looked for in the detailed message; what() is checked for the
        // reason.
        EXPECT_NE(e.GetDetailedMessage().find(" in Src/High/QKN/MetaData/MetaDataMgr at line: "), std::string::npos)
            << e.GetDetailedMessage();
    }
}

// Claims every path and answers with its own id.
class ClaimingHandler : public qkn::data::MetaDataHandler {
public:
    // The kind is chosen on construction, so one class can stand for handlers of both kinds.
    ClaimingHandler(std::string id, bool keyValue) : mId(std::move(id)), mKeyValue(keyValue) {}
    std::string GetId() const override { return mId; }
    bool IsKeyValueHandler() const override { return mKeyValue; }
    bool ClaimsPath(const std::string&) const override { return true; }
    std::vector<qkn::data::InstanceValue> GetMetaData(const std::string& path,
                                                      const std::vector<qkn::data::InstanceValue>&, bool,
                                                      qkn::data::MetaDataRequestOptions&) override
    {
        qkn::data::InstanceValue answer(path);
        // Answering with its own id lets a test read from the results which handler spoke, and in
        // which order.
        answer.SetValue(mId);
        return {answer};
    }

private:
    std::string mId;
    bool mKeyValue;
};

TEST_F(DataModelOverFormData, HandlersAnswerInTheOrderTheyWereMadeWhateverTheirKind)
{
    qkn::data::MetaDataMgr manager(mEntity.get());
    manager.AddHandler(std::make_unique<ClaimingHandler>("Other", false));
    manager.AddHandler(std::make_unique<ClaimingHandler>("KeyValued", true));
    // The manager made its standard handlers first; the added ones follow in the order they came.
    std::vector<qkn::data::InstanceValue> result;
    qkn::data::MetaDataRequestOptions options;
    bool all = false;
    // The ids are asked in the opposite order to the one in which the handlers were added, and the
    // key-value handler was added second. Other still answers first, so neither the order of the
    // ids nor the kind decides. The standard handlers are not named and stay silent.
    manager.GetMetaData(result, "/R/A", {}, {"KeyValued", "Other"}, &all, options);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0].GetValue(), "Other");
    const qkn::data::HandlerIds others = manager.GetNonKeyValueHandlerIds();
    EXPECT_EQ(others.count("Other"), 1u);
    EXPECT_EQ(others.count("KeyValued"), 0u);
}

TEST_F(DataModelOverFormData, ExpandedPathsGoIntoTheGivenTreeEvenWithoutHandlers)
{
    qkn::data::MetaDataMgr manager(mEntity.get());
    manager.AddHandler(std::make_unique<ClaimingHandler>("Other", false));
    // Three paths but two copies: both the wages and the tips of W2[1] lead to the node /R/W2[1],
    // so the tree ends up with two nodes.
    std::vector<std::string> expanded{"/R/W2[1]/Wages", "/R/W2[2]/Wages", "/R/W2[1]/Tips"};
    qkn::data::MetaDataRequestOptions options;
    options.expandedPaths = &expanded;
    qkn::data::MultiCopyInstanceNodeList tree;
    std::vector<qkn::data::InstanceValue> result;
    bool all = false;
    // No handler id is given, so the result stays empty although a handler that claims each path
    // is present. The tree is filled nevertheless.
    manager.GetMetaData(result, "/R/A", {}, {}, &all, options, &tree);
    EXPECT_TRUE(result.empty());
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0]->GetName(), "/R/W2[1]");
    EXPECT_EQ(tree[1]->GetName(), "/R/W2[2]");
}

// ------------------------------------------------------------------ registry and provider

const char* const kArtifact = R"(<mefMapping><MappingDefinitions>
<Mapping mef="/R/W2[uuid_w]/Wages" vkr="W2MCT$W2[uuid_w].WAGES"/>
<FormMapping mef="/R/W2[uuid_w]" vkr="W2MCT$W2[uuid_w]"/></MappingDefinitions></mefMapping>)"
                               R"(<mefElementTypes><R structure="group"><W2 structure="form"><Wages structure="field"/>)"
                               R"(</W2></R></mefElementTypes>)";

// Entry 13 holds the year, which GetTaxYear later returns, and the name comes nineteenth, after
// entries 0 to 17. Moving either would break the lookup by year or by name.
std::string Strings(const std::string& year, const std::string& name)
{
    std::string out = "<strings id=\"7000\">";
    for (int i = 0; i < 18; ++i)
        out += "<s>" + (i == 13 ? year : "s" + std::to_string(i)) + "</s>";
    return out + "<s>" + name + "</s></strings>";
}

// Runs a started engine with two form sets and two entities, because the registry and the provider
// can only be tested against live ones.
class DataModelRegistry : public fvtest::EngineFolders {
protected:
    void SetUp() override
    {
        EngineFolders::SetUp();
        // Each form set's engine content is an engine of its own: the ids give them different years.
        for (const char* name : {"W2MCT", "FDI"}) {
            // Compared as std::string, since == on two character pointers would compare addresses
            // and not text.
            const char* set = name == std::string("FDI") ? "S2025SF" : "S2026SA";
            Write(std::string(name) + ".1PT",
                  fvtest::Template(fvtest::HeaderHome(1, set, 1, Strings("2026", name) + kArtifact) +
                                   fvtest::FormHome(2, "W2", set, 1, 1)));
        }
        engine = std::make_unique<zfeFormEngine>();
        // The options have to be in place before Initialize, which reads them.
        engine->SetProgramOptions(QuietOptions());
        const zpError started = engine->Initialize(nullptr, 1, nullptr, nullptr, nullptr);
        ASSERT_EQ(started.GetCode(), 0) << Text(started);
        zpError err(0);
        // Both entities are created in the engine's own list. The fixture keeps plain pointers and
        // deletes neither.
        first = new zccEntity(err, engine->GetEntityList(), nullptr);
        second = new zccEntity(err, engine->GetEntityList(), nullptr);
        ASSERT_EQ(err.GetCode(), 0);
    }
    void TearDown() override
    {
        // A test may already have stopped and released the engine, and then there is nothing left
        // to terminate.
        if (engine) {
            EXPECT_EQ(engine->Terminate().GetCode(), 0);
        }
        engine.reset();
        EngineFolders::TearDown();
    }
    // Resolves the provider afresh on each call and gives null when none is registered, so a test
    // can also see it disappear.
    static qkn::data::IDataModelProvider* Provider()
    {
        return Velanor::Osk::Vmo::ApiBus::TryResolve<qkn::data::IDataModelProvider>();
    }
    std::unique_ptr<zfeFormEngine> engine;
    zccEntity* first = nullptr;
    zccEntity* second = nullptr;
};

TEST_F(DataModelRegistry, OneModelPerEntityNameAndKeyEachWithItsOwnManager)
{
    VkrBackedDataModel* model = VkrBackedDataModel::GetDataModel(first, "W2MCT");
    ASSERT_NE(model, nullptr);
    // A second request must return the same object, since the first call registered it for this
    // entity and name.
    EXPECT_EQ(VkrBackedDataModel::GetDataModel(first, "W2MCT"), model);
    EXPECT_EQ(model->GetMappingMgr()->GetTaxYear(), "2026");
    // The registry key is the entity's name, a colon and the form set's name; through it the model
    // can be found without an entity pointer.
    EXPECT_EQ(Velanor::Osk::Vmo::ApiBus::TryResolve<qkn::data::IDataModel>(first->GetName() + ":W2MCT"), model);
    VkrBackedDataModel* other = VkrBackedDataModel::GetDataModel(first, "FDI");
    VkrBackedDataModel* ofSecond = VkrBackedDataModel::GetDataModel(second, "W2MCT");
    EXPECT_NE(other, model);
    EXPECT_NE(ofSecond, model);
    EXPECT_NE(&ofSecond->GetMetaDataMgr(), &model->GetMetaDataMgr());
    // The mapping depends on the form set and not on the entity, so both models share one manager,
    // while each keeps its own metadata manager.
    EXPECT_EQ(ofSecond->GetMappingMgr(), model->GetMappingMgr());
    // A pair without a model simply gets one; a pair with one gets a fresh one.
    VkrBackedDataModel* reset = VkrBackedDataModel::ResetDataModel(second, "FDI");
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(VkrBackedDataModel::GetDataModel(second, "FDI"), reset);
    (void)VkrBackedDataModel::ResetDataModel(first, "W2MCT");
    // After the reset the bus and GetDataModel must agree on the new model. The pointer taken at
    // the start of the test stands for the replaced one and is not used again.
    EXPECT_EQ(Velanor::Osk::Vmo::ApiBus::TryResolve<qkn::data::IDataModel>(first->GetName() + ":W2MCT"),
              VkrBackedDataModel::GetDataModel(first, "W2MCT"));
}

TEST_F(DataModelRegistry, TheProviderFindsTheEntityByNameOrTheCurrentOne)
{
    ASSERT_NE(Provider(), nullptr);
    // An unknown entity name falls back to the current entity. Making the second one current keeps
    // the fallback from being confused with the first entity in the list.
    engine->GetEntityList()->SetCurrentEntity(second);
    EXPECT_EQ(Provider()->GetDataModel("no such entity", "W2MCT"), VkrBackedDataModel::GetDataModel(second, "W2MCT"));
    qkn::data::IDataModel* byName = Provider()->GetDataModel(first->GetName(), "FDI");
    EXPECT_EQ(byName, VkrBackedDataModel::GetDataModel(first, "FDI"));
    EXPECT_EQ(Provider()->GetDataModel(first->GetName(), "FDI"), byName);
    // The return type is translated to a code first: IRS1040 leads to FDI and therefore to the
    // model just found by name.
    EXPECT_EQ(Provider()->GetDataModelForReturn(first->GetName(), "IRS1040"), byName);
    // An empty code gives null and does not throw.
    EXPECT_EQ(Provider()->GetDataModel(first->GetName(), ""), nullptr);
    try {
        (void)Provider()->GetDataModelForReturn(first->GetName(), "irs1040");
        // The lookup of return types is case-sensitive. What it throws is a bare std::string, so a
        // handler for std::exception would not catch it.
        FAIL() << "no throw";
    } catch (const std::string& text) {
        EXPECT_EQ(text, "Cannot determine MCT code for: irs1040");
    }
    EXPECT_EQ(qkn::data::MctCodeOf("OHRITA"), "OTI");
}

TEST_F(DataModelRegistry, AfterTheEngineStopsNothingIsResolved)
{
    // Built while the entity still exists, because its name is needed after the engine has gone.
    const std::string key = first->GetName() + ":W2MCT";
    ASSERT_NE(VkrBackedDataModel::GetDataModel(first, "W2MCT"), nullptr);
    // Stopping the engine here leaves the pointer empty, which TearDown checks for.
    EXPECT_EQ(engine->Terminate().GetCode(), 0);
    engine.reset();
    EXPECT_EQ(Provider(), nullptr);
    EXPECT_EQ(Velanor::Osk::Vmo::ApiBus::TryResolve<qkn::data::IDataModel>(key), nullptr);
}

TEST_F(DataModelRegistry, ALeafIsAnElementWithoutChildren)
{
    // Decided by the element types in the artifact: Wages has no children there, while W2 contains
    // Wages.
    EXPECT_TRUE(VkrBackedDataModel::IsLeafElement("W2MCT", "/R/W2/Wages"));
    EXPECT_FALSE(VkrBackedDataModel::IsLeafElement("W2MCT", "/R/W2"));
    try {
        (void)VkrBackedDataModel::IsLeafElement("W2MCT", "/R/W2/Tips");
        FAIL() << "no throw";
    } catch (const qkn::MissingMefElementDataModelException& e) {
        // An element that the types do not list is an error and not simply "no leaf", so a
        // mistyped path does not pass unnoticed.
        EXPECT_EQ(std::string(e.what()), "Missing mef element from ElementTypes: /R/W2/Tips\n");
    }
    try {
        (void)VkrBackedDataModel::IsLeafElement("NOSUCH", "/R/W2");
        FAIL() << "no throw";
    } catch (const qkn::DataModelException& e) {
        // An unknown code fails before any path is looked at: /R/W2 would be a known element under
        // W2MCT.
        EXPECT_EQ(std::string(e.what()), "MefElementMgr not found mct code NOSUCH\n");
    }
}

TEST_F(DataModelRegistry, TheStoreFindsItsMappingThroughTheDataModel)
{
    qkn::MappingMgr* viaModel = VkrBackedDataModel::GetDataModel(first, "W2MCT")->GetMappingMgr();
    ASSERT_NE(viaModel, nullptr);
    // The path is given without a uuid and still finds the mapping that was written with [uuid_w].
    EXPECT_TRUE(viaModel->HasMappingForXPath("/R/W2/Wages"));
}

} // namespace
