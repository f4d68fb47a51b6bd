// IData: the default bodies of the stream operations throw, naming the operation.
#include "Interface/IData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "System/src/ComponentFrameworkException.h"

namespace {

using namespace Velanor::Osk::Vmo;

// Provides only the whole-block operations.
class BlockOnly : public IData {
public:
    uint32_t Size() const override { return 0; }
    void Assign(const std::vector<uint8_t>&) override {}
    void Assign(std::string) override {}
    std::string AsString() const override { return std::string(); }
    void CopyTo(std::vector<uint8_t>& output) const override { output.clear(); }
};

TEST(IData, DefaultBodiesThrowNotImplemented)
{
    // BlockOnly can be instantiated only because the stream operations and Proxy have bodies in
    // IData; a pure virtual one would stop this from compiling.
    BlockOnly data;
    std::string text;
    std::vector<uint8_t> bytes;
    struct Case {
        const char* message;
        std::function<void()> call;
    };
    // The lambdas delay each call until it is inside the try block below. They capture the locals
    // by reference, which holds because they run within this scope.
    const Case cases[] = {
        {"IData::Swap()", [&] { data.Swap(ApiPtr<IData>(nullptr)); }},
        {"IData::Open()", [&] { data.Open(IData::kOpenRead); }},
        {"IData::ReadString(string)", [&] { data.ReadString(text); }},
        {"IData::ReadVector(vector)", [&] { data.ReadVector(bytes); }},
        {"IData::WriteString(string)", [&] { data.WriteString(text); }},
        {"IData::WriteVector(vector)", [&] { data.WriteVector(bytes); }},
        {"IData::Close()", [&] { data.Close(); }},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // ADD_FAILURE records the miss and lets the loop go on, so one run reports every
            // operation that fails to throw.
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const NotImplementedException& e) {
            EXPECT_EQ(e.GetMessage(), c.message);
            EXPECT_STREQ(e.GetSourceFile(), "Interface/IData");
            EXPECT_EQ(e.GetType(), "class Velanor::Osk::Vmo::NotImplementedException");
        }
    }
}

// Proxy differs from the stream operations: its default raises InvalidOperationException, and its
// message has a single colon after IData. The exact text is compared, so tidying the message
// breaks this test.
TEST(IData, DefaultProxyIsAnInvalidOperation)
{
    BlockOnly data;
    try {
        data.Proxy(ApiPtr<IData>(nullptr));
        FAIL() << "no exception";
    } catch (const InvalidOperationException& e) {
        EXPECT_EQ(e.GetMessage(), "IData:Proxy() Not Supported");
    }
}

} // namespace
