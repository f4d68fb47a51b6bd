// Outline search for three words over 10,000 items, beside a plain loop of
// std::string::find over the same lower-cased titles and keywords.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/Outline/ouOutlin.h"

namespace {

// These two must keep giving 10,000 items, since the 314 hits noted at the queries depend on that
// number.
constexpr int kTop = 100;
constexpr int kChildren = 99;  // 100 top-level items, each with 99 children: 10,000 items
const char* const kWords[] = {"Wages", "State", "Federal", "Local", "Medicare", "Social", "Tips", "Benefits"};

// The first word changes with each item and the second with every eighth, so the word pairs repeat
// after 64 items. "State Wages box 1" and "Wages State box 8" both hold "wages" and "state"; two
// such items in every 64 make the 314.
std::string TitleOf(int n)
{
    return std::string(kWords[n % 8]) + " " + kWords[(n / 8) % 8] + " box " + std::to_string(n);
}

std::string KeywordOf(int n)
{
    return std::string("line ") + std::to_string(n % 97);
}

// Parallel vectors: index i in both belongs to the item numbered i.
struct Titles {
    std::vector<std::string> lowerTitles;
    std::vector<std::string> lowerKeywords;
};

// Builds the outline and, in the same pass, the plain copy of its texts, so that both benchmarks
// search the same data. Numbers run through a top-level item and then its children: top-level item
// t has number 100 * t.
std::unique_ptr<zouOutline> BuildOutline(Titles& plain)
{
    zpError err(0);
    auto outline = std::make_unique<zouOutline>(err, nullptr);
    int n = 0;
    // A null parent makes a top-level item. The shared counter n advances once per item and ties
    // the outline item to its index in plain.
    auto make = [&](zouOutlineItem* parent) {
        auto* item = new zouOutlineItem();
        const std::string title = TitleOf(n);
        item->SetTitleQuiet(zpString(title.c_str()));
        item->AddKeyword(err, zpString(KeywordOf(n).c_str()));
        if (parent != nullptr)
            parent->InsertChild(err, item, kouNoPosition);
        else
            outline->InsertItem(err, item);
        std::string lower = title;
        // The cast to unsigned char keeps the argument in the range std::tolower is defined for
        // where char is signed.
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        plain.lowerTitles.push_back(lower);
        // Stored without lower-casing, since KeywordOf yields only lower-case letters, a space and
        // digits.
        plain.lowerKeywords.push_back(KeywordOf(n));
        ++n;
        return item;
    };
    for (int t = 0; t < kTop; ++t) {
        zouOutlineItem* top = make(nullptr);
        for (int c = 0; c < kChildren; ++c)
            make(top);
    }
    return outline;
}

// Three words that 314 items hold, and three that none holds (the walk without results).
const char* const kQueries[] = {"wages state box", "wages state nowhere"};

void OutlineSearch(benchmark::State& state)
{
    Titles plain;
    auto outline = BuildOutline(plain);
    const char* query = kQueries[state.range(0)];
    for (auto _ : state) {
        zpArrayList results(true);
        zpError err(0);
        outline->Search(err, zpString(query), results);
        benchmark::DoNotOptimize(results.GetCount());
        state.counters["found"] = results.GetCount();
        // Clearing the results is part of the timed work, as is building the query string.
        results.DeleteAll();
    }
}
BENCHMARK(OutlineSearch)->Arg(0)->Arg(1);

void PlainFindLoop(benchmark::State& state)
{
    Titles plain;
    auto outline = BuildOutline(plain);
    // The same queries as kQueries, in the same order but already split into words, so an equal
    // argument means an equal search.
    const std::vector<std::vector<std::string>> queries = {{"wages", "state", "box"}, {"wages", "state", "nowhere"}};
    const std::vector<std::string>& words = queries[size_t(state.range(0))];
    for (auto _ : state) {
        size_t found = 0;
        for (size_t i = 0; i < plain.lowerTitles.size(); ++i) {
            bool all = true;
            // A word counts when the title or the keyword holds it. After the first miss all stays
            // false, and the && skips the remaining finds.
            for (const std::string& w : words)
                all = all && (plain.lowerTitles[i].find(w) != std::string::npos ||
                              plain.lowerKeywords[i].find(w) != std::string::npos);
            found += all ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
        // Reported by both benchmarks, so the two can be checked against each other: 314 for
        // argument 0 and 0 for argument 1.
        state.counters["found"] = static_cast<double>(found);
    }
}
BENCHMARK(PlainFindLoop)->Arg(0)->Arg(1);

} // namespace
