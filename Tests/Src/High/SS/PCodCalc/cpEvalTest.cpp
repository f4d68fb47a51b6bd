/*
 * Runs the calculation engine's value operations on small hand-made operands and compares the
 * type, stored number, flags, text and error code that come back. Many tests call the static
 * functions of zcpEvaluator with a numeric operation code; others assemble source with
 * PcodeHarness and run it on the interpreter, or load a template to look up names and tables.
 * Operations that return a value hand over a raw pointer, which the tests put in a unique_ptr at
 * once. Texts live in the default string table, which has to be registered before one is made. The
 * clock and the estimated switch are shared by the whole process, so a test that sets one puts it
 * back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "Src/High/SS/PCodCalc/cpEval.h"
#include "Src/High/SS/PCodCalc/cpUtils.h"
#include "Src/High/SS/PCodCalc/pcEstBit.h"
#include "Tests/Src/High/SS/PCodCalc/Support/PcodeHarness.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace {

// The number is stored raw, in the scale of its type, with no conversion: Num(10, 7) is 7, but
// Num(14, 250) is 2.50. A negative number passes through uint32_t and is read back with a cast to
// int32_t.
std::unique_ptr<zccValue> Num(uint8_t type, int32_t data)
{
    auto v = std::make_unique<zccValue>();
    v->SetType(type);
    v->SetRawData(uint32_t(data));
    return v;
}

// Registers the string table itself, so it can be called in a test that has not done so. The text
// is read according to the type, so type 4 takes a date such as 02/28/2026. A text that is refused
// marks the test as failed, yet the value is still returned.
std::unique_ptr<zccValue> Text(const char* text, uint8_t type = 7)
{
    fvtest::PcodeHarness::RegisterValueTable();
    auto v = std::make_unique<zccValue>();
    zpError e(0);
    v->Set(e, type, text, 0, zccValue::GetDefaultTableNumber());
    EXPECT_TRUE(e.IsOK()) << text;
    return v;
}

std::string TextOf(const zccValue* v)
{
    // A null value gets a text of its own, so that a missing result is not taken for an empty one.
    if (!v)
        return "<none>";
    zpError e(0);
    zpString t;
    v->GetText(e, t, 3);
    return t.GetText();
}

// With both operands missing, the comparisons that accept equality (3, 4 and 5) hold and the
// others do not, just as for two equal values.
TEST(ValueOperations, MissingOperandsCompare)
{
    zpError e(0);
    struct {
        uint16_t code;
        bool result;
    } cases[] = {{1, false}, {2, false}, {6, false}, {3, true}, {4, true}, {5, true}};
    for (const auto& c : cases)
        EXPECT_EQ(zcpEvaluator::OperatorCompare(e, c.code, nullptr, nullptr), c.result) << c.code;
    // Against a number a missing operand counts as zero: 5 is greater than it, and it is greater
    // than -1.
    auto five = Num(10, 5), minus = Num(10, -1);
    EXPECT_TRUE(zcpEvaluator::OperatorCompare(e, 1, five.get(), nullptr));
    EXPECT_TRUE(zcpEvaluator::OperatorCompare(e, 1, nullptr, minus.get()));
    auto a = Text("abc"), b = Text("abd");
    EXPECT_TRUE(zcpEvaluator::OperatorCompare(e, 2, a.get(), b.get()));
    EXPECT_TRUE(zcpEvaluator::OperatorCompare(e, 1, a.get(), nullptr));  // against the empty text
}

// Two stored texts compare as they are stored; a text against a number compares formatted texts.
TEST(ValueOperations, StoredTextsCompareUnformatted)
{
    zpError e(0);
    // A card number kept with a trailing blank, as a stored record can hold it.
    fvtest::PcodeHarness::RegisterValueTable();
    // SetType and SetString put the characters in with the blank at the end, which the comparisons
    // below depend on.
    auto card = std::make_unique<zccValue>();
    card->SetType(24);
    card->SetString(e, "4111 ", zccValue::GetDefaultTableNumber());
    ASSERT_TRUE(e.IsOK());
    auto bare = Text("4111"), blank = Text(""), five = Num(10, 5), fiveText = Text("5");
    EXPECT_FALSE(zcpEvaluator::OperatorCompare(e, 5, card.get(), bare.get()));  // the stored blank counts
    EXPECT_TRUE(zcpEvaluator::OperatorCompare(e, 1, card.get(), bare.get()));
    EXPECT_TRUE(zcpEvaluator::OperatorCompare(e, 5, blank.get(), nullptr));  // empty equals missing
    EXPECT_TRUE(zcpEvaluator::OperatorCompare(e, 2, nullptr, bare.get()));
    // Here one side is a number, so 5 is formatted and the two texts are equal.
    EXPECT_TRUE(zcpEvaluator::OperatorCompare(e, 5, fiveText.get(), five.get()));
    // As an unsigned byte 0xE9 is 233 and stands above z, which is 122. Compared as signed
    // characters it would be -23 and the order would turn round.
    auto high = Text("\xE9"), low = Text("z");
    EXPECT_TRUE(zcpEvaluator::OperatorCompare(e, 1, high.get(), low.get()));  // unsigned byte order
}

// A value that is no date at all is no valid date, and the check reports nothing.
TEST(ValueOperations, ValidDateCheckOfANonDate)
{
    zpError e(0);
    // Operation 9 looks at its first operand; the second is passed as null in both calls.
    auto box = Num(3, 1), good = Text("02/28/2026", 4);
    EXPECT_FALSE(zcpEvaluator::OperatorCompare(e, 9, box.get(), nullptr));
    EXPECT_TRUE(e.IsOK());
    EXPECT_TRUE(zcpEvaluator::OperatorCompare(e, 9, good.get(), nullptr));
}

// A result is a new value that the caller owns, or null when the operation has none, so each
// pointer is checked before it is read. The order of the operands matters, both for what a missing
// one means and for the type of the result.
TEST(ValueOperations, Arithmetic)
{
    zpError e(0);
    auto two = Num(10, 2), three = Num(10, 3), ten = Num(10, 10), four = Num(10, 4), dollar = Num(12, 7);
    std::unique_ptr<zccValue> r(zcpEvaluator::OperatorMath(e, 1, nullptr, two.get()));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetData(), 2u);  // Add with one missing copies the other
    r.reset(zcpEvaluator::OperatorMath(e, 2, nullptr, two.get()));
    ASSERT_TRUE(r);
    EXPECT_EQ(int32_t(r->GetData()), -2);  // Subtract with the first missing negates
    // Operation 3 with one operand missing has no result, unlike 1 and 2 above, which go on with
    // the operand they have.
    r.reset(zcpEvaluator::OperatorMath(e, 3, two.get(), nullptr));
    EXPECT_FALSE(r);
    // 10 by 4 does not stay a whole number: the result changes to type 13, which can hold the 2.5.
    r.reset(zcpEvaluator::OperatorMath(e, 4, ten.get(), four.get()));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetType(), 13);
    EXPECT_EQ(TextOf(r.get()), "2.5");
    r.reset(zcpEvaluator::OperatorMath(e, 1, dollar.get(), two.get()));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetType(), 12);  // a dollar amount plus an integer stays dollars
    // The same sum with the operands exchanged takes the integer's type, since the first operand
    // decides it.
    r.reset(zcpEvaluator::OperatorMath(e, 1, two.get(), dollar.get()));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetType(), 10);
    // For operation 15, 3 and 2 leave 1, but -1 and 2 give 0 and not -1. For operation 13, 137
    // with a step of 50 gives 125, the middle of the stretch from 100 to 150, and -137 gives the
    // mirrored -125.
    auto x = Num(10, 137), y = Num(10, 50), nx = Num(10, -137), m1 = Num(10, -1);
    struct {
        uint16_t code;
        const zccValue* a;
        const zccValue* b;
        int32_t data;
    } cases[] = {{15, three.get(), two.get(), 1}, {15, m1.get(), two.get(), 0}, {13, x.get(), y.get(), 125},
                 {13, nx.get(), y.get(), -125}};
    for (const auto& c : cases) {
        r.reset(zcpEvaluator::OperatorMath(e, c.code, c.a, c.b));
        ASSERT_TRUE(r) << c.code;
        // Reading through a fixed-point number at 0 places gives the whole number whatever type
        // the result has, so the table needs no type column.
        zpFixPoint n;
        r->GetFixPoint(e, n);
        EXPECT_EQ(n.GetScaledValue(0), c.data) << c.code;
    }
}

// Adding and taking stored numbers gives what the general fixed-point road
// gives: type, stored number, flags and error, near the range's ends too.
TEST(ValueOperations, SumsOfStoredNumbersMatchTheGeneralRoad)
{
    // Each of these types is paired with each, itself included, so that both equal and different
    // scales are added.
    const uint8_t types[] = {10, 11, 12, 13, 14, 19, 20};
    // The large numbers bring sums to the ends of the 32-bit range and past them: 2147483647 plus
    // 1 no longer fits. There the error has to agree as well as the number.
    const int32_t numbers[] = {0, 1, -1, 12345, -99999, 1073741824, 2147483646, -2147483646, 2147483647, INT32_MIN};
    // The switch is shared by the process, so its value is kept here and set again after the
    // loops.
    const uint16_t was = zcpEstimatedBitPropagation::GetCalcSwitch();
    for (uint16_t estimated : {0, 1}) {
        zcpEstimatedBitPropagation::Set(estimated);
        for (uint16_t code : {1, 2})
            for (uint8_t ta : types)
                for (uint8_t tb : types)
                    for (int32_t x : numbers)
                        for (int32_t y : {0, 1, -1, 250, 2147483646, -2147483646, 2147483647}) {
                            auto a = Num(ta, x), b = Num(tb, y);
                            // One of the numbers carries the flag 16 on the first operand, which
                            // shows what becomes of the flag with the switch off and on.
                            if (x == 1)
                                a->SetFlags(16);
                            // Each road reports into an error of its own, so that a failure of one
                            // cannot be read as a failure of the other.
                            zpError fast(0), general(0);
                            std::unique_ptr<zccValue> r(zcpEvaluator::OperatorMath(fast, code, a.get(), b.get()));
                            std::unique_ptr<zccValue> g(zcpEvaluator::MathGeneral(general, code, a.get(), b.get()));
                            // OperatorMath's own step after the general road.
                            if (g && g->GetType() == 10 && (ta == 12 || ta == 2 || ta == 1) &&
                                (tb == 12 || tb == 10 || tb == 2 || tb == 1))
                                g->SetType(ta);
                            const std::string what = std::to_string(code) + " " + std::to_string(ta) + ":" +
                                                     std::to_string(x) + " " + std::to_string(tb) + ":" +
                                                     std::to_string(y);
                            // The errors are compared before the results, because a pair for which
                            // both roads return null leaves the loop body just below.
                            EXPECT_EQ(fast.GetCode(), general.GetCode()) << what;
                            ASSERT_EQ(bool(r), bool(g)) << what;
                            if (!r)
                                continue;
                            EXPECT_EQ(r->GetType(), g->GetType()) << what;
                            EXPECT_EQ(r->GetData(), g->GetData()) << what;
                            EXPECT_EQ(r->GetFlags(), g->GetFlags()) << what;
                        }
    }
    zcpEstimatedBitPropagation::Set(was);
}

// A result made in a value the caller has is the new value's, for every operation and operand
// kind, also when the value is one of the operands; no result leaves it as it was.
TEST(ValueOperations, AResultInPlaceIsTheNewValues)
{
    fvtest::PcodeHarness::RegisterValueTable();
    using Make = std::unique_ptr<zccValue> (*)();
    // The table holds functions that make operands, not operands, since an operation that writes
    // into one of them spoils it for the next round. The first maker returns null for a missing
    // operand. The lambdas capture nothing, which is what lets them become plain function
    // pointers.
    const Make operands[] = {
        [] { return std::unique_ptr<zccValue>(); },
        [] { return Num(10, 7); },
        [] { return Num(10, 999999999); },
        [] { return Num(12, 2147483646); },
        [] { return Num(14, -250); },
        [] { return Num(11, 12345); },
        [] {
            // Three statements are needed here because the value also has to carry the flag 16.
            auto v = Num(20, 3);
            v->SetFlags(16);
            return v;
        },
        [] { return Text("12.5"); },
        [] { return Text("01/10/2026", 4); },
    };
    // Puts type, flags and content in one string, so a single comparison covers them. A text is
    // shown by its characters, because equal texts can have different handles in the table; a
    // number is shown as it is stored.
    auto describe = [](const zccValue* v) {
        if (!v)
            return std::string("none");
        return std::to_string(v->GetType()) + ":" + std::to_string(v->GetFlags()) + ":" +
               (v->IsHandleType() ? TextOf(v) : std::to_string(v->GetData()));
    };
    for (uint16_t code = 1; code <= 15; ++code)
        for (Make makeA : operands)
            for (Make makeB : operands) {
                auto a = makeA(), b = makeB();
                // The overload that returns a new value sets the expectation, including the error
                // code, for the three in-place runs that follow.
                zpError made(0);
                std::unique_ptr<zccValue> expected(zcpEvaluator::OperatorMath(made, code, a.get(), b.get()));
                const std::string want = describe(expected.get()) + " error " + std::to_string(made.GetCode());
                // Into a value of its own (a text, which it frees), into a and into b.
                for (int into = 0; into < 3; ++into) {
                    // Operands are made afresh for each target, as the run may overwrite one. The
                    // first pair, a and b, stays as it was and serves for the messages.
                    auto x = makeA(), y = makeB();
                    std::unique_ptr<zccValue> own = Text("left");
                    // Target 0 is a separate value, 1 is the first operand and 2 the second. A
                    // missing operand cannot be written into, so that round is passed over.
                    zccValue* out = into == 0 ? own.get() : into == 1 ? x.get() : y.get();
                    if (!out)
                        continue;
                    // Taken before the call, for the check at the end that a run without a result
                    // changes nothing.
                    const std::string before = describe(out);
                    zpError e(0);
                    const bool has = zcpEvaluator::OperatorMath(e, code, x.get(), y.get(), *out);
                    const std::string what = std::to_string(code) + " " + describe(a.get()) + " " +
                                             describe(b.get()) + " into " + std::to_string(into);
                    ASSERT_EQ(has, bool(expected)) << what;
                    // Without a result the target still holds its former content, so it is
                    // described as none to match a null from the other overload.
                    EXPECT_EQ((has ? describe(out) : std::string("none")) + " error " + std::to_string(e.GetCode()), want)
                        << what;
                    if (!has) {
                        EXPECT_EQ(describe(out), before) << what;
                    }
                }
            }
}

TEST(ValueOperations, DatesAndTexts)
{
    fvtest::PcodeHarness::RegisterValueTable();
    zpError e(0);
    auto two = Num(10, 2), y2000 = Num(10, 2000);
    // Operation 5 is given month 2 and no year, and answers 28. Operation 6 is given the year
    // 2000, which is a leap year because 400 divides it, and answers 366.
    std::unique_ptr<zccValue> r(zcpEvaluator::OperatorDate(e, 5, two.get(), nullptr));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetData(), 28u);
    r.reset(zcpEvaluator::OperatorDate(e, 6, y2000.get(), nullptr));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetData(), 366u);
    r.reset(zcpEvaluator::OperatorDate(e, 15, y2000.get(), nullptr));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetType(), 0);  // JulianDate: the empty value
    // The clock is fixed for this one call and set back to 0 before the assertion, which would
    // leave the test at once if it failed. Of the text just the length is compared.
    zcpEvaluator::SetClock(1700000000);
    r.reset(zcpEvaluator::OperatorDate(e, 19, nullptr, nullptr));
    zcpEvaluator::SetClock(0);
    ASSERT_TRUE(r);
    EXPECT_EQ(TextOf(r.get()).size(), 6u);

    // Positions count from 1: from 2, three characters of abcdef are bcd. A missing count gives
    // the empty text and not the rest of the text.
    auto s = Text("abcdef"), cd = Text("cd"), start = Num(10, 2), count = Num(10, 3);
    r.reset(zcpEvaluator::OperatorString(e, 5, s.get(), start.get(), count.get()));
    EXPECT_EQ(TextOf(r.get()), "bcd");
    r.reset(zcpEvaluator::OperatorString(e, 5, s.get(), start.get(), nullptr));
    EXPECT_EQ(TextOf(r.get()), "");
    // The place found also counts from 1, so cd is at 3 in abcdef.
    r.reset(zcpEvaluator::OperatorString(e, 2, s.get(), cd.get(), nullptr));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetData(), 3u);
    // With a blank as the character, operation 12 drops the blanks at both ends and folds the run
    // between a and b into one.
    auto blank = Text(" "), padded = Text("  a   b  ");
    r.reset(zcpEvaluator::OperatorString(e, 12, blank.get(), padded.get(), nullptr));
    EXPECT_EQ(TextOf(r.get()), "a b");
    // A null among the parts adds nothing to the joined text.
    r.reset(zcpEvaluator::Concatenate(e, {s.get(), nullptr, cd.get()}));
    EXPECT_EQ(TextOf(r.get()), "abcdefcd");
}

TEST(ValueOperations, PlainTextIsPrintableAsciiAtEveryLengthAndPlace)
{
    // Texts are looked at in words and in a last word over what was seen: every length around
    // the word sizes, one byte just out of range at each place, the range's own ends elsewhere.
    for (size_t n = 0; n <= 20; ++n) {
        // Blanks are followed by as many tildes, so the two substrings are n times 32 and n times
        // 126, the lowest and highest bytes accepted. For n of 0 both are the empty text, which
        // counts as plain.
        const std::string edges = std::string(n, ' ') + std::string(n, '~');
        for (size_t from : {size_t(0), n}) {
            const std::string text = edges.substr(from, n);
            EXPECT_TRUE(cpIsPlainText(text)) << n;
        }
        for (size_t at = 0; at < n; ++at)
            for (unsigned char bad : {0, 31, 127, 128, 255}) {
                std::string text(n, 'a');
                // 31 and 127 lie right outside the accepted range; 0, 128 and 255 cover the
                // terminator and bytes with the high bit set. As the rest is printable, this one
                // byte must be what turns the answer.
                text[at] = char(bad);
                if (at + 1 < n)
                    text[at + 1] = ' ';  // a borrow out of the bad byte meets the lowest printable one
                EXPECT_FALSE(cpIsPlainText(text)) << n << " " << at << " " << int(bad);
            }
    }
}

TEST(ValueOperations, PareAndWholeNumbers)
{
    fvtest::PcodeHarness::RegisterValueTable();
    // Whole copies of the pattern go from both ends and the ones inside stay: ppappbpp loses two
    // at each end and keeps the pp in the middle. With qq, the four q on each side are two copies.
    // A text made of nothing else ends up empty.
    struct {
        const char* pattern;
        const char* text;
        const char* pared;
    } cases[] = {{"p", "ppappbpp", "apb"}, {"qq", "qqqqXqqqq", "X"}, {"p", "ppp", ""}, {"p", "abc", "abc"}};
    for (const auto& c : cases) {
        zpError e(0);
        zpString text(c.text);
        cpPareText(e, c.pattern, text);
        EXPECT_STREQ(text.GetText(), c.pared) << c.text;
    }
    // Type 14 keeps two decimals, so these are 2.50, -2.50 and 2.49. A half goes away from zero on
    // both sides.
    struct {
        int32_t scaled;
        int32_t whole;
    } numbers[] = {{250, 3}, {-250, -3}, {249, 2}};
    for (const auto& n : numbers) {
        zpError e(0);
        auto v = Num(14, n.scaled);
        EXPECT_EQ(cpGetLongValue(e, *v), n.whole) << n.scaled;
    }
}

// Adds nothing to TemplateFiles; it gives the lookup tests a suite name of their own, with Write
// and Form from the base.
class LookupTables : public fvtest::TemplateFiles {};

class SectionNames : public fvtest::TemplateFiles {};

TEST_F(SectionNames, SectionsAreNamedByTheInformationListAndFunctionsByTheNameMap)
{
    // Section 1 "TOTALS"; user function 13301 "F". The form has both lists, so a section
    // must not be looked up in the function map.
    std::string file = Write("t.tpl", R"(<template><home group="1">
      <bytes id="2600">01 00 01 00 06 00 54 4f 54 41 4c 53 00</bytes><u32 id="2401">17</u32>
      <bytes id="3130">01 00 f5 33 01 46</bytes>
    </home></template>)");
    auto form = Form(file, {1}, "W2");
    // The first two ids are in the lists. The other two have no entry: the name is empty, and the
    // code tells which list was searched, 6 for the section and 11652 for the function.
    struct {
        uint16_t id;
        const char* name;
        Error_t_t code;
    } cases[] = {{13000, "TOTALS", 0}, {13301, "F", 0}, {13001, "", 6}, {13300, "", 11652}};
    for (const auto& c : cases) {
        zpError e(0);
        zpString name;
        zcpCalcCodeOperator::GetCodeSectionName(e, name, form.get(), c.id);
        EXPECT_EQ(std::string(name.GetText()), c.name) << c.id;
        EXPECT_EQ(e.GetCode(), c.code) << c.id;
    }
}



TEST_F(LookupTables, Interpolation)
{
    std::string file = Write("t.tpl", R"(<template><home group="1">
      <lookupTable id="14001" input="Integer" output="Integer"><point x="0" y="0"/><point x="10" y="100"/></lookupTable>
      <lookupTable id="14002" input="Integer" output="Integer"><point x="3" y="7"/></lookupTable>
      <lookupTable id="14003" input="Integer" output="Integer"><point x="0" y="0"/><point x="3" y="-10"/></lookupTable>
      <lookupTable id="14004" input="Integer" output="Integer"><point x="0" y="0"/><point x="3" y="10"/></lookupTable>
      <lookupTable id="14005" input="Integer" output="Integer"><point x="0" y="0"/><point x="2" y="-5"/></lookupTable>
      <lookupTable id="14006" input="Integer" output="Integer"><point x="0" y="0"/><point x="2" y="5"/></lookupTable>
    </home></template>)");
    auto form = Form(file, {1}, "W2");
    zpError e(0);
    // Tables are chosen by their number and not by the resource id: 1 stands for 14001 and 6 for
    // 14006.
    zcpLookupTable first(e, form.get(), 1), single(e, form.get(), 2), negative(e, form.get(), 3);
    zcpLookupTable positive(e, form.get(), 4), negativeHalf(e, form.get(), 5), positiveHalf(e, form.get(), 6);
    ASSERT_TRUE(e.IsOK());
    // Between two points the result lies on the line: key 5 between 0,0 and 10,100 gives 50.
    // Outside the points, as for 11 and -1, nothing is found, so a table is not extended past its
    // ends, and one with a single point answers for that key alone. In the mirrored tables key 2
    // gives 6.67 and so 7 or -7, and key 1 of the last two gives 2.5 and so 3 or -3.
    struct {
        zcpLookupTable* table;
        int32_t key;
        bool found;
        int32_t y;
    } cases[] = {{&first, 10, true, 100}, {&first, 0, true, 0},   {&first, 5, true, 50},   {&first, 11, false, 0},
                 {&first, -1, false, 0},  {&single, 3, true, 7},  {&single, 2, false, 0},  {&single, 4, false, 0},
                 // Issue #90: halves away from zero, so a mirrored table gives mirrored results.
                 {&negative, 2, true, -7}, {&positive, 2, true, 7}, {&negative, 1, true, -3}, {&positive, 1, true, 3},
                 {&negativeHalf, 1, true, -3}, {&positiveHalf, 1, true, 3}};
    for (const auto& c : cases) {
        // Starts at a number that no row expects, so that a result left unwritten is not taken for
        // a found 0.
        int32_t y = 99;
        EXPECT_EQ(c.table->Lookup(c.key, y), c.found) << c.key;
        if (c.found) {
            EXPECT_EQ(y, c.y) << c.key;
        }
    }
    // The template has no ninth table. The constructor reports that with 202, and the object can
    // still be asked: it finds nothing.
    zpError missing(0);
    zcpLookupTable none(missing, form.get(), 9);
    EXPECT_EQ(missing.GetCode(), 202);
    int32_t y = 0;
    EXPECT_FALSE(none.Lookup(1, y));

    // Points have to stand in rising order of x. Here 3 comes before 1, and the template is
    // refused when it is loaded, with a message that says so.
    TemplateBuilder builder;
    std::string message;
    EXPECT_FALSE(builder.LoadXml(R"(<template><home group="1"><lookupTable id="14001" input="Integer"
        output="Integer"><point x="3" y="0"/><point x="1" y="1"/></lookupTable></home></template>)", message));
    EXPECT_NE(message.find("ascend"), std::string::npos) << message;
}

// The elements are 100, 250 and 7, so the loop ends with 357. It is left when i has become 4, the
// first value greater than 3, and that 4 then picks the case.
TEST(ValueOperations, WholeLoopInTheSamplesStyle)
{
    // A local array of dollar amounts summed in a loop, a case selection, and a text joined.
    fvtest::PcodeHarness h;
    // The case labels stand in the reverse order of the literals: 3 is pushed before 4, but the
    // label for 4 comes first. Exchanging the labels would give the text for three. In the first
    // round total has not been assigned yet and counts as nothing in the sum.
    ASSERT_TRUE(h.Build(R"(
.array amounts Dollar 3
.local i Integer
.local total Dollar
.local label AlphanumericText
        OpTypeIntegerLiteral 1
        OpTypeLocalElemAddress amounts
        OpTypeIntegerLiteral 100
        OpCodeAssign
        OpTypeIntegerLiteral 2
        OpTypeLocalElemAddress amounts
        OpTypeIntegerLiteral 250
        OpCodeAssign
        OpTypeIntegerLiteral 3
        OpTypeLocalElemAddress amounts
        OpTypeIntegerLiteral 7
        OpCodeAssign
        OpTypeLocalVarAddress i
        OpTypeIntegerLiteral 1
        OpCodeAssign
next:
        OpTypeLocalVarValue i
        OpTypeIntegerLiteral 3
        OpCodeGreaterThan
        OpCodeJumpIfTrue done
        OpTypeLocalVarAddress total
        OpTypeLocalVarValue total
        OpTypeLocalVarValue i
        OpTypeLocalElemValue amounts
        OpCodeAdd
        OpCodeAssign
        OpCodeIndexIncrement i
        OpCodeJump next
done:
        OpTypeIntegerLiteral 3
        OpTypeIntegerLiteral 4
        OpTypeLocalVarValue i
        OpCodeCase four three
        OpTypeStringLiteral "none "
        OpCodeJump join
four:
        OpTypeStringLiteral "four "
        OpCodeJump join
three:
        OpTypeStringLiteral "three "
join:
        OpTypeLocalVarValue total
        OpCodeConcat 2
)")) << h.mMessage;
    ASSERT_TRUE(h.Run().IsOK());
    // The join takes two entries and leaves one, so a depth of 1 also shows that the assignments,
    // the loop and the case left nothing behind.
    ASSERT_EQ(h.Depth(), 1);
    // The expected amount is formatted by the same road as the result, so the test does not depend
    // on how dollars are written.
    auto total = Num(12, 357);
    EXPECT_EQ(h.TextAt(0), "four " + TextOf(total.get()));
}

}  // namespace

namespace {

TEST(ValueOperations, DatesInComparisonsAndArithmetic)
{
    fvtest::PcodeHarness::RegisterValueTable();
    zpError e(0);
    auto first = Text("01/10/2026", 4), second = Text("01/31/2026", 4), text = Text("01/20/2026");
    // A date less a date is a count of days with the integer type 10: January 31 less January 10
    // is 21.
    std::unique_ptr<zccValue> days(zcpEvaluator::OperatorMath(e, 2, second.get(), first.get()));
    ASSERT_TRUE(days);
    EXPECT_EQ(days->GetType(), 10);
    EXPECT_EQ(days->GetData(), 21u);
    auto ten = Num(10, 10);
    // A date plus a whole number stays a date. Ten days after January 10 is January 20, the day
    // the plain text below names.
    std::unique_ptr<zccValue> later(zcpEvaluator::OperatorMath(e, 1, first.get(), ten.get()));
    ASSERT_TRUE(later);
    EXPECT_EQ(later->GetType(), 4);
    EXPECT_TRUE(zcpEvaluator::OperatorCompare(e, 5, later.get(), text.get()));  // the text read as a date
    EXPECT_TRUE(zcpEvaluator::OperatorCompare(e, 1, text.get(), first.get()));
    EXPECT_TRUE(zcpEvaluator::OperatorCompare(e, 9, first.get(), nullptr));
    // 12345 has five digits, so places 0 and 11 are both outside it. The answer is a value holding
    // 0, not a missing result.
    auto x = Num(10, 12345), zero = Num(10, 0), eleven = Num(10, 11);
    for (const zccValue* n : {zero.get(), eleven.get()}) {
        std::unique_ptr<zccValue> digit(zcpEvaluator::OperatorMath(e, 14, x.get(), n));
        ASSERT_TRUE(digit);
        EXPECT_EQ(digit->GetData(), 0u);
    }
}

TEST(ValueOperations, ConversionClampsToTheType)
{
    zpError e(0);
    // The first is 1234567.89, as type 14 has two decimals; the second is a whole number.
    auto big = Num(14, 123456789), negative = Num(10, -1234567);
    zccValue into;
    into.SetType(16);
    zcpCalcCodeOperator::ConvertValue(e, *big, into, 16);
    EXPECT_EQ(into.GetData(), 0x7FFFFFFFu);
    zcpCalcCodeOperator::ConvertValue(e, *negative, into, 16);
    // The lower limit is -2147483647, one above the smallest 32-bit number, so the two limits
    // mirror each other.
    EXPECT_EQ(into.GetData(), 0x80000001u);
    // In spite of the name the result is not cut to 16 bits: 1234567.89 is rounded to 1234568.
    EXPECT_EQ(zcpEvaluator::GetShort(e, big.get()), 1234568);
}

// Counts the hooks; 10003 or 815 from opcode 200.
class HookInterpreter : public fvtest::PcodeInterpreter {
public:
    void BeforeOpcode(zpError& rError) override
    {
        ++before;
        // The hook tells the interpreter through this error whether it may go on; 0 lets the run
        // continue.
        rError = 0;
    }
    void AfterOpcode() override { ++after; }
    void ExecuteOpcode(zpError& rError, uint8_t opcode, const uint8_t* operands) override
    {
        // Opcode 200 stands in for an instruction that ends the run with a chosen code. The others
        // go to the harness interpreter, which still handles opcode 118.
        if (opcode == 200)
            rError = zpError(Error_t_t(stopCode));
        else
            fvtest::PcodeInterpreter::ExecuteOpcode(rError, opcode, operands);
    }
    int before = 0, after = 0;
    Error_t_t stopCode = 10003;
};

// The source has five opcodes. The first gets no hooks, the fourth fails with the stop code and
// the fifth is not reached, which leaves two calls of each hook.
TEST(PcodeInterpreterHooks, NotAfterTheFirstOpcodeAndStopsWithoutContext)
{
    fvtest::PcodeHarness h;
    ASSERT_TRUE(h.Build("OpTypeIntegerLiteral 1\nOpTypeIntegerLiteral 2\nOpCodeAdd\nop 200\nOpTypeIntegerLiteral 3\n"));
    for (Error_t_t code : {Error_t_t(10003), Error_t_t(815)}) {
        // Each code gets a new interpreter, so the counters start from 0 and the stack is empty.
        HookInterpreter interpreter;
        interpreter.stopCode = code;
        zcaAttCodeSection section(static_cast<zctForm*>(nullptr), h.mBlock.data(), uint32_t(h.mBlock.size()), 1, 0);
        interpreter.SetCodeSection(&section, nullptr, 0);
        zpError error = interpreter.Execute();
        EXPECT_EQ(error.GetCode(), code);
        // Either there is no exception object, or there is one to which no context was added.
        EXPECT_TRUE(!error.GetException() || !error.GetException()->GetContexts());
        EXPECT_EQ(interpreter.before, 2);  // after the second and third opcodes only
        EXPECT_EQ(interpreter.after, 2);
        EXPECT_EQ(interpreter.GetStack().GetTop(), -1);  // a failed run leaves nothing
    }
}

TEST(PcodeInterpreter, ArgumentsAndTruth)
{
    // true into a text parameter is "1"; false leaves it blank; a text whose handle is "no text" is true.
    std::vector<std::string> functions = {"returns|.param t AlphanumericText\nOpTypeUserProcParam t\n"
                                          "OpTypeUserProcReturnVal\n"};
    fvtest::PcodeHarness h;
    // The last part pushes 1 just when the variable counts as true. Were the empty text false, the
    // jump would pass over the literal and the stack would hold two entries instead of three.
    ASSERT_TRUE(h.Build("OpTypeBooleanLiteral '1'\nCodeUserFnCall F1\nOpTypeBooleanLiteral '0'\nCodeUserFnCall F1\n"
                        ".local s AlphanumericText\nOpTypeLocalVarAddress s\nOpTypeStringLiteral \"\"\nOpCodeAssign\n"
                        "OpTypeLocalVarValue s\nOpCodeJumpIfFalse blank\nOpTypeIntegerLiteral 1\nblank:\n",
                        functions))
        << h.mMessage;
    ASSERT_TRUE(h.Run().IsOK());
    ASSERT_EQ(h.Depth(), 3);  // a function that returns a blank still pushes it
    EXPECT_EQ(h.TextAt(0), "1");
    EXPECT_EQ(h.At(1).GetValue(), nullptr);
    // Reads a missing value as 0, so a blank entry fails the comparison instead of ending the
    // program.
    EXPECT_EQ(h.At(2).GetValue() ? h.At(2).GetValue()->GetData() : 0u, 1u);
}

TEST(PcodeInterpreter, ABooleanOperandBecomesAnOwnedIntegerThatItsReleaseFrees)
{
    // Both truth values have to become an owned value: false turns into a stored 0, not into a
    // missing value.
    for (const bool on : {false, true}) {
        zcpOperand operand;
        operand.SetBoolean(on);
        zpError e(0);
        zcpCalcCodeOperator::MakeValueOperand(e, operand);
        ASSERT_TRUE(e.IsOK());
        // A value kind, so that Clear frees it (a boolean kind frees nothing).
        EXPECT_EQ(operand.mKind, zcpOperand::kValue);
        EXPECT_EQ(operand.mOwns, 1);
        ASSERT_NE(operand.GetValue(), nullptr);
        EXPECT_EQ(operand.GetValue()->GetType(), 10);
        EXPECT_EQ(operand.GetValue()->GetData(), on ? 1u : 0u);
        // Clear also resets the pointer, so the operand does not keep the address of the freed
        // value.
        operand.Clear();
        EXPECT_EQ(operand.GetValue(), nullptr);
    }
    zcpOperand blank;  // not a boolean: left alone
    zpError e(0);
    zcpCalcCodeOperator::MakeValueOperand(e, blank);
    EXPECT_EQ(blank.mOwns, 0);
    EXPECT_EQ(blank.GetValue(), nullptr);
}

}  // namespace

namespace {

// One row of the conversion table. The source is given as a function, so it is made when its row
// is reached, after the string table has been registered.
struct ConvertCase {
    const char* name;
    std::unique_ptr<zccValue> (*make)();
    uint8_t type;
    const char* text;  // the converted value as text
};

}  // namespace

TEST(ValueOperations, ConvertValueFollowsTheKindsOfBothTypes)
{
    fvtest::PcodeHarness::RegisterValueTable();
    // Type 14 has two decimals, so 12345 is 123.45 and becomes 123, while 12350 is 123.50 and
    // becomes 124. Going the other way, a whole 7 gains its cents as 7.00.
    const ConvertCase cases[] = {
        {"number to fewer places rounds down", [] { return Num(14, 12345); }, 10, "123"},
        {"a half rounds away from zero", [] { return Num(14, 12350); }, 10, "124"},
        {"a negative half too", [] { return Num(14, -12350); }, 10, "-124"},
        {"text to a number is parsed and rounded", [] { return Text("12.5"); }, 10, "13"},
        {"whole money to money with cents", [] { return Num(10, 7); }, 11, "7.00"},
        {"an SSN to a masked number keeps its digits", [] { return Text("123-45-6789", 8); }, 21, "123456789"},
        {"a number to text", [] { return Num(10, 42); }, 7, "42"},
    };
    for (const auto& c : cases) {
        zpError e(0);
        auto source = c.make();
        std::unique_ptr<zccValue> out(zcpEvaluator::ConvertValue(e, c.type, source.get()));
        ASSERT_TRUE(out) << c.name;
        EXPECT_TRUE(e.IsOK()) << c.name << ": " << e.GetCode();
        EXPECT_EQ(out->GetType(), c.type) << c.name;
        EXPECT_EQ(TextOf(out.get()), c.text) << c.name;
    }
}

TEST(ValueOperations, ConvertValueToADateTakesTheDayNumber)
{
    fvtest::PcodeHarness::RegisterValueTable();
    zpError e(0);
    // The day number is computed by zpDate and stored as a plain integer. Converted to a date and
    // read back, it has to be the same number.
    const uint32_t day = zpDate::ToJulianDay(1, 15, 2026);
    auto number = Num(10, int32_t(day));
    std::unique_ptr<zccValue> out(zcpEvaluator::ConvertValue(e, 4, number.get()));
    ASSERT_TRUE(out);
    ASSERT_TRUE(e.IsOK());
    zpDate date;
    out->GetDate(e, date);
    EXPECT_EQ(date.GetJulianDay(), day);
}

TEST(ValueOperations, ConvertValueOfTheSameTypeCopiesAndKeepsOnlyTheEstimatedMark)
{
    zpError e(0);
    auto money = Num(11, 1999);
    // Two flags are set, 16 and 128. With the switch on just 16 comes through the copy; with it
    // off both do, as the second conversion shows.
    money->SetFlagByte(16 | 128);
    const uint16_t was = zcpEstimatedBitPropagation::GetCalcSwitch();
    zcpEstimatedBitPropagation::Set(1);
    std::unique_ptr<zccValue> marked(zcpEvaluator::ConvertValue(e, 11, money.get()));
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->GetData(), 1999u);
    EXPECT_EQ(marked->GetFlags(), 16);
    zcpEstimatedBitPropagation::Set(0);
    std::unique_ptr<zccValue> plain(zcpEvaluator::ConvertValue(e, 11, money.get()));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetFlags(), 16 | 128);
    zcpEstimatedBitPropagation::Set(was);
    // A missing source has no conversion: the result is null as well, and this is not an error.
    EXPECT_EQ(zcpEvaluator::ConvertValue(e, 11, nullptr), nullptr);
    EXPECT_TRUE(e.IsOK());
}

TEST(ValueOperations, AFailedConversionReturnsItsErrorAndWhatWasMade)
{
    zpError e(0);
    // Letters cannot be read as a number, so the error is 510. A value of the wanted type comes
    // back all the same, and the caller has to free it even though the call failed.
    auto words = Text("abc");
    std::unique_ptr<zccValue> out(zcpEvaluator::ConvertValue(e, 10, words.get()));
    EXPECT_EQ(e.GetCode(), 510);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetType(), 10);
}

TEST(ValueOperations, TextOperandsReadOnlyWhereTheOperationUsesThem)
{
    // Widths and positions given as whole numbers, texts or other numbers all read the same.
    fvtest::PcodeHarness::RegisterValueTable();
    // The second and third operands are given as makers, so each row gets values of its own. A
    // null expected text means that the result is a number.
    struct Case {
        uint16_t code;
        std::unique_ptr<zccValue> (*b)();
        std::unique_ptr<zccValue> (*c)();
        const char* expected;
    };
    using Make = std::unique_ptr<zccValue> (*)();
    const Make none = [] { return std::unique_ptr<zccValue>(); };
    const Make five = [] { return Num(10, 5); };
    const Make fiveText = [] { return Text("5"); };
    const Make fiveOfType1 = [] { return Num(1, 5); };
    const Make two = [] { return Num(10, 2); };
    const Make wrapped = [] { return Num(10, -65531); };  // its 16 low bits are 5
    const Make zero = [] { return Text("0"); };
    const Make star = [] { return Text("*"); };
    // Operation 13 pads on the left and 14 on the right: ab to a width of 5 is 000ab or ab000. A
    // width of 2 adds nothing, and a missing width leaves the text as it is. From place 2, two
    // characters of ab give just b, since the text ends there. The rows for 1, 3 and 15 hand over
    // operands that those operations have no use for, and no error may come of it.
    const Case cases[] = {
        {13, five, zero, "000ab"},        {14, five, zero, "ab000"},       {13, fiveText, zero, "000ab"},
        {13, fiveOfType1, star, "***ab"}, {14, wrapped, star, "ab***"},    {13, two, star, "ab"},
        {13, five, none, ""},             {14, five, none, "ab"},          {13, none, star, "ab"},          {5, two, two, "b"},
        {5, two, none, ""},               {1, five, five, nullptr},        {3, five, star, "AB"},
        {15, [] { return Text("b"); }, five, "a"},
    };
    for (const Case& c : cases) {
        auto a = Text("ab");
        auto b = c.b(), third = c.c();
        zpError e(0);
        std::unique_ptr<zccValue> r(zcpEvaluator::OperatorString(e, c.code, a.get(), b.get(), third.get()));
        ASSERT_TRUE(e.IsOK()) << c.code;
        ASSERT_TRUE(r) << c.code;
        if (c.expected) {
            // A pad without a character pads with NULs, which end the text.
            EXPECT_EQ(TextOf(r.get()), c.expected) << c.code;
        } else {
            // Reached by operation 1, which answers with the length of ab.
            EXPECT_EQ(r->GetData(), 2u);
        }
    }
}

namespace {

// A text result is what setting its characters as a text gives, plain or not.
TEST(ValueOperations, TextResultsAreWhatSettingTheirTextGives)
{
    // The result is a std::string so that it can hold NULs, as in the row that pads ab to four
    // places without a pad character.
    struct Case {
        uint16_t code;
        const char* a;
        int32_t number;  // the start or the width
        const char* c;   // the count (as a number) or the pad; null: none
        std::string made;
    } cases[] = {
        {3, "long printable text here", 0, nullptr, "LONG PRINTABLE TEXT HERE"},
        {3, "tab\there", 0, nullptr, "TAB\tHERE"},
        {3, "caf\xe9", 0, nullptr, "CAF\xe9"},
        {13, "7", 5, "\t", "\t\t\t\t7"},
        {13, "7", 11, "0", "00000000007"},
        {14, "ab", 12, " ", "ab          "},
        {14, "ab", 4, nullptr, std::string("ab\0\0", 4)},
        {14, "", 20, " ", std::string(20, ' ')},
        {5, "abcdefghijkl\x7f", 2, "12", "bcdefghijkl\x7f"},
    };
    for (const Case& c : cases) {
        zpError e(0);
        auto a = Text(c.a);
        // Made for each row, though operation 3 has no use for it.
        auto n = Num(10, c.number);
        std::unique_ptr<zccValue> third;
        if (c.c)
            third = c.code == 5 ? Num(10, std::stoi(c.c)) : Text(c.c);
        std::unique_ptr<zccValue> got(zcpEvaluator::OperatorString(e, c.code, a.get(), n.get(), third.get()));
        // The reference value is set straight from the wanted characters. c_str ends at the first
        // NUL, so the row with NULs is compared with the text ab.
        zccValue expected;
        zpError set(0);
        expected.Set(set, 7, c.made.c_str(), 0, zccValue::GetDefaultTableNumber());
        const std::string what = std::to_string(c.code) + " " + c.a;
        EXPECT_EQ(e.GetCode(), set.GetCode()) << what;
        ASSERT_TRUE(got) << what;
        EXPECT_EQ(got->GetType(), expected.GetType()) << what;
        EXPECT_EQ(got->GetFlags(), expected.GetFlags()) << what;
        // The handles themselves differ between two values, so the comparison is just whether both
        // hold no text.
        EXPECT_EQ(got->GetData() == zccValue::kNoText, expected.GetData() == zccValue::kNoText) << what;
        EXPECT_EQ(TextOf(got.get()), TextOf(&expected)) << what;
    }
}

}  // namespace

namespace {

// The characters of a kept, in order, that the set does not hold (what stripping means).
std::string Stripped(const std::string& a, const std::string& set)
{
    std::string out;
    for (char ch : a)
        if (set.find(ch) == std::string::npos)
            out.push_back(ch);
    return out;
}

// A text operation whose first operand lends itself as the result (as the interpreter's
// owned operands do) gives what a new result gives, and the table keeps no more texts
// than the results hold: the result text written over the operand's record, the newest
// record or not, shorter, longer, emptied, plain or not.
TEST(ValueOperations, ResultsInTheOperandsPlaceMatchNewResults)
{
    // An operand is a text when its pointer is set and otherwise the number next to it; for the
    // last one a count of 0 means that it is missing.
    struct Case {
        uint16_t code;
        const char* a;
        const char* b;  // a text; null: the number
        int32_t number;
        const char* c;  // a text; null: the number (or none for 0)
        int32_t count;
        bool newest;    // a's record ends the table
    } cases[] = {
        {5, "Johnathan", nullptr, 1, nullptr, 4, true},
        {5, "Johnathan", nullptr, 3, nullptr, 40, false},
        {5, "abc", nullptr, 9, nullptr, 2, true},
        {14, "Jo", nullptr, 15, " ", 0, true},
        {14, "Johnathan", nullptr, 4, " ", 0, false},
        {13, "12345", nullptr, 11, "0", 0, true},
        {13, "12345", nullptr, 11, "\t", 0, true},
        {13, "12345", nullptr, 11, nullptr, 0, true},
        {15, "123-45-6789", "- ", 0, nullptr, 0, true},
        {15, "$1,234.56", ".,$- ", 0, nullptr, 0, false},
        {15, "caf\xe9 \xff-x", "\xff- ", 0, nullptr, 0, true},
        {15, "----", "-", 0, nullptr, 0, true},
        {3, "mixed Case", nullptr, 0, nullptr, 0, true},
        {8, "a-b-c", "-", 0, nullptr, 0, false},
        {1, "four", nullptr, 0, nullptr, 0, true},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.code) + " " + c.a + (c.newest ? " newest" : "");
        auto b = c.b ? Text(c.b) : Num(10, c.number);
        std::unique_ptr<zccValue> third;
        if (c.c)
            third = Text(c.c);
        else if (c.count != 0)
            third = Num(10, c.count);
        zpError e1(0), e2(0);
        auto a = Text(c.a);
        // Made without a spare, this result is a value of its own, and it sets the expectation for
        // the run in place.
        std::unique_ptr<zccValue> fresh(zcpEvaluator::OperatorString(e1, c.code, a.get(), b.get(), third.get()));
        // A second copy of the same text, to be given up to the operation. When the row asks for
        // it, another text is stored afterwards, so that this record is no longer the last in the
        // table.
        auto own = Text(c.a);
        std::unique_ptr<zccValue> later;
        if (!c.newest)
            later = Text("a text after it");
        // Counted when the operands and the first result are already stored, so that the one
        // record that can still change is that of the lent text.
        const uint32_t live = zccValue::GetDefaultTable().GetLiveCount();
        // The operation takes this value over and returns it as the result, so the unique_ptr has
        // to let go of it first; otherwise two owners would free it.
        zccValue* spare = own.release();
        std::unique_ptr<zccValue> inPlace(zcpEvaluator::OperatorString(e2, c.code, spare, b.get(), third.get(), spare));
        EXPECT_EQ(e1.GetCode(), e2.GetCode()) << what;
        ASSERT_TRUE(fresh) << what;
        ASSERT_TRUE(inPlace) << what;
        // The same object has to come back, not a new one with equal content.
        EXPECT_EQ(inPlace.get(), spare) << what;
        EXPECT_EQ(inPlace->GetType(), fresh->GetType()) << what;
        EXPECT_EQ(inPlace->GetFlags(), fresh->GetFlags()) << what;
        EXPECT_EQ(TextOf(inPlace.get()), TextOf(fresh.get())) << what;
        const bool holdsText = inPlace->IsHandleType() && inPlace->GetData() != zccValue::kNoText;
        // The operand's text gives up its record and the result takes one if it holds a text.
        // Upper case therefore leaves the count as it was, while the length of four, a number,
        // lowers it by one.
        EXPECT_EQ(zccValue::GetDefaultTable().GetLiveCount(), live - 1 + (holdsText ? 1 : 0)) << what;
        // Worked out without the engine, so that two results that are wrong in the same way do not
        // pass: 123-45-6789 without hyphens and blanks is 123456789. Rows that keep a byte outside
        // the printable range are left to the comparison with the new result.
        const std::string plain = c.code == 15 ? Stripped(c.a, c.b) : "";
        if (c.code == 15 && std::all_of(plain.begin(), plain.end(), [](char ch) { return ch >= 32 && ch <= 126; })) {
            EXPECT_EQ(TextOf(inPlace.get()), plain) << what;
        }
        // The text read back has the length the table gives for it.
        const char* stored = nullptr;
        uint32_t length = 0;
        zpError e(0);
        // When Johnathan is overwritten by its first four characters, a length still at 9 would
        // show here. A result without a text gives no pointer and is passed over.
        inPlace->GetHandleStringView(e, stored, length);
        if (stored) {
            EXPECT_EQ(length, std::strlen(stored)) << what;
        }
    }
}

}  // namespace
