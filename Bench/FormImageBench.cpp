// Walking a W-2-sized stored form image (40 fields, 150 rules, 120 texts),
// which every paint pays before it draws, beside a loop over the same records
// decoded in advance into plain structs. A walk reads the decoded image its
// cache keeps; decoding it (the first walk) and reading it in place are timed too.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Bench/PeerRatio.h"
#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/OSFS/osXPResF.h"
#include "Tests/Src/Low/AT/Image/Support/ImageWalk.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

// Fields and image go into separate streams but share the loop names F1 to F40, so the field refs
// and the fieldImage records name fields that exist. A change to one count has to be made in all
// three loops.
std::string ImageXml()
{
    std::ostringstream fields, image;
    fields << "<fields id=\"1900\">";
    for (int i = 1; i <= 40; ++i)
        fields << "<field id=\"F" << i << "\" kind=\"11\"/>";
    fields << "</fields>";
    image << "<image valueWidth=\"2\" resolution=\"100 100\" width=\"850\"><subPage height=\"1100\">";
    // Even i gives a vline and odd i an hline, and each i divisible by 3 also gets grid="1". So i
    // = 0 is a grid vline at 10,20, i = 1 a plain hline at 11,21, and 50 of the 150 rules are grid
    // rules.
    for (int i = 0; i < 150; ++i)
        image << "<" << (i % 2 ? "hline" : "vline") << " x=\"" << 10 + i << "\" y=\"" << 20 + i
              << "\" length=\"200\"" << (i % 3 ? "" : " grid=\"1\"") << "/>";
    for (int i = 0; i < 20; ++i)
        image << "<fill x=\"" << i * 10 << "\" y=\"40\" width=\"30\" height=\"12\"/>";
    for (int i = 0; i < 120; ++i)
        image << "<text x=\"" << i * 5 << "\" y=\"" << i * 8 << "\" width=\"120\" height=\"10\"><run style=\"7\">"
              << i % 20 << "</run><run style=\"1\"> Wages, tips, other compensation</run></text>";
    for (int i = 1; i <= 40; ++i)
        image << "<field ref=\"F" << i << "\"/>";
    image << "</subPage>";
    for (int i = 1; i <= 40; ++i)
        image << "<fieldImage field=\"F" << i << "\" x=\"" << i * 20 << "\" y=\"" << i * 25
              << "\" width=\"120\" height=\"14\" style=\"51\"/>";
    image << "</image>";
    return "<template><home group=\"1\"><formSet id=\"18500\" set=\"B\" number=\"1\"/><strings id=\"7000\"><s></s></strings></home><home group=\"2\">"
           "<form id=\"18000\" form=\"W2\" set=\"B\" number=\"1\" setNumber=\"1\"/>" +
           fields.str() + image.str() + "</home></template>";
}

