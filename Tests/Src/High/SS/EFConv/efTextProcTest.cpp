// Procedures that only write one text run on the characters: the same output, errors, budget,
// stack and cancel checks as through the operators.
#include "Src/High/SS/EFConv/efTextProc.h"

#include <random>
#include <string>

#include "Src/High/SS/EFConv/efCdSctn.h"
#include "Src/High/SS/EFConv/efIntrp.h"
#include "Tests/Src/High/SS/EFConv/efCodeWorld.h"
#include "Tests/Support/StepBudget.h"

namespace {

// The field procedures of an e-file program, and variants of their steps.
const char kProcedures[] = R"(
    <procedure name="TEXT" number="10">
      .param value Text
      .param width Integer
      OpTypeUserProcParam value
      OpTypeStringLiteral ""
      OpCodeConcat 2
      OpTypeIntegerLiteral 1
      OpTypeUserProcParam width
      OpCodeSubString
      OpTypeUserProcParam width
      OpTypeStringLiteral " "
      OpCodePadRight
      EfWriteValue
    </procedure>
    <procedure name="NUMBER" number="11">
      .param value Text
      .param width Integer
      OpTypeUserProcParam value
      OpTypeStringLiteral ""
      OpCodeConcat 2
      OpTypeStringLiteral ".,$- "
      OpCodeStripChars
      OpTypeUserProcParam width
      OpTypeStringLiteral "0"
      OpCodePadLeft
      EfWriteValue
    </procedure>
    <procedure name="BLANKS" number="12">
      .param width Integer
      OpTypeStringLiteral ""
      OpTypeUserProcParam width
      OpTypeStringLiteral " "
      OpCodePadRight
      EfWriteValue
    </procedure>
    <procedure name="EOL" number="13">
      OpTypeStringLiteral "&#13;\n"
      EfWriteValue
    </procedure>
    <procedure name="MIDDLE" number="14">
      .param value Text
      .param count Integer
      OpTypeUserProcParam value
      OpTypeStringLiteral "-x-"
      OpCodeConcat 2
      OpTypeStringLiteral "x"
      OpCodeStripChars
      OpTypeIntegerLiteral 3
      OpTypeUserProcParam count
      OpCodeSubString
      OpTypeIntegerLiteral 12
      OpTypeStringLiteral "*."
      OpCodePadLeft
      EfWriteValue
    </procedure>
    <procedure name="AS IT IS" number="15">
      .param value Text
      OpTypeUserProcParam value
      EfWriteValue
    </procedure>
    <procedure name="LITERAL" number="16">
      OpTypeStringLiteral "[lit]"
      EfWriteValue
    </procedure>
    <procedure name="DOWN" number="17">
      .param n Integer
      OpTypeUserProcParam n
      OpTypeIntegerLiteral 0
      OpCodeGreaterThan
      OpCodeJumpIfFalse bottom
      OpTypeUserProcParam n
      OpTypeIntegerLiteral 1
      OpCodeSubtract
      EfCallProcedure 17
      OpCodeJump done
    bottom:
      OpTypeStringLiteral "deep"
      OpTypeIntegerLiteral 6
      EfCallProcedure 10
    done:
    </procedure>)";

// Form V of the form set: a text, an SSN, an amount in cents, a whole number, and a text left empty.
const char kList[] = R"(<efFormSets id="3501"><set name="FED"><form id="W"/><form id="V"/></set></efFormSets>)";
const char kCurrentV[] = "\nEfFormStep 0, 1\nEfFormAddress 0, 1\nEfSetCurrentForm\n";

int gCancelAsks = 0;
int gCancelAt = 0;
uint16_t CountCancelAsks() { return ++gCancelAsks == gCancelAt ? 1 : 0; }

struct Outcome {
    std::string text;
    Error_t_t code = 0;
    int16_t depth = 0;
    int asks = 0;
    uint32_t taken = 0;  // not compared: the text procedures taken whole
    bool operator==(const Outcome& o) const
    {
        return text == o.text && code == o.code && depth == o.depth && asks == o.asks;
    }
};

std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    return out << '"' << o.text << "\" code " << o.code << " depth " << o.depth << " asks " << o.asks;
}

