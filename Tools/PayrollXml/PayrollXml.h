// Payroll XML of a made-up employer of any size, for benchmarks and tests.
//
// The host's payroll file (the schema of Samples/Payroll/W2-2026.xml): the
// employer once with the totals a payroll program computes, then one Employee
// record per W-2. The same options give the same bytes on every machine: names,
// numbers and amounts come from a fixed pseudo-random sequence of the seed.
// Amounts are realistic (wages of about 18,000 to 180,000, the social security
// wage base, 6.2% and 1.45% taxes, box 12 codes, one or two state rows); with
// fitLimit every amount is scaled down by one factor so that no total of the
// employer passes the largest amount a money value holds (9,999,999.99).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace fvpayrollxml {

// The largest amount a money value holds, in cents.
inline constexpr int64_t kAmountLimitCents = 999999999;

struct Options {
    uint32_t employees = 2000;
    uint64_t seed = 2026;
    // Every amount scaled down so that the employer's totals stay within the limit.
    bool fitLimit = false;
    // Every amount multiplied by this (before fitLimit), e.g. 3 for a bigger payroll.
    double amountFactor = 1.0;
    // Leave the employer's totals out, as a host that lets the W-3 total them would.
    bool employerTotals = true;
};

// The totals the employer record carries (cents), for checks of what a road made of them.
struct Totals {
    uint32_t w2Count = 0;
    int64_t wages = 0;
    int64_t federalWithholding = 0;
    int64_t socialSecurityWages = 0;
    int64_t socialSecurityTax = 0;
    int64_t medicareWages = 0;
    int64_t medicareTax = 0;
    int64_t stateWages = 0;
    int64_t stateTax = 0;
};

// One employee's main values, for spot checks of what a road made of them.
struct Employee {
    std::string id;
    std::string ssn;
    std::string firstName;
    std::string lastName;
    int64_t wages = 0;
    int64_t federalWithholding = 0;
};

// Writes the XML; answers the totals.
Totals Write(const Options& options, std::ostream& out);
std::string Generate(const Options& options, Totals* totals = nullptr);

// The n-th employee (0-based) of a run with these options, without writing the XML.
Employee EmployeeAt(const Options& options, uint32_t n);

// "12345.67" of cents.
std::string Amount(int64_t cents);

}  // namespace fvpayrollxml
