// Multi-copy values: key order, printing, blank states, positions, nested
// look-ups and the sorted collections.
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"

#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"

#include <gtest/gtest.h>

namespace {

using namespace qkn;

ValuePtr Text(const std::string& text)
{
    return std::make_shared<StringValue>(text);
}

MultiCopyValue Texts(std::initializer_list<const char*> keys)
{
    MultiCopyValue::Copies copies;
    for (const char* key : keys)
        copies.emplace(key, Text(std::string("v") + key));
    return MultiCopyValue(copies);
}

std::vector<std::string> KeysOf(const MultiCopyValue::Collection& collection)
{
    std::vector<std::string> keys;
    for (const auto& entry : collection)
        keys.push_back(entry.first);
    return keys;
}

TEST(MultiCopyValueTest, KeysAreInByteOrder)
{
    const MultiCopyValue value = Texts({"a", "B", "A", "AB", "\xC3\xA9"});
    EXPECT_EQ(value.GetKeys(), (std::vector<std::string>{"A", "AB", "B", "a", "\xC3\xA9"}));
    EXPECT_EQ(KeysOf(value.GetCollection()), value.GetKeys());
    EXPECT_EQ(value.ToString(), "{ \"A\" : \"vA\", \"AB\" : \"vAB\", \"B\" : \"vB\", \"a\" : \"va\", "
                                "\"\xC3\xA9\" : \"v\xC3\xA9\"}");
}

TEST(MultiCopyValueTest, BlankStatesAndTheEmptyText)
{
    const MultiCopyValue none;
    const MultiCopyValue empty{MultiCopyValue::Copies()};
    EXPECT_TRUE(none.IsBlank());
    EXPECT_FALSE(empty.IsBlank());
    EXPECT_EQ(none.ToString(), "{ }");
    EXPECT_EQ(empty.ToString(), "{ }");

    MultiCopyValue flags;
    flags.SetOverridden(true);
    flags.SetCalculated(true);
    EXPECT_FALSE(flags.IsOverridden());
    EXPECT_FALSE(flags.IsCalculated());
    EXPECT_TRUE(none.Equals(empty));
    EXPECT_FALSE(none.Equals(StringValue("x")));
    EXPECT_THROW(none.Compare(empty), CalcException);
}

TEST(MultiCopyValueTest, CopiesOfOneKeyCompareUnderTheValueEquality)
{
    MultiCopyValue::Copies blanks{{"u", std::make_shared<NumericValue>()}};
    MultiCopyValue::Copies otherBlanks{{"u", std::make_shared<NumericValue>("5", 2)}};
    otherBlanks["u"] = std::make_shared<NumericValue>();
    MultiCopyValue::Copies blankText{{"u", std::make_shared<StringValue>()}};
    EXPECT_TRUE(MultiCopyValue(blanks).Equals(MultiCopyValue(otherBlanks)));
    EXPECT_FALSE(MultiCopyValue(blanks).Equals(MultiCopyValue(blankText)));
    EXPECT_FALSE(Texts({"A"}).Equals(Texts({"A", "B"})));
}

TEST(MultiCopyValueTest, ACloneIsDeep)
{
    const MultiCopyValue value = Texts({"A"});
    const ValuePtr clone = value.Clone();
    EXPECT_TRUE(clone->Equals(value));
    EXPECT_NE(clone->AsMultiCopy().GetValue("A"), value.GetValue("A"));
    const MultiCopyValue shared(value.GetCopies());
    EXPECT_EQ(shared.GetValue("A"), value.GetValue("A"));
}

TEST(MultiCopyValueTest, PositionsAndNestedLookUps)
{
    const MultiCopyValue value = Texts({"B", "A"});
    EXPECT_EQ(value.GetValueAt(-4), value.GetValue("A"));
    EXPECT_EQ(value.GetValueAt(1), value.GetValue("B"));
    try {
        value.GetValueAt(2);
        ADD_FAILURE();
    } catch (const MultiCopyValueNotFoundException& e) {
        EXPECT_STREQ(e.what(), "MultiCopy does not have 2 elements in it.");
    }
    EXPECT_THROW(MultiCopyValue().GetValueAt(0), MultiCopyValueNotFoundException);
    try {
        value.GetValue("C");
        ADD_FAILURE();
    } catch (const MultiCopyValueNotFoundException& e) {
        EXPECT_STREQ(e.what(), "Could not find ValuePtr referenced by: C");
    }

    MultiCopyValue::Copies outer{{"w2", std::make_shared<MultiCopyValue>(Texts({"JANUARY"}))}};
    const MultiCopyValue nested(outer);
    EXPECT_EQ(nested.GetNestedValue({"JANUARY", "w2"})->ToString(), "vJANUARY");
    EXPECT_NE(nested.GetNestedValue({"JANUARY", "w2"}).get(), nested.GetValue("w2")->AsMultiCopy().GetValue("JANUARY").get())
        << "the value comes from a copy of the nested level";
    EXPECT_EQ(nested.GetNestedValue({"w2"})->ToString(), "{ \"JANUARY\" : \"vJANUARY\"}");
    EXPECT_THROW(nested.GetNestedValue({"MAY", "w2"}), MultiCopyValueNotFoundException);
    EXPECT_THROW(value.GetNestedValue({"x", "A"}), WrongValueTypeException);
    EXPECT_THROW(value.GetNestedValue({}), CalcException);
}

TEST(MultiCopyValueTest, MonthOrderAndSortTypes)
{
    const MultiCopyValue months = Texts({"MARCH", "JANUARY", "DECEMBER"});
    EXPECT_EQ(KeysOf(months.GetCollectionInMonthOrder()), (std::vector<std::string>{"JANUARY", "MARCH", "DECEMBER"}));
    EXPECT_EQ(KeysOf(months.GetSortedCollection(2)), KeysOf(months.GetCollectionInMonthOrder()));
    EXPECT_EQ(KeysOf(months.GetSortedCollection(0)), months.GetKeys());
    EXPECT_EQ(KeysOf(months.GetSortedCollection(3)), months.GetKeys());
    try {
        Texts({"JANUARY", "Jan"}).GetCollectionInMonthOrder();
        ADD_FAILURE();
    } catch (const CalcException& e) {
        EXPECT_STREQ(e.what(), "The output multi copy contains invalid logical keys.");
    }
    for (int32_t sortType : {1, 4, -1}) {
        try {
            months.GetSortedCollection(sortType);
            ADD_FAILURE();
        } catch (const CalcException& e) {
            EXPECT_STREQ(e.what(), "Unknown sort key");
        }
    }
}

TEST(MultiCopyValueTest, SortedBySortOrder)
{
    const MultiCopyValue value = Texts({"A", "B", "C"});
    const auto position = [](const char* text) { return std::make_shared<NumericValue>(text, 2); };
    const MultiCopyValue order({{"A", position("2")}, {"B", position("3")}, {"C", position("1")}});
    EXPECT_EQ(KeysOf(value.GetSortedCollection(order)), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(value.GetSortedCollection(order)[0].second, value.GetValue("C"));
    EXPECT_EQ(KeysOf(value.GetSortedCollection(MultiCopyValue())), value.GetKeys());
    EXPECT_TRUE(value.GetSortedCollection(MultiCopyValue(MultiCopyValue::Copies())).empty());

    struct Case {
        MultiCopyValue order;
        const char* message;
    };
    const Case bad[] = {
        {MultiCopyValue({{"A", position("1")}, {"B", position("2")}, {"C", Text("3")}}),
         "GetSortedCollection: Array Index is non Numeric"},
        {MultiCopyValue({{"A", position("1")}, {"B", position("2")}, {"C", position("3")}, {"D", position("4")}}),
         "GetSortedCollection: UUIDs mismatch between input MultiCopy and SortOrder"},
        {MultiCopyValue({{"A", position("1")}, {"B", position("1")}, {"C", position("3")}}),
         "GetSortedCollection: Sort position 1.00 of B is not a free whole position from 1 to 3."},
        {MultiCopyValue({{"A", position("1.5")}, {"B", position("2")}, {"C", position("3")}}),
         "GetSortedCollection: Sort position 1.50 of A is not a free whole position from 1 to 3."},
        {MultiCopyValue({{"A", position("0")}, {"B", position("2")}, {"C", position("4")}}),
         "GetSortedCollection: Sort position 0.00 of A is not a free whole position from 1 to 3."},
    };
    for (const Case& c : bad) {
        try {
            value.GetSortedCollection(c.order);
            ADD_FAILURE() << c.message;
        } catch (const CalcException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

} // namespace
