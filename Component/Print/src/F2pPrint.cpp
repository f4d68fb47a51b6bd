/*
 * Turns a print request into text options plus the current entity's stored bytes, passes both to
 * the PDF facade and puts the resulting PDF into the caller's data object. A request given as
 * print options first becomes a print list, which the list overload of GetPrintJob then prints; a
 * request given as form copies goes straight to the options. Registered custom print options can
 * alter the filter, the option map and the child forms on the way. PrintData shares the list
 * builders here but never prints. Errors leave as exceptions that carry this module's name and a
 * fixed line constant.
 */
#include "Component/Print/src/F2pPrint.h"

#include <sstream>
#include <utility>

#include "Component/Print/src/PrintComponentHelper.h"
#include "Interface/Print/ICustomPrintOptions.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/FE/Facades/feFormMLFilters.h"
#include "Src/High/FE/Facades/fePrintListFilters.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "System/src/ApiBus.h"
#include "System/src/ComponentFrameworkException.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace Print {

namespace {

// The module exceptions and error texts name.
constexpr const char kThisFile[] = "Component/Print/src/F2pPrint.cpp";

// The lines log readers know these failures by.
constexpr int32_t kLineNoFilter = 281;
// These values are passed to the exceptions in place of __LINE__, so moving code around leaves the
// reported numbers unchanged.
constexpr int32_t kLineCannotCreateStream = 435;
constexpr int32_t kLineCannotStoreEntity = 443;
constexpr int32_t kLineEmptyEntity = 447;
constexpr int32_t kLineNoEntityForJob = 452;
constexpr int32_t kLineChildFormAddress = 550;
constexpr int32_t kLineNoEntityForChildForms = 567;
constexpr int32_t kLineFacadeReport = 715;
constexpr int32_t kLineNoCustomData = 907;
constexpr int32_t kLineNoCurrentFormSet = 1095;
constexpr int32_t kLineGettingPrintList = 1140;
constexpr int32_t kLineExceptionGettingPrintList = 1146;
constexpr int32_t kLineNoEntityForList = 1166;
constexpr int32_t kLineNoEntityListForBlankForms = 1199;
constexpr int32_t kLineNoEntityForPrintData = 1257;
constexpr int32_t kLinePrintDataList = 1300;
constexpr int32_t kLineNoEntityForMappedIds = 1357;
constexpr int32_t kLineMappedIds = 1378;
constexpr int32_t kLineNoEntityForForms = 1397;
constexpr int32_t kLineListForForms = 1418;

constexpr const char kNoCurrentEntity[] = "No current entity";
constexpr const char kCreateAnEntity[] = "No current entity; create a zccEntity and set it to be active";

// The memory stream of a stored entity grows in steps of this size.
constexpr uint32_t kEntityGrowStep = 2048;
constexpr uint32_t kBinaryMode = 2;

constexpr uint16_t kItemizationFormType = 8;
constexpr uint16_t kIncludedState = 1;

// Null means the real facade. The pointer is shared by all jobs and read at each call, so a
// replacement takes effect with the next job.
PrintEntityToPDFFunction gPrintEntry = nullptr;

// The one place that chooses between the facade and its replacement. Either one fills the five
// lists, and FacadeResults later releases the blocks and texts with delete[], so a replacement
// must allocate them with new[].
bool CallFacade(uint32_t length, const uint8_t* bytes, const zfePDFPrinterFacade::Options& options,
                std::vector<uint32_t>& sizes, std::vector<uint8_t*>& buffers, std::vector<char*>& formSetIds,
                std::vector<int32_t>& codes, std::vector<char*>& messages)
{
    if (gPrintEntry != nullptr)
        return gPrintEntry(length, bytes, options, sizes, buffers, formSetIds, codes, messages);
    return zfePDFPrinterFacade::PrintEntityToPDF(length, bytes, options, sizes, buffers, formSetIds, codes, messages);
}

// The facade's five result lists; whatever it allocated goes with them, on
// every way out (an overflow stop is thrown after the lists are filled).
struct FacadeResults {
    std::vector<uint32_t> sizes;
    std::vector<uint8_t*> buffers;
    std::vector<char*> formSetIds;
    std::vector<int32_t> codes;
    std::vector<char*> messages;

