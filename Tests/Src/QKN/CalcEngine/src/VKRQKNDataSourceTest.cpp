// The form-data data source: its filters, its caches and what it collects.
#include "Src/QKN/CalcEngine/src/VKRQKNDataSource/VKRQKNDataSource.h"
#include "Src/QKN/CalcEngine/src/XMLWriterException.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/CalcTracer.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/MultiCopyXPath.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/OutputElementTypes.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"

#include "Tests/Fixtures/Qkn/FakeDataModel.h"
#include "Tests/Interface/Support/RecordingLogger.h"
#include "System/src/ApiBus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace qkn;

// One tracer without a logger for all the sources. Being static it outlives each of them, so it
// does not matter whether a source keeps a reference to it.
const qkn::CalcTracer& NoTrace()
{
    static const qkn::CalcTracer tracer(static_cast<qknLogging::IQKNLogger*>(nullptr), qkn::CalcRequestProperties(), "QKN.Calc");
    return tracer;
}

// Turns the outcome into a text that can be compared whole. A run that does not throw gives its
// own text, so the comparison fails instead of passing unnoticed.
std::string Failure(const std::function<void()>& run)
{
    try {
        run();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no failure)";
}
using data::Instance;
using data::InstanceValue;

using FakeModel = qkn::test::FakeDataModel;

// Offers two data sources over one fake model: calc with path filters, as for a calculation, and
// explain without them. The model counts and records its calls, which is how the tests tell a
// cached answer from a new read.
class VKRSourceTest : public ::testing::Test {
protected:
    // calc and explain are already built when this body runs. The values can still be added here
    // because a source asks the model only when a test reads.
    VKRSourceTest()
    {
        InstanceValue wages("/R/F/Wages");
        wages.SetValue("12.5");
        data::ValueAttributes bits;
        bits.SetOverridden(true);
        bits.SetEstimated(true);
        wages.SetValueAttributes(bits);
        model.values.emplace("/R/F/Wages", wages);
        InstanceValue copy("/R/W2[u1]/Tips");
        copy.SetValue("3");
        model.values.emplace("/R/W2[u1]/Tips", copy);
        post.SetRounder(RounderFactory::GetInstance().GetNoOpRounder());
    }

    // Must stand before the two sources, which are given its address while they are being built;
    // members are built in the order they are declared.
    FakeModel model;
    OutputElementTypes types;
    // The path lists are, in order, what may be read, what may be written and what may be
    // overridden. Wages is in the first and third, Total only in the second.
    VKRQKNDataSource calc{&model, &types, NoTrace(), nullptr, {"/R/F/Wages", "/R/W2/Tips"}, {"/R/F/Total", "/R/F/Line"},
                          {"/R/F/Wages"}, {}, ExtraDataForFiling()};
    VKRQKNDataSource explain{&model, &types, NoTrace()};
    NodePostProcessing post;
};

TEST_F(VKRSourceTest, FiltersDecideInputsReadsAndWrites)
{
    EXPECT_TRUE(calc.IsInput("/R/F/Wages"));
    // The copy's predicate is ignored by the filter, so one entry for /R/W2/Tips lets every copy
    // through.
    EXPECT_TRUE(calc.IsInput("/R/W2[@uuid='u1']/Tips"));
    EXPECT_FALSE(calc.IsInput("/R/F/Other"));
    // Metadata reads always pass.
    EXPECT_TRUE(calc.IsInput("/R/F/QKNMetaData/Other/LastValue/Value"));
    EXPECT_TRUE(calc.IsOverridable("/R/F/Wages"));
    EXPECT_FALSE(calc.IsOverridable("/R/F/Total"));
    // Metadata writes match a write path by the base path's prefix.
    EXPECT_TRUE(calc.PassesWritePathTest("/R/F/QKNMetaData/Total/Attributes/Overridden"));
    // The base path here is /R/G/Total, which is not among the write paths although the last steps
    // look the same.
    EXPECT_FALSE(calc.PassesWritePathTest("/R/G/QKNMetaData/Total/Attributes/Overridden"));
    // The step after the marker is joined to what stands before it and the rest is dropped. When
    // nothing follows that step, as in the next check, the base is the path before the marker
    // alone.
    EXPECT_EQ(MetaDataBasePath("/R/F/QKNMetaData/Total/Attributes", "QKNMetaData"), "/R/F/Total");
    EXPECT_EQ(MetaDataBasePath("/R/F/QKNMetaData/Total", "QKNMetaData"), "/R/F");

    // An explanation reads everything and is asked for no inputs.
    EXPECT_FALSE(explain.IsInput("/R/F/Wages"));
    EXPECT_TRUE(explain.PassesReadPathTest("/R/Anything"));
    EXPECT_TRUE(explain.PassesWritePathTest("/R/Anything"));
}

