// The element-types registry: loads once per code through the bus provider,
// caches nothing on a failure, and keeps what it has without a provider.
#include "Src/QKN/MefElementTypes/src/MefElementTypesFactory.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Interface/IMefElementTypesProvider.h"
#include "Src/High/QKN/DataModel/qknShMem.h"
#include "Src/QKN/MefElementTypes/src/MefElementTypeException.h"
#include "System/src/ApiBus.h"

namespace {

namespace Vmo = Velanor::Osk::Vmo;
using Vmo::QKN::IMefElementTypesProvider;

// Stands in for the host's provider: texts decides what it knows, and asked records how often a
// text was requested, which is how the tests tell a cached answer from a new load.
class FakeProvider : public IMefElementTypesProvider {
public:
    void GetElementTypesXml(std::string& xml, const std::string& code) override
    {
        // Counted before the look-up, so requests for unknown codes are counted as well.
        ++asked[code];
        auto hit = texts.find(code);
        // The output is always overwritten. An unknown code gives an empty string, the same answer
        // as a known code whose text is empty.
        xml = hit != texts.end() ? hit->second : std::string();
    }
    // Leaves asked alone, so a test can tell this question apart from a request for the text.
    bool HasElementTypes(const std::string& code) override { return texts.count(code) != 0; }

    std::map<std::string, std::string> texts;
    std::map<std::string, int> asked;
};

// Counts the manager's calls.
class CountingManager : public qkn::NoSharedMemoryMgr {
public:
    void BeginUpdate() override { calls += "B"; }
    void EndUpdate() override { calls += "E"; }
    // One letter for each call in order, so "BE" stands for exactly one update that was begun and
    // then ended.
    std::string calls;
};

// Each test starts with an empty registry and this fixture's provider on the bus, whatever was
// registered before.
class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        mPrevious = Vmo::ApiBus::Unregister<IMefElementTypesProvider>();
        CountingManager manager;
        qkn::CreateRegistry(manager);
        // Creating the registry must be wrapped in one update of the memory manager, even though
        // the registry is still empty.
        EXPECT_EQ(manager.calls, "BE");
        // EMPTY is a code the provider has but whose text is empty, which must fail like a code it
        // does not have.
        provider.texts = {{"W2MCT", "<Return><W2 structure=\"form\"/></Return>"}, {"EMPTY", ""}};
        Vmo::ApiBus::Register<IMefElementTypesProvider>(&provider);
    }
    // The provider is a member and dies with the fixture, so it has to leave the bus here. Tests
    // that have already unregistered it or cleared the registry pass through the same steps again.
    void TearDown() override
    {
        Vmo::ApiBus::Unregister<IMefElementTypesProvider>();
        if (mPrevious != nullptr)
            Vmo::ApiBus::Register<IMefElementTypesProvider>(mPrevious);
        qkn::ClearRegistry();
    }
    FakeProvider provider;
    IMefElementTypesProvider* mPrevious = nullptr;
};

TEST_F(Registry, ACodeIsLoadedOnceAndTheSameManagerAnswers)
{
    const qkn::MefElementMgr* first = qkn::GetElementTypes("W2MCT");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->GetElement("/Return/W2"), nullptr);
    // The same pointer, not merely an equal manager: callers may compare and keep it while the
    // registry lives.
    EXPECT_EQ(qkn::GetElementTypes("W2MCT"), first);
    EXPECT_EQ(provider.asked["W2MCT"], 1);
}

TEST_F(Registry, AnUnknownCodeOrAnEmptyTextThrowsAndCachesNothing)
{
    for (const char* code : {"NOSUCH", "EMPTY"}) {
        SCOPED_TRACE(code);
        // The count must rise with every attempt. Had the first failure been cached, the second
        // attempt would not reach the provider and asked would stay at 1.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            try {
                (void)qkn::GetElementTypes(code);
                FAIL() << "no exception";
            } catch (const qkn::schema::EmptyMefElementTypesException& e) {
                EXPECT_EQ(std::string(e.what()), std::string("Error getting mef elemet types xml for ") + code + "\n");
            }
            EXPECT_EQ(provider.asked[code], attempt);
        }
    }
}

TEST_F(Registry, ATextThatDoesNotParseIsTriedAgainNextTime)
{
    provider.texts["BAD"] = "<Return>";
    EXPECT_THROW(qkn::GetElementTypes("BAD"), qkn::schema::UnableToParseElementTypesException);
    // Correcting the text in between shows that the failed parse left nothing behind: the same
    // code now loads, on the second request.
    provider.texts["BAD"] = "<Return/>";
    EXPECT_NE(qkn::GetElementTypes("BAD"), nullptr);
    EXPECT_EQ(provider.asked["BAD"], 2);
}

