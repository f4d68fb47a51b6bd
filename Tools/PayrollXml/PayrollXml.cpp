// Payroll XML of a made-up employer (see PayrollXml.h).
#include "Tools/PayrollXml/PayrollXml.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>

namespace fvpayrollxml {

namespace {

// splitmix64: each employee's numbers come from its own index, so any one is made alone.
struct Random {
    // Drawing numbers changes nothing but this counter, so two generators that start from the same
    // state give the same sequence.
    uint64_t state;
    uint64_t Next()
    {
        // The counter moves by a fixed step and the mixing works on a copy. Unsigned overflow
        // wraps by definition and is relied on here.
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // [low, high]
    int64_t Between(int64_t low, int64_t high) { return low + int64_t(Next() % uint64_t(high - low + 1)); }
};

// MakeRaw picks by remainder of the table size, so adding or reordering entries changes the people
// an existing seed produces. The same holds for the other tables.
const char* const kFirst[] = {"Harper", "Sasha",  "Tomas",  "Avery", "Jordan", "Riley",   "Morgan", "Casey",
                              "Quinn",  "Rowan",  "Elliot", "Jules", "Marlow", "Sidney",  "Emery",  "Dakota",
                              "Reese",  "Blair",  "Hayden", "Kendall", "Peyton", "Skyler", "Logan",  "Remy"};
const char* const kLast[] = {"Quintero", "Whitford", "Eberhardt", "Lindqvist", "Okafor",  "Delacroix", "Marsh",
                             "Halvorsen", "Tanaka",  "Ferreira",  "Novak",     "Abernathy", "Castellano", "Brandt",
                             "Mendoza",  "Sorensen", "Achebe",    "Kowalski",  "Prescott", "Yamamoto", "Galloway"};
const char* const kStreets[] = {"Juniper Court", "Pine Ridge Road", "Canyon View Drive", "Alder Avenue",
                                "Cascade Lane",  "Deschutes Way",   "Larch Street",      "Obsidian Loop"};
// The state is matched against the codes in kStates; a city whose state has no entry there is
// treated as the first one.
struct City {
    const char* text;
    const char* state;
};
// WA has no entry in kStates, so an employee in Vancouver gets the OR row.
const City kCities[] = {{"Bend, OR 97702", "OR"},    {"Redmond, OR 97756", "OR"}, {"Sisters, OR 97759", "OR"},
                        {"Vancouver, WA 98660", "WA"}, {"Boise, ID 83702", "ID"},  {"Eureka, CA 95501", "CA"}};
struct State {
    const char* code;
    const char* id;
    int rateLow, rateHigh;  // tenths of a percent
};
// Positions matter: entry 0 is the fallback home state, and entries 0 and 1 serve as the second
// state. A rate of 45 means 4.5 percent.
const State kStates[] = {{"OR", "OR-7654321", 45, 90}, {"CA", "CA-112-2334", 10, 80}, {"ID", "ID-000998877", 30, 58}};

constexpr int64_t kSocialSecurityWageBase = 18450000;  // 184,500.00

// One employee before any scaling.
struct Raw {
    // All amounts are whole cents.
    int64_t wages, fedwh, sswages, sstax, medwages, medtax;
    int b12Count;
    const char* b12Code[2];
    int64_t b12Amount[2];
    int stateCount;
    // Points into kStates, which lives as long as the program, so a Raw can be copied freely.
    const State* state[2];
    int64_t stateWages[2], stateTax[2];
    uint32_t first, last, street, number, city;
};

// Depends on the seed and the index alone, so callers make an employee again whenever needed
// instead of storing it. Each draw moves the generator on, so adding, dropping or reordering draws
// changes every value after it.
Raw MakeRaw(uint64_t seed, uint32_t n)
{
    Random r{seed * 0x100000001B3ull ^ (uint64_t(n) + 1) * 0xD6E8FEB86659FD93ull};
    Raw e{};
    e.first = uint32_t(r.Next() % std::size(kFirst));
    e.last = uint32_t(r.Next() % std::size(kLast));
    e.street = uint32_t(r.Next() % std::size(kStreets));
    e.number = uint32_t(r.Between(1, 9999));
    e.city = uint32_t(r.Next() % std::size(kCities));
    // Most wages in the middle, a few high.
    e.wages = r.Between(1800000, 9000000) + (r.Next() % 5 == 0 ? r.Between(0, 9000000) : 0);
    e.fedwh = e.wages * r.Between(80, 180) / 1000;
    // The wage ranges above end at 180,000.00, below this cap, so for now both amounts are equal;
    // the cap takes effect if the ranges are widened.
    e.sswages = std::min(e.wages, kSocialSecurityWageBase);
    // 6.2 percent, with half the divisor added to round to the nearest cent: 1800009 * 62 + 500 is
    // 111601058, which gives 111601 cents. The next tax does the same with 1.45 percent.
    e.sstax = (e.sswages * 62 + 500) / 1000;
    e.medwages = e.wages;
    e.medtax = (e.wages * 145 + 5000) / 10000;
    // Three employees in four get a code D amount of 3 to 8 percent of their wages.
    const uint64_t plan = r.Next() % 4;
    if (plan != 0) {
        e.b12Code[e.b12Count] = "D";
        e.b12Amount[e.b12Count++] = e.wages * r.Between(30, 80) / 1000;
    }
    if (r.Next() % 3 == 0) {
        e.b12Code[e.b12Count] = r.Next() % 2 == 0 ? "DD" : "W";
        // At most 12,000.00, which stays below the lowest wages of 18,000.00. Factor relies on no
        // amount being larger than the wages.
        e.b12Amount[e.b12Count++] = r.Between(50000, 1200000);
    }
    const State* home = &kStates[0];
    // Compared as std::string, because comparing the char pointers would compare addresses and not
    // text.
    for (const State& s : kStates)
        if (std::string(s.code) == kCities[e.city].state)
            home = &s;
    e.state[0] = home;
    e.stateCount = 1;
    e.stateWages[0] = e.wages;
    if (r.Next() % 7 == 0) {
        // The second state is always a different one: CA, or OR for those at home in CA.
        e.state[1] = home == &kStates[1] ? &kStates[0] : &kStates[1];
        e.stateCount = 2;
        e.stateWages[1] = e.wages * r.Between(100, 500) / 1000;
        // The home state gets the remainder, so the two parts add up to the wages exactly:
        // 50,000.00 at 300 per thousand splits into 15,000.00 and 35,000.00.
        e.stateWages[0] = e.wages - e.stateWages[1];
    }
    for (int i = 0; i < e.stateCount; ++i)
        e.stateTax[i] = e.stateWages[i] * r.Between(e.state[i]->rateLow, e.state[i]->rateHigh) / 1000;
    return e;
}

// The factor every raw amount is multiplied by.
double Factor(const Options& options)
{
    // Zero or a negative factor means unscaled.
    double factor = options.amountFactor > 0 ? options.amountFactor : 1.0;
    if (!options.fitLimit)
        return factor;
    // Wages bound every box: no amount of an employee passes them, and box 5 is them.
    long double wages = 0;
    // Makes every employee once just to add up the wages, so with fitLimit a single call costs a
    // full pass.
    for (uint32_t n = 0; n < options.employees; ++n)
        wages += (long double)MakeRaw(options.seed, n).wages;
    wages *= factor;
    // The factor is only ever lowered. If the scaled wages come to twice the limit, a factor of 2
    // drops to about 1.
    if (wages > (long double)kAmountLimitCents)
        factor *= double((long double)kAmountLimitCents / wages);
    return factor;
}

// Rounded down, so that the scaled totals stay at or under the scaled raw totals.
int64_t Scale(int64_t cents, double factor)
{
    // A factor of exactly 1 skips floating point and keeps the cents as they are. Otherwise 1001
    // cents at 0.5 become 500.
    return factor == 1.0 ? cents : int64_t(std::floor((long double)cents * (long double)factor));
}

// Index 0 gives 100-10-0001. At index 9999 the serial starts again and the group moves on, giving
// 100-11-0001.
std::string Ssn(uint32_t n)
{
    // Distinct for every index below 444 million: serial, group and area in turn.
    const uint32_t serial = n % 9999 + 1, group = (n / 9999) % 89 + 10, area = (n / (9999u * 89u)) % 500 + 100;
    char text[16];
    std::snprintf(text, sizeof text, "%03u-%02u-%04u", area, group, serial);
    return text;
}

// Numbered from one, so index 0 is E-000001. Six digits is a minimum width; larger numbers simply
// get longer.
std::string EmployeeID(uint32_t n)
{
    char text[16];
    std::snprintf(text, sizeof text, "E-%06u", n + 1);
    return text;
}

const char kEIN[] = "98-7654321";
const char kEmployer[] = "Bramblewood Outfitters LLC";
const char kEmployerAddress[] = "2200 Alder Avenue";
const char kEmployerCity[] = "Bend, OR 97701";

}  // namespace

// The sign is printed apart from the digits, because -50 cents has a whole part of 0 that would
// lose it: the result is "-0.50".
std::string Amount(int64_t cents)
{
    char text[32];
    // Division truncates toward zero, so -1234 splits into -12 and -34, and each part is made
    // positive before printing.
    const int64_t whole = cents / 100, part = cents % 100;
    std::snprintf(text, sizeof text, "%s%" PRId64 ".%02" PRId64, cents < 0 ? "-" : "", whole < 0 ? -whole : whole,
                  part < 0 ? -part : part);
    return text;
}

// Gives the same figures Write puts out for this index, since both use Factor, MakeRaw and Scale.
// With fitLimit each call goes over all employees.
Employee EmployeeAt(const Options& options, uint32_t n)
{
    const double factor = Factor(options);
    const Raw e = MakeRaw(options.seed, n);
    return Employee{EmployeeID(n),        Ssn(n), kFirst[e.first], std::string(kLast[e.last]) + "-" + std::to_string(n + 1),
                    Scale(e.wages, factor), Scale(e.fedwh, factor)};
}

// Makes each employee twice, once for the totals and once for its record, so memory use does not
// grow with the number of employees.
Totals Write(const Options& options, std::ostream& out)
{
    const double factor = Factor(options);
    // The totals first: the employer record comes before the employees.
    Totals t;
    t.w2Count = options.employees;
    for (uint32_t n = 0; n < options.employees; ++n) {
        const Raw e = MakeRaw(options.seed, n);
        // Adds amounts that are already scaled, so the totals match the sum of the printed figures
        // to the cent. Scaling the raw sum could differ, as each amount is rounded down on its
        // own.
        t.wages += Scale(e.wages, factor);
        t.federalWithholding += Scale(e.fedwh, factor);
        t.socialSecurityWages += Scale(e.sswages, factor);
        t.socialSecurityTax += Scale(e.sstax, factor);
        t.medicareWages += Scale(e.medwages, factor);
        t.medicareTax += Scale(e.medtax, factor);
        for (int i = 0; i < e.stateCount; ++i) {
            t.stateWages += Scale(e.stateWages[i], factor);
            t.stateTax += Scale(e.stateTax[i], factor);
        }
    }
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!-- A made-up employer of "
        << options.employees
        << " employees (generated; every name, number and amount is invented). -->\n"
           "<PayrollData version=\"2026\">\n  <Employer>\n    <EIN>"
        << kEIN << "</EIN>\n    <Name>" << kEmployer << "</Name>\n    <Address>" << kEmployerAddress
        << "</Address>\n    <City>" << kEmployerCity
        << "</City>\n    <Contact>Morgan Vale</Contact>\n    <Telephone>541-555-0142</Telephone>\n"
           "    <Email>payroll@bramblewood.example</Email>\n";
    // Leaving the totals out of the XML does not affect the returned ones.
    if (options.employerTotals)
        out << "    <W2Count>" << t.w2Count << "</W2Count>\n    <Wages>" << Amount(t.wages)
            << "</Wages>\n    <FederalWithholding>" << Amount(t.federalWithholding)
            << "</FederalWithholding>\n    <SocialSecurityWages>" << Amount(t.socialSecurityWages)
            << "</SocialSecurityWages>\n    <SocialSecurityTax>" << Amount(t.socialSecurityTax)
            << "</SocialSecurityTax>\n    <MedicareWages>" << Amount(t.medicareWages)
            << "</MedicareWages>\n    <MedicareTax>" << Amount(t.medicareTax) << "</MedicareTax>\n    <StateWages>"
            << Amount(t.stateWages) << "</StateWages>\n    <StateTax>" << Amount(t.stateTax) << "</StateTax>\n";
    out << "  </Employer>\n";
    // Reused for every employee, so its buffer need not grow anew for each record.
    std::string record;
    for (uint32_t n = 0; n < options.employees; ++n) {
        const Raw e = MakeRaw(options.seed, n);
        // The suffix makes every last name unique, and EmployeeAt must build it the same way.
        const std::string last = std::string(kLast[e.last]) + "-" + std::to_string(n + 1);
        record.clear();
        record += "  <Employee>\n    <EmployeeID>" + EmployeeID(n) + "</EmployeeID>\n    <SSN>" + Ssn(n) +
                  "</SSN>\n    <EmployerEIN>" + kEIN + "</EmployerEIN>\n    <EmployerName>" + kEmployer +
                  "</EmployerName>\n    <EmployerAddress>" + kEmployerAddress +
                  "</EmployerAddress>\n    <EmployerCity>" + kEmployerCity + "</EmployerCity>\n    <FirstName>" +
                  kFirst[e.first] + "</FirstName>\n    <LastName>" + last + "</LastName>\n    <Name>" +
                  kFirst[e.first] + " " + last + "</Name>\n    <Address>" + std::to_string(e.number) + " " +
                  kStreets[e.street] + "</Address>\n    <City>" + kCities[e.city].text + "</City>\n    <Wages>" +
                  Amount(Scale(e.wages, factor)) + "</Wages>\n    <FederalWithholding>" +
                  Amount(Scale(e.fedwh, factor)) + "</FederalWithholding>\n    <SocialSecurityWages>" +
                  Amount(Scale(e.sswages, factor)) + "</SocialSecurityWages>\n    <SocialSecurityTax>" +
                  Amount(Scale(e.sstax, factor)) + "</SocialSecurityTax>\n    <MedicareWages>" +
                  Amount(Scale(e.medwages, factor)) + "</MedicareWages>\n    <MedicareTax>" +
                  Amount(Scale(e.medtax, factor)) + "</MedicareTax>\n";
        // The retirement mark follows from a code D entry, so the two cannot contradict each
        // other.
        bool plan = false;
        for (int i = 0; i < e.b12Count; ++i)
            plan = plan || std::string(e.b12Code[i]) == "D";
        if (plan)
            record += "    <RetirementPlan>Y</RetirementPlan>\n";
        for (int i = 0; i < e.b12Count; ++i)
            record += std::string("    <Box12><Code>") + e.b12Code[i] + "</Code><Amount>" +
                      Amount(Scale(e.b12Amount[i], factor)) + "</Amount></Box12>\n";
        for (int i = 0; i < e.stateCount; ++i)
            record += std::string("    <StateRow><State>") + e.state[i]->code + "</State><StateID>" + e.state[i]->id +
                      "</StateID><StateWages>" + Amount(Scale(e.stateWages[i], factor)) + "</StateWages><StateTax>" +
                      Amount(Scale(e.stateTax[i], factor)) + "</StateTax></StateRow>\n";
        record += "  </Employee>\n";
        out << record;
    }
    out << "</PayrollData>\n";
    return t;
}

// Holds the whole document in memory, so Write on a stream suits large employers better. Pass null
// when the totals are not needed.
std::string Generate(const Options& options, Totals* totals)
{
    std::ostringstream out;
    const Totals t = Write(options, out);
    if (totals != nullptr)
        *totals = t;
    return out.str();
}

}  // namespace fvpayrollxml
