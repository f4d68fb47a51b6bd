// The script evaluator: literals, constants, expressions, joins, referenced
// fields and the built-in functions of class 5.
#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/SS/Importables/imSrcInst.h"
#include "Src/High/SS/PCodCalc/cpEval.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Tests/Src/High/SS/PsudCalc/pcScriptFixture.h"

namespace {

using pctest::Text;

// Tests on this suite put a frame in place with Bound(), adding any forms first, then run one-line
// script sources through the suite's Evaluate and check the error code and the value that comes
// back.
class ScriptEvaluator : public pctest::ScriptSuite {};

// A number literal gets its type from the digits after its point: "12" has none and is 10, ".5"
// has one and is 13, "12.50" has two and is 14. The text read back gains a leading zero, so ".5"
// comes out as "0.5", while the trailing zero of "12.50" is kept.
TEST_F(ScriptEvaluator, NumberLiteralsAreTypedByTheirPlaces)
{
    Bound();
    // The digit after lit picks the kind of literal: 1 is a number, 2 a text, and 0 a blank whose
    // quoted text is dropped.
    struct Case {
        const char* source;
        uint8_t type;
        const char* text;
    } cases[] = {{"lit 1 \"12.50\"", 14, "12.50"}, {"lit 1 \"12\"", 10, "12"}, {"lit 1 \".5\"", 13, "0.5"},
                 {"lit 2 \"words\"", 7, "words"}, {"lit 0 \"ignored\"", 0, ""}};
    for (const Case& c : cases) {
        zpcGenericValue v;
        ASSERT_TRUE(Evaluate(c.source, v).IsOK()) << c.source;
        // CloneValue hands out a new value that the caller has to delete. A null clone counts as
        // type 0 below, which is how the blank literal meets its row.
        std::unique_ptr<zccValue> copy(v.CloneValue(1));
        EXPECT_EQ(copy ? copy->GetType() : 0, c.type) << c.source;
        if (c.type == 14 || c.type == 13 || c.type == 10) {
            EXPECT_EQ(Text(v), c.text) << c.source;
        }
    }
}

TEST_F(ScriptEvaluator, IndexComesFromThePathAndZeroOrNoPathIsAnError)
{
    // The index is the last number of the path, so {2, 5} gives 5. An index of zero fails with
    // 1125 but still leaves "0" in the result, whereas an empty path gives the same code and an
    // empty text.
    struct Case {
        std::initializer_list<uint16_t> path;
        bool framed;
        Error_t_t code;
        const char* text;
    } cases[] = {{{2, 5}, true, 0, "5"}, {{3, 0}, true, 1125, "0"}, {{}, true, 1125, ""}, {{}, false, 15, ""}};
    for (const Case& c : cases) {
        Bound(c.path);
        // Bound() has already set a frame, so the unframed case has to replace it with nulls while
        // keeping the form set. That yields code 15, distinct from the 1125 of a frame whose path
        // is empty.
        if (!c.framed)
            evaluator.SetFrame(set, nullptr, nullptr, nullptr);
        zpcGenericValue v;
        const zpError e = Evaluate("const _INDEX_", v);
        EXPECT_EQ(e.GetCode(), c.code);
        EXPECT_EQ(Text(v), c.text);
    }
}

TEST_F(ScriptEvaluator, BindingMakesTheEntitysImportSourcesOnce)
{
    Bound();
    zccEntity* entity = set->GetEntity();
    ASSERT_NE(entity, nullptr);
    // The object is looked up by class id on the entity, not on the evaluator, so it is the entity
    // that holds the one instance.
    zpBase* made = entity->FindPersistentObject(zimSourceInstanceDatabase::kClassID);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(evaluator.GetImportSources(), made);
    // Setting the frame a second time on the same set must find the existing object. The pointer
    // comparison after it would fail if a new one were made.
    evaluator.SetFrame(set, nullptr, nullptr, nullptr);
    EXPECT_EQ(evaluator.GetImportSources(), made);
}

TEST(ScriptElements, ReadingStepsPastEachValueAndStopsAtTheBlocksEnd)
{
    // A constant (kind 2, an unread word, then 5), a kind-0 value, then nothing.
    const uint8_t bytes[] = {2, 0xAA, 0xBB, 5, 0, 0};
    zpcAttValue value;
    // ReadAt moves this offset itself. The constant takes five bytes: the kind, the two-byte word,
    // and the number stored low byte first as 5, 0. The kind-0 value is the single byte after it,
    // so the offset goes 0, 5, 6.
    uint32_t position = 0;
    ASSERT_TRUE(zpcAttElem::ReadAt(value, bytes, sizeof bytes, position));
    EXPECT_EQ(position, 5u);
    zpcAttConstant constant;
    // ReadAt only binds the general value; GetElement turns it into the typed element from which
    // the number can be read.
    ASSERT_TRUE(value.GetElement(constant).IsOK());
    EXPECT_EQ(constant.GetNumber(), 5);
    ASSERT_TRUE(zpcAttElem::ReadAt(value, bytes, sizeof bytes, position));
    EXPECT_EQ(position, 6u);
    // At offset 6 of 6 there is nothing to read: the call returns false, keeps the offset and
    // unbinds the value left from the previous read. A loop can therefore use the return value as
    // its end test.
    EXPECT_FALSE(zpcAttElem::ReadAt(value, bytes, sizeof bytes, position));
    EXPECT_EQ(position, 6u);
    EXPECT_FALSE(value.IsBound());
    // A constant cut short passes the block: nothing read.
    position = 0;
    // A size of 3 covers the kind and the word but not the number. The offset stays at 0, so a
    // caller never continues from the middle of an element.
    EXPECT_FALSE(zpcAttElem::ReadAt(value, bytes, 3, position));
    EXPECT_EQ(position, 0u);
}

TEST_F(ScriptEvaluator, AValueKindWithoutAnElementClassIsThree)
{
    Bound();
    zpcGenericValue v;
    // The source is well formed, yet its kind has no class to evaluate it, and this shows up as an
    // error code from Evaluate.
    EXPECT_EQ(Evaluate("kind 12", v).GetCode(), 3);
}

TEST_F(ScriptEvaluator, ArithmeticWithOneOperandHandsNullAsTheSecond)
{
    Bound();
    zpcGenericValue v;
    // In "expr 2.1" the first number is the operator class and the second the operator in it.
    // Class 2 is arithmetic, and here it gets a single operand.
    ASSERT_TRUE(Evaluate("expr 2.1(lit 1 \"5.25\")", v).IsOK());
    zpError e(0);
    zccValue five(e, 14, "5.25", 0);
    // The expected value comes from calling the operator directly with a null second operand. The
    // test thus fixes how the evaluator passes a lone operand, not what the sum amounts to.
    std::unique_ptr<zccValue> expected(zcpEvaluator::OperatorMath(e, 1, &five, nullptr));
    std::unique_ptr<zccValue> got(v.CloneValue(1));
    // Both results may be null, but not just one of them; type and data are compared only when
    // there is a value.
    ASSERT_EQ(bool(expected), bool(got));
    if (got) {
        EXPECT_EQ(got->GetType(), expected->GetType());
        EXPECT_EQ(got->GetData(), expected->GetData());
    }
    // Class 3 compares and answers with the short 1 or 0. For 5 against 4, operator 1 holds and
    // operator 5, equality, does not.
    ASSERT_TRUE(Evaluate("expr 3.1(lit 1 \"5\", lit 1 \"4\")", v).IsOK());
    EXPECT_EQ(v.GetShort(1), 1);
    ASSERT_TRUE(Evaluate("expr 3.5(lit 1 \"5\", lit 1 \"4\")", v).IsOK());
    EXPECT_EQ(v.GetShort(1), 0);
}

TEST_F(ScriptEvaluator, JoiningTextsTakesABlankAsEmpty)
{
    Bound();
    zpcGenericValue v;
    // The blank in the middle adds neither a separator nor an error, so "A", blank, "B" joins to
    // "AB".
    ASSERT_TRUE(Evaluate("expr 5.11(lit 2 \"A\", lit 0 \"\", lit 2 \"B\")", v).IsOK());
    EXPECT_EQ(Text(v), "AB");
}

TEST_F(ScriptEvaluator, HelpTextsCompareElementWise)
{
    Bound();
    zpcGenericValue v;
    // Operator 5.9 without operands yields an empty help text. Comparing two of these takes
    // another path than plain values, and 3.5 and 3.6 must still give opposite answers, 1 and 0.
    ASSERT_TRUE(Evaluate("expr 3.5(expr 5.9(), expr 5.9())", v).IsOK());
    EXPECT_EQ(v.GetShort(1), 1) << "two empty help texts are equal";
    ASSERT_TRUE(Evaluate("expr 3.6(expr 5.9(), expr 5.9())", v).IsOK());
    EXPECT_EQ(v.GetShort(1), 0);
}

TEST_F(ScriptEvaluator, AFieldEvaluatedTwiceIsRecordedOnce)
{
    zccForm* top = Add("TOP", 0);
    SetField(top, "AMT", 0, "2.00");
    Bound();
    // The list is passed by address and filled while expressions are evaluated. It gathers across
    // several Evaluate calls, which is why the later read of NUM lands in the same entry as AMT.
    zpcFormAndFieldsList touched;
    evaluator.SetReferencedFields(&touched);
    zpcGenericValue v;
    ASSERT_TRUE(Evaluate("expr 2.1(field {TOP}.AMT, field {TOP}.AMT)", v).IsOK());
    EXPECT_EQ(Text(v), "4.00");
    ASSERT_TRUE(Evaluate("field {TOP}.NUM", v).IsOK());
    // Three reads of two different fields on one form leave a single entry for TOP with a count of
    // 2: the second read of AMT adds nothing.
    ASSERT_EQ(touched.size(), 1u);
    EXPECT_EQ(touched[0]->GetCount(), 2);
    uint16_t field = 0, index = 0;
    // Positions count from 0 and follow the order of first use, so AMT comes before NUM.
    touched[0]->GetAt(0, field, index);
    EXPECT_EQ(field, Number(top, "AMT"));
    EXPECT_STREQ(touched[0]->GetFormAddress().GetText().GetText(), "TOP");
}

// ---- built-in functions ----

class ScriptBuiltIns : public pctest::ScriptSuite {
protected:
    // Builds the frame contents that the sources refer to: local 1 with three elements, local 2
    // with one, and temporary 0 with two. Bound() has to run before them because they are added to
    // the frame it sets up.
    void SetUp() override
    {
        ScriptSuite::SetUp();
        Bound();
        zpError e(0);
        zpcLocalNode* arr = frame.AddLocal(e, "arr", 1, 3, 10);
        // Elements count from 1 and hold 10, 20 and 30, so asking for element 3 reads 30.
        for (uint16_t i = 1; i <= 3; ++i) {
            zpcGenericValue element;
            element.SetShort(e, 10 * i, 1);
            arr->value.SetElement(i, element, e);
        }
        zpcLocalNode* flagged = frame.AddLocal(e, "flagged", 2, 1, 10);
        flagged->value.SetShort(e, 1, 1);
        // Temporaries must be allocated before one can be set. They count from 0, so with one
        // allocated, 0 is the only usable number.
        frame.AllocateTemporaries(e, 1);
        zpcGenericValue pair;
        pair.Create(e, 2, 0);
        pair.SetShort(e, 1, 1);
        pair.SetShort(e, 2, 2);
        frame.SetTemporary(0, pair);
    }
    // Local 2 is "flagged". The flags stay on its first element until the next call.
    void Flags(uint16_t flags) { frame.FindLocal(2)->value.SetStateFlags(flags, 1); }
    // Hides the suite's Evaluate so that each source is read with the two locals declared. The
    // declarations must keep the order, names and element counts used in SetUp.
    zpError Evaluate(const std::string& source, zpcGenericValue& result)
    {
        return EvaluateIn("local arr Integer 3\nlocal flagged Integer 1", source, result);
    }
};

TEST_F(ScriptBuiltIns, TheTableOfFunctions)
{
    // Expected answers by function number. Element access, 5.8, accepts 1 to 3 for the
    // three-element local and reports 1125 on either side of that. For 5.14, flags 0x0001 give 1,
    // adding bit 1 (0x0003) turns the answer to 0, and adding bit 3 as well (0x000B) turns it back
    // to 1.
    struct Case {
        const char* source;
        uint16_t flags;
        Error_t_t code;
        const char* result;
    } cases[] = {
        {"expr 5.8(local arr, const 0)", 0, 1125, ""},
        {"expr 5.8(local arr, const 4)", 0, 1125, ""},
        {"expr 5.8(local arr, const 3)", 0, 0, "30"},
        {"expr 5.1(local flagged, const 7)", 0x0041, 0, "0"},
        {"expr 5.2(local flagged, const 7)", 0x0041, 0, "1"},
        {"expr 5.1(local flagged, const 0)", 0x0041, 0, "1"},
        {"expr 5.14(local flagged)", 0x0003, 0, "0"},
        {"expr 5.14(local flagged)", 0x0001, 0, "1"},
        {"expr 5.14(local flagged)", 0x000B, 0, "1"},
        {"expr 5.15(local flagged)", 0x0009, 0, "1"},
        {"expr 5.28(local flagged)", 0x0011, 0, "1"},
        {"expr 5.5(const 1, const 0)", 0, 0, "0"},
        {"expr 5.6(const 1, const 0)", 0, 0, "1"},
        {"expr 5.7(const 0)", 0, 0, "1"},
        {"expr 5.16(lit 0 \"\")", 0, 0, "0"},
        {"expr 5.12()", 0, 0, ""},
        {"expr 5.17(field {text(lit 2 \"NOPE\")}.AMT, form {TOP})", 0, 0, ""},
        {"expr 5.18(form {MC} in \"NOSUCH\")", 0, 539, "0"},
        // A field without a name is named by its 8-character id, blanks and all.
        {"expr 5.29(field {TOP}.TXT)", 0, 0, "TXT     "},
        {"expr 5.29(field {TOP}.AMT)", 0, 0, "Amount"},
        // A form without a field-name list: the name stays empty.
        {"expr 5.29(field {MC}.VAL)", 0, 0, ""},
    };
    for (const Case& c : cases) {
        // The flags are set for every row, zero included, because the locals outlive a single
        // evaluation and would carry over the previous row's flags.
        Flags(c.flags);
        zpcGenericValue v;
        const zpError e = Evaluate(c.source, v);
        EXPECT_EQ(e.GetCode(), c.code) << c.source;
        // The result is compared for failing rows too: the unknown form set gives code 539
        // together with "0", while a bad element number leaves the result empty.
        EXPECT_EQ(Text(v), c.result) << c.source;
    }
}

TEST_F(ScriptBuiltIns, AnElementOutsideAValueThatIsNoLocalIsReportedWithoutAName)
{
    zpcGenericValue v;
    const zpError local = Evaluate("expr 5.8(local arr, const 9)", v);
    EXPECT_NE(pctest::Printed(local).find("Accessing element 9 of 3 element local array 'arr' is not allowed."),
              std::string::npos)
        << pctest::Printed(local);
    // Temporary 0 holds two elements, so element 3 is outside it. The code is the same 1125, but a
    // temporary has no name to print and the message leaves that part out.
    const zpError e = Evaluate("expr 5.8(tmp 0, const 3)", v);
    EXPECT_EQ(e.GetCode(), 1125);
    EXPECT_NE(pctest::Printed(e).find("Accessing element 3 of 2 element local array is not allowed."), std::string::npos)
        << pctest::Printed(e);
}

TEST_F(ScriptBuiltIns, FormsCopiesRowsLinksAndSpecialValues)
{
    // MC exists as copies 1 and 3, with no copy 2. Function 5.18 answers 3 for it, the highest
    // copy number and not the count of forms, which is 2. The forms are added after SetUp has
    // bound the frame, so the evaluator has to see the set as it is at the time of the call.
    zccForm* top = Add("TOP", 0);
    Add("MC", 1);
    zccForm* three = Add("MC", 3);
    // The table has values in rows 2 and 5 only, with a gap between them; 5.21 answers with the
    // last used row, 5.
    SetField(top, "CELL", 2, "1.00");
    SetField(top, "CELL", 5, "1.00");
    zpError e(0);
    // The link points at copy 3 of MC, so 5.17 is 1 when compared with copy 3 and 0 when compared
    // with copy 1.
    top->SetLink(e, Number(top, "LNK"), 0, three);
    struct Case {
        const char* source;
        const char* result;
    } cases[] = {
        {"expr 5.18(form {MC})", "3"},
        {"expr 5.18(form {TOP})", "1"},
        {"expr 5.18(form {TOP, MC})", "0"},
        {"expr 5.17(field {TOP}.LNK, form {MC copy const 3})", "1"},
        {"expr 5.17(field {TOP}.LNK, form {MC copy const 1})", "0"},
        {"expr 5.20(table name \"TBL\" of {TOP})", "1"},
        {"expr 5.21(table name \"TBL\" of {TOP})", "5"},
        {"expr 5.22(table name \"TBL\" of {TOP})", "2"},
        {"expr 5.22(table name \"TBL\" of {MC copy const 7})", "0"},
        {"expr 5.23(form {TOP})", "0"},
        {"expr 5.27(form {TOP})", "0"},
    };
    for (const Case& c : cases) {
        zpcGenericValue v;
        const zpError err = Evaluate(c.source, v);
        // Every row must succeed, including the one that asks for MC copy 7: a copy that does not
        // exist counts as 0 and is no error.
        EXPECT_TRUE(err.IsOK()) << c.source << " " << pctest::Printed(err);
        EXPECT_EQ(Text(v), c.result) << c.source;
    }
}

}  // namespace