TEST_F(VKRSourceTest, ValuesAreReadWithTheirMarksAndCached)
{
    ValuePtr wages = calc.GetValue("/R/F/Wages", NUMERIC_TYPE, post);
    EXPECT_EQ(wages->ToString(), "12.50");
    EXPECT_TRUE(wages->IsOverridden());
    EXPECT_TRUE(wages->IsEstimated());
    // The same object comes back, not just an equal one, and the read count stays at 1.
    EXPECT_EQ(calc.GetValue("/R/F/Wages", NUMERIC_TYPE, post), wages);
    EXPECT_EQ(model.reads, 1);
    // Uuid predicates become plain brackets.
    EXPECT_EQ(calc.GetValue("/R/W2[@uuid='u1']/Tips", NUMERIC_TYPE, post)->ToString(), "3.00");
    // The covered predicate is no copy key: it leads to a separate attribute path beside the
    // field.
    EXPECT_EQ(VKRQKNDataSource::LookupPath("/R/F/Line[@covered]"), "/R/F/FieldAttributes/Line/Covered");
    // The bracket is never closed, so the path is refused and not looked up half converted.
    EXPECT_THROW(VKRQKNDataSource::LookupPath("/R/W2[@uuid='u1/Tips"), InvalidXPathException);

    // Outside the filters: blank, and the data model is not asked.
    const int reads = model.reads;
    EXPECT_TRUE(calc.GetValue("/R/F/Hidden", NUMERIC_TYPE, post)->IsBlank());
    EXPECT_EQ(model.reads, reads);

    // Cleared values are read again.
    calc.ClearValues();
    // The old value is still held here, so a new one cannot get the same address and the
    // comparison of pointers is sound.
    EXPECT_NE(calc.GetValue("/R/F/Wages", NUMERIC_TYPE, post), wages);
    EXPECT_EQ(model.reads, reads + 1);
}

// The first value set for a path stays, and so does the first error list. Paths under /Temporary
// and /Error, and errors outside the write paths, are left out without an exception.
TEST_F(VKRSourceTest, ResultsAreCollectedFirstOneWins)
{
    calc.SetCalculatedValue("/R/F/Total", std::make_shared<NumericValue>(1LL));
    calc.SetCalculatedValue("/R/F/Total", std::make_shared<NumericValue>(2LL));
    calc.SetCalculatedValue("/Temporary/T", std::make_shared<NumericValue>(3LL));
    calc.SetValueToRestore("/Error/E", std::make_shared<NumericValue>(3LL));
    ASSERT_EQ(calc.GetCalculatedValues().size(), 1u);
    EXPECT_EQ(calc.GetCalculatedValues().at("/R/F/Total")->ToString(), "1.00");
    EXPECT_TRUE(calc.GetValuesToRestore().empty());

    auto error = std::make_shared<FieldError>();
    calc.SetErrors("/R/F/Line", {error});
    calc.SetErrors("/R/F/Line", {error, error});
    calc.SetErrors("/R/F/Outside", {error});
    ASSERT_EQ(calc.GetErrors().size(), 1u);
    // The second list had two errors; a count of 1 shows that it neither replaced nor extended the
    // first.
    EXPECT_EQ(calc.GetErrors().at("/R/F/Line").size(), 1u);

    calc.ClearValues();
    EXPECT_TRUE(calc.GetCalculatedValues().empty());
    // Clearing drops the results but keeps the errors.
    EXPECT_EQ(calc.GetErrors().size(), 1u);
}

InstanceValue Stored(const std::string& path, const std::string& text)
{
    InstanceValue value(path);
    value.SetValue(text);
    return value;
}

