/*
 * Exercises the calculation facade: telling input kinds apart by their first bytes, adding
 * temporary forms, running calculations, carrying federal values into a state set and loading
 * packages. Two small form sets are built in code, S2026TMP and S2026ST, and the CalcFacade
 * fixture hands them over as extra templates, so the tests can add them to fresh entities by id.
 * The state set's converter names fields of S2026TMP, which ties the two builders together. The
 * package test puts local fakes on the component bus and has to take them off again before it
 * ends.
 */
#include "Src/High/FE/Facades/feCalcFacade.h"

#include <gtest/gtest.h>

#include <sstream>

#include "Interface/ITaxDocument.h"
#include "Src/High/SS/_h/zfmlFormMLWriter.h"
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

// The length comes from the string object, so zero bytes inside the input are kept.
DataVector Data(const std::string& bytes)
{
    DataVector data;
    data.Assign(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return data;
}

// The short, lower-case and empty inputs check that a head that is incomplete or differs in case
// is refused without an error.
TEST(CalcFacadeKinds, PackagesAndTaxReturnsXmlAreToldByTheirHeads)
{
    EXPECT_FALSE(zfeCalcFacade::IsZipPackage(Data("P")));
    EXPECT_TRUE(zfeCalcFacade::IsZipPackage(Data("PK\x03\x04")));
    EXPECT_FALSE(zfeCalcFacade::IsZipPackage(Data("pk")));
    // The limit is 1000 bytes. "<TaxReturns" has 11 characters, so after 989 blanks it ends
    // exactly at byte 1000 and is found, while after 990 it ends at 1001 and is missed. In the
    // fourth case a zero byte stops the search; its length of 21 is given explicitly because the
    // string would otherwise end at that byte.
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
    // TA, TB and TC get the types 0, 1 and 2, so a test can see which kind added which form. M1 is
    // an ordinary form whose WAGES field feeds the state converter.
    return Template(HeaderHome(1, "S2026TMP", 7,
                               "<temporaryForms id=\"2125\"><form id=\"TA\" type=\"0\"/><form id=\"TB\" type=\"1\"/>"
                               "<form id=\"TC\" type=\"2\"/></temporaryForms>",
                               "flags=\"65536\"") +
                    FormHome(2, "M1", "S2026TMP", 1, 7, "<fields id=\"1900\"><field id=\"WAGES\" kind=\"12\"/></fields>",
                             "copyType=\"1\"") +
                    FormHome(3, "TA", "S2026TMP", 2, 7, "", "copyType=\"1\"") +
                    FormHome(4, "TB", "S2026TMP", 3, 7, "", "copyType=\"1\"") +
                    FormHome(5, "TC", "S2026TMP", 4, 7, "", "copyType=\"1\""));
}

// The state set carries its federal wages over with an update converter.
std::string StateSet()
{
    // The source id, form M1 and field WAGES must match what TemporarySets builds. The maps of set
    // 1 describe that source side, those of set 0 the S1 form that receives the value.
    const char converter[] = R"(<convCode><info kind="1" source="S2026TMP" converter="FEDWAGES"/>
        <maps set="1"><form id="M1" kind="1"><field id="WAGES" type="12"/></form></maps>
        <maps set="0"><form id="S1" kind="1"><field id="FEDWAGES" type="12"/></form></maps>
        <section>
          CvFormNumber 0
          CvPath 1 1
          CvFormNumber 0
          CvPath 1 0
          CvSelectForms
          CvFieldAddress 1
          CvField 1
          CvTransfer
        </section></convCode>)";
    return fvtest::Template(fvtest::HeaderHome(1, "S2026ST", 8, converter, "flags=\"131072\"") +
                            fvtest::FormHome(2, "S1", "S2026ST", 1, 8,
                                             "<fields id=\"1900\"><field id=\"FEDWAGES\" kind=\"12\"/></fields>",
                                             "copyType=\"1\""));
}

class CalcFacade : public FacadeSuite {
protected:
    std::vector<std::pair<std::string, std::string>> ExtraTemplates() const override
    {
        return {{"TMP.1PT", TemporarySets()}, {"ST.1PT", StateSet()}};
    }
    // Looks the forms up in a fixed order, so the result does not depend on the order they were
    // added in: TA and TC present gives "TATC".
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
    // Items are split at commas and compared with case and blanks included. In
    // "FilingInstructions, Sabremundo" the second item starts with a blank and matches nothing,
    // which leaves TB alone; "Sabremundo," still gives TC, and "all" or " All" gives nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"QsfPayrollW2", "TA"},         {"All,x,QsfPayrollW2", "TATBTC"}, {"all", ""}, {" All", ""},
        {"", ""},                       {"FilingInstructions, Sabremundo", "TB"},   {"Sabremundo,", "TC"},
    };
    for (const auto& [kinds, expected] : cases) {
        // A new entity for each case keeps forms added by an earlier case out of the result.
        std::unique_ptr<zccEntity> entity(NewEntity());
        zccValueFormSet* set = AddFormSet(entity.get(), "S2026TMP");
        zfeCalcFacade::AddTemporaryForms(entity.get(), kinds);
        EXPECT_EQ(Forms(set), expected) << kinds;
    }
}

