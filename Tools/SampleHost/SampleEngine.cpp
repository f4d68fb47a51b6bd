// The sample host's engine road: the framework linked in, the way the
// library's own code sees it. It starts the form engine over the compiled
// sample templates and prints what it found, then creates an employer entity
// on the sample form set, sets a few W-2 values, prints its FormML, writes it
// as a text tax script, saves the entity to a data file and loads it back,
// and prints the loaded employer's W-2 copies and its W-3 into two PDF files
// beside the data file; last it converts an employer with the three sample
// employees into "W2-submission.xml" through the form set's XML conversion
// code, writes that employer with its e-file box set as "employer-efile.dat"
// (the batch e-file converter's input), and prints the review before filing of an employer with a W-2
// lacking its SSN and an overridden W-3 box 1. Every file it makes is private (0600).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Tools/SampleHost/SampleCarry.h"
#include "Tools/SampleHost/SampleChanges.h"
#include "Tools/SampleHost/SampleEmployer.h"
#include "Tools/SampleHost/SampleEngine.h"
#include "Tools/SampleHost/SampleReview.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/FE/Facades/fePDFPrinterFacade.h"
#include "Src/High/FE/Facades/feQDVPrintHelper.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/FE/FormEng/feOption.h"
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/High/QKN/DataModel/qknProvid.h"
#include "Src/QKN/DataModel/src/MefUtilities.h"
#include "System/src/ApiBus.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32MaskText.h"
#include "Platform/Win32/Win32SafeSave.h"
#include "Platform/Win32/Win32WinDir.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/High/SS/Image/iPrntFrm.h"
#include "Src/High/SS/PDF/zflPDFPainter.h"
#include "Src/High/SS/PDF/zpdfCLibDocument.h"
#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"
#include "Src/High/SS/XMLConv/zxmlconvConversion.h"
#include "Src/High/SS/ccScript/uccScriptWriter.h"
#include "Src/High/SS/_h/zfmlFormMLWriter.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pMsgLog.h"
#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Win32/Win32User.h"
#include "Src/Win/Af/AppFrame/afPrintAbort.h"

namespace {

// The employer the host showed and the one the viewer saved (the --show road).
std::string g_shownFile, g_savedFile;

void PrintForm(zctForm& form)
{
    char id[9];
    form.GetFormID().GetText(id);
    zpString name;
    form.GetLongName(name);
    uint16_t fields = 0;
    if (form.LockFields().IsOK()) {
        fields = form.GetFieldCount();
        form.UnlockFields();
    }
    std::printf("  form %-8s number %u  %s  (%u fields, %u tables)\n", id, unsigned(form.GetTemplateNumber()),
                name.GetText(), unsigned(fields), unsigned(form.GetTableCount()));
}

void ShowTemplates(const std::string& folder, zctFormSetList* list)
{
    std::printf("Templates in %s: %zu form set(s)\n", folder.c_str(), list->GetFormSets().size());
    for (zctFormSet* set : list->GetFormSets()) {
        zpString name;
        set->GetLongName(name);
        std::printf("form set %s number %u  %s  (%zu forms)\n", set->GetIDText(), unsigned(set->GetTemplateNumber()),
                    name.GetText(), set->GetFormList().size());
        for (zctForm* form : set->GetFormList())
            PrintForm(*form);
    }
}

// The W-2 boxes the sample fills: field number, value type, text (or cents).
struct Box {
    uint16_t field;
    const char* name;
    uint8_t type;
    const char* text;
    uint32_t cents;
};
const Box kW2Boxes[] = {
    {1, "a Employee's SSN", 8, "123-45-6789", 0},
    {2, "b Employer's EIN", 9, "12-3456789", 0},
    {3, "c Employer's name", 7, "Sample Employer Inc.", 0},
    {7, "e Employee's first name", 7, "Pat", 0},
    {8, "e Last name", 7, "Example", 0},
    {12, "1 Wages, tips, other compensation", 11, nullptr, 5234500},
    {13, "2 Federal income tax withheld", 11, nullptr, 612000},
    {14, "3 Social security wages", 11, nullptr, 5234500},
    {15, "4 Social security tax withheld", 11, nullptr, 324539},
};

// Writes the employer as a text tax script next to the data file: through a
// private temporary (0600) and a rename, so that no half-written script stays
// behind. Returns the script's path, empty on failure.
std::string WriteTaxScript(zccEntity& employer, const std::string& dataFile)
{
    const std::filesystem::path target = std::filesystem::path(dataFile).replace_extension(".taxscript.txt");
    std::string temporary = target.string() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        std::fprintf(stderr, "SampleHost: cannot create a file next to %s\n", dataFile.c_str());
        return "";
    }
    ::fchmod(fd, 0600);
    ::close(fd);
    zpError error(0);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        zuccTaxScriptWriter writer;
        writer.WriteEntity(error, &employer, out);
        out.flush();
        if (error.IsOK() && !out)
            error = 4;
    }
    std::error_code failed;
    if (error.IsOK())
        std::filesystem::rename(temporary, target, failed);
    if (error.IsError() || failed) {
        std::filesystem::remove(temporary, failed);
        std::fprintf(stderr, "SampleHost: writing the tax script failed with error %u\n", unsigned(error.GetCode()));
        return "";
    }
    return target.string();
}

