// Through the host interfaces: values set on the W-2s and Recalculate give the W-3's totals,
// with no form enqueued by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "App/Payroll/VKRForm.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Tests/App/FormsPrint/formsPrintFixture.h"
#include "Tests/App/Payroll/payrollFixture.h"

namespace {

// Builds one form set with three W-2s and a W-3 through the host interfaces, then checks the
// totals that Recalculate leaves in the W-3. Values go in as text through Set, while Box goes past
// the interface and reads the stored number from the underlying form. Each test recalculates once,
// alters the set, recalculates again and reads the boxes. SetUp keeps a reference to each
// interface it obtains, and TearDown gives them back before the application closes.
class VKRRecalculate : public fvtest::PayrollTest {
protected:
    void SetUp() override
    {
        fvtest::PayrollTest::SetUp();
        std::filesystem::create_directories(folder + "/forms");
        ASSERT_TRUE(fptest::BuildSampleTemplate(folder + "/forms/W2W3.1PW"));
        std::filesystem::create_directories(folder + "/data/cache");
        app->realKernel = true;
        ASSERT_TRUE(app->Init((Framework("forms") + "\\").c_str(), Framework("data").c_str()));
        uint32_t error = 0;
        entity = CreateVKREntity(&error);
        ASSERT_NE(entity, nullptr);
        set = entity->AddFormSet(&error, "S2026USW2PAY");
        ASSERT_NE(set, nullptr);
        const char* const wages[] = {"52345.00", "41876.50", "61200.00"};
        const char* const federal[] = {"6120.00", "4550.00", "8015.00"};
        for (int i = 0; i < 3; ++i) {
            w2s[i] = set->AddForm(&error, "W2");
            ASSERT_NE(w2s[i], nullptr);
            Set(w2s[i], "WAGES", wages[i]);
            Set(w2s[i], "FEDWH", federal[i]);
        }
        w3 = set->AddForm(&error, "W3");
        ASSERT_NE(w3, nullptr);
        Set(w3, "EIN", "12-3456789");
    }
    void TearDown() override
    {
        // Handles go back from the forms up to the entity, all of them before the base TearDown
        // closes the application. A null is skipped: ADeletedW2LeavesTheTotals clears its own
        // slot, and an assertion that fails in SetUp leaves the later handles null.
        for (IVKRForm* f : {w2s[0], w2s[1], w2s[2], w3})
            if (f != nullptr)
                f->Release();
        if (set != nullptr)
            set->Release();
        if (entity != nullptr)
            entity->Release();
        fvtest::PayrollTest::TearDown();
    }
    static void Set(IVKRForm* form, const char* field, const char* value)
    {
        uint32_t error = 0;
        form->SetFieldValue(&error, field, value, 0);
        EXPECT_EQ(error, 0u) << field;
    }
    void Recalculate()
    {
        uint32_t error = 0;
        set->Recalculate(&error);
        ASSERT_EQ(error, 0u);
    }
    // The W-3's box as the form set holds it (0xDEAD when empty).
    uint32_t Box(const char* id)
    {
        zccForm* form = static_cast<VKRForm*>(w3)->GetForm();
        zpError error(0);
        const uint16_t field = form->GetFieldNumber(error, zctFormID(id));
        form->LockValues(error);
        zccFormValue* v = form->GetValue(error, field, 0, false);
        // A missing value, or one without the has-value flag, yields the marker, so an empty box
        // can't pass for a total of 0. The number is copied out before UnlockValues.
        const uint32_t data = v && v->HasStateFlags(zccFormValue::kStateHasValue) ? v->GetData() : 0xDEADu;
        form->UnlockValues();
        return data;
    }

    IVKREntity* entity = nullptr;
    IVKRFormSet* set = nullptr;
    IVKRForm* w2s[3] = {};
    IVKRForm* w3 = nullptr;
};

TEST_F(VKRRecalculate, TheW3TotalsTheW2sAndFollowsAChange)
{
    Recalculate();
    EXPECT_EQ(Box("TOTFORMS"), 3u);
    // Amounts are held in whole cents: 52345.00 + 41876.50 + 61200.00 = 155421.50, read as
    // 15542150.
    EXPECT_EQ(Box("WAGES"), 15542150u);
    EXPECT_EQ(Box("FEDWH"), 1868500u);
    Set(w2s[1], "WAGES", "42876.50");
    Recalculate();
    EXPECT_EQ(Box("WAGES"), 15642150u);
    EXPECT_EQ(Box("FEDWH"), 1868500u);
}

TEST_F(VKRRecalculate, EveryFormOfTheSetIsCalculatedAgain)
{
    Recalculate();
    // A total put into the W-3 by hand, with no W-2 changed since: the next run puts it right.
    Set(w3, "WAGES", "1.00");
    Recalculate();
    EXPECT_EQ(Box("WAGES"), 15542150u);
}

TEST_F(VKRRecalculate, ADeletedW2LeavesTheTotals)
{
    Recalculate();
    uint32_t error = 0;
    w2s[2]->Delete(&error);
    ASSERT_EQ(error, 0u);
    w2s[2]->Release();
    // Cleared so that TearDown doesn't release the same handle twice.
    w2s[2] = nullptr;
    Recalculate();
    EXPECT_EQ(Box("TOTFORMS"), 2u);
    // The third W-2 carried 61200.00 in wages and 8015.00 withheld, so 94221.50 and 10670.00
    // remain.
    EXPECT_EQ(Box("WAGES"), 15542150u - 6120000u);
    EXPECT_EQ(Box("FEDWH"), 1868500u - 801500u);
}

}  // namespace
