// The namespace attribute appended to instance lists, built once per key.
#include "Src/High/QKN/DataModel/qknDataModelGlobals.h"

#include <gtest/gtest.h>

namespace {

using qkn::data::AppendNamespaceAttribute;
using qkn::data::gNamespaceAttributeCache;
using qkn::data::InstanceValue;

// Checks that an attribute built for a key on first use is served from the global cache
// afterwards, with the fixture emptying that cache around each test because both tests use the key
// "k" and a leftover entry would change their results.
class NamespaceAttribute : public ::testing::Test {
protected:
    void SetUp() override { gNamespaceAttributeCache.clear(); }
    void TearDown() override { gNamespaceAttributeCache.clear(); }
};

TEST_F(NamespaceAttribute, IsBuiltFromTheElementPathAndCachedUnderTheKey)
{
    std::vector<InstanceValue> values{InstanceValue("/Return/A")};
    AppendNamespaceAttribute(values, "k", "/Return", "urn:one");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[1].GetXPath(), "/Return/@xmlns");
    EXPECT_EQ(values[1].GetValue(), "urn:one");

    // The second request takes the cached value, not what it is given now.
    std::vector<InstanceValue> again{InstanceValue("/Return/B")};
    // Same key but another path and URI: the appended entry is still /Return/@xmlns with urn:one.
    // A key therefore has to stand for one pair of path and namespace.
    AppendNamespaceAttribute(again, "k", "/Other", "urn:two");
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].GetXPath(), "/Return/@xmlns");
    EXPECT_EQ(again[1].GetValue(), "urn:one");
    EXPECT_EQ(gNamespaceAttributeCache.size(), 1u);
}

TEST_F(NamespaceAttribute, AnEmptyListGetsNothingAndCachesNothing)
{
    std::vector<InstanceValue> values;
    AppendNamespaceAttribute(values, "k", "/Return", "urn:one");
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(gNamespaceAttributeCache.empty());
}

} // namespace
