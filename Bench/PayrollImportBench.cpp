// The host's payroll import: a generated payroll file of 2,000 and of 20,000
// employees through VKRFormSet::ImportPayrollData into an empty form set of
// the sample templates, beside building the same 2,000 W-2s through the
// host's entity objects (SetFieldValue per box). Goals: 20,000 within 12x
// the time of 2,000, and the 2,000-employee import within 4x the entity
// objects' road. The generator's payroll file of 2,000 employees through the
// same import beside a bare libxml2 parse of the same bytes: within 20x.
#include <benchmark/benchmark.h>

#include <libxml/parser.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "App/Logger/Logger.h"
#include "Bench/RatioReport.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Harness.h"
#include "Tests/App/Payroll/MockHost.h"
#include "Tools/PayrollXml/PayrollXml.h"

namespace {

constexpr const char* kFormSetId = "S2026USW2PAY";

struct Employee {
    std::string ssn, first, last, wages, federal, ss, ssTax, medicare, medTax, code, amount, state, stateWages, stateTax;
};

// Formats an amount of zero or more. Whole cents keep it exact: 2500037 gives "25000.37", and 5
// gives "0.05" thanks to the two-digit padding.
std::string Cents(long cents)
{
    char text[24];
    std::snprintf(text, sizeof text, "%ld.%02ld", cents / 100, cents % 100);
    return text;
}

// Builds an employee from i alone, so the imported XML and the entity objects' road describe the
// same people.
Employee Make(int i)
{
    char ssn[16];
    // The three parts repeat with different periods, which keeps the numbers distinct over all
    // 20,000 employees: i = 0 gives 200-10-0000 and i = 10,000 gives 200-42-0000.
    std::snprintf(ssn, sizeof ssn, "%03d-%02d-%04d", 200 + i % 400, 10 + i % 89, i % 10000);
    // In cents: 25,000.00 for the first employee and 37 cents more for each one after. The taxes
    // below multiply before they divide, since 62 / 1000 alone would be 0 in integers: 2500000 *
    // 62 / 1000 is 155000, or 1550.00.
    const long wages = 2500000 + 37L * i;
    // The values are matched to Employee's members by position. All of them are strings, so a
    // swapped pair would still compile; keep both orders the same.
    return Employee{ssn,
                    "Pat",
                    "Employee" + std::to_string(i),
                    Cents(wages),
                    Cents(wages / 9),
                    Cents(wages),
                    Cents(wages * 62 / 1000),
                    Cents(wages),
                    Cents(wages * 145 / 10000),
                    "D",
                    Cents(150000 + i),
                    "OR",
                    Cents(wages),
                    Cents(wages / 20)};
}

// Values are inserted without XML escaping, which works because Make yields only letters, digits,
// dots and hyphens. A value with an ampersand or an angle bracket would need escaping.
std::string PayrollXml(int employees)
{
    std::string xml = "<PayrollData><Employer><EIN>98-7654321</EIN><Name>Bench Employer LLC</Name>"
                      "<Address>1 Main Street</Address><City>Bend, OR 97701</City></Employer>";
    for (int i = 0; i < employees; ++i) {
        const Employee e = Make(i);
        xml += "<Employee><EmployeeID>E" + std::to_string(i) + "</EmployeeID><SSN>" + e.ssn +
               "</SSN><EmployerEIN>98-7654321</EmployerEIN><EmployerName>Bench Employer LLC</EmployerName><FirstName>" +
               e.first + "</FirstName><LastName>" + e.last + "</LastName><Name>" + e.first + " " + e.last +
               "</Name><Wages>" + e.wages + "</Wages><FederalWithholding>" + e.federal +
               "</FederalWithholding><SocialSecurityWages>" + e.ss + "</SocialSecurityWages><SocialSecurityTax>" +
               e.ssTax + "</SocialSecurityTax><MedicareWages>" + e.medicare + "</MedicareWages><MedicareTax>" +
               e.medTax + "</MedicareTax><Box12><Code>" + e.code + "</Code><Amount>" + e.amount +
               "</Amount></Box12><StateRow><State>" + e.state + "</State><StateWages>" + e.stateWages +
               "</StateWages><StateTax>" + e.stateTax + "</StateTax></StateRow></Employee>";
    }
    return xml + "</PayrollData>";
}

// Starts the payroll library once for the benchmarks that need it. harness is the first member, so
// it exists before the constructor body creates the app.
struct Library {
    std::unique_ptr<fvplatform::Harness> harness = std::make_unique<fvplatform::Harness>();
    std::unique_ptr<fvtest::TestPayrollApp> app;
    std::string data;
    std::string failure;

