// The metadata handlers: the path rules, the guarded calls and the pending list,
// the key-value manager over the entity's store and the manager's dispatch.
#include "Src/High/QKN/MetaData/qknHandlers.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/High/QKN/MetaData/qknMetaDataStore.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "System/src/ApiBus.h"
#include "Tests/Interface/Support/RecordingLogger.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace {

namespace Vmo = Velanor::Osk::Vmo;
using qkn::data::Instance;
using qkn::data::InstanceValue;
using Values = std::vector<InstanceValue>;

InstanceValue Value(const std::string& path, const std::string& text)
{
    InstanceValue v(path);
    v.SetValue(text);
    return v;
}

class Warnings : public fvtest::RecordingLogger {
public:
    Warnings() : previous(Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>())
    {
        Vmo::ApiBus::Register<Vmo::Logging::ILogger>(this);
    }
    ~Warnings() override
    {
        Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
        if (previous != nullptr)
            Vmo::ApiBus::Register<Vmo::Logging::ILogger>(previous);
    }
    size_t Count() const
    {
        size_t n = 0;
        for (const std::string& line : lines)
            n += line.rfind("WARN QKN.ServiceBus", 0) == 0 ? 1 : 0;
        return n;
    }
    Vmo::Logging::ILogger* previous;
};

TEST(MetaDataHandlerPaths, TheRootStepNeedsAnyStepAndThenTheId)
{
    const qkn::data::KeyValueHandler keyValue(nullptr);
    const qkn::data::LastValueHandler lastValue(nullptr);
    const struct {
        const char* path;
        bool keyValue;
        bool lastValue;
    } cases[] = {
        {"/Return/ReturnData/IRS1040/QKNMetaData/Line1/KeyValue", true, false},
        {"/Return/ReturnData/IRS1040/QKNMetaData/Line1/LastValue/Value", false, true},
        {"/Return/ReturnData/IRS1040/QKNMetaData/KeyValue", false, false},
        {"/Return/ReturnData/IRS1040/QKNMetaData", false, false},
        {"/Return/ReturnData/IRS1040QKNMetaData/Line1/KeyValue", false, false},
        {"/Return/ReturnData/IRS1040/Line1/KeyValue", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keyValue.CanHandle(Instance(c.path)), c.keyValue) << c.path;
        EXPECT_EQ(lastValue.CanHandle(Instance(c.path)), c.lastValue) << c.path;
    }
    EXPECT_EQ(keyValue.GetMetaDataXPath("/Return/ReturnData/IRS1040/Line1"),
              "/Return/ReturnData/IRS1040/QKNMetaData/Line1/KeyValue");
    EXPECT_EQ(lastValue.GetMetaDataXPath("/Return/ReturnData/IRS1040/Line1"),
              "/Return/ReturnData/IRS1040/QKNMetaData/Line1/LastValue");
}

TEST(MetaDataHandlerPaths, MefInputValuesAndPiiMaskTypes)
{
    const qkn::data::MefInputValueHandler input(nullptr);
    EXPECT_TRUE(input.CanHandle(Instance("/R/IRS1040/MefInputValue/Line1/Value")));
    EXPECT_TRUE(input.CanHandle(Instance("/R/IRS1040/MefInputValueX/Line1")));
    EXPECT_FALSE(input.CanHandle(Instance("/R/IRS1040MefInputValue")));
    EXPECT_EQ(input.GetMetaDataXPath("/R/IRS1040/Line1"), "/R/IRS1040/MefInputValue/Line1");
    qkn::data::PiiMaskTypeHandler mask(nullptr);
    EXPECT_FALSE(mask.IsKeyValueHandler());
    mask.SafeQueue(Value("/R/W2/QKNMetaData/SSN/PIIMaskType", "Other"), false);
    EXPECT_TRUE(mask.GetPending().empty());
    qkn::data::ValueAttributeHandler sources;
    const InstanceValue attribute = Value("/R/W2/QKNMetaData/Wages/Attributes/Estimated", "true");
    sources.SafeQueue(attribute, true);
    EXPECT_TRUE(sources.GetPending().empty());
    sources.SafeQueue(attribute, false);
    EXPECT_EQ(sources.GetPending().size(), 1u);
}

