// The MeF element types through the running engine: its provider reads
// attribute 5014 of the templates, the registry loads on first demand, and
// shut-down drops the registry that the next start-up makes anew.
#include <string>

#include <gtest/gtest.h>

#include "Component/QKN/MefElementTypes/src/vkrMefElementTypesProvider.h"
#include "Src/QKN/MefElementTypes/src/MefElementTypeException.h"
#include "Src/QKN/MefElementTypes/src/MefElementTypesFactory.h"
#include "System/src/ApiBus.h"
#include "Tests/Src/High/FE/FormEng/feEngineFixture.h"

namespace {

namespace Vmo = Velanor::Osk::Vmo;

// The provider must give this text back byte for byte, and the registry must parse it: W2 here is
// the node found later under "/Return/ReturnData[1]/W2".
const char* const kTypes = R"(<Return><ReturnData structure="group"><W2 structure="form"/></ReturnData></Return>)";

// The header's string list with the MCT code as string 18.
std::string Strings(const std::string& code)
{
    std::string out = "<strings id=\"7000\">";
    // Eighteen fillers, s0 to s17, take the indexes 0 to 17, so the code lands on index 18 when
    // counting from zero. Strings("TEXT") ends in "<s>s17</s><s>TEXT</s></strings>".
    for (int i = 0; i < 18; ++i)
        out += "<s>s" + std::to_string(i) + "</s>";
    return out + "<s>" + code + "</s></strings>";
}

class ElementTypesEngine : public fvtest::EngineFolders {
protected:
    void SetUp() override
    {
        EngineFolders::SetUp();
        // Form sets with engine content are engines of their own: their ids give them different years.
        Write("a.1PT", fvtest::Template(fvtest::HeaderHome(1, "S2026SA", 1,
                                                           Strings("W2MCT") + "<mefElementTypes>" +
                                                               std::string(kTypes) + "</mefElementTypes>") +
                                        fvtest::FormHome(2, "W2", "S2026SA", 1, 1)));
        // This form set has a code but no mefElementTypes element, so BARE is a known code without
        // text, unlike NOSUCH, which no template carries.
        Write("b.1PT", fvtest::Template(fvtest::HeaderHome(1, "SB", 1, Strings("BARE")) +
                                        fvtest::FormHome(2, "W2", "SB", 1, 1)));
        // The text may also be given as character data.
        Write("c.1PT", fvtest::Template(fvtest::HeaderHome(1, "S2025SC", 1,
                                                           Strings("TEXT") +
                                                               "<mefElementTypes><![CDATA[<R a=\"1\"/>]]></mefElementTypes>") +
                                        fvtest::FormHome(2, "W2", "S2025SC", 1, 1)));
    }
    // The function returns void because ASSERT_EQ needs it. A failed start leaves only this
    // helper, and the test body goes on.
    void Start(zfeFormEngine& engine)
    {
        engine.SetProgramOptions(QuietOptions());
        ASSERT_EQ(engine.Initialize(nullptr, 1, nullptr, nullptr, nullptr).GetCode(), 0);
    }
    // Null when no provider stands on the bus, as before a start. The caller does not own the
    // result.
    static Vmo::QKN::IMefElementTypesProvider* Provider()
    {
        return Vmo::ApiBus::TryResolve<Vmo::QKN::IMefElementTypesProvider>();
    }
};

} // namespace

TEST_F(ElementTypesEngine, TheProviderReadsTheTextOfTheFormSetWithTheCode)
{
    zfeFormEngine engine;
    Start(engine);
    Vmo::QKN::IMefElementTypesProvider* provider = Provider();
    ASSERT_NE(provider, nullptr);
    // The old content shows that the call replaces the string and does not append to it.
    std::string xml = "stale";
    provider->GetElementTypesXml(xml, "W2MCT");
    EXPECT_EQ(xml, kTypes);
    provider->GetElementTypesXml(xml, "TEXT");
    EXPECT_EQ(xml, "<R a=\"1\"/>");
    // An unknown code is no error here: the text of the call before is cleared.
    provider->GetElementTypesXml(xml, "NOSUCH");
    EXPECT_EQ(xml, "");
    EXPECT_TRUE(provider->HasElementTypes("W2MCT"));
    // The answer is false for a known code without the attribute and for an unknown code alike;
    // the two differ only when the text is asked for.
    EXPECT_FALSE(provider->HasElementTypes("BARE"));
    EXPECT_FALSE(provider->HasElementTypes("NOSUCH"));
    // A form set without the attribute cannot load it.
    try {
        provider->GetElementTypesXml(xml, "BARE");
        FAIL() << "no exception";
    } catch (const qkn::schema::UnableToLoadElementTypesAttributeException& e) {
        // rfind with position 0 can match only at the start, so the result is 0 exactly when the
        // message begins with this prefix.
        EXPECT_EQ(std::string(e.what()).rfind("Error loading MefDataType Attribute. ", 0), 0u) << e.what();
    }
    auto* own = dynamic_cast<Vmo::QKN::vkrMefElementTypesProvider*>(provider);
    ASSERT_NE(own, nullptr);
    const auto all = own->GetAllElementTypesXml();
    // W2MCT and TEXT. BARE is left out of the map and does not make the call throw.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all.at("W2MCT"), kTypes);
    EXPECT_EQ(engine.Terminate().GetCode(), 0);
}

TEST_F(ElementTypesEngine, ShutDownDropsTheRegistryAndTheNextStartMakesANewOne)
{
    zfeFormEngine engine;
    Start(engine);
    ASSERT_TRUE(qkn::HasRegistry());
    const qkn::MefElementMgr* types = qkn::GetElementTypes("W2MCT");
    ASSERT_NE(types, nullptr);
    EXPECT_NE(types->GetElement("/Return/ReturnData[1]/W2"), nullptr);
    // A second request gives the same object, so the types are not built again.
    EXPECT_EQ(qkn::GetElementTypes("W2MCT"), types);
    // The registry throws for an unknown code, where the provider hands back an empty text.
    EXPECT_THROW(qkn::GetElementTypes("NOSUCH"), qkn::schema::EmptyMefElementTypesException);
    EXPECT_THROW(qkn::GetElementTypes("BARE"), qkn::schema::UnableToLoadElementTypesAttributeException);
    EXPECT_EQ(engine.Terminate().GetCode(), 0);
    EXPECT_FALSE(qkn::HasRegistry());

    Start(engine);
    EXPECT_TRUE(qkn::HasRegistry());
    // Comparing with the old pointer would prove nothing, since a new object may get the same
    // address.
    EXPECT_NE(qkn::GetElementTypes("W2MCT"), nullptr);
    EXPECT_EQ(engine.Terminate().GetCode(), 0);
    EXPECT_FALSE(qkn::HasRegistry());
}
