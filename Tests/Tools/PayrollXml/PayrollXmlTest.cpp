// The payroll XML generator: the same bytes for the same options, totals that are the sums of
// what it wrote, and amounts scaled within the largest amount a value holds when asked.
#include "Tools/PayrollXml/PayrollXml.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

// The sum of every amount of one tag inside the Employee records.
int64_t SumOf(const std::string& xml, const std::string& tag)
{
    int64_t cents = 0;
    const std::string open = "<" + tag + ">";
    for (size_t at = xml.find("<Employee>"); at != std::string::npos; at = xml.find(open, at)) {
        at = xml.find(open, at);
        if (at == std::string::npos)
            break;
        at += open.size();
        const double amount = std::strtod(xml.c_str() + at, nullptr);
        cents += static_cast<int64_t>(amount * 100.0 + 0.5);
    }
    return cents;
}

TEST(PayrollXml, TheSameOptionsGiveTheSameBytesAndOtherSeedsOthers)
{
    fvpayrollxml::Options options;
    options.employees = 50;
    EXPECT_EQ(fvpayrollxml::Generate(options), fvpayrollxml::Generate(options));
    fvpayrollxml::Options other = options;
    other.seed = 7;
    EXPECT_NE(fvpayrollxml::Generate(options), fvpayrollxml::Generate(other));
}

TEST(PayrollXml, TheEmployerTotalsAreTheSumsOfTheEmployees)
{
    fvpayrollxml::Options options;
    options.employees = 300;
    fvpayrollxml::Totals totals;
    const std::string xml = fvpayrollxml::Generate(options, &totals);
    EXPECT_EQ(totals.w2Count, 300u);
    EXPECT_EQ(SumOf(xml, "Wages"), totals.wages);
    EXPECT_EQ(SumOf(xml, "FederalWithholding"), totals.federalWithholding);
    EXPECT_EQ(SumOf(xml, "MedicareTax"), totals.medicareTax);
    EXPECT_NE(xml.find("<W2Count>300</W2Count>"), std::string::npos);
    EXPECT_NE(xml.find("<Wages>" + fvpayrollxml::Amount(totals.wages) + "</Wages>"), std::string::npos);
    // Every SSN is its employee's own; EmployeeAt names the same employee the XML holds.
    std::set<std::string> ssns;
    for (uint32_t n = 0; n < options.employees; ++n)
        ssns.insert(fvpayrollxml::EmployeeAt(options, n).ssn);
    EXPECT_EQ(ssns.size(), 300u);
    const fvpayrollxml::Employee last = fvpayrollxml::EmployeeAt(options, 299);
    EXPECT_NE(xml.find("<SSN>" + last.ssn + "</SSN>"), std::string::npos);
    EXPECT_NE(xml.find("<Wages>" + fvpayrollxml::Amount(last.wages) + "</Wages>"), std::string::npos);
}

TEST(PayrollXml, FittedAmountsKeepEveryTotalWithinTheLargestAmount)
{
    fvpayrollxml::Options options;
    options.employees = 5000;
    fvpayrollxml::Totals plain;
    (void)fvpayrollxml::Generate(options, &plain);
    ASSERT_GT(plain.wages, fvpayrollxml::kAmountLimitCents);
    options.fitLimit = true;
    fvpayrollxml::Totals fitted;
    const std::string xml = fvpayrollxml::Generate(options, &fitted);
    for (const int64_t total : {fitted.wages, fitted.federalWithholding, fitted.socialSecurityWages,
                                fitted.socialSecurityTax, fitted.medicareWages, fitted.medicareTax, fitted.stateWages,
                                fitted.stateTax}) {
        EXPECT_LE(total, fvpayrollxml::kAmountLimitCents);
        EXPECT_GT(total, 0);
    }
    // Scaled down, not cut off: box 1 comes within a cent an employee of the limit.
    EXPECT_GT(fitted.wages, fvpayrollxml::kAmountLimitCents - 5001);
    // Without totals the employer record carries none.
    options.employerTotals = false;
    const std::string bare = fvpayrollxml::Generate(options);
    EXPECT_EQ(bare.find("<W2Count>"), std::string::npos);
    EXPECT_EQ(bare.substr(bare.find("<Employee>")), xml.substr(xml.find("<Employee>")));
}

TEST(PayrollXml, AmountsArePlainDecimalTexts)
{
    EXPECT_EQ(fvpayrollxml::Amount(0), "0.00");
    EXPECT_EQ(fvpayrollxml::Amount(5), "0.05");
    EXPECT_EQ(fvpayrollxml::Amount(999999999), "9999999.99");
    EXPECT_EQ(fvpayrollxml::Amount(-150), "-1.50");
}

}  // namespace
