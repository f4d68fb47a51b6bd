// The batch e-file conversion of a large employer: the e-file conversion
// facade over the 2,000-copy and the 20,000-copy employer's data file (stream
// mode, "ConvertAll"), timed per RW record. The driver and the e-file program
// are linear in the records: the 20,000 run should take about ten times the
// 2,000 run. Beside it, the same RW records written from the values with
// snprintf in a loop, the floor a hand-written converter would have; the ratio of the two
// (2,000 W-2s, timed in turns) against its goal of 10x. Before anything is timed the
// e-file's RW records are checked byte for byte against the snprintf ones.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Bench/EmployerFixture.h"
#include "Platform/Win32/Win32WinDir.h"
#include "Src/High/FE/Facades/feEFConversionFacade.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/Low/P/Primary/pMsgLog.h"
#include "Bench/PeerRatio.h"

namespace {

using Facade = zfeEFConversionFacade;

// The facade started over the sample form set, and one data file per employer size.
class Conversion {
public:
    Conversion()
    {
        TemplateBuilder builder;
        std::string message;
        if (!builder.LoadXmlFile(FV_SAMPLE_TEMPLATE_XML, message))
            throw std::runtime_error("the sample template: " + message);
        char pattern[] = "/tmp/EFileConversionBenchXXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr)
            throw std::runtime_error("no scratch folder");
        mFolder = made;
        std::filesystem::create_directories(mFolder + "/forms");
        std::filesystem::create_directories(mFolder + "/win");
        employerbench::Check(builder.WriteFile(mFolder + "/forms/W2W3.1PW"), "writing the template");
        fvplatform::SetWindowsFolder(mFolder + "/win");
        zpError error(0);
        zosPath program(error, employerbench::FrameworkPath(mFolder).c_str());
        zfeFormEngine::SetProgramFolder(&program);
        zpSetMessagesQuiet(true);
        char* text = nullptr;
        if (Facade::Initialize({{"FormsPath", mFolder + "/forms"}, {"CachePath", mFolder}}, text) != 0) {
            const std::string reason = text ? text : "";
            delete[] text;
            throw std::runtime_error("the facade did not start: " + reason);
        }
    }
    ~Conversion()
    {
        Facade::Terminate();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    const std::vector<uint8_t>& DataFile(uint16_t copies)
    {
        auto found = mFiles.find(copies);
        if (found != mFiles.end())
            return found->second;
        zccEntityList* list = gFormEngine->GetEntityList();
        zctFormSet* formSet = list->GetFormSetTemplateList()->FindFormSet(employerbench::kFormSetID);
        zpError error(0);
        auto entity = std::make_unique<zccEntity>(error, list, nullptr);
        auto* set = new zccValueFormSet(error, entity.get(), formSet);
        set->CreateForm(error, zctFormID("W3"), 0, 0, formSet->FindForm(zctFormID("W3")));
        zctForm* w2 = formSet->FindForm(zctFormID("W2"));
        for (uint16_t copy = 1; copy <= copies; ++copy) {
            zccValueForm* form = zccValueForm::DynamicCast(set->CreateForm(error, zctFormID("W2"), copy, 0, w2));
            employerbench::EmployerWorld::SetW2(form, copy);
            // Amounts whose totals over 20,000 W-2s stay within 9,999,999.99, the largest amount
            // a money value holds (the e-file refuses totals past it).
            const uint32_t wages = 30000u + 7u * (copy % 1000u);
            for (uint16_t field = 12; field <= 19; ++field)
                employerbench::EmployerWorld::Set(form, field, 0, employerbench::EmployerWorld::Money(wages / (field - 10u)));
        }
        employerbench::Check(error, "the employer");
        return mFiles[copies] = employerbench::CompressedDataFile(*entity);
    }

private:
    std::string mFolder;
    std::map<uint16_t, std::vector<uint8_t>> mFiles;
};

Conversion& Shared()
{
    static Conversion conversion;
    return conversion;
}

// One conversion of the data file: the e-file's bytes, 0 when it failed; the
// e-file itself into kept when asked.
size_t Convert(const std::vector<uint8_t>& file, std::string* kept = nullptr)
{
    const Facade::Options options = {{"ConvertAll", "yes"}};
    std::vector<uint32_t> lengths;
    std::vector<uint8_t*> data;
    std::vector<char*> names;
    std::vector<int32_t> codes;
    std::vector<char*> messages;
    size_t bytes = 0;
    if (Facade::PerformConversion(uint32_t(file.size()), file.data(), options, lengths, data, names, codes,
                                  messages) == 0)
        for (size_t i = 0; i < lengths.size(); ++i) {
            bytes += lengths[i];
            if (kept && data[i])
                kept->append(reinterpret_cast<const char*>(data[i]), lengths[i]);
        }
    Facade::FreeResults(lengths, data, names, codes, messages);
    return bytes;
}

// Five records besides the RW records, 514 bytes each.
bool OneRecordPerW2(size_t bytes, uint32_t copies) { return bytes == size_t(copies + 4) * 514; }

void SnprintfRecords(uint32_t copies, std::string& out);

// The e-file of one conversion holds one RW record per W-2, each the very bytes
// snprintf writes from the same values, behind the RA and RE records.
bool RecordsAreTheSnprintfOnes(const std::vector<uint8_t>& file, uint32_t copies)
{
    std::string efile;
    if (!OneRecordPerW2(Convert(file, &efile), copies) || efile.size() != size_t(copies + 4) * 514)
        return false;
    std::string expected;
    SnprintfRecords(copies, expected);
    return efile.compare(2 * 514, expected.size(), expected) == 0 && efile.compare(0, 2, "RA") == 0 &&
           efile.compare(514, 2, "RE") == 0 && efile.compare(efile.size() - 2 * 514, 2, "RT") == 0 &&
           efile.compare(efile.size() - 514, 2, "RF") == 0;
}

// With FV_BENCH_EFILE_OUT naming a folder, the e-file of each size is written there as
// "efile-<copies>" (to compare the bytes of two builds).
void KeepEFile(const std::vector<uint8_t>& file, uint32_t copies)
{
    const char* folder = std::getenv("FV_BENCH_EFILE_OUT");
    if (!folder || !*folder)
        return;
    std::string efile;
    Convert(file, &efile);
    const std::string path = std::string(folder) + "/efile-" + std::to_string(copies);
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(efile.data(), 1, efile.size(), out);
        std::fclose(out);
    }
}

void BM_FacadeConversion(benchmark::State& state)
{
    const uint16_t copies = uint16_t(state.range(0));
    const std::vector<uint8_t>& file = Shared().DataFile(copies);
    KeepEFile(file, copies);
    if (!RecordsAreTheSnprintfOnes(file, copies)) {
        state.SkipWithError("the e-file's RW records are not the W-2s' records");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state)
        bytes = Convert(file);
    if (!OneRecordPerW2(bytes, copies))
        state.SkipWithError("the e-file does not hold one RW record per W-2");
    state.counters["per_rw_record"] =
        benchmark::Counter(double(copies), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["efile_bytes"] = double(bytes);
}
BENCHMARK(BM_FacadeConversion)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The RW records of the same values, written with snprintf.
void SnprintfRecords(uint32_t copies, std::string& out)
{
    out.clear();
    char record[600];
    for (uint32_t copy = 1; copy <= copies; ++copy) {
        char ssn[16];
        std::snprintf(ssn, sizeof ssn, "%03u%02u%04u", 100u + copy % 800u, 10u + copy % 89u, 1000u + copy);
        char last[24];
        std::snprintf(last, sizeof last, "Employee%u", copy);
        // The amounts of boxes 1 to 7 as the data file holds them: the wages over 2 to 8.
        const unsigned long cents = 30000ul + 7ul * (copy % 1000u);
        int n = std::snprintf(record, sizeof record,
                              "RW%-9.9s%-15.15s%-15s%-20.20s%-4.4s%122s%011lu%011lu%011lu%011lu%011lu%011lu%011lu%248s\r\n",
                              ssn, "Pat", "", last, "Jr", "", cents / 2, cents / 3, cents / 4, cents / 5, cents / 6,
                              cents / 7, cents / 8, "");
        out.append(record, size_t(n));
    }
}

void BM_SnprintfRecords(benchmark::State& state)
{
    const uint32_t copies = uint32_t(state.range(0));
    std::string out;
    for (auto _ : state) {
        SnprintfRecords(copies, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["per_rw_record"] =
        benchmark::Counter(double(copies), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SnprintfRecords)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The conversion of the 2,000-W-2 employer beside the snprintf records, timed in turns.
void BM_EFileRatio(benchmark::State& state)
{
    constexpr uint16_t kCopies = 2000;
    const std::vector<uint8_t>& file = Shared().DataFile(kCopies);
    if (!RecordsAreTheSnprintfOnes(file, kCopies)) {
        state.SkipWithError("the e-file's RW records are not the W-2s' records");
        return;
    }
    std::string out;
    for (auto _ : state) {
        const fvbench::SideBySide times = fvbench::TimeSideBySide([&] { benchmark::DoNotOptimize(Convert(file)); },
                                                                  [&] {
                                                                      SnprintfRecords(kCopies, out);
                                                                      benchmark::DoNotOptimize(out.data());
                                                                  });
        fvbench::PrintRatio("e-file RW records / snprintf records", times.ours / times.peer, 10.0);
    }
}
BENCHMARK(BM_EFileRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
