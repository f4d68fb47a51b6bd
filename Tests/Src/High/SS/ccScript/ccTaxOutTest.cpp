// The tax-script outputs: the text rendering of every token and definition,
// the XML tree the same calls build, and the value-text transforms.
#include "Src/High/SS/ccScript/ccTaxOut.h"

#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctFldInf.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

namespace {

// Copy type and maximum copies together decide what the outputs write after the form id, so the
// tests vary just these two.
std::unique_ptr<zctForm> MakeForm(const char* id, uint16_t kind, int16_t copies)
{
    auto form = std::make_unique<zctForm>(zctFormID(id));
    form->SetCopyType(kind);
    form->SetMaxCopies(copies);
    return form;
}

class TextOutput : public ::testing::Test {
protected:
    TextOutput() { mOut.SetStream(&mText); }
    std::string Token(const char* text, uint32_t kind)
    {
        // Clearing the text first makes the result the output of this one token. The check below
        // is an EXPECT because ASSERT cannot be used in a function that returns a value.
        mText.str("");
        zpError error(0);
        mOut.WriteToken(error, zpString(text), kind);
        EXPECT_EQ(error.GetCode(), 0);
        return mText.str();
    }
    // Declared before mOut, so the writer is destroyed first and does not outlive the stream it
    // points to.
    std::ostringstream mText;
    zccTextOutput mOut;
};

TEST_F(TextOutput, TokensByKind)
{
    // The same text goes in for each kind, so the table shows just the decoration. Kinds 12, 14
    // and 99 write nothing and still leave the error at 0.
    const struct {
        uint32_t kind;
        const char* written;
    } cases[] = {
        {0, "!abc"}, {1, "@abc"}, {2, "abc"},    {3, ".abc"}, {4, "=\"abc\""}, {5, "=abc"},  {6, "#abc"},
        {7, "abc"},  {8, "abc"},  {9, "[abc]"}, {10, ", abc"}, {11, "abc"},    {12, ""},     {13, "#abc"},
        {14, ""},    {99, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Token("abc", c.kind), c.written) << "kind " << c.kind;
}

TEST_F(TextOutput, QuotedValueCannotForgeLines)
{
    // The text as the writer base hands it over: backslash and CR already escaped.
    zpString escaped;
    zpError error(0);
    zccWriter::EscapeText(error, zpString("a\\b\rc\"d\ne"), escaped);
    ASSERT_EQ(error.GetCode(), 0);
    // The backslash is doubled. The carriage return gets the two characters "\r" put in front of
    // it and stays itself; the line feed is left for WriteToken.
    EXPECT_STREQ(escaped.GetText(), "a\\\\b\\r\rc\"d\ne");
    // Quotes stand as they are; a line feed is written as "\n".
    EXPECT_EQ(Token(escaped.GetText(), 4), "=\"a\\\\b\\r\rc\"d\\ne\"");
    EXPECT_EQ(Token("x\", computed", 4), "=\"x\", computed\"");
}

TEST_F(TextOutput, CaptureCollectsBareTexts)
{
    mOut.BeginCapture();
    EXPECT_EQ(Token("W2", 2), "");
    EXPECT_EQ(Token("BOX1", 3), "");
    // The capture holds the bare texts: BOX1 comes without the dot that kind 3 normally gets.
    // EndCapture empties it, so it has to be read before that call.
    EXPECT_STREQ(mOut.GetCapture().GetText(), "W2BOX1");
    mOut.EndCapture();
    EXPECT_TRUE(mOut.GetCapture().IsEmpty());
    EXPECT_EQ(Token("BOX1", 3), ".BOX1");
}

TEST_F(TextOutput, WithoutStreamNothingIsWritten)
{
    // The fixture constructor had already set mText, so the empty text at the end shows that the
    // old stream was really let go. Having no stream is not an error.
    mOut.SetStream(nullptr);
    zpError error(0);
    mOut.WriteToken(error, zpString("abc"), 4);
    auto form = MakeForm("W2", 2, 0);
    mOut.WriteFormDefinition(error, form.get());
    mOut.EndLine();
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_EQ(mText.str(), "");
}

TEST_F(TextOutput, Definitions)
{
    zpError error(0);
    zctFormSet set("S2026W2");
    mOut.WriteFormSetDefinition(error, &set);
    EXPECT_EQ(mText.str(), "\n@S2026W2\n");

    // Type 2 always gets brackets, with a blank for 0 copies and the number otherwise. Type 4 gets
    // them only above one copy: 2 gives W2[2], 1 gives W2. Types 1 and 8 ignore the count.
    const struct {
        uint16_t kind;
        int16_t copies;
        const char* written;
    } forms[] = {
        {2, 0, "W2[ ]"}, {2, 50, "W2[50]"}, {1, 5, "W2"}, {4, 2, "W2[2]"}, {4, 1, "W2"}, {8, 9, "W2"},
    };
    for (const auto& f : forms) {
        mText.str("");
        auto form = MakeForm("W2", f.kind, f.copies);
        mOut.WriteFormDefinition(error, form.get());
        EXPECT_EQ(mText.str(), f.written) << f.kind << "/" << f.copies;
    }

    mText.str("");
    // The count follows the type 4 rule from the table above; the colon is what sets an associated
    // form apart.
    auto assoc = MakeForm("SCHA", 4, 3);
    mOut.WriteAssociatedForm(error, assoc.get());
    EXPECT_EQ(mText.str(), "SCHA[3]:");

    // A default info is not in a table, so no row count is written. Once mInTable is set, 4 rows
    // give [4], while 65520 gives an open pair of brackets instead of a number.
    zctFieldInfo info;
    mText.str("");
    mOut.WriteFieldDefinition(error, assoc.get(), info, zpString("BOX1"));
    EXPECT_EQ(mText.str(), ".BOX1");
    info.mInTable = 1;
    info.mRowCount = 4;
    mText.str("");
    mOut.WriteFieldDefinition(error, assoc.get(), info, zpString("L12A"));
    EXPECT_EQ(mText.str(), ".L12A[4]");
    info.mRowCount = 65520;
    mText.str("");
    mOut.WriteFieldDefinition(error, assoc.get(), info, zpString("L12A"));
    EXPECT_EQ(mText.str(), ".L12A[ ]");
    EXPECT_EQ(error.GetCode(), 0);
}

// ------------------------------------------------------------------- XML

class XMLOutput : public ::testing::Test {
protected:
    // Refused kinds are tested by passing the error code they must give; by default a token has to
    // succeed, even where it changes nothing.
    void Token(const char* text, uint32_t kind, uint16_t expected = 0)
    {
        zpError error(0);
        mOut.WriteToken(error, zpString(text), kind);
        EXPECT_EQ(error.GetCode(), expected) << "kind " << kind;
    }
    std::string Written()
    {
        std::ostringstream out;
        mOut.SetStream(&out);
        zpError error(0);
        // Finish writes the document out but leaves the tree in place, so a test can call Written
        // more than once.
        mOut.Finish(error);
        EXPECT_EQ(error.GetCode(), 0);
        // The stream is local to this method, so the output must drop its pointer before the
        // return.
        mOut.SetStream(nullptr);
        return out.str();
    }
    static zpXMLDOMElement* Child(zpXMLDOMElement* parent, uint32_t i)
    {
        return parent ? static_cast<zpXMLDOMElement*>(parent->GetChildren().GetAt(i)) : nullptr;
    }
    static std::string Name(zpXMLDOMNode* node) { return node ? node->GetName().GetText() : "<none>"; }
    static std::string Attr(zpXMLDOMElement* e, const char* name)
    {
        zpXMLDOMAttribute* a = e ? e->GetAttributes().Find(zpString(name)) : nullptr;
        return a ? a->GetValue().GetText() : "<none>";
    }
    static std::string TextOf(zpXMLDOMElement* e)
    {
        // Only the first child is looked at, so the text must come before any child elements.
        zpXMLDOMNode* t = e ? e->GetChildren().GetAt(0) : nullptr;
        return t && t->GetType() == kXMLDOMText ? t->GetValue().GetText() : "<none>";
    }
    zpXMLDOMElement* Root() { return mOut.GetDocument()->GetRoot(); }
    zccXMLOutput mOut;
};

TEST_F(XMLOutput, DataStatementsBuildTheTree)
{
    // The order matters, since each token attaches to what the earlier ones opened: the form to
    // the form set, the field to the form, the copy number to the field as an attribute, and the
    // named bit to the value.
    Token("4", 0);
    Token("S2026W2", 1);
    Token("W2[2]", 2);
    Token("BOX1", 3);
    Token("3", 9);
    Token("12.50", 4);
    Token("computed", 10);
    Token("  ", 8);
    Token("x", 7);
    Token("TaxScript", 6);

    zpXMLDOMElement* root = Root();
    EXPECT_EQ(Name(root), "taxscript");
    EXPECT_EQ(Name(Child(root, 0)), "version");
    EXPECT_EQ(TextOf(Child(root, 0)), "4");
    zpXMLDOMElement* fs = Child(root, 1);
    EXPECT_EQ(Name(fs), "formset");
    EXPECT_EQ(Attr(fs, "id"), "S2026W2");
    zpXMLDOMElement* form = Child(fs, 0);
    EXPECT_EQ(Name(form), "form");
    EXPECT_EQ(Attr(form, "id"), "W2[2]");
    zpXMLDOMElement* field = Child(form, 0);
    EXPECT_EQ(Name(field), "field");
    EXPECT_EQ(Attr(field, "copy"), "3");
    zpXMLDOMElement* value = Child(field, 0);
    EXPECT_EQ(Name(value), "value");
    EXPECT_EQ(TextOf(value), "12.50");
    // Child 0 of the value is its text node, so the named bit is at 1.
    EXPECT_EQ(Attr(Child(value, 1), "id"), "computed");
    // The comment sits in the form set beside the form, although a value was the last thing
    // opened.
    EXPECT_EQ(fs->GetChildren().GetAt(1)->GetType(), uint32_t(kXMLDOMComment));
    EXPECT_EQ(mOut.GetState(), 4);

    const std::string xml = Written();
    EXPECT_NE(xml.find("<?xml version=\"1.0\" encoding=\"UTF-8\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<formset id=\"S2026W2\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<namedbit id=\"computed\">"), std::string::npos) << xml;
}

TEST_F(XMLOutput, ValueTextTransforms)
{
    // In Windows-1252 these bytes are typographic quotes, dashes, symbols and accented letters,
    // and each is replaced by a plain ASCII look-alike or a blank. Double quotes turn into
    // apostrophes and line feeds vanish. The literal after \x96 is split because the b would
    // otherwise be read as a third hex digit.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"it\x92s", "it&apos;s"},  {"a\x96" "b", "a-b"},   {"\xA2\xA9", "cc"},  {"\xB4", "&apos;"},
        {"\xC3\xE2", "Aa"},       {"\xFF\x80", "  "},     {"say \"hi\"", "say &apos;hi&apos;"},
        {"two\nlines", "twolines"}, {"plain", "plain"},      {"a<b&c", "a&lt;b&amp;c"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(zccXMLOutput::MakeValueText(zpString(c.in)).GetText(), c.out) << c.in;
}

TEST_F(XMLOutput, ValueWithLineFeedAndRightQuoteIsWrittenEscapedOnce)
{
    Token("S", 1);
    Token("W2", 2);
    Token("NAME", 3);
    Token("O\x92" "Brien\n&Co", 4);
    const std::string xml = Written();
    EXPECT_NE(xml.find("O&apos;Brien&amp;Co"), std::string::npos) << xml;
    // The value text already holds &apos; when the document is written; escaping its ampersand
    // again would give &amp;apos;.
    EXPECT_EQ(xml.find("&amp;apos;"), std::string::npos) << xml;
}

// A value or name that already holds an entity text is written so that it reads back as it was.
TEST_F(XMLOutput, EntityTextsInValuesAndNamesSurviveTheWrite)
{
    Token("S", 1);
    Token("W2", 2);
    Token("NAME", 3);
    Token("A&amp;B &lt;", 4);
    const std::string xml = Written();
    // Each ampersand of the input is escaped although it looks like the start of an entity, so a
    // parser gets back A&amp;B &lt; and not A&B <.
    EXPECT_NE(xml.find("A&amp;amp;B &amp;lt;"), std::string::npos) << xml;
}

TEST_F(XMLOutput, EscapeText)
{
    zpString text("a&b<c>d\"e'f&amp;");
    zpString copy = zccXMLOutput::EscapeText(text);
    // The argument is changed in place and also returned. Ampersands added by a replacement are
    // not escaped again: < becomes &lt;, while the &amp; already in the text becomes &amp;amp;.
    EXPECT_STREQ(text.GetText(), "a&amp;b&lt;c&gt;d&quot;e&apos;f&amp;amp;");
    EXPECT_STREQ(copy.GetText(), text.GetText());
}

TEST_F(XMLOutput, StatementsWithoutTheirParentDoNothing)
{
    Token("BOX1", 3);  // field before any form
    Token("3", 9);     // copy outside a field
    Token("1", 4);     // value without a field
    Token("bit", 10);  // named bit without a value
    Token("W2", 2);    // form without a form set
    // Misplaced tokens are dropped without an error, since Token expects 0 for each of them, and
    // no empty parent is created for them.
    EXPECT_EQ(Root()->GetChildren().GetCount(), 0);

    Token("S", 1);
    Token("W2", 2);
    Token("3", 9);  // state 2: not in a field
    EXPECT_EQ(Attr(Child(Child(Root(), 0), 0), "copy"), "<none>");
}

TEST_F(XMLOutput, NestedFormGoesIntoTheField)
{
    Token("S", 1);
    Token("W2", 2);
    Token("L12", 3);
    // The mark works only inside a field and holds for a single form token, so ITEMD lands under
    // L12 and AMT goes into ITEMD.
    Token(":", 11);
    Token("ITEMD", 2);
    Token("AMT", 3);
    Token("5", 5);
    Token("W3", 2);  // the flag was used up: a sibling of W2 again

    zpXMLDOMElement* fs = Child(Root(), 0);
    zpXMLDOMElement* l12 = Child(Child(fs, 0), 0);
    zpXMLDOMElement* item = Child(l12, 0);
    EXPECT_EQ(Name(item), "form");
    EXPECT_EQ(Attr(item, "id"), "ITEMD");
    EXPECT_EQ(Attr(Child(item, 0), "id"), "AMT");
    EXPECT_EQ(Attr(Child(fs, 1), "id"), "W3");
}

TEST_F(XMLOutput, SubFormMarkOutsideAFieldIsIgnored)
{
    Token("S", 1);
    Token("W2", 2);
    Token(":", 11);  // state 2
    Token("W3", 2);
    // W2 and W3 are siblings; had the mark taken effect, W3 would be missing from this count.
    EXPECT_EQ(Child(Root(), 0)->GetChildren().GetCount(), 2);
}

TEST_F(XMLOutput, UnknownKindsAreRefused)
{
    // The text output passes over kinds 12 and 14 silently, whereas here they give error 6. Kind 7
    // is accepted even with no form set open.
    Token("x", 12, 6);
    Token("x", 14, 6);
    Token("x", 7);
}

TEST_F(XMLOutput, CaptureKeepsTokensOutOfTheDocument)
{
    mOut.BeginCapture();
    Token("S", 1);
    Token("W2", 2);
    // Captured tokens must not reach the tree, so not even the form set element appears.
    EXPECT_EQ(Root()->GetChildren().GetCount(), 0);
    EXPECT_STREQ(mOut.GetCapture().GetText(), "SW2");
    mOut.EndCapture();
}

TEST_F(XMLOutput, Definitions)
{
    zpError error(0);
    auto early = MakeForm("W2", 2, 50);
    mOut.WriteFormDefinition(error, early.get());  // no form set yet: nothing
    EXPECT_EQ(Root()->GetChildren().GetCount(), 0);

    zctFormSet set("S2026W2");
    // Definitions use element names of their own, fs, frm and fld, in place of the formset, form
    // and field that tokens create.
    mOut.WriteFormSetDefinition(error, &set);
    auto w2 = MakeForm("W2", 2, 50);
    mOut.WriteFormDefinition(error, w2.get());
    zctFieldInfo info;
    info.mName = zpString("Wages & tips");
    info.mInTable = 1;
    info.mRowCount = 65520;
    mOut.WriteFieldDefinition(error, w2.get(), info, zpString("BOX1"));
    // Ends the current frm, so the associated form starts a second one; that is why group2 is
    // found at index 2 of the form set.
    mOut.CloseFormGroup();
    auto sch = MakeForm("SCHA", 4, 1);
    mOut.WriteAssociatedForm(error, sch.get());
    ASSERT_EQ(error.GetCode(), 0);

    zpXMLDOMElement* fs = Child(Root(), 0);
    EXPECT_EQ(Name(fs), "fs");
    EXPECT_EQ(TextOf(Child(fs, 0)), "S2026W2");
    zpXMLDOMElement* frm = Child(fs, 1);
    EXPECT_EQ(Name(frm), "frm");
    zpXMLDOMElement* id = Child(frm, 0);
    EXPECT_EQ(TextOf(id), "W2");
    // The id element holds its text at 0 and the copies after it. For the field below, the name
    // comes at 1 and the row count at 2, with 65520 written as "infinite".
    EXPECT_EQ(Name(Child(id, 1)), "copies");
    EXPECT_EQ(TextOf(Child(id, 1)), "50");
    zpXMLDOMElement* fld = Child(frm, 1);
    EXPECT_EQ(Name(fld), "fld");
    zpXMLDOMElement* fieldID = Child(fld, 0);
    EXPECT_EQ(TextOf(fieldID), "BOX1");
    // The tree keeps the plain ampersand; escaping belongs to the write.
    EXPECT_EQ(TextOf(Child(fieldID, 1)), "Wages & tips");
    EXPECT_EQ(TextOf(Child(fieldID, 2)), "infinite");
    zpXMLDOMElement* group2 = Child(fs, 2);
    EXPECT_EQ(Name(group2), "frm");
    EXPECT_EQ(Name(Child(group2, 0)), "associated");
    EXPECT_EQ(TextOf(Child(group2, 0)), "SCHA");
}

TEST_F(XMLOutput, CompactSwitchWritesOneLine)
{
    Token("4", 0);
    EXPECT_FALSE(zccXMLOutput::GetCompactOutput());
    // The switch is static and so shared by all outputs: it has to be set back, or later tests in
    // the same process would write compact text. Written uses only EXPECT checks, so a failure
    // inside it cannot skip the reset.
    zccXMLOutput::SetCompactOutput(true);
    const std::string compact = Written();
    zccXMLOutput::SetCompactOutput(false);
    EXPECT_EQ(compact.find('\n'), std::string::npos) << compact;
    // The same tree is written again with line breaks, so the switch takes effect at the write and
    // not while the tree is built.
    const std::string normal = Written();
    EXPECT_NE(normal.find("\n   <version>"), std::string::npos) << normal;
}

}  // namespace