TEST(MetaDataHandlerResults, OnlyUnderRequestKeepsWhatLiesBelowTheRequest)
{
    qkn::data::KeyValueHandler handler(nullptr);
    const std::string request = "/Return/ReturnData/IRS1040/QKNMetaData/Line1/LastValue";
    Values out;
    handler.AddResult(request, Value(request + "/Value", "1"), true, out);
    handler.AddResult(request, Value("/Return/ReturnData/IRS1040/QKNMetaData/Line2/LastValue/Value", "2"), true, out);
    handler.AddResult(request, Value("/Return/ReturnData/IRS1040/QKNMetaData/Line2/LastValue/Value", "2"), false, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].GetValue(), "1");
    EXPECT_EQ(out[1].GetValue(), "2");
}

// A handler whose PUT fails the first time.
class FailingOnce : public qkn::data::MetaDataHandlerBase {
public:
    std::string GetHandlerID() const override { return "Failing"; }
    bool CanHandle(const Instance&) const override { return true; }
    void Handle_DELETE(const std::string&, const Instance&) override {}
    void Handle_GET(Values& out, const std::string& path, const Values&, qkn::data::MetaDataRequestOptions&) override
    {
        out.push_back(Value(path + "/x", "x"));
        throw std::runtime_error("no values today");
    }
    void Handle_PUT() override
    {
        if (fail) {
            fail = false;
            throw 42;
        }
        committed = pending.size();
    }
    bool AcceptPut(const InstanceValue&, bool) override { return true; }
    bool fail = true;
    size_t committed = 0;
};

TEST(MetaDataHandlerGuards, AFailedCommitKeepsItsValuesAndAFailedGetGivesNothing)
{
    Warnings warnings;
    FailingOnce handler;
    handler.SafeQueue(Value("/R/A/QKNMetaData/B/Failing", "1"), false);
    handler.SafeCommit();
    EXPECT_EQ(handler.GetPending().size(), 1u);
    ASSERT_EQ(warnings.Count(), 1u);
    EXPECT_NE(warnings.lines.front().find("Unexpected exception (...)"), std::string::npos);
    handler.SafeCommit();
    EXPECT_EQ(handler.committed, 1u);
    EXPECT_TRUE(handler.GetPending().empty());
    qkn::data::MetaDataRequestOptions options;
    EXPECT_TRUE(handler.SafeGet("/R/A", {}, options).empty());
    EXPECT_NE(warnings.lines.back().find("no values today"), std::string::npos);
}

TEST(MetaDataHandlerGuards, TheKeyValuePutEmptiesItsListEvenWhenStoringFails)
{
    Warnings warnings;
    qkn::data::KeyValueHandler handler(nullptr);
    handler.SafeCommit();
    EXPECT_EQ(warnings.Count(), 0u);
    handler.SafeQueue(Value("/R/A/QKNMetaData/B/KeyValue", "secret 123456789"), false);
    ASSERT_EQ(handler.GetPending().size(), 1u);
    handler.SafeCommit();
    EXPECT_TRUE(handler.GetPending().empty());
    ASSERT_EQ(warnings.Count(), 1u);
    EXPECT_NE(warnings.lines.front().find("No IKeyValueMgr registered for entity with UUID: "), std::string::npos);
    EXPECT_NE(warnings.lines.front().find("Src/High/QKN/MetaData/KeyValueHandler"), std::string::npos);
    EXPECT_EQ(warnings.lines.front().find("secret"), std::string::npos);
}

// ------------------------------------------------------------------ over an entity

class HandlersOverAnEntity : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        zccRegisterPersistentClasses();
        Write("qs.tpl", fvtest::Template(fvtest::HeaderHome(1, "QS", 1) + fvtest::FormHome(2, "W2", "QS", 1, 1)));
        Open("QS");
    }
};