// The W-3 boxes the sample fills: the employer only; the library calculates the totals.
const Box kW3Boxes[] = {
    {17, "e Employer identification number", 9, "12-3456789", 0},
    {18, "f Employer's name", 7, "Sample Employer Inc.", 0},
};

// Runs everything the changes queued, as every road that needs final values does.
bool CalculateAll(const char* step)
{
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    if (queue == nullptr) {
        std::fprintf(stderr, "SampleHost: %s: no calculation queue\n", step);
        return false;
    }
    zpError error(0);
    uint32_t count = 0;
    queue->CalculateAll(error, 1, 0, count);
    return !SampleFailed(error, step);
}

bool SetBoxes(zccValueForm* form, const Box* boxes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const Box& box = boxes[i];
        zpError error(0);
        zccValue* value = box.text != nullptr ? new zccValue(error, box.type, box.text, 0)
                                              : new zccValue(error, box.type, box.cents, 0);
        form->SetValue(error, box.field, 0, value, 0, nullptr, 0, 0xFFFF, 0xFF);
        if (error.IsError()) {
            std::fprintf(stderr, "SampleHost: %s failed with error %u\n", box.name, unsigned(error.GetCode()));
            return false;
        }
    }
    return true;
}

// Prints the forms of the entity's first form set with this id, in copy
// order, through the print-forms driver into a PDF file (a private file,
// written whole or not at all). Returns the number of pages, 0 on failure.
uint16_t PrintFormsToPdf(zccEntity& entity, const char* formId, const std::string& path)
{
    zpMoveableArrayList forms;
    zccFormSetBase* set = entity.GetFormSetAt(0);
    for (uint16_t i = 0; set != nullptr && i < set->GetFormCount(); ++i) {
        zccValueForm* form = zccValueForm::DynamicCast(set->GetFormAt(i));
        if (form != nullptr && form->GetFormID() == zctFormID(formId))
            forms.Add(form);
    }
    if (forms.GetCount() == 0) {
        std::fprintf(stderr, "SampleHost: the employer has no %s to print\n", formId);
        return 0;
    }
    zpError error(0);
    zpdfCLibDocumentOptions options;
    uint16_t cut = 0;
    options.SetTitle(error, cut, zpString((std::string("Form ") + formId).c_str()));
    options.SetCreator(error, cut, zpString("Formovar sample host"));
    zafClearPrintUserAbort();
    zpdfCLibDocument document(error, options);
    zflPDFPainter painter(error, &document);
    if (SampleFailed(error, "making the PDF document"))
        return 0;
    zPrintFormsOptions printOptions;
    zPrintOutcome outcome;
    zPrintForms run(outcome, &forms, &painter, nullptr, formId, 0, &printOptions);
    if (SampleFailed(outcome.GetStatus(), "printing"))
        return 0;
    document.Close(error);
    uint32_t length = 0;
    const char* bytes = document.GetBuffer(length);
    if (SampleFailed(error, "finishing the PDF") || bytes == nullptr)
        return 0;
    if (!fvplatform::ReplaceFileContents(path, std::string(bytes, length))) {
        std::fprintf(stderr, "SampleHost: cannot write %s\n", path.c_str());
        return 0;
    }
    return document.GetPageCount();
}

zccValueForm* FindW2(zccEntity& entity)
{
    zccFormSetBase* set = entity.GetFormSetAt(0);
    for (uint16_t i = 0; set != nullptr && i < set->GetFormCount(); ++i) {
        zccValueForm* form = zccValueForm::DynamicCast(set->GetFormAt(i));
        if (form != nullptr && form->GetFormID() == zctFormID("W2"))
            return form;
    }
    return nullptr;
}

// The W-2 boxes of the entity's first form set as text, one per line.
std::string W2Text(zccEntity& entity)
{
    zccValueForm* form = FindW2(entity);
    if (form == nullptr)
        return "(no W-2)\n";
    std::ostringstream out;
    zpError error(0);
    form->LockValues(error);
    for (const Box& box : kW2Boxes) {
        zccFormValue* value = form->GetValue(error, box.field, 0, false);
        zpString text;
        if (value != nullptr)
            static_cast<const zccValue*>(value)->GetText(error, text, 1);
        out << "    " << box.name << ": " << (value != nullptr ? text.GetText() : "(none)") << "\n";
    }
    form->UnlockValues();
    // SSNs and EINs are shown as the library shows them, to their last four digits.
    return fvplatform::MaskedText(out.str());
}

