// The rounders chosen by name from "RoundTo" elements, the composite rounders
// of repeating and struct values, and the factory's sharing.
#include "Src/QKN/CalcEngine/src/Rounder.h"

#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace qkn;

// The rounder of the only element of the markup, from a factory of its own.
class RounderXml {
public:
    // A parse error is recorded as a test failure, not thrown, so a typing mistake in the markup
    // shows up with its text.
    explicit RounderXml(const std::string& markup)
    {
        EXPECT_TRUE(mDocument.load_string(markup.c_str())) << markup;
    }
    // Returns a plain pointer that no test deletes, so the factory has to outlive its use. The
    // markup need not: several tests call this on a temporary and go on using the rounder
    // afterwards.
    Rounder* Get(RounderFactory& factory) const { return factory.GetRounder(mDocument.document_element()); }
    pugi::xml_node Element() const { return mDocument.document_element(); }

private:
    // The element is only a handle into this document, so the document has to stay alive while the
    // factory reads it.
    pugi::xml_document mDocument;
};

// Nine places are more than the tested rounders keep, so the digits that decide the rounding are
// still there when Round sees them.
ValuePtr Number(const std::string& text)
{
    return std::make_shared<NumericValue>(text, 9);
}

// Reads the markup with a fresh factory and returns the message of the refusal.
// InvalidCalcNodeXMLException gives its bare text and any other CalcException gets a prefix, so
// the expected text also fixes the exception type.
std::string ThrownBy(const std::string& markup)
{
    RounderFactory factory;
    try {
        RounderXml(markup).Get(factory);
    } catch (const InvalidCalcNodeXMLException& e) {
        return e.what();
    } catch (const CalcException& e) {
        return std::string("CalcException: ") + e.what();
    }
    return "no exception";
}

TEST(RounderFactoryTest, RoundsByTheElementsName)
{
    struct Case {
        const char* element;
        const char* input;
        const char* result;
        uint32_t units;
        int32_t type;
    };
    // Halves go away from zero on both sides: 10.005 gives 10.01, -10.005 gives -10.01 and -2.5
    // gives -3. Cents and Dollars stamp units 1 on the result, Integer and Dec stamp 0. In " 0
    // places" the leading blank and the words after the number are ignored.
    const Case cases[] = {
        {"<Cents/>", "10.005", "10.01", 1, CENTS_ROUNDER},
        {"<Cents/>", "-10.005", "-10.01", 1, CENTS_ROUNDER},
        {"<Cents/>", "2.344", "2.34", 1, CENTS_ROUNDER},
        {"<Cents/>", "2.3", "2.30", 1, CENTS_ROUNDER},
        {"<Dollars/>", "0.5", "1", 1, DOLLARS_ROUNDER},
        {"<Dollars/>", "0.49", "0", 1, DOLLARS_ROUNDER},
        {"<Dollars/>", "-2.5", "-3", 1, DOLLARS_ROUNDER},
        {"<Integer/>", "0.5", "1", 0, INTEGER_ROUNDER},
        {"<Dec>3</Dec>", "2.34567", "2.346", 0, DEC_ROUNDER},
        {"<Dec> 0 places</Dec>", "7.5", "8", 0, DEC_ROUNDER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + c.input);
        RounderFactory factory;
        Rounder* rounder = RounderXml(c.element).Get(factory);
        const ValuePtr input = Number(c.input);
        const ValuePtr rounded = rounder->Round(input);
        ASSERT_TRUE(rounded->IsNumeric());
        EXPECT_FALSE(rounded->IsBlank());
        // Compares the amounts, not their texts: the expected value is held with nine places and
        // the rounded one with fewer. The number of places is checked on its own below.
        EXPECT_EQ(rounded->AsNumeric().GetValue().Compare(NumericValue(c.result, 9).GetValue()), 0)
            << rounded->ToString();
        EXPECT_EQ(rounded->AsNumeric().GetUnits(), c.units);
        EXPECT_EQ(rounded->AsNumeric().GetPrecision(), uint32_t(rounder->GetPrecision()));
        EXPECT_EQ(rounder->GetUnits(), c.units);
        EXPECT_EQ(rounder->GetRounderType(), c.type);
        // Round must leave its argument alone, since values are shared through pointers.
        EXPECT_EQ(input->AsNumeric().GetValue().Compare(NumericValue(c.input, 9).GetValue()), 0);
    }
}

