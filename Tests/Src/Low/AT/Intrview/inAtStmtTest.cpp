// The interview's statement kinds 53 to 76 over their compiled bytes.
#include "Src/Low/AT/Intrview/inAtStmt.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

#include "Src/Low/P/Primary/pString.h"
#include "Tools/TemplateBuilder/TemplateInterview.h"
#include "Tools/TemplateBuilder/TemplateScript.h"

namespace {

// One routine of interview statements, compiled by the builder.
class Routine {
public:
    // Wraps the statements in a routine named R, compiles it and leaves list at the first
    // statement. The text goes through an XML parser, so a statement with < or & would have to be
    // escaped.
    explicit Routine(const std::string& statements)
    {
        tbInterview::RegisterValues();
        zinRegisterInterviewStatementKinds();
        const std::string xml = "<script id=\"3500\"><routine name=\"R\" returns=\"none\" temporaries=\"1\">local n "
                                "Integer 1\n" +
                                statements + "\nend</routine></script>";
        pugi::xml_document doc;
        doc.load_string(xml.c_str());
        std::string message;
        ok = tbScript::Compile(doc.child("script"), xml, compiled, message);
        EXPECT_TRUE(ok) << message;
        // A constructor cannot use the ASSERT macros, which return from the function they stand
        // in. The failure is therefore kept in ok, and a test has to check it before its first
        // Next, since list is not set up here.
        if (!ok)
            return;
        EXPECT_TRUE(attribute.Bind(compiled.block.data(), uint32_t(compiled.block.size())).IsOK());
        uint16_t number = 0;
        EXPECT_TRUE(attribute.GetIndex().FindRoutineNumber("R", number));
        zpcAttRoutine routine;
        EXPECT_TRUE(attribute.GetRoutine(number, routine).IsOK());
        EXPECT_TRUE(routine.GetStatementList(list).IsOK());
    }
    // Binds the next statement; false at the end or on error.
    bool Next(zpcAttStatementBase& statement)
    {
        // The caller passes an object of the class it expects, so the calls must follow the order
        // of the statements in the script. The end of the list gives false with no error, while a
        // real error also fails the test here.
        zpError e(0);
        const bool got = list.GetNext(e, statement);
        EXPECT_TRUE(e.IsOK()) << e.GetCode();
        return got && e.IsOK();
    }
    bool ok = false;
    // Attribute is bound to the bytes of this block. Being declared first, the script is destroyed
    // after attribute and list.
    tbScript::Script compiled;
    // The number is the id that the constructor writes into the script element.
    zpcAttScript attribute{3500};
    zpcAttStatementList list;
};

// Returns a std::string copy, so the text outlives the local zpString it was read into.
std::string NameOf(const zinAttTopicAddress& a)
{
    zpString s;
    a.GetName(s);
    return s.GetText();
}

TEST(InterviewStatementTest, SizesOfTheNavigationStatements)
{
    Routine r("jumpdown 2\njumpdown 3 topic absolute \"Kid\" (const 1)\ndone 1\njumpup\njumpup topic ancestor \"Up\"\n"
              "markdone topic current \"X\"\nfinishcalcs\nsavefile\ncalltopic 2 1 topic absolute \"Other\"");
    ASSERT_TRUE(r.ok);
    zinAttJumpDownStatement down;
    ASSERT_TRUE(r.Next(down));
    // One byte for the kind and one for the mode. Without a topic the statement ends there, and
    // asking for its address gives false.
    EXPECT_EQ(down.GetSize(), 2u);
    EXPECT_EQ(down.GetMode(), 2);
    zinAttTopicAddress address;
    EXPECT_FALSE(down.GetTopicAddress(address));
    ASSERT_TRUE(r.Next(down));
    EXPECT_EQ(down.GetMode(), 3);
    ASSERT_TRUE(down.GetTopicAddress(address));
    // The address follows the two fixed bytes directly, so the size of the statement grows by the
    // size of the address.
    EXPECT_EQ(down.GetSize(), 2u + address.GetSize());
    EXPECT_EQ(NameOf(address), "Kid");
    EXPECT_EQ(address.GetIndexCount(), 1);

    zinAttDoneStatement done;
    ASSERT_TRUE(r.Next(done));
    EXPECT_EQ(done.GetMode(), 1);
    zinAttJumpUpStatement up;
    ASSERT_TRUE(r.Next(up));
    EXPECT_FALSE(up.HasTarget());
    // A jump without a target is still two bytes long, so HasTarget has to be asked before the
    // address is read.
    EXPECT_EQ(up.GetSize(), 2u);
    ASSERT_TRUE(r.Next(up));
    ASSERT_TRUE(up.HasTarget() && up.GetTopicAddress(address));
    EXPECT_EQ(address.GetKind(), zinAttTopicAddress::kAncestor);
    zinAttMarkAsDoneStatement mark;
    ASSERT_TRUE(r.Next(mark));
    // The 3 is the whole address of topic current "X", put straight after the kind byte. The same
    // address counts 3 again in the topic deletion of the next test.
    EXPECT_EQ(mark.GetSize(), 1u + 3u);
    zinAttFinishCalcsStatement finish;
    ASSERT_TRUE(r.Next(finish));
    EXPECT_EQ(finish.GetSize(), 1u);
    zinAttSaveFileStatement save;
    ASSERT_TRUE(r.Next(save));
    zinAttCallTopicStatement call;
    EXPECT_EQ(call.GetInterviewKind(), 4) << "an unbound call names kind 4";
    ASSERT_TRUE(r.Next(call));
    // The two numbers after calltopic are the interview kind and the call flags, in that order.
    // With the kind byte they make the 3 fixed bytes before the address.
    EXPECT_EQ(call.GetInterviewKind(), 2);
    EXPECT_EQ(call.GetCallFlags(), 1);
    ASSERT_TRUE(call.GetTopicAddress(address));
    EXPECT_EQ(call.GetSize(), 3u + address.GetSize());
}

TEST(InterviewStatementTest, DeletesWithoutEmbeddedStatementAndFormTableTargets)
{
    Routine r("deleteform 1 form {W2}\ndeleterecord 0 table name \"T1\" of {W2}\ndeletetopicdata 1 topic current \"X\"\n"
              "deleteemptyforms 2 form {W2}\nopenrecord table name \"T1\" row const 3 of {W2}");
    ASSERT_TRUE(r.ok);
    zinAttDeleteFormStatement form;
    ASSERT_TRUE(r.Next(form));
    EXPECT_EQ(form.GetAskFirst(), 1);
    EXPECT_EQ(form.GetEmbeddedLength(), 0u);
    EXPECT_EQ(form.GetEmbeddedStatement(), nullptr);
    zpcAttFormAddress formAddress;
    ASSERT_TRUE(form.GetFormAddress(formAddress));
    // Six fixed bytes stand before the address even when no statement is embedded: the kind, the
    // number from the script and the embedded length, here 0.
    EXPECT_EQ(form.GetSize(), 6u + formAddress.GetSize());
    zinAttDeleteRecordStatement record;
    ASSERT_TRUE(r.Next(record));
    zpcAttTableAddress table;
    ASSERT_TRUE(record.GetTableAddress(table));
    EXPECT_EQ(record.GetSize(), 6u + table.GetSize());
    zinAttDeleteTopicDataStatement topic;
    ASSERT_TRUE(r.Next(topic));
    EXPECT_EQ(topic.GetSize(), 6u + 3u);
    zinAttDeleteEmptyFormsStatement empty;
    ASSERT_TRUE(r.Next(empty));
    EXPECT_EQ(empty.GetOption(), 2);
    zinAttOpenRecordStatement open;
    ASSERT_TRUE(r.Next(open));
    ASSERT_TRUE(open.GetTableAddress(table));
    zpcAttValue row;
    // The script gives "row const 3" for this table, and the row value must be found within the
    // table address itself.
    EXPECT_TRUE(table.GetRowValue(row));
}

TEST(InterviewStatementTest, ADeletionCarriesItsStatementBeforeItsAddress)
{
    Routine r("deleterecord 0 [done 2] table name \"T1\" of {W2}\ndeletetopicdata 1 [jumpup topic ancestor \"Up\"] "
              "topic current \"X\"");
    ASSERT_TRUE(r.ok);
    zinAttDeleteRecordStatement record;
    ASSERT_TRUE(r.Next(record));
    // The statement in brackets is "done 2", compiled to its kind byte 56 and its mode 2. Those
    // two bytes lie between the six fixed bytes and the table address, so GetTableAddress has to
    // skip them.
    ASSERT_EQ(record.GetEmbeddedLength(), 2u);
    const uint8_t* carried = record.GetEmbeddedStatement();
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried[0], 56);
    EXPECT_EQ(carried[1], 2);
    zpcAttTableAddress table;
    ASSERT_TRUE(record.GetTableAddress(table));
    EXPECT_EQ(record.GetSize(), 6u + 2u + table.GetSize());
    zinAttDeleteTopicDataStatement topic;
    ASSERT_TRUE(r.Next(topic));
    zinAttJumpUpStatement jump;
    // An embedded statement is a complete one, so its own class can read it from the pointer and
    // length alone. Its size must come out equal to the embedded length, or the address after it
    // would be looked for in the wrong place.
    jump.SetData(topic.GetEmbeddedStatement(), topic.GetEmbeddedLength());
    zinAttTopicAddress address;
    ASSERT_TRUE(jump.HasTarget() && jump.GetTopicAddress(address));
    EXPECT_EQ(NameOf(address), "Up");
    EXPECT_EQ(jump.GetSize(), topic.GetEmbeddedLength());
    zinAttTopicAddress current;
    ASSERT_TRUE(topic.GetTopicAddress(current));
    EXPECT_EQ(NameOf(current), "X");
}

