// The MeF context over a list of instance values: exact look-ups with the
// error value, matching by containment and without predicates, its own copy
// of the list, and the multi-copy node list pointer.
#include "Src/High/QKN/Mapping/qknMefCtx.h"

#include "Src/QKN/DataModel/src/InstancePath.h"
#include "Src/QKN/DataModel/src/QknException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qkn::InstanceValueListMefContext;
using qkn::data::Instance;
using qkn::data::InstanceValue;

InstanceValue Value(const std::string& path, const std::string& text)
{
    InstanceValue value(path);
    value.SetValue(text);
    return value;
}

std::vector<std::string> Paths(const std::vector<Instance>& instances)
{
    std::vector<std::string> paths;
    for (const Instance& instance : instances) {
        EXPECT_TRUE(instance.IsValid());
        paths.push_back(instance.GetXPath());
    }
    return paths;
}

TEST(MefContextTest, AnEmptyListAnswersWithTheErrorValue)
{
    const InstanceValueListMefContext context({});
    for (const char* path : {"/R/A", "", "/R/A[1]/B"}) {
        const InstanceValue value = context.GetInstanceValue(path);
        EXPECT_EQ(value.GetXPath(), path);
        EXPECT_TRUE(value.HasError());
        EXPECT_FALSE(value.HasValue());
        EXPECT_EQ(value.GetValue(), "");
        EXPECT_EQ(value.GetErrorMessage(), "No value found in InstanceValueListMefContext for: " + std::string(path) + "\n");
        EXPECT_TRUE(context.GetMatchingInstances(path).empty());
    }
}

TEST(MefContextTest, TheFirstOfTwoEqualPathsIsFoundBothMatch)
{
    InstanceValue first = Value("/R/A", "1");
    first.SetIsUuidValue(true);
    const InstanceValueListMefContext context({first, Value("/R/A", "2")});
    const InstanceValue found = context.GetInstanceValue("/R/A");
    EXPECT_EQ(found.GetValue(), "1");
    EXPECT_TRUE(found.IsUuidValue());
    EXPECT_FALSE(found.HasError());
    EXPECT_EQ(Paths(context.GetMatchingInstances("/R/A")), (std::vector<std::string>{"/R/A", "/R/A"}));
}

TEST(MefContextTest, MatchingByContainmentAndWithoutPredicates)
{
    const InstanceValueListMefContext context(
        {Value("/R/A[1]/B", "1"), Value("/R/A[2]/B", "2"), Value("/R/AB/C", "3"), Value("/X/R/A/B/C", "4")});
    using Paths_ = std::vector<std::string>;
    EXPECT_EQ(Paths(context.GetMatchingInstances("/R/A/B")), (Paths_{"/R/A[1]/B", "/R/A[2]/B", "/X/R/A/B/C"}));
    EXPECT_EQ(Paths(context.GetMatchingInstances("/R/A[2]/B")), (Paths_{"/R/A[2]/B"}));
    EXPECT_EQ(Paths(context.GetMatchingInstances("/R/A")), (Paths_{"/R/A[1]/B", "/R/A[2]/B", "/R/AB/C", "/X/R/A/B/C"}));
    // Exact look-up only: no predicate-free fallback.
    EXPECT_EQ(context.GetInstanceValue("/R/A[1]/B").GetValue(), "1");
    EXPECT_TRUE(context.GetInstanceValue("/R/A/B").HasError());
    EXPECT_THROW(context.GetMatchingInstances("/R/A[1/B"), qkn::MissingClosingBraceDataModelException);
}

