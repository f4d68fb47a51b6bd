// The working memory of a run: inputs through the data source, results,
// duplicates, and what reaches the data source at the end.
#include "Src/QKN/CalcEngine/src/DataModel.h"

#include "Src/QKN/CalcEngine/src/Node.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"
#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>

namespace {

using namespace qkn;

// Holds values and records what the working memory hands it.
class RecordingSource : public QKNDataSource {
public:
    // Counted so that a test can see that removing a node's results also clears the source.
    void ClearValues() override { ++clears; }
    // emplace keeps the first value recorded for an id, so the size of the map is the number of
    // distinct ids handed over.
    void SetValueToRestore(const std::string& id, ValuePtr value) override { restored.emplace(id, value); }
    void SetErrors(const std::string& id, const FieldErrorList& list) override { errors.emplace(id, list); }
    void SetCalculatedValue(const std::string& id, ValuePtr value) override { calculated.emplace(id, value); }
    bool IsInput(const std::string& id) override { return inputs.count(id) != 0; }
    bool IsOverridable(const std::string& id) override { return overridable.count(id) != 0; }
    ExtraDataForFiling GetExtraDataForFiling() override { return extra; }
    // An id that is not held yields a fresh numeric value, never null. The read counter rises
    // either way, which lets a test prove that the source was not asked at all.
    ValuePtr GetValue(const std::string& id, int32_t, PostProcessing&) override
    {
        ++reads;
        const auto found = held.find(id);
        return found != held.end() ? found->second : std::make_shared<NumericValue>();
    }
    // The multi-copy reads go through GetValue, so they share its held values and its counter.
    ValuePtr GetMultiCopyValue(const std::string& id, int32_t type, PostProcessing& post,
                               const std::vector<std::string>&) override
    {
        return GetValue(id, type, post);
    }
    ValuePtr GetMultiCopyPrimitiveValue(const std::string& id, int32_t type, PostProcessing& post,
                                        CalcTracer* given) override
    {
        tracer = given;
        return GetValue(id, type, post);
    }
    ValuePtr GetMultiCopyStructValue(const std::string& id, const std::map<std::string, int32_t>&,
                                     PostProcessing& post) override
    {
        return GetValue(id, NUMERIC_TYPE, post);
    }

    // Both sets start empty, so by default no node is supplied and none can be overridden.
    std::set<std::string> inputs, overridable;
    // held is what the source serves; calculated and restored are what the model has written to
    // it.
    ValueMap held, calculated, restored;
    std::map<std::string, FieldErrorList> errors;
    ExtraDataForFiling extra;
    int clears = 0, reads = 0;
    // Stays null until a primitive multi-copy read passes a tracer in.
    CalcTracer* tracer = nullptr;
};

ValuePtr Number(long long n)
{
    return std::make_shared<NumericValue>(n);
}

// Each call makes a separate object, so a duplicate found among these records was found by content
// and not by address.
FieldErrorPtr Error(const std::string& message)
{
    auto error = std::make_shared<FieldError>();
    error->SetMessage(message);
    return error;
}

class DataModelTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so source and output must stay above model,
    // which is built from them. The tests keep their own access to both in order to set up inputs
    // and inspect what the model wrote.
    std::shared_ptr<RecordingSource> source = std::make_shared<RecordingSource>();
    CalcOutputSet output;
    DataModel model{source, output};
    NodePostProcessing post;
};

TEST_F(DataModelTest, ASecondResultForOneNodeThrowsUntilTheResultsAreRemoved)
{
    EXPECT_TRUE(model.SetOutputValue("/R/A", Number(1)));
    try {
        // The second write throws and does not replace the first: the value read back below is
        // still 1.00.
        model.SetOutputValue("/R/A", Number(2));
        ADD_FAILURE();
    } catch (const CalcUtilities::DuplicateNodeException& e) {
        EXPECT_STREQ(e.what(), "DataModel::set_value_to_outputHash(): node '/R/A' already present");
    }
    ValuePtr value;
    ASSERT_TRUE(model.GetOutputValue("/R/A", value));
    EXPECT_EQ(value->ToString(), "1.00");
    model.AddExtraDataForFiling("/R/A", "/R/Extra", Number(3));
    // Removal covers the node's result and its extra filing data, and clears the source once.
    // After that the node accepts a new result, as the write of 2 shows.
    model.RemoveNodeResults("/R/A");
    EXPECT_EQ(source->clears, 1);
    EXPECT_FALSE(model.GetOutputValue("/R/A", value));
    EXPECT_TRUE(model.GetNodeExtraDataForFiling("/R/A").empty());
    EXPECT_TRUE(model.SetOutputValue("/R/A", Number(2)));

    // A null explanation still takes up the node's place, so the second null is refused as a
    // duplicate.
    EXPECT_TRUE(model.SetExplanation("/R/A", nullptr));
    EXPECT_THROW(model.SetExplanation("/R/A", nullptr), CalcUtilities::DuplicateNodeException);
}

