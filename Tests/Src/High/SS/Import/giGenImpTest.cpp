// The general import: its context guard, the marks it leaves, tag numbering,
// itemized amounts and the removal of an earlier import.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/High/SS/_h/zfmlFormMLWriter.h"
#include "Tests/Src/High/SS/Import/GeneralImportFixture.h"

namespace {

using gitest::GeneralImportTest;
using gitest::IDs;
using gitest::Sources;
using gitest::Tag;
using gitest::Text;

TEST_F(GeneralImportTest, FormContextRefusesAFieldOfAnotherForm)
{
    // The context is PLAIN, so a field that does exist on ITEMF must still be refused, and the
    // refusal may leave neither a value nor a mark there.
    zccValueForm* plain = Top("PLAIN");
    zccValueForm* other = Top("ITEMF");
    auto import = FormImport(plain, "bank");
    zpError err(0);
    import->ImportValue(err, Money(100), other, zctFormID("NOITEM"), 0);
    EXPECT_EQ(err.GetCode(), kgiErrNotInContext);
    EXPECT_EQ(ValueText(other, "NOITEM"), "");
    EXPECT_EQ(RefOf(other, "NOITEM"), nullptr);

    // The refusal is cleared so that the next check sees the result of the following import alone.
    // That import passes a null form, which stands for the form of the context.
    err = 0;
    import->ImportValue(err, Words("imported"), nullptr, zctFormID("A"), 0);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(ValueText(plain, "A"), "imported");
}

TEST_F(GeneralImportTest, RecordContextTakesOnlyItsRow)
{
    zccValueForm* table = Top("TBLF");
    zgiGeneralImport import(mSet.get());
    zpError err(0);
    import.SetRecordContext(err, Address(table), new zctFormID("ROWS"), 2);
    import.SetSourceTag(Tag("bank"));
    import.ImportValue(err, Money(300), nullptr, zctFormID("AMT"), 3);
    EXPECT_EQ(err.GetCode(), kgiErrNotInContext);
    // The refused row stays empty, so the check comes before the value is written.
    EXPECT_EQ(ValueText(table, "AMT", 3), "");

    err = 0;
    import.ImportValue(err, Money(200), nullptr, zctFormID("AMT"), 2);
    import.ImportValue(err, Words("second"), nullptr, zctFormID("TEXT"), 2);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(ValueText(table, "TEXT", 2), "second");
    // Two values were imported into row 2, yet they share one context tag. The size is asserted
    // first because the tag is then fetched by index.
    ASSERT_EQ(ContextTags(table, zgiRecordSourceTag::kClassID).size(), 1u);
    const zgiImportContextSourceTag* tag = ContextTags(table, zgiRecordSourceTag::kClassID)[0];
    // The tag records where its context lies: table 1, row 2.
    EXPECT_EQ(tag->GetTableNumber(), 1);
    EXPECT_EQ(tag->GetRowNumber(), 2);
    EXPECT_EQ(Sources(import.GetImportedSourceTags(err)), std::vector<std::string>{"bank"});
    EXPECT_TRUE(import.IsContextTaggedWith(err, import.GetSourceTag()));
}

TEST_F(GeneralImportTest, RecordContextOfAnUnknownTableAnswersNothing)
{
    zccValueForm* table = Top("TBLF");
    zgiGeneralImport import(mSet.get());
    import.SetSourceTag(Tag("bank"));
    // An id the template does not know, and no id at all.
    for (zctFormID* id : {new zctFormID("NOSUCH"), static_cast<zctFormID*>(nullptr)}) {
        // The same import takes both contexts in turn, so the second one also shows that a context
        // can be replaced.
        SCOPED_TRACE(id != nullptr ? "unknown id" : "no id");
        zpError err(0);
        import.SetRecordContext(err, Address(table), id, 1);
        // Setting the context succeeds even with a bad id. The problem shows up when the context
        // is used, as code 213.
        ASSERT_EQ(err.GetCode(), 0) << Text(err);
        EXPECT_EQ(import.GetImportedSourceTags(err), nullptr);
        EXPECT_EQ(err.GetCode(), 213);
        // Reset before each question, so that every 213 comes from its own call and not from the
        // one before.
        err = 0;
        EXPECT_EQ(import.GetContextSourceTags(err), nullptr);
        EXPECT_EQ(err.GetCode(), 213);
        err = 0;
        EXPECT_FALSE(import.IsContextTaggedWith(err, import.GetSourceTag()));
        EXPECT_EQ(err.GetCode(), 213);
    }
}

TEST_F(GeneralImportTest, ArrayedFieldsContextTakesItsIdsAtItsIndex)
{
    zccValueForm* arrays = Top("ARR");
    zgiGeneralImport import(mSet.get());
    zpError err(0);
    import.SetArrayedFieldsContext(err, Address(arrays), IDs({"X", "Y"}), 1);
    import.SetSourceTag(Tag("broker"));
    struct Case {
        const char* field;
        uint16_t index;
        Error_t_t code;
    };
    // Z is missing from the list although its index is right, and X is on the list but at the
    // wrong index. Both id and index must match. The accepted cases come last, so err is clear
    // when the sources are read after the loop.
    for (const Case& c : {Case{"Z", 1, kgiErrNotInContext}, Case{"X", 2, kgiErrNotInContext}, Case{"X", 1, 0},
                          Case{"Y", 1, 0}}) {
        SCOPED_TRACE(std::string(c.field) + "[" + std::to_string(c.index) + "]");
        err = 0;
        import.ImportValue(err, Money(1234), nullptr, zctFormID(c.field), c.index);
        EXPECT_EQ(err.GetCode(), c.code) << Text(err);
        // 1234 cents read back as 12.34; a refused import leaves the field empty.
        EXPECT_EQ(ValueText(arrays, c.field, c.index), c.code == 0 ? "12.34" : "");
    }
    EXPECT_EQ(Sources(import.GetImportedSourceTags(err)), std::vector<std::string>{"broker"});
    // X and Y were both written under the one tag of the context.
    ASSERT_EQ(ContextTags(arrays, zgiArrayedFieldsSourceTag::kClassID).size(), 1u);
}

TEST_F(GeneralImportTest, ImportedValueCarriesTheStatusAndNamesItsSource)
{
    zccValueForm* plain = Top("PLAIN");
    auto import = FormImport(plain, "payroll 1");
    zpError err(0);
    import->ImportValue(err, Words("Jones"), nullptr, zctFormID("A"), 0);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    // The state is tested for the status bit alone, since other bits may be set beside it.
    EXPECT_NE(State(plain, "A") & zgiGeneralImport::kImportedStatus, 0);
    EXPECT_EQ(Sources(import->GetFieldSourceTags(err, plain, zctFormID("A"), 0)),
              std::vector<std::string>{"payroll 1"});
    // Field B was never written, so it has no sources. The helper gives an empty list for a null
    // result too.
    EXPECT_EQ(Sources(import->GetFieldSourceTags(err, plain, zctFormID("B"), 0)), std::vector<std::string>{});
    EXPECT_EQ(Sources(import->GetContextSourceTags(err)), std::vector<std::string>{"payroll 1"});
    ASSERT_NE(RefOf(plain, "A"), nullptr);
    EXPECT_EQ(RefOf(plain, "A")->GetKind(), zgiTagRef::kKindForm);
    // Level 0 means that the mark sits on the context's own form; a mark inside an itemization has
    // level 1.
    EXPECT_EQ(RefOf(plain, "A")->GetLevels(), 0);
    // Clearing the value drops its mark with it.
    import->ClearValue(err, nullptr, zctFormID("A"), 0);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(ValueText(plain, "A"), "");
    EXPECT_EQ(RefOf(plain, "A"), nullptr);
}

TEST_F(GeneralImportTest, FormMLNamesTheImportedStatus)
{
    zccValueForm* plain = Top("PLAIN");
    auto import = FormImport(plain, "payroll");
    zpError err(0);
    import->ImportValue(err, Words("Imported Name"), nullptr, zctFormID("A"), 0);
    // State 1 lacks the imported status, so this value serves as the counterpart that must be
    // written without a source.
    Type(plain, "B", 0, Words("Typed Name"), 1);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    formml::zfmlFormMLWriter writer(false);
    zfmlWriteOptions options(nullptr);
    writer.WriteFormSets(mEntity.get(), options);
    std::ostringstream out;
    writer.Save(out);
    const std::string text = out.str();
    // The status bit becomes the source attribute in the written text, and a value without it has
    // no attribute at all.
    EXPECT_NE(text.find(R"(<value source="generalImport">Imported Name</value>)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(<value>Typed Name</value>)"), std::string::npos) << text;
}

TEST_F(GeneralImportTest, FormTagsAreReusedPerSourceAndNumberedAfresh)
{
    zccValueForm* plain = Top("PLAIN");
    zpError err(0);
    // Each pass makes a new import object with an equal source text. The tag of the first pass
    // must be found again by its bytes, or there would be two.
    for (int pass = 0; pass < 2; ++pass) {
        auto first = FormImport(plain, "first");
        first->ImportValue(err, Words("a"), nullptr, zctFormID("A"), 0);
        ASSERT_EQ(err.GetCode(), 0) << Text(err);
    }
    auto tags = ContextTags(plain, zgiFormSourceTag::kClassID);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0]->GetTagNumber(), 1);

    auto second = FormImport(plain, "second");
    second->ImportValue(err, Words("b"), nullptr, zctFormID("B"), 0);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    tags = ContextTags(plain, zgiFormSourceTag::kClassID);
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[1]->GetTagNumber(), 2);
    // The mark on a field carries the number of its context tag, which is how a value leads back
    // to its source.
    EXPECT_EQ(RefOf(plain, "B")->GetTagNumber(), 2);

    // A new object again: removal works from the source text and does not need the import that
    // wrote the values.
    auto first = FormImport(plain, "first");
    first->RemoveImport(err, false, 1);
    second->RemoveImport(err, false, 1);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_TRUE(ContextTags(plain, zgiFormSourceTag::kClassID).empty());
    EXPECT_EQ(ValueText(plain, "A"), "");
    EXPECT_EQ(ValueText(plain, "B"), "");

    auto third = FormImport(plain, "third");
    third->ImportValue(err, Words("c"), nullptr, zctFormID("A"), 0);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    tags = ContextTags(plain, zgiFormSourceTag::kClassID);
    ASSERT_EQ(tags.size(), 1u);
    // With every tag gone the numbering starts at 1 again instead of going on with 3.
    EXPECT_EQ(tags[0]->GetTagNumber(), 1);
}