    ~FacadeResults() { Free(); }
    // Runs early from PrintWithFacade and again from the destructor. Clearing the pointer lists
    // makes the second run do nothing; sizes and codes own no memory and stay as they are.
    // delete[] accepts null entries.
    void Free()
    {
        for (uint8_t* block : buffers)
            delete[] block;
        for (char* text : formSetIds)
            delete[] text;
        for (char* text : messages)
            delete[] text;
        buffers.clear();
        formSetIds.clear();
        messages.clear();
    }
};

// Covers both a list shorter than the codes and a null entry, since streaming a null char pointer
// is undefined behaviour.
const char* TextOrEmpty(const std::vector<char*>& texts, size_t i)
{
    return i < texts.size() && texts[i] != nullptr ? texts[i] : "";
}

// Null stands for a missing engine, entity list or current entity alike. Each caller tests for it
// and raises its own error with its own line constant.
zccEntity* CurrentEntity()
{
    if (gFormEngine == nullptr || gFormEngine->GetEntityList() == nullptr)
        return nullptr;
    return gFormEngine->GetEntityList()->GetCurrentEntity();
}

[[noreturn]] void RaiseNoEntity(int32_t line)
{
    throw InvalidOperationException(std::string("Error: ") + kNoCurrentEntity, kThisFile, line);
}

// Copies by length and so does not depend on a terminating zero.
std::string ToText(const zpString& text) { return std::string(text.GetText(), text.GetLength()); }

std::vector<std::string> FirstTexts(const FormSetReferences& references)
{
    std::vector<std::string> ids;
    ids.reserve(references.size());
    for (const FormSetReference& reference : references)
        ids.push_back(reference.first);
    return ids;
}

// Copies "A$F1" and "A$F2" become "A$F1,A$F2"; an empty vector gives an empty string.
std::string JoinAddresses(const FormCopyVector& formCopies)
{
    std::string joined;
    for (const FormCopy& copy : formCopies) {
        if (!joined.empty())
            joined += ",";
        joined += copy.fFormCopyAddress;
    }
    return joined;
}

// "PDFFormat" and, for any copies, "RestrictToForms".
void SetSelectedForms(F2pOptionMap& options, const FormCopyVector& formCopies, bool blankForms)
{
    options.Set("PDFFormat", blankForms ? "blankforms" : "selected");
    // Without copies the key is not written at all, so no empty restriction reaches the facade.
    if (!formCopies.empty())
        options.Set("RestrictToForms", JoinAddresses(formCopies));
}

// Overwrites what the map already holds under these keys, so its place among the other Set calls
// matters. The form-copies job calls it last, letting the custom format and watermark win; the
// kCustom list job calls SetSelectedForms afterwards, which replaces the format chosen here.
void ApplyCustomOptions(F2pOptionMap& options, ICustomPrintOptions& custom)
{
    const PdfPrintOptions o = custom.GetPrintOptions();
    const PdfPrintListOptions p = custom.GetPrintListOptions();
    switch (o.fPrintType) {
    case kFiling:
        options.Set("PDFFormat", "filing");
        break;
    case kClient:
        options.Set("PDFFormat", "client");
        break;
    case kPreparer:
        options.Set("PDFFormat", "preparer");
        break;
    // Other types leave "PDFFormat" alone. With CustomPrintOptions, whose type is kSelectedForms,
    // a "selected" set earlier therefore survives.
    default:
        break;
    }
    options.SetFlag("Fenwaldries", o.fWorksheets);
    options.SetFlag("AlwaysPrintPage2", o.fAlwaysPrintPage2);
    // The facade option is the negative of the record's field: fPrintOverflows true removes
    // "NoOverflows", false sets it. "NoAttachments" below works the same way, but takes its value
    // from the list options.
    options.SetFlag("NoOverflows", !o.fPrintOverflows);
    // A filing print never gets this flag, even when the record asks for it, so the filing-only
    // fields are not blanked there.
    options.SetFlag("BlankPrintForFilingOnlyFields", o.fBlankFilingOnlyFields && o.fPrintType != kFiling);
    options.SetFlag("NoAttachments", !p.fAttachments);
    options.Set("WatermarkText", o.fWatermarkText);
}

// Returns the first form set whose own ID or whose template's ID text equals the given text, or
// null. Entries that are not zccFormSet are passed over, and the template is tested for null
// before its text is read.
zccFormSet* FindEntityFormSet(zccEntity* entity, const std::string& id)
{
    const zpMoveableArrayList& formSets = entity->GetFormSetList();
    for (uint16_t i = 0; i < formSets.GetCount(); ++i) {
        auto* formSet = dynamic_cast<zccFormSet*>(static_cast<zpBase*>(formSets.GetAt(i)));
        if (formSet == nullptr)
            continue;
        if (ToText(formSet->GetFormSetID()) == id ||
            (formSet->GetFormSetTemplate() != nullptr && id == formSet->GetFormSetTemplate()->GetIDText()))
            return formSet;
    }
    return nullptr;
}

// A child printed with its parent: listed for printing, part of the return,
// and of the child-form kind.
bool IsQualifyingChild(zccForm* child)
{
    if (child == nullptr || zfeIsNeverPrinted(child->GetFormTemplate()))
        return false;
    zpError state(0);
    // The yes or no answer becomes 1 or 0 for the comparison with kIncludedState, so a child
    // without a POR value is rejected whatever its form type.
    const uint16_t answer = child->HasPORValue(state) ? kIncludedState : 0;
    if (answer != kIncludedState)
        return false;
    return child->GetFormType() == kItemizationFormType || zfeIsChildForm(child);
}

// Appends the qualifying child forms of the copies to "RestrictToForms".
void AddChildForms(F2pOptionMap& options, const FormCopyVector& formCopies)
{
    // Needed to turn address texts back into forms. Only direct children of the selected forms are
    // looked at, not their children in turn.
    zccEntity* entity = CurrentEntity();
    if (entity == nullptr)
        RaiseNoEntity(kLineNoEntityForChildForms);
    std::vector<std::string> found;
    for (const FormCopy& copy : formCopies) {
        // Works on a copy, so the caller's address keeps its spelling. For example "A#F1#2"
        // becomes "A$F1$2", and the split at the first '$' gives form set "A" and form address
        // "F1$2".
        std::string address = copy.fFormCopyAddress;
        for (char& c : address)
            if (c == '#')
                c = '$';
        const size_t dollar = address.find('$');
        // A copy that cannot be split, found or parsed is only skipped in the search for children.
        // Its own address is already in "RestrictToForms" and stays there.
        if (dollar == std::string::npos)
            continue;
        const std::string formSetId = address.substr(0, dollar);
        zccFormSet* formSet = FindEntityFormSet(entity, formSetId);
        if (formSet == nullptr)
            continue;
        zpError parsed(0);
        zccFormAddress formAddress(parsed, formSet, address.c_str() + dollar + 1, 0, 0);
        if (parsed.IsError())
            continue;
        zccForm* form = formAddress.FindForm(parsed);
        if (form == nullptr || parsed.IsError())
            continue;
        for (uint16_t i = 0; i < form->GetChildCount(); ++i) {
            auto* child = dynamic_cast<zccForm*>(form->GetChildAt(i));
            if (!IsQualifyingChild(child))
                continue;
            // A fresh error object for each child. Unlike an unresolved parent, a child that
            // qualifies but has no usable address stops the whole job, so it cannot silently go
            // missing from the print.
            zpError built(0);
            zccFormAddress childAddress(built, child);
            if (built.IsError())
                throw InvalidOperationException(
                    FramedErrorText("Cannot determine child form address", built, kLineChildFormAddress), kThisFile,
                    kLineChildFormAddress);
            // Reuses the form set text from the parent's address, so parent and child name the
            // form set in the same way even if it was matched through its template.
            found.push_back(formSetId + "$" + ToText(childAddress.GetText()));
        }
    }
    // Leaves the option untouched when no child qualifies.
    if (found.empty())
        return;
    std::string restrict = options.Get("RestrictToForms");
    // Each address brings its own leading comma, which relies on "RestrictToForms" already holding
    // the parents. SetSelectedForms must therefore run first: "A$P" with children "A$C1" and
    // "A$C2" ends as "A$P,A$C1,A$C2".
    for (const std::string& address : found)
        restrict += "," + address;
    options.Set("RestrictToForms", restrict);
}

// Puts the same line constant into the message text and into the exception, so the two cannot
// disagree.
[[noreturn]] void RaiseFramed(const std::string& text, const zpError& error, int32_t line)
{
    throw InvalidOperationException(FramedErrorText(text, error, line), kThisFile, line);
}

}  // namespace

