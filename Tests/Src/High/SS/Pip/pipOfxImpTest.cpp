// A W-2 OFX response imported through the OFX parser and the import road.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imParser.h"
#include "Src/High/SS/Importables/imPayImp.h"
#include "Src/High/SS/Importables/imSource.h"
#include "Src/High/SS/Importables/imSrcAcct.h"
#include "Src/High/SS/Pip/pipOfxPr.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/SS/Pip/PipFixture.h"

namespace {

// Fixture for importing a parsed response into a form set. Each test calls Open first, since the
// parser, the factory and the account exist only after it. Parsed instances live inside one Import
// call; what the tests compare afterwards is read from the forms in mSet.
class OfxImport : public fvtest::ValueWorld {
protected:
    void Open()
    {
        Write("ofx.tpl", piptest::OfxFixture("OfxFormSet.xml"));
        ValueWorld::Open("OFXW");
        zpError e(0);
        mFactory = std::make_unique<zimImportableFactory>(e, mEntities->GetFormSetTemplateList(), nullptr, nullptr,
                                                          nullptr);
        ASSERT_TRUE(e.IsOK()) << fvtest::ErrorText(e);
        mParser = std::make_unique<zpipOfxParser>(e, mFactory.get(), 1);
        ASSERT_TRUE(e.IsOK()) << fvtest::ErrorText(e);
        mAccount = std::make_unique<zimSourceAccount>("HB001");
        mAccount->AddIdentification(e, "ada", 1);
        mAccount->AddIdentification(e, "secret", 0);
    }
    void TearDown() override
    {
        // The parser was built on a raw pointer to the factory, so it goes first, and both go
        // before the base tears its world down.
        mParser.reset();
        mFactory.reset();
        ValueWorld::TearDown();
    }
    // Parses the response and imports every instance; the error of the first failing step.
    zpError Import(const std::string& text) { return Import(*mParser, text); }
    // One zpError runs through the parse and then through every instance, and the loop does not
    // stop on an error. The parser hands over raw pointers, so the instances are deleted here once
    // the last one is imported.
    zpError Import(zpipOfxParser& parser, const std::string& text)
    {
        std::vector<zimImportableInstance*> instances;
        zpError e(0);
        parser.Parse(e, text.c_str(), mSet.get(), nullptr, instances, 0, nullptr, nullptr, nullptr);
        // Counted before the instances are deleted, and set even when the parse fails, so a test
        // can tell how many the parser gave.
        mImported = instances.size();
        for (zimImportableInstance* instance : instances) {
            instance->SetSourceAccount(mAccount.get());
            instance->SetFormSet(e, mSet.get());
            ImportPayrollInstance(e, instance);
        }
        for (zimImportableInstance* instance : instances)
            delete instance;
        return e;
    }
    // Resolves an address such as W2[2], the second copy of the form. The error is local and a
    // failure becomes null, so asking for a copy that should not exist is an ordinary check.
    zccForm* Find(const char* text)
    {
        zpError e(0);
        zccFormAddress address(e, mSet.get(), text, 1, 1);
        zccForm* form = address.FindForm(e);
        return e.IsOK() ? form : nullptr;
    }
    // Gives a field's text, or a marker saying whether the form or just the value is missing. A
    // failed comparison then prints which of the two it was.
    static std::string Text(zccForm* form, const char* field)
    {
        if (form == nullptr)
            return "<no form>";
        zpError e(0);
        const uint16_t number = form->GetFieldNumber(e, zctFormID(field));
        // The values stay locked while value is in use. Its text is copied into the local string
        // before the unlock, and afterwards the pointer is only compared with null.
        form->LockValues(e);
        zccFormValue* value = form->GetValue(e, number, 0, false);
        zpString text;
        if (value != nullptr)
            value->GetText(e, form, text, 1);
        form->UnlockValues();
        return value != nullptr ? text.GetText() : "<none>";
    }

