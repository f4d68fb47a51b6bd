// Counting the forms that a save filter keeps.
#include "Src/High/CC/CoreCopy/ccSavFlt.h"

#include <set>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Tests/Src/High/CC/CoreIO/ccTestForms.h"

namespace {

// Test filter that answers from a fixed set of numbers, or accepts everything when all is true,
// and records each number it is asked about.
class KeepNumbers : public zccFormSaveFilter {
public:
    explicit KeepNumbers(std::set<uint16_t> numbers, bool all = false) : numbers(std::move(numbers)), all(all) {}
    int Accepts(uint16_t formNumber) const override
    {
        asked.push_back(formNumber);
        return all || numbers.count(formNumber) != 0 ? 1 : 0;
    }
    std::set<uint16_t> numbers;
    bool all;
    // Mutable because Accepts is const, yet must log its calls; the order of entries is the order
    // in which the list was walked.
    mutable std::vector<uint16_t> asked;
};

} // namespace

TEST(SaveFilterTest, CountsTheFormsItKeepsInListOrder)
{
    zpError err(0);
    zccEntityList list(err, nullptr, nullptr);
    zccEntity entity(err, &list, nullptr);
    TestFormSet* formSet = new TestFormSet(err, &entity, "FS");
    formSet->Add("W2", 1);
    formSet->Add("W2", 2);
    formSet->Add("W3", 0);
    // A form number above 65535 is asked by its low 16 bits.
    TestForm* high = formSet->Add("W4", 0);
    // The number changes while the form is out of the list. Re-adding puts it last, and 0x10002
    // (65538) reaches the filter as 2, the same number as the second W2 form, so the set {2}
    // counts two forms.
    formSet->RemoveForm(err, high);
    high->SetFormNumber(0x10002);
    formSet->AddForm(err, high);
    ASSERT_EQ(err.GetCode(), 0);

    struct Case {
        const char* what;
        KeepNumbers filter;
        uint16_t count;
    };
    Case cases[] = {
        {"everything", KeepNumbers({}, true), 4},
        {"nothing", KeepNumbers({}), 0},
        {"two of them", KeepNumbers({1, 3}), 2},
        {"the high number", KeepNumbers({2}), 2},
    };
    // By reference, so that the numbers asked stay in cases[0].filter for the check after the
    // loop; a copy would take them away.
    for (Case& c : cases)
        EXPECT_EQ(c.filter.CountAcceptedForms(formSet->GetFormList()), c.count) << c.what;
    EXPECT_EQ(cases[0].filter.asked, (std::vector<uint16_t>{1, 2, 3, 2}));

    zpMoveableArrayList empty;
    EXPECT_EQ(KeepNumbers({}, true).CountAcceptedForms(empty), 0);
}
