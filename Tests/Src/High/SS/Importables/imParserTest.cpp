// The format parser base: the import limit of a form set and the parser database.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imParser.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace {

class NamedParser : public zimFormatParser {
public:
    // The name is set after the base is built; the database tests below look parsers up and order
    // them by it.
    explicit NamedParser(const char* name) : zimFormatParser(1, nullptr) { SetFormatName(name); }
};

TEST(FormatParserDatabase, FindsParsersByName)
{
    zimFormatParserDatabase parsers;
    zpError e(0);
    // The parsers are handed over as bare pointers, and nothing here deletes them. TXF goes in
    // first, yet index 0 is OFX: the list runs in name order, not in the order of adding.
    parsers.Add(e, new NamedParser("TXF"));
    parsers.Add(e, new NamedParser("OFX"));
    ASSERT_TRUE(e.IsOK());
    ASSERT_EQ(parsers.GetCount(), 2);
    EXPECT_EQ(parsers.GetAt(0)->GetFormatName(), "OFX");
    EXPECT_EQ(parsers.Find("TXF")->GetFormatName(), "TXF");
    EXPECT_EQ(parsers.Find("OFX")->GetFormatName(), "OFX");
    EXPECT_EQ(parsers.Find("XML"), nullptr);
    EXPECT_EQ(parsers.GetAt(0)->GetErrorCount(), 0);
    // With an error already held the parser is not kept.
    zpError held(5);
    parsers.Add(held, new NamedParser("AAA"));
    EXPECT_EQ(parsers.GetCount(), 2);
}

class ImportLimit : public fvtest::ValueWorld {
protected:
    // Form OPT with its field MAX is defined in both cases; just address list 4451, which points
    // at that field, comes and goes. So a limit of 3000 without the list cannot be blamed on a
    // missing form definition.
    void Open(bool withAttribute)
    {
        Write("lim.tpl", std::string(R"(<template>
          <home group="1"><formSet id="18500" set="LIM" number="1"/><strings id="7000"><s></s></strings>)") +
                              (withAttribute ? R"(<addressList id="4451"><address form="OPT" field="MAX"/></addressList>)" : "") +
                              R"(</home>
          <home group="2"><form id="18000" form="OPT" set="LIM" number="1" setNumber="1" copyType="1"/>
            <fields id="1900"><field id="MAX" kind="10"/><field id="NOTE" kind="7"/></fields></home>
        </template>)");
        // This class's own Open hides the base method of that name, so the call has to be
        // qualified.
        ValueWorld::Open("LIM");
    }
    uint32_t Limit()
    {
        NamedParser parser("TXF");
        zpError e(0);
        const uint32_t limit = parser.GetImportLimit(e, mSet.get());
        EXPECT_TRUE(e.IsOK()) << fvtest::ErrorText(e);
        return limit;
    }
    void Store(zccValueForm* form, zccValue* value)
    {
        zpError e(0);
        form->SetValue(e, form->GetFieldNumber(e, zctFormID("MAX")), 0, value, 1, nullptr, 0, 0xFFFF, 0xFF);
        // A fatal assertion returns from this helper alone; the test that called it runs on.
        ASSERT_TRUE(e.IsOK()) << fvtest::ErrorText(e);
    }
};

TEST_F(ImportLimit, WithoutTheAttributeTheLimitIs3000)
{
    Open(false);
    EXPECT_EQ(Limit(), 3000u);
}

TEST_F(ImportLimit, TheLimitFieldGivesTheLimit)
{
    // One set is carried through all the steps, so their order matters: each adds to what the one
    // before left.
    Open(true);
    // No form yet, then a form without the field's value.
    EXPECT_EQ(Limit(), 3000u);
    zccValueForm* form = Top("OPT");
    EXPECT_EQ(Limit(), 3000u);
    Store(form, Number(0));
    // A stored 0 does not forbid importing: it gives the default of 3000, just as a missing value
    // does.
    EXPECT_EQ(Limit(), 3000u);
    Store(form, Number(250));
    EXPECT_EQ(Limit(), 250u);
}

}  // namespace
