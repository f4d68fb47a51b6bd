// Itemized fields and dynamic links read from text and XML scripts.
#include "Src/High/SS/FormDisp/fdLink.h"
#include "Tests/Src/High/SS/ccScript/scriptFixture.h"

namespace {

using fvtest::FormMLWorld;
using Options = zuccScriptReadOptions;

// Field numbers are one-based positions in MAIN's field list in the test template: NAME stands
// first, LINK sixth, COUNT ninth. A field put in ahead of one of them shifts the numbers after it.
constexpr uint16_t kName = 1, kTotal = 2, kPlain = 3, kLink = 6, kCount = 9;
// ITEM, ITEMTSJ and ITEMI share one layout with __POR__ as field 1, so one pair of numbers serves
// all three.
constexpr uint16_t kDesc = 2, kAmt = 3;

std::string Printed(const zpError& error)
{
    std::ostringstream out;
    error.Print(out, " ");
    return out.str();
}

// SetUp gives each test a new entity. A test that calls NewEntity again starts a separate case and
// has to fetch its forms anew through Main.
class Itemizations : public fvtest::ScriptSuite {
protected:
    void SetUp() override { NewEntity(); }
    zccForm* Main(uint16_t copy = 1) { return FindForm(entity.get(), "S2026SCRIPT", "MAIN", copy); }
    static zccForm* Items(zccForm* form, uint16_t field)
    {
        zpError error(0);
        // A null form gives null, so a chain such as Items(Main(), kTotal) ends in a failed check
        // instead of a crash when MAIN was not made. The lookup's own error is dropped; only the
        // pointer counts.
        return form != nullptr ? form->FindItemization(field, 0, error) : nullptr;
    }
    static std::string FormID(zccForm* form)
    {
        // Room for eight characters and the terminator. The text starts empty, so a null form
        // yields "", which matches none of the expected IDs.
        char id[9] = "";
        if (form != nullptr)
            form->GetFormID().GetText(id);
        return id;
    }
};

TEST_F(Itemizations, LinesWithOneKeyMakeOneRowInTheOrderTheirKeysCameFirst)
{
    // Lines that begin with a dot go on with the itemized field named before them. The two keys
    // alternate on purpose: DESC[2] and AMT[2] must meet in row 2 and AMT[1] and DESC[1] in row 1,
    // although the other key's lines lie between them.
    const zpError error = Run("@S2026SCRIPT\nMAIN[1].TOTAL:ITEM.DESC[2]=Lunch\n.AMT[1]=10.00\n.AMT[2]=3.50\n"
                              ".DESC[1]=Taxi\nMAIN[1].NAME=after\n");
    ASSERT_TRUE(error.IsOK()) << Printed(error) << log.str();
    zccForm* items = Items(Main(), kTotal);
    ASSERT_NE(items, nullptr) << log.str();
    EXPECT_EQ(FormID(items), "ITEM");
    EXPECT_EQ(Value(items, kDesc, 1), "Taxi");
    EXPECT_EQ(Value(items, kAmt, 1), "10.00");
    EXPECT_EQ(Value(items, kDesc, 2), "Lunch");
    EXPECT_EQ(Value(items, kAmt, 2), "3.50");
    // No third row may appear. The check of NAME below shows that a full field name ends the
    // itemization and that reading goes on.
    EXPECT_EQ(Value(items, kAmt, 3), "<none>");
    EXPECT_EQ(Value(Main(), kName), "after");
}

TEST_F(Itemizations, AFieldsValueMovesToRowOneConvertedToTheAmountsKind)
{
    // Amounts are given in hundredths, so 1550 of kind 11 reads "15.50". The count 7 of kind 10
    // has no decimals until it becomes the amount "7.00".
    struct Case {
        uint16_t field;
        zccValue* value;
        const char* itemsID;
        const char* row1;
    } cases[] = {
        {kTotal, FormMLWorld::Number(11, 1550), "ITEM", "15.50"},
        // A count itemized into amounts: the count's text becomes an amount.
        {kCount, FormMLWorld::Number(10, 7), "ITEMI", "7.00"},
    };
    for (Case& c : cases) {
        NewEntity();
        // This run only serves to create MAIN[1], so that the next step has a form to put the
        // value on.
        ASSERT_TRUE(Run("@S2026SCRIPT\nMAIN[1].NAME=x\n").IsOK());
        // Row 0 addresses a field outside a table. State bit 0x8000 goes in with the value, and
        // the check below expects it on row 1, so the state must move along with the value.
        FormMLWorld::Set(Main(), c.field, 0, c.value, 1 | 0x8000);
        const char* id = c.field == kTotal ? "TOTAL" : "COUNT";
        // The script fills row 2 only. Whatever stands in row 1 afterwards can come only from the
        // field's former value.
        const zpError error =
            Run(std::string("@S2026SCRIPT\nMAIN[1].") + id + ":" + c.itemsID + ".AMT[2]=2.00\n.DESC[2]=more\n");
        ASSERT_TRUE(error.IsOK()) << Printed(error) << log.str();
        zccForm* items = Items(Main(), c.field);
        ASSERT_NE(items, nullptr) << id;
        EXPECT_EQ(FormID(items), c.itemsID);
        uint16_t state = 0;
        EXPECT_EQ(Value(items, kAmt, 1, &state), c.row1) << id;
        EXPECT_EQ(state & 0x8000, 0x8000) << id;
        EXPECT_EQ(Value(items, kAmt, 2), "2.00") << id;
    }
}

TEST_F(Itemizations, SpouseAndJointAmountsAreItemizedOnTheirOwnForm)
{
    ASSERT_TRUE(Run("@S2026SCRIPT\nMAIN[1].NAME=x\n").IsOK());
    // State bit 0x2000 is set here where the test above uses 0x8000, and the itemization form is
    // ITEMTSJ instead of ITEM. As before, the script writes row 2 only, so the 5.00 in row 1 is
    // the 500 hundredths set here.
    FormMLWorld::Set(Main(), kTotal, 0, FormMLWorld::Number(11, 500), 1 | 0x2000);
    const zpError error = Run("@S2026SCRIPT\nMAIN[1].TOTAL:ITEMTSJ.AMT[2]=1.00\n");
    ASSERT_TRUE(error.IsOK()) << Printed(error) << log.str();
    zccForm* items = Items(Main(), kTotal);
    EXPECT_EQ(FormID(items), "ITEMTSJ");
    EXPECT_EQ(Value(items, kAmt, 1), "5.00");
}

TEST_F(Itemizations, APlainValueDeletesTheItemization)
{
    ASSERT_TRUE(Run("@S2026SCRIPT\nMAIN[1].TOTAL:ITEM.AMT[1]=1.00\n").IsOK()) << log.str();
    // Without this check the null expected after the second run would prove nothing, since the
    // itemization might never have existed.
    ASSERT_NE(Items(Main(), kTotal), nullptr);
    ASSERT_TRUE(Run("@S2026SCRIPT\nMAIN[1].TOTAL=7.00\n").IsOK()) << log.str();
    EXPECT_EQ(Items(Main(), kTotal), nullptr);
    EXPECT_EQ(Value(Main(), kTotal), "7.00");
}

TEST_F(Itemizations, AFieldThatMayNotBeItemizedIsSkipped)
{
    // The text and XML scripts say the same thing, and the outcome must be the same: PLAIN has no
    // itemize mark in the template, so its lines are dropped.
    for (uint32_t format : {Options::kFormatText, Options::kFormatXML}) {
        NewEntity();
        const std::string script =
            format == Options::kFormatText
                ? "@S2026SCRIPT\nMAIN[1].PLAIN:ITEM.AMT[1]=1.00\nMAIN[1].NAME=after\n"
                : "<taxscript><formset id=\"S2026SCRIPT\"><form id=\"MAIN[1]\"><field id=\"PLAIN\"><form id=\"ITEM\">"
                  "<field id=\"AMT\" copy=\"1\"><value>1.00</value></field></form></field>"
                  "<field id=\"NAME\"><value>after</value></field></form></formset></taxscript>";
        const zpError error = Run(script, format);
        // A skipped field is reported in the log only. The run itself succeeds, and NAME, which
        // follows in the script, must still be stored.
        EXPECT_TRUE(error.IsOK()) << Printed(error) << log.str();
        // The message is checked in two pieces, so the position printed between them, which
        // differs by format, does not matter.
        EXPECT_NE(log.str().find(" ### TaxScript Error: test"), std::string::npos);
        EXPECT_NE(log.str().find(", field is not itemizable - skipping\n"), std::string::npos) << log.str();
        EXPECT_EQ(Items(Main(), kPlain), nullptr);
        EXPECT_EQ(Value(Main(), kPlain), "<none>");
        EXPECT_EQ(Value(Main(), kName), "after") << format;
    }
}

TEST_F(Itemizations, XMLItemizedFields)
{
    // The copy attribute plays the part of the bracketed key in text scripts. AMT comes before
    // DESC here, yet both must land in row 1.
    const std::string script =
        "<taxscript><version>4</version><formset id=\"S2026SCRIPT\"><form id=\"MAIN[1]\"><field id=\"TOTAL\">"
        "<form id=\"ITEM\"><field id=\"AMT\" copy=\"1\"><value>4.00</value></field>"
        "<field id=\"DESC\" copy=\"1\"><value>Paper</value></field></form></field></form></formset></taxscript>";
    ASSERT_TRUE(Run(script, Options::kFormatXML).IsOK()) << log.str();
    zccForm* items = Items(Main(), kTotal);
    EXPECT_EQ(Value(items, kAmt, 1), "4.00");
    EXPECT_EQ(Value(items, kDesc, 1), "Paper");

    NewEntity();
    // The field holds a form and then a plain value. Once a field has begun with a form, a value
    // in it is an error with code 4.
    const std::string mixed =
        "<taxscript><formset id=\"S2026SCRIPT\"><form id=\"MAIN[1]\"><field id=\"TOTAL\"><form id=\"ITEM\">"
        "<field id=\"AMT\" copy=\"1\"><value>4.00</value></field></form><value>1</value></field></form>"
        "</formset></taxscript>";
    const zpError error = Run(mixed, Options::kFormatXML);
    EXPECT_EQ(error.GetCode(), 4);
    EXPECT_NE(log.str().find("<field> should have <form>"), std::string::npos) << log.str();
    // The earlier error stays; the lines collected before it are still written.
    EXPECT_EQ(Value(Items(Main(), kTotal), kAmt, 1), "4.00");
}

// A line keyed by letters passes as an itemization line but has no row to go to.
TEST_F(Itemizations, ALineWithoutARowIsACodedError)
{
    zpError error(0);
    // The key b is no row number, so storing the collected lines fails. It must come back as an
    // error and not as an exception.
    EXPECT_NO_THROW(error = Run("@S2026SCRIPT\nMAIN[1].TOTAL:ITEM.AMT[b]=1.00\nMAIN[1].NAME=late\n"));
    EXPECT_TRUE(error.IsError()) << log.str();
    EXPECT_NE(log.str().find("Error storing the itemization lines of field: TOTAL"), std::string::npos) << log.str();
    // The failure ends the run before the NAME line takes effect.
    EXPECT_EQ(Value(Main(), kName), "<none>");
}

// Both the forms of the itemized field and the writing of its lines fail: the first error is the run's.
TEST_F(Itemizations, AnEarlierErrorOutlivesAFailingFlush)
{
    // Two things go wrong: copy="b" leaves the amount without a row, and the value after the form
    // is not allowed. The second is found while the field is being read, before its lines are
    // written, so its code 4 and its text must survive the failed write.
    const std::string script =
        "<taxscript><formset id=\"S2026SCRIPT\"><form id=\"MAIN[1]\"><field id=\"TOTAL\"><form id=\"ITEM\">"
        "<field id=\"AMT\" copy=\"b\"><value>4.00</value></field></form><value>1</value></field></form>"
        "</formset></taxscript>";
    zpError error(0);
    EXPECT_NO_THROW(error = Run(script, Options::kFormatXML));
    EXPECT_EQ(error.GetCode(), 4) << Printed(error);
    EXPECT_NE(Printed(error).find("<field> should have <form>."), std::string::npos) << Printed(error);
}

// Adds nothing to the base; it gives the link tests a suite name of their own with the same
// helpers.
class DynamicLinks : public Itemizations {};

TEST_F(DynamicLinks, LinksAreMadeAfterTheWholeScript)
{
    // Both LINK lines come before the TARGET copies they name. Linking at once would find no
    // target, so the links have to wait until the script is read.
    const zpError error =
        Run("@S2026SCRIPT\nMAIN[1].LINK=TARGET[2]\nMAIN[2].LINK=TARGET[1]\nTARGET[1].NOTE=one\nTARGET[2].NOTE=two\n");
    ASSERT_TRUE(error.IsOK()) << Printed(error) << log.str();
    for (uint16_t copy : {1, 2}) {
        zpError linked(0);
        zccForm* target = Main(copy)->GetLinkedForm(linked, kLink, 0);
        ASSERT_NE(target, nullptr) << copy << log.str();
        // The links are crossed: 3 - copy pairs MAIN[1] with TARGET[2] and MAIN[2] with TARGET[1].
        // A mix-up of the copies would therefore show.
        EXPECT_EQ(target, FindForm(entity.get(), "S2026SCRIPT", "TARGET", uint16_t(3 - copy)));
    }
}

TEST_F(DynamicLinks, EachProblemIsLoggedAndALinkThatFailsDoesNotStopTheOthers)
{
    // Four links, four outcomes: copy 9 of TARGET is absent, OTHER exists but is not the form that
    // MAIN's link entry names, NOSUCH is no form of the set, and TARGET[1] is good. The good one
    // comes last, to show that the others do not stop it.
    const zpError error = Run("@S2026SCRIPT\nMAIN[1].LINK=TARGET[9]\nMAIN[2].LINK=OTHER\nMAIN[3].LINK=NOSUCH\n"
                              "MAIN[4].LINK=TARGET[1]\nTARGET[1].NOTE=one\nOTHER.NOTE=o\n");
    const std::string text = log.str();
    // The line number is 0, not that of the LINK line, because links are made after reading. A
    // missing form is logged as information with one #, a wrong form as an error with three.
    EXPECT_NE(text.find(" # TaxScript: test(0), Dynamic Link Form Missing: TARGET[9]\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" ### TaxScript Error: test(0), Dynamic Link Field is being assigned to the wrong form\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("with Dynamic Link Form: NOSUCH\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" ### TaxScript Error: test(0), Error: "), std::string::npos) << text;
    // The link after the failing one is made; the run ends with the failure.
    zpError linked(0);
    EXPECT_EQ(Main(4)->GetLinkedForm(linked, kLink, 0), FindForm(entity.get(), "S2026SCRIPT", "TARGET", 1));
    // A link to the wrong form is logged and left unmade.
    EXPECT_EQ(Main(2)->GetLinkedForm(linked, kLink, 0), nullptr);
    // Of the three problems only NOSUCH makes the run fail; the next tests show that the other two
    // leave it OK.
    EXPECT_EQ(error.GetCode(), 532) << Printed(error);
}

TEST_F(DynamicLinks, TheRunEndsWithTheErrorOfTheLastLinkThatFailed)
{
    // Two links fail with a good one between them. The later failure replaces the earlier one, and
    // the success in between does not matter. Reading errors go the other way: there the first one
    // stays.
    const zpError error = Run("@S2026SCRIPT\nMAIN[1].LINK=NOSUCH\nMAIN[2].LINK=TARGET[1]\nMAIN[3].LINK=NOTHERE\n"
                              "TARGET[1].NOTE=one\n");
    ASSERT_TRUE(error.IsError()) << log.str();
    EXPECT_NE(Printed(error).find("NOTHERE"), std::string::npos) << Printed(error);
    EXPECT_EQ(Printed(error).find("NOSUCH"), std::string::npos) << Printed(error);
}

TEST_F(DynamicLinks, AMissingOrWrongTargetAloneDoesNotFailTheRun)
{
    EXPECT_TRUE(Run("@S2026SCRIPT\nMAIN[1].LINK=TARGET[9]\n").IsOK()) << log.str();
    NewEntity();
    // The target exists this time but is of the wrong form, which is a separate path from the
    // absent copy above.
    EXPECT_TRUE(Run("@S2026SCRIPT\nMAIN[1].LINK=OTHER\nOTHER.NOTE=o\n").IsOK()) << log.str();
}

TEST_F(DynamicLinks, XMLScriptsBeforeVersionFourHaveNone)
{
    // Both runs share this body, so the version number alone decides the outcome. TARGET comes
    // first, so the order of the forms plays no part.
    const std::string body = "<formset id=\"S2026SCRIPT\"><form id=\"TARGET[1]\"><field id=\"NOTE\"><value>t</value>"
                             "</field></form><form id=\"MAIN[1]\"><field id=\"LINK\"><value>TARGET[1]</value></field>"
                             "</form></formset></taxscript>";
    zpError error = Run("<taxscript><version>3</version>" + body, Options::kFormatXML);
    EXPECT_EQ(error.GetCode(), 4);
    EXPECT_NE(Printed(error).find("Old tax script version, no Dynamic link support."), std::string::npos)
        << Printed(error);
    NewEntity();
    error = Run("<taxscript><version>4</version>" + body, Options::kFormatXML);
    ASSERT_TRUE(error.IsOK()) << Printed(error) << log.str();
    zpError linked(0);
    EXPECT_NE(Main()->GetLinkedForm(linked, kLink, 0), nullptr);
    // Text scripts are read as version 4 whatever their version line says.
    NewEntity();
    EXPECT_TRUE(Run("!1\n@S2026SCRIPT\nTARGET[1].NOTE=t\nMAIN[1].LINK=TARGET[1]\n").IsOK()) << log.str();
    EXPECT_NE(Main()->GetLinkedForm(linked, kLink, 0), nullptr);
}

TEST(DynamicLinkList, AppendClearAndTags)
{
    zuccDynamicLinkInfoList list;
    zpError error(0);
    // Field and row are passed by address; the null pointers stand in for arguments this test does
    // not look at.
    const uint16_t field = 3, row = 1;
    // An empty link text adds no entry, and that is not an error.
    list.Append(error, nullptr, nullptr, &field, &row, zpString(""));
    EXPECT_EQ(list.GetCount(), 0u);
    // The tag is kept by the list and given to the entries appended after it, so it has to be set
    // first.
    list.SetTag(7);
    list.Append(error, nullptr, nullptr, &field, &row, zpString("A[1]"));
    list.Append(error, nullptr, nullptr, &field, &row, zpString("B[1]"));
    // An error that is already set makes Append do nothing: the code stays 5 and C[1] is not
    // added, which leaves two entries.
    zpError failed(5);
    list.Append(failed, nullptr, nullptr, &field, &row, zpString("C[1]"));
    EXPECT_EQ(failed.GetCode(), 5);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_STREQ((*list.Begin())->GetLinkText().GetText(), "A[1]");
    EXPECT_EQ((*list.Begin())->GetTag(), 7u);
    EXPECT_EQ((*list.Begin())->GetFieldNumber(), 3);
    // After Clear the list can be used again, and the new entry carries the new tag 9, not the
    // former 7.
    list.Clear();
    list.SetTag(9);
    list.Append(error, nullptr, nullptr, &field, &row, zpString("D[1]"));
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ((*list.Begin())->GetTag(), 9u);
    EXPECT_TRUE(error.IsOK());
}

}  // namespace