// --- option map ---

void F2pOptionMap::Set(const std::string& key, const std::string& value)
{
    // std::map::emplace keeps an existing entry, so the old one has to go first for the new value
    // to take hold.
    fEntries.erase(key);
    fEntries.emplace(key, value);
}

void F2pOptionMap::SetFlag(const std::string& key, bool on)
{
    // Erasing comes first in both cases: switching a flag off must also remove one set earlier.
    // SetFlag("NoOverflows", true) stores "NoOverflows" under "NoOverflows"; a later call with
    // false leaves no entry.
    fEntries.erase(key);
    if (on)
        fEntries.emplace(key, key);
}

// A missing key and an empty value both give an empty string; Has tells them apart.
std::string F2pOptionMap::Get(const std::string& key) const
{
    auto found = fEntries.find(key);
    return found != fEntries.end() ? found->second : std::string();
}

zfePDFPrinterFacade::Options F2pOptionMap::ToFacadeOptions() const
{
    return zfePDFPrinterFacade::Options(fEntries.begin(), fEntries.end());
}

// The returned pointer, null included, can be passed back later to restore the earlier state.
PrintEntityToPDFFunction SetPrintEntityToPDF(PrintEntityToPDFFunction entry)
{
    PrintEntityToPDFFunction before = gPrintEntry;
    gPrintEntry = entry;
    return before;
}

