// The document tree's ownership rules, the named bits and their letters, and the script log.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Src/High/SS/ccScript/ccWriter.h"
#include "Src/High/SS/ccScript/uccNamedBits.h"
#include "Src/High/SS/ccScript/uccUtils.h"
#include "Src/High/SS/ccScript/uccVersions.h"

namespace {

// Collects the named-bit tokens it is handed.
class TokenList : public zccWriter {
public:
    // Only WriteToken records anything. The other overrides are empty because these tests look at
    // nothing but the tokens.
    void CloseFormGroup() override {}
    void WriteFormSetDefinition(zpError&, zctFormSet*) override {}
    void WriteFormDefinition(zpError&, zctForm*) override {}
    void WriteFieldDefinition(zpError&, zctForm*, const zctFieldInfo&, const zpString&) override {}
    void WriteToken(zpError& rError, const zpString& text, uint32_t kind) override
    {
        // Reports success to the caller, which passes its own error in.
        rError = 0;
        // The kind goes in front of the text, so an expected "10:computed" checks the token kind
        // as well as the name.
        tokens.push_back(std::to_string(kind) + ":" + text.GetText());
    }
    void WriteAssociatedForm(zpError&, zctForm*) override {}
    std::vector<std::string> tokens;
};

// The attribute is made on the heap. Callers hand it to AddAttribute and never delete it
// themselves.
zuccTaxScriptAttribute* Attr(const char* name, const char* value)
{
    return new zuccTaxScriptAttribute(zpString(name), zpString(value));
}

TEST(NamedBits, Lookup)
{
    // Names match in any letter case. The name bitN stands for 1 << (N - 1), so bit10 is 0x200 and
    // BIT32 is 0x80000000. The table spells "overriden" with one d; the other spelling is unknown,
    // like "nothing", and an unknown name gives mask 0 without an error.
    struct Case {
        const char* name;
        uint32_t mask;
    } const cases[] = {{"computed", 0x2},      {"CoMpUtEd", 0x2},   {"overriden", 0x8}, {"overridden", 0},
                       {"bit10", 0x200},       {"BIT32", 0x80000000}, {"fam_import", 0x400},
                       {"round_up", 0x10000},  {"nothing", 0}};
    for (const Case& c : cases) {
        zpError error(0);
        uint32_t mask = 0;
        zpString name(c.name);
        zuccLookupNamedBit(error, mask, name);
        EXPECT_TRUE(error.IsOK());
        EXPECT_EQ(mask, c.mask) << c.name;
    }
    zpError error(0);
    uint32_t mask = 0;
    // Blanks and commas both separate names, also in front of the first. The masks are joined: 0x2
    // + 0x10000 + 0x200 = 0x10202. The pointer stops at the first word that is no bit name.
    const char* text = " , computed ,Round_Up, bit10 rest";
    zuccParseNamedBits(error, mask, text);
    EXPECT_EQ(mask, 0x10202u);
    EXPECT_STREQ(text, "rest");
}

TEST(NamedBits, Write)
{
    // Tokens come out from the lowest bit up: 0x10003 is 0x1, 0x2 and 0x10000, hence occupied,
    // computed, round_up. An empty mask writes nothing.
    struct Case {
        uint32_t mask;
        std::vector<std::string> tokens;
    } const cases[] = {
        {0x10003, {"10:occupied", "10:computed", "10:round_up"}},
        {0x200, {"10:bit10"}},
        {0, {}},
        {0x80000000, {"10:bit32"}},
    };
    for (const Case& c : cases) {
        TokenList out;
        zpError error(0);
        zuccWriteNamedBits(error, out, c.mask);
        EXPECT_EQ(out.tokens, c.tokens) << c.mask;
    }
    TokenList one;
    zpError error(0);
    zuccWriteNamedBit(error, one, 0x8);
    // The single-bit writer looks up the mask as a whole. 0x3 is two bits and matches no entry, so
    // it adds no token and is not split.
    zuccWriteNamedBit(error, one, 0x3);
    EXPECT_EQ(one.tokens, std::vector<std::string>{"10:overriden"});
    // The entry after bit32 has mask 0, so a walk that stops at a zero mask sees bit32 as the last
    // name.
    EXPECT_EQ(zuccNamedBitTable[51].mMask, 0u);
    EXPECT_STREQ(zuccNamedBitTable[50].mName, "bit32");
}

TEST(NamedBits, Letters)
{
    zpError error(0);
    zpString out;
    // A letter's place in the alphabet is its bit number: a is bit 0 and 7 is bit 31.
    zuccEncodeBitLetters(error, out, 0x80000001, zuccBitLetters);
    EXPECT_STREQ(out.GetText(), "a7");
    out.Clear();
    // 0x04000000 is bit 26, the first place after the 26 letters. Digits 1 to 7 would need seven
    // places but only six are left up to bit 31, because 6 is not used.
    zuccEncodeBitLetters(error, out, 0x04000000, zuccBitLetters);
    EXPECT_STREQ(out.GetText(), "1");
    out.Clear();
    // Bit 3 needs a fourth letter and this alphabet has three, so the call fails with code 4.
    zuccEncodeBitLetters(error, out, 0x8, "abc");
    EXPECT_EQ(error.GetCode(), 4u);

    error = 0;
    // The order of the letters does not matter: b gives 0x2, a gives 0x1. Decoding stops at the
    // first character outside the alphabet and leaves the pointer on it.
    const char* text = "ba!";
    EXPECT_EQ(zuccDecodeBitLetters(error, text, zuccBitLetters), 0x3u);
    EXPECT_STREQ(text, "!");
    // Since 6 is not in the alphabet, decoding stops at once: the result is 0, the pointer does
    // not move, and the a behind it is not read.
    const char* six = "6a";
    EXPECT_EQ(zuccDecodeBitLetters(error, six, zuccBitLetters), 0u);
    EXPECT_STREQ(six, "6a");
    // Three more letters make 35 places. Y is place 33, beyond the 32 bits of a mask, so the call
    // sets code 4 and returns 0, dropping even the a it had already read.
    const std::string longAlphabet = std::string(zuccBitLetters) + "XYZ";
    const char* beyond = "aY";
    EXPECT_EQ(zuccDecodeBitLetters(error, beyond, longAlphabet.c_str()), 0u);
    EXPECT_EQ(error.GetCode(), 4u);
}

TEST(TaxScriptTree, AttributesAndCopies)
{
    zuccTaxScriptField field;
    field.AddAttribute(Attr("id", "BOX"));
    // A field keeps one attribute per name and the first one wins. A form, tested below, keeps
    // both.
    field.AddAttribute(Attr("id", "OTHER"));
    EXPECT_EQ(std::distance(field.AttributeBegin(), field.AttributeEnd()), 1);
    EXPECT_STREQ(field.FindAttribute(zpString("id"))->GetValue().GetText(), "BOX");
    zuccTaxScriptForm form;
    form.AddAttribute(Attr("id", "A"));
    form.AddAttribute(Attr("id", "B"));
    EXPECT_EQ(std::distance(form.AttributeBegin(), form.AttributeEnd()), 2);

    // A field without a value must copy as such; the copy may not rely on a value being there.
    zuccTaxScriptField empty;
    empty.AddAttribute(Attr("id", "E"));
    zuccTaxScriptField emptyCopy(empty);
    EXPECT_EQ(emptyCopy.GetValue(), nullptr);

    auto* value = new zuccTaxScriptValue();
    value->SetText(zpString("\"5\""));
    auto* bit = new zuccTaxScriptNamedBit();
    bit->AddAttribute(Attr("id", "computed"));
    // The nodes are handed down the tree, the bit to the value and the value to the field, so the
    // test deletes none of them.
    value->AddNamedBit(bit);
    field.SetValue(value);

    auto* formField = new zuccTaxScriptFormField();
    formField->AddAttribute(Attr("id", "L12"));
    auto* sub = new zuccTaxScriptForm();
    sub->AddAttribute(Attr("id", "ITEMD"));
    auto* subField = new zuccTaxScriptField();
    subField->AddAttribute(Attr("id", "AMT"));
    sub->AddItem(subField);
    formField->AddForm(sub);
    form.AddItem(formField);
    // The form takes over its items, so it gets a heap copy and not the local field, which is used
    // again further down.
    form.AddItem(new zuccTaxScriptField(field));

    // The copy must be deep: other nodes with the same content at each level. The casts also check
    // that each item keeps its own type, although the form holds both kinds in one list.
    zuccTaxScriptForm copy(form);
    ASSERT_EQ(copy.GetItemCount(), 2u);
    auto* copiedFormField = dynamic_cast<zuccTaxScriptFormField*>(*copy.ItemBegin());
    ASSERT_NE(copiedFormField, nullptr);
    ASSERT_NE(copiedFormField, formField);
    ASSERT_EQ(copiedFormField->GetFormCount(), 1u);
    zuccTaxScriptForm* copiedSub = *copiedFormField->FormBegin();
    EXPECT_NE(copiedSub, sub);
    EXPECT_STREQ(copiedSub->FindAttribute(zpString("id"))->GetValue().GetText(), "ITEMD");
    EXPECT_EQ(copiedSub->GetItemCount(), 1u);
    auto* copiedField = dynamic_cast<zuccTaxScriptField*>(*std::next(copy.ItemBegin()));
    ASSERT_NE(copiedField, nullptr);
    EXPECT_TRUE(copiedField->HasNamedBit(zpString("computed")));
    EXPECT_FALSE(copiedField->HasNamedBit(zpString("note")));
    EXPECT_STREQ(copiedField->GetValue()->GetText().GetText(), "\"5\"");

    zuccTaxScriptField assigned;
    assigned = field;
    // A second name for the same object, which makes the next line a self-assignment. The value
    // and its named bit have to survive it.
    const zuccTaxScriptField& same = assigned;
    assigned = same;
    EXPECT_TRUE(assigned.HasNamedBit(zpString("computed")));
    assigned.RemoveAttribute(zpString("id"));
    EXPECT_EQ(assigned.FindAttribute(zpString("id")), nullptr);

    zuccTaxScriptSubItemCopier copier;
    EXPECT_EQ(copier.Copy(nullptr), nullptr);
    zuccTaxScriptSubItem plain;
    // A node of the base type is neither a field nor a form field, so the copier has nothing to
    // make and returns null, as it does for null.
    EXPECT_EQ(copier.Copy(&plain), nullptr);

    // RemoveForm hands the node back to the caller.
    formField->RemoveForm(sub);
    EXPECT_EQ(formField->GetFormCount(), 0u);
    delete sub;
}

TEST(TaxScriptTree, Itemization)
{
    zuccItemization amount(zpString("AMT"), zpString("K1"), zpString("12.00"));
    EXPECT_STREQ(amount.GetAmount().GetText(), "12.00");
    EXPECT_TRUE(amount.GetDescription().IsEmpty());
    EXPECT_TRUE(amount.HasKey(zpString("K1")));
    // Column names are matched by case: "Amt" is not AMT, so the text goes to neither the amount
    // nor the description.
    zuccItemization other(zpString("Amt"), zpString("K2"), zpString("1"));
    EXPECT_TRUE(other.GetAmount().IsEmpty());
    EXPECT_TRUE(other.GetDescription().IsEmpty());
    other.SetColumnText(zpString("DESC"), zpString("Dues"));
    EXPECT_STREQ(other.GetDescription().GetText(), "Dues");
}

TEST(TaxScriptUtils, IDsBlanksAndVersions)
{
    zpError error(0);
    zpString id;
    // The returned pointer marks the rest of the text. An underscore belongs to an ID, a hyphen
    // ends it.
    EXPECT_STREQ(zuccParseID(error, id, "W2_X-1"), "-1");
    EXPECT_STREQ(id.GetText(), "W2_X");
    // An ID may not begin with a digit. The call sets 10265 and returns the start of the text, so
    // nothing is consumed.
    EXPECT_STREQ(zuccParseID(error, id, "2W"), "2W");
    EXPECT_EQ(error.GetCode(), 10265u);
    EXPECT_STREQ(zuccParseID(error, id, "_A"), "");
    // Nothing in the test resets the error after the failure above, so the successful call must
    // have cleared it.
    EXPECT_TRUE(error.IsOK());
    std::string text = " w 2\tx ";
    zuccRemoveBlanksUpper(text);
    EXPECT_EQ(text, "W2X");
    EXPECT_STREQ(zuccSkipBlanks(" \t x"), "x");

    zuccVersions version;
    // Without a version line the newest version applies. Version 2 lies between two features: it
    // has escapes but no dynamic links.
    EXPECT_EQ(version.GetVersion(), 4);
    version.SetFromText(error, zpString("2"));
    EXPECT_EQ(version.GetVersion(), 2);
    EXPECT_TRUE(version.HasEscapes());
    EXPECT_FALSE(version.HasDynamicLinks());
    version.SetFromText(error, zpString("5"));
    EXPECT_EQ(error.GetCode(), 10265u);
    // A version that is refused leaves the earlier one in force.
    EXPECT_EQ(version.GetVersion(), 2);
}

TEST(ScriptLogger, LineFormats)
{
    std::ostringstream out;
    zuccScriptLogger logger(&out);
    logger.LogError("Bad formset ID");
    // A message ends in two line breaks, leaving a blank line after it. With no source set, no
    // place is printed before the text.
    EXPECT_EQ(out.str(), " ### TaxScript Error: Bad formset ID\n\n");

    out.str("");
    logger.SetSource("a.txt");
    logger.LogInfo("read");
    EXPECT_EQ(out.str(), " # TaxScript: a.txt, read\n\n");

    out.str("");
    logger.SetLineNumber(12);
    // Level 3 gives the information prefix and, further down, level 2 the error prefix. A null
    // message is printed as empty text, and the line number set before it appears in brackets.
    logger.LogMessage(3, nullptr);
    EXPECT_EQ(out.str(), " # TaxScript: a.txt(12), \n\n");

    out.str("");
    std::string buffer;
    // The line number passed here is printed in place of the stored 12. The call writes to the
    // stream as well as taking the buffer.
    logger.FormatLine(buffer, 2, "other", 7);
    EXPECT_EQ(out.str(), " ### TaxScript Error: a.txt(7), other\n\n");

    out.str("");
    // Error 0 logs nothing. The rfind with position 0 below tests that the output starts with the
    // second message, so any line written here would make it fail.
    logger.ErrorIfFailed(zpError(0), "nothing");
    logger.InfoIfFailed(zpError(531), "failed");
    EXPECT_EQ(out.str().rfind(" # TaxScript: a.txt(12), failed (", 0), 0u) << out.str();
    EXPECT_NE(out.str().find("531"), std::string::npos) << out.str();

    out.str("");
    // Equal bounds give the singular and a single number, others a range. The stored line number
    // 12 is left out, and an empty raw text writes nothing at all, not even a line break.
    logger.LogSkippedLines(4, 4);
    logger.LogSkippedLines(4, 9);
    logger.WriteRaw("");
    logger.WriteRaw("raw");
    EXPECT_EQ(out.str(), " # TaxScript: skipped line a.txt 4\n\n # TaxScript: skipped lines a.txt 4-9\n\nraw\n\n");

    // A logger without a stream must accept messages and drop them.
    zuccScriptLogger silent(nullptr);
    silent.LogError("nowhere");
    zuccScriptLogger noSource(&out);
    out.str("");
    // Skipped lines are reported by source name, so without a source nothing is written.
    noSource.LogSkippedLines(1, 2);
    EXPECT_EQ(out.str(), "");
}

}  // namespace
