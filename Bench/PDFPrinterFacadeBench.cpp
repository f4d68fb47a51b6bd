// A caller waits for the PDF of a large employer: the employee copies ("client";
// the W-2s are in no filing-mode list) of the 2,000-copy employer through the PDF
// printer facade (load of the data file into a
// temporary entity, gathering, printing) beside a forms print job printing the
// same forms straight onto the PDF painter (no temporary entity, no load).
// And the request block's FormML deflate beside zlib's compress2 at the
// default level on the same text.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Bench/EmployerFixture.h"
#include "Platform/Win32/Win32WinDir.h"
#include "Src/High/FE/Facades/fePDFPrinterFacade.h"
#include "Src/High/FE/Facades/feQDVPrintHelper.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/FE/FormEng/feOption.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/High/SS/Image/ipCWFP.h"
#include "Src/High/SS/Image/ipFrmJob.h"
#include "Src/High/SS/Image/ipPrintR.h"
#include "Src/High/SS/PDF/zflPDFPainter.h"
#include "Src/High/SS/PDF/zpdfCLibDocument.h"
#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"
#include "Src/High/SS/XMLConv/zxmlconvZLibOMStream.h"
#include "Src/Low/P/OSFS/osFCmprs.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pMsgLog.h"

namespace {

constexpr uint16_t kCopies = 2000;
// Print mode 2: the employee copies.
constexpr uint32_t kClientMode = 2;

// The pages a PDF's page objects name ("/Type /Page" not followed by "s").
size_t PageCount(const uint8_t* pdf, size_t size)
{
    // The view gets an explicit size because PDF data is binary and can contain zero bytes.
    const std::string_view text(reinterpret_cast<const char*>(pdf), size);
    const std::string_view key = "/Type /Page";
    size_t pages = 0;
    // "/Type /Pages" marks a node of the page tree and is left out: one such node and three "/Type
    // /Page /Parent" entries count as 3. The size test stands first, so a key at the very end of
    // the data counts without reading past it.
    for (size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + key.size()))
        if (at + key.size() >= text.size() || text[at + key.size()] != 's')
            ++pages;
    return pages;
}

// Everything the four benchmarks share: a scratch folder with the built template, a running form
// engine, and one employer both as live objects and as data file bytes. The direct print job and
// the FormML text use the objects, the facade loads the bytes.
struct EngineEmployer {
    EngineEmployer()
    {
        TemplateBuilder builder;
        std::string message;
        if (!builder.LoadXmlFile(FV_SAMPLE_TEMPLATE_XML, message))
            throw std::runtime_error("the sample template: " + message);
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/PDFFacadeBenchXXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr)
            throw std::runtime_error("no scratch folder");
        folder = made;
        employerbench::Check(builder.WriteFile(folder + "/W2W3.1PW"), "writing the template");
        std::filesystem::create_directories(folder + "/win");
        // Done before the engine is created, so that the Windows folder it finds lies in the
        // scratch folder and is removed with it.
        fvplatform::SetWindowsFolder(folder + "/win");
        zpError error(0);
        zosPath program(error, employerbench::FrameworkPath(folder).c_str());
        zfeFormEngine::SetProgramFolder(&program);
        zpSetMessagesQuiet(true);
        engine = std::make_unique<zfeFormEngine>();
        auto* options = new zfeProgramOptions();
        // With INI reading and auto-saving both set to 0, options left by an earlier run cannot
        // influence the timing.
        options->SetReadINIFile(0);
        options->SetAutoSaveOptions(0);
        engine->SetProgramOptions(options);
        engine->SetErrorList(new zCalcErrorList(1, 0, 0));
        // Initialize comes after the options and the error list have been handed over, and before
        // the template list is asked for the form set.
        employerbench::Check(engine->Initialize(nullptr, 1, nullptr, nullptr, nullptr), "the form engine");
        zccEntityList* list = engine->GetEntityList();
        zctFormSet* formSet = list->GetFormSetTemplateList()->FindFormSet(employerbench::kFormSetID);
        entity = std::make_unique<zccEntity>(error, list, nullptr);
        set = new zccValueFormSet(error, entity.get(), formSet);
        employerbench::Check(error, "the employer");
        zctForm* w3 = formSet->FindForm(zctFormID("W3"));
        set->CreateForm(error, zctFormID("W3"), 0, 0, w3);
        zctForm* w2 = formSet->FindForm(zctFormID("W2"));
        // The W-2 copies are numbered from 1 to 2,000, while the single W3 above has copy number
        // 0.
        for (uint16_t copy = 1; copy <= kCopies; ++copy) {
            auto* form = zccValueForm::DynamicCast(set->CreateForm(error, zctFormID("W2"), copy, 0, w2));
            employerbench::EmployerWorld::SetW2(form, copy);
        }
        employerbench::Check(error, "the W-2 copies");
        // Taken last, when all forms are filled, so the bytes hold the complete employer.
        file = employerbench::CompressedDataFile(*entity);
    }
    ~EngineEmployer()
    {
        // The entity was made from the engine's entity list, so it goes before the engine is
        // terminated. The folder goes last, through the error_code overload, which reports a
        // failed removal instead of throwing from a destructor.
        entity.reset();
        engine->Terminate();
        engine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    std::unique_ptr<zfeFormEngine> engine;
    std::unique_ptr<zccEntity> entity;
    // Belongs with entity and is of no use once entity has been reset.
    zccValueFormSet* set = nullptr;
    std::vector<uint8_t> file;
};