TEST_F(GeneralImportTest, FirstItemizedAmountMakesThePlainValueLineOne)
{
    zccValueForm* form = Top("ITEMF");
    // A typed amount, without imported status or mark, already stands in the field when the
    // itemized one arrives.
    Type(form, "MONEY", 0, Money(500), 1);
    const uint16_t typedState = State(form, "MONEY");
    auto import = FormImport(form, "bank");
    zpError err(0);
    import->ImportItemizedAmount(err, Money(700), Words("interest"), nullptr, zctFormID("MONEY"), 0, false);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    zccForm* items = Items(form, "MONEY");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->GetFormID(), zctFormID("ITEM"));
    EXPECT_EQ(ValueText(items, "AMT", 1), "5.00");
    EXPECT_EQ(State(items, "AMT", 1), typedState);
    EXPECT_EQ(ValueText(items, "AMT", 2), "7.00");
    EXPECT_EQ(ValueText(items, "DESC", 2), "interest");
    EXPECT_NE(State(items, "AMT", 2) & zgiGeneralImport::kImportedStatus, 0);
    EXPECT_EQ(ValueText(form, "MONEY"), "");
    // The field's sources are those of its lines.
    EXPECT_EQ(Sources(import->GetFieldSourceTags(err, form, zctFormID("MONEY"), 0)),
              std::vector<std::string>{"bank"});
    ASSERT_NE(RefOf(items, "AMT", 2), nullptr);
    // Level 1, because the mark lies on the itemization, one form below the form of the context.
    EXPECT_EQ(RefOf(items, "AMT", 2)->GetLevels(), 1);
    // The typed line must stay without a mark, or removing the import would take it along.
    EXPECT_EQ(RefOf(items, "AMT", 1), nullptr);
}