int RunEmployer(zccEntityList& list, const std::string& dataFile)
{
    zpError error(0);
    zctFormSet* sample = list.GetFormSetTemplateList()->FindFormSet("S2026USW2PAY");
    if (sample == nullptr) {
        std::fprintf(stderr, "SampleHost: the sample form set S2026USW2PAY is missing\n");
        return 1;
    }

    // An employer with one W-2.
    std::unique_ptr<zccEntity> employer(new zccEntity(error, &list, nullptr));
    auto* set = new zccValueFormSet(error, employer.get(), sample);
    zctForm* w2Template = sample->FindForm(zctFormID("W2"));
    const uint16_t copy = w2Template != nullptr && w2Template->GetCopyType() == 2 ? 1 : 0;
    zccForm* created = set->CreateForm(error, zctFormID("W2"), copy, 0, w2Template);
    if (SampleFailed(error, "creating the W-2"))
        return 1;
    zccValueForm* w2 = zccValueForm::DynamicCast(created);
    for (const Box& box : kW2Boxes) {
        zccValue* value = box.text != nullptr ? new zccValue(error, box.type, box.text, 0)
                                              : new zccValue(error, box.type, box.cents, 0);
        w2->SetValue(error, box.field, 0, value, 0, nullptr, 0, 0xFFFF, 0xFF);
        if (SampleFailed(error, box.name))
            return 1;
    }
    // The employer's W-3.
    zctForm* w3Template = sample->FindForm(zctFormID("W3"));
    zccValueForm* w3 = zccValueForm::DynamicCast(set->CreateForm(error, zctFormID("W3"), 0, 0, w3Template));
    if (SampleFailed(error, "creating the W-3") || w3 == nullptr || !SetBoxes(w3, kW3Boxes, std::size(kW3Boxes)))
        return 1;
    if (!CalculateAll("calculating the employer"))
        return 1;
    std::printf("\nEmployer entity %s, form set %s, W-2 copy %u:\n%s", employer->GetUUIDText().c_str(),
                set->GetFormSetID().GetText(), unsigned(w2->GetCopyNumber()), W2Text(*employer).c_str());

    // The FormML the print service starts from.
    try {
        std::ostringstream formml;
        formml::WriteEntityFormML(formml, employer.get(), false);
        std::printf("\nFormML of the employer:\n%s\n", fvplatform::MaskedText(formml.str()).c_str());
    } catch (const zpExceptionBase& e) {
        std::fprintf(stderr, "SampleHost: writing the FormML failed with error %u\n", unsigned(e.GetErrorCode()));
        return 1;
    }

    // What the print component asks of the print helper: the filing print list
    // of every form set and the ids the forms-print service knows them by.
    try {
        zfeQDVPrintHelper helper(employer.get(), false, false);
        std::string printList, agencies;
        helper.getFormPrintList(1, zfeQDVPrintHelper::kEveryFormSet, printList, agencies);
        std::printf("\nFiling print list of the employer (agencies %s):\n%s\n", agencies.c_str(),
                    fvplatform::MaskedText(printList).c_str());
        std::string ids;
        for (const std::string& id : helper.GetMappedFormSetIDsFor({set->GetFormSetID().GetText()}))
            ids += (ids.empty() ? "" : ", ") + id;
        std::printf("Mapped form-set ids: %s\n", ids.c_str());
    } catch (const zpExceptionBase& e) {
        std::fprintf(stderr, "SampleHost: the print list failed with error %u\n", unsigned(e.GetErrorCode()));
        return 1;
    }

    // The text script the payroll layer writes for support; its first lines only,
    // which stop before the SSN.
    const std::string script = WriteTaxScript(*employer, dataFile);
    if (script.empty())
        return 1;
    {
        std::ifstream in(script);
        std::printf("Tax script written to %s; its first lines:\n", script.c_str());
        std::string line;
        for (int i = 0; i < 8 && std::getline(in, line); ++i)
            std::printf("    %s\n", line.c_str());
    }

    zosPath path(error, SampleFrameworkPath(dataFile).c_str());
    employer->SaveToFile(error, path);
    if (SampleFailed(error, "saving the entity"))
        return 1;
    std::error_code ignored;
    std::printf("Saved to %s (%ju bytes, compressed)\n", dataFile.c_str(),
                std::uintmax_t(std::filesystem::file_size(dataFile, ignored)));

    std::unique_ptr<zccEntity> loaded(new zccEntity(error, &list, nullptr));
    loaded->AttachFile(error, path);
    loaded->LoadFormSets(error, nullptr, nullptr, 0, 0, 0);
    loaded->LoadPersistentObjects(error, nullptr);
    if (SampleFailed(error, "loading the entity"))
        return 1;
    const std::string before = W2Text(*employer);
    const std::string after = W2Text(*loaded);
    std::printf("Loaded back: entity %s, %u form set(s):\n%s", loaded->GetUUIDText().c_str(),
                unsigned(loaded->GetFormSetCount()), after.c_str());
    const bool same = before == after && loaded->GetUUIDText() == employer->GetUUIDText();
    std::printf("The loaded entity %s the saved one.\n", same ? "equals" : "DIFFERS FROM");
    if (!same)
        return 1;

    // The loaded employer's copies, printed as the payroll host prints them.
    for (const char* form : {"W2", "W3"}) {
        const std::string pdf =
            std::filesystem::path(dataFile).replace_extension(std::string(".") + form + ".pdf").string();
        const uint16_t pages = PrintFormsToPdf(*loaded, form, pdf);
        if (pages == 0)
            return 1;
        std::printf("Printed the %s into %s (%u page%s, %ju bytes)\n", form, pdf.c_str(), unsigned(pages),
                    pages == 1 ? "" : "s", std::uintmax_t(std::filesystem::file_size(pdf, ignored)));
    }
    return 0;
}