std::vector<std::string> PathsOf(const std::vector<InstanceValue>& values)
{
    std::vector<std::string> paths;
    for (const InstanceValue& value : values)
        paths.push_back(value.GetXPath());
    return paths;
}

// Gives a result marked as calculated, the usual state of a value on its way to the model.
ValuePtr Calculated(long long amount)
{
    auto value = std::make_shared<NumericValue>(amount);
    value->SetCalculated(true);
    return value;
}

TEST_F(VKRSourceTest, RepeatingValuesAreKeyedByCopy)
{
    // The model also returns an entry for u3, which is not in the copies below. The result holds
    // only u1 and u2.
    model.repeating = {Stored("/R/W2[u1]/Tips", "3"), Stored("/R/W2[u2]/Tips", "4"),
                       Stored("/R/W2[u3]/@kind", "x")};
    model.copies = {"/R/W2[u1]", "/R/W2[u2]"};
    ValuePtr tips = calc.GetMultiCopyValue("/R/W2/Tips", NUMERIC_TYPE, post, {"R/W2"});
    ASSERT_TRUE(tips->IsMultiCopy());
    const auto& copies = tips->AsMultiCopy().GetCopies();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies.at("u1")->ToString(), "3.00");
    EXPECT_EQ(copies.at("u2")->ToString(), "4.00");
    const int reads = model.reads;
    // The repeating value is cached as a whole, so the second call asks the model for nothing.
    EXPECT_EQ(calc.GetMultiCopyValue("/R/W2/Tips", NUMERIC_TYPE, post, {"R/W2"}), tips);
    EXPECT_EQ(model.reads, reads);

    // Primitive copies take the key of their last bracket; the attribute step is dropped.
    ValuePtr primitive = explain.GetMultiCopyPrimitiveValue("/R/W2/Tips", NUMERIC_TYPE, post, nullptr);
    EXPECT_EQ(primitive->AsMultiCopy().GetCopies().size(), 2u);
    // This path has no bracket and so no copy key. A new source is used in the call below, so no
    // earlier cached value can answer.
    model.repeating = {Stored("/R/Tips", "1")};
    EXPECT_EQ(Failure([&] { VKRQKNDataSource(&model, &types, NoTrace()).GetMultiCopyPrimitiveValue("/R/Tips", NUMERIC_TYPE,
                                                                                          post, nullptr); }),
              "A UUID was not found in the multi copy mef id: /R/Tips");
    // A copy tree deeper than the ancestors is refused.
    model.copies = {"/R/W2[u1]"};
    EXPECT_EQ(Failure([&] { VKRQKNDataSource(&model, &types, NoTrace()).GetMultiCopyValue("/R/Tips", NUMERIC_TYPE, post, {}); }),
              "The multi copy ancestor list does not match the multi copy instance info from the data model: \n"
              "Expected multi copy instances: 0");
    // A have-any field attribute is not matched to the copies: a debug entry, no refusal.
    fvtest::RecordingLogger logger;
    // The earlier logger is held by hand so that it can be put back. The recording logger is local
    // and must be off the bus before the test ends.
    Velanor::Osk::Vmo::Logging::ILogger* previous = Velanor::Osk::Vmo::ApiBus::Unregister<Velanor::Osk::Vmo::Logging::ILogger>();
    Velanor::Osk::Vmo::ApiBus::Register<Velanor::Osk::Vmo::Logging::ILogger>(&logger);
    const std::string haveAny = "/R/QKNMetaData/FieldAttributes/HaveAny";
    EXPECT_NO_THROW(VKRQKNDataSource(&model, &types, NoTrace()).GetMultiCopyValue(haveAny, NUMERIC_TYPE, post, {}));
    Velanor::Osk::Vmo::ApiBus::Unregister<Velanor::Osk::Vmo::Logging::ILogger>();
    if (previous != nullptr)
        Velanor::Osk::Vmo::ApiBus::Register<Velanor::Osk::Vmo::Logging::ILogger>(previous);
    // The whole line is compared, level and domain included, but other entries may stand around
    // it.
    EXPECT_NE(std::find(logger.lines.begin(), logger.lines.end(),
                        "DEBUG QKN.IDataModel.DataRelevancy Info: Ignoring multicopy matching for Have Any " + haveAny),
              logger.lines.end())
        << ::testing::PrintToString(logger.lines);
}