std::string FramedErrorText(const std::string& text, const zpError& error, int32_t line)
{
    std::ostringstream out;
    out << "Error: " << text << " (error code: " << error.GetCode() << ") in file: " << kThisFile
        << ", line: " << line << "\n";
    error.Print(out, "\n");
    return out.str();
}

// --- F2pPrint ---

F2pPrint::~F2pPrint() = default;

PrintList F2pPrint::GetPrintList(const PrintOptions& options) { return BuildF2pPrintList(options, false); }

// Prints exactly the given copies. Its type is fixed to kSelectedForms, so the current entity is
// always stored and must exist.
void F2pPrint::GetPrintJob(ApiPtr<IData>& output, const FormCopyVector& formCopies, const PrintJobTexts& texts)
{
    F2pOptionMap options;
    SetSelectedForms(options, formCopies, false);
    options.Set("ForceWatermark", texts.fForceWatermark);
    options.Set("WatermarkText", texts.fWatermarkText);
    options.Set("PDFFontPath", fPDFFontPath);
    std::unique_ptr<zosExpandableBuffer> data = SerializeCurrentEntity(kSelectedForms);
    // Custom options are optional here, hence TryResolve. They come after the caller's texts have
    // been set, so a registered object replaces the watermark text but not "ForceWatermark".
    if (ICustomPrintOptions* custom = ApiBus::TryResolve<ICustomPrintOptions>()) {
        ApplyCustomOptions(options, *custom);
        // Has to follow SetSelectedForms, whose address list it extends. With CustomPrintOptions
        // the answer is whether pre-printed paper is selected.
        if (custom->GetPrintOptions().fIncludeChildForms)
            AddChildForms(options, formCopies);
    }
    PrintWithFacade(options, data.get(), output);
}