// The number of the form's field of that id; 0 when it has none.
uint16_t FieldNumberOf(zccForm* form, const char* id)
{
    zctForm* formTemplate = form->GetFormTemplate();
    uint16_t number = 0;
    if (formTemplate != nullptr && formTemplate->LockFields().IsOK()) {
        number = formTemplate->FindField(zctFormID(id));
        formTemplate->UnlockFields();
    }
    return number;
}

// Sets a field of the form by its id; false (with the reason on stderr) on failure.
bool SetFieldByID(zccForm* form, const char* id, uint16_t row, uint8_t type, const std::string& text, long cents)
{
    const uint16_t number = FieldNumberOf(form, id);
    zpError error(0);
    if (number == 0) {
        std::fprintf(stderr, "SampleHost: the W-2 has no field %s\n", id);
        return false;
    }
    zccValue* value = type == 11 ? new zccValue(error, type, uint32_t(cents), 0) : new zccValue(error, type, text.c_str(), 0);
    form->SetValue(error, number, row, value, 0, nullptr, 0, 0xFFFF, 0xFF);
    return !SampleFailed(error, id);
}

// The employer with the three sample employees' W-2s and the W-3 (employer fields only).
zccValueFormSet* AddSampleEmployer(zccEntityList& list, zccEntity* employer, uint16_t& copies)
{
    zpError error(0);
    zctFormSet* sample = list.GetFormSetTemplateList()->FindFormSet(kSampleFormSetId);
    zctForm* w2Template = sample != nullptr ? sample->FindForm(zctFormID("W2")) : nullptr;
    zctForm* w3Template = sample != nullptr ? sample->FindForm(zctFormID("W3")) : nullptr;
    if (w2Template == nullptr || w3Template == nullptr) {
        std::fprintf(stderr, "SampleHost: the sample form set has no W-2 or W-3\n");
        return nullptr;
    }
    auto* set = new zccValueFormSet(error, employer, sample);
    uint16_t copy = 0;
    for (const SampleEmployee& e : kSampleEmployees) {
        zccForm* w2 = set->CreateForm(error, zctFormID("W2"), ++copy, 0, w2Template);
        if (SampleFailed(error, "creating a W-2"))
            return nullptr;
        bool ok = SetFieldByID(w2, "EIN", 0, 9, "12-3456789", 0) &&
                  SetFieldByID(w2, "ERNAME", 0, 7, "Sample Employer Inc.", 0) &&
                  SetFieldByID(w2, "ERADDR", 0, 7, "100 Main Street", 0) &&
                  SetFieldByID(w2, "ERCITY", 0, 7, "Portland, OR 97204", 0) && SetFieldByID(w2, "EMPSSN", 0, 8, e.ssn, 0) &&
                  SetFieldByID(w2, "EEFNAME", 0, 7, e.first, 0) && SetFieldByID(w2, "EELNAME", 0, 7, e.last, 0) &&
                  SetFieldByID(w2, "EEADDR", 0, 7, e.address, 0) && SetFieldByID(w2, "EECITY", 0, 7, e.city, 0) &&
                  SetFieldByID(w2, "WAGES", 0, 11, "", e.wages) && SetFieldByID(w2, "FEDWH", 0, 11, "", e.federal) &&
                  SetFieldByID(w2, "SSWAGES", 0, 11, "", e.ssWages) && SetFieldByID(w2, "SSTAX", 0, 11, "", e.ssTax) &&
                  SetFieldByID(w2, "MEDWAGES", 0, 11, "", e.medWages) && SetFieldByID(w2, "MEDTAX", 0, 11, "", e.medTax) &&
                  SetFieldByID(w2, "B12CODE", 1, 7, e.box12Code, 0) && SetFieldByID(w2, "B12AMT", 1, 11, "", e.box12) &&
                  SetFieldByID(w2, "STATE", 1, 7, e.state, 0) && SetFieldByID(w2, "STATEID", 1, 7, "OR-1234567", 0) &&
                  SetFieldByID(w2, "STWAGES", 1, 11, "", e.stateWages) && SetFieldByID(w2, "STTAX", 1, 11, "", e.stateTax);
        if (!ok)
            return nullptr;
    }
    zccForm* w3 = set->CreateForm(error, zctFormID("W3"), 0, 0, w3Template);
    if (SampleFailed(error, "creating the W-3") || w3 == nullptr ||
        !SetBoxes(zccValueForm::DynamicCast(w3), kW3Boxes, std::size(kW3Boxes)))
        return nullptr;
    copies = copy;
    return set;
}