    // Declared before mParser, so that plain member destruction also removes the parser before the
    // factory it points to.
    std::unique_ptr<zimImportableFactory> mFactory;
    std::unique_ptr<zpipOfxParser> mParser;
    std::unique_ptr<zimSourceAccount> mAccount;
    size_t mImported = 0;
};

TEST_F(OfxImport, AW2ResponseGivesTwoCopiesAndMatchesThemAgain)
{
    Open();
    const std::string response = piptest::OfxFixture("W2Response.xml");
    ASSERT_TRUE(Import(response).IsOK());
    EXPECT_EQ(mImported, 2u);
    EXPECT_EQ(Text(Find("W2[1]"), "EENAME"), "Harbor Mills");
    EXPECT_EQ(Text(Find("W2[1]"), "EIN"), "12-3456789");
    EXPECT_EQ(Text(Find("W2[2]"), "EENAME"), "Copper & Slate");
    EXPECT_EQ(Text(Find("W2[3]"), "EENAME"), "<no form>");
    // The same response again lands on the same two copies.
    ASSERT_TRUE(Import(response).IsOK());
    // Had the second import added copies instead of matching, its two instances would have become
    // W2[3] and W2[4]. The missing third copy shows that they did not.
    EXPECT_EQ(Text(Find("W2[3]"), "EENAME"), "<no form>");
    EXPECT_EQ(Text(Find("W2[2]"), "EENAME"), "Copper & Slate");
}

TEST_F(OfxImport, AnImportStartedThroughTheParserDatabaseFindsTheOfxParser)
{
    Open();
    zimFormatParserDatabase parsers;
    zpError e(0);
    zpipOfxParser::Register(e, parsers, mFactory.get());
    ASSERT_TRUE(e.IsOK()) << fvtest::ErrorText(e);
    zimSource source(e, zimSource::kBank, "Harbor Bank", "Harbor Bank", "OFX", nullptr, nullptr, 0);
    ASSERT_TRUE(e.IsOK()) << fvtest::ErrorText(e);

    // The name comes from the source, which was built with OFX as its format, so the lookup takes
    // the same value an import from that source would carry.
    zpipOfxParser* parser = zpipOfxParser::FindIn(parsers, source.GetFormatName().GetText());
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(parser->GetFormatKind(), zpipOfxParser::kFormatKind);
    EXPECT_EQ(parser->GetFactory(), mFactory.get());
    // Registered strict: a flagged value would fail the parse.
    EXPECT_EQ(parser->SetStrict(1), 1);
    ASSERT_TRUE(Import(*parser, piptest::OfxFixture("W2Response.xml")).IsOK());
    EXPECT_EQ(mImported, 2u);
    EXPECT_EQ(Text(Find("W2[1]"), "EENAME"), "Harbor Mills");
    EXPECT_EQ(Text(Find("W2[2]"), "EENAME"), "Copper & Slate");
}

// A parser that is not a zpipOfxParser and has nothing but a name, to show what FindIn turns down.
class OtherParser : public zimFormatParser {
public:
    explicit OtherParser(const char* name) : zimFormatParser(1, nullptr) { SetFormatName(name); }
};

TEST(OfxParserRegistration, OnlyAnOfxParserIsFoundAndAFailedOneIsNotKept)
{
    zimFormatParserDatabase parsers;
    zpError e(0);
    parsers.Add(e, new OtherParser("TXF"));
    // This name ends in OFX, so the lookup below also shows that part of a name is no match.
    parsers.Add(e, new OtherParser("XOFX"));
    EXPECT_EQ(zpipOfxParser::FindIn(parsers, "OFX"), nullptr);
    // A parser with exactly this name was added, yet null comes back: the name alone does not make
    // it an OFX parser.
    EXPECT_EQ(zpipOfxParser::FindIn(parsers, "TXF"), nullptr);
    EXPECT_EQ(zpipOfxParser::FindIn(parsers, nullptr), nullptr);
    zpipOfxParser::Register(e, parsers, nullptr);
    ASSERT_TRUE(e.IsOK()) << fvtest::ErrorText(e);
    // The two other parsers and the one just registered. A null factory does not keep Register
    // from adding it.
    EXPECT_EQ(parsers.GetCount(), 3);
    EXPECT_NE(zpipOfxParser::FindIn(parsers, "OFX"), nullptr);
    // With an error already held nothing is added.
    zimFormatParserDatabase empty;
    zpError held(5);
    zpipOfxParser::Register(held, empty, nullptr);
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_EQ(held.GetCode(), 5);
}

}  // namespace