TEST(RounderFactoryTest, EachKindAnswersOnlyItsOwnTest)
{
    RounderFactory factory;
    EXPECT_TRUE(factory.GetCentsRounder()->IsCentsRounder());
    EXPECT_FALSE(factory.GetCentsRounder()->IsDollarsRounder());
    EXPECT_TRUE(factory.GetDollarsRounder()->IsDollarsRounder());
    EXPECT_TRUE(factory.GetIntegerRounder()->IsIntegerRounder());
    EXPECT_FALSE(factory.GetIntegerRounder()->IsDecRounder());
    // Dec with zero places yields whole numbers as Integer does, yet the two are separate kinds,
    // and each answers only to its own test.
    EXPECT_TRUE(factory.GetNumericRounder(0)->IsDecRounder());
    EXPECT_EQ(factory.GetNumericRounder(0)->GetPrecision(), 0);
    EXPECT_EQ(factory.GetNumericRounder(0)->GetUnits(), 0u);
    EXPECT_TRUE(factory.GetStructRounder()->IsStructRounder());
    // A struct rounder returns itself here, while a Cents rounder throws, so callers need to know
    // the kind before they ask.
    EXPECT_EQ(factory.GetStructRounder()->GetStructRounder(), factory.GetStructRounder());
    EXPECT_EQ(factory.GetNoOpRounder()->GetRounderType(), NO_ROUNDING);
    // The no-op rounder reports two places although it does not round, and it has no units to
    // report.
    EXPECT_EQ(factory.GetNoOpRounder()->GetPrecision(), 2);
    EXPECT_THROW(factory.GetNoOpRounder()->GetUnits(), InvalidStateException);
    EXPECT_THROW(factory.GetCentsRounder()->GetMultiCopyRounder(), InvalidStateException);
    EXPECT_THROW(factory.GetCentsRounder()->GetStructRounder(), InvalidStateException);

    RounderXml multiCopy("<MultiCopy><Cents/></MultiCopy>");
    Rounder* copies = multiCopy.Get(factory);
    EXPECT_EQ(copies->GetRounderType(), MULTICOPY_ROUNDER);
    EXPECT_EQ(copies->GetMultiCopyRounder(), copies);
    // A composite may hold rounders of different precision, so it refuses to name one precision or
    // one unit.
    EXPECT_THROW(copies->GetPrecision(), InvalidStateException);
    EXPECT_THROW(copies->GetUnits(), InvalidStateException);
}

TEST(RounderFactoryTest, KeptRoundersAreSharedAndCompositesAreNot)
{
    RounderFactory factory;
    // Dec rounders are kept by precision: asking for 3 twice gives the same object, asking for 4
    // gives another.
    EXPECT_EQ(RounderXml("<Dec>3</Dec>").Get(factory), RounderXml("<Dec>3</Dec>").Get(factory));
    EXPECT_NE(RounderXml("<Dec>3</Dec>").Get(factory), RounderXml("<Dec>4</Dec>").Get(factory));
    EXPECT_EQ(RounderXml("<Cents/>").Get(factory), factory.GetCentsRounder());
    EXPECT_EQ(RounderXml("<NoRounding/>").Get(factory), factory.GetNoOpRounder());
    // Each composite element makes a new rounder, even for equal markup. That holds for an empty
    // Struct too, which does not become the factory's shared struct rounder.
    EXPECT_NE(RounderXml("<MultiCopy><Cents/></MultiCopy>").Get(factory),
              RounderXml("<MultiCopy><Cents/></MultiCopy>").Get(factory));
    EXPECT_NE(RounderXml("<Struct/>").Get(factory), factory.GetStructRounder());
    EXPECT_EQ(&RounderFactory::GetInstance(), &RounderFactory::GetInstance());
}