void F2pPrint::GetPrintJob(ApiPtr<IData>& output, const PrintList& list, const PrintJobTexts& texts)
{
    const PrintType type = list.fPrintType;
    // Storing comes before any look at the list, so a missing current entity is reported ahead of
    // an empty custom list. Only kBlankForms gets null here; kCustom stores the entity even if the
    // custom record asks for blank forms.
    std::unique_ptr<zosExpandableBuffer> data = SerializeCurrentEntity(type);
    F2pOptionMap options;
    options.Set("PDFFontPath", fPDFFontPath);
    options.Set("ForceWatermark", texts.fForceWatermark);
    if (type == kCustom) {
        ICustomPrintOptions* custom = ApiBus::Resolve<ICustomPrintOptions>();
        // Supplies the watermark text in this branch; texts.fWatermarkText is used only in the
        // other one, while "ForceWatermark" comes from the texts in both.
        ApplyCustomOptions(options, *custom);
        FormCopyVector formCopies;
        ConvertPrintListToFormCopyVector(formCopies, list);
        // Stops before the facade is called: with no copies SetSelectedForms would leave out
        // "RestrictToForms", and the job would go out without its restriction.
        if (formCopies.empty())
            throw NoDataToPrintException(
                "Not enough data to print any forms with this configuration. Using F2pPrint.", kThisFile,
                kLineNoCustomData);
        // Runs after ApplyCustomOptions so that its "PDFFormat" is the final one: a custom type of
        // kFiling first sets "filing", which becomes "selected" here.
        SetSelectedForms(options, formCopies, custom->GetPrintOptions().fPrintType == kBlankForms);
    } else {
        options.Set("WatermarkText", texts.fWatermarkText);
        switch (type) {
        case kFiling:
        case kFilingNoAttachments:
        case kRecords: {
            options.Set("PDFFormat", type == kRecords ? "records" : "filing");
            // These types are restricted by whole form sets, not by single forms: form sets "A"
            // and "B" give "RestrictToFormsets" the value "A,B". An empty list adds no
            // restriction.
            if (!list.fFormSets.empty()) {
                std::string ids;
                for (const PrintListFormSet& formSet : list.fFormSets) {
                    if (!ids.empty())
                        ids += ",";
                    ids += formSet.fId;
                }
                options.Set("RestrictToFormsets", ids);
            }
            break;
        }
        default: {
            SetSelectedForms(options, ConvertPrintListToFormCopies(list), type == kBlankForms);
            // Decides only on the "Fenwaldries" flag, after format and forms are set. Types not
            // named here, such as kBlankForms, kPreparer and kEFilePaperwork, print without it.
            switch (type) {
            case kClient:
            case kPartOfReturn:
            case kSelectedForms:
            case kSelectedFormsWithChildren:
            case kActiveForm:
                options.SetFlag("Fenwaldries", true);
                break;
            default:
                break;
            }
        }
        }
    }
    PrintWithFacade(options, data.get(), output);
}

void F2pPrint::GetPrintJob(ApiPtr<IData>& output, const PrintOptions& options, const PrintJobTexts& texts)
{
    // The list carries the print type of the options, and that type picks the branch in the list
    // overload. Both calls are virtual, so an override of either takes part.
    const PrintList list = GetPrintList(options);
    GetPrintJob(output, list, texts);
}

void F2pPrint::SetPDFFontPath(const std::string& path)
{
    // GetPDFFontPath returns a reference to this very field, so a caller may hand it straight
    // back; the assignment is then skipped.
    if (&path != &fPDFFontPath)
        fPDFFontPath = path;
}

const std::string& F2pPrint::GetPDFFontPath() { return fPDFFontPath; }

// --- PrintData ---

PrintData::~PrintData() = default;

std::string PrintData::GetPrintListML(const PrintOptions& options)
{
    // Blank forms are built from the entity list and need no current entity. The flag is true
    // here, whereas BuildF2pPrintList passes false for the same builder.
    if (options.fPrintType == kBlankForms)
        return BuildBlankFormsPrintListML(options, true);
    return BuildPrintDataPrintListML(options);
}

std::vector<std::string> PrintData::GetMappedFormSetIds(const PrintOptions& options)
{
    const std::vector<std::string> ids = FirstTexts(options.fFormSets);
    try {
        // Answered before the current entity is looked up, so blank forms can be mapped without
        // one.
        if (options.fPrintType == kBlankForms)
            return GetMappedFormSetIDsFor(ids);
        zccEntity* entity = CurrentEntity();
        if (entity == nullptr)
            throw InvalidOperationException(kCreateAnEntity, kThisFile, kLineNoEntityForMappedIds);
        zfeQDVPrintHelper helper(entity, false, false);
        return helper.GetMappedFormSetIDsFor(ids);
    } catch (const zpExceptionBase& error) {
        // Engine exceptions are turned into InvalidOperationException with their full printed
        // text, so callers of this interface need not know the engine's type.
        std::ostringstream out;
        out << "Error: ";
        error.PrintAll(out, "\n");
        throw InvalidOperationException(out.str(), kThisFile, kLineMappedIds);
    }
}

// The Print:: qualifier is required: a plain UsePdfPrint would find this member and call itself
// without end.
bool PrintData::UsePdfPrint(const PrintOptions& options) { return Print::UsePdfPrint(options); }

