#include "Src/High/FE/Facades/feCalcFacade.h"

#include <gtest/gtest.h>

#include "Interface/ITaxDocument.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "System/src/ApiBus.h"
#include "System/src/ComponentFrameworkException.h"
#include "System/src/DataVector.h"
#include "Tests/Src/High/FE/Facades/pdfFacadeFixture.h"

using namespace pdftest;
using Velanor::Osk::Vmo::ApiBus;
using Velanor::Osk::Vmo::DataVector;
namespace TaxData = Velanor::Osk::Vmo::TaxData;

namespace {

DataVector Data(const std::string& bytes)
{
    DataVector data;
    data.Assign(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return data;
}

TEST(CalcFacadeKinds, PackagesAndTaxReturnsXmlAreToldByTheirHeads)
{
    EXPECT_FALSE(zfeCalcFacade::IsZipPackage(Data("P")));
    EXPECT_TRUE(zfeCalcFacade::IsZipPackage(Data("PK\x03\x04")));
    EXPECT_FALSE(zfeCalcFacade::IsZipPackage(Data("pk")));
    const std::pair<std::string, bool> xml[] = {
        {"<?xml version=\"1.0\"?><TaxReturns/>", true},
        {std::string(1000 - 11, ' ') + "<TaxReturns>", true},
        {std::string(1000 - 10, ' ') + "<TaxReturns>", false},
        {std::string("<?xml?>\0<TaxReturns/>", 21), false},
        {"<TaxReturn/>", false},
        {"", false},
    };
    for (const auto& [text, expected] : xml)
        EXPECT_EQ(zfeCalcFacade::IsTaxReturnsXml(Data(text)), expected) << text.size();
}

std::string TemporarySets()
{
    using fvtest::FormHome;
    using fvtest::HeaderHome;
    using fvtest::Template;
    return Template(HeaderHome(1, "S2026TMP", 7,
                               "<temporaryForms id=\"2125\"><form id=\"TA\" type=\"0\"/><form id=\"TB\" type=\"1\"/>"
                               "<form id=\"TC\" type=\"2\"/></temporaryForms>",
                               "flags=\"65536\"") +
                    FormHome(2, "M1", "S2026TMP", 1, 7, "", "copyType=\"1\"") +
                    FormHome(3, "TA", "S2026TMP", 2, 7, "", "copyType=\"1\"") +
                    FormHome(4, "TB", "S2026TMP", 3, 7, "", "copyType=\"1\"") +
                    FormHome(5, "TC", "S2026TMP", 4, 7, "", "copyType=\"1\""));
}

std::string StateSet()
{
    return fvtest::Template(fvtest::HeaderHome(1, "S2026ST", 8, "", "flags=\"131072\"") +
                            fvtest::FormHome(2, "S1", "S2026ST", 1, 8, "", "copyType=\"1\""));
}

class CalcFacade : public FacadeSuite {
protected:
    std::vector<std::pair<std::string, std::string>> ExtraTemplates() const override
    {
        return {{"TMP.1PT", TemporarySets()}, {"ST.1PT", StateSet()}};
    }
    static std::string Forms(zccFormSet* set)
    {
        std::string out;
        for (const char* id : {"TA", "TB", "TC"})
            if (set->FindFormByFormID(zctFormID(id)) != nullptr)
                out += id;
        return out;
    }
};

TEST_F(CalcFacade, TemporaryFormKindsAreMatchedExactlyItemByItem)
{
    const std::pair<const char*, const char*> cases[] = {
        {"QsfPayrollW2", "TA"},         {"All,x,QsfPayrollW2", "TATBTC"}, {"all", ""}, {" All", ""},
        {"", ""},                       {"FilingInstructions, Sabremundo", "TB"},   {"Sabremundo,", "TC"},
    };
    for (const auto& [kinds, expected] : cases) {
        std::unique_ptr<zccEntity> entity(NewEntity());
        zccValueFormSet* set = AddFormSet(entity.get(), "S2026TMP");
        zfeCalcFacade::AddTemporaryForms(entity.get(), kinds);
        EXPECT_EQ(Forms(set), expected) << kinds;
    }
}

TEST_F(CalcFacade, RunCalcsNeedsAMainFormSetAndSetsTheProductTypeOnlyWhenGiven)
{
    std::unique_ptr<zccEntity> entity(NewEntity());
    const Thrown none = CatchCode([&] { zfeCalcFacade::RunCalcs(entity.get(), ""); });
    EXPECT_EQ(none.code, 530);

    zccValueFormSet* main = AddFormSet(entity.get(), "S2026TMP");
    zfeFormEngine::SetProductType(4);
    zfeCalcFacade::RunCalcs(entity.get(), "");
    EXPECT_EQ(zfeFormEngine::GetProductType(), 4);
    EXPECT_EQ(engine->GetCalcQueue()->GetCurrentFormSet(), main);
    zfeCalcFacade::RunCalcs(entity.get(), "7");
    EXPECT_EQ(zfeFormEngine::GetProductType(), 7);
}

// Without converters in the templates the update only runs the calculations.
TEST_F(CalcFacade, FedToStateUpdateWithoutConvertersOnlyCalculates)
{
    std::unique_ptr<zccEntity> entity(NewEntity());
    AddFormSet(entity.get(), "S2026TMP");
    AddFormSet(entity.get(), "S2026ST");
    EXPECT_NO_THROW(zfeCalcFacade::RunFedToStateUpdate(entity.get()));
    // The update switches the auto-run on.
    EXPECT_EQ(gFormEngine->SetMOFSOptimizations(0), 1);
}

// A tax document that makes an empty entity, or throws.
class FakeTaxDocument : public TaxData::ITaxDocument {
public:
    explicit FakeTaxDocument(zccEntityList* list) : mList(list) {}
    void ReadPackage(TaxData::IDocumentContainer& container, const Velanor::Osk::Vmo::IData&, bool flag,
                     TaxData::DocumentRecord& record) override
    {
        kind = container.GetKind();
        sawFlag = flag;
        if (fail)
            throw Velanor::Osk::Vmo::ComponentFrameworkException("the package is damaged", __FILE__, __LINE__);
        zpError err(0);
        made = new zccEntity(err, mList, nullptr);
        record.texts = {made->GetName(), "other"};
    }
    std::string kind;
    bool sawFlag = false;
    bool fail = false;
    zccEntity* made = nullptr;

private:
    zccEntityList* mList;
};

class FakeContainer : public TaxData::IDocumentContainer {
public:
    explicit FakeContainer(std::string kind) : mKind(std::move(kind)) {}
    std::string GetKind() const override { return mKind; }

private:
    std::string mKind;
};

TEST_F(CalcFacade, PackagesLoadThroughTheTaxDataComponentOnTheBus)
{
    FakeTaxDocument document(list);
    FakeContainer zip("zip");
    zpError result(0);
    zccEntity* entity = nullptr;
    // Nothing registered: the bus's failure, as a component exception.
    zfeCalcFacade::LoadZipPackage(result, entity, Data("PK"), true);
    EXPECT_TRUE(result.IsError());
    EXPECT_EQ(entity, nullptr);
    EXPECT_NE(Text(result).find("ComponentFrameworkException: "), std::string::npos) << Text(result);

    ApiBus::Register<TaxData::ITaxDocument>(&document);
    ApiBus::Register<TaxData::IDocumentContainer>(&zip, "zip");
    zfeCalcFacade::LoadZipPackage(result, entity, Data("PK"), true);
    EXPECT_EQ(result.GetCode(), 0) << Text(result);
    EXPECT_EQ(entity, document.made);
    EXPECT_EQ(document.kind, "zip");
    EXPECT_TRUE(document.sawFlag);
    std::unique_ptr<zccEntity> owned(entity);

    document.fail = true;
    zfeCalcFacade::LoadZipPackage(result, entity, Data("PK"), true);
    EXPECT_NE(Text(result).find("ComponentFrameworkException: the package is damaged"), std::string::npos)
        << Text(result);
    ApiBus::Unregister<TaxData::IDocumentContainer>("zip");
    ApiBus::Unregister<TaxData::ITaxDocument>();
}

} // namespace
