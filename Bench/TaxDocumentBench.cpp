// Save and open of one employer with 2,000 W-2 copies through the tax
// document (store with its stream release; open with the form-set choice and
// load) beside the bare entity store and load of the same bytes. The goal is
// the document within 1.2x of the bare pair.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Bench/EmployerFixture.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"
#include "Src/Win/TF/TaxFrame/tfFileIO.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Both benchmarks use one employer that is filled and stored once. The bare pass stores the entity
// and loads a new one from the result. The document pass stores the current document, opens
// another from those bytes and puts it in the first one's place, so each pass saves what the
// previous one opened. Deleting the loaded entity or the replaced document is kept out of the
// timing.
constexpr uint16_t kCopies = 2000;

// The overrides return null or 0 because the benchmark creates its documents itself and fills them
// with OpenFromStream; this object is only what SetFileIO is given.
class BenchFileIO : public ztfFileIO {
public:
    BenchFileIO() : ztfFileIO(10500, 10501, 10502, 10503, 0, 10504, 1) {}
    zafDocument* OpenDocumentFile(zpError&, const char*) override { return nullptr; }
    zafDocument* CreateDocument(zpError&, const char*, uint32_t) override { return nullptr; }
    uint32_t CreateDocumentVariant() override { return 0; }
    zafDocument* GetCurrentDocument(zpError&) override { return nullptr; }
};

struct Run {
    Run()
    {
        // The list belongs to world, a member of the static run, so it stays valid through both
        // benchmarks.
        ztfApplicationServices::SetEntityList(world.GetList());
        entity = world.NewEntity();
        world.Fill(*entity, kCopies);
        bytes = Store(*entity);
    }
    static Bytes Store(zccEntity& e)
    {
        zpError error(0);
        zosOMStream out(error, 1 << 20, zosStream::kBinary | zosStream::kOutput);
        e.Store(error, out, nullptr, 1, 0, nullptr, nullptr, 0);
        employerbench::Check(error, "storing the employer");
        // Flushed before the target buffer is read, so that the buffer holds everything stored.
        // The bytes are then copied out because the stream ends with this function.
        out.Flush();
        const zosExpandableBuffer* buffer = out.GetTarget();
        return Bytes(buffer->GetData(), buffer->GetData() + buffer->GetLength());
    }
    employerbench::EmployerWorld world;
    std::unique_ptr<zccEntity> entity;
    Bytes bytes;
    BenchFileIO fileIO;
};

Run& TheRun()
{
    static Run run;
    return run;
}

void BM_BareStoreAndLoad(benchmark::State& state)
{
    Run& run = TheRun();
    for (auto _ : state) {
        Bytes stored = Run::Store(*run.entity);
        auto loaded = run.world.NewEntity();
        zpError error(0);
        zosIMStream in(stored.data(), static_cast<uint32_t>(stored.size()), zosStream::kBinary | zosStream::kInput);
        // The stream is a local that the entity borrows: attached before the loads that read it,
        // detached before the entity is destroyed.
        loaded->AttachStream(error, &in);
        loaded->LoadPersistentObjects(error, nullptr);
        loaded->LoadFormSets(error, nullptr, nullptr, 0, 1, 0);
        employerbench::Check(error, "loading the employer");
        (void)loaded->DetachStream();
        state.PauseTiming();
        // Reset by hand while the clock is stopped; left to the end of the scope, the destruction
        // would be timed.
        loaded.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareStoreAndLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DocumentStoreAndOpen(benchmark::State& state)
{
    Run& run = TheRun();
    ztfDocument* document = nullptr;
    {
        class Document : public ztfDocument {};
        auto* first = new Document;
        first->SetFileIO(&run.fileIO);
        zpError error(0);
        zosIMStream in(run.bytes.data(), static_cast<uint32_t>(run.bytes.size()),
                       zosStream::kBinary | zosStream::kInput);
        // Opened once untimed, so that even the first pass stores a document that came from a
        // stream.
        first->OpenFromStream(error, &in, "");
        employerbench::Check(error, "opening the employer");
        document = first;
    }
    for (auto _ : state) {
        zpError error(0);
        zosOMStream out(error, 1 << 20, zosStream::kBinary | zosStream::kOutput);
        document->Store(error, out);
        employerbench::Check(error, "storing the document");
        out.Flush();
        const zosExpandableBuffer* buffer = out.GetTarget();
        Bytes stored(buffer->GetData(), buffer->GetData() + buffer->GetLength());
        class Document : public ztfDocument {};
        auto* opened = new Document;
        opened->SetFileIO(&run.fileIO);
        zosIMStream in(stored.data(), static_cast<uint32_t>(stored.size()), zosStream::kBinary | zosStream::kInput);
        opened->OpenFromStream(error, &in, "");
        employerbench::Check(error, "opening the document");
        state.PauseTiming();
        // The old document goes only after the new one has opened without error. The last one is
        // deleted after the loop.
        delete document;
        document = opened;
        state.ResumeTiming();
    }
    delete document;
}
BENCHMARK(BM_DocumentStoreAndOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
