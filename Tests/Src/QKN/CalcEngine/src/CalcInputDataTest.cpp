// What a gist reads of its inputs, extra values and configuration.
#include "Src/QKN/CalcEngine/src/CalcInputData.h"

#include "Src/QKN/CalcEngine/src/GistRecords.h"
#include "Src/QKN/CalcEngine/src/GistValueRecords.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using qkn::CalcInputDataImpl;
using qkn::InputNodeDataImpl;
using qkn::InputNodeDataPtr;
using qkn::ValuePtr;

ValuePtr Number(long long n) { return std::make_shared<qkn::NumericValue>(n); }
// Built without a number, the value is blank, which the sums and checks below keep apart from
// zero.
ValuePtr BlankNumber() { return std::make_shared<qkn::NumericValue>(); }
ValuePtr Truth(bool flag) { return std::make_shared<qkn::BooleanValue>(flag); }

// Makes an input without copy keys. The kind passed in is not what GetDataKind returns: an input
// made with the default of 2 reports 1 in the test of copies below.
InputNodeDataPtr Input(const std::string& id, const std::string& role, ValuePtr value, uint32_t kind = 2)
{
    return std::make_shared<InputNodeDataImpl>(id, role, std::move(value), kind, qkn::InputNodeData::MultiCopyKeys{},
                                               false);
}

// Gives the message of a failed call as text, so tests can compare it whole. Exceptions not
// derived from std::exception are not caught.
std::string Failure(const std::function<void()>& run)
{
    try {
        run();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no failure)";
}

TEST(CalcInputData, ARoleWithoutInputs)
{
    // The data is not empty but holds an input of another role, so the answers below depend on the
    // role and not on the lack of inputs.
    CalcInputDataImpl data({Input("/A", "Other", Number(1))});
    EXPECT_FALSE(data.HasInputForRole("R"));
    EXPECT_EQ(data.GetInputCountForRole("R"), 0);
    // The sum of no inputs is blank and not zero, so a gist can tell that nothing was there.
    EXPECT_TRUE(data.SumNumericInputsForRole("R").IsBlank());
    EXPECT_TRUE(data.GetTrueInputIDsForRole("R").empty());
    // Questions about many inputs answer a missing role with zero, blank or an empty list. These
    // getters promise exactly one input and throw instead, with the same message for each type.
    const std::vector<std::function<void()>> single = {
        [&] { data.GetInputValueForRole("R"); },    [&] { data.GetInputIDForRole("R"); },
        [&] { data.GetNumericInputForRole("R"); },  [&] { data.GetStringInputForRole("R"); },
        [&] { data.GetBooleanInputForRole("R"); },  [&] { data.GetMultiCopyInputForRole("R"); },
        [&] { data.GetDateInputForRole("R"); },     [&] { data.GetInputNodeDataForRole("R"); },
    };
    for (const auto& run : single)
        EXPECT_EQ(Failure(run), "Cannot find an input with the role: R");
}

TEST(CalcInputData, TwoInputsOfARoleAreNoSingleInput)
{
    // Counting and summing accept several inputs, 5 and 7 giving 12, while the getters for a
    // single input refuse to choose between them.
    CalcInputDataImpl data({Input("/A", "R", Number(5)), Input("/B", "R", Number(7))});
    EXPECT_EQ(data.GetInputCountForRole("R"), 2);
    const std::string message = "There is more than 1 input for the role: R, but only 1 was expected.";
    EXPECT_EQ(Failure([&] { data.GetInputValueForRole("R"); }), message);
    EXPECT_EQ(Failure([&] { data.GetInputNodeDataForRole("R"); }), message);
    EXPECT_THROW(data.GetInputValueForRole("R"), qkn::WrongCardinalityException);
    const qkn::NumericValue sum = data.SumNumericInputsForRole("R");
    EXPECT_FALSE(sum.IsBlank());
    EXPECT_EQ(sum.ToString(), qkn::NumericValue(12).ToString());
    // Roles are compared with their case, so "r" finds nothing.
    EXPECT_FALSE(data.HasInputForRole("r"));
}

TEST(CalcInputData, SumsOfBlanksAreBlank)
{
    // Adding blanks must not turn them into a zero.
    CalcInputDataImpl data({Input("/A", "R", BlankNumber()), Input("/B", "R", BlankNumber())});
    EXPECT_TRUE(data.SumNumericInputsForRole("R").IsBlank());
}