TEST(InterviewStatementTest, ImportStatementsAndTheirOptionalValues)
{
    Routine r("import (lit 2 \"A\", lit 2 \"B\") () 7 - 3\nimport () (lit 2 \"C\") 1 lit 2 \"x\" 0\n"
              "importtotarget 0 table name \"T1\" of {W2} lit 2 \"v\" 9 - lit 2 \"e\" - - - - 5\n"
              "importtotarget 1 form {W3} lit 2 \"v\" 9 - - - - - - 0\nkeyvalues lit 2 \"a=1\"");
    ASSERT_TRUE(r.ok);
    zinAttImportStatement import;
    EXPECT_EQ(import.GetImportCode(), 255) << "an unbound import has code 255";
    ASSERT_TRUE(r.Next(import));
    // The first two brackets are text lists 0 and 1, here with two texts and none. Then "7 - 3"
    // gives the code 7, a dash for the value left out, and the option 3.
    EXPECT_EQ(import.GetTextCount(0), 2);
    EXPECT_EQ(import.GetTextCount(1), 0);
    EXPECT_EQ(import.GetImportCode(), 7);
    EXPECT_FALSE(import.HasValue());
    zpcAttValue value;
    EXPECT_FALSE(import.GetValue(value));
    EXPECT_EQ(import.GetOption(), 3);
    ASSERT_TRUE(r.Next(import));
    EXPECT_TRUE(import.HasValue());
    EXPECT_TRUE(import.GetValue(value));
    // The arguments are the list and then the text within it, both from 0: the first text of the
    // second list, "C".
    EXPECT_TRUE(import.GetText(1, 0, value));

    zinAttImportToTargetStatement target;
    EXPECT_EQ(target.GetTargetFlag(), 1);
    ASSERT_TRUE(r.Next(target));
    EXPECT_EQ(target.GetTargetFlag(), 0);
    zpcAttTableAddress table;
    zpcAttFormAddress form;
    EXPECT_TRUE(target.GetTableAddress(table)) << "flag 0 reads a table address";
    EXPECT_FALSE(target.GetFormAddress(form));
    EXPECT_EQ(target.GetImportCode(), 9);
    // After the code 9 come six optional values and then the option. Slot 0 is a dash and slot 1
    // holds "e"; index 6 is one past the last slot and gives false rather than the option 5.
    EXPECT_FALSE(target.GetExtra(0, value));
    EXPECT_TRUE(target.GetExtra(1, value));
    EXPECT_FALSE(target.GetExtra(6, value));
    EXPECT_EQ(target.GetOption(), 5);
    ASSERT_TRUE(r.Next(target));
    // This statement starts with flag 1, so the same object now gives a form address and refuses
    // the table address.
    EXPECT_TRUE(target.GetFormAddress(form));
    EXPECT_FALSE(target.GetTableAddress(table));
    zinAttSetKeyValuePairsStatement pairs;
    ASSERT_TRUE(r.Next(pairs));
    EXPECT_TRUE(pairs.GetValue(value));
}