// Built on the first call, by whichever benchmark runs first, and kept until the program ends. The
// callers fetch it before their loops, so the set-up is never timed.
EngineEmployer& Shared()
{
    static EngineEmployer employer;
    return employer;
}

void BM_FacadeClientCopies(benchmark::State& state)
{
    EngineEmployer& e = Shared();
    const zfePDFPrinterFacade::Options options = {{"PDFFormat", "client"}};
    size_t bytes = 0;
    for (auto _ : state) {
        // The five vectors are the facade's outputs and start empty in each iteration; the PDF is
        // expected at index 0 of sizes and buffers.
        std::vector<uint32_t> sizes;
        std::vector<uint8_t*> buffers;
        std::vector<char*> kinds;
        std::vector<int32_t> codes;
        std::vector<char*> messages;
        // SkipWithError does not leave the loop body: the rest of the iteration still runs after a
        // failure, which is why the lines below allow for empty vectors.
        if (!zfePDFPrinterFacade::PrintToPDF(uint32_t(e.file.size()), e.file.data(), options, sizes, buffers, kinds,
                                             codes, messages))
            state.SkipWithError("the request failed");
        bytes = sizes.empty() ? 0 : sizes[0];
        // The page count is taken inside the timed part here and in the direct print job, so it
        // weighs on both alike.
        if (buffers.empty() || PageCount(buffers[0], bytes) < kCopies)
            state.SkipWithError("the PDF lacks a page for every W-2");
        // The facade hands over its buffers and strings as arrays, and the caller frees them with
        // delete[].
        for (uint8_t* b : buffers)
            delete[] b;
        for (char* k : kinds)
            delete[] k;
        for (char* m : messages)
            delete[] m;
    }
    state.counters["pdf_bytes"] = double(bytes);
    state.counters["data_file_bytes"] = double(e.file.size());
}

void BM_DirectPrintJob(benchmark::State& state)
{
    EngineEmployer& e = Shared();
    size_t bytes = 0;
    for (auto _ : state) {
        zpError error(0);
        // Starts with room for every W-2 copy and eight more forms.
        zpMoveableArrayList forms(kCopies + 8, 64);
        zipCWFPnc gather;
        gather.GetFormsForMode(error, forms, e.set, kClientMode, 0);
        zpdfCLibDocumentOptions options;
        zpdfCLibDocument document(error, options);
        // The painter draws into the document, so it is declared later and destroyed earlier.
        zflPDFPainter painter(error, &document);
        zFormsPrintJob job(&forms);
        zPrintFormsOptions printOptions;
        job.PrintWithOptions(error, &painter, "2017.2.1", nullptr, &printOptions);
        // The document is closed before its buffer is fetched, so the buffer holds the finished
        // PDF. The buffer is not freed here and is read while the document is alive.
        document.Close(error);
        uint32_t n = 0;
        const auto* pdf = reinterpret_cast<const uint8_t*>(document.GetBuffer(n));
        bytes = n;
        // The same error went through the steps above, so one test at the end is enough. The else
        // keeps the page message from replacing the first one.
        if (error.IsError())
            state.SkipWithError("the print job failed");
        else if (pdf == nullptr || PageCount(pdf, n) < kCopies)
            state.SkipWithError("the PDF lacks a page for every W-2");
    }
    state.counters["pdf_bytes"] = double(bytes);
}

// Made once, on first use, and fetched outside the timed loops, so both compressors work on
// identical text and neither pays for producing it.
const std::string& FormMLText()
{
    static const std::string text = [] {
        zfeQDVPrintHelper helper(Shared().entity.get(), false, false);
        return helper.getFormML(2);
    }();
    return text;
}

void BM_RequestFormMLDeflate(benchmark::State& state)
{
    const std::string& text = FormMLText();
    size_t packed = 0;
    for (auto _ : state) {
        zpError error(0);
        zxmlconvZLibOMStream stream(error);
        stream.RawWrite(text.data(), uint32_t(text.size()));
        // DetachBuffer passes ownership to the caller, so the unique_ptr frees the buffer in each
        // iteration. A null buffer is reported as 0 packed bytes.
        std::unique_ptr<zosExpandableBuffer> buffer(stream.DetachBuffer());
        packed = buffer ? buffer->GetLength() : 0;
    }
    state.counters["text_bytes"] = double(text.size());
    state.counters["packed_bytes"] = double(packed);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_Compress2Default(benchmark::State& state)
{
    const std::string& text = FormMLText();
    // compressBound is the worst case for a text of this length, so the output always has room
    // enough and one buffer serves all iterations.
    std::vector<uint8_t> out(compressBound(text.size()));
    size_t packed = 0;
    for (auto _ : state) {
        // Goes in as the capacity and comes back as the packed size, so it is set anew each time;
        // otherwise the second iteration would offer only the space the first one used.
        uLongf length = out.size();
        compress2(out.data(), &length, reinterpret_cast<const Bytef*>(text.data()), text.size(), Z_DEFAULT_COMPRESSION);
        packed = length;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["packed_bytes"] = double(packed);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// A fixed count replaces the library's own search for one, so each of these whole-employer jobs
// runs exactly five times.
BENCHMARK(BM_FacadeClientCopies)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DirectPrintJob)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RequestFormMLDeflate)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Compress2Default)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
