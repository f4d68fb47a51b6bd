// The sample host's tax-knowledge step: W-2 boxes calculated and box 4's explanation written.

#include "Tools/SampleHost/SampleQkn.h"

#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/High/FE/FormEng/feOption.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/Low/AT/MisAttrb/zAttQknContent.h"
#include "Src/Low/CT/CoreTmpl/ctFBase.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/QKN/CalcEngine/src/CalcEngineMgr.h"
#include "Src/QKN/CalcEngine/src/ExplanationCopyNames.h"
#include "Src/QKN/CalcEngine/src/SharedLibLoader.h"
#include "System/src/ApiBus.h"
#include "Tools/SampleHost/SampleEmployer.h"

namespace {

namespace Vmo = Velanor::Osk::Vmo;

// The gist library the host names, for the engine this step starts.
class NamedGistLibrary : public qkn::SharedLibFilenameProvider {
public:
    explicit NamedGistLibrary(std::string path) : mPath(std::move(path)) {}
    std::string GetFilename() override { return mPath; }

private:
    std::string mPath;
};

// Returns true on failure, so callers can test it and leave at once. It prints the step and the
// error's text only when the error is not OK.
bool Failed(const zpError& error, const char* step)
{
    if (error.IsOK())
        return false;
    std::ostringstream out;
    error.Print(out, " | ");
    std::fprintf(stderr, "SampleHost: %s failed: %s\n", step, out.str().c_str());
    return true;
}

// Gives 0 when the form has no template, its fields cannot be locked or the lookup yields 0.
// Callers treat 0 as "no such field" and must not pass it on to the form.
uint16_t FieldNumber(zccForm* form, const char* id)
{
    zctForm* formTemplate = form->GetFormTemplate();
    uint16_t number = 0;
    // The unlock sits inside the branch so that it runs only after a lock that succeeded.
    if (formTemplate != nullptr && formTemplate->LockFields().IsOK()) {
        number = formTemplate->FindField(zctFormID(id));
        formTemplate->UnlockFields();
    }
    return number;
}

// Type 11 stores cents and ignores text; any other type stores text and ignores cents. So
// SetBox(w2, "SSWAGES", 11, "", 5234500) enters 52,345.00. The amount is narrowed to 32 unsigned
// bits, so it has to be nonnegative and no more than 4294967295.
bool SetBox(zccForm* form, const char* id, uint8_t type, const std::string& text, long cents)
{
    const uint16_t number = FieldNumber(form, id);
    if (number == 0) {
        std::fprintf(stderr, "SampleHost: the W-2 has no field %s\n", id);
        return false;
    }
    zpError error(0);
    zccValue* value = type == 11 ? new zccValue(error, type, uint32_t(cents), 0) : new zccValue(error, type, text.c_str(), 0);
    form->SetValue(error, number, 0, value, 0, nullptr, 0, 0xFFFF, 0xFF);
    return !Failed(error, id);
}

// The box in cents; -1 when it holds no value.
long Box(zccForm* form, const char* id)
{
    const uint16_t number = FieldNumber(form, id);
    zpError error(0);
    form->LockValues(error);
    zccFormValue* value = number != 0 ? form->GetValue(error, number, 0, false) : nullptr;
    // The flag separates a box that holds zero, which returns 0, from one without a value, which
    // returns -1. The data is read before UnlockValues, while the value is still held under the
    // lock.
    const long cents = value != nullptr && value->HasStateFlags(zccFormValue::kStateHasValue) ? long(value->GetData()) : -1;
    form->UnlockValues();
    return cents;
}

// The engine's explanation of every W-2's box 4, local mode, into the private file;
// each copy's explanation names its employee (copy UUID to name).
bool WriteBox4Explanation(zccEntity& employer, const std::map<std::string, std::string>& employees,
                          const std::string& path)
{
    qkn::CalcEngineMgr* engines = qkn::CalcEngineMgr::Instance();
    auto* model = qkn::data::VkrBackedDataModel::GetDataModel(&employer, "W2W3PAYROLL");
    if (engines == nullptr || model == nullptr) {
        std::fprintf(stderr, "SampleHost: no tax-knowledge engine to explain box 4\n");
        return false;
    }
    // The engine is the one of the agency the sample's form set maps to (none: it is not a MeF family).
    zctFormSetList* templates = employer.GetFormSetTemplateList();
    const std::string agency =
        zAttQknMeFDataTypes::ReadAgency(templates != nullptr ? templates->FindFormSet(kSampleFormSetId) : nullptr);
    std::string explanation;
    int32_t count = 0;
    // An engine exception derived from std::exception becomes a plain false here. RunSampleQkn
    // does its shutdown with ordinary calls after this returns, and an exception passing through
    // would skip them.
    try {
        engines->Execute(agency, *model, "explain",
                         "http://localhost/params?id=/Return/ReturnData/IRSW2/SocialSecurityTaxAmt&mode=local", {}, {},
                         {}, {}, explanation, count, "2026");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "SampleHost: explaining box 4 failed: %s\n", e.what());
        return false;
    }
    // The names go in before the write, so a document that cannot be named leaves no file from
    // this run.
    if (!qkn::NameExplanationCopies(explanation, employees)) {
        std::fprintf(stderr, "SampleHost: the engine's box 4 explanation is no explanation document\n");
        return false;
    }
    if (!ReplaceFile(path, explanation.data(), uint32_t(explanation.size()))) {
        std::fprintf(stderr, "SampleHost: the box 4 explanation was not written\n");
        return false;
    }
    std::printf("Explanation of the W-2s' box 4: %s\n", path.c_str());
    return true;
}

