// The roads a user runs on the bundled sample form set, at real employer sizes.
//
// Each size's payroll XML comes from the generator (Tools/PayrollXml, amounts
// scaled so that the totals stay within the largest amount a value holds);
// each road runs as the user runs it, one process per tool, so that its time
// and its peak memory (the process's maximum resident size) are the road's
// alone:
//   host        SampleHost --payroll: ImportPayrollData through the automation
//               viewer to the employee copies' and the W-3's PDFs, then the
//               entity's own import twice;
//   efile       EFileConvert xml to the data file, then EFileConvert to the e-file;
//   xml-to-pdf  SampleHost --xml-to-pdf: import, calculate, the W-2s' PDF;
//   mef         SampleHost --xml-to-mef: import and calculate, then the employer
//               read through the data model, written as MeF XML and read back.
// Every run checks what it made (the W-2s, the RW records, the pages, the MeF
// W-2s) before its time counts. After the runs one line per road and size
// gives the time per employee and the peak memory per employee over the
// smallest size's, beside their goals (fvbench::Ratio): time within 1.2x,
// memory per employee at the largest size no more than at the smallest.
//
// Sizes: --sizes=2000,20000,60000 or FV_PAYROLL_ROAD_SIZES (the argument wins).
// A form set holds at most 65,535 forms (16-bit copy numbers in the stored form
// record, a 16-bit count in the form-set section's stream map and in the form
// lists) and every value form of a process takes one of 65,534 text-table
// numbers (16-bit, kept in every text value and in the stored form record);
// a payroll XML of outside data is read up to 64 MiB. So about 65,000
// employees is the largest employer these roads take; a size past that runs,
// and reports the tools' refusal (with its coded error) as a road not measured.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Bench/BenchRatio.h"
#include "Tools/PayrollXml/PayrollXml.h"

extern char** environ;

namespace {

constexpr double kTimeGoal = 1.2;
constexpr double kMemoryGoal = 1.0;

struct Run {
    double seconds = 0;
    double peakKB = 0;
    bool ok = false;
    std::string why;
};

// Road name -> size -> what its run gave.
std::map<std::string, std::map<uint32_t, Run>> gRuns;
std::vector<uint32_t> gSizes;
std::string gRoot;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One tool run: its output in out, its time and peak memory added to run. False when it failed.
bool Spawn(const std::vector<std::string>& args, const std::string& out, Run& run)
{
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, (out + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        run.why = args[0] + ": " + std::strerror(spawned);
        return false;
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid) {
        run.why = args[0] + ": no exit status";
        return false;
    }
    run.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKB = std::max(run.peakKB, double(usage.ru_maxrss));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string first = ReadText(out + ".err").substr(0, 300);
        std::replace(first.begin(), first.end(), '\n', ' ');
        run.why = std::filesystem::path(args[0]).filename().string() + " exited " +
                  std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) + ": " + first;
        return false;
    }
    return true;
}

// The page count qpdf reads, or -1.
long Pages(const std::string& pdf)
{
    const std::string command = "qpdf --show-npages '" + pdf + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    long pages = -1;
    if (std::fscanf(pipe, "%ld", &pages) != 1)
        pages = -1;
    return ::pclose(pipe) == 0 ? pages : -1;
}

bool Expect(bool holds, Run& run, const std::string& why)
{
    if (!holds && run.why.empty())
        run.why = why;
    return holds;
}

