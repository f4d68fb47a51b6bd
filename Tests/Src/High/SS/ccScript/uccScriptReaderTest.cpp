// The reader base through the text reader: form sets, forms, the override
// filter, value texts, row keys, missing forms and fields, and the runner.
#include "Tests/Src/High/SS/ccScript/scriptFixture.h"

namespace {

using fvtest::FormMLWorld;

class ScriptReader : public fvtest::ScriptSuite {
protected:
    void SetUp() override { NewEntity(); }
    zccForm* Main(uint16_t copy = 1) { return FindForm(entity.get(), "S2026SCRIPT", "MAIN", copy); }
};

TEST_F(ScriptReader, Smoke)
{
    const zpError error = Run("@S2026SCRIPT\nMAIN[1].NAME=Pat\n.PLAIN=12.50\n.CODE[2]=x\n");
    EXPECT_TRUE(error.IsOK()) << error.GetCode() << log.str();
    EXPECT_EQ(Value(Main(), 1), "Pat") << log.str();
    EXPECT_EQ(Value(Main(), 3), "12.50");
    EXPECT_EQ(Value(Main(), 8, 2), "x");
}

}  // namespace