TEST_F(Registry, WithoutAProviderOnlyLoadedCodesAnswer)
{
    const qkn::MefElementMgr* loaded = qkn::GetElementTypes("W2MCT");
    Vmo::ApiBus::Unregister<IMefElementTypesProvider>();
    // Answered from the registry, so a missing provider goes unnoticed until a code has to be
    // loaded.
    EXPECT_EQ(qkn::GetElementTypes("W2MCT"), loaded);
    try {
        (void)qkn::GetElementTypes("OTHER");
        FAIL() << "no exception";
    } catch (const qkn::schema::NoRegisteredElementTypesProviderException& e) {
        EXPECT_STREQ(e.what(), "Error trying to get a registered mef elementTypes provider. ");
    }
}

TEST_F(Registry, ClearingDropsEveryManagerAndACreatedRegistryStartsEmpty)
{
    (void)qkn::GetElementTypes("W2MCT");
    // The pointers handed out earlier end here, since the managers go with the registry.
    qkn::ClearRegistry();
    EXPECT_FALSE(qkn::HasRegistry());
    // Without a registry the call throws and does not create one on demand.
    EXPECT_THROW(qkn::GetElementTypes("W2MCT"), std::logic_error);
    qkn::NoSharedMemoryMgr manager;
    qkn::CreateRegistry(manager);
    EXPECT_TRUE(qkn::HasRegistry());
    (void)qkn::GetElementTypes("W2MCT");
    // One load before the clearing and one after it. The call that threw in between never got as
    // far as the provider.
    EXPECT_EQ(provider.asked["W2MCT"], 2);
}

TEST_F(Registry, InitializingACodeLoadsItNowOnceAndOnlyWhenTheProviderHasIt)
{
    // A manager of its own, apart from the one in SetUp, so calls starts empty and shows just what
    // InitializeElementTypes does.
    CountingManager manager;
    qkn::InitializeElementTypes("W2MCT", manager);
    EXPECT_EQ(manager.calls, "BE");
    // The text was already requested although nobody has looked the code up; the look-up below
    // adds no second request.
    EXPECT_EQ(provider.asked["W2MCT"], 1);
    EXPECT_NE(qkn::GetElementTypes("W2MCT"), nullptr);
    EXPECT_EQ(provider.asked["W2MCT"], 1);
    try {
        // Repeating the initialization is an error, not a no-op, in contrast to GetElementTypes,
        // which may be called any number of times.
        qkn::InitializeElementTypes("W2MCT", manager);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "mct code already initialized: W2MCT");
    }
    // A code the provider does not have is passed over without a text asked or an update made.
    qkn::InitializeElementTypes("NOSUCH", manager);
    // count() is used because operator[] would insert the key and so alter what is being checked.
    EXPECT_EQ(provider.asked.count("NOSUCH"), 0u);
    // Still a single update: neither the refused repetition nor the passed-over code began
    // another.
    EXPECT_EQ(manager.calls, "BE");
}

// A manager that shares: another process built the registry at its base address.
class AttachingManager : public qkn::NoSharedMemoryMgr {
public:
    // With false here the registry is taken from BaseAddress() and not built, so base must point
    // at an ElementTypesRegistry before attaching.
    bool MustInitialize() override { return false; }
    void* BaseAddress() override { return base; }
    void* base = nullptr;
};

TEST_F(Registry, AnAttachedRegistryIsUsedAndNeverDeleted)
{
    AttachingManager manager;
    // The base is still null at this point, and attaching must refuse it with an exception.
    try {
        qkn::AttachRegistry(manager);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "BaseAddress is not the correct type");
    }
    // Owned by this test's stack frame. The registry code may use it but must not free it, or it
    // would be destroyed a second time at the end of the scope.
    qkn::ElementTypesRegistry built;
    built.emplace("OTHER", std::make_unique<qkn::MefElementMgr>("<Return><X structure=\"field\"/></Return>"));
    manager.base = &built;
    qkn::AttachRegistry(manager);
    EXPECT_TRUE(qkn::HasRegistry());
    // The very manager that was built above answers, and the provider is never asked for its text.
    EXPECT_EQ(qkn::GetElementTypes("OTHER"), built["OTHER"].get());
    EXPECT_EQ(provider.asked.count("OTHER"), 0u);
    qkn::ClearRegistry();
    EXPECT_FALSE(qkn::HasRegistry());
    // Clearing merely lets go of an attached registry; its entry is still there.
    EXPECT_EQ(built.size(), 1u);
}

} // namespace