    // Notes a problem in failure instead of throwing; users must find failure empty before they
    // touch the library.
    Library()
    {
        // Discards the log lines, so that writing them does not add to the times.
        fvlog::SetLogSink([](const std::string&) {});
        char pattern[] = "/tmp/PayrollImportBenchXXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            failure = "no data folder";
            // Leaves app null, which the destructor allows for.
            return;
        }
        data = pattern;
        std::filesystem::create_directories(data + "/cache");
        app = std::make_unique<fvtest::TestPayrollApp>();
        // Set before InitInstance, so the app starts up with this choice already made.
        app->realKernel = true;
        app->InitInstance();
        // The library takes framework-style paths, so both host paths are converted; the template
        // folder is passed with a trailing backslash.
        const std::string forms = fvplatform::ToFrameworkPath(FV_SAMPLE_TEMPLATES_DIR) + "\\";
        if (!app->Init(forms.c_str(), fvplatform::ToFrameworkPath(data).c_str()))
            failure = "the library did not start";
    }
    // Takes things down in reverse: documents, app, window, harness, and the data folder last.
    // harness is reset by hand because, as a member, it would otherwise outlive this body and the
    // folder with it.
    ~Library()
    {
        if (app) {
            app->CloseAllDocuments();
            app->ExitInstance();
            // Destroys the main window only if it still has a handle after ExitInstance.
            if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
                app->m_pMainWnd->DestroyWindow();
            app.reset();
        }
        harness.reset();
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }
};

// The first call starts the library. Benchmarks make it before their loops, so the start is not
// timed.
Library& TheLibrary()
{
    static Library library;
    return library;
}

// One entity with the form set; the caller releases both.
bool NewFormSet(IVKREntity*& entity, IVKRFormSet*& set)
{
    uint32_t error = 0;
    entity = CreateVKREntity(&error);
    // A missing entity leads to a null set, so the one test on set covers both steps.
    set = entity != nullptr ? entity->AddFormSet(&error, kFormSetId) : nullptr;
    return set != nullptr;
}

// Asks for one copy more than expected, so a surplus shows: with upTo 2,000 it returns 2,001 if
// that copy exists. It stops at the first missing number, so a gap gives a low count.
int CountW2s(IVKRFormSet* set, int upTo)
{
    int n = 0;
    for (int copy = 1; copy <= upTo + 1; ++copy) {
        uint32_t error = 0;
        IVKRForm* form = set->GetForm(&error, "W2", copy);
        if (form == nullptr)
            break;
        // Each form is released at once, since only its existence matters.
        form->Release();
        ++n;
    }
    return n;
}

// Each iteration imports xml into a new form set and checks that every W-2 is there (and, when
// clean, that the import said nothing).
void TimeImports(benchmark::State& state, const std::string& xml, int employees, bool clean)
{
    Library& library = TheLibrary();
    if (!library.failure.empty()) {
        state.SkipWithError(library.failure.c_str());
        return;
    }
    for (auto _ : state) {
        // Only the import itself is timed; creating the form set, counting the copies and
        // releasing everything happen with the clock stopped.
        state.PauseTiming();
        IVKREntity* entity = nullptr;
        IVKRFormSet* set = nullptr;
        if (!NewFormSet(entity, set)) {
            state.SkipWithError("no form set");
            return;
        }
        state.ResumeTiming();
        uint32_t error = 0;
        char* messages = nullptr;
        set->ImportPayrollData(&error, &messages, xml.c_str(), "2026");
        state.PauseTiming();
        // Noted before the text is freed. A null pointer means the import had nothing to say;
        // otherwise the caller frees the text with std::free.
        const bool quiet = messages == nullptr;
        std::free(messages);
        // An error code fails either kind of run, while messages fail only a clean one.
        if (error != 0 || (clean && !quiet) || CountW2s(set, employees) != employees)
            state.SkipWithError("the import did not make every W-2");
        set->Release();
        entity->Release();
        state.ResumeTiming();
    }
    state.counters["employees"] = employees;
    state.counters["bytes"] = double(xml.size());
}

void BM_ImportPayroll(benchmark::State& state)
{
    const int employees = int(state.range(0));
    // The XML is generated before TimeImports starts its loop. Messages are tolerated for this
    // file, so only the error code and the number of copies decide.
    TimeImports(state, PayrollXml(employees), employees, false);
}
// One iteration per repetition, so each of the three repetitions reports the time of a single
// import.
BENCHMARK(BM_ImportPayroll)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The generator's file (amounts fitted to the amount limit, as the payroll roads use it).
const std::string& GeneratedPayroll(int employees)
{
    static std::map<int, std::string> files;
    // Creates an empty string for a new size, and empty means not generated yet. References into a
    // std::map stay valid when other sizes are added, so the returned one can be kept.
    std::string& xml = files[employees];
    if (xml.empty()) {
        fvpayrollxml::Options options;
        options.employees = uint32_t(employees);
        options.fitLimit = true;
        xml = fvpayrollxml::Generate(options);
    }
    return xml;
}