TEST_F(HandlersOverAnEntity, TheKeyValueManagerMakesTheStoreOnFirstUse)
{
    qkn::data::VkrBackedKeyValueMgr manager(mEntity.get());
    EXPECT_TRUE(manager.GetAllValues().empty());
    manager.SetValue(Value("/R/A/QKNMetaData/B/KeyValue", "v"), "QKNMetaData", "KeyValue");
    EXPECT_NE(mEntity->FindPersistentObject(qkn::MetaDataKeyValuePersistentObject::kClassID), nullptr);
    const Values all = manager.GetAllValues();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.front().GetValue(), "v");
    qkn::data::VkrBackedKeyValueMgr none(nullptr);
    try {
        (void)none.GetPaths();
        FAIL() << "no throw";
    } catch (const zpExceptionBase& e) {
        EXPECT_EQ(e.GetErrorCode(), 15);
        EXPECT_STREQ(e.GetFile(), "Src/High/QKN/MetaData/VkrBackedKeyValueMgr");
    }
}

TEST_F(HandlersOverAnEntity, OnlyTheFirstManagerRegistersTheKeyValueManager)
{
    Warnings warnings;
    const std::string key = mEntity->GetName();
    auto first = std::make_unique<qkn::data::MetaDataMgr>(mEntity.get());
    qkn::data::IKeyValueMgr* registered = Vmo::ApiBus::TryResolve<qkn::data::IKeyValueMgr>(key);
    ASSERT_NE(registered, nullptr);
    {
        qkn::data::MetaDataMgr second(mEntity.get());
        EXPECT_EQ(Vmo::ApiBus::TryResolve<qkn::data::IKeyValueMgr>(key), registered);
    }
    EXPECT_EQ(Vmo::ApiBus::TryResolve<qkn::data::IKeyValueMgr>(key), registered);
    qkn::data::MetaDataMgr third(mEntity.get());
    third.NotifyValueSet(Value("/R/A/QKNMetaData/B/LastValue/Value", "7"), false);
    third.ProcessPendingValues();
    qkn::data::MetaDataRequestOptions options;
    Values got;
    third.GetMetaData(got, "/R/A/B", {}, {"LastValue"}, nullptr, options);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got.front().GetValue(), "7");
    first.reset();
    EXPECT_EQ(Vmo::ApiBus::TryResolve<qkn::data::IKeyValueMgr>(key), nullptr);
    third.GetMetaData(got, "/R/A/B", {}, {"LastValue"}, nullptr, options);
    EXPECT_TRUE(got.empty());
    EXPECT_GE(warnings.Count(), 1u);
    EXPECT_EQ(third.GetHandlerIds(),
              (qkn::data::HandlerIds{"FieldAttributes", "ImportData", "IsRelevant", "KeyValue", "KeyXmlValue", "LastValue", "MefInputValue",
                                     "MultiCopyInfo", "PIIMaskType", "ValueSource"}));
}

TEST_F(HandlersOverAnEntity, AnEmptyIdSetGetsAndDeletesNothing)
{
    qkn::data::MetaDataMgr manager(mEntity.get());
    manager.NotifyValueSet(Value("/R/A/QKNMetaData/B/KeyValue", "v"), false);
    manager.ProcessPendingValues();
    manager.RemoveMetaData("/R/A/B", InstanceValue("/R/A/B"), {});
    qkn::data::MetaDataRequestOptions options;
    Values got;
    manager.GetMetaData(got, "/R/A/B", {}, {}, nullptr, options);
    EXPECT_TRUE(got.empty());
    manager.GetMetaData(got, "/R/A/B", {}, {"KeyValue"}, nullptr, options);
    EXPECT_EQ(got.size(), 1u);
    manager.RemoveMetaData("/R/A/B", InstanceValue("/R/A/B"), {"KeyValue"});
    manager.GetMetaData(got, "/R/A/B", {}, {"KeyValue"}, nullptr, options);
    EXPECT_TRUE(got.empty());
}

struct Enqueued {
    std::string path;
    zccEntity* entity;
    zccFormSet* formSet;
};

