// The payroll road of a status update: the server's status text accepting
// the sample employer's W-2/W-3 filing is applied to the employer's return
// and survives a save and a load of its data file.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/SS/EFiling/efStaMgr.h"
#include "Src/High/SS/EFiling/zefWrapperRequestListFactory.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Tests/Src/High/SS/EFiling/efStatusWorld.h"

namespace {

// This one name ties the steps together: it picks the template in SetUp, labels the filing in the
// status text, and finds the status record and form set again after loading.
constexpr const char kPayroll[] = "S2026USW2PAY";

// Each test starts with a fresh entity holding one payroll form set, filled in through a value
// loader. The tests then pass status text to the entity and read the result back from the fields
// of that same form set.
class SampleStatusRoad : public fvtest::EntityFixture {
protected:
    void SetUp() override
    {
        fvtest::EntityFixture::SetUp();
        zefRegisterEntityConversionListClass();
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        std::ifstream in(FV_SAMPLE_TEMPLATE_XML);
        std::stringstream xml;
        xml << in.rdbuf();
        Write("w2w3.tpl", xml.str());
        zpError err(0);
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        mSet = new zccValueFormSet(err, mEntity.get(), mEntities->GetFormSetTemplateList()->FindFormSet(kPayroll));
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        // The sample employer, e-filing its return.
        Put(mSet, "W3", "ERNAME", "Harbor Lane Bakery");
        // The EIN is entered with its hyphen, while the status text carries the bare digits
        // 123456789; the first test relies on the two being matched.
        Put(mSet, "W3", "EIN", "12-3456789");
        Put(mSet, "SUMWKSER", "EFILE", "1");
    }
    void TearDown() override
    {
        CloseEntity();
        fvtest::FormSetFolders::TearDown();
    }
    // A failed ASSERT_TRUE returns from this helper only, so the caller carries on with the next
    // field.
    static void Put(zccFormSet* set, const char* form, const char* field, const char* text)
    {
        zpError err(0);
        zccValueLoader loader(set);
        loader.SetFieldText(err, zctFormID(form), zctFormID(field), zpString(text), 0, 1, 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    static std::string Get(zccFormSet* set, const char* form, const char* field)
    {
        zpError err(0);
        zpString text;
        zccValueLoader loader(set);
        loader.GetFieldText(err, zctFormID(form), zctFormID(field), 0, text);
        // The std::string result holds its own copy of the characters, so it outlives the local
        // zpString.
        return text.GetText();
    }

    zccValueFormSet* mSet = nullptr;
};

TEST_F(SampleStatusRoad, AnAcceptedPayrollFilingIsShownAndKeptWithTheReturn)
{
    const zpString text =
        eftest::StatusText({{kPayroll, "123456789", 250, 4, "Accepted", "00123456789012", "03/09/2026"}});
    zpError err(0);
    uint16_t flag = 0;
    zpString message;
    ASSERT_TRUE(zefStatusMgr::UpdateStatus(err, mEntity.get(), text, flag, message).IsOK())
        << fvtest::ErrorText(err);
    EXPECT_EQ(flag, 0);
    // The word "Accepted" in the status text ends up as the code "2" in the field, and as the
    // number 2 in the status record checked below.
    EXPECT_EQ(Get(mSet, "SUMWKSER", "EFSTATUS"), "2");
    // The number is compared as text, so its two leading zeros must survive.
    EXPECT_EQ(Get(mSet, "SUMWKSER", "EFDCN"), "00123456789012");
    EXPECT_EQ(Get(mSet, "SUMWKSER", "EFACCDT"), "03/09/2026");

    // Saved and loaded with the data file.
    zccValueFormSet::InstallAsFormSetClass();
    const zosPath path(err, fvtest::FrameworkPath(mFolder + "/employer.dat").c_str());
    mEntity->SaveToFile(err, path);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    // A second entity is filled from the saved file, so the checks below can't pass on values
    // still held in memory by mEntity, which stays open for the time comparison.
    auto entity = std::make_unique<zccEntity>(err, mEntities.get(), nullptr);
    entity->AttachFile(err, path);
    entity->LoadPersistentObjects(err, nullptr);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    zefEntityStatus* loaded = zefStatusMgr::FindEntityStatus(entity.get());
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetHistory().GetCount(), 1);
    EXPECT_EQ(loaded->GetHistory().GetAt(0)->GetDCN(), "00123456789012");
    const zefFSTStatus* status = loaded->FindFormSetStatusOther(zpString(kPayroll));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->mStatus, 2u);
    EXPECT_EQ(loaded->GetLastUpdateTime(), zefStatusMgr::FindEntityStatus(mEntity.get())->GetLastUpdateTime());
    // The cast gives null both when no form set comes back and when the object is of another type,
    // so the assertion below covers both.
    auto* back = dynamic_cast<zccFormSet*>(
        zefWrapperRequestListFactory::FindOrLoadFormSet(err, entity.get(), zpString(kPayroll)));
    ASSERT_NE(back, nullptr) << fvtest::ErrorText(err);
    EXPECT_EQ(Get(back, "SUMWKSER", "EFSTATUS"), "2");
    EXPECT_EQ(Get(back, "SUMWKSER", "EFACCDT"), "03/09/2026");
    // The form sets are deleted while the entity they were loaded for still exists; the unique_ptr
    // destroys it at the end of the test.
    fvtest::DeleteFormSets(entity.get());
}

TEST_F(SampleStatusRoad, AStatusTextForAnotherTaxpayerLeavesTheFilingRecord)
{
    zpError err(0);
    uint16_t flag = 0;
    zpString message;
    // An accepted filing is recorded first, so there are values that a wrongly applied second text
    // would change.
    const zpString accepted =
        eftest::StatusText({{kPayroll, "123456789", 250, 4, "Accepted", "00123456789012", "03/09/2026"}});
    ASSERT_TRUE(zefStatusMgr::UpdateStatus(err, mEntity.get(), accepted, flag, message).IsOK());
    // The EIN differs from the employer's, and the filing number differs from the recorded one, so
    // an overwrite would show in EFDCN.
    const zpString foreign = eftest::StatusText({{kPayroll, "987654321", 250, 4, "Accepted", "99999999999999"}});
    EXPECT_EQ(zefStatusMgr::UpdateStatus(err, mEntity.get(), foreign, flag, message).GetCode(), 11674);
    EXPECT_EQ(Get(mSet, "SUMWKSER", "EFSTATUS"), "2");
    EXPECT_EQ(Get(mSet, "SUMWKSER", "EFDCN"), "00123456789012");
}

}  // namespace
