// The sample W-3 totals its employer's W-2 copies when its section runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace {

using fvtest::FormMLWorld;

// Builds one employer's form set with three W-2 copies and a W-3, runs the W-3's calculation
// through a real queue and compares its boxes with sums worked out by hand. The suite loads the
// sample template once, while each test gets its own queue, entity and forms. Values go in through
// Put and come back through Data, and CalculateW3 must run between the two for the totals to
// reflect the input.
struct Employee {
    uint32_t wages, fedwh, sstax, medtax;
    uint32_t state[2];
    const char* codes[2];
    uint32_t amounts[2];
};

// Three employees whose boxes add up to the employer's totals.
const Employee kEmployees[] = {
    {5200000, 600000, 322400, 75400, {200000, 100000}, {"D", "C"}, {300000, 40000}},
    {6142150, 768500, 380813, 89061, {330500, 0}, {"E", ""}, {250000, 0}},
    {4200000, 500000, 260400, 60900, {300000, 0}, {"", ""}, {0, 0}},
};

class W3Totals : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite()
    {
        StartWorld({fvtest::ReadTextFile(std::string(FV_FIXTURES_DIR) + "/../../Samples/Templates/W2W3.xml")});
        // Registers the default value table only while the default number is still kDefaultTable,
        // so a table already chosen in this process is kept.
        if (zccValue::GetDefaultTableNumber() == zccValue::kDefaultTable) {
            zpError registered(0);
            zccValue::RegisterDefaultTable(registered);
        }
    }
    static void TearDownTestSuite()
    {
        zCalcCodeInterpreter::DestroyShared();
        FormMLSuite::TearDownTestSuite();
    }
    void SetUp() override
    {
        zpError error(0);
        queue = std::make_unique<zCalcQueue>(error, nullptr, nullptr);
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, "S2026USW2PAY");
        sections = queue->AddFormSetCodeSections(error, set);
        // Stops the setup here on failure, before the loop below uses the form set.
        ASSERT_TRUE(error.IsOK());
        for (uint16_t n = 1; n <= 3; ++n) {
            zccForm* w2 = FormMLWorld::AddForm(set, "W2", n);
            const Employee& e = kEmployees[n - 1];
            Put(w2, "WAGES", 0, e.wages);
            Put(w2, "FEDWH", 0, e.fedwh);
            Put(w2, "SSWAGES", 0, e.wages);
            Put(w2, "SSTAX", 0, e.sstax);
            Put(w2, "MEDWAGES", 0, e.wages);
            Put(w2, "MEDTAX", 0, e.medtax);
            for (uint16_t row = 1; row <= 2; ++row) {
                // A zero state tax means no row at all, so the second and third employees fill
                // only row 1 and contribute half their wages once.
                if (e.state[row - 1] != 0) {
                    Put(w2, "STWAGES", row, e.wages / 2);
                    Put(w2, "STTAX", row, e.state[row - 1]);
                }
                if (*e.codes[row - 1] != 0) {
                    FormMLWorld::Set(w2, Field(w2, "B12CODE"), row, FormMLWorld::Text(7, e.codes[row - 1]));
                    Put(w2, "B12AMT", row, e.amounts[row - 1]);
                }
            }
            w2s[n - 1] = w2;
        }
        w3 = FormMLWorld::AddForm(set, "W3", 0);
        for (zccForm* f : {w2s[0], w2s[1], w2s[2], w3})
            sections->GetLists().AddList(error, f, 0, 1);
        ASSERT_TRUE(error.IsOK()) << error.GetCode();
    }
    // The queue goes before the entity whose form set it was given. The form and section pointers
    // are not deleted here.
    void TearDown() override
    {
        queue.reset();
        entity.reset();
    }

    static uint16_t Field(zccForm* form, const char* id)
    {
        zpError error(0);
        return form->GetFieldNumber(error, zctFormID(id));
    }
    static void Put(zccForm* form, const char* id, uint16_t row, uint32_t cents)
    {
        FormMLWorld::Set(form, Field(form, id), row, FormMLWorld::Number(11, cents));
    }
    // Returns 0xDEAD when the box holds no value, which keeps an absent total apart from a
    // computed zero. The data is read before the values are unlocked.
    static uint32_t Data(zccForm* form, const char* id)
    {
        zpError error(0);
        form->LockValues(error);
        zccFormValue* v = form->GetValue(error, Field(form, id), 0, false);
        uint32_t data = v && v->HasStateFlags(zccFormValue::kStateHasValue) ? v->GetData() : 0xDEADu;
        form->UnlockValues();
        return data;
    }
    void CalculateW3()
    {
        zpError error(0);
        // Only the W-3 is queued; the W-2 copies supply their values without being queued
        // themselves.
        queue->EnqueueForm(error, w3);
        zccForm* done = nullptr;
        queue->CalculateAll(error, done, 1, 0);
        ASSERT_TRUE(error.IsOK()) << error.GetCode();
    }

    std::unique_ptr<zCalcQueue> queue;
    zccValueFormSet* set = nullptr;
    zCalcFormSetCodeSections* sections = nullptr;
    zccForm* w2s[3] = {};
    zccForm* w3 = nullptr;
};

TEST_F(W3Totals, EveryBoxTotalsTheEmployersW2s)
{
    CalculateW3();
    EXPECT_EQ(Data(w3, "TOTFORMS"), 3u);
    EXPECT_EQ(Data(w3, "WAGES"), 15542150u);
    EXPECT_EQ(Data(w3, "FEDWH"), 1868500u);
    EXPECT_EQ(Data(w3, "SSWAGES"), 15542150u);
    EXPECT_EQ(Data(w3, "SSTAX"), 963613u);
    EXPECT_EQ(Data(w3, "MEDWAGES"), 15542150u);
    EXPECT_EQ(Data(w3, "MEDTAX"), 225361u);
    // Half of each employee's wages per filled row: 2 x 2600000 + 3071075 + 2100000 = 10371075.
    EXPECT_EQ(Data(w3, "STWAGES"), 10371075u);  // both state rows
    EXPECT_EQ(Data(w3, "STTAX"), 930500u);
    EXPECT_EQ(Data(w3, "DEFCOMP"), 550000u);  // codes D and E, not C
    EXPECT_EQ(Data(w3, "SSTIPS"), 0xDEADu);   // no W-2 has tips
}

TEST_F(W3Totals, AChangedW2ChangesTheTotalWhenTheW3RunsAgain)
{
    CalculateW3();
    // Raises one copy by 100000, so 15542150 becomes 15642150. A run that added to the earlier
    // total instead of replacing it would give about twice that.
    Put(w2s[1], "WAGES", 0, 6242150);
    CalculateW3();
    EXPECT_EQ(Data(w3, "WAGES"), 15642150u);
    EXPECT_EQ(Data(w3, "TOTFORMS"), 3u);
}

}  // namespace