class TextProcedures : public eftest::EFileProgramWorld {
protected:
    uint32_t mTaken = 0;  // by the last fast run
    void Build(const std::string& section, const char* ssn = "123-45-6789", const char* text = "Patricia Q",
               const std::string& moreProcedures = "")
    {
        mExtraHomes = fvtest::FormHome(3, "V", "FED", 2, 1,
                                       R"(<fields id="1900"><field id="T" kind="7"/><field id="S" kind="8"/>)"
                                       R"(<field id="M" kind="11"/><field id="I" kind="10"/><field id="E" kind="7"/></fields>)",
                                       "copyType=\"1\"");
        EFileProgramWorld::Build(
            "<section>" + std::string(kCurrentV) + section + "</section>" + kProcedures + moreProcedures, kList);
        zpError err(0);
        ASSERT_NE(mSet->CreateForm(err, zctFormID("V"), 0, 0, mTemplates->FindForm(zctFormID("V"))), nullptr)
            << fvtest::ErrorText(err);
        zccValueLoader loader(mSet);
        for (auto [field, value] : {std::pair{"T", text}, {"S", ssn}, {"M", "1234.56"}, {"I", "42"}}) {
            loader.SetFieldText(err, zctFormID("V"), zctFormID(field), zpString(value), 0, 1, 0);
            ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        }
    }
    // One run, the text procedures taken whole or through the operators.
    Outcome Convert(bool whole, zefCancelCallback cancel = nullptr)
    {
        gCancelAsks = 0;
        zpError err(0);
        zefCodeSection section(err, 0, zpString("host"), cancel);
        zefOFStream stream(err);
        EXPECT_TRUE(err.IsOK());
        section.GetInterpreter().TakeTextProceduresWhole(whole);
        Outcome out;
        zpError error(0);
        section.Convert(error, mSet, 65535, &stream, nullptr, 0);
        out.text = eftest::StreamText(stream);
        out.code = error.GetCode();
        out.depth = section.GetInterpreter().GetStackDepth();
        out.asks = gCancelAsks;
        out.taken = section.GetInterpreter().GetTextProceduresTaken();
        section.GetInterpreter().ResetStack();
        return out;
    }
    // Both roads alike; the operators' outcome.
    Outcome Alike(const std::string& what, zefCancelCallback cancel = nullptr)
    {
        const Outcome slow = Convert(false, cancel);
        const Outcome fast = Convert(true, cancel);
        EXPECT_EQ(fast, slow) << what;
        EXPECT_EQ(slow.taken, 0u) << what;
        mTaken = fast.taken;
        return slow;
    }
};

std::string Call(const std::string& argument, int width, int procedure = 10)
{
    return argument + "\nOpTypeIntegerLiteral " + std::to_string(width) + "\nEfCallProcedure " +
           std::to_string(procedure) + "\n";
}

// A record's fields as the sample program writes them, from every kind of value, at every width,
// with values the characters alone cannot take (left to the operators), give the same bytes.
TEST_F(TextProcedures, WriteWhatTheOperatorsWrite)
{
    const struct {
        std::string code;
        const char* text;
        uint32_t taken;
        Error_t_t error = 0;
    } cases[] = {
        {Call("EfField 0, T", 4) + Call("EfField 0, T", 15) + Call("EfField 0, T", 0) + Call("EfField 0, T", 255),
         "PatrPatricia Q     Patricia Q   ", 4},
        {Call("EfField 0, S", 9) + Call("EfField 0, S", 11, 11) + Call("EfField 0, S", 3, 11), "123-45-6700123456789123456789", 3},
        {Call("EfField 0, M", 11, 11) + Call("EfField 0, M", 5, 11) + Call("EfField 0, M", 11) + Call("EfField 0, I", 11, 11),
         "000001234561234561,234.56   00000000042", 3},
        {Call("EfField 0, E", 7) + Call("EfField 0, E", 7, 11) + Call("EfField 0, E", 4, 14) + "EfField 0, E\nEfCallProcedure 15\n",
         "       0000000************", 4},
        {"OpTypeIntegerLiteral 3\nEfCallProcedure 12\nEfCallProcedure 13\nEfCallProcedure 16\n" +
             Call("EfField 0, T", 6, 14) + Call("OpTypeStringLiteral \"abcdefghijklmnopq\"", 40, 14) +
             "EfField 0, S\nEfCallProcedure 15\n",
         "   \r\n[lit]", 6},
        // Left to the operators: a width past 255, a negative one, an integer, a flag or a text
        // where the other is expected, a literal of 300 characters.
        {Call("EfField 0, T", 300), "Patricia Q     ", 0},
        {Call("EfField 0, T", -1), "", 0, 3},
        {Call("EfField 0, I", 5) + Call("OpTypeIntegerLiteral 7", 3), "42   7  ", 0},
        {"OpTypeIntegerLiteral 1\nOpTypeIntegerLiteral 0\nOpCodeGreaterThan\nOpTypeIntegerLiteral 4\nEfCallProcedure 10\n",
         "1   ", 0},
        {"EfField 0, T\nEfField 0, T\nEfCallProcedure 10\n", "", 0, 510},
        {"OpTypeStringLiteral \"" + std::string(300, 'y') + "\"\nEfCallProcedure 15\n", "yyyyyyyyyy", 0},
        // Nested 63 deep the call fits; 64 deep the procedure is one too deep, both ways.
        {"OpTypeIntegerLiteral 62\nEfCallProcedure 17\n", "deep  ", 1},
        {"OpTypeIntegerLiteral 63\nEfCallProcedure 17\n", "", 0, 5},
    };
    for (const auto& c : cases) {
        Build(c.code);
        const Outcome slow = Alike(c.code);
        EXPECT_EQ(slow.text.substr(0, std::string(c.text).size()), c.text) << c.code;
        EXPECT_EQ(slow.code, c.error) << c.code;
        EXPECT_EQ(mTaken, c.taken) << c.code;
        CloseEntity();
    }
    // Texts past plain ASCII, and one whose SSN is no SSN, go through the operators alike.
    for (auto [ssn, text] : {std::pair{"12345", "Zo\xEB"}, {"", "tab\there"}, {"123456789", ""}}) {
        Build(Call("EfField 0, T", 6) + Call("EfField 0, S", 9) + Call("EfField 0, S", 9, 11), ssn, text);
        Alike(std::string(ssn) + "/" + text);
        CloseEntity();
    }
}

