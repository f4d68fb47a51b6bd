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

class FakeProvider : public IMefElementTypesProvider {
public:
    void GetElementTypesXml(std::string& xml, const std::string& code) override
    {
        ++asked[code];
        auto hit = texts.find(code);
        xml = hit != texts.end() ? hit->second : std::string();
    }
    bool HasElementTypes(const std::string& code) override { return texts.count(code) != 0; }

    std::map<std::string, std::string> texts;
    std::map<std::string, int> asked;
};

// Counts the manager's calls.
class CountingManager : public qkn::NoSharedMemoryMgr {
public:
    void BeginUpdate() override { calls += "B"; }
    void EndUpdate() override { calls += "E"; }
    std::string calls;
};

class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        mPrevious = Vmo::ApiBus::Unregister<IMefElementTypesProvider>();
        CountingManager manager;
        qkn::CreateRegistry(manager);
        EXPECT_EQ(manager.calls, "BE");
        provider.texts = {{"W2MCT", "<Return><W2 structure=\"form\"/></Return>"}, {"EMPTY", ""}};
        Vmo::ApiBus::Register<IMefElementTypesProvider>(&provider);
    }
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
    EXPECT_EQ(qkn::GetElementTypes("W2MCT"), first);
    EXPECT_EQ(provider.asked["W2MCT"], 1);
}

TEST_F(Registry, AnUnknownCodeOrAnEmptyTextThrowsAndCachesNothing)
{
    for (const char* code : {"NOSUCH", "EMPTY"}) {
        SCOPED_TRACE(code);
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
    provider.texts["BAD"] = "<Return/>";
    EXPECT_NE(qkn::GetElementTypes("BAD"), nullptr);
    EXPECT_EQ(provider.asked["BAD"], 2);
}

TEST_F(Registry, WithoutAProviderOnlyLoadedCodesAnswer)
{
    const qkn::MefElementMgr* loaded = qkn::GetElementTypes("W2MCT");
    Vmo::ApiBus::Unregister<IMefElementTypesProvider>();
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
    qkn::ClearRegistry();
    EXPECT_FALSE(qkn::HasRegistry());
    EXPECT_THROW(qkn::GetElementTypes("W2MCT"), std::logic_error);
    qkn::NoSharedMemoryMgr manager;
    qkn::CreateRegistry(manager);
    EXPECT_TRUE(qkn::HasRegistry());
    (void)qkn::GetElementTypes("W2MCT");
    EXPECT_EQ(provider.asked["W2MCT"], 2);
}

} // namespace
