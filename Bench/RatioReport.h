// Ratio lines after a benchmark run: each program that states a goal as a
// ratio of two of its runs (per employee at 20,000 over 2,000, one road over
// another) keeps every run's time and prints one line per goal through
// fvbench::Ratio after Google Benchmark's table.
#pragma once

#include <benchmark/benchmark.h>

#include "Bench/BenchRatio.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace benchratio {

// The console table as usual, and the seconds per iteration of each run by its name.
class Collector : public benchmark::ConsoleReporter {
public:
    explicit Collector(OutputOptions options = OO_Tabular) : ConsoleReporter(options) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration && run.iterations > 0)
                mSeconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    // Seconds per iteration of the run of that name (as the table names it); 0 when it did not run.
    double Seconds(const std::string& name) const
    {
        const auto found = mSeconds.find(name);
        return found == mSeconds.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, double> mSeconds;
};

// One goal's line; a ratio that could not be measured is never met. why, when given,
// follows a line that is not met.
inline bool PrintRatio(const std::string& name, double ratio, double goal, const std::string& why = std::string())
{
    if (ratio > 0 && ratio <= goal)
        return fvbench::Ratio(name, ratio, goal);
    if (ratio <= 0 || why.empty())
        return why.empty() ? fvbench::Ratio(name, ratio, goal) : fvbench::Unmeasured(name, goal, why);
    std::printf("ratio %s: %.2f (goal <= %.2f) NOT met: %s\n", name.c_str(), ratio, goal, why.c_str());
    std::fflush(stdout);
    return false;
}

// The per-unit time of run at over that of base, each divided by its units (employees, copies).
inline double PerUnitRatio(const Collector& runs, const std::string& at, double atUnits, const std::string& base,
                           double baseUnits)
{
    const double a = runs.Seconds(at), b = runs.Seconds(base);
    return a > 0 && b > 0 ? (a / atUnits) / (b / baseUnits) : 0.0;
}

// The table's options as Google Benchmark's own console would take them from
// --benchmark_color: a reporter of our own gets colour only when asked for it, or
// on a terminal, so that the ratio lines after the table start at the line's start
// in a file.
inline benchmark::ConsoleReporter::OutputOptions TableOptions(int argc, char** argv)
{
    std::string color = "auto";
    static const char kFlag[] = "--benchmark_color=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], kFlag, sizeof kFlag - 1) == 0)
            color = argv[i] + sizeof kFlag - 1;
    bool colored = false;
    if (color == "true" || color == "yes" || color == "1" || color == "always")
        colored = true;
    else if (color == "auto") {
        const char* term = std::getenv("TERM");
        colored = isatty(fileno(stdout)) && term && *term && std::strcmp(term, "dumb") != 0;
    }
    return colored ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular;
}

// Runs the benchmarks the command line selects, then the ratio lines.
inline int Main(int argc, char** argv, const std::function<void(const Collector&)>& ratios)
{
    const auto options = TableOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Collector collector(options);
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::fflush(stdout);
    ratios(collector);
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}

} // namespace benchratio
