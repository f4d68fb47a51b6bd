// The carry-forward step: last year's employer (S2025USW2PAY) with the three
// sample employees is stored as a data file; the year-to-year converter of this
// year's form set reads that file through its own maps and writes a new
// employer into a target stream, which is loaded back, saved through the safe
// save and printed. Amounts stay behind: only the employer block, the
// employees' names, SSNs and addresses and the state ids of box 15 are carried.
#include "Tools/SampleHost/SampleCarry.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Win32/Win32MaskText.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/ConvCalc/cvCnvrsn.h"
#include "Src/High/SS/ConvCalc/cvConvList.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Tools/SampleHost/SampleEmployer.h"
#include "Tools/SampleHost/SampleEngine.h"

namespace {

// Runs the carry-forward from end to end and reports through its return value, 0 for success and 1
// for a failure. RunCarryForward drives the steps; Set writes fields of the old employer and Text
// reads fields of the new one, both finding a field's number through the form's template. The two
// employers never meet in memory: the first is saved and dropped before the converter starts, and
// the second is built from the stream the converter wrote. Errors collect in a zpError that Failed
// prints, and a step that fails ends the run.
constexpr const char* kPriorFormSetId = "S2025USW2PAY";

// Turns "out/Employer-2025.dat" into "out\Employer-2025.dat" for zosPath. It works on its own
// copy, so the caller's string keeps the forward slashes that std::ifstream and the messages use.
std::string FrameworkPath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// True means the step failed and its text is already on stderr, so callers just return. The error
// is not cleared, so a zpError that has failed can't be reused for later steps.
bool Failed(const zpError& error, const char* step)
{
    if (error.IsOK())
        return false;
    std::ostringstream out;
    error.Print(out, " | ");
    std::fprintf(stderr, "SampleHost: %s failed: %s\n", step, out.str().c_str());
    return true;
}

// Looks an id up in the form's template while the template's fields are locked. 0 means not found,
// whether the template is missing, the lock failed or the id is unknown; Set and Text both rely on
// that.
uint16_t FieldNumber(zccForm* form, const char* id)
{
    zctForm* formTemplate = form->GetFormTemplate();
    uint16_t number = 0;
    if (formTemplate != nullptr && formTemplate->LockFields().IsOK()) {
        number = formTemplate->FindField(zctFormID(id));
        formTemplate->UnlockFields();
    }
    return number;
}

// Stores one value and returns false after printing why it couldn't. Type 11 takes its value from
// cents and ignores text; the other types take text and ignore cents, which is why the wage calls
// pass "" as text.
bool Set(zccForm* form, const char* id, uint16_t row, uint8_t type, const std::string& text, long cents = 0)
{
    const uint16_t number = FieldNumber(form, id);
    if (number == 0) {
        std::fprintf(stderr, "SampleHost: last year's form has no field %s\n", id);
        return false;
    }
    // One error covers both making the value and storing it, so the single check at the end
    // reports either under the field's id.
    zpError error(0);
    zccValue* value = type == 11 ? new zccValue(error, type, uint32_t(cents), 0) : new zccValue(error, type, text.c_str(), 0);
    form->SetValue(error, number, row, value, 0, nullptr, 0, 0xFFFF, 0xFF);
    return !Failed(error, id);
}

// Reads a field as text. An unknown field, a missing value and a value that isn't set all come
// back as an empty string with no message, so a caller that cares must test for empty.
std::string Text(zccForm* form, const char* id, uint16_t row = 0)
{
    const uint16_t number = FieldNumber(form, id);
    zpError error(0);
    std::string text;
    // The lock spans the lookup and the read, and the text is copied into a std::string before
    // UnlockValues, so nothing returned depends on the locked values.
    form->LockValues(error);
    zccFormValue* value = number != 0 ? form->GetValue(error, number, row, false) : nullptr;
    if (value != nullptr && value->HasStateFlags(zccFormValue::kStateHasValue)) {
        zpString out;
        static_cast<const zccValue*>(value)->GetText(error, out, 3);
        text = out.GetText() ? out.GetText() : "";
    }
    form->UnlockValues();
    return text;
}

// Last year's employer: the three employees with last year's wages, and the W-3
// with the employer block and last year's total.
std::unique_ptr<zccEntity> BuildPriorYearEmployer(zccEntityList& list, zctFormSet* prior)
{
    // The caller must pass a non-null prior. A null result means a message is already printed,
    // except when a form template is missing and error itself is fine.
    zpError error(0);
    std::unique_ptr<zccEntity> employer(new zccEntity(error, &list, nullptr));
    auto* set = new zccValueFormSet(error, employer.get(), prior);
    zctForm* w2Template = prior->FindForm(zctFormID("W2"));
    zctForm* w3Template = prior->FindForm(zctFormID("W3"));
    if (Failed(error, "making last year's employer") || w2Template == nullptr || w3Template == nullptr)
        return nullptr;
    uint16_t copy = 0;
    // copy is raised before use, so copies run from 1 while the wage table is indexed from 0: the
    // first employee gets copy 1 and kPriorYearWages[0]. The table therefore needs an entry for
    // every sample employee.
    for (const SampleEmployee& e : kSampleEmployees) {
        zccForm* w2 = set->CreateForm(error, zctFormID("W2"), ++copy, 0, w2Template);
        if (Failed(error, "creating last year's W-2") || w2 == nullptr)
            return nullptr;
        // The && chain stops at the first field that can't be set, so just that one is reported.
        // The state fields go into row 1, unlike the rest in row 0, and STATEID must be read back
        // from row 1 as well.
        const bool ok = Set(w2, "EIN", 0, 9, "12-3456789") && Set(w2, "ERNAME", 0, 7, "Sample Employer Inc.") &&
                        Set(w2, "ERADDR", 0, 7, "100 Main Street") && Set(w2, "ERCITY", 0, 7, "Portland, OR 97204") &&
                        Set(w2, "EMPSSN", 0, 8, e.ssn) && Set(w2, "EEFNAME", 0, 7, e.first) &&
                        Set(w2, "EELNAME", 0, 7, e.last) && Set(w2, "EEADDR", 0, 7, e.address) &&
                        Set(w2, "EECITY", 0, 7, e.city) &&
                        Set(w2, "EENAME", 0, 7, std::string(e.first) + " " + e.last) &&
                        Set(w2, "WAGES", 0, 11, "", kPriorYearWages[copy - 1]) &&
                        Set(w2, "SSWAGES", 0, 11, "", kPriorYearWages[copy - 1]) &&
                        Set(w2, "STATE", 1, 7, e.state) && Set(w2, "STATEID", 1, 7, "OR-1234567") &&
                        Set(w2, "STWAGES", 1, 11, "", kPriorYearWages[copy - 1]);
        if (!ok)
            return nullptr;
    }
    zccForm* w3 = set->CreateForm(error, zctFormID("W3"), 0, 0, w3Template);
    if (Failed(error, "creating last year's W-3") || w3 == nullptr)
        return nullptr;
    const bool ok = Set(w3, "EIN", 0, 9, "12-3456789") && Set(w3, "ERNAME", 0, 7, "Sample Employer Inc.") &&
                    Set(w3, "ERADDR", 0, 7, "100 Main Street") && Set(w3, "ERCITY", 0, 7, "Portland, OR 97204") &&
                    Set(w3, "CONTACT", 0, 7, "Morgan Ellery") && Set(w3, "PHONE", 0, 7, "503-555-0142") &&
                    Set(w3, "WAGES", 0, 11, "", kPriorYearTotalWages);
    // When a field failed, employer is not moved out and is destroyed here with what was built so
    // far.
    return ok ? std::move(employer) : nullptr;
}

// The first form set's forms of an id, in copy order.
std::vector<zccForm*> FormsOf(zccEntity& entity, const char* id)
{
    // The pointers are borrowed from the entity and must not be used after it is gone. An entity
    // without a form set gives an empty list, and forms that aren't value forms are skipped.
    std::vector<zccForm*> forms;
    zccFormSetBase* set = entity.GetFormSetAt(0);
    for (uint16_t i = 0; set != nullptr && i < set->GetFormCount(); ++i) {
        zccValueForm* form = zccValueForm::DynamicCast(set->GetFormAt(i));
        if (form != nullptr && form->GetFormID() == zctFormID(id))
            forms.push_back(form);
    }
    return forms;
}

}  // namespace

