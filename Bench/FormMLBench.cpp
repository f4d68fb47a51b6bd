// FormML of the 2,000-copy employer (mapped way), built and saved, beside the
// bare serialisation baseline: the same element tree built directly with
// pugixml and saved. The writer should stay within 3x of the baseline.
#include <benchmark/benchmark.h>

#include <sstream>

#include <pugixml.hpp>

#include "Bench/EmployerFixture.h"
#include "Src/High/SS/_h/zfmlFormMLWriter.h"

namespace {

constexpr uint16_t kCopies = 2000;

// world must stay declared before entity: entity is created from it, and members are destroyed in
// reverse order, so entity goes while world still exists.
struct Employer {
    Employer() : entity(world.NewEntity()) { world.Fill(*entity, kCopies); }
    employerbench::EmployerWorld world;
    std::unique_ptr<zccEntity> entity;
};

Employer& TheEmployer()
{
    static Employer employer;
    return employer;
}

// Rebuilds node's subtree under target, element by element, attribute by attribute.
void Rebuild(pugi::xml_node source, pugi::xml_node target)
{
    // Children are appended in source order and each element is finished, attributes first, before
    // its next sibling. The recursion goes as deep as the tree.
    for (pugi::xml_node child : source.children()) {
        if (child.type() == pugi::node_element) {
            pugi::xml_node element = target.append_child(child.name());
            // pugixml copies the names and values into the target document, so that string copying
            // is part of the baseline's time.
            for (pugi::xml_attribute a : child.attributes())
                element.append_attribute(a.name()) = a.value();
            Rebuild(child, element);
        } else {
            target.append_child(child.type()).set_value(child.value());
        }
    }
}

void BM_FormMLWriterMapped(benchmark::State& state)
{
    Employer& employer = TheEmployer();
    size_t bytes = 0;
    for (auto _ : state) {
        // A new stream for each pass keeps bytes at the size of one document and not a running
        // total.
        std::ostringstream out;
        formml::WriteEntityFormML(out, employer.entity.get(), false);
        bytes = out.str().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    // Rate and invert together give time divided by copies. With 10 iterations in 2 seconds that
    // is 2 / 20,000, or 0.0001 seconds per copy.
    state.counters["us_per_W2"] = benchmark::Counter(double(kCopies) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_FormMLWriterMapped)->Unit(benchmark::kMillisecond);

void BM_PugixmlBaseline(benchmark::State& state)
{
    Employer& employer = TheEmployer();
    formml::zfmlFormMLWriter writer(true);
    zfmlWriteOptions options(nullptr);
    // The model is produced once before the loop, so the baseline times only the rebuilding and
    // saving. writer has to stay in scope as long as model is read.
    writer.WriteFormSets(employer.entity.get(), options);
    const pugi::xml_document& model = writer.GetDocument();
    size_t bytes = 0;
    for (auto _ : state) {
        // Building and freeing the document are both inside the timing, since it is created anew
        // in each pass.
        pugi::xml_document doc;
        Rebuild(model, doc);
        std::ostringstream out;
        // Raw format adds no indentation or line breaks, so the saved size is that of the markup
        // and its text alone.
        doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
        bytes = out.str().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["us_per_W2"] = benchmark::Counter(double(kCopies) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PugixmlBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
