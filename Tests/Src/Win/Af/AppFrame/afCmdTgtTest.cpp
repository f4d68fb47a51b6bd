/*
 * Checks how command targets are found, routed to, owned and aggregated. The test targets leave
 * their traces in two globals, gAsked for the order of the questions and gDeleted for the
 * destructor calls, which the fixture resets before each test. A list owns the targets added to
 * it, finds them by an id computed from the name, and asks them in the order they were added until
 * one handles the command. The last tests hand targets to an outer object and follow the reference
 * counts.
 */
#include "Src/Win/Af/AppFrame/afCmdTgt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/Win/Af/AppFrame/afModule.h"

namespace {

std::vector<std::string> gAsked;
int gDeleted = 0;

// A target that notes each command it is asked and handles one id.
class NotingTarget : public zafCommandTarget {
public:
    NotingTarget(const char* name, UINT handles) : zafCommandTarget(name), mName(name), mHandles(handles) {}
    ~NotingTarget() override { ++gDeleted; }
    // Looks only at the command id and ignores the notification code. The name is noted before the
    // answer, so targets that decline leave a trace too.
    BOOL OnCmdMsg(UINT nID, int, void*, AFX_CMDHANDLERINFO*) override
    {
        gAsked.push_back(mName);
        return nID == mHandles;
    }

private:
    std::string mName;
    UINT mHandles;
};

// A target that cannot be aggregated under an outer object.
class PlainTarget : public zafCommandTarget {
public:
    PlainTarget() : zafCommandTarget("plain") {}
    ~PlainTarget() override { ++gDeleted; }
};

class CommandTargets : public ::testing::Test {
protected:
    void SetUp() override
    {
        gAsked.clear();
        gDeleted = 0;
    }
};

TEST_F(CommandTargets, IdIsTheSignedByteSum)
{
    EXPECT_EQ(zafCommandTarget::IdOf("AB"), zafCommandTarget::IdOf("BA"));
    // 65 + 66 = 131; a sum does not depend on the order of the letters, so different names can
    // share an id.
    EXPECT_EQ(zafCommandTarget::IdOf("AB"), 131u);
    EXPECT_EQ(zafCommandTarget::IdOf(nullptr), 0u);
    EXPECT_EQ(zafCommandTarget::IdOf(""), 0u);
    // 0xE9 counts as -23.
    EXPECT_EQ(zafCommandTarget::IdOf("A\xE9"), static_cast<uint32_t>(65 - 23));
    // With unsigned bytes the sum would be 65 + 233 = 298 and lie above the id of "A" instead of
    // below it.
    EXPECT_LT(zafCommandTarget::IdOf("A\xE9"), zafCommandTarget::IdOf("A"));
}

TEST_F(CommandTargets, FindGivesTheFirstOfOneId)
{
    zafCommandTargetList list;
    zpError result = 0;
    auto* ab = new NotingTarget("AB", 0);
    list.Add(result, ab);
    // Has the same id as the target before it, 131, and so stays hidden behind it until that one
    // is removed.
    list.Add(result, new NotingTarget("BA", 0));
    list.Add(result, nullptr); // accepted and ignored
    ASSERT_TRUE(result.IsOK());
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.Find("AB"), ab);
    EXPECT_EQ(list.Find("BA"), ab);
    EXPECT_EQ(list.Find("zfmCmdSelectField"), nullptr);
    list.Remove("BA"); // the same id: removes the first
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(gDeleted, 1);
    EXPECT_NE(list.Find("AB"), ab);
    // A null name removes the remaining target although its id is 131 and not 0. On the empty list
    // the same call does nothing.
    list.Remove(nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    list.Remove(nullptr);
    EXPECT_EQ(gDeleted, 2);
}

TEST_F(CommandTargets, AddTakesTheTargetEvenAfterAnEarlierError)
{
    gDeleted = 0;
    {
        zafCommandTargetList list;
        zpError result = zpError(7);
        auto* target = new NotingTarget("late", 0);
        // Add returns the earlier error but has taken the target all the same, so a caller must
        // not delete it on a failed result.
        EXPECT_EQ(list.Add(result, target).GetCode(), 7);
        EXPECT_EQ(result.GetCode(), 7);
        EXPECT_EQ(list.Find("late"), target);
        EXPECT_EQ(gDeleted, 0);
    }
    // The list has gone out of scope and deleted its target.
    EXPECT_EQ(gDeleted, 1);
}

TEST_F(CommandTargets, RoutingAsksInRegistrationOrder)
{
    zafCommandTargetList list;
    zpError result = 0;
    list.Add(result, new NotingTarget("first", 0));
    list.Add(result, new NotingTarget("second", 100));
    EXPECT_EQ(list.OnCmdMsg(100, CN_COMMAND, nullptr, nullptr), 1);
    EXPECT_EQ(gAsked, (std::vector<std::string>{"first", "second"}));
    gAsked.clear();
    // No target handles 101, so both are asked and the answer is 0.
    EXPECT_EQ(list.OnCmdMsg(101, CN_COMMAND, nullptr, nullptr), 0);
    EXPECT_EQ(gAsked.size(), 2u);
}

TEST_F(CommandTargets, FailingAggregationDeletesTheTargetOnce)
{
    zafCommandTargetList list;
    IUnknown* outer = list.GetControllingUnknown();
    void* inner = nullptr;
    // The plain target has no aggregation support: CLASS_E_NOAGGREGATION.
    EXPECT_EQ(list.AddAggregated(new PlainTarget, outer, IID_IUnknown, &inner), CLASS_E_NOAGGREGATION);
    // AddAggregated owns the target from the call on, even when it fails; the caller must not
    // touch the pointer afterwards.
    EXPECT_EQ(gDeleted, 1);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(inner, nullptr);
}

// A target that answers one interface of its own.
const IID kTestIID = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};