int RunCarryForward(zccEntityList& list, const std::string& folder)
{
    zctFormSet* prior = list.GetFormSetTemplateList()->FindFormSet(kPriorFormSetId);
    if (prior == nullptr) {
        std::fprintf(stderr, "SampleHost: last year's form set %s is missing\n", kPriorFormSetId);
        return 1;
    }
    // Last year's employer, stored as a data file (compressed, through the safe save).
    std::unique_ptr<zccEntity> lastYear = BuildPriorYearEmployer(list, prior);
    if (!lastYear)
        return 1;
    // Shared by all the steps below, so it must still be OK when a step starts; the checks between
    // them return before a failed one is passed on.
    zpError error(0);
    const std::string priorFile = folder + "/Employer-2025.dat";
    zosPath priorPath(error, FrameworkPath(priorFile).c_str());
    lastYear->SaveToFile(error, priorPath);
    if (Failed(error, "saving last year's employer"))
        return 1;
    // From here on last year's data exists only in the file, so what the converter carries has to
    // come from there.
    lastYear.reset();
    std::printf("\nLast year's employer (%s, %zu W-2s and the W-3) saved to %s\n", kPriorFormSetId,
                std::size(kSampleEmployees), priorFile.c_str());

    // This year's year-to-year converter from last year's form set.
    zcvConversionList converters(error, &list, zpString(kPriorFormSetId), zpString(kSampleFormSetId), 0, 0);
    zcvClientConvInfo converter;
    // Two different failures meet here: Failed prints its own message, while an empty list is no
    // error and needs this one. The next test then ends the run for both.
    if (!Failed(error, "listing the converters") && converters.GetCount() == 0)
        std::fprintf(stderr, "SampleHost: %s has no converter from %s\n", kSampleFormSetId, kPriorFormSetId);
    if (error.IsError() || converters.GetCount() == 0)
        return 1;
    // Takes the first converter even if the list holds more; the count check above makes index 0
    // valid. A failure here is caught by the check after the streams are opened.
    converters.GetAt(error, 0, converter);

    // From the data file's stream (read whole, as the data file load does) into a new
    // employer on a target stream.
    std::vector<uint8_t> bytes;
    {
        // Binary mode keeps the bytes as stored, and the inner scope closes the file before the
        // conversion. A file that can't be opened leaves bytes empty, which the next test reports.
        std::ifstream in(priorFile, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (bytes.empty()) {
        std::fprintf(stderr, "SampleHost: cannot read %s\n", priorFile.c_str());
        return 1;
    }
    // bytes is declared before source and left unchanged from here, so the buffer outlives the
    // stream over it. The size is passed as 32 bits, so the file must be smaller than 4 GB.
    zosIMStream source(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zosOMStream target(error, 65536, zosStream::kBinary | zosStream::kOutput);
    if (Failed(error, "opening the streams"))
        return 1;
    zcvConversion conversion;
    conversion.InitToStream(error, converter, &source, &target, 4);
    std::vector<std::string> messages;
    // Run starts only after a good InitToStream; the Failed check below covers both calls.
    if (error.IsOK())
        conversion.Run(error, &list, nullptr, zCalcQueue::GetCurrent(), nullptr, 1, 0, &messages);
    // Messages are printed before the error is tested, so those of a failed run are shown too.
    // They go through MaskedText, as the summary below does.
    for (const std::string& message : messages)
        std::printf("  conversion: %s\n", fvplatform::MaskedText(message).c_str());
    if (Failed(error, "carrying last year's employer forward"))
        return 1;

    // The new employer, loaded from the target stream and kept as a data file of its own.
    zosIMStream* written = target.CreateInputStream();
    if (written == nullptr) {
        std::fprintf(stderr, "SampleHost: the conversion wrote no employer\n");
        return 1;
    }
    // Order matters: the stream is attached first, the form sets are loaded from it, then the
    // persistent objects, and only then can the employer be saved. One check after the three calls
    // covers them.
    std::unique_ptr<zccEntity> carried(new zccEntity(error, &list, nullptr));
    carried->AttachOwnedStream(error, written);
    carried->LoadFormSets(error, nullptr, nullptr, 0, 0, 0);
    carried->LoadPersistentObjects(error, nullptr);
    if (Failed(error, "loading the carried employer"))
        return 1;
    const std::string carriedFile = folder + "/Employer-2026-carried.dat";
    zosPath carriedPath(error, FrameworkPath(carriedFile).c_str());
    carried->SaveToFile(error, carriedPath);
    if (Failed(error, "saving the carried employer"))
        return 1;

    // The result must hold one W-2 per sample employee and exactly one W-3. This also makes w3s[0]
    // safe to index below.
    std::vector<zccForm*> w2s = FormsOf(*carried, "W2");
    std::vector<zccForm*> w3s = FormsOf(*carried, "W3");
    if (w2s.size() != std::size(kSampleEmployees) || w3s.size() != 1) {
        std::fprintf(stderr, "SampleHost: the carried employer has %zu W-2s and %zu W-3s\n", w2s.size(), w3s.size());
        return 1;
    }
    const std::string total = Text(w3s[0], "Y2YTOTAL");
    std::printf("Carried into %s (%s): carried: %s values\n", kSampleFormSetId, carriedFile.c_str(),
                total.c_str());
    // Cross-checks the count stored in the employer against the converter's own. The comparison is
    // of text, so a count of 48 matches only "48", and an empty field fails even for a count of 0.
    if (total != std::to_string(conversion.GetTransferredCount())) {
        std::fprintf(stderr, "SampleHost: the employer's total %s is not the %u values the run carried\n",
                     total.c_str(), unsigned(conversion.GetTransferredCount()));
        return 1;
    }
    std::ostringstream shown;
    // Text gives an empty string for a field without a value, which is shown as "(none)"; that is
    // the expected sight for wages, since amounts are not carried.
    shown << "  W-3: EIN " << Text(w3s[0], "EIN") << ", " << Text(w3s[0], "ERNAME") << ", contact "
          << Text(w3s[0], "CONTACT") << ", wages " << (Text(w3s[0], "WAGES").empty() ? "(none)" : Text(w3s[0], "WAGES"))
          << "\n";
    for (zccForm* w2 : w2s)
        shown << "  W-2 copy " << w2->GetCopyNumber() << ": " << Text(w2, "EENAME") << ", SSN " << Text(w2, "EMPSSN")
              << ", " << Text(w2, "EEADDR") << ", " << Text(w2, "EECITY") << ", state id " << Text(w2, "STATEID", 1)
              << ", wages " << (Text(w2, "WAGES").empty() ? "(none)" : Text(w2, "WAGES")) << "\n";
    // The summary is gathered whole before printing so that one MaskedText call covers it, names
    // and SSNs included.
    std::printf("%s", fvplatform::MaskedText(shown.str()).c_str());

    const std::string pdf = folder + "/W2-carried-forward.pdf";
    const uint16_t pages = SamplePrintFormsToPdf(*carried, "W2", pdf);
    if (pages == 0)
        return 1;
    std::error_code ignored;
    // The error_code overload keeps file_size from throwing, so a size that can't be read spoils
    // only this message and not the result.
    std::printf("Printed the carried W-2s into %s (%u page%s, %ju bytes)\n", pdf.c_str(), unsigned(pages),
                pages == 1 ? "" : "s", std::uintmax_t(std::filesystem::file_size(pdf, ignored)));
    return 0;
}