// Confined to the running form's copies, a repeating read asks for those copies
// alone; an element none of them is a copy of, or a path naming its copy, reads as before.
TEST_F(VKRSourceTest, RepeatingReadsAskForTheGivenCopiesOnly)
{
    model.repeating = {Stored("/R/W2[u1]/Tips", "3"), Stored("/R/W2[u2]/Tips", "4")};
    model.copies = {"/R/W2[u1]", "/R/W2[u2]"};
    // The paths asked are compared in order, because a second question shows that the read fell
    // back to the element as a whole.
    struct Case {
        const char* what;
        std::set<std::string> copies;
        std::string nodeId;
        std::vector<std::string> asked;
        std::vector<std::string> keys;
    };
    // With p9 alone, /R/W2[p9]/Tips finds nothing, so /R/W2/Tips is asked next and gives u1 and
    // u2. With p9 and u1 the second path finds a value, and there is no fallback. A path that
    // names its copy ignores the given set.
    const Case cases[] = {
        {"one copy", {"u2"}, "/R/W2/Tips", {"/R/W2[u2]/Tips"}, {"u2"}},
        {"no copies", {}, "/R/W2/Tips", {"/R/W2/Tips"}, {"u1", "u2"}},
        {"not a copy of this element", {"p9"}, "/R/W2/Tips", {"/R/W2[p9]/Tips", "/R/W2/Tips"}, {"u1", "u2"}},
        {"a copy and its parent", {"p9", "u1"}, "/R/W2/Tips", {"/R/W2[p9]/Tips", "/R/W2[u1]/Tips"}, {"u1"}},
        {"the path names a copy", {"u2"}, "/R/W2[@uuid='u1']/Tips", {"/R/W2[u1]/Tips"}, {"u1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new source for each row, as a cached value would keep the model from being asked.
        VKRQKNDataSource source{&model, &types, NoTrace(), nullptr, {"/R/W2/Tips"}, {}, {}, {}, ExtraDataForFiling()};
        source.SetCopies(c.copies);
        model.asked.clear();
        ValuePtr tips = source.GetMultiCopyValue(c.nodeId, NUMERIC_TYPE, post, {"R/W2"});
        EXPECT_EQ(model.asked, c.asked);
        std::vector<std::string> keys;
        for (const auto& [key, copy] : tips->AsMultiCopy().GetCopies())
            keys.push_back(key);
        EXPECT_EQ(keys, c.keys);
    }
}

TEST_F(VKRSourceTest, RepeatingStructuresAreKeyedByCopyThenMember)
{
    // Copy u2 has no stored B. Its member is still there in the result, as a blank, so a reader
    // finds the same members in each copy.
    model.repeating = {Stored("/R/S[u1]/A", "1"), Stored("/R/S[u1]/B", "x"), Stored("/R/S[u2]/A", "2")};
    model.copies = {"/R/S[u1]", "/R/S[u2]"};
    // Types are looked up by the path without copy keys, and the structure itself has an entry
    // too. In this test the name hides the fixture's member.
    const std::map<std::string, int32_t> types{{"/R/S", MULTICOPY_TYPE}, {"/R/S/A", NUMERIC_TYPE},
                                               {"/R/S/B", STRING_TYPE}};
    // The brackets list the members to read. The result is two levels deep: first the copy key,
    // then the member name.
    ValuePtr structs = explain.GetMultiCopyStructValue("/R/S(A | B)", types, post);
    const auto& copies = structs->AsMultiCopy().GetCopies();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies.at("u1")->AsMultiCopy().GetCopies().at("A")->ToString(), "1.00");
    EXPECT_EQ(copies.at("u1")->AsMultiCopy().GetCopies().at("B")->ToString(), "x");
    EXPECT_TRUE(copies.at("u2")->AsMultiCopy().GetCopies().at("B")->IsBlank());
    EXPECT_EQ(explain.GetMultiCopyStructValue("/R/S(A | B)", types, post), structs);
    // This member list is a different path, so the cached structure does not answer. C has no
    // type, and the message names it within the first copy.
    EXPECT_EQ(Failure([&] { explain.GetMultiCopyStructValue("/R/S(A | C)", types, post); }),
              "Could not find ValueType for node: /R/S[u1]/C");
}

// One value of each kind goes in: a result, a blank, one outside the write paths, one to restore
// and an error. The order of the model's calls is fixed, with deletes last.
TEST_F(VKRSourceTest, WritesSetRestoreErrorsThenDeletes)
{
    calc.SetCalculatedValue("/R/F/Total", Calculated(5));
    calc.SetCalculatedValue("/R/F/Line", std::make_shared<NumericValue>());
    calc.SetCalculatedValue("/R/F/Outside", Calculated(1));
    calc.SetValueToRestore("/R/F/Total", Calculated(9));
    auto error = std::make_shared<FieldError>();
    error->SetFieldToReportErrorOn("/R/F/Line");
    error->SetMessage("Line is wrong");
    calc.SetErrors("/R/F/Line", {error});
    calc.WriteValuesToDataModel();

    EXPECT_EQ(model.calls, (std::vector<std::string>{"set", "restore", "errors", "create", "delete"}));
    ASSERT_EQ(PathsOf(model.set), std::vector<std::string>{"/R/F/Total"});
    EXPECT_EQ(model.set[0].GetValue(), "5.00");
    // The calculated mark of the value reaches the model as its computed attribute.
    EXPECT_TRUE(model.set[0].GetValueAttributes().IsComputed());
    EXPECT_EQ(PathsOf(model.restored), std::vector<std::string>{"/R/F/Total"});
    // A path outside the write paths reaches only the context.
    EXPECT_EQ(PathsOf(model.context),
              (std::vector<std::string>{"/R/F/Line", "/R/F/Outside", "/R/F/Total", "/R/F/Total"}));
    // A blank result at a writable path is made, then cleared.
    EXPECT_EQ(PathsOf(model.created), std::vector<std::string>{"/R/F/Line"});
    // The same path is both created and deleted: the create has to come first so that there is
    // something to clear.
    EXPECT_EQ(model.deleted, std::vector<std::string>{"/R/F/Line"});
    ASSERT_EQ(model.errors.size(), 1u);
    EXPECT_EQ(model.errors[0].GetXPath(), "/R/F/Line");
    EXPECT_EQ(model.errors[0].GetErrorMessage(), "Line is wrong");
}

TEST_F(VKRSourceTest, OverriddenValuesAreNeverWrittenAndNothingToRestoreIsNotRestored)
{
    ValuePtr overridden = Calculated(7);
    overridden->SetOverridden(true);
    calc.SetCalculatedValue("/R/F/Total", overridden);
    calc.WriteValuesToDataModel();
    // Set and create are called even with empty lists, while restore, errors and delete are left
    // out when they have nothing to do.
    EXPECT_EQ(model.calls, (std::vector<std::string>{"set", "create"}));
    EXPECT_TRUE(model.set.empty());
    EXPECT_TRUE(model.created.empty());
    // An overridden result does not reach the context either, unlike one that is merely outside
    // the write paths.
    EXPECT_TRUE(model.context.empty());
}

TEST_F(VKRSourceTest, RepeatingResultsAreWrittenPerCopy)
{
    VKRQKNDataSource source(&model, nullptr, NoTrace(), nullptr, {}, {"/R/W2/Tax"}, {}, {}, ExtraDataForFiling());
    // One copy has a value and the other is blank, so a single repeating result splits into one
    // set and one delete.
    MultiCopyValue::Copies copies{{"u1", Calculated(3)}, {"u2", std::make_shared<NumericValue>()}};
    source.SetCalculatedValue("/R/W2/Tax", std::make_shared<MultiCopyValue>(copies));
    source.WriteValuesToDataModel();
    // The copy key goes on the step before the field: /R/W2/Tax with u1 becomes /R/W2[u1]/Tax.
    EXPECT_EQ(PathsOf(model.set), std::vector<std::string>{"/R/W2[u1]/Tax"});
    EXPECT_EQ(model.deleted, std::vector<std::string>{"/R/W2[u2]/Tax"});

    // A repeating value without a parent step writes nothing at all.
    FakeModel untouched;
    VKRQKNDataSource bad(&untouched, nullptr, NoTrace(), nullptr, {}, {"Tax"}, {}, {}, ExtraDataForFiling());
    bad.SetCalculatedValue("Tax", std::make_shared<MultiCopyValue>(copies));
    EXPECT_EQ(Failure([&] { bad.WriteValuesToDataModel(); }), "Invalid xpath [Tax]");
    // The second call throws again, so the failed write did not use up the result.
    EXPECT_THROW(bad.WriteValuesToDataModel(), CalcUtilities::InvalidXpathException);
    // The path is checked before the first call to the model, so a bad one leaves no half-finished
    // write.
    EXPECT_TRUE(untouched.calls.empty());
}

TEST_F(VKRSourceTest, CopiesOfTheLevelByLevelFormsTakeTheirKeyOnTheParentStep)
{
    const std::string allocation = "/Return/ReturnData/IRS8962/Month/Amt";
    OutputElementTypes forms("Return", "urn:test");
    auto node = [](int64_t sequence, uint32_t type, bool multiCopy) {
        OutputElementTypes::NodeRecord record;
        record.sequence = sequence;
        record.nodeType = type;
        record.multiCopy = multiCopy;
        return record;
    };
    // The two branches have the same shape, a repeating form, a group and a field, so the
    // different results below come from the form's name and not from its structure.
    forms.SetNode("/Return", node(0, OutputElementTypes::NODE_NONE, false));
    forms.SetNode("/Return/ReturnData", node(1, OutputElementTypes::NODE_GROUP, false));
    forms.SetNode("/Return/ReturnData/IRS8962", node(2, OutputElementTypes::NODE_FORM, true));
    forms.SetNode("/Return/ReturnData/IRS8962/Month", node(3, OutputElementTypes::NODE_GROUP, false));
    forms.SetNode(allocation, node(4, OutputElementTypes::NODE_FIELD, false));
    forms.SetNode("/Return/ReturnData/W2", node(5, OutputElementTypes::NODE_FORM, true));
    forms.SetNode("/Return/ReturnData/W2/Month", node(6, OutputElementTypes::NODE_GROUP, false));
    forms.SetNode("/Return/ReturnData/W2/Month/Amt", node(7, OutputElementTypes::NODE_FIELD, false));
    VKRQKNDataSource source(&model, &forms, NoTrace(), nullptr, {}, {allocation}, {}, {}, ExtraDataForFiling());
    ValuePtr kept = Calculated(4);
    // Takes the calculated mark off, so that the computed attribute seen further down can come
    // only from the writing itself.
    kept->SetCalculated(false);
    MultiCopyValue::Copies copies{{"k1", kept}, {"k2", std::make_shared<NumericValue>()}};
    source.SetCalculatedValue(allocation, std::make_shared<MultiCopyValue>(copies));
    source.WriteValuesToDataModel();
    // The key stands on Month, the field's parent, although the node marked as repeating is the
    // form above it.
    ASSERT_EQ(PathsOf(model.set), std::vector<std::string>{"/Return/ReturnData/IRS8962/Month[k1]/Amt"});
    EXPECT_TRUE(model.set[0].GetValueAttributes().IsComputed()) << "written as forced";
    EXPECT_EQ(model.deleted, std::vector<std::string>{"/Return/ReturnData/IRS8962/Month[k2]/Amt"});

    // Under another form the copy key stands on the repeated element as usual.
    FakeModel other;
    // Uses the same copies as above, only under the other form.
    VKRQKNDataSource plain(&other, &forms, NoTrace(), nullptr, {}, {"/Return/ReturnData/W2/Month/Amt"}, {}, {},
                           ExtraDataForFiling());
    plain.SetCalculatedValue("/Return/ReturnData/W2/Month/Amt", std::make_shared<MultiCopyValue>(copies));
    plain.WriteValuesToDataModel();
    // Here the key moves up to W2, the step marked as repeating, and Month stays without one.
    EXPECT_EQ(PathsOf(other.set), std::vector<std::string>{"/Return/ReturnData/W2[k1]/Month/Amt"});
}

} // namespace