TEST(CalcInputData, BooleanIdLists)
{
    CalcInputDataImpl data({Input("/T", "R", Truth(true)), Input("/Blank", "R", std::make_shared<qkn::BooleanValue>()),
                            Input("/F", "R", Truth(false))});
    using Ids = std::vector<std::string>;
    EXPECT_EQ(data.GetTrueInputIDsForRole("R"), (Ids{"/T"}));
    // Blank and false are separate states. This list joins them in the order of the inputs, and
    // the two lists below split them again.
    EXPECT_EQ(data.GetFalseOrBlankInputIDsForRole("R"), (Ids{"/Blank", "/F"}));
    EXPECT_EQ(data.GetFalseInputIDsForRole("R"), (Ids{"/F"}));
    EXPECT_EQ(data.GetBlankInputIDsForRole("R"), (Ids{"/Blank"}));
}

TEST(CalcInputData, TypedViewsRefuseOtherKinds)
{
    CalcInputDataImpl data({Input("/A", "R", Number(3))});
    EXPECT_EQ(Failure([&] { data.GetBooleanInputForRole("R"); }),
              "Trying to convert a non BooleanValue to a BooleanValue");
    EXPECT_THROW(data.GetBooleanInputsForRole("R"), qkn::WrongValueTypeException);
    // Equal addresses show that the getter returns the stored value itself and not a copy of it.
    EXPECT_EQ(&data.GetNumericInputForRole("R"), &data.GetInputValueForRole("R")->AsNumeric());
}

TEST(CalcInputData, InputsById)
{
    // One id may appear under two roles. Both inputs are kept, and a look-up by id returns the
    // first of them.
    CalcInputDataImpl data({Input("/A", "First", Number(1)), Input("/A", "Second", Number(1)), Input("/B", "R", Number(2))});
    EXPECT_EQ(data.GetInputNodeData().size(), 3u);
    EXPECT_EQ(data.GetInputNodeDataByID("/A")->GetRole(), "First");
    EXPECT_EQ(Failure([&] { data.GetInputValueByID("/a"); }), "There is no input value associated with the ID of [/a]");
    EXPECT_EQ(Failure([&] { data.GetInputMultiCopyKeysByID("/C"); }), "Input by id : /C not found.");
    // Id and value are the same in both, so the role alone makes them unequal.
    EXPECT_FALSE(data.GetInputNodeData()[0]->Equals(*data.GetInputNodeData()[1]));
}

TEST(CalcInputData, EqualityFollowsTheInputsInOrder)
{
    const InputNodeDataPtr a = Input("/A", "R", Number(1)), b = Input("/B", "R", Number(2));
    // In "same" the first input is a separate object with equal content, so equality cannot rest
    // on comparing pointers. "swapped" holds the same inputs in another order and "shorter" lacks
    // the last one; both are unequal.
    CalcInputDataImpl one({a, b}), same({Input("/A", "R", Number(1)), b}), swapped({b, a}), shorter({a});
    EXPECT_TRUE(one.Equals(same));
    EXPECT_FALSE(one.Equals(swapped));
    EXPECT_FALSE(one.Equals(shorter));
}

TEST(CalcInputData, ACopyEqualsTheWholeInputWithTheSameFacts)
{
    const InputNodeDataPtr whole = Input("/W2/Wages", "R", Number(4));
    // The copy takes its role from the whole input and has a value of its own, here the same 4.
    qkn::MultiCopyInputNodeData copy("/W2/Wages", whole, Number(4));
    EXPECT_TRUE(copy.Equals(*whole));
    EXPECT_TRUE(whole->Equals(copy));
    // The kinds differ although the two are equal in both directions, so the kind plays no part in
    // the comparison.
    EXPECT_EQ(copy.GetDataKind(), 2);
    EXPECT_EQ(whole->GetDataKind(), 1);
    EXPECT_EQ(copy.GetRole(), "R");
    // Made without a whole input, it answers with an empty role and no keys.
    qkn::MultiCopyInputNodeData empty;
    EXPECT_EQ(empty.GetRole(), "");
    EXPECT_TRUE(empty.GetMultiCopyKeysRef().empty());
}

TEST(CalcInputData, ExtraValues)
{
    CalcInputDataImpl data({});
    data.SetExtraValues({{"Total", "/Filing/Total"}});
    // Starts with a text of its own, to show that a look-up that finds nothing leaves the caller's
    // string alone. Names are matched with their case, so "total" does not find "Total".
    std::string out = "kept";
    EXPECT_FALSE(data.TryGetExtraValue("total", out));
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(data.GetExtraValue("Total"), "/Filing/Total");
    EXPECT_EQ(Failure([&] { data.GetExtraValue("X"); }), "There is no extra value input with the ID of [X]");
}