TEST_F(GeneralImportTest, ImportedValueMovesToLineOneWithItsMark)
{
    zccValueForm* form = Top("ITEMF");
    auto import = FormImport(form, "bank");
    zpError err(0);
    import->ImportValue(err, Money(250), nullptr, zctFormID("MONEY"), 0);
    import->ImportItemizedAmount(err, Money(100), Words("fee"), nullptr, zctFormID("MONEY"), 0, false);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    zccForm* items = Items(form, "MONEY");
    ASSERT_NE(items, nullptr);
    ASSERT_NE(RefOf(items, "AMT", 1), nullptr);
    EXPECT_EQ(RefOf(items, "AMT", 1)->GetLevels(), 1);
    // The mark is moved and not copied; nothing stays behind on the field.
    EXPECT_EQ(RefOf(form, "MONEY"), nullptr);
    EXPECT_EQ(Sources(import->GetFieldSourceTags(err, items, zctFormID("AMT"), 1)),
              std::vector<std::string>{"bank"});
}

TEST_F(GeneralImportTest, StartAnewDropsTheItemization)
{
    zccValueForm* form = Top("ITEMF");
    auto import = FormImport(form, "bank");
    zpError err(0);
    import->ImportItemizedAmount(err, Money(100), Words("one"), nullptr, zctFormID("MONEY"), 0, false);
    import->ImportItemizedAmount(err, Money(200), Words("two"), nullptr, zctFormID("MONEY"), 0, false);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(ValueText(Items(form, "MONEY"), "DESC", 2), "two");
    import->ImportItemizedAmount(err, Money(300), Words("three"), nullptr, zctFormID("MONEY"), 0, true);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    // Fetched again, because the earlier itemization was dropped and its pointer would no longer
    // be valid.
    zccForm* items = Items(form, "MONEY");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(ValueText(items, "DESC", 1), "three");
    EXPECT_EQ(ValueText(items, "DESC", 2), "");
}