// Cents with thousands separators ("155,421.50").
std::string Grouped(long cents)
{
    const std::string digits = std::to_string(cents / 100);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (digits.size() - i) % 3 == 0)
            grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    char tail[8];
    std::snprintf(tail, sizeof tail, ".%02ld", cents % 100);
    return grouped + tail;
}

long Cents(zccForm* form, const char* id)
{
    const uint16_t number = FieldNumberOf(form, id);
    zpError error(0);
    form->LockValues(error);
    zccFormValue* value = number != 0 ? form->GetValue(error, number, 0, false) : nullptr;
    const long cents = value != nullptr && value->HasStateFlags(zccFormValue::kStateHasValue) ? long(value->GetData()) : 0;
    form->UnlockValues();
    return cents;
}

// The library totals the W-3 of the three employees; a changed box 1 changes the total.
int RunCalculation(zccEntityList& list)
{
    zpError error(0);
    std::unique_ptr<zccEntity> employer(new zccEntity(error, &list, nullptr));
    uint16_t copies = 0;
    zccValueFormSet* set = AddSampleEmployer(list, employer.get(), copies);
    if (set == nullptr || !CalculateAll("calculating the W-3"))
        return 1;
    zccForm* w3 = dynamic_cast<zccForm*>(set->FindForm(zctFormID("W3").GetChars(), 0));
    zccForm* second = dynamic_cast<zccForm*>(set->FindForm(zctFormID("W2").GetChars(), 2));
    if (w3 == nullptr || second == nullptr) {
        std::fprintf(stderr, "SampleHost: the employer has no W-3 or second W-2\n");
        return 1;
    }
    std::printf("\nW-3 as calculated: %ld forms, wages %s, federal tax withheld %s\n", Cents(w3, "TOTFORMS"),
                Grouped(Cents(w3, "WAGES")).c_str(), Grouped(Cents(w3, "FEDWH")).c_str());
    if (!SetFieldByID(second, "WAGES", 0, 11, "", 4287650) || !CalculateAll("calculating the changed W-3"))
        return 1;
    std::printf("Second employee's box 1 changed to %s: W-3 wages %s\n", Grouped(4287650).c_str(),
                Grouped(Cents(w3, "WAGES")).c_str());
    return 0;
}

// The employer's three employees converted by the form set's XML conversion
// code into "W2-submission.xml" beside the data file (a private file).
int WriteSubmission(zccEntityList& list, const std::string& dataFile)
{
    zpError error(0);
    std::unique_ptr<zccEntity> employer(new zccEntity(error, &list, nullptr));
    uint16_t copy = 0;
    if (AddSampleEmployer(list, employer.get(), copy) == nullptr || !CalculateAll("calculating the employer"))
        return 1;
    const std::string path = (std::filesystem::path(dataFile).parent_path() / "W2-submission.xml").string();
    zefConversionListEntry entry;
    entry.mFormSetID.Assign(kSampleFormSetId);
    entry.mOutputPath = std::make_unique<zosPath>(error, SampleFrameworkPath(path).c_str());
    if (SampleFailed(error, "naming the submission file"))
        return 1;
    std::vector<zefConversionListEntry*> entries{&entry};
    std::vector<std::unique_ptr<zefStatus>> statuses;
    error = zxmlconvConvertEntity(entries, statuses, employer.get(), &list, 0, nullptr, 0);
    if (SampleFailed(error, "converting the W-2s to XML"))
        return 1;
    if (statuses.size() != 1 || statuses[0]->mStatus != 0) {
        std::fprintf(stderr, "SampleHost: the W-2 submission was not converted (status %u)\n",
                     statuses.empty() ? 0u : unsigned(statuses[0]->mStatus));
        if (!statuses.empty())
            SampleFailed(statuses[0]->mError, "the conversion");
        return 1;
    }
    std::error_code ignored;
    std::printf("Wrote the employer's %u W-2s as XML into %s (%ju bytes)\n", unsigned(copy), path.c_str(),
                std::uintmax_t(std::filesystem::file_size(path, ignored)));
    return 0;
}