// The indexed answer equals a plain substring scan, in list order, for requests that
// begin a path, sit inside one, cross its predicates or are relative; a copied
// context answers the same.
TEST(MefContextTest, IndexedMatchingEqualsTheSubstringScan)
{
    const std::vector<std::string> stored = {"/R/W2[u1]/Tax", "/R/W2[u2]/Tax", "/R/W2[u1]/Wages", "/R/W2[u10]/Tax",
                                             "/Q/R/W2/Tax",   "/R/W2[u1]/Tax", "/R/W2Extra/Tax", "/R"};
    std::vector<InstanceValue> values;
    for (const std::string& path : stored)
        values.push_back(Value(path, "1"));
    const InstanceValueListMefContext context(values);
    const InstanceValueListMefContext copied = context;
    const auto scan = [&stored](const std::string& request) {
        const std::string bare = qkn::data::RemovePredicates(request);
        std::vector<std::string> found;
        for (const std::string& path : stored)
            if (path.find(request) != std::string::npos ||
                (bare == request && qkn::data::RemovePredicates(path).find(bare) != std::string::npos))
                found.push_back(path);
        return found;
    };
    for (const char* request : {"/R", "/R/W2", "/R/W2/Tax", "/R/W2[u1]", "/R/W2[u1]/Tax", "/R/W2[u1", "/W2/Tax",
                                "/Tax", "/R/W2[u2]/Wages", "/Z", "W2/Tax", "Tax", "/R/W2[u10]", "/"}) {
        SCOPED_TRACE(request);
        if (std::string(request) == "/R/W2[u1") {
            EXPECT_THROW(context.GetMatchingInstances(request), qkn::MissingClosingBraceDataModelException);
            continue;
        }
        EXPECT_EQ(Paths(context.GetMatchingInstances(request)), scan(request));
        EXPECT_EQ(Paths(copied.GetMatchingInstances(request)), scan(request));
    }
}

// A stored path whose predicates do not parse is met as the scan meets it: a request
// it contains as written still finds it, one that needs its bare form fails on it.
TEST(MefContextTest, AStoredPathWithBrokenPredicatesFailsOnlyWhereTheScanWould)
{
    const InstanceValueListMefContext context({Value("/R/A[1/B", "1"), Value("/R/C", "2")});
    EXPECT_EQ(Paths(context.GetMatchingInstances("/R/A")), (std::vector<std::string>{"/R/A[1/B"}));
    EXPECT_TRUE(context.GetMatchingInstances("/R/A[1]").empty());
    EXPECT_THROW(context.GetMatchingInstances("/R/C"), qkn::MissingClosingBraceDataModelException);
}

TEST(MefContextTest, TheContextKeepsItsOwnCopy)
{
    std::vector<InstanceValue> list = {Value("/R/A", "1")};
    auto context = std::make_unique<InstanceValueListMefContext>(list);
    list[0].SetValue("changed");
    list.push_back(Value("/R/B", "2"));
    list.clear();
    EXPECT_EQ(context->GetInstanceValue("/R/A").GetValue(), "1");
    EXPECT_TRUE(context->GetInstanceValue("/R/B").HasError());
}

TEST(MefContextTest, TheNodeListPointerIsOnlyHeld)
{
    InstanceValueListMefContext context({});
    qkn::IMefContext& base = context;
    EXPECT_EQ(base.GetMultiCopyInstanceNodeList(), nullptr);
    qkn::data::MultiCopyInstanceNodeList first;
    qkn::data::MultiCopyInstanceNodeList second;
    // A, A again, null, then B: nothing raised.
    base.SetMultiCopyInstanceNodeList(&first);
    EXPECT_EQ(base.GetMultiCopyInstanceNodeList(), &first);
    base.SetMultiCopyInstanceNodeList(&first);
    base.SetMultiCopyInstanceNodeList(nullptr);
    EXPECT_EQ(base.GetMultiCopyInstanceNodeList(), nullptr);
    base.SetMultiCopyInstanceNodeList(&second);
    EXPECT_EQ(base.GetMultiCopyInstanceNodeList(), &second);
    // Another list while one is set: the evaluation was entered again; the first stays.
    try {
        base.SetMultiCopyInstanceNodeList(&first);
        ADD_FAILURE() << "no exception";
    } catch (const qkn::ReentrantCallOfSetMultiCopyInstanceNodeListMappingException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("GetMultiCopyInstanceNodeList() is not NULL (", 0), 0u);
        EXPECT_NE(std::string(e.what()).find(") or not equal to the pointer being set by SetMultiCopyInstanceNodeList("),
                  std::string::npos);
    }
    EXPECT_EQ(base.GetMultiCopyInstanceNodeList(), &second);
}

} // namespace
