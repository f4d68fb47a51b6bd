// The sample form set's review before filing over an employer whose second
// W-2 lacks the SSN and has a suffix too long for e-filing, and whose W-3
// box 1 is overridden: the lines the sample
// host prints and scripts/demo checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/SS/Diagnstc/dgCache.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"
#include "Tools/SampleHost/SampleReview.h"

namespace {

using fvtest::FormMLWorld;

constexpr const char* kSampleSet = "S2026USW2PAY";

// What scripts/demo checks, line for line: the missing SSN is an error the
// filing check promotes to severity 2; the override is information; the
// e-file limit fails the filing check.
std::vector<std::string> SampleReviewLines()
{
    return {"category: Errors on the forms", "action: 2 W2[2] EMPSSN: Box a, the employee's SSN, is empty.",
            "category: Overridden amounts",
            "action: 0 W3[0] WAGES: W-3, 1 Wages, tips, other "
            "compensation has been overridden.  To remove your override and restore the program's original "
            "calculation, click on the overridden field on the form displayed below, then select \"Cancel "
            "Override\" from the Edit Menu.",
            "category: Entries too long for e-filing",
            "action: 2 W2[2] EESUFF: The IRS and state taxing authorities limit the number of characters that can "
            "be entered in this field.  The field highlighted below contains 9 characters.  For Electronic Filing, "
            "please shorten your entry to 4 or fewer characters."};
}

class SampleReview : public ::testing::Test {
protected:
    SampleReview() : world({fvtest::ReadTextFile(FV_SAMPLE_TEMPLATE_XML)})
    {
        if (zccValue::GetDefaultTableNumber() == zccValue::kDefaultTable) {
            zpError registered(0);
            zccValue::RegisterDefaultTable(registered);
        }
        entity = world.NewEntity();
        formSet = world.AddFormSet(*entity, kSampleSet);
        const char* ssns[] = {"212-34-5671", "345-67-8912", "456-78-9123"};
        for (uint16_t copy = 1; copy <= 3; ++copy) {
            zccValueForm* w2 = FormMLWorld::AddForm(formSet, "W2", copy);
            FormMLWorld::Set(w2, 1, 0, FormMLWorld::Text(8, ssns[copy - 1]), 0x0001);
        }
        w3 = FormMLWorld::AddForm(formSet, "W3", 0);
    }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        std::string why;
        EXPECT_TRUE(ReviewSampleFormSet(formSet, nullptr, &cache, lines, why)) << why;
        return lines;
    }

    FormMLWorld world;
    std::unique_ptr<zccEntity> entity;
    zccValueFormSet* formSet = nullptr;
    zccValueForm* w3 = nullptr;
    zdgDiagnosticCacheManager cache;
};

TEST_F(SampleReview, TheEmployerTheHostReviews)
{
    std::string why;
    ASSERT_TRUE(PrepareSampleReview(formSet, why)) << why;
    const std::vector<std::string> lines = Lines();
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("345-67"), std::string::npos) << line;
    EXPECT_EQ(lines, SampleReviewLines());
}

TEST_F(SampleReview, ACompleteEmployerHasNothingToReview)
{
    EXPECT_EQ(Lines(), (std::vector<std::string>{}));
}

}  // namespace