// The W-2s of the sample employees with the boxes the engine reads; the W-3 totals them.
int CalculateEmployer(zccEntityList& list, const std::string& output)
{
    zpError error(0);
    zctFormSet* sample = list.GetFormSetTemplateList()->FindFormSet(kSampleFormSetId);
    zctForm* w2Template = sample != nullptr ? sample->FindForm(zctFormID("W2")) : nullptr;
    zctForm* w3Template = sample != nullptr ? sample->FindForm(zctFormID("W3")) : nullptr;
    if (w2Template == nullptr || w3Template == nullptr) {
        std::fprintf(stderr, "SampleHost: the sample form set has no W-2 or W-3\n");
        return 1;
    }
    // The employer is held here for the whole calculation and explanation. The form set is built
    // on it and is not deleted separately in this function.
    std::unique_ptr<zccEntity> employer(new zccEntity(error, &list, nullptr));
    auto* set = new zccValueFormSet(error, employer.get(), sample);
    if (Failed(error, "the tax-knowledge employer"))
        return 1;
    uint16_t copy = 0;
    zccForm* calculated = nullptr;
    const SampleEmployee* employee = nullptr;
    std::map<std::string, std::string> names;  // copy UUID to the employee's name
    for (const SampleEmployee& e : kSampleEmployees) {
        // The counter is raised before use, so the W-2 copies are numbered from 1: the first
        // employee gets copy 1, the second copy 2. The single W-3 below is created with 0.
        zccForm* w2 = set->CreateForm(error, zctFormID("W2"), ++copy, 0, w2Template);
        if (Failed(error, "creating a W-2"))
            return 1;
        const bool blank = SampleTaxesLeftBlank(e);
        // The || chain stops at the first box that fails, and SetBox has already printed why. For
        // a blank employee the two tax boxes are not set at all, which leaves them for the
        // calculation to fill.
        if (!SetBox(w2, "EEFNAME", 7, e.first, 0) || !SetBox(w2, "EELNAME", 7, e.last, 0) ||
            !SetBox(w2, "SSWAGES", 11, "", e.ssWages) || !SetBox(w2, "MEDWAGES", 11, "", e.medWages) ||
            (!blank && (!SetBox(w2, "SSTAX", 11, "", e.ssTax) || !SetBox(w2, "MEDTAX", 11, "", e.medTax))))
            return 1;
        names[w2->GetUUIDText()] = std::string(e.first) + " " + e.last;
        // The two pointers are set together, so a non-null calculated also means employee can be
        // read. If several employees are blank, the last one is checked and printed.
        if (blank) {
            calculated = w2;
            employee = &e;
        }
    }
    // The W-3 has to exist before CalculateAll runs, or there is no form to take the totals.
    set->CreateForm(error, zctFormID("W3"), 0, 0, w3Template);
    if (Failed(error, "creating the W-3"))
        return 1;
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    uint32_t count = 0;
    if (queue == nullptr) {
        std::fprintf(stderr, "SampleHost: no calculation queue\n");
        return 1;
    }
    queue->CalculateAll(error, 1, 0, count);
    // Failed comes first so that a calculation error is printed even when no employee was left
    // blank. With no blank employee there is nothing to check, and the step ends with 1.
    if (Failed(error, "calculating the W-2s") || calculated == nullptr)
        return 1;
    const long tax = Box(calculated, "SSTAX");
    const long medicare = Box(calculated, "MEDTAX");
    // Only a missing value (-1) counts as blank; a calculated tax of 0 passes.
    if (tax < 0 || medicare < 0) {
        std::fprintf(stderr, "SampleHost: the tax-knowledge engine left boxes 4 and 6 of %s %s blank\n",
                     employee->first, employee->last);
        return 1;
    }
    std::printf("W-2 of %s %s: social security tax %s, Medicare tax %s (calculated)\n", employee->first,
                employee->last, SampleAmount(tax).c_str(), SampleAmount(medicare).c_str());
    return WriteBox4Explanation(*employer, names, output + "/W2-box4-explanation.xml") ? 0 : 1;
}