// The employer with its e-file box set, as the data file the facades read
// ("employer-efile.dat" beside the data file, private): the batch e-file
// converter's input.
int WriteEFileData(zccEntityList& list, const std::string& dataFile)
{
    zpError error(0);
    std::unique_ptr<zccEntity> employer(new zccEntity(error, &list, nullptr));
    uint16_t copies = 0;
    zccValueFormSet* set = AddSampleEmployer(list, employer.get(), copies);
    zctForm* summaryTemplate = set != nullptr ? set->GetFormSetTemplate()->FindForm(zctFormID("SUMWKSER")) : nullptr;
    zccForm* summary =
        summaryTemplate != nullptr ? set->CreateForm(error, zctFormID("SUMWKSER"), 0, 0, summaryTemplate) : nullptr;
    if (SampleFailed(error, "creating the summary worksheet") || summary == nullptr ||
        !SetFieldByID(summary, "EFILE", 0, 3, "X", 0) || !CalculateAll("calculating the e-filed employer"))
        return 1;
    // The data file for printing starts from the entity's saved directory, as
    // the host's print road does: the entity is saved first (and keeps what it
    // wrote as its stream).
    const std::string path = (std::filesystem::path(dataFile).parent_path() / "employer-efile.dat").string();
    zosPath savedPath(error, SampleFrameworkPath(path).c_str());
    employer->SaveToFile(error, savedPath);
    if (SampleFailed(error, "saving the e-filed employer"))
        return 1;
    zosOMStream out(error, 65536, zosStream::kBinary | zosStream::kOutput);
    if (error.IsOK())
        zfePDFPrinterFacade::GenerateDataFileForPrinting(error, employer.get(), out);
    if (SampleFailed(error, "writing the e-file data file"))
        return 1;
    out.Flush();
    std::unique_ptr<zosExpandableBuffer> bytes(out.DetachBuffer());
    if (!bytes || !fvplatform::ReplaceFileContentsPrivately(
                      path, std::string(reinterpret_cast<const char*>(bytes->GetData()), bytes->GetLength()))) {
        std::fprintf(stderr, "SampleHost: cannot write %s\n", path.c_str());
        return 1;
    }
    ::chmod(path.c_str(), 0600);
    std::printf("Wrote the employer with its e-file box set (%u W-2s) to %s\n", unsigned(copies), path.c_str());
    return 0;
}

// The sample form set's MCT code (its QKN form-set name).
constexpr const char* kMefCode = "W2W3PAYROLL";

// Every instance value under /Return/ReturnData of the model, as MeF XML into a private file.
bool WriteModelAsMef(qkn::data::IDataModel* model, const std::string& path)
{
    if (model == nullptr) {
        std::fprintf(stderr, "SampleHost: no data model for the sample employer\n");
        return false;
    }
    try {
        const std::string xml = qkn::MefUtilities::InstanceValuesToXml(model->GetValues("/Return/ReturnData", nullptr));
        if (!fvplatform::ReplaceFileContents(path, xml)) {
            std::fprintf(stderr, "SampleHost: cannot write %s\n", path.c_str());
            return false;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "SampleHost: reading the employer as MeF data failed: %s\n",
                     fvplatform::MaskedText(e.what()).c_str());
        return false;
    }
    return true;
}