TEST(RounderFactoryTest, BadElementsGiveTheirMessages)
{
    // Text that is no number, an empty element and a number too large for 32 bits share one
    // message. A negative number can be read, so it is refused with a message that quotes it.
    EXPECT_EQ(ThrownBy("<Dec>x</Dec>"),
              "The precision mentioned should be a number.  Wrong precision mentioned in Dec node.");
    EXPECT_EQ(ThrownBy("<Dec/>"),
              "The precision mentioned should be a number.  Wrong precision mentioned in Dec node.");
    EXPECT_EQ(ThrownBy("<Dec>99999999999</Dec>"),
              "The precision mentioned should be a number.  Wrong precision mentioned in Dec node.");
    EXPECT_EQ(ThrownBy("<Dec>-1</Dec>"), "Invalid precision: -1.  The precision must be a non-negative integer.  "
                                         "Wrong precision mentioned in Dec node.");
    // Element names are case-sensitive.
    EXPECT_EQ(ThrownBy("<cents/>"), "Unknown rounder type: cents");
    // The name of the missing child is empty, which is why the message ends after the colon.
    EXPECT_EQ(ThrownBy("<MultiCopy/>"), "Unknown rounder type: ");
    // An error inside a composite comes out with its own message, unwrapped.
    EXPECT_EQ(ThrownBy("<MultiCopy><Dec>-2</Dec></MultiCopy>"),
              "Invalid precision: -2.  The precision must be a non-negative integer.  "
              "Wrong precision mentioned in Dec node.");
    // An Element needs both children. Either one missing gives the same message, and the type is
    // not InvalidCalcNodeXMLException, as the prefix shows.
    EXPECT_EQ(ThrownBy("<Struct><Element><Name>Amount</Name></Element></Struct>"),
              "CalcException: The element node in a struct node should have 2 child nodes. A <Name> and <RoundTo>");
    EXPECT_EQ(ThrownBy("<Struct><Element><RoundTo><Cents/></RoundTo></Element></Struct>"),
              "CalcException: The element node in a struct node should have 2 child nodes. A <Name> and <RoundTo>");

    // Builds well-formed markup of 5000 nested levels, so that the refusal comes from the depth
    // limit of 64 and not from the parser.
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<MultiCopy>";
    deep += "<Cents/>";
    for (int i = 0; i < 5000; ++i)
        deep += "</MultiCopy>";
    EXPECT_EQ(ThrownBy(deep), "Rounder elements nest deeper than 64 levels.");

    RounderFactory factory;
    // An empty node is refused with an exception, not taken as "no rounding".
    EXPECT_THROW(factory.GetRounder(pugi::xml_node()), InvalidCalcNodeXMLException);
    // A failure half way leaves the factory able to read the next element.
    EXPECT_THROW(RounderXml(deep).Get(factory), InvalidCalcNodeXMLException);
    // Composites made on the way down must not remain after a failure, or each bad element would
    // leave some behind.
    EXPECT_EQ(factory.GetCompositeCount(), 0u);
    // The rounder for field A is complete when the negative precision of field B fails. It has to
    // be dropped as well, so the count returns to zero.
    EXPECT_THROW(RounderXml("<Struct><Element><Name>A</Name><RoundTo><MultiCopy><Cents/></MultiCopy></RoundTo>"
                            "</Element><Element><Name>B</Name><RoundTo><Dec>-1</Dec></RoundTo></Element></Struct>")
                     .Get(factory),
                 InvalidCalcNodeXMLException);
    EXPECT_EQ(factory.GetCompositeCount(), 0u);
    EXPECT_NE(RounderXml("<MultiCopy><MultiCopy><Cents/></MultiCopy></MultiCopy>").Get(factory), nullptr);
    // Two MultiCopy levels count as two composites; the shared Cents rounder inside them is not
    // counted.
    EXPECT_EQ(factory.GetCompositeCount(), 2u);
    try {
        factory.GetNumericRounder(-3);
        ADD_FAILURE();
    } catch (const InvalidCalcNodeXMLException& e) {
        // Called directly, the message lacks the sentence about the Dec node, which is added only
        // when the precision comes from markup.
        EXPECT_STREQ(e.what(), "Invalid precision: -3.  The precision must be a non-negative integer.");
    }
}