TEST_F(GeneralImportTest, PlainValueOverAnItemizedFieldDeletesTheItemization)
{
    zccValueForm* form = Top("ITEMF");
    auto import = FormImport(form, "bank");
    zpError err(0);
    import->ImportItemizedAmount(err, Money(100), Words("one"), nullptr, zctFormID("MONEY"), 0, false);
    ASSERT_NE(Items(form, "MONEY"), nullptr);
    import->ImportValue(err, Money(900), nullptr, zctFormID("MONEY"), 0);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    // A field holds either a plain value or an itemization, so the lines have to go before the
    // 9.00 counts.
    EXPECT_EQ(Items(form, "MONEY"), nullptr);
    EXPECT_EQ(ValueText(form, "MONEY"), "9.00");
}

TEST_F(GeneralImportTest, StatementFlaggedValueGetsTheStatementItemization)
{
    zccValueForm* form = Top("ITEMF");
    // The additional 0x2000 in the state is what selects ITEMTSJ; a value with state 1 alone gets
    // ITEM.
    Type(form, "MONEY", 0, Money(500), 1 | 0x2000);
    auto import = FormImport(form, "bank");
    zpError err(0);
    import->ImportItemizedAmount(err, Money(700), Words("x"), nullptr, zctFormID("MONEY"), 0, false);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    ASSERT_NE(Items(form, "MONEY"), nullptr);
    EXPECT_EQ(Items(form, "MONEY")->GetFormID(), zctFormID("ITEMTSJ"));
}

TEST_F(GeneralImportTest, FieldWithoutItemizationIsRefused)
{
    zccValueForm* form = Top("ITEMF");
    auto import = FormImport(form, "bank");
    zpError err(0);
    import->ImportItemizedAmount(err, Money(700), Words("x"), nullptr, zctFormID("NOITEM"), 0, false);
    // The field exists but has no itemization, which has a code of its own. An id that the form
    // does not know gives 213.
    EXPECT_EQ(err.GetCode(), kgiErrNotItemizable);
    err = 0;
    import->ImportValue(err, Money(1), nullptr, zctFormID("NOSUCH"), 0);
    EXPECT_EQ(err.GetCode(), 213);
}

TEST_F(GeneralImportTest, RemoveImportTakesOnlyWhatItsSourceWrote)
{
    zccValueForm* form = Top("ITEMF");
    // A typed value on the same form, which has to outlast both removals.
    Type(form, "NOITEM", 0, Money(4200), 1);
    auto bank = FormImport(form, "bank");
    auto broker = FormImport(form, "broker");
    zpError err(0);
    bank->ImportItemizedAmount(err, Money(100), Words("bank line"), nullptr, zctFormID("MONEY"), 0, false);
    broker->ImportItemizedAmount(err, Money(200), Words("broker line"), nullptr, zctFormID("MONEY"), 0, false);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);

    bank->RemoveImport(err, false, 1);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(ValueText(form, "NOITEM"), "42.00");
    zccForm* items = Items(form, "MONEY");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(ValueText(items, "DESC", 1), "");
    EXPECT_EQ(ValueText(items, "DESC", 2), "broker line");
    EXPECT_EQ(Sources(broker->GetContextSourceTags(err)), std::vector<std::string>{"broker"});

    broker->RemoveImport(err, false, 1);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    // With the last line gone the itemization itself is deleted, although these removals were not
    // asked to delete forms.
    EXPECT_EQ(Items(form, "MONEY"), nullptr);
    EXPECT_EQ(ValueText(form, "NOITEM"), "42.00");
    EXPECT_TRUE(ContextTags(form, zgiFormSourceTag::kClassID).empty());
}