// --- print lists ---

PrintList BuildF2pPrintList(const PrintOptions& options, bool flag)
{
    const std::string text = options.fPrintType == kBlankForms ? BuildBlankFormsPrintListML(options, false)
                                                               : BuildF2pPrintListML(options, flag);
    PrintList list;
    ConvertPrintListMLToPrintList(list, text, false);
    // Set after the conversion, so that the type the caller asked for stands. kCustom stays
    // kCustom even though its filter was built for another type.
    list.fPrintType = options.fPrintType;
    return list;
}

std::string BuildF2pPrintListML(const PrintOptions& options, bool flag)
{
    zccEntity* entity = CurrentEntity();
    if (entity == nullptr)
        RaiseNoEntity(kLineNoEntityForList);
    std::string printList;
    try {
        std::vector<std::string> ids = FirstTexts(options.fFormSets);
        // Without named form sets a default is chosen: every form set of the entity for
        // kEFilePaperwork, otherwise just the current one, which must then exist.
        if (ids.empty()) {
            if (options.fPrintType == kEFilePaperwork) {
                zccFormSetInfoList infos;
                zpError listed(0);
                entity->BuildFormSetInfoList(listed, infos);
                if (listed.IsError())
                    listed.Throw();
                for (uint16_t i = 0; i < infos.GetCount(); ++i)
                    if (const zccFormSetInfo* info = infos.GetAt(i))
                        ids.push_back(ToText(info->GetName()));
            } else {
                zccFormSetBase* current = entity->GetCurrentFormSet();
                if (current == nullptr)
                    throw InvalidOperationException("Error: No current formset for entity", kThisFile,
                                                    kLineNoCurrentFormSet);
                ids.push_back(ToText(current->GetFormSetID()));
            }
        }
        // The flag is handed on inverted: GetPrintList passes false, so the helper receives true
        // twice.
        zfeQDVPrintHelper helper(entity, !flag, !flag);
        std::unique_ptr<zfeQDVPrintHelper::IPrintListFilter> filter =
            MakePrintListFilter(options.fPrintType, true, false);
        // Attachments are left out for the two e-file types, decided by the custom list options
        // for kCustom, and included for the rest.
        bool attachments = true;
        if (options.fPrintType == kEFilePaperwork || options.fPrintType == kEFilePostmark)
            attachments = false;
        else if (options.fPrintType == kCustom)
            attachments = ApiBus::Resolve<ICustomPrintOptions>()->GetPrintListOptions().fAttachments;
        zpError error(0);
        helper.getFormPrintList(error, filter.get(), ids, printList, false, attachments);
        if (error.IsError())
            RaiseFramed("getting print list", error, kLineGettingPrintList);
    } catch (const zpExceptionBase& raised) {
        if (raised.GetErrorCode() != 0)
            RaiseFramed("exception getting print list", zpError(raised), kLineExceptionGettingPrintList);
    }
    return printList;
}

// Unlike BuildF2pPrintListML it adds no default form set: an empty selection reaches the helper as
// an empty list. It also asks for the filter with the capability check and, unless kCustom
// overrides it, without child forms.
std::string BuildPrintDataPrintListML(const PrintOptions& options)
{
    zccEntity* entity = CurrentEntity();
    if (entity == nullptr)
        throw InvalidOperationException(kCreateAnEntity, kThisFile, kLineNoEntityForPrintData);
    const std::vector<std::string> ids = FirstTexts(options.fFormSets);
    std::string printList;
    // Declared outside the try block so that an error the helper reports and one it throws end in
    // the same check and the same message.
    zpError error(0);
    try {
        zfeQDVPrintHelper helper(entity, false, false);
        std::unique_ptr<zfeQDVPrintHelper::IPrintListFilter> filter =
            MakePrintListFilter(options.fPrintType, false, true);
        helper.getFormPrintList(error, filter.get(), ids, printList, true, true);
    } catch (const zpExceptionBase& raised) {
        error = zpError(raised);
    }
    if (error.IsError())
        RaiseFramed("Failed to recover PrintListML from getPrintList()", error, kLinePrintDataList);
    return printList;
}

