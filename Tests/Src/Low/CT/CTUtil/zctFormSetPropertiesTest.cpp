#include <gtest/gtest.h>

#include <string>

#include "Src/Low/CT/CTUtil/zctFormSetProperties.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace {

class FormSetProperties : public fvtest::TemplateFiles {
protected:
    std::unique_ptr<zctFormSet> WithProperties(const std::string& xmlText)
    {
        TemplateBuilder builder;
        tbEncode::Bytes block;
        EXPECT_TRUE(tbEncode::Compressed(xmlText, block).IsOK());
        builder.AddResource(5028, 1, block);
        builder.AddResource(1, 1, {0});
        return FormSet(Write("p.tpl", builder), {1});
    }
};

TEST_F(FormSetProperties, FirstEntryOfAKeyWins)
{
    auto set = WithProperties(R"(<properties>
        <entry key="wrv_version">2026.1</entry>
        <entry key="wrv_version">ignored</entry>
        <entry>no key</entry>
        <entry key="qdv_version"><![CDATA[7 < 8]]></entry>
        <entry key="empty"/>
        <other key="x">not an entry</other>
      </properties>)");
    zctFormSetPropertyTable table;
    ASSERT_TRUE(LoadFormSetProperties(table, set.get()).IsOK());
    EXPECT_EQ(table.size(), 3u);
    std::string value;
    ASSERT_TRUE(GetFormSetProperty(table, "wrv_version", value));
    EXPECT_EQ(value, "2026.1");
    ASSERT_TRUE(GetFormSetProperty(table, "qdv_version", value));
    EXPECT_EQ(value, "7 < 8");
    ASSERT_TRUE(GetFormSetProperty(table, "empty", value));
    EXPECT_EQ(value, "");
    value = "kept";
    EXPECT_FALSE(GetFormSetProperty(table, "x", value));
    EXPECT_EQ(value, "kept");
}

TEST_F(FormSetProperties, MissingAttributeGivesEmptyTable)
{
    auto set = FormSet(Write("n.tpl", R"(<template><home group="1"><bytes id="1">00</bytes></home></template>)"), {1});
    zctFormSetPropertyTable table;
    EXPECT_TRUE(LoadFormSetProperties(table, set.get()).IsOK());
    EXPECT_TRUE(table.empty());
}

TEST_F(FormSetProperties, MalformedXmlGives203WithOffset)
{
    auto set = WithProperties("<properties><entry key=\"a\">1</entry>");  // root left open
    zctFormSetPropertyTable table;
    zpError e = LoadFormSetProperties(table, set.get());
    ASSERT_EQ(e.GetCode(), 203);
    ASSERT_NE(e.GetException(), nullptr);
    EXPECT_EQ(e.GetException()->GetLine(), 61u);
    const zpErrorContextBase* context = e.GetException()->GetContexts();
    const zpCStringContext* message = nullptr;
    for (; context; context = context->GetNext())
        if ((message = dynamic_cast<const zpCStringContext*>(context)))
            break;
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetLine(), 69u);
    std::string text = message->GetText();
    EXPECT_EQ(text.rfind("Error loading formset properties XML: ", 0), 0u) << text;
    size_t at = text.find(", at offset ");
    ASSERT_NE(at, std::string::npos) << text;
    std::string number = text.substr(at + 12);
    EXPECT_FALSE(number.empty());
    EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << text;
}

}  // namespace