TEST(CalcInputData, WithoutConfigurationOptionalLookUpsSayNoAndRequiredOnesThrow)
{
    // No configuration is ever set on this object, and the look-ups must cope with that as they do
    // with an unknown name.
    CalcInputDataImpl data({});
    EXPECT_EQ(data.GetConfigurationCount(), 0);
    ValuePtr value;
    qkn::NumericValue number;
    qkn::StructElement item;
    std::vector<qkn::NumericValue> rows;
    EXPECT_FALSE(data.TryGetScalarConfiguration("Rate", value));
    EXPECT_FALSE(data.TryGetNumericConfiguration("Rate", number));
    EXPECT_FALSE(data.TryGetStructConfiguration("Table", item));
    EXPECT_FALSE(data.TryGetStructConfigurationNumerics("Table", rows));
    // A missing optional flag reads as false, while IsConfigurationTrue throws for the same name.
    EXPECT_FALSE(data.IsOptionalConfigurationTrue("Flag"));
    EXPECT_EQ(Failure([&] { data.GetScalarConfiguration("Rate"); }), "Requested unknown gist configuration [Rate]");
    EXPECT_EQ(Failure([&] { data.GetStructConfiguration("Table"); }),
              "Requested unknown gist Struct configuration [Table]");
    EXPECT_THROW(data.GetStructConfigurationStrings("Table"), qkn::UnknownGistConfigurationException);
    EXPECT_THROW(data.IsConfigurationTrue("Flag"), qkn::UnknownGistConfigurationException);
}

TEST(CalcInputData, ConfigurationFromTheLibrarysRecords)
{
    // Both rows have the same name, so only their order tells them apart; the second must come out
    // as 2.
    const std::vector<qkn::ElementPtr> rows = {
        std::make_shared<qkn::ScalarElement>("Row", Number(1)), std::make_shared<qkn::ScalarElement>("Row", Number(2))};
    int32_t count = 0;
    // Returns a plain array owned by the caller and writes its length to count, here 3 for two
    // scalars and one struct. It has to be released with the same count.
    GistConfigEntry* entries = qkn::BuildGistConfigEntries(
        {{"Rate", Number(3)}, {"Flag", Truth(true)}}, {{"Table", std::make_shared<qkn::StructElement>("Table", rows)}},
        count);
    CalcInputDataImpl data({});
    // The count comes first here, but last in the call that frees the entries.
    data.SetGistConfiguration(count, entries);
    EXPECT_EQ(data.GetConfigurationCount(), 3);
    EXPECT_EQ(data.GetNumericConfiguration("Rate").ToString(), qkn::NumericValue(3).ToString());
    EXPECT_TRUE(data.IsConfigurationTrue("Flag"));
    const std::vector<qkn::NumericValue> numbers = data.GetStructConfigurationNumerics("Table");
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[1].ToString(), qkn::NumericValue(2).ToString());
    // A name that exists with the other shape gets a message about its type, not the one for an
    // unknown name.
    EXPECT_EQ(Failure([&] { data.GetStructConfiguration("Rate"); }),
              "Requested StructConfiguration [Rate] but it is of type Scalar");
    EXPECT_EQ(Failure([&] { data.GetScalarConfiguration("Table"); }),
              "Requested Scalar Configuration [Table] but it is of type Struct");
    std::vector<qkn::StringValue> strings;
    // The Try form returns false only for a missing entry. Rows of the wrong type still throw, and
    // the caller's list stays empty even then.
    EXPECT_THROW(data.TryGetStructConfigurationStrings("Table", strings), qkn::WrongValueTypeException);
    EXPECT_TRUE(strings.empty());
    // Freed after the last read through data, so the test does not depend on whether data keeps
    // the entries or copies them.
    qkn::FreeGistConfigEntries(entries, count);
}

TEST(CalcInputData, RelatedMultiCopyDataJoinsTheRolesByCopy)
{
    // Makes a value with two copies under the keys "1" and "2", so columns built this way match
    // copy by copy.
    auto column = [](long long a, long long b) {
        return std::make_shared<qkn::MultiCopyValue>(qkn::MultiCopyValue::Copies{{"1", Number(a)}, {"2", Number(b)}});
    };
    CalcInputDataImpl data({Input("/W2/Wages", "Wages", column(10, 20)), Input("/W2/Tips", "Tips", column(1, 2))});
    const qkn::RelatedMultiCopyDataList list = data.GetRelatedMultiCopyData("Wages", "Tips");
    // Two columns of two copies give two entries, one for each key, and not four combinations.
    EXPECT_EQ(list.GetSize(), 2u);
    // The wages have the keys "1" and "2" but X has only "9". Copies without a partner make the
    // join throw and are not left out silently.
    CalcInputDataImpl mismatched({Input("/W2/Wages", "Wages", column(10, 20)),
                                  Input("/W3/X", "X", std::make_shared<qkn::MultiCopyValue>(
                                                           qkn::MultiCopyValue::Copies{{"9", Number(1)}}))});
    EXPECT_THROW(mismatched.GetRelatedMultiCopyData("Wages", "X"), qkn::CalcException);
}

} // namespace
