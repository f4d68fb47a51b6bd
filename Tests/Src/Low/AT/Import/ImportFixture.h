// Test support: the import fixture template and the import blocks built by the template builder.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Src/Low/AT/Import/imAtImp.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"
#include "Tools/TemplateBuilder/TemplateAssembler.h"

namespace fvtest {

inline std::string ImportFixtureXml()
{
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/Import/Importables.xml");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string Printed(const zpError& e)
{
    std::ostringstream out;
    e.Print(out, "\n");
    return out.str();
}

// The wrapper bytes of one expression element.
inline std::vector<uint8_t> BuildExpression(const std::string& xml)
{
    std::vector<uint8_t> out;
    std::string message;
    EXPECT_TRUE(tbImportBlocks::ExpressionFromText(xml, out, message)) << message;
    return out;
}

// The bytes of the importable-list block of an APPLICATION home holding blocks.
inline std::vector<uint8_t> BuildImportables(const std::string& importables)
{
    TemplateBuilder builder;
    std::string message;
    EXPECT_TRUE(builder.LoadXml("<template><home group=\"1\"><formSet id=\"18500\" set=\"APPLICATION\" "
                                "number=\"1\"/>" + importables + "</home></template>",
                                message))
        << message;
    for (const TemplateResource& r : builder.GetResources())
        if (r.id == zimAttImportableList::kType)
            return r.data;
    return {};
}

// Template folders for the import: writes the fixture (or a description) and starts the list.
class ImportTemplates : public FormSetFolders {
protected:
    zctFormSetList* StartWith(const std::string& xml)
    {
        Write("import.tpl", xml);
        zpError e(0);
        zctFormSetList* list = Start(e, {mFolder});
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        return list;
    }
    zctFormSetList* StartWith(const TemplateBuilder& builder)
    {
        Write("import.tpl", builder);
        zpError e(0);
        zctFormSetList* list = Start(e, {mFolder});
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        return list;
    }
};

}  // namespace fvtest