TEST_F(DataModelTest, TemporaryValuesAreCarriedAndNeverHandedToTheSource)
{
    // Temporary ids are used in all three stores: results, blanking values and extra filing data.
    // The counts below show each store being filtered.
    model.SetOutputValue("/Temporary/T", Number(1));
    model.SetOutputValue("/R/A", Number(2));
    model.SetBlankingValue("/Temporary/B", Number(3));
    model.SetBlankingValue("/R/B", Number(4));
    model.AddExtraDataForFiling("/R/A", "/Temporary/X", Number(5));
    model.AddExtraDataForFiling("/R/A", "/R/X", Number(6));
    // Set before CarryTemporaryValues runs. An entry already carried wins over this run's result,
    // so T ends as 99.00 and not 1.00.
    output.carriedValues["/Temporary/T"] = Number(99);  // carried from an earlier run: it stays
    model.SetOutputValue("/Temporary/U", Number(7));

    model.WriteResultsToDataSource();
    model.WriteErrorsToDataSource();
    model.CarryTemporaryValues();
    // The two are the result /R/A and the extra value /R/X. Extra data is written under its own
    // id, not under that of the node it was added to.
    EXPECT_EQ(source->calculated.size(), 2u);
    EXPECT_EQ(source->calculated.count("/R/A"), 1u);
    EXPECT_EQ(source->calculated.count("/R/X"), 1u);
    // Blanking values reach the source as values to restore, separate from the calculated ones.
    EXPECT_EQ(source->restored.size(), 1u);
    EXPECT_EQ(source->restored.count("/R/B"), 1u);
    // T and U are results. The temporary blanking value B and the extra value X are not carried,
    // so the count is two and not four.
    ASSERT_EQ(output.carriedValues.size(), 2u);
    EXPECT_EQ(output.carriedValues.at("/Temporary/T")->ToString(), "99.00");
    EXPECT_EQ(output.carriedValues.at("/Temporary/U")->ToString(), "7.00");
}

TEST_F(DataModelTest, SuppliedValuesAreTakenOverriddenOnesOnlyWhenOverridable)
{
    ValuePtr held = Number(5);
    source->held["/R/Plain"] = held;
    source->held["/R/Over"] = Number(6);
    source->held["/R/Over"]->SetOverridden(true);
    ValuePtr value;

    // Held without the overridden flag and not supplied: calculated.
    source->overridable = {"/R/Plain", "/R/Over"};
    // Being overridable is not enough: the value is read, but lacks the overridden flag, so the
    // node is left to be calculated.
    EXPECT_FALSE(model.ReadInput("/R/Plain", value, NUMERIC_TYPE, post));
    EXPECT_TRUE(model.ReadInput("/R/Over", value, NUMERIC_TYPE, post));
    EXPECT_EQ(value->ToString(), "6.00");
    // Neither supplied nor overridable: not even read.
    const int reads = source->reads;
    // With neither condition met the source is not asked, which the unchanged counter proves.
    EXPECT_FALSE(model.ReadInput("/R/Other", value, NUMERIC_TYPE, post));
    EXPECT_EQ(source->reads, reads);

    source->inputs = {"/R/Plain"};
    // The same value that was refused above is now accepted, because a supplied node needs no
    // overridden flag.
    EXPECT_TRUE(model.ReadInput("/R/Plain", value, NUMERIC_TYPE, post));
    // This compares pointers: the caller gets the source's own object, not a copy.
    EXPECT_EQ(value, held);

    // While another node is explained, every node counts as supplied.
    model.SetExplainedNode("/R/Explained");
    EXPECT_TRUE(model.IsSuppliedAsInput("/R/Other"));
    // The explained node is the exception, as it has to be calculated to be explained.
    EXPECT_FALSE(model.IsSuppliedAsInput("/R/Explained"));
    // The source holds nothing for this id, so the value accepted is the stub's default number.
    EXPECT_TRUE(model.ReadMultiCopyInput("/R/Other", value, NUMERIC_TYPE, post, {}));
}

TEST_F(DataModelTest, ErrorsAndExtraData)
{
    // A new node's list is stored as given, equal records and all.
    model.SetErrorOutputValue("/R/E", {Error("a"), Error("a")});
    // A later list is appended to the stored one: after this call the node has three records.
    model.SetErrorOutputValue("/R/E", {Error("b")});
    try {
        // "c" is new and is appended before "b" is found to be a duplicate. The total is 2 + 1 + 1
        // = 4, and the exception does not take "c" back.
        model.SetErrorOutputValue("/R/E", {Error("c"), Error("b")});
        ADD_FAILURE();
    } catch (const CalcUtilities::DuplicateNodeException& e) {
        EXPECT_STREQ(e.what(), "DataModel::SetErrorOutputValue(): node '/R/E' already present");
    }
    FieldErrorList errors;
    ASSERT_TRUE(model.GetErrorOutputValues("/R/E", errors));
    // The record before the duplicate stays.
    EXPECT_EQ(errors.size(), 4u);
    EXPECT_FALSE(model.GetErrorOutputValues("/R/None", errors));
    model.WriteErrorsToDataSource();
    EXPECT_EQ(source->errors.at("/R/E").size(), 4u);

    EXPECT_TRUE(model.GetNodeExtraDataForFiling("/R/Nothing").empty());
    // Kept in a variable so that its state can be checked after the model has refused it.
    ValuePtr second = Number(2);
    model.AddExtraDataForFiling("/R/N", "/R/Out", Number(1));
    try {
        model.AddExtraDataForFiling("/R/N", "/R/Out", second);
        ADD_FAILURE();
    } catch (const CalcUtilities::DuplicateNodeException& e) {
        EXPECT_STREQ(e.what(), "DataModel::AddExtraDataForFiling(): node '/R/Out' already present");
    }
    // Marked for filing before the refusal.
    EXPECT_TRUE(second->IsCalculated());
}

