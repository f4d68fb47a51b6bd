// The offset in the message of a malformed properties text points at the mistake.
#include <gtest/gtest.h>

#include <string>

#include "Src/Low/CT/CTUtil/zctFormSetProperties.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace {

class FormSetPropertiesOffset : public fvtest::TemplateFiles {
protected:
    // The offset the 203 names for the text, or -1 when it names none.
    long OffsetFor(const std::string& xmlText, const std::string& file)
    {
        TemplateBuilder builder;
        tbEncode::Bytes block;
        EXPECT_TRUE(tbEncode::Compressed(xmlText, block).IsOK());
        builder.AddResource(5028, 1, block);
        auto set = FormSet(Write(file, builder), {1});
        zctFormSetPropertyTable table;
        zpError e = LoadFormSetProperties(table, set.get());
        EXPECT_EQ(e.GetCode(), 203) << xmlText;
        EXPECT_TRUE(table.empty());
        if (!e.GetException())
            return -1;
        for (const zpErrorContextBase* c = e.GetException()->GetContexts(); c; c = c->GetNext())
            if (auto* text = dynamic_cast<const zpCStringContext*>(c)) {
                std::string message = text->GetText();
                size_t at = message.find(", at offset ");
                if (at == std::string::npos)
                    return -1;
                return std::stol(message.substr(at + 12));
            }
        return -1;
    }
};

TEST_F(FormSetPropertiesOffset, PointsAtTheMistake)
{
    struct Case {
        std::string text;
        std::string mistake;  // the offset lies at or after its first byte
    } cases[] = {
        {"<properties><entry key=\"a\">1</entry><entry key=\"b\">2</wrong></properties>", "</wrong"},
        {"<properties><entry key=\"a\">1</entry><entry key=\"b\" = >2</entry></properties>", "= >"},
        {"<properties><entry key=\"a\">1</entry>", ""},  // left open: found at the last byte
    };
    int n = 0;
    for (const Case& c : cases) {
        long offset = OffsetFor(c.text, "o" + std::to_string(n++) + ".tpl");
        size_t first = c.mistake.empty() ? c.text.size() - 1 : c.text.find(c.mistake);
        ASSERT_NE(first, std::string::npos);
        EXPECT_GE(offset, long(first)) << c.text;
        EXPECT_LE(offset, long(c.text.size())) << c.text;
    }
}

}  // namespace