TEST(InterviewStatementTest, CutShortStatementsAreUnreadable)
{
    Routine r("calltopic 2 1 topic absolute \"Other\" (const 4)\ndeleteform 1 form {W2}");
    ASSERT_TRUE(r.ok);
    zinAttCallTopicStatement call;
    ASSERT_TRUE(r.Next(call));
    const std::vector<uint8_t> whole(call.GetData(), call.GetData() + call.GetSize());
    // Tries each proper prefix of the statement. With n = 3, for example, the kind, interview kind
    // and flags are there but the address is not; longer cuts end inside the address or its index.
    for (size_t n = 1; n < whole.size(); ++n) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(n));
        zinAttCallTopicStatement s;
        s.SetData(cut.data(), uint32_t(cut.size()));
        EXPECT_EQ(s.GetSize(), kAttElemUnreadable) << n;
        zinAttTopicAddress address;
        EXPECT_FALSE(s.GetTopicAddress(address)) << n;
    }
    // A delete header claiming more bytes than there are.
    std::vector<uint8_t> bad = {60, 1, 0xFF, 0xFF, 0, 0};
    zinAttDeleteFormStatement s;
    s.SetData(bad.data(), uint32_t(bad.size()));
    EXPECT_EQ(s.GetSize(), kAttElemUnreadable);
    // The two FF bytes claim 65535 embedded bytes while the data ends with the header. The result
    // must be null, not a pointer past the end.
    EXPECT_EQ(s.GetEmbeddedStatement(), nullptr);
}