void BM_ImportGeneratedPayroll(benchmark::State& state)
{
    const int employees = int(state.range(0));
    TimeImports(state, GeneratedPayroll(employees), employees, true);
}
// The fixed count becomes part of the run's name, "/iterations:3", which main looks up; change the
// two together.
BENCHMARK(BM_ImportGeneratedPayroll)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: the same bytes parsed into a libxml2 tree and freed.
void BM_LibXml2Parse(benchmark::State& state)
{
    // The same cached string as the import above uses for this size, so the two times can be set
    // against each other.
    const std::string& xml = GeneratedPayroll(int(state.range(0)));
    for (auto _ : state) {
        // XML_PARSE_NONET keeps the parser off the network; the null encoding leaves libxml2 to
        // detect it from the bytes.
        xmlDocPtr document = xmlReadMemory(xml.data(), int(xml.size()), "payroll.xml", nullptr, XML_PARSE_NONET);
        if (document == nullptr || xmlDocGetRootElement(document) == nullptr) {
            state.SkipWithError("the payroll file does not parse");
            break;
        }
        // Freed inside the loop, so building the tree and releasing it are both timed.
        xmlFreeDoc(document);
    }
}
BENCHMARK(BM_LibXml2Parse)->Arg(2000)->Unit(benchmark::kMillisecond);

// Reports success as a bool so that calls can be chained with &&, which stops at the first
// failure. Row 0 serves the single fields; the box 12 and state fields below use row 1.
bool Set(IVKRForm* form, const char* field, const std::string& value, int32_t row = 0)
{
    uint32_t error = 0;
    form->SetFieldValue(&error, field, value.c_str(), row);
    return error == 0;
}

void BM_BuildThroughEntityObjects(benchmark::State& state)
{
    Library& library = TheLibrary();
    if (!library.failure.empty()) {
        state.SkipWithError(library.failure.c_str());
        return;
    }
    const int employees = int(state.range(0));
    // The people are made before the loop, so formatting their values is not timed.
    std::vector<Employee> people;
    for (int i = 0; i < employees; ++i)
        people.push_back(Make(i));
    for (auto _ : state) {
        state.PauseTiming();
        IVKREntity* entity = nullptr;
        IVKRFormSet* set = nullptr;
        if (!NewFormSet(entity, set)) {
            state.SkipWithError("no form set");
            return;
        }
        state.ResumeTiming();
        bool ok = true;
        IVKRForm* w3 = set->AddForm(nullptr, "W3");
        // The null test comes first, so no field is set on a form that was not created.
        ok = w3 != nullptr && Set(w3, "EIN", "98-7654321") && Set(w3, "ERNAME", "Bench Employer LLC") &&
             Set(w3, "ERADDR", "1 Main Street") && Set(w3, "ERCITY", "Bend, OR 97701");
        if (w3 != nullptr)
            w3->Release();
        for (const Employee& e : people) {
            IVKRForm* w2 = set->AddForm(nullptr, "W2");
            // Once ok is false it stays false: later forms are still added and released, but their
            // fields are skipped.
            ok = ok && w2 != nullptr && Set(w2, "EMPSSN", e.ssn) && Set(w2, "EIN", "98-7654321") &&
                 Set(w2, "ERNAME", "Bench Employer LLC") && Set(w2, "EEFNAME", e.first) &&
                 Set(w2, "EELNAME", e.last) && Set(w2, "EENAME", e.first + " " + e.last) && Set(w2, "WAGES", e.wages) &&
                 Set(w2, "FEDWH", e.federal) && Set(w2, "SSWAGES", e.ss) && Set(w2, "SSTAX", e.ssTax) &&
                 Set(w2, "MEDWAGES", e.medicare) && Set(w2, "MEDTAX", e.medTax) && Set(w2, "B12CODE", e.code, 1) &&
                 Set(w2, "B12AMT", e.amount, 1) && Set(w2, "STATE", e.state, 1) &&
                 Set(w2, "STWAGES", e.stateWages, 1) && Set(w2, "STTAX", e.stateTax, 1);
            // Gives back only this loop's reference; the form stays in the set, where CountW2s
            // finds it afterwards.
            if (w2 != nullptr)
                w2->Release();
        }
        state.PauseTiming();
        // Combines both checks, since each field may have been set without error while a copy is
        // still missing from the set.
        if (!ok || CountW2s(set, employees) != employees)
            state.SkipWithError("the entity objects did not make every W-2");
        set->Release();
        entity->Release();
        state.ResumeTiming();
    }
    state.counters["employees"] = employees;
}
BENCHMARK(BM_BuildThroughEntityObjects)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv)
{
    return benchratio::Main(argc, argv, [](const benchratio::Collector& runs) {
        // The run names must match the registered ones exactly, including the iteration suffix.
        // Both runs handle the same file, so the unit counts are 1: an import of 100 ms beside a
        // parse of 10 ms gives 10, within the 20.
        benchratio::PrintRatio("payroll import over a libxml2 parse of the same file, 2,000 employees",
                               benchratio::PerUnitRatio(runs, "BM_ImportGeneratedPayroll/2000/iterations:3", 1,
                                                        "BM_LibXml2Parse/2000", 1),
                               20.0);
    });
}
