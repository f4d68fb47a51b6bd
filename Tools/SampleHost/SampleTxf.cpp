// The sample host's TXF road (the framework linked in).
#include "Tools/SampleHost/SampleTxf.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Platform/Win32/Win32MaskText.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/FE/Facades/feImportSystemFacade.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Tools/SampleHost/SampleEngine.h"

namespace {

// The exit status when the import refused the file or an item of it (22 is the payroll XML's).
constexpr int kTxfRefused = 23;

// Copies are numbered from 1 and the count stops at the first number not found: with copies 1, 2
// and 3 present, the search for 4 ends it at 3.
uint16_t CountW2(zccValueFormSet* set)
{
    uint16_t count = 0;
    while (set->FindForm(zctFormID("W2").GetChars(), uint16_t(count + 1)) != nullptr)
        ++count;
    return count;
}

// One import of text; false, its coded error and messages on stderr, when it refused anything.
bool Import(zfeImportSystemFacade& facade, zccValueFormSet* set, std::string& text, const std::string& name,
            uint32_t& instances)
{
    // The stream is made anew for each import, so the second one reads the same text from its
    // start. The text must outlive the stream.
    zosIMStream in(text.data(), uint32_t(text.size()), zosStream::kBinary | zosStream::kInput);
    zpError error(0);
    std::string messages;
    instances = facade.ImportTxf(error, set, in, name.c_str(), &messages);
    // Messages are printed before the error is tested, so a failed import shows both. They pass
    // through the masking because they can quote the file's data.
    if (!messages.empty())
        std::fprintf(stderr, "SampleHost: the TXF import's messages:\n%s", fvplatform::MaskedText(messages).c_str());
    if (error.IsError()) {
        std::fprintf(stderr, "SampleHost: the TXF import of %s failed with error %u\n", name.c_str(),
                     unsigned(error.GetCode()));
        return false;
    }
    // A value the import could not take is a refused item too.
    return messages.empty();
}

}  // namespace

int RunSampleTxfImport(const std::string& templates, const std::string& file)
{
    // The file is read whole before the engine starts, so an unreadable one ends the run early.
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        std::fprintf(stderr, "SampleHost: cannot open the TXF file %s\n", file.c_str());
        return 1;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::fprintf(stderr, "SampleHost: cannot read the TXF file %s\n", file.c_str());
        return 1;
    }
    // The import and the printed lines get the name without its folders: "/data/export.txf"
    // becomes "export.txf".
    const std::string name = std::filesystem::path(file).filename().string();
    return RunWithSampleEngine(templates, false, [&](zfeFormEngine& engine) {
        zpError error(0);
        zccEntityList& list = *engine.GetEntityList();
        // The employer is owned here and goes when the lambda returns, while the engine is still
        // there; set must not be used beyond that.
        std::unique_ptr<zccEntity> employer(new zccEntity(error, &list, nullptr));
        uint16_t own = 0;
        zccValueFormSet* set = SampleAddEmployer(list, employer.get(), own);
        // The employer is calculated before the import, and a failure up to this point answers 1
        // rather than the refused status.
        if (set == nullptr || !SampleCalculateAll("calculating the sample employer"))
            return 1;
        zfeImportSystemFacade* facade = engine.GetImportSystemFacade(error);
        // The facade belongs to the engine and may already be set up, so it is initialized only
        // when it is not.
        if (facade != nullptr && !facade->IsInitialized())
            facade->InitializeWithoutSourceInfo(error, &list, engine.GetCalcQueue(), nullptr, nullptr);
        // SampleFailed is called first so that a coded error gets looked at even when the facade
        // is null.
        if (SampleFailed(error, "the import system") || facade == nullptr)
            return 1;
        uint32_t instances = 0;
        // The recalculation runs only after an import that refused nothing, and it has to come
        // before the W-3 is read, or the totals would lack the new copies.
        if (!Import(*facade, set, text, name, instances) || !SampleCalculateAll("calculating after the TXF import"))
            return kTxfRefused;
        // This counts all copies, the sample's own included. If own is 3 and the file adds two,
        // first is 5 and the loop below prints copies 4 and 5.
        const uint16_t first = CountW2(set);
        std::printf("TXF import of %s: %u instances, %u W-2 copies\n", name.c_str(), unsigned(instances),
                    unsigned(first));
        for (uint16_t copy = uint16_t(own + 1); copy <= first; ++copy) {
            auto* w2 = dynamic_cast<zccForm*>(set->FindForm(zctFormID("W2").GetChars(), copy));
            if (w2 == nullptr)
                continue;
            std::printf("W-2 copy %u from TXF: %s, wages %s, federal tax withheld %s\n", unsigned(copy),
                        SampleText(w2, "EENAME").c_str(), SampleGrouped(SampleCents(w2, "WAGES")).c_str(),
                        SampleGrouped(SampleCents(w2, "FEDWH")).c_str());
        }
        // The W-3 is looked up as copy 0, unlike the W-2s, which count from 1.
        auto* w3 = dynamic_cast<zccForm*>(set->FindForm(zctFormID("W3").GetChars(), 0));
        if (w3 == nullptr) {
            std::fprintf(stderr, "SampleHost: the sample employer has no W-3\n");
            return 1;
        }
        // Printed before the second import, so these totals come from a single one. The number of
        // forms is a plain count and skips the money formatting.
        std::printf("W-3 after the TXF import: %ld forms, wages %s, federal tax withheld %s\n",
                    SampleCents(w3, "TOTFORMS"), SampleGrouped(SampleCents(w3, "WAGES")).c_str(),
                    SampleGrouped(SampleCents(w3, "FEDWH")).c_str());
        // The same file again: its data goes back where the first import put it.
        if (!Import(*facade, set, text, name, instances) || !SampleCalculateAll("calculating after the second TXF import"))
            return kTxfRefused;
        // Equal counts show that the second import reused the first one's copies. The numbers are
        // only printed: a difference does not change the exit status.
        std::printf("TXF imported twice: %u W-2 copies after the first import, %u after the second\n",
                    unsigned(first), unsigned(CountW2(set)));
        return 0;
    });
}