std::string Folder(const std::string& name)
{
    const std::string folder = gRoot + "/" + name;
    std::filesystem::remove_all(folder);
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

std::string Payroll(uint32_t employees)
{
    const std::string path = gRoot + "/payroll-" + std::to_string(employees) + ".xml";
    if (!std::filesystem::exists(path)) {
        fvpayrollxml::Options options;
        options.employees = employees;
        options.fitLimit = true;
        std::ofstream out(path, std::ios::binary);
        fvpayrollxml::Write(options, out);
    }
    return path;
}

Run HostRoad(uint32_t n)
{
    Run run;
    const std::string folder = Folder("host-" + std::to_string(n));
    if (!Spawn({FV_SAMPLE_HOST, FV_FORMOVAR_LIBRARY, FV_SAMPLE_TEMPLATES_DIR, folder, "--payroll", Payroll(n)},
               folder + "/out.txt", run))
        return run;
    const std::string out = ReadText(folder + "/out.txt");
    const std::string counts = "imported twice: " + std::to_string(n) + " W-2 copies after the first import, " +
                               std::to_string(n) + " after the second";
    run.ok = Expect(out.find(counts) != std::string::npos, run, "not " + std::to_string(n) + " W-2s imported") &&
             Expect(Pages(folder + "/W2-imported-copies.pdf") == 2L * n, run, "not two employee pages a W-2") &&
             Expect(Pages(folder + "/W3-imported.pdf") == 1, run, "no one-page W-3");
    return run;
}

Run EFileRoad(uint32_t n)
{
    Run run;
    const std::string folder = Folder("efile-" + std::to_string(n));
    const std::string data = folder + "/payroll.dat";
    if (!Spawn({FV_EFILE_CONVERT, "--forms", FV_SAMPLE_TEMPLATES_DIR, "xml", "--formset", "S2026USW2PAY", "--importer",
                "2026", Payroll(n), data},
               folder + "/xml.txt", run) ||
        !Spawn({FV_EFILE_CONVERT, "--forms", FV_SAMPLE_TEMPLATES_DIR, "--option", "ConvertAll=yes", data,
                folder + "/efile"},
               folder + "/convert.txt", run))
        return run;
    const std::string efile = ReadText(folder + "/efile/S2026USW2PAY.efile");
    const size_t rt = efile.find("\r\nRT");
    char count[16];
    std::snprintf(count, sizeof count, "%07u", n);
    run.ok = Expect(rt != std::string::npos && efile.compare(rt + 4, 7, count) == 0, run,
                    "the RT record does not count " + std::to_string(n) + " RW records");
    return run;
}

// The sample host's own engine over the payroll XML (--xml-to-pdf or --xml-to-mef): the
// line its output must hold, and for the PDF its pages.
Run GeneratorRoad(uint32_t n, const char* option, const std::string& wanted, bool pdf)
{
    Run run;
    const std::string folder = Folder(std::string(option + 2) + "-" + std::to_string(n));
    if (!Spawn({FV_SAMPLE_HOST, option, FV_SAMPLE_TEMPLATES_DIR, Payroll(n), folder}, folder + "/out.txt", run))
        return run;
    const std::string out = ReadText(folder + "/out.txt");
    run.ok = Expect(out.find(wanted) != std::string::npos, run, "no \"" + wanted + "\"") &&
             (!pdf || Expect(Pages(folder + "/W2-from-xml.pdf") == 2L * n, run, "not two pages a W-2"));
    return run;
}

Run XmlToPdfRoad(uint32_t n)
{
    return GeneratorRoad(n, "--xml-to-pdf", "XML to PDF: " + std::to_string(n) + " W-2 copies", true);
}

Run MefRoad(uint32_t n)
{
    const std::string count = std::to_string(n);
    return GeneratorRoad(n, "--xml-to-mef", "MeF XML: " + count + " W-2s written, " + count + " read back", false);
}

void Register(const std::string& road, const std::function<Run(uint32_t)>& body)
{
    for (const uint32_t n : gSizes)
        benchmark::RegisterBenchmark((road + "/" + std::to_string(n)).c_str(),
                                     [road, body, n](benchmark::State& state) {
                                         Run run;
                                         for (auto _ : state) {
                                             run = body(n);
                                             state.SetIterationTime(run.seconds);
                                         }
                                         if (!run.ok)
                                             state.SkipWithError(run.why.c_str());
                                         state.counters["us_per_employee"] = run.seconds * 1e6 / n;
                                         state.counters["KB_per_employee"] = run.peakKB / n;
                                         gRuns[road][n] = run;
                                     })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
}

std::vector<uint32_t> ParseSizes(const std::string& text)
{
    std::vector<uint32_t> sizes;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        const unsigned long n = std::strtoul(item.c_str(), nullptr, 10);
        if (n > 0 && n <= 10000000ul)
            sizes.push_back(uint32_t(n));
    }
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

void Report()
{
    if (gSizes.size() < 2)
        return;
    const uint32_t base = gSizes.front();
    for (const auto& [road, runs] : gRuns) {
        const auto first = runs.find(base);
        for (const uint32_t n : gSizes) {
            if (n == base)
                continue;
            const std::string name = road + " " + std::to_string(n) + " over " + std::to_string(base) + " employees";
            const auto at = runs.find(n);
            if (first == runs.end() || !first->second.ok) {
                fvbench::Unmeasured(name + ", time per employee", kTimeGoal,
                                    first == runs.end() ? "not run" : first->second.why);
                continue;
            }
            if (at == runs.end() || !at->second.ok) {
                fvbench::Unmeasured(name + ", time per employee", kTimeGoal, at == runs.end() ? "not run" : at->second.why);
                continue;
            }
            const Run& a = first->second;
            const Run& b = at->second;
            fvbench::Ratio(name + ", time per employee", (b.seconds / n) / (a.seconds / base), kTimeGoal);
            if (n == gSizes.back())
                fvbench::Ratio(name + ", peak memory per employee", (b.peakKB / n) / (a.peakKB / base), kMemoryGoal);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::string sizes = std::getenv("FV_PAYROLL_ROAD_SIZES") != nullptr ? std::getenv("FV_PAYROLL_ROAD_SIZES") : "";
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--sizes=", 8) == 0)
            sizes = argv[i] + 8;
        else
            rest.push_back(argv[i]);
    }
    gSizes = ParseSizes(sizes.empty() ? "2000,20000,60000" : sizes);
    // The runs' files stay in a private folder of this run, removed at the end.
    char pattern[] = "/tmp/PayrollRoadBenchXXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        std::fprintf(stderr, "PayrollRoadBench: no scratch folder\n");
        return 1;
    }
    gRoot = pattern;
    Register("host", HostRoad);
    Register("efile", EFileRoad);
    Register("xml-to-pdf", XmlToPdfRoad);
    Register("mef", MefRoad);
    int count = int(rest.size());
    benchmark::Initialize(&count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, rest.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Report();
    std::error_code ignored;
    std::filesystem::remove_all(gRoot, ignored);
    return 0;
}
