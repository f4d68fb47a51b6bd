// The form-data data source: its filters, its caches and what it collects.
#include "Src/QKN/CalcEngine/src/VKRQKNDataSource/VKRQKNDataSource.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/OutputElementTypes.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"

#include <gtest/gtest.h>

namespace {

using namespace qkn;
using data::Instance;
using data::InstanceValue;

// Answers single reads from a map and counts them.
class FakeModel : public data::IDataModel {
public:
    void SetValues(const std::vector<InstanceValue>&) override {}
    void SetValues(const std::vector<InstanceValue>&, const std::vector<InstanceValue>&,
                   const data::InstanceFilter&) override {}
    void CreateInstances(const std::vector<InstanceValue>&, const std::vector<InstanceValue>&) override {}
    void DeleteValue(const std::string&, const data::HandlerIds&) override {}
    void DeleteValue(const std::string&) override {}
    void DeleteValues(const std::string&, const data::HandlerIds&) override {}
    void DeleteValues(const std::string&) override {}
    InstanceValue GetValue(const std::string& path, const data::HandlerIds&, std::vector<InstanceValue>&) override
    {
        return GetValue(path);
    }
    InstanceValue GetValue(const std::string& path) override
    {
        ++reads;
        const auto found = values.find(path);
        return found != values.end() ? found->second : InstanceValue(path);
    }
    std::vector<InstanceValue> GetValues(const std::vector<Instance>&, const data::HandlerIds&,
                                         data::MultiCopyInstanceNodeList*) override { return {}; }
    std::vector<InstanceValue> GetValues(const std::string&, const data::HandlerIds&,
                                         data::MultiCopyInstanceNodeList*) override { return {}; }
    std::vector<InstanceValue> GetValues(const std::string&, data::MultiCopyInstanceNodeList*) override { return {}; }
    std::vector<InstanceValue> GetInstances(const std::vector<Instance>&, const data::HandlerIds&, bool,
                                            data::MultiCopyInstanceNodeList*) override { return {}; }
    std::vector<InstanceValue> GetInstances(const std::string&, const data::HandlerIds&, bool,
                                            data::MultiCopyInstanceNodeList*) override { return {}; }
    std::vector<InstanceValue> GetInstances(const std::string&, data::MultiCopyInstanceNodeList*) override { return {}; }
    std::vector<Instance> GetPopulatedInstances(const std::string&) override { return {}; }
    std::vector<InstanceValue> GetMetaDataValues(const std::string&, const std::vector<InstanceValue>&,
                                                 const data::HandlerIds&) override { return {}; }
    void RestoreValue(const std::vector<InstanceValue>&, const std::vector<InstanceValue>&) override {}
    void CreateErrors(const std::vector<data::ErrorInstance>&, const std::vector<InstanceValue>&,
                      const data::InstanceFilter&) override {}

    std::map<std::string, InstanceValue> values;
    int reads = 0;
};

class VKRSourceTest : public ::testing::Test {
protected:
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

    FakeModel model;
    OutputElementTypes types;
    VKRQKNDataSource calc{&model, &types, nullptr, {"/R/F/Wages", "/R/W2/Tips"}, {"/R/F/Total", "/R/F/Line"},
                          {"/R/F/Wages"}, {}, ExtraDataForFiling()};
    VKRQKNDataSource explain{&model, &types};
    NodePostProcessing post;
};

TEST_F(VKRSourceTest, FiltersDecideInputsReadsAndWrites)
{
    EXPECT_TRUE(calc.IsInput("/R/F/Wages"));
    EXPECT_TRUE(calc.IsInput("/R/W2[@uuid='u1']/Tips"));
    EXPECT_FALSE(calc.IsInput("/R/F/Other"));
    // Metadata reads always pass.
    EXPECT_TRUE(calc.IsInput("/R/F/QKNMetaData/Other/LastValue/Value"));
    EXPECT_TRUE(calc.IsOverridable("/R/F/Wages"));
    EXPECT_FALSE(calc.IsOverridable("/R/F/Total"));
    // Metadata writes match a write path by the base path's prefix.
    EXPECT_TRUE(calc.PassesWritePathTest("/R/F/QKNMetaData/Total/Attributes/Overridden"));
    EXPECT_FALSE(calc.PassesWritePathTest("/R/G/QKNMetaData/Total/Attributes/Overridden"));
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
    EXPECT_EQ(calc.GetValue("/R/F/Wages", NUMERIC_TYPE, post), wages);
    EXPECT_EQ(model.reads, 1);
    // Uuid predicates become plain brackets.
    EXPECT_EQ(calc.GetValue("/R/W2[@uuid='u1']/Tips", NUMERIC_TYPE, post)->ToString(), "3.00");
    EXPECT_EQ(VKRQKNDataSource::LookupPath("/R/F/Line[@covered]"), "/R/F/FieldAttributes/Line/Covered");
    EXPECT_THROW(VKRQKNDataSource::LookupPath("/R/W2[@uuid='u1/Tips"), InvalidXPathException);

    // Outside the filters: blank, and the data model is not asked.
    const int reads = model.reads;
    EXPECT_TRUE(calc.GetValue("/R/F/Hidden", NUMERIC_TYPE, post)->IsBlank());
    EXPECT_EQ(model.reads, reads);

    // Cleared values are read again.
    calc.ClearValues();
    EXPECT_NE(calc.GetValue("/R/F/Wages", NUMERIC_TYPE, post), wages);
    EXPECT_EQ(model.reads, reads + 1);
}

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
    EXPECT_EQ(calc.GetErrors().at("/R/F/Line").size(), 1u);

    calc.ClearValues();
    EXPECT_TRUE(calc.GetCalculatedValues().empty());
    EXPECT_EQ(calc.GetErrors().size(), 1u);
    EXPECT_THROW(calc.WriteValuesToDataModel(), InvalidStateException);
}

} // namespace
