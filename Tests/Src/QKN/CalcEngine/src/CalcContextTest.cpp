// The context a gist runs in: the node, extra values for filing, UUIDs and manipulated nodes.
#include "Src/QKN/CalcEngine/src/CalcContext.h"

#include "Src/QKN/CalcEngine/src/CalcInputData.h"
#include "Src/QKN/CalcEngine/src/CalculatedNode.h"
#include "Src/QKN/CalcEngine/src/DataModel.h"
#include "Src/QKN/CalcEngine/src/LeafNodes.h"
#include "Src/QKN/CalcEngine/src/NodeExceptions.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/QKNDataSource.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"
#include "Tests/Fixtures/Qkn/CalcGraphBuilder.h"

#include <gtest/gtest.h>

namespace {

// A source that denies knowing any input, reads everything as null and drops whatever is written
// to it, so the values seen in these tests can only come from the model or the context.
class NoSource : public qkn::QKNDataSource {
public:
    bool IsInput(const std::string&) override { return false; }
    bool IsOverridable(const std::string&) override { return false; }
    qkn::ValuePtr GetValue(const std::string&, int32_t, qkn::PostProcessing&) override { return nullptr; }
    qkn::ValuePtr GetMultiCopyValue(const std::string&, int32_t, qkn::PostProcessing&,
                                    const std::vector<std::string>&) override
    {
        return nullptr;
    }
    qkn::ValuePtr GetMultiCopyPrimitiveValue(const std::string&, int32_t, qkn::PostProcessing&,
                                             qkn::CalcTracer*) override
    {
        return nullptr;
    }
    qkn::ValuePtr GetMultiCopyStructValue(const std::string&, const std::map<std::string, int32_t>&,
                                          qkn::PostProcessing&) override
    {
        return nullptr;
    }
    void SetCalculatedValue(const std::string&, qkn::ValuePtr) override {}
    void SetValueToRestore(const std::string&, qkn::ValuePtr) override {}
    void SetErrors(const std::string&, const qkn::FieldErrorList&) override {}
    void ClearValues() override {}
    qkn::ExtraDataForFiling GetExtraDataForFiling() override { return {}; }
};

// Members are built in the order they are declared, and output must come before model because the
// model is constructed with it. The node's id is what the context reports and what appears in
// trace records and failure texts.
class CalcContextTest : public ::testing::Test {
protected:
    qkn::CalcOutputSet output;
    qkn::DataModel model{std::make_shared<NoSource>(), output};
    qkn::CalculatedNode node{"/R/Total", nullptr};
};

TEST_F(CalcContextTest, ExtraValuesAreRoundedByTheirOwnRounder)
{
    qkn::Rounder* cents = qkn::RounderFactory::GetInstance().GetCentsRounder();
    qkn::CalcContextImpl context(model, node, {}, {{"Rounded", cents}});
    // Each call makes a separate value, so rounding one entry cannot show through in the other or
    // in the value compared with later.
    const auto amount = [] { return std::make_shared<qkn::NumericValue>(std::string("10.005"), 3); };
    // The two names differ only in case. The rounder is registered for "Rounded", so that entry
    // goes from 10.005 to 10.01, half a cent going up, while "rounded" has no rounder and keeps
    // its text.
    context.AddExtraValuesForFiling({{"Rounded", amount()}, {"rounded", amount()}});
    const auto stored = context.GetExtraValuesForFiling();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored.at("Rounded")->ToString(), "10.01");
    EXPECT_EQ(stored.at("rounded")->ToString(), amount()->ToString());
    EXPECT_EQ(context.GetNodeID(), "/R/Total");
    // A name that already holds a value is refused rather than replaced.
    EXPECT_ANY_THROW(context.AddExtraValueForFiling("Rounded", amount()));
}

TEST_F(CalcContextTest, OnlyManipulatedNodesMayBeListed)
{
    qkn::InputNode input("/R/In");
    qkn::ManipulatedNode manipulated("/R/M");
    EXPECT_NO_THROW(qkn::CalcContextImpl(model, node, {&manipulated}, {}));
    try {
        // The valid node stands first, so the check has to go past it to reach the input node. The
        // message names the node at fault and has no space after its first sentence; it is
        // compared exactly.
        qkn::CalcContextImpl context(model, node, {&manipulated, &input}, {});
        FAIL();
    } catch (const qkn::InvalidNodeType& e) {
        EXPECT_STREQ(e.what(), "Expected a manipulated node.But /R/In is not a manipulated node");
    }
}

TEST_F(CalcContextTest, UUIDsAreFreshAndWellFormed)
{
    qkn::CalcContextImpl context(model, node, {}, {});
    // 36 characters are 32 hexadecimal digits and four hyphens.
    const std::string a = context.GenerateUUID(), b = context.GenerateUUID();
    EXPECT_EQ(a.size(), 36u);
    EXPECT_EQ(b.size(), 36u);
    EXPECT_NE(a, b);
}

TEST_F(CalcContextTest, ManipulatedValuesReplaceTheModelsAndAreTraced)
{
    qkn::ManipulatedNode manipulated("/R/M");
    qkn::CalcContextImpl context(model, node, {&manipulated}, {});
    // Until values are set, each call hands out a new, empty object. Both temporaries live until
    // the end of the statement, so their addresses cannot coincide by reuse. After
    // SetManipulatedValues the context returns the very object that call gave back.
    EXPECT_NE(context.GetManipulatedInputData().get(), context.GetManipulatedInputData().get());
    EXPECT_EQ(context.GetManipulatedInputData()->GetInputNodeData().size(), 0u);
    qkn::test::CapturingLogger logger(qkn::DEBUG_LEVEL);
    // The tracer is installed after the context was built and the manipulation is still recorded,
    // so the context must use the tracer the model has at the time of the call.
    model.SetTracer(qkn::CalcTracer(&logger, qkn::CalcRequestProperties(), "QKN.Calc"));
    // An old value goes in first, so that reading "new" later proves a replacement. This direct
    // set leaves no record, as the count of one below shows.
    model.SetManipulatedValue("/R/M", std::make_shared<qkn::StringValue>("old"));
    const auto data = context.SetManipulatedValues({{"/R/M", std::make_shared<qkn::StringValue>("new")}});
    EXPECT_EQ(context.GetManipulatedInputData(), data);
    qkn::ValuePtr value;
    ASSERT_TRUE(model.TryGetValue("/R/M", value));
    EXPECT_EQ(value->ToString(), "new");
    ASSERT_EQ(logger.records.size(), 1u);
    // The manipulator is the context's own node, and the manipulated id is the key of the map
    // passed in.
    EXPECT_EQ(logger.records[0].text, "; Action=\"Manipulation\"; Manipulator_id=\"/R/Total\"; "
                                      "Manipulated_id=\"/R/M\"; Manipulated_value=\"new\";");
    try {
        // "/R/Other" was not among the nodes given to the constructor. The mismatch of ids is what
        // gets reported, even though the value is null as well.
        context.SetManipulatedValues({{"/R/Other", nullptr}});
        FAIL();
    } catch (const qkn::InvalidStateException& e) {
        EXPECT_STREQ(e.what(), "Manipulated nodeID under roles does not match the Input in /R/Total");
    }
}

} // namespace