// Too few arguments, a stack filled to every depth near its end, every step budget up to the
// program's length: the same errors at the same places, the same bytes before them.
TEST_F(TextProcedures, FailWhereTheOperatorsFail)
{
    Build("OpTypeIntegerLiteral 3\nEfCallProcedure 10\n");
    EXPECT_EQ(Alike("one argument").code, 5);
    CloseEntity();
    for (int filled = 190; filled <= 200; ++filled) {
        std::string code;
        for (int i = 0; i < filled; ++i)
            code += "OpTypeIntegerLiteral 0\n";
        Build(code + Call("EfField 0, T", 6) + "EfCallProcedure 13\n");
        Alike("filled " + std::to_string(filled));
        CloseEntity();
    }
    const std::string record = "OpTypeStringLiteral \"RW\"\nEfWriteValue\n" + Call("EfField 0, S", 9) +
                               Call("EfField 0, T", 15) + "OpTypeIntegerLiteral 4\nEfCallProcedure 12\n" +
                               Call("EfField 0, M", 11, 11) + "EfCallProcedure 13\n";
    Build(record);
    const Outcome whole = Alike("unlimited");
    EXPECT_EQ(whole.text, "RW123-45-67Patricia Q         00000123456\r\n");
    EXPECT_EQ(mTaken, 5u) << "every field procedure taken whole";
    bool reachedTheEnd = false;
    for (uint64_t budget = 1; budget <= 80 && !reachedTheEnd; ++budget) {
        fvtest::StepBudgetScope scope(budget);
        const Outcome slow = Alike("budget " + std::to_string(budget));
        reachedTheEnd = slow.code == 0;
        if (!reachedTheEnd) {
            EXPECT_EQ(slow.code, kpErrStepBudget) << budget;
        }
    }
    EXPECT_TRUE(reachedTheEnd);
}

// issue #234: a strip takes out the characters the operators take out, for generated sets of
// characters (none, one, repeated ones, most of the text's) over generated field and literal texts.
TEST_F(TextProcedures, StripsTakeOutWhatTheOperatorsTakeOut)
{
    const std::string alphabet = "abcXYZ019 .,-$#*/()+=:;";
    std::mt19937 random(234);
    auto pick = [&](size_t most) {
        std::string out(random() % (most + 1), ' ');
        for (char& c : out)
            c = alphabet[random() % alphabet.size()];
        return out;
    };
    for (int n = 0; n < 40; ++n) {
        const std::string set = n == 0 ? std::string() : pick(n < 20 ? 3 : 12);
        const std::string text = pick(30);
        const std::string literal = pick(20);
        const std::string strip = "<procedure name=\"STRIP\" number=\"18\">\n.param value Text\n"
                                  "OpTypeUserProcParam value\nOpTypeStringLiteral \"" +
                                  set + "\"\nOpCodeStripChars\nEfWriteValue\n</procedure>";
        Build("EfField 0, T\nEfCallProcedure 18\nOpTypeStringLiteral \"" + literal + "\"\nEfCallProcedure 18\n",
              "123-45-6789", text.c_str(), strip);
        Alike("strip \"" + set + "\" from \"" + text + "\" and \"" + literal + "\"");
        EXPECT_GE(mTaken, 1u) << set << " / " << text;
        CloseEntity();
    }
}

// The cancel callback is asked as often either way (each procedure at its first opcode, as a
// called section starts its count afresh), and a cancel at any of those asks stops both at the
// same place.
TEST_F(TextProcedures, AskToCancelAsTheOperatorsDo)
{
    Build(Call("EfField 0, T", 6) + "EfCallProcedure 13\n" + Call("EfField 0, M", 11, 11) + "EfCallProcedure 16\n");
    gCancelAt = 0;
    const Outcome all = Alike("never cancelled", CountCancelAsks);
    EXPECT_EQ(all.text, "Patric\r\n00000123456[lit]");
    ASSERT_GT(all.asks, 4);
    for (int at = 1; at <= all.asks; ++at) {
        gCancelAt = at;
        EXPECT_EQ(Alike("cancelled at ask " + std::to_string(at), CountCancelAsks).code, kefErrCancelled) << at;
    }
    gCancelAt = 0;
}

}  // namespace
