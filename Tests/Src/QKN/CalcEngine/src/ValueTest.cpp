// The value base: blank state, control bits, equality and order across kinds,
// the factories, the schema-type mapping and the engine's shared texts.
#include "Src/QKN/CalcEngine/src/Value.h"

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/DateValue.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/QKNConstants.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

namespace {

using namespace qkn;

// A node's post-processing that only knows its rounder.
class FakePostProcessing : public PostProcessing {
public:
    // Only the pointer is kept, so the rounder has to outlive this object; null is accepted and is
    // used below for a node without a rounder.
    explicit FakePostProcessing(Rounder* rounder) : mRounder(rounder) {}
    void LoadFromXML(const pugi::xml_node&) override {}
    void SetRounder(Rounder* rounder) override { mRounder = rounder; }
    std::shared_ptr<PostProcessing> GetCopyPostProcessing() const override { return nullptr; }
    std::shared_ptr<PostProcessing> GetStructCopyPostProcessing() const override { return nullptr; }
    Rounder* GetRounder() const override
    {
        // Counts the calls so that a test can tell when the factory asks for the rounder; the
        // counter is mutable because this method is const.
        ++asked;
        return mRounder;
    }
    ValuePtr Apply(ValuePtr value) const override { return value; }

    mutable int asked = 0;

private:
    Rounder* mRounder;
};

TEST(ValueTest, BlankValuesOfOneKindAreEqualWhateverTheyHold)
{
    StringValue early;
    StringValue later("text");
    // A text that was filled and then emptied has to equal one that never held any, so the earlier
    // content must leave no trace in the comparison.
    later = std::string();
    EXPECT_TRUE(early == later);
    EXPECT_FALSE(early != later);

    const StringValue filled("text");
    EXPECT_FALSE(early == filled);
    EXPECT_TRUE(filled == StringValue("text"));
    // Different kinds are unequal, even both blank.
    EXPECT_FALSE(StringValue() == NumericValue());
    EXPECT_TRUE(StringValue() != NumericValue());
}

TEST(ValueTest, GreaterIsFalseWhenEitherSideIsBlankOrTheKindsDiffer)
{
    const NumericValue five(5LL);
    const NumericValue blank;
    // The comparison goes through the base reference so that the operator of Value is the one
    // chosen, which accepts a right side of another kind.
    const Value& fiveValue = five;
    EXPECT_FALSE(fiveValue > blank);
    EXPECT_FALSE(static_cast<const Value&>(blank) > five);
    EXPECT_TRUE(fiveValue > NumericValue(3LL));
    EXPECT_FALSE(fiveValue > StringValue("3"));
}

TEST(ValueTest, EqualityWithAPointer)
{
    const NumericValue five(5LL);
    EXPECT_FALSE(five == ValuePtr());
    // 500 with two decimal places is 5.00, so numbers are equal by value however they were built.
    // A null pointer on the right is unequal, not an error.
    EXPECT_TRUE(five == std::make_shared<NumericValue>(BigFixedPoint(500, 2), 2));
}

TEST(ValueTest, ConversionsToAnotherKindThrowTheirText)
{
    StringValue text("x");
    const Value& value = text;
    // The conversions are wrapped in lambdas so that none runs before the try block below. The
    // last one starts from a blank number because the value under test is itself a string.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { value.AsBoolean(); }, "Trying to convert a non BooleanValue to a BooleanValue"},
        {[&] { value.AsDate(); }, "Trying to convert a non DateValue to a DateValue"},
        {[&] { value.AsNumeric(); }, "Trying to convert a non NumericValue to a NumericValue"},
        {[&] { value.AsMultiCopy(); }, "Trying to convert a non MultiCopyValue to a MultiCopyValue"},
        {[&] { NumericValue().AsString(); }, "Trying to convert a non StringValue to a StringValue"},
    };
    for (const auto& [convert, message] : cases) {
        // The exception is caught by hand because EXPECT_THROW would check its type but not its
        // text.
        try {
            convert();
            ADD_FAILURE() << message;
        } catch (const WrongValueTypeException& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
    // A fitting conversion returns the same object and not a copy, so changes made through it
    // reach the original.
    EXPECT_EQ(&value.AsString(), &text);
}

TEST(ValueTest, OneControlBitLeavesTheOthersAndACloneCarriesThem)
{
    struct Bit {
        std::function<void(Value&, bool)> set;
        std::function<bool(const Value&)> get;
        int number;
    };
    // The last column is the position in the control word. Bits 1 and 5 are not covered by this
    // table.
    const std::vector<Bit> bits = {
        {[](Value& v, bool on) { v.SetOverridden(on); }, [](const Value& v) { return v.IsOverridden(); }, 0},
        {[](Value& v, bool on) { v.SetError(on); }, [](const Value& v) { return v.HasError(); }, 2},
        {[](Value& v, bool on) { v.SetCalculated(on); }, [](const Value& v) { return v.IsCalculated(); }, 3},
        {[](Value& v, bool on) { v.SetEstimated(on); }, [](const Value& v) { return v.IsEstimated(); }, 4},
        {[](Value& v, bool on) { v.SetDefaultAssigned(on); }, [](const Value& v) { return v.IsDefaultAssigned(); }, 6},
        {[](Value& v, bool on) { v.SetDropAssigned(on); }, [](const Value& v) { return v.IsDropAssigned(); }, 7},
    };
    for (const Bit& bit : bits) {
        NumericValue value(1LL);
        // All bits start on and one is cleared, so a setter that touches a neighbour shows up as a
        // second bit that is off.
        for (const Bit& other : bits)
            other.set(value, true);
        bit.set(value, false);
        // Comparing addresses picks out the cleared entry; it works because both loops walk the
        // same vector by reference.
        for (const Bit& other : bits)
            EXPECT_EQ(other.get(value), &other != &bit) << bit.number;
        // The position matters beyond this class: the control bits are written into serialized
        // images, where drop-assigned is 1 << 7, so moving a bit would change what existing images
        // mean.
        EXPECT_FALSE(value.GetControlBits().test(size_t(bit.number)));

        const ValuePtr clone = value.Clone();
        for (const Bit& other : bits)
            EXPECT_EQ(other.get(*clone), other.get(value)) << bit.number;
    }
}

TEST(ValueTest, AssignmentCopiesContentButNotTheControlBits)
{
    NumericValue target(1LL);
    target.SetOverridden(true);
    NumericValue source(7LL);
    source.SetEstimated(true);
    // Takes over the 7 but leaves both sets of bits alone: the target stays overridden and does
    // not become estimated. Clone, in contrast, takes the bits along.
    target = source;
    EXPECT_TRUE(target.IsOverridden());
    EXPECT_FALSE(target.IsEstimated());
    EXPECT_EQ(target.ToString(), "7.00");
}

TEST(ValueTest, TheBlankOfAnOptionalIteration)
{
    const BlankValueForOptionalIteration blank;
    EXPECT_TRUE(blank.IsBlank());
    EXPECT_EQ(blank.ToString(), "");
    // Equals denies even the object itself, while the operator below says yes. The operator must
    // therefore settle two blanks of one kind on its own, without relying on Equals.
    EXPECT_FALSE(blank.Equals(blank));
    EXPECT_TRUE(blank == blank);
    EXPECT_TRUE(blank == *blank.Clone());
    EXPECT_FALSE(blank == StringValue());
    EXPECT_THROW(blank.AsNumeric(), WrongValueTypeException);
    std::ostringstream out;
    // The bar marks where the blank begins, so the expected text shows that it prints nothing.
    out << NumericValue(BigFixedPoint(125, 2), 2) << '|' << blank;
    EXPECT_EQ(out.str(), "1.25|");
}

TEST(ValueTest, CreateValueByTypeCode)
{
    // Code 5 is left out because it stands for the unknown type, which has no value to create; it
    // is among the refused codes below.
    for (int32_t type : {0, 1, 2, 3, 4, 6}) {
        const ValuePtr value = CreateValue(type);
        EXPECT_EQ(value->GetType(), type);
        EXPECT_TRUE(value->IsBlank()) << type;
    }
    // A new number has precision 2, which is also what remains when a serialized number is cut off
    // before its precision.
    EXPECT_EQ(CreateValue(2)->AsNumeric().GetPrecision(), 2u);
    EXPECT_EQ(CreateValue(1)->ToString(), "");
    for (int32_t type : {5, 7, -1}) {
        try {
            CreateValue(type);
            ADD_FAILURE() << type;
        } catch (const UnknownTypeException& e) {
            EXPECT_STREQ(e.what(), "A value could not be created for the specified type");
        }
    }
}

TEST(ValueTest, CreateValueFromATextAsksTheNodesRounder)
{
    // Declared before the post-processing that keeps a pointer to it, so it is destroyed after it.
    // One decimal place turns 12.345 into 12.3.
    DecRounder rounder(1);
    FakePostProcessing post(&rounder);
    const ValuePtr number = CreateValue(2, "12.345", post);
    EXPECT_EQ(number->ToString(), "12.3");
    EXPECT_EQ(CreateValue(0, "2017-11-13", post)->ToString(), "2017-11-13");
    EXPECT_EQ(CreateValue(1, "abc", post)->ToString(), "abc");
    EXPECT_TRUE(CreateValue(3, "X", post)->AsBoolean().GetBool());
    // One request for each of the four values: the rounder is fetched for a date, a string and a
    // boolean too, though only the number needs it.
    EXPECT_EQ(post.asked, 4);
    for (int32_t type : {4, 5, 6, 9}) {
        EXPECT_THROW(CreateValue(type, "", post), UnknownTypeException) << type;
    }
    // The four refused types raised the count from 4 to 8, so the rounder is fetched before the
    // type is rejected.
    EXPECT_EQ(post.asked, 8);
    // A rounder without a precision makes no number.
    FakePostProcessing none(nullptr);
    // The two failures have different causes: here the text is a fine number but there is no
    // rounder to give a precision, while below the rounder is there and the text is not a number.
    EXPECT_THROW(CreateValue(2, "1", none), InvalidStateException);
    EXPECT_THROW(CreateValue(2, "x", post), ConversionException);
}

TEST(ValueTest, SchemaTypesMapToTypeCodes)
{
    struct Case {
        const char* baseType;
        const char* type;
        bool multiCopy;
        int32_t code;
    };
    // The multi-copy flag does not override a known base type: a string with the flag is still 1.
    // It decides for xsd:gYear, which gives 4 with the flag and 5 without, while xsd:complexType
    // gives 4 even without it. Names must match in case, so XSD:STRING is unknown.
    const std::vector<Case> cases = {
        {"xsd:string", "CheckboxType", false, 3},
        {"xsd:string", "TextType", false, 1},
        {"xsd:string", "", true, 1},
        {"xsd:date", "DateType", false, 0},
        {"xsd:boolean", "", true, 3},
        {"xsd:integer", "", false, 2},
        {"xsd:decimal", "", false, 2},
        {"xsd:nonNegativeInteger", "", false, 2},
        {"xsd:positiveInteger", "", false, 2},
        {"xsd:int", "", false, 2},
        {"xsd:long", "", true, 2},
        {"xsd:gYear", "", true, 4},
        {"xsd:gYear", "", false, 5},
        {"xsd:complexType", "", false, 4},
        {"XSD:STRING", "", false, 5},
        {"xsd:Boolean", "", false, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueTypeFromSchemaType(c.baseType, c.type, c.multiCopy), c.code) << c.baseType << ' ' << c.type;
}

TEST(ValueTest, MultiCopyValuesKeepTheirBitsOnTheCopies)
{
    MultiCopyValue empty;
    // With no copies there is nowhere to store the bit, so setting it has no effect.
    empty.SetOverridden(true);
    EXPECT_FALSE(empty.IsOverridden());
    EXPECT_EQ(empty.ToString(), "{ }");

    MultiCopyValue copies(MultiCopyValue::Copies{{"B", std::make_shared<NumericValue>(2LL)},
                                                 {"A", std::make_shared<StringValue>("x")}});
    EXPECT_FALSE(copies.IsBlank());
    // A key already present is refused and its first copy stays. The reader's handling of
    // duplicate keys in an image gives the same result.
    EXPECT_FALSE(copies.Insert("A", std::make_shared<StringValue>("y")));
    EXPECT_EQ(copies.GetValue("A")->ToString(), "x");
    // Set on one of the two copies only, which is enough for the whole value to report it.
    copies.GetValue("B")->SetEstimated(true);
    EXPECT_TRUE(copies.IsEstimated());
    EXPECT_EQ(copies.ToString(), "{ \"A\" : \"x\", \"B\" : \"2.00\"}");

    const ValuePtr clone = copies.Clone();
    EXPECT_TRUE(*clone == copies);
    // Compares the pointers: the clone has to own separate copies, or the change to "z" below
    // would also alter the original.
    EXPECT_NE(clone->AsMultiCopy().GetValue("A"), copies.GetValue("A"));
    clone->AsMultiCopy().GetValue("A")->AsString() = std::string("z");
    EXPECT_FALSE(*clone == copies);
    // Equality with another kind is simply false, whereas ordering has no meaning for multi-copy
    // values and throws, even against itself.
    EXPECT_FALSE(copies.Equals(StringValue("x")));
    EXPECT_THROW(copies.Compare(copies), CalcException);
    try {
        copies.GetValue("C");
        ADD_FAILURE();
    } catch (const MultiCopyValueNotFoundException& e) {
        EXPECT_STREQ(e.what(), "Could not find ValuePtr referenced by: C");
    }
}

TEST(ValueTest, SharedTexts)
{
    // The table is indexed by type code, so it needs one entry for each code from 0 to 6,
    // including the unknown code 5.
    EXPECT_EQ(std::size(VALUE_TYPE_NAMES), 7u);
    EXPECT_EQ(VALUE_TYPE_NAMES[5], "Unknown");
    EXPECT_EQ(VALUE_TYPE_NAMES[6], "BLANK_VALUE_FOR_OPTIONAL_ITERATION");
    EXPECT_EQ(VALUE_TYPE_NAMES[CreateValue(4)->GetType()], "MultiCopy");
    // Months count from 0 here, so May, the fifth month, is at index 4.
    EXPECT_EQ(MONTH_NAMES[4], "MAY");
    EXPECT_EQ(MONTH_NAMES[8], "SEPTEMBER");
    EXPECT_EQ(MONTH_NAMES[11], "DECEMBER");
    EXPECT_EQ(METADATA_ERROR_PATH_PART, ERROR_PATH_PREFIX);
    EXPECT_NE(qknLogging::CALC_DOMAIN, qknLogging::SERVICE_BUS_DOMAIN);
    EXPECT_EQ(qknLogging::IDATA_MODEL_DOMAIN, "QKN.IDataModel");
    EXPECT_EQ(API_CALL_NAMES[5], "getidstofilterforexplanation");
    EXPECT_EQ(MODE_NAMES[2], "linked");
    EXPECT_EQ(SKIP_PROCESSING_NAMES[1], "all");
    // The pieces are made to be joined around the identifier: the first has to end with the
    // opening quote, and the closing piece supplies the second quote and the bracket.
    EXPECT_EQ("[" + XPATH_UUID_TEST + "1" + XPATH_PREDICATE_CLOSE, "[@uuid='1']");
    EXPECT_EQ(schema::ELEMENT_TYPE_ATTRIBUTE_NAMES[5], "multiCopy");
}

} // namespace