struct World {
    World()
    {
        // mkdtemp writes the unique name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/FormImageBenchXXXXXX";
        folder = ::mkdtemp(pattern);
        TemplateBuilder b;
        std::string message;
        // The benchmarks have no use without a template, so a failed load or write ends the
        // process here and not later on a null form.
        if (!b.LoadXml(ImageXml(), message) || b.WriteFile(folder + "/b.tpl").IsError())
            std::abort();
        // The path objects get a backslash copy of the path. folder keeps its forward slashes for
        // the file calls here and in the destructor.
        std::string framework = folder;
        for (char& c : framework)
            if (c == '/')
                c = '\\';
        zpError e(kNoError);
        std::vector<zosPath> folders;
        folders.emplace_back(e, framework.c_str());
        zosPath cache(e, framework.c_str());
        zpString text;
        text.Assign("TPL");
        // One temporary folder serves both as the place to look for templates and as the cache
        // path, so removing it at the end clears both.
        list = zctCreateFormSetList(e, text, folders, 0, cache, callback, 0);
        form = list->FindFormSet("B")->FindForm("W2");
    }
    ~World()
    {
        // The order matters: the list goes first, then the shared resource file is closed and
        // unused cache entries are dropped, and only then is the folder under them deleted.
        zctDestroyFormSetList(list, 1);
        zctDataHome::CloseSharedResourceFile();
        zosXPResFile::CloseUnusedCacheEntries();
        // With an error_code, remove_all reports a file system failure through it and does not
        // throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    NoOpCTStartupCallback callback;
    zctFormSetList* list = nullptr;
    // Found through list and not released by World, which destroys the list alone.
    zctForm* form = nullptr;
};

World& TheWorld()
{
    // Built on the first call, so the template is written and loaded once for all benchmarks here,
    // and torn down at program exit.
    static World world;
    return world;
}

// The sum every walk of the bench's image must give (the in-place walk's).
uint64_t ExpectedSum()
{
    static const uint64_t sum = fvtest::WalkStoredImage(TheWorld().form, 0);
    return sum;
}

void BM_WalkStoredImage(benchmark::State& state)
{
    zctForm* form = TheWorld().form;
    // Declared outside the loop so that the decoded image lives on between iterations.
    zDecodedImageCache cache;
    // This check also makes the first walk, so the decoding is paid before timing starts. The test
    // for zero is needed because two walks that found nothing would agree on 0.
    if (fvtest::WalkImage(cache, form, 0) != ExpectedSum() || ExpectedSum() == 0) {
        state.SkipWithError("the decoded walk differs from the stored one");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(fvtest::WalkImage(cache, form, 0));
}
BENCHMARK(BM_WalkStoredImage);

// The first walk: decoding the image from its attributes.
void BM_DecodeStoredImage(benchmark::State& state)
{
    zctForm* form = TheWorld().form;
    for (auto _ : state) {
        // A new object in each iteration keeps the decoding inside the timing. Its destruction is
        // timed as well.
        zDecodedImage image(form, 0);
        benchmark::DoNotOptimize(image.GetSubPages().data());
    }
}
BENCHMARK(BM_DecodeStoredImage);

// Reading every record in place, as before the image was decoded.
void BM_WalkImageInPlace(benchmark::State& state)
{
    zctForm* form = TheWorld().form;
    for (auto _ : state)
        benchmark::DoNotOptimize(fvtest::WalkStoredImage(form, 0));
}
BENCHMARK(BM_WalkImageInPlace);

// The same sums from plain structs decoded once.
struct Line {
    uint16_t x, y, length, weight;
};
struct Run {
    uint16_t length;
    uint32_t style;
    uint8_t first;
};
struct Text {
    uint16_t x, width;
    // Each text has its own heap block of runs, so the plain walk also follows one pointer per
    // text.
    std::vector<Run> runs;
};
struct Field {
    uint16_t x, y;
    uint32_t style;
    uint8_t align;
};

struct Structs {
    std::vector<Line> lines;
    std::vector<Text> texts;
    std::vector<Field> fields;
    Structs()
    {
        for (int i = 0; i < 150; ++i)
            lines.push_back({uint16_t(10 + i), uint16_t(20 + i), 200, 2});
        for (int i = 0; i < 120; ++i)
            texts.push_back({uint16_t(i * 5), 120, {{2, 7, '1'}, {30, 1, ' '}}});
        // Uses the positions of the fieldImage loop: field 1 is at 20,25 and field 40 at 800,1000.
        for (int i = 1; i <= 40; ++i)
            fields.push_back({uint16_t(i * 20), uint16_t(i * 25), 51, 1});
    }
    uint64_t Walk() const
    {
        uint64_t sum = 0;
        // The 16-bit members are promoted to int before they are added, so a record cannot wrap at
        // 65535. The first line gives 10 + 20 + 200 + 2 = 232.
        for (const Line& l : lines)
            sum += l.x + l.y + l.length + l.weight;
        for (const Text& t : texts) {
            sum += t.x + t.width;
            // first is added as a character code: the two runs of a text give 2 + 7 + 49 = 58 and
            // 30 + 1 + 32 = 63.
            for (const Run& r : t.runs)
                sum += r.length + r.style + r.first;
        }
        for (const Field& f : fields)
            sum += f.x + f.y + f.style + f.align;
        return sum;
    }
};

void BM_WalkDecodedStructs(benchmark::State& state)
{
    const Structs structs;
    for (auto _ : state)
        benchmark::DoNotOptimize(structs.Walk());
}
BENCHMARK(BM_WalkDecodedStructs);

// The walk beside the plain structs, timed in turns.
void BM_WalkStoredImage_Ratio(benchmark::State& state)
{
    zctForm* form = TheWorld().form;
    zDecodedImageCache cache;
    const Structs structs;
    for (auto _ : state) {
        uint64_t ours = 0, peer = 0;
        const fvbench::SideBySide t = fvbench::TimeSideBySide(
            [&] { benchmark::DoNotOptimize(ours = fvtest::WalkImage(cache, form, 0)); },
            [&] { benchmark::DoNotOptimize(peer = structs.Walk()); });
        // Checked after both timings are done, so a first call of ExpectedSum, with its own
        // in-place walk, does not count in the ratio.
        if (ours != ExpectedSum()) {
            state.SkipWithError("the walk's sum changed");
            return;
        }
        fvbench::PrintRatio("stored form image walk / the same records decoded", t.ours / t.peer, 3.0);
    }
}
// The side-by-side helper does its own timing, so one pass of the loop is enough.
BENCHMARK(BM_WalkStoredImage_Ratio)->Iterations(1);

}  // namespace