TEST_F(HandlersOverAnEntity, AChangedFieldAttributeIsStoredAndItsDependentsEnqueued)
{
    Warnings warnings;
    std::vector<Enqueued> requests;
    zpError refusal(0);
    const auto previous = qkn::data::SetMetaDataDependentsEnqueuer(
        [&](const std::string& path, zccEntity* owner, zccFormSet* formSet) {
            requests.push_back({path, owner, formSet});
            return refusal;
        });
    qkn::data::MetaDataMgr manager(mEntity.get());
    const std::string covered = "/R/W2/FieldAttributes/Wages/Covered";
    manager.NotifyValueSet(Value(covered, "1"), false);
    manager.ProcessPendingValues();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, covered);
    // No data model runs: the request goes without entity and form set, and the value is stored.
    EXPECT_EQ(requests[0].entity, nullptr);
    EXPECT_EQ(requests[0].formSet, nullptr);
    qkn::data::MetaDataRequestOptions options;
    Values got;
    manager.GetMetaData(got, covered, {}, {"FieldAttributes"}, nullptr, options);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].GetValue(), "1");
    // The same value again changes nothing and enqueues nothing.
    manager.NotifyValueSet(Value(covered, "1"), false);
    manager.ProcessPendingValues();
    EXPECT_EQ(requests.size(), 1u);
    // Another text is taken; a refused request ends the commit with one warning.
    refusal = zpError(15);
    const size_t before = warnings.Count();
    manager.NotifyValueSet(Value(covered, "0"), false);
    manager.NotifyValueSet(Value("/R/W2/FieldAttributes/Tips/Covered", "0"), false);
    manager.ProcessPendingValues();
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(warnings.Count(), before + 1);
    const std::string refused = warnings.lines.back();
    EXPECT_NE(refused.find("could not enqueue metadata triggerd calcs for " + covered), std::string::npos) << refused;
    EXPECT_NE(refused.find(" in Src/High/QKN/MetaData/FieldAttributesHandler at line: "), std::string::npos)
        << refused;
    qkn::data::MetaDataRequestOptions fresh;
    manager.GetMetaData(got, covered, {}, {"FieldAttributes"}, nullptr, fresh);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].GetValue(), "0");
    // Before any calculation queue exists the request is refused the same way.
    qkn::data::SetMetaDataDependentsEnqueuer(nullptr);
    manager.NotifyValueSet(Value(covered, "1"), false);
    manager.ProcessPendingValues();
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(warnings.Count(), before + 2);
    qkn::data::SetMetaDataDependentsEnqueuer(previous);
}

TEST_F(HandlersOverAnEntity, TheFormDeletionReceiverLooksOnlyAtDeletions)
{
    qkn::data::KeyValueEventReceiver receiver;
    // Without a form engine there is nothing to register with.
    EXPECT_TRUE(receiver.Register().IsOK());
    EXPECT_FALSE(receiver.IsRegistered());
    EXPECT_TRUE(receiver.Unregister().IsOK());
    zccNewFormSetEvent other(nullptr, nullptr);
    EXPECT_TRUE(receiver.HandleEvent(other).IsOK());
}

struct LooseForm : fvtest::StubForm<LooseForm> {
    using StubForm::StubForm;
};

// Without an entity there is no data model to ask: the deletion ends in code 24 and one warning.
TEST_F(HandlersOverAnEntity, DeletingAFormWithoutAnEntityIsRefused)
{
    Warnings warnings;
    qkn::data::KeyValueEventReceiver receiver;
    zpError error(0);
    LooseForm loose(error, nullptr);
    ASSERT_EQ(loose.GetEntity(), nullptr);
    zccDeleteFormEvent deletion(nullptr, &loose);
    const zpError result = receiver.HandleEvent(deletion);
    EXPECT_EQ(result.GetCode(), 24);
    const std::string text = fvtest::ErrorText(result);
    EXPECT_NE(text.find("Src/High/QKN/MetaData/KeyValueHandler"), std::string::npos) << text;
    EXPECT_NE(text.find("Cannot get a data model for a NULL entity"), std::string::npos) << text;
    ASSERT_EQ(warnings.Count(), 1u);
    EXPECT_NE(warnings.lines.back().find("Cannot get a data model for a NULL entity"), std::string::npos);
}