// A fourth employee handed in as one W-2 of MeF XML: the data model makes the W-2 the file's uuid
// names and writes its values; the employer's W-2 copies are printed with it into
// W2-with-new-employee.pdf and the employer is written again as MeF XML (W2W3-mef.xml, four copies).
int AddEmployeeFromMef(zccEntity& employer, qkn::data::IDataModelProvider* provider, const std::string& folder)
{
    std::ifstream in(FV_SAMPLE_NEW_EMPLOYEE_FILE, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "SampleHost: cannot read the new employee's MeF XML\n");
        return 1;
    }
    qkn::data::IDataModel* model = provider->GetDataModel(employer.GetName(), kMefCode);
    try {
        const std::vector<qkn::data::InstanceValue> values = qkn::MefUtilities::XmlToInstanceValues(text.str());
        model->CreateInstances(values, {});
        model->SetValues(values);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "SampleHost: adding the new employee failed: %s\n",
                     fvplatform::MaskedText(e.what()).c_str());
        return 1;
    }
    if (!CalculateAll("calculating the employer with the new employee"))
        return 1;
    const std::string pdf = folder + "/W2-with-new-employee.pdf";
    const uint16_t pages = PrintFormsToPdf(employer, "W2", pdf);
    if (pages == 0)
        return 1;
    std::printf("Added a fourth employee from MeF XML and printed the W-2 copies (%u pages) into %s\n",
                unsigned(pages), pdf.c_str());
    const std::string mef = folder + "/W2W3-mef.xml";
    if (!WriteModelAsMef(model, mef))
        return 1;
    std::printf("Wrote the employer with the new employee as MeF XML into %s\n", mef.c_str());
    return 0;
}

// The employer's W-2s and W-3 read through the data model as MeF values and written as MeF XML
// (W2W3-mef.xml beside the data file, private); then the employer is stored, loaded back and
// written again (W2W3-mef-reloaded.xml): the MeF uuids stay the same. Nothing of a value is printed.
int WriteMefXml(zccEntityList& list, const std::string& dataFile)
{
    zpError error(0);
    std::unique_ptr<zccEntity> employer(new zccEntity(error, &list, nullptr));
    uint16_t copies = 0;
    if (AddSampleEmployer(list, employer.get(), copies) == nullptr || !CalculateAll("calculating the employer"))
        return 1;
    const std::filesystem::path folder = std::filesystem::path(dataFile).parent_path();
    auto* provider = Velanor::Osk::Vmo::ApiBus::TryResolve<qkn::data::IDataModelProvider>();
    const std::string path = (folder / "W2W3-mef.xml").string();
    if (provider == nullptr || !WriteModelAsMef(provider->GetDataModel(employer->GetName(), kMefCode), path))
        return 1;
    std::printf("Wrote the employer's %u W-2s and the W-3 as MeF XML into %s\n", unsigned(copies), path.c_str());

    const std::string stored = (folder / "W2W3-mef-employer.dat").string();
    zosPath storedPath(error, SampleFrameworkPath(stored).c_str());
    employer->SaveToFile(error, storedPath);
    if (SampleFailed(error, "saving the employer for the MeF XML"))
        return 1;
    std::unique_ptr<zccEntity> loaded(new zccEntity(error, &list, nullptr));
    loaded->AttachFile(error, storedPath);
    loaded->LoadFormSets(error, nullptr, nullptr, 0, 0, 0);
    loaded->LoadPersistentObjects(error, nullptr);
    if (SampleFailed(error, "loading the employer for the MeF XML"))
        return 1;
    const std::string again = (folder / "W2W3-mef-reloaded.xml").string();
    bool written = false;
    try {
        // A fresh data model over the loaded entity (it may carry the stored employer's name).
        written = WriteModelAsMef(qkn::data::VkrBackedDataModel::ResetDataModel(loaded.get(), kMefCode), again);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "SampleHost: no data model for the loaded employer: %s\n",
                     fvplatform::MaskedText(e.what()).c_str());
    }
    if (!written)
        return 1;
    std::printf("Wrote the loaded employer as MeF XML into %s\n", again.c_str());
    return AddEmployeeFromMef(*employer, provider, folder.string());
}

// The review before filing, one line an item of its outline.
int RunReview(zfeFormEngine& engine)
{
    zccEntityList& list = *engine.GetEntityList();
    zpError error(0);
    std::unique_ptr<zccEntity> employer(new zccEntity(error, &list, nullptr));
    uint16_t copies = 0;
    zccValueFormSet* set = AddSampleEmployer(list, employer.get(), copies);
    if (set == nullptr || !CalculateAll("calculating the employer to review"))
        return 1;
    std::string why;
    std::vector<std::string> lines;
    if (!PrepareSampleReview(set, why) ||
        !ReviewSampleFormSet(set, engine.GetErrorList(), &engine.GetDiagnosticCacheManager(), lines, why)) {
        std::fprintf(stderr, "SampleHost: the review: %s\n", why.c_str());
        return 1;
    }
    std::printf("\nReview \"%s\" of an employer whose second W-2 lacks the SSN and has a suffix too long for "
                "e-filing, and whose W-3 box 1 is overridden:\n",
                kSampleReviewTitle);
    for (const std::string& line : lines)
        std::printf("  %s\n", line.c_str());
    return 0;
}

