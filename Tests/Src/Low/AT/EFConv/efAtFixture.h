// Test support for the e-file attributes: form sets of one data home built
// from blocks, the builder's bytes of one block, and raw blocks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace eftest {

class AttributeFiles : public fvtest::TemplateFiles {
protected:
    std::unique_ptr<zctFormSet> Set(const std::string& blocks)
    {
        return FormSet(Write("s" + std::to_string(++mFiles) + ".tpl",
                             "<template><home group=\"1\">" + blocks + "</home></template>"),
                       {1});
    }
    std::vector<uint8_t> Bytes(const std::string& block)
    {
        TemplateBuilder builder;
        std::string message;
        EXPECT_TRUE(builder.LoadXml("<template><home group=\"1\">" + block + "</home></template>", message))
            << message;
        return builder.GetResources().empty() ? std::vector<uint8_t>() : builder.GetResources()[0].data;
    }
    std::unique_ptr<zctFormSet> Raw(uint16_t id, const std::vector<uint8_t>& data)
    {
        TemplateBuilder builder;
        builder.AddResource(id, 1, data);
        return FormSet(Write("r" + std::to_string(++mFiles) + ".tpl", builder), {1});
    }
    int mFiles = 0;
};

}  // namespace eftest
