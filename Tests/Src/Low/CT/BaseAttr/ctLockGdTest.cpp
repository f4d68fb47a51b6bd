/*
 * Checks the guards that hold a lock for the length of a block. The attribute guard loads in its
 * constructor and unloads in its destructor, throwing when the load fails; the form guard counts
 * field locks up and down, so guards can nest.
 */
#include <gtest/gtest.h>

#include "Src/Low/CT/BaseAttr/ctLockGd.h"
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace {

class LockGuards : public fvtest::TemplateFiles {};

TEST_F(LockGuards, AttributeStaysLoadedForTheBlock)
{
    auto set = FormSet(Write("t.tpl", R"(<template><home group="1"><strings id="7000"><s>a</s></strings></home></template>)"),
                       {1});
    zctAttStringList list(set.get(), 7000);
    {
        zctAttLockGuard guard(list);
        EXPECT_TRUE(list.IsLoaded());
        EXPECT_EQ(list.GetCount(), 1);
        set->Purge();  // the locked block survives
        EXPECT_EQ(list.GetCount(), 1);
    }
    // With the guard gone the attribute is unloaded, and the next purge can empty the cache.
    EXPECT_FALSE(list.IsLoaded());
    set->Purge();
    EXPECT_TRUE(set->GetCacheEntries().empty());
}

TEST_F(LockGuards, FailedLoadIsThrown)
{
    auto set = FormSet(Write("t.tpl", R"(<template><home group="1"><bytes id="1">00</bytes></home></template>)"), {1});
    zctAttStringList list(set.get(), 7000);
    try {
        // A constructor has no return value for the error; as it throws, the guard's destructor
        // does not run and nothing is unloaded.
        zctAttLockGuard guard(list);
        FAIL() << "no exception";
    } catch (const zpExceptionBase& e) {
        EXPECT_EQ(e.GetErrorCode(), 202);
    }
    EXPECT_FALSE(list.IsLoaded());
}

TEST(FormLockGuard, LocksAndUnlocksTheFields)
{
    zctForm form(zctFormID("W2"));
    {
        zctFormLockGuard outer(form);
        zctFormLockGuard inner(form);
        EXPECT_EQ(form.GetFieldLockCount(), 2);
    }
    EXPECT_EQ(form.GetFieldLockCount(), 0);
}

}  // namespace