// Works on its own copy of the path and turns each slash round: "data/forms" becomes "data\forms".
std::string ToFrameworkPath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

} // namespace

// Sets the folder in the global options, which outlast the call. RunSampleQkn does not go through
// this setting; it offers its library through the provider on the bus.
void NameSampleGistLibrary(const std::string& gistLibrary) { zctGetGlobalOptions()->mLibraryFolder = gistLibrary; }

int RunSampleQkn(const std::string& templates, const std::string& gistLibrary, const std::string& output)
{
    NamedGistLibrary provider(gistLibrary);
    // A provider already on the bus is kept, and gistLibrary then goes unused. The flag remembers
    // whose provider it is, so that only this function's own is unregistered at the end.
    const bool registered = Vmo::ApiBus::TryResolve<qkn::SharedLibFilenameProvider>() == nullptr;
    if (registered)
        Vmo::ApiBus::Register<qkn::SharedLibFilenameProvider>(&provider);
    // Stays 1 unless CalculateEmployer is reached and replaces it, so each setup failure returns
    // 1.
    int result = 1;
    zpError error = zfeFormEngine::InitializeXMLPlatform();
    if (!Failed(error, "the XML platform")) {
        {
            // The inner braces end the engine's life before TerminateXMLPlatform, so its
            // destructor still runs with the XML platform up.
            zfeFormEngine engine;
            auto* options = new zfeProgramOptions();
            options->SetReadINIFile(0);
            options->SetAutoSaveOptions(0);
            engine.SetProgramOptions(options);
            engine.SetErrorList(new zCalcErrorList(1, 0, 0));
            zpTArrayList<zosPath> folders(true);
            folders.Add(new zosPath(error, ToFrameworkPath(templates).c_str()));
            zosPath cache(error, ToFrameworkPath(templates).c_str());
            // If either path could not be built, Initialize is skipped and the same error reaches
            // the Failed check below.
            if (error.IsOK())
                error = engine.Initialize(&folders, 1, &cache, nullptr, nullptr);
            // The list's paths are released only after Initialize has returned, since it is given
            // the list by address.
            folders.DeleteAll();
            if (!Failed(error, "the form engine for the tax-knowledge step"))
                result = CalculateEmployer(*engine.GetEntityList(), output);
            // Runs whether or not Initialize succeeded. A failure to stop is printed but leaves
            // the result as it is.
            Failed(engine.Terminate(), "stopping the form engine");
        }
        zfeFormEngine::TerminateXMLPlatform();
    }
    // The bus was given the address of a local object, so it must be taken off before this
    // function returns.
    if (registered)
        Vmo::ApiBus::Unregister<qkn::SharedLibFilenameProvider>();
    return result;
}