TEST_F(HandlersOverAnEntity, AValueSourceRequestWithoutASlashWarnsAndGivesNothing)
{
    Warnings warnings;
    qkn::data::ValueAttributeHandler handler;
    qkn::data::MetaDataRequestOptions options;
    EXPECT_TRUE(handler.SafeGet("x", {Value("NoSlash", "1")}, options).empty());
    EXPECT_EQ(warnings.Count(), 0u);
    qkn::data::VkrBackedDataModel model(mEntity.get(), nullptr);
    qkn::data::VkrBackedDataModel::SetCurrent(&model);
    EXPECT_TRUE(handler.SafeGet("x", {Value("NoSlash", "1"), Value("/R/@id", "1")}, options).empty());
    qkn::data::VkrBackedDataModel::SetCurrent(nullptr);
    ASSERT_EQ(warnings.Count(), 1u);
    EXPECT_NE(warnings.lines.front().find("Invalid MeF xpath: NoSlash"), std::string::npos);
    EXPECT_NE(warnings.lines.front().find(" in Src/High/QKN/MetaData/ValueAttributeHandler at line: "),
              std::string::npos)
        << warnings.lines.front();
    EXPECT_EQ(model.GetVkrContext(), nullptr);
    EXPECT_EQ(model.GetMefContext(), nullptr);
    // The protocol's names reach the same handlers.
    qkn::data::MetaDataMgr manager(mEntity.get());
    manager.QueuePut(Value("/R/A/QKNMetaData/B/IsRelevant", "false"), false);
    manager.CommitPuts();
    Values got;
    manager.GetMetaData(got, "/R/A/B", {}, {"IsRelevant"}, nullptr, options);
    EXPECT_EQ(got.size(), 1u);
    manager.DeleteMetaData("/R/A/B", Instance("/R/A/B"), {"IsRelevant"});
    qkn::data::MetaDataRequestOptions fresh;
    manager.GetMetaData(got, "/R/A/B", {}, {"IsRelevant"}, nullptr, fresh);
    EXPECT_TRUE(got.empty());
}

} // namespace

TEST_F(HandlersOverAnEntity, AValueCarryingItsFlagsIsAnsweredWithoutAMapping)
{
    Warnings warnings;
    qkn::data::ValueAttributeHandler handler;
    qkn::data::VkrBackedDataModel model(mEntity.get(), nullptr);
    qkn::data::VkrBackedDataModel::SetCurrent(&model);
    InstanceValue flagged = Value("/R/W2/Wages", "1");
    qkn::data::ValueAttributes attributes;
    attributes.SetOverridden(true);
    attributes.SetComputed(true);
    flagged.SetValueAttributes(attributes);
    InstanceValue top = Value("/X", "1");
    qkn::data::ValueAttributes imported;
    imported.SetImported(true);
    top.SetValueAttributes(imported);
    // Set but empty: nothing to report, and no look-up either.
    InstanceValue cleared = Value("/R/W2/Tips", "1");
    qkn::data::ValueAttributes none;
    none.SetComputed(false);
    cleared.SetValueAttributes(none);
    qkn::data::MetaDataRequestOptions options;
    const Values got = handler.SafeGet("x", {flagged, top, cleared, Value("/R/W2/Unflagged", "1")}, options);
    qkn::data::VkrBackedDataModel::SetCurrent(nullptr);
    EXPECT_EQ(warnings.Count(), 0u);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].GetXPath(), "/R/W2/QKNMetaData/Wages/Attributes/Computed");
    EXPECT_EQ(got[1].GetXPath(), "/R/W2/QKNMetaData/Wages/Attributes/Overridden");
    EXPECT_EQ(got[2].GetXPath(), "/QKNMetaData/X/Attributes/Imported");
    for (const InstanceValue& entry : got)
        EXPECT_EQ(entry.GetValue(), "true");
}