// Stores a value under its own id when calculated.
class StoringNode : public Node {
public:
    StoringNode(std::string id, long long n) : Node(std::move(id)), mN(n) {}
    void Calculate(ValuePtr& value, DataModel& model) override
    {
        // The result is both returned through value and stored in the model. The storing is what
        // lets a walk over the results come across it.
        value = Number(mN);
        model.SetOutputValue(ID(), value);
    }
    void Accept(qkn::NodeVisitor&) override {}

private:
    long long mN;
};

TEST_F(DataModelTest, FollowUpNodesRunAndTheirLaterResultsAreMetInTheSameWalk)
{
    // The follow-up lists hold plain addresses, so both nodes must live until the write is done.
    // The ids also sort in the order in which their results appear: /R/A, /R/Z, /R/ZZ.
    StoringNode later("/R/Z", 26), chained("/R/ZZ", 52);
    source->extra.followUps["/R/A"] = {&later};
    source->extra.followUps["/R/Z"] = {&chained};
    model.SetOutputValue("/R/A", Number(1));
    // Writing /R/A runs later, which stores 26 under /R/Z. The walk then meets /R/Z and runs
    // chained, which stores 52 under /R/ZZ. One initial result thus becomes three written ones.
    model.WriteResultsToDataSource();
    EXPECT_EQ(source->calculated.size(), 3u);
    EXPECT_EQ(source->calculated.at("/R/ZZ")->ToString(), "52.00");

    // /R/Z already has a result, yet this does not count as a duplicate: manipulated values are
    // kept apart from results. They are removed by passing the nodes whose ids they are stored
    // under.
    model.SetManipulatedValue("/R/Z", Number(3));
    ValuePtr value;
    EXPECT_TRUE(model.GetManipulatedValue("/R/Z", value));
    model.RemoveManipulatedValues({&later});
    EXPECT_FALSE(model.GetManipulatedValue("/R/Z", value));
}

TEST_F(DataModelTest, APrimitiveCopiesReadGetsTheRunsTracer)
{
    model.GetMultiCopyPrimitiveValue("/R/W2/Tips", NUMERIC_TYPE, post);
    ASSERT_NE(source->tracer, nullptr) << "the source can trace what it cannot key";
    // Compares addresses: the source must get the model's own tracer, not another one.
    EXPECT_EQ(source->tracer, &model.GetTracer());
}

TEST_F(DataModelTest, NewUUIDsAreRandomVersionFour)
{
    const std::string a = model.NewUUID(), b = model.NewUUID();
    EXPECT_NE(a, b);
    ASSERT_EQ(a.size(), 36u);
    EXPECT_EQ(a[8], '-');
    // Position 14 is the first digit of the third group and holds the version. Position 19 starts
    // the fourth group, where the top two bits are fixed to 10, leaving 8, 9, a or b.
    EXPECT_EQ(a[14], '4');
    EXPECT_NE(std::string("89ab").find(a[19]), std::string::npos);
    for (char c : a)
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-') << a;
}

// The digit-by-digit text reads as the formatted print of the same bytes: every value in every place, then random.
TEST_F(DataModelTest, AUuidsTextIsThePrintedTextOfItsBytes)
{
    const auto printed = [](const uint8_t* b) {
        // 32 hex digits, 4 dashes and the terminating zero make 37.
        char text[37];
        std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0],
                      b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
        return std::string(text);
    };
    uint8_t bytes[16] = {};
    for (int place = 0; place < 16; ++place)
        for (int value = 0; value < 256; ++value) {
            // A finished place keeps its last value, 255, so each place is swept with ff before it
            // and 00 after it: 16 times 256 texts. The bytes are printed as they are, with no
            // version digit forced in.
            bytes[place] = uint8_t(value);
            ASSERT_EQ(UUIDGenerator::GenerateUUUID::UuidText(bytes), printed(bytes)) << place << " " << value;
        }
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(234);
    for (int round = 0; round < 2000; ++round) {
        for (uint8_t& b : bytes)
            b = uint8_t(random());
        // ASSERT stops at the first mismatch instead of reporting up to 2000 of them.
        ASSERT_EQ(UUIDGenerator::GenerateUUUID::UuidText(bytes), printed(bytes));
    }
}

} // namespace
