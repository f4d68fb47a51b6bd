// The sample W-2s' tax-knowledge defaults and checks recalculated after box 3 of
// every W-2 changed: through the calc bridge, the mappings and the form data, at
// two employer sizes. Each W-2's engine run reads and writes its own copy alone,
// so the engine's share stays flat per copy; the W-3's totals section, which walks
// every W-2, still runs again after each W-2's engine run, so the whole is not yet
// linear and the sizes stay at 200 and 2,000 (the goal: 20,000 W-2s within 12x of 2,000).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/FE/FormEng/feOption.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/QKN/CalcEngine/src/SharedLibLoader.h"
#include "System/src/ApiBus.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

namespace Vmo = Velanor::Osk::Vmo;

// Turns a host path into the backslash form handed to zosPath: /tmp/a becomes \tmp\a.
std::string Framework(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// Turns an error code into an exception, so a failed step ends the run instead of being timed.
void Check(const zpError& error, const char* what)
{
    if (error.IsError())
        throw std::runtime_error(std::string(what) + " failed with error " + std::to_string(error.GetCode()));
}

class GistLibrary : public qkn::SharedLibFilenameProvider {
public:
    std::string GetFilename() override { return FV_GIST_LIB; }
};

// The field's number in the form's template, looked up between locking and unlocking the
// template's fields. A form without a template, or a lock that fails, gives 0.
uint16_t Field(zccForm* form, const char* id)
{
    zctForm* formTemplate = form->GetFormTemplate();
    uint16_t number = 0;
    if (formTemplate != nullptr && formTemplate->LockFields().IsOK()) {
        number = formTemplate->FindField(zctFormID(id));
        formTemplate->UnlockFields();
    }
    return number;
}

// Amounts are whole cents, so 4000000 is 40,000.00. They pass through an unsigned 32-bit number
// and must be neither negative nor above 4,294,967,295.
void SetCents(zccForm* form, uint16_t field, long cents)
{
    zpError error(0);
    form->SetValue(error, field, 0, new zccValue(error, 11, uint32_t(cents), 0), 0, nullptr, 0, 0xFFFF, 0xFF);
    Check(error, "setting a box");
}

// A form engine over the compiled sample and an employer of W-2s whose boxes 4 and 6 the engine fills.
class QknEmployer {
public:
    // The order matters: the gist provider is registered and the template compiled to disk before
    // the engine starts, and the entity needs the engine's entity list. The closing recalculation
    // settles the new forms, so a timed one meets only the boxes changed since.
    explicit QknEmployer(int copies)
    {
        Vmo::ApiBus::Register<qkn::SharedLibFilenameProvider>(&mGists);
        // mkdtemp writes the folder's real name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/QknRecalcBenchXXXXXX";
        mFolder = ::mkdtemp(pattern) ? pattern : "";
        TemplateBuilder builder;
        std::ifstream in(FV_SAMPLE_TEMPLATE_XML, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string message;
        // The tests stop at the first failure, so the template is written only when there is a
        // folder and the XML has loaded.
        if (mFolder.empty() || !builder.LoadXml(text.str(), message) ||
            builder.WriteFile(mFolder + "/W2W3.1PW").IsError())
            throw std::runtime_error("the sample template: " + message);
        Check(zfeFormEngine::InitializeXMLPlatform(), "the XML platform");
        mEngine = std::make_unique<zfeFormEngine>();
        auto* options = new zfeProgramOptions();
        options->SetReadINIFile(0);
        options->SetAutoSaveOptions(0);
        mEngine->SetProgramOptions(options);
        mEngine->SetErrorList(new zCalcErrorList(1, 0, 0));
        zpError error(0);
        zpTArrayList<zosPath> folders(true);
        // The same scratch folder serves as template folder and as cache, and the destructor
        // removes both with it.
        folders.Add(new zosPath(error, Framework(mFolder).c_str()));
        zosPath cache(error, Framework(mFolder).c_str());
        Check(mEngine->Initialize(&folders, 1, &cache, nullptr, nullptr), "the form engine");
        folders.DeleteAll();
        zccEntityList* list = mEngine->GetEntityList();
        mEntity = std::make_unique<zccEntity>(error, list, nullptr);
        list->SetCurrentEntity(mEntity.get());
        zctFormSet* sample = list->GetFormSetTemplateList()->FindFormSet("S2026USW2PAY");
        auto* set = new zccValueFormSet(error, mEntity.get(), sample);
        Check(error, "the employer");
        zctForm* w2 = sample->FindForm(zctFormID("W2"));
        for (int copy = 1; copy <= copies; ++copy) {
            zccForm* form = set->CreateForm(error, zctFormID("W2"), uint16_t(copy), 0, w2);
            Check(error, "a W-2");
            // Every copy is made from the same W-2 template, so one field number serves them all.
            mWages = Field(form, "SSWAGES");
            // Each copy gets its own amount: copy 1 has 40,000.01 and copy 200 has 40,002.00.
            SetCents(form, mWages, 4000000 + copy);
            SetCents(form, Field(form, "MEDWAGES"), 4000000 + copy);
            mW2s.push_back(form);
        }
        set->CreateForm(error, zctFormID("W3"), 0, 0, sample->FindForm(zctFormID("W3")));
        Check(error, "the W-3");
        Recalculate();
    }
    // Takes things down in reverse: the entity stops being current before it is freed, it goes
    // before the engine that lists it, and the XML platform ends after the engine. The folder is
    // removed last, through the overload that reports failure in a code, so it does not throw out
    // of the destructor.
    ~QknEmployer()
    {
        mEngine->GetEntityList()->SetCurrentEntity(nullptr);
        mEntity.reset();
        mEngine->Terminate();
        mEngine.reset();
        zfeFormEngine::TerminateXMLPlatform();
        Vmo::ApiBus::Unregister<qkn::SharedLibFilenameProvider>();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    // Sets amounts counted from the starting 40,000.00, not from the last change: a delta of 100
    // takes copy 1 from 40,000.01 to 40,001.01. A delta equal to the previous one would leave the
    // boxes as they were. The Medicare wages stay untouched.
    void ChangeWages(long delta)
    {
        long cents = 4000000 + delta;
        for (zccForm* form : mW2s)
            SetCents(form, mWages, ++cents);
    }
    // Works on the current calculation queue rather than on a member, which is why it can be
    // static; an employer must be alive for it to have forms to calculate.
    static void Recalculate()
    {
        zpError error(0);
        uint32_t count = 0;
        zCalcQueue::GetCurrent()->CalculateAll(error, 1, 0, count);
        Check(error, "the recalculation");
    }

private:
    // The bus is given this member's address, and the destructor unregisters it before the members
    // are destroyed.
    GistLibrary mGists;
    std::string mFolder;
    std::unique_ptr<zfeFormEngine> mEngine;
    std::unique_ptr<zccEntity> mEntity;
    // Plain pointers to forms created in the entity's form set, in copy order; they are not
    // deleted through this list.
    std::vector<zccForm*> mW2s;
    uint16_t mWages = 0;
};

// Building the employer stays outside the timing. The timed part is both setting the box on every
// W-2 and the recalculation.
void BM_QknRecalcAfterBox3(benchmark::State& state)
{
    const int copies = int(state.range(0));
    QknEmployer employer(copies);
    long round = 0;
    for (auto _ : state) {
        // The rising round makes every delta new (100, 200 and so on), so each pass really changes
        // the boxes.
        employer.ChangeWages(100 * ++round);
        QknEmployer::Recalculate();
    }
    state.SetItemsProcessed(state.iterations() * copies);
    // An inverted rate is time divided by copies: one pass over 2,000 copies in one second gives
    // 0.0005 seconds a copy. A flat figure across the sizes means linear growth.
    state.counters["per_copy_us"] =
        benchmark::Counter(double(state.iterations()) * copies, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_QknRecalcAfterBox3)->ArgName("copies")->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