std::string BuildBlankFormsPrintListML(const PrintOptions& options, bool flag)
{
    const std::vector<std::string> ids = FirstTexts(options.fFormSets);
    // Works from the whole entity list, so an engine is needed but a current entity is not.
    zccEntityList* entityList = gFormEngine != nullptr ? gFormEngine->GetEntityList() : nullptr;
    if (entityList == nullptr)
        throw InvalidOperationException("No entity list found for gFormEngine", kThisFile,
                                        kLineNoEntityListForBlankForms);
    std::string printList;
    zfeQDVPrintHelper::GetBlankFormsPrintList(entityList, ids, printList, flag);
    return printList;
}

std::string BuildPrintListMLForForms(const FormCopyVector& formCopies)
{
    zccEntity* entity = CurrentEntity();
    if (entity == nullptr)
        throw InvalidOperationException(kCreateAnEntity, kThisFile, kLineNoEntityForForms);
    // Keeps the order of the copies and takes only their addresses; descriptions are not passed to
    // the helper.
    std::vector<std::string> addresses;
    addresses.reserve(formCopies.size());
    for (const FormCopy& copy : formCopies)
        addresses.push_back(copy.fFormCopyAddress);
    std::string printList;
    zpError error(0);
    try {
        zfeQDVPrintHelper helper(entity, false, false);
        helper.GetPrintListForForms(error, addresses, printList);
    } catch (const zpExceptionBase& raised) {
        error = zpError(raised);
    }
    if (error.IsError())
        RaiseFramed("Failed to recover PrintListML from GetPrintListForForms()", error, kLineListForForms);
    return printList;
}

// Form set "A" holding forms "F1" and "F2" gives "A$F1" and "A$F2", each with its form's
// description. The addresses use the split list's IDs, so an attached form is addressed under its
// own form set.
FormCopyVector ConvertPrintListToFormCopies(const PrintList& list)
{
    PrintList split;
    SplitAttachedFormSets(split, list);
    FormCopyVector formCopies;
    for (const PrintListFormSet& formSet : split.fFormSets)
        for (const PrintListForm& form : formSet.fForms)
            formCopies.push_back({formSet.fId + "$" + form.fAddress, form.fDescription});
    return formCopies;
}

std::unique_ptr<zfeQDVPrintHelper::IPrintListFilter> MakePrintListFilter(PrintType type, bool includeChildForms,
                                                                        bool capabilityCheck)
{
    ICustomPrintOptions* custom = ApiBus::TryResolve<ICustomPrintOptions>();
    // The custom object replaces both the type and the caller's child-form choice before the
    // switch. With CustomPrintOptions the type becomes kSelectedForms, whose filter is built with
    // false for child forms.
    if (type == kCustom) {
        custom = ApiBus::Resolve<ICustomPrintOptions>();
        type = custom->GetPrintListOptions().fPrintType;
        includeChildForms = custom->GetPrintOptions().fIncludeChildForms;
    }
    switch (type) {
    case kFiling:
    case kFilingNoAttachments:
        // For filing, child forms count only while custom print options are registered; without
        // them the caller's true is turned into false.
        return std::make_unique<zCwfpPrintListFilter>(1, custom != nullptr && includeChildForms, capabilityCheck);
    case kRecords:
        return std::make_unique<zCwfpPrintListFilter>(5, false, capabilityCheck);
    case kCwfpCategory4:
        return std::make_unique<zCwfpPrintListFilter>(4, includeChildForms, capabilityCheck);
    case kClient:
        return std::make_unique<zCwfpPrintListFilter>(2, includeChildForms, capabilityCheck);
    case kPartOfReturn:
        return std::make_unique<zPartOfReturnPrintListFilter>(includeChildForms, capabilityCheck);
    case kSelectedForms:
        return std::make_unique<zSelectedFormPrintListFilter>(false, capabilityCheck);
    case kSelectedFormsWithChildren:
        return std::make_unique<zSelectedFormPrintListFilter>(includeChildForms, capabilityCheck);
    case kEFilePaperwork:
        return std::make_unique<zEFPaperworkPrintListFilter>(capabilityCheck);
    case kActiveForm:
        return std::make_unique<zActiveFormPrintListFilter>(includeChildForms, capabilityCheck);
    case kEFilePostmark:
        return std::make_unique<zEFPostmarkPrintListFilter>(capabilityCheck);
    case kPreparer:
        return std::make_unique<zCwfpPrintListFilter>(3, includeChildForms, capabilityCheck);
    // Reached by kBlankForms, which has no filter, and by a custom record whose own type is again
    // kCustom, since the type is replaced only once.
    default:
        throw NotImplementedException("getPrintList for option", kThisFile, kLineNoFilter);
    }
}