TEST_F(CalcFacade, RunCalcsNeedsAMainFormSetAndSetsTheProductTypeOnlyWhenGiven)
{
    std::unique_ptr<zccEntity> entity(NewEntity());
    // An entity without form sets makes RunCalcs throw, and the code is what is checked.
    const Thrown none = CatchCode([&] { zfeCalcFacade::RunCalcs(entity.get(), ""); });
    EXPECT_EQ(none.code, 530);

    zccValueFormSet* main = AddFormSet(entity.get(), "S2026TMP");
    // Set to 4 beforehand so that an empty product type can be seen to leave it alone, while "7"
    // replaces it.
    zfeFormEngine::SetProductType(4);
    zfeCalcFacade::RunCalcs(entity.get(), "");
    EXPECT_EQ(zfeFormEngine::GetProductType(), 4);
    EXPECT_EQ(engine->GetCalcQueue()->GetCurrentFormSet(), main);
    zfeCalcFacade::RunCalcs(entity.get(), "7");
    EXPECT_EQ(zfeFormEngine::GetProductType(), 7);
}

// The state set's converter carries the federal wages; FormML shows them converted.
TEST_F(CalcFacade, FedToStateUpdateRunsTheStateConverter)
{
    std::unique_ptr<zccEntity> entity(NewEntity());
    zccValueFormSet* main = AddFormSet(entity.get(), "S2026TMP");
    zccValueFormSet* state = AddFormSet(entity.get(), "S2026ST");
    zpError err(0);
    // S1 is deliberately not created here: finding it later shows that the converter made it.
    zccForm* m1 = main->CreateForm(err, zctFormID("M1"), 0, 0, main->GetFormSetTemplate()->FindForm(zctFormID("M1")));
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    zccValue* wages = new zccValue(err, zccValue::kMoneyWhole, uint32_t(52000), uint8_t(0));
    // Field 1 is WAGES, the sole field of M1; the carried value is read from field 1 of S1 in the
    // same way.
    m1->SetValue(err, 1, 0, wages, 0, nullptr, 0, 0xFFFF, 0xFF);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    // This sets the baseline for the last check, where the same call hands back the setting in
    // force and 0 is expected again.
    gFormEngine->SetMOFSOptimizations(0);
    EXPECT_NO_THROW(zfeCalcFacade::RunFedToStateUpdate(entity.get()));
    auto* s1 = static_cast<zccForm*>(state->FindForm(zctFormID("S1").GetChars(), 0));
    ASSERT_NE(s1, nullptr);
    // The values stay locked for as long as the carried pointer is in use.
    s1->LockValues(err);
    zccFormValue* carried = s1->GetValue(err, 1, 0, false);
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->GetData(), 52000u);
    // Masked, so that other state flags may differ without failing the test.
    EXPECT_EQ(carried->GetStateFlags() & 4, 4);
    s1->UnlockValues();
    formml::zfmlFormMLWriter writer(false);
    zfmlWriteOptions options(nullptr);
    writer.WriteFormSets(entity.get(), options);
    std::ostringstream out;
    writer.Save(out);
    EXPECT_NE(out.str().find("converted"), std::string::npos) << out.str();
    // The update leaves the auto-run as it found it.
    EXPECT_EQ(gFormEngine->SetMOFSOptimizations(0), 0);
}

// A tax document that makes an empty entity, or throws.
class FakeTaxDocument : public TaxData::ITaxDocument {
public:
    explicit FakeTaxDocument(zccEntityList* list) : mList(list) {}
    void ReadPackage(TaxData::IDocumentContainer& container, const Velanor::Osk::Vmo::IData&, bool flag,
                     TaxData::DocumentRecord& record) override
    {
        // Recorded before the possible throw, so a test can see what arrived even in a failing
        // call.
        kind = container.GetKind();
        sawFlag = flag;
        if (fail)
            throw Velanor::Osk::Vmo::ComponentFrameworkException("the package is damaged", __FILE__, __LINE__);
        zpError err(0);
        // The caller gets the entity's name in the record's texts, not a pointer. The test expects
        // LoadZipPackage to come back with this very entity.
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
    // Starts as null so that the failed load can be seen to leave it so.
    zccEntity* entity = nullptr;
    // Nothing registered: the bus's failure, as a component exception.
    zfeCalcFacade::LoadZipPackage(result, entity, Data("PK"), true);
    EXPECT_TRUE(result.IsError());
    EXPECT_EQ(entity, nullptr);
    EXPECT_NE(Text(result).find("ComponentFrameworkException: "), std::string::npos) << Text(result);

    ApiBus::Register<TaxData::ITaxDocument>(&document);
    ApiBus::Register<TaxData::IDocumentContainer>(&zip, "zip");
    // The result still holds the previous error, so a code of 0 afterwards also shows that a
    // successful load clears it.
    zfeCalcFacade::LoadZipPackage(result, entity, Data("PK"), true);
    EXPECT_EQ(result.GetCode(), 0) << Text(result);
    EXPECT_EQ(entity, document.made);
    EXPECT_EQ(document.kind, "zip");
    EXPECT_TRUE(document.sawFlag);
    // The loaded entity is the caller's to delete; this keeps it alive past the failing call
    // below.
    std::unique_ptr<zccEntity> owned(entity);

    document.fail = true;
    zfeCalcFacade::LoadZipPackage(result, entity, Data("PK"), true);
    EXPECT_NE(Text(result).find("ComponentFrameworkException: the package is damaged"), std::string::npos)
        << Text(result);
    // The bus was given the addresses of locals, which would dangle for later tests if they stayed
    // registered.
    ApiBus::Unregister<TaxData::IDocumentContainer>("zip");
    ApiBus::Unregister<TaxData::ITaxDocument>();
}

} // namespace
