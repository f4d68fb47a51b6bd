// Field addresses: parsing, the text forms, and values found through them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFacade.h"
#include "Src/High/FE/Facades/feFieldAddr.h"
#include "Tests/Src/High/FE/Facades/printHelperFixture.h"

using phtest::Catch;

namespace {

// Each test reaches the entity and the template world of the shared print helper suite. A fresh
// entity has no form sets, so a form set found after a write was made by that write.
class FieldAddresses : public phtest::PrintHelperSuite {};

// An address reads as form set, "$", form path, ".", field and an optional "[index]". Blanks and
// tabs are dropped and letters become capitals, but a quoted name keeps its blank and is looked up
// as written.
TEST_F(FieldAddresses, ParsingAsATable)
{
    struct Case {
        std::string text;
        const char* formSet;
        const char* path;
        const char* field;
        uint32_t index;
    };
    // The last dot divides path from field, so "S$A.B.C" gives path "A.B" and field "C". Without a
    // "$" the whole text is the form set, dots included, as "s.a@b x" shows. Brackets inside the
    // path stay there: "MAIN[2]:KID.A" has index 0, because only the brackets behind the field set
    // the index.
    const std::vector<Case> cases = {
        {"S2026PH$MAIN.A[3]", "S2026PH", "MAIN", "A", 3},
        {" s2026 ph \t$ main . a [ 3 ]", "S2026PH", "MAIN", "A", 3},
        {"S$MAIN[2]:KID.A", "S", "MAIN[2]:KID", "A", 0},
        {"S$A.B.C", "S", "A.B", "C", 0},
        {"S$MAIN", "S", "MAIN", "", 0},
        {"s.a@b x", "S.A@BX", "", "", 0},
        {"$main.a", "", "MAIN", "A", 0},
        {"S2026PH$@generic[\"My Name\"]", "S2026PH", "MAIN:KID", "A", 0},
        {"S2026PH$@GENERIC[\"My Name\"] [2]", "S2026PH", "MAIN:KID", "A", 2},
        // The index is the decimal text up to the "]"; what follows is not read.
        {"S$MAIN.A[3]X", "S", "MAIN", "A", 3},
        {"S$MAIN.A[000007]", "S", "MAIN", "A", 7},
        {"S$MAIN.A[2B]", "S", "MAIN", "A", 2},
        {"S$MAIN.A[]", "S", "MAIN", "A", 0},
        {"S$MAIN.A[65535]", "S", "MAIN", "A", 65535},
        {"S2026PH$@GENERIC[\"My Name\"][ 4 ]tail", "S2026PH", "MAIN:KID", "A", 4},
    };
    // The entity goes in with every case because the @GENERIC rows resolve their quoted name to a
    // real form path and field, here MAIN:KID and A. The other rows are pure text work.
    for (const Case& c : cases) {
        zfeFieldAddr address(entity.get(), c.text);
        EXPECT_EQ(address.GetFormSetName(), c.formSet) << c.text;
        EXPECT_EQ(address.GetFormPath(), c.path) << c.text;
        EXPECT_EQ(address.GetFieldId(), c.field) << c.text;
        EXPECT_EQ(address.GetIndex(), c.index) << c.text;
    }
}

TEST_F(FieldAddresses, SyntaxFaults)
{
    // An empty message means that only the error code is checked for that row.
    struct Case {
        std::string text;
        Error_t_t code;
        const char* message;
    };
    // The highest index accepted is 65535, which the table above parses. One more must be refused
    // and not cut down: 65536 kept in 16 bits would become 0 and silently address another row.
    // Code 531 covers faults of the index, code 6 those of a named field.
    const std::vector<Case> cases = {
        {"S$MAIN.A[2", 531, ""},
        {"S$MAIN.A[65536]", 531, "a field index above 65535"},
        {"S$MAIN.A[99999999999]", 531, "a field index above 65535"},
        {"S2026PH$@GENERIC[\"My Name\"][70000]", 531, "a field index above 65535"},
        {"S2026PH$@GENERIC[\"My Name\"][2", 531, ""},
        {"S$@EF", 6, "Named Field with no ["},
        {"S$@EF[x]", 6, "Named Field with no \""},
        {"S$@EF[\"x]", 6, "Named Field with no closing \""},
        {"S2026PH$@GENERIC[\"nobody Here\"]", 6, "Can't find address for named field: nobody Here"},
    };
    for (const Case& c : cases) {
        const phtest::Thrown thrown = Catch([&] { zfeFieldAddr address(entity.get(), c.text); });
        EXPECT_EQ(thrown.code, c.code) << c.text;
        if (*c.message != 0) {
            EXPECT_TRUE(thrown.Has(c.message)) << c.text;
        }
    }
    // The first level "A[1]" is well formed, so the failure comes from the unclosed bracket of the
    // second level. Each level of the path has to be closed.
    EXPECT_EQ(Catch([] { zfeFieldAddr::StripCopySuffixes("A[1]:B[2"); }).code, 531);
}

TEST_F(FieldAddresses, TextForms)
{
    // No entity is given here, as splitting and joining the text needs none.
    zfeFieldAddr address("S$MAIN[2]:KID.A[4]");
    EXPECT_EQ(address.GetFormText(), "S$MAIN[2]:KID");
    EXPECT_EQ(address.GetFieldText(), "A[4]");
    // The levels are cut at ":" and keep their copy suffixes; removing those is left to
    // StripCopySuffixes.
    EXPECT_EQ(address.SplitFormPath(), (std::vector<std::string>{"MAIN[2]", "KID"}));
    EXPECT_EQ(zfeFieldAddr("S").GetFormText(), "S");
    // Index 0 is not written out, so the text is "F" and not "F[0]". Parsing gives index 0 for a
    // missing index, so the short form reads back the same.
    EXPECT_EQ(zfeFieldAddr("S$M.F").GetFieldText(), "F");
    // JoinFormText chooses the separator from what is already there: "$" after a bare form set,
    // ":" once the text holds a "$". An empty form adds neither separator nor name, and a number
    // is appended as decimal text.
    EXPECT_EQ(zfeFieldAddr::JoinFormText("S", "MAIN"), "S$MAIN");
    EXPECT_EQ(zfeFieldAddr::JoinFormText("S$MAIN", "KID"), "S$MAIN:KID");
    EXPECT_EQ(zfeFieldAddr::JoinFormText("S", ""), "S");
    EXPECT_EQ(zfeFieldAddr::JoinFormText("S$MAIN", 7u), "S$MAIN:7");
    EXPECT_EQ(zfeFieldAddr::StripCopySuffixes("MAIN[2]:KID[10]"), "MAIN:KID");
    // The two-part Parse takes the form text and the field text separately, without the dot
    // between them.
    zfeFieldAddr both;
    both.Parse("S$MAIN", "A[1]");
    EXPECT_EQ(both.GetFieldText(), "A[1]");
}

TEST_F(FieldAddresses, ValuesAreWrittenAndReadThroughTheAddress)
{
    zfeFieldAddr address(entity.get(), "S2026PH$MAIN.A");
    // Writing creates what the address needs: the entity has no form set before this call and
    // exactly one after it.
    address.SetValueText("hello");
    ASSERT_EQ(entity->GetFormSetCount(), 1);
    std::string text;
    uint16_t state = 0;
    uint8_t type = 0;
    address.GetValue(text, 1, nullptr, &state, &type);
    EXPECT_EQ(text, "hello");
    // Bit 0 of the state is set while the entry holds a value. It is down again after ClearValue,
    // while the type stays 7 in both cases.
    EXPECT_EQ(state & 1, 1);
    EXPECT_EQ(type, 7);
    zccFormSet* set = address.FindFormSet();
    ASSERT_NE(set, nullptr);
    EXPECT_NE(address.FindForm(), nullptr);
    EXPECT_EQ(address.GetFormTemplate(), set->GetFormSetTemplate()->FindForm(zctFormID("MAIN")));
    // Clearing empties the entry but does not remove it, which is why the next read still reports
    // the record of the entry itself.
    address.ClearValue();
    uint8_t record = 0;
    address.GetValue(text, 1, nullptr, &state, &type, &record);
    EXPECT_EQ(text, "");
    EXPECT_EQ(state & 1, 0);
    EXPECT_EQ(type, 7);
    EXPECT_EQ(record, 204);  // the emptied entry's own, not the field template's
    zfeFieldAddr never(entity.get(), "S2026PH$MAIN.__POR__");
    record = 0;
    never.GetValue(text, 1, nullptr, &state, &type, &record);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(record, 0);  // no entry: from the field's template
    // The form set and the form exist here, so error 213 is about the unknown field alone.
    EXPECT_EQ(Catch([&] { zfeFieldAddr(entity.get(), "S2026PH$MAIN.NOFIELD").SetValueText("x"); }).code, 213);
    // A template that is not yet there by form: the last level of the path.
    zfeFieldAddr kid(entity.get(), "S2026PH$MAIN[3]:KID[1].A");
    // The copies 3 and 1 in the path were not created by this test. The template is found all the
    // same, because only the form ID of the last level counts.
    EXPECT_EQ(kid.GetFormTemplate(), set->GetFormSetTemplate()->FindForm(zctFormID("KID")));
}

// An unknown form set fails with the form set's own error, and no set is left behind.
TEST_F(FieldAddresses, AnUnknownFormSetFailsWithTheFormSetsOwnError)
{
    // Both spellings must give the same message with NOSUCH in capitals, since the address is
    // converted before the form set is looked up.
    for (const char* address : {"NOSUCH$MAIN.A", "nosuch$MAIN.A"}) {
        const phtest::Thrown thrown = Catch([&] { zfeFieldAddr(entity.get(), address).SetValueText("x"); });
        EXPECT_EQ(thrown.code, 520) << address;
        EXPECT_TRUE(thrown.Has("Invalid Formset ID! Formset ID <NOSUCH> does not exist in the formset template list."))
            << address;
        EXPECT_EQ(entity->GetFormSetCount(), 0) << address;
    }
}

// An index the field has no row for is handed to the form as it stands: a read finds no
// value and gives the field's kind, a write gets the form's own refusal.
TEST_F(FieldAddresses, AnIndexOutsideTheFieldsRowsGoesToTheForm)
{
    // Row 0 gets a value first, so that the end of the test can show that the refused write and
    // clear on index 2 did not touch it.
    zfeFieldAddr(entity.get(), "S2026PH$MAIN.A").SetValueText("kept");
    zfeFieldAddr beyond(entity.get(), "S2026PH$MAIN.A[2]");
    // Text and state start with values that are not expected back. A read that finds nothing must
    // therefore reset them and not just leave them alone.
    std::string text = "x";
    uint16_t state = 9;
    uint8_t type = 0;
    beyond.GetValue(text, 1, nullptr, &state, &type);
    EXPECT_EQ(text, "");
    EXPECT_EQ(state, 0);
    EXPECT_EQ(type, 7);
    EXPECT_EQ(Catch([&] { beyond.SetValueText("lost"); }).code, 6);
    EXPECT_EQ(Catch([&] { beyond.ClearValue(); }).code, 6);
    zfeFieldAddr(entity.get(), "S2026PH$MAIN.A").GetValue(text, 1);
    EXPECT_EQ(text, "kept");
}

TEST_F(FieldAddresses, TheFormTemplateFacadeGivesTheNames)
{
    zctFormSet* t = world->Template("S2026PH");
    struct Case {
        const char* form;
        const char* longName;
        const char* description;
    };
    // HIDE has neither a long name nor a description and gives empty texts, not an error.
    for (const Case& c : std::vector<Case>{{"MAIN", "Main form", ""},
                                           {"KID", "Kid", "Supporting detail"},
                                           {"HIDE", "", ""}}) {
        Facade::zctFormFacadeImpl facade(t->FindForm(zctFormID(c.form)));
        zpString out;
        EXPECT_STREQ(facade.GetLongName(out).GetText(), c.longName) << c.form;
        EXPECT_STREQ(facade.GetDescription(out).GetText(), c.description) << c.form;
    }
    // A facade without a template answers with an empty name, so a caller need not test for a
    // missing form first.
    Facade::zctFormFacadeImpl none(nullptr);
    zpString out;
    EXPECT_STREQ(none.GetLongName(out).GetText(), "");
}

}  // namespace