// The W-2 values the user changed in the viewer.
bool PrintChanges(zccEntityList& list)
{
    std::string changes;
    if (!ChangedW2Values(list, g_shownFile, g_savedFile, changes)) {
        std::fprintf(stderr, "SampleHost: the employer the viewer saved does not load\n");
        return false;
    }
    std::printf("\nW-2 values changed in the viewer:\n%s", changes.empty() ? "  (none)\n" : changes.c_str());
    return true;
}

int RunEngine(const std::string& templates, const std::string& dataFile)
{
    return RunWithSampleEngine(templates, true, [&](zfeFormEngine& engine) {
        ShowTemplates(templates, engine.GetEntityList()->GetFormSetTemplateList());
        int result = RunEmployer(*engine.GetEntityList(), dataFile);
        if (result == 0)
            result = RunCalculation(*engine.GetEntityList());
        if (result == 0)
            result = WriteSubmission(*engine.GetEntityList(), dataFile);
        if (result == 0)
            result = WriteEFileData(*engine.GetEntityList(), dataFile);
        if (result == 0)
            result = WriteMefXml(*engine.GetEntityList(), dataFile);
        if (result == 0)
            result = RunReview(engine);
        if (result == 0)
            result = RunCarryForward(*engine.GetEntityList(), std::filesystem::path(dataFile).parent_path().string());
        if (result == 0 && !g_savedFile.empty() && !PrintChanges(*engine.GetEntityList()))
            result = 1;
        return result;
    });
}

}  // namespace

uint16_t SamplePrintFormsToPdf(zccEntity& entity, const char* formId, const std::string& path)
{
    return PrintFormsToPdf(entity, formId, path);
}

zccValueFormSet* SampleAddEmployer(zccEntityList& list, zccEntity* employer, uint16_t& copies)
{
    return AddSampleEmployer(list, employer, copies);
}

bool SampleCalculateAll(const char* step) { return CalculateAll(step); }

long SampleCents(zccForm* form, const char* id) { return Cents(form, id); }

std::string SampleGrouped(long cents) { return Grouped(cents); }

std::string SampleText(zccForm* form, const char* id)
{
    const uint16_t number = FieldNumberOf(form, id);
    zpError error(0);
    std::string text;
    form->LockValues(error);
    zccFormValue* value = number != 0 ? form->GetValue(error, number, 0, false) : nullptr;
    if (value != nullptr && value->HasStateFlags(zccFormValue::kStateHasValue)) {
        zpString out;
        static_cast<const zccValue*>(value)->GetText(error, out, 3);
        text = out.GetText() != nullptr ? out.GetText() : "";
    }
    form->UnlockValues();
    return text;
}

int RunSampleEngine(const std::string& templates, const std::string& dataFile, const std::string& shownFile,
                    const std::string& savedFile)
{
    g_shownFile = shownFile;
    g_savedFile = savedFile;
    return RunEngine(templates, dataFile);
}

std::string SampleDescribe(const zpError& error)
{
    std::ostringstream out;
    error.Print(out, " | ");
    return out.str();
}

bool SampleFailed(const zpError& error, const std::string& step)
{
    if (error.IsOK())
        return false;
    std::fprintf(stderr, "SampleHost: %s failed: %s\n", step.c_str(), SampleDescribe(error).c_str());
    return true;
}

// The engine started the way a host does: no options file read or written, the sample folder
// as the template folder (and as the cache folder), with priorYear last year's beside it.
int RunWithSampleEngine(const std::string& templates, bool priorYear, const std::function<int(zfeFormEngine&)>& body)
{
    zpError error = zfeFormEngine::InitializeXMLPlatform();
    if (SampleFailed(error, "the XML platform"))
        return 1;
    int result = 1;
    {
        zfeFormEngine engine;
        auto* options = new zfeProgramOptions();
        options->SetReadINIFile(0);
        options->SetAutoSaveOptions(0);
        engine.SetProgramOptions(options);
        engine.SetErrorList(new zCalcErrorList(1, 0, 0));
        zpTArrayList<zosPath> folders(true);
        folders.Add(new zosPath(error, SampleFrameworkPath(templates).c_str()));
        // Last year's form set, in its folder beside this year's: the carry-forward step reads it.
        const std::string prior = templates + "/PriorYear";
        if (priorYear && std::filesystem::is_directory(prior))
            folders.Add(new zosPath(error, SampleFrameworkPath(prior).c_str()));
        zosPath cache(error, SampleFrameworkPath(templates).c_str());
        if (error.IsOK())
            error = engine.Initialize(&folders, 1, &cache, nullptr, nullptr);
        folders.DeleteAll();
        if (!SampleFailed(error, "the form engine over " + templates))
            result = body(engine);
        SampleFailed(engine.Terminate(), "stopping the form engine");
    }
    zfeFormEngine::TerminateXMLPlatform();
    return result;
}