TEST_F(GeneralImportTest, RemoveImportDeletesARemovableFormLeftEmpty)
{
    // MULTI has no copy yet; the import makes copy 1 and fills both a plain field and an itemized
    // one, so the removal has to clear the itemization as well before the form counts as empty.
    zgiGeneralImport import(mSet.get());
    zpError err(0);
    import.SetFormContext(err, Address("MULTI[1]"));
    import.SetSourceTag(Tag("bank"));
    import.ImportValue(err, Words("made by the import"), nullptr, zctFormID("A"), 0);
    import.ImportItemizedAmount(err, Money(5), Words("line"), nullptr, zctFormID("M"), 0, false);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    ASSERT_EQ(Copies("MULTI"), std::vector<uint16_t>{1});

    // A single-copy form stays however empty it is.
    zccValueForm* plain = Top("PLAIN");
    auto onPlain = FormImport(plain, "bank");
    onPlain->ImportValue(err, Words("x"), nullptr, zctFormID("A"), 0);
    // Here the second argument is true, which lets the removal delete a form left empty. PLAIN
    // stays nevertheless because it allows one copy only.
    onPlain->RemoveImport(err, true, 1);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(Copies("PLAIN").size(), 1u);

    import.RemoveImport(err, true, 1);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_TRUE(Copies("MULTI").empty());
}

TEST_F(GeneralImportTest, ContextFormIsMadeOnTheFirstWrite)
{
    zgiGeneralImport import(mSet.get());
    zpError err(0);
    import.SetFormContext(err, Address("MULTI[1]"));
    import.SetSourceTag(Tag("bank"));
    // Setting the context does not make the form, so an import that never writes leaves no empty
    // copy behind.
    EXPECT_TRUE(Copies("MULTI").empty());
    import.ImportValue(err, Words("x"), nullptr, zctFormID("A"), 0);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(Copies("MULTI"), std::vector<uint16_t>{1});
}

TEST_F(GeneralImportTest, WithoutSourceTagNothingIsWritten)
{
    zccValueForm* plain = Top("PLAIN");
    zgiGeneralImport import(mSet.get());
    zpError err(0);
    import.SetFormContext(err, Address(plain));
    import.ImportValue(err, Words("x"), nullptr, zctFormID("A"), 0);
    // Any error will do here; what matters is that a value without a source is not written, since
    // it could never be removed by source.
    EXPECT_NE(err.GetCode(), 0);
    EXPECT_EQ(ValueText(plain, "A"), "");
}

// The two form checks that removing an import asks.
TEST_F(GeneralImportTest, FormChecksOfTheRemoval)
{
    // A missing template counts as single-copy, so it never allows a form to be deleted.
    EXPECT_FALSE(zpcIsMultiCopyForm(nullptr));
    EXPECT_FALSE(zpcIsMultiCopyForm(Tmpl("PLAIN")));
    EXPECT_FALSE(zpcIsMultiCopyForm(Tmpl("ITEM")));
    EXPECT_TRUE(zpcIsMultiCopyForm(Tmpl("MULTI")));

    zccValueForm* form = Top("ITEMF");
    zpError err(0);
    // Asked before anything is imported, so that the later answer for the same form can be put
    // down to the itemized line.
    EXPECT_TRUE(zpcIsFormTreeEmpty(err, form, 1));
    // No form at all is answered with false, that is, not as an empty form.
    EXPECT_FALSE(zpcIsFormTreeEmpty(err, nullptr, 1));
    auto import = FormImport(form, "bank");
    import->ImportItemizedAmount(err, Money(5), Words("line"), nullptr, zctFormID("MONEY"), 0, false);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    // The data lies in the itemization only.
    EXPECT_FALSE(form->HasData(err, true));
    // HasData says that the form itself holds nothing, but the tree also covers the itemization
    // below it. Relying on HasData alone would delete a form whose lines still hold amounts.
    EXPECT_FALSE(zpcIsFormTreeEmpty(err, form, 1));
    // With an error already held, even a fresh form is not reported as empty, so a failed step
    // cannot lead to a deletion.
    zpError held(9);
    EXPECT_FALSE(zpcIsFormTreeEmpty(held, Top("PLAIN"), 1));
}

}  // namespace