// --- jobs ---

std::unique_ptr<zosExpandableBuffer> SerializeCurrentEntity(PrintType type)
{
    if (type == kBlankForms)
        return nullptr;
    zccEntity* entity = CurrentEntity();
    if (entity == nullptr)
        RaiseNoEntity(kLineNoEntityForJob);
    // Done before Store, so the stored bytes reflect the entity after this step.
    RemoveReferencingFormSetAliases(entity);
    zpError error(0);
    zosOMStream stream(error, kEntityGrowStep, kBinaryMode);
    // The same error object serves the stream and the store, so a failed stream has to be caught
    // here before anything is written to it.
    if (error.IsError())
        RaiseFramed("Cannot create zosOMStream", error, kLineCannotCreateStream);
    entity->Store(error, stream, nullptr, 0, 0, nullptr, nullptr, 0);
    if (error.IsError())
        RaiseFramed("Cannot store entity", error, kLineCannotStoreEntity);
    // Takes the detached buffer into the unique_ptr, which outlives the local stream and frees the
    // buffer on each way out.
    std::unique_ptr<zosExpandableBuffer> buffer(stream.DetachBuffer());
    if (!buffer || buffer->GetLength() == 0 || buffer->GetData() == nullptr)
        throw InvalidOperationException("Error: Empty entity", kThisFile, kLineEmptyEntity);
    return buffer;
}

void PrintWithFacade(const F2pOptionMap& options, const zosExpandableBuffer* entityData, ApiPtr<IData>& output)
{
    // Null data, as for blank forms, reaches the facade as length 0 and a null pointer.
    const uint32_t length = entityData != nullptr ? entityData->GetLength() : 0;
    const uint8_t* bytes = entityData != nullptr ? entityData->GetData() : nullptr;
    FacadeResults results;
    CallFacade(length, bytes, options.ToFacadeOptions(), results.sizes, results.buffers, results.formSetIds,
               results.codes, results.messages);

    std::ostringstream report;
    bool failed = false;
    size_t blocks = 0;
    std::vector<uint8_t> pdf;
    // The codes list sets the number of results. The other lists are read with bounds checks, so a
    // shorter one gives an empty text or no block instead of a read past its end.
    for (size_t i = 0; i < results.codes.size(); ++i) {
        const int32_t code = results.codes[i];
        report << "FormSetId: " << TextOrEmpty(results.formSetIds, i) << "\n";
        report << "ErrorCode: " << code << "\n";
        if (code != 0) {
            report << "ErrorMessage: " << TextOrEmpty(results.messages, i) << "\n";
            // The loop goes on after a failure so that the report covers every form set: codes 0
            // and 7 produce two entries, and only the second has a message.
            failed = true;
        }
        report << "\n";
        const uint8_t* block = i < results.buffers.size() ? results.buffers[i] : nullptr;
        const uint32_t size = i < results.sizes.size() ? results.sizes[i] : 0;
        if (block != nullptr && size > 0) {
            // Copies the bytes out, because the facade's blocks are freed right after the loop.
            // Empty blocks are not counted, so one real PDF among several empty results still
            // passes the check on joined documents.
            pdf.insert(pdf.end(), block, block + size);
            ++blocks;
        }
    }
    // From here on only the report and the copied bytes may be used; the pointers in the lists are
    // gone.
    results.Free();

    if (failed)
        throw InvalidOperationException("Error: " + report.str(), kThisFile, kLineFacadeReport);
    // Two whole PDF files one after the other make no PDF.
    if (blocks > 1)
        throw InvalidOperationException("Error: Cannot join several PDF documents\n" + report.str(), kThisFile,
                                        kLineFacadeReport);
    if (!output)
        throw NullPointerException("Error: no data object to hold the PDF", kThisFile, kLineFacadeReport);
    // Reached only once every check has passed, so a failed job leaves the caller's object as it
    // was.
    output->Assign(pdf);
}

}}}} // namespace Velanor::Osk::Vmo::Print