TEST(RounderFactoryTest, BlankNumbersStayBlankAndOtherKindsAreRefused)
{
    RounderFactory factory;
    auto blank = std::make_shared<NumericValue>();
    // None of these rounders stamps units 7 (Cents and Dollars use 1, Dec uses 0), so finding 7
    // afterwards proves that a blank keeps its own units.
    blank->SetUnits(7);
    for (Rounder* rounder : {factory.GetCentsRounder(), factory.GetDollarsRounder(),
                             static_cast<Rounder*>(factory.GetNumericRounder(4))}) {
        const ValuePtr rounded = rounder->Round(blank);
        EXPECT_TRUE(rounded->IsBlank());
        EXPECT_EQ(rounded->AsNumeric().GetUnits(), 7u);
        EXPECT_EQ(rounded->AsNumeric().GetPrecision(), blank->GetPrecision());
    }
    // A string is refused by its type, even when its text reads like a number.
    EXPECT_THROW(factory.GetCentsRounder()->Round(std::make_shared<StringValue>("1.5")), WrongValueTypeException);

    const ValuePtr text = std::make_shared<StringValue>("any");
    // The same object comes back, whatever its kind; no copy is made.
    EXPECT_EQ(factory.GetNoOpRounder()->Round(text), text);
    const ValuePtr number = Number("1.23456");
    EXPECT_EQ(factory.GetNoOpRounder()->Round(number), number);
}

TEST(RounderFactoryTest, AmountsAtTheTopOfTheRangeRoundExactly)
{
    RounderFactory factory;
    // 19 significant digits: what a double cannot carry.
    const ValuePtr big = std::make_shared<NumericValue>(BigFixedPoint(9223372036854775805LL, 4), 4);
    const ValuePtr cents = factory.GetCentsRounder()->Round(big);
    // The input is 922337203685477.5805, so cents end in .58 at two places. Its scaled value lies
    // only 2 below the largest signed 64-bit integer, so adding half a unit in 64 bits before
    // dividing would overflow.
    EXPECT_EQ(cents->AsNumeric().GetValue().GetScaledValue(), 92233720368547758LL);
    EXPECT_EQ(cents->AsNumeric().GetValue().GetDecimalPlaces(), 2);
    const ValuePtr negative = std::make_shared<NumericValue>(BigFixedPoint(-9223372036854775805LL, 4), 4);
    // The fraction .5805 is above one half, so the amount moves away from zero, from ...477 to
    // ...478.
    EXPECT_EQ(factory.GetDollarsRounder()->Round(negative)->AsNumeric().GetValue().GetScaledValue(),
              -922337203685478LL);
}

// Builds copies of nine-place numbers. The keys serve as copy ids in some tests and as struct
// field names in others.
MultiCopyValue::Copies Amounts(std::initializer_list<std::pair<const char*, const char*>> copies)
{
    MultiCopyValue::Copies result;
    for (const auto& [key, text] : copies)
        result.emplace(key, Number(text));
    return result;
}