TEST(InterviewStatementTest, EveryInterviewKindHasItsClass)
{
    // The counter is wider than a byte, because a uint8_t would wrap from 255 to 0 and never reach
    // 256.
    for (unsigned kind = 0; kind < 256; ++kind) {
        std::unique_ptr<zpcAttStatementBase> s(zinCreateInterviewStatement(uint8_t(kind)));
        // Kind 5 and the 26 kinds from 51 to 76 get an object, which reports its kind before any
        // data is set. For the rest the factory returns null.
        const bool ours = kind == 5 || (kind >= 51 && kind <= 76);
        ASSERT_EQ(s != nullptr, ours) << kind;
        if (s) {
            EXPECT_EQ(s->GetKind(), kind);
        }
    }
}

TEST(InterviewStatementTest, NamesOfTheKinds)
{
    EXPECT_STREQ(zinInterviewStatementName(51), "Reserved");
    EXPECT_STREQ(zinInterviewStatementName(58), "JumpDown");
    EXPECT_STREQ(zinInterviewStatementName(74), "SetKeyValuePairs");
    // A kind may have a class and still no name: 75 is created by the factory but gives null here.
    // Kind 7 has neither, so a caller must check the name before printing it.
    EXPECT_EQ(zinInterviewStatementName(75), nullptr);
    EXPECT_EQ(zinInterviewStatementName(7), nullptr);
}

}  // namespace