// The protected destructor keeps callers from deleting through the interface; they give it back
// with Release.
class ITest : public IUnknown {
public:
    virtual int Answer() = 0;

protected:
    ~ITest() = default;
};

class InterfaceTarget : public zafCommandTarget {
public:
    // Without EnableAggregation the target would be refused like PlainTarget.
    InterfaceTarget() : zafCommandTarget("iface") { EnableAggregation(); }
    BEGIN_INTERFACE_PART(Test, ITest)
        int Answer() override { return 42; }
    END_INTERFACE_PART(Test)
    DECLARE_INTERFACE_MAP()
};

BEGIN_INTERFACE_MAP(InterfaceTarget, zafCommandTarget)
    INTERFACE_PART(InterfaceTarget, kTestIID, Test)
END_INTERFACE_MAP()
FV_DELEGATE_IUNKNOWN(InterfaceTarget, Test)

TEST_F(CommandTargets, FindInterfaceAsksTheAggregatedTargets)
{
    zafCommandTargetList list;
    IAFInterfaceList* interfaces = nullptr;
    ASSERT_EQ(list.InternalQueryInterface(&IID_IAFInterfaceList, reinterpret_cast<void**>(&interfaces)), S_OK);
    // Without aggregated targets the out pointer is not touched.
    void* untouched = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(interfaces->FindInterface(kTestIID, &untouched), E_NOINTERFACE);
    EXPECT_EQ(untouched, reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(interfaces->FindInterface(kTestIID, nullptr), E_POINTER);

    void* inner = nullptr;
    ASSERT_EQ(list.AddAggregated(new InterfaceTarget, list.GetControllingUnknown(), IID_IUnknown, &inner), S_OK);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(list.GetCount(), 1);
    ITest* test = nullptr;
    ASSERT_EQ(interfaces->FindInterface(kTestIID, reinterpret_cast<void**>(&test)), S_OK);
    EXPECT_EQ(test->Answer(), 42);
    // Three references were handed out, to the test interface, the inner object and the interface
    // list, and each is given back once before the list is destroyed.
    test->Release();
    static_cast<IUnknown*>(inner)->Release();
    interfaces->Release();
}

TEST_F(CommandTargets, AggregateHelper)
{
    EXPECT_EQ(zafCreateAggregate(nullptr, nullptr, IID_IUnknown, nullptr), E_POINTER);
    // This target lives on the stack, so its count must not fall to zero. It goes from 1 to 2 with
    // the interface, to 3 with zafAddRef, and back to 1 through the two releases.
    InterfaceTarget alone;
    void* test = nullptr;
    // Without an outer object the interface asked for is handed out.
    ASSERT_EQ(zafCreateAggregate(&alone, nullptr, kTestIID, &test), S_OK);
    EXPECT_EQ(static_cast<ITest*>(test)->Answer(), 42);
    EXPECT_EQ(alone.m_dwRef, 2);
    EXPECT_EQ(zafAddRef(&alone), 3u);
    alone.InternalRelease();
    static_cast<ITest*>(test)->Release();
    EXPECT_EQ(alone.m_dwRef, 1);
}

} // namespace