TEST(RounderFactoryTest, AMultiCopyRounderRoundsEveryCopyAndKeepsTheKeys)
{
    RounderFactory factory;
    Rounder* rounder = RounderXml("<MultiCopy><Cents/></MultiCopy>").Get(factory);
    const auto value = std::make_shared<MultiCopyValue>(Amounts({{"u1", "1.005"}, {"u2", "2.344"}}));
    const ValuePtr rounded = rounder->Round(value);
    ASSERT_TRUE(rounded->IsMultiCopy());
    EXPECT_EQ(rounded->AsMultiCopy().GetKeys(), value->GetKeys());
    EXPECT_EQ(rounded->ToString(), "{ \"u1\" : \"1.01\", \"u2\" : \"2.34\"}");
    // The copies inside the input are not rounded in place: "u1" still has nine places.
    EXPECT_EQ(value->GetValue("u1")->AsNumeric().GetPrecision(), 9u);

    const ValuePtr blank = std::make_shared<MultiCopyValue>();
    // A blank value comes back as the same object, and so does a blank plain number. A plain
    // number that is not blank has the wrong shape and throws.
    EXPECT_EQ(rounder->Round(blank), blank);
    const ValuePtr blankNumber = std::make_shared<NumericValue>();
    EXPECT_EQ(rounder->Round(blankNumber), blankNumber);
    EXPECT_THROW(rounder->Round(Number("1")), WrongValueTypeException);
}

TEST(RounderFactoryTest, AStructRounderRoundsOnlyItsFields)
{
    RounderFactory factory;
    // Children of Struct with another name, such as Other, are skipped without an error.
    Rounder* rounder = RounderXml("<Struct><Element><Name>Amount</Name><RoundTo><Dollars/></RoundTo></Element>"
                                  "<Other/></Struct>")
                           .Get(factory);
    MultiCopyValue::Copies fields = Amounts({{"Amount", "2.5"}, {"Rate", "0.125"}});
    fields.emplace("Name", std::make_shared<StringValue>("x"));
    const auto value = std::make_shared<MultiCopyValue>(fields);
    const ValuePtr rounded = rounder->Round(value);
    EXPECT_EQ(rounded->AsMultiCopy().GetValue("Amount")->ToString(), "3");
    // Fields without a rounder are passed on as the same objects, so a string field is no problem
    // in a struct that also rounds amounts.
    EXPECT_EQ(rounded->AsMultiCopy().GetValue("Rate"), value->GetValue("Rate"));
    EXPECT_EQ(rounded->AsMultiCopy().GetValue("Name"), value->GetValue("Name"));
    EXPECT_EQ(rounder->GetStructRounder()->GetFieldRounder("Amount"), factory.GetDollarsRounder());
    // A field without a rounder gives a null pointer, which callers have to check before they use
    // it.
    EXPECT_EQ(rounder->GetStructRounder()->GetFieldRounder("Rate"), nullptr);
}

TEST(RounderFactoryTest, CompositeRoundersNest)
{
    RounderFactory factory;
    // The outer rounder hands each copy to the struct rounder, which rounds by field name. Under
    // "u1" Amount goes from 1.5 to 2 while Tips keeps its nine places; under "u2" 2.4 becomes 2.
    Rounder* rounder = RounderXml("<MultiCopy><Struct><Element><Name>Amount</Name><RoundTo><Cents/></RoundTo>"
                                  "</Element><Element><Name>Amount</Name><RoundTo><Integer/></RoundTo></Element>"
                                  "</Struct></MultiCopy>")
                           .Get(factory);
    MultiCopyValue::Copies copies;
    copies.emplace("u1", std::make_shared<MultiCopyValue>(Amounts({{"Amount", "1.5"}, {"Tips", "1.5"}})));
    copies.emplace("u2", std::make_shared<MultiCopyValue>(Amounts({{"Amount", "2.4"}})));
    const ValuePtr rounded = rounder->Round(std::make_shared<MultiCopyValue>(copies));
    // A later "Element" of the same name wins: whole numbers.
    EXPECT_EQ(rounded->ToString(), "{ \"u1\" : { \"Amount\" : \"2\", \"Tips\" : \"1.500000000\"}, "
                                   "\"u2\" : { \"Amount\" : \"2\"}}");
}

} // namespace
