// The two printing passes of the PDF printer facade: every form set by CWFP
// category, or the forms a "RestrictToForms" list names.
#include <algorithm>
#include <cctype>
#include <iostream>

#include "Interface/Print/ICustomPrintOptions.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSPrio.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/FE/Facades/feFacadeRaise.h"
#include "Src/High/FE/Facades/feFieldAddr.h"
#include "Src/High/FE/Facades/feFormMLFilters.h"
#include "Src/High/FE/Facades/feFormPrintAsciiImage.h"
#include "Src/High/FE/Facades/fePDFPrinterFacade.h"
#include "Src/High/FE/Facades/feQDVPrintHelper.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/SS/Image/ipCWFP.h"
#include "Src/High/SS/Image/ipFrmJob.h"
#include "Src/High/SS/Image/ipPrintR.h"
#include "Src/High/SS/PDF/zflPDFPainter.h"
#include "Src/High/SS/PDF/zpdfCLibDocument.h"
#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pMovALst.h"
#include "System/src/ApiBus.h"

// Turns a loaded entity, or bare form templates, into PDF or FormML bytes in a memory stream. Both
// passes choose forms, open one document, paint through PrintForms, close the document and only
// then write it out; form sets and form groups get outline entries on the way, collected paperwork
// forms do not. print_each_formset runs a pass once per form set and keeps a stream and an error
// for each. Helpers raise exceptions, which the passes catch, turn into rError and answer by
// dropping the stream, so a caller has to look at rError before it uses the stream. The entity's
// current form set changes on the way and a guard puts it back.
static const char kThisFile[] = "zfePDFPrinterFacade";

using fefacade::RaiseCoded;
using fefacade::RaiseIfError;

namespace {

constexpr char kVersionText[] = "2017.2.1";
constexpr uint32_t kGrowStep = 65536;
// The one code of zfeCollectEFPaperworkForms that print_all_formsets clears; any other error from
// that call ends the pass.
constexpr Error_t_t kNoPaperworkList = 202;

std::string Upper(std::string text)
{
    // The cast matters: toupper is undefined for a negative value, which a plain char above 127
    // can be.
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// String 3 of the form-set template, or the fallback when it is empty.
std::string Title(zctFormSet* formSetTemplate, const std::string& fallback)
{
    // Stays empty without a template, so the fallback is returned then too. print_all_formsets
    // falls back to an empty title, print_selected_forms to the form set's id.
    zpString text;
    if (formSetTemplate != nullptr)
        formSetTemplate->GetString3(text);
    return text.IsEmpty() ? fallback : std::string(text.GetText());
}

// The all-form-sets restriction: "RestrictToFormset" when given, else "RestrictToFormsets".
std::string Restriction(const zfePDFPrinterFacade::Options& options)
{
    // The two options are not merged: the second is read only when the first is missing or empty.
    // The upper-case result is what Chosen expects, which upper-cases just the ids it looks for.
    std::string restriction = zfePDFPrinterFacade::GetOption(options, "RestrictToFormset");
    if (restriction.empty())
        restriction = zfePDFPrinterFacade::GetOption(options, "RestrictToFormsets");
    return Upper(restriction);
}

// Whether the restriction holds the form set's id or its mapped id (every set without one).
bool Chosen(const std::string& restriction, zctFormSet* formSetTemplate, const std::string& name)
{
    // Stays empty without a template or a mapped id. The last condition then leaves it out,
    // because find succeeds at position 0 for an empty string and would choose every form set.
    std::string mapped;
    if (formSetTemplate != nullptr) {
        zpString text;
        formSetTemplate->GetMappedID(text);
        mapped = Upper(text.GetText());
    }
    return restriction.empty() || restriction.find(Upper(name)) != std::string::npos ||
           (!mapped.empty() && restriction.find(mapped) != std::string::npos);
}

bool IsTextMode(const zfePDFPrinterFacade::Options& options)
{
    // Compared exactly, so "formml" still gives a PDF. In text mode the passes make an image
    // beside the painter, and WriteResult writes the image's FormML in place of the document.
    return zfePDFPrinterFacade::GetOption(options, "ASCIIPDF") == "FormML";
}

// Puts the entity's current form set back on every way out.
class CurrentFormSet {
public:
    // A null entity is accepted and makes the guard do nothing, so callers can set it up before
    // they check the entity.
    explicit CurrentFormSet(zccEntity* entity)
        : mEntity(entity), mFormSet(entity != nullptr ? entity->GetCurrentFormSet() : nullptr)
    {
    }
    ~CurrentFormSet()
    {
        if (mEntity != nullptr)
            mEntity->SetCurrentFormSet(mFormSet);
    }
    // Not copyable, since a second guard would put the form set back at another moment.
    CurrentFormSet(const CurrentFormSet&) = delete;
    CurrentFormSet& operator=(const CurrentFormSet&) = delete;

private:
    // Both pointers are borrowed: nothing is deleted here, and the entity must outlive the guard.
    zccEntity* mEntity;
    zccFormSetBase* mFormSet;
};

// The closed document (or the image's FormML) in a new memory stream.
void WriteResult(zpdfCLibDocument& document, zfeFormPrintAsciiImage* image, std::unique_ptr<zosOMStream>& out)
{
    // The document has to be closed before this call. A failure here raises with out already
    // holding an incomplete stream, which the passes drop in their catch blocks.
    zpError error(0);
    out = std::make_unique<zosOMStream>(error, kGrowStep, zosStream::kBinary | zosStream::kOutput);
    RaiseIfError(kThisFile, error, __LINE__);
    if (image != nullptr)
        image->WriteFormML(error, *out);
    else
        document.WriteTo(error, *out);
    RaiseIfError(kThisFile, error, __LINE__);
    // The status is asked once more after the flush, so an error that shows only then still fails
    // the print.
    out->Flush();
    RaiseIfError(kThisFile, error = out->GetStatus(), __LINE__);
}

} // namespace

// Turns the option text into two stop flags for the image. The text is checked before the image is
// looked at, so an illegal value raises even with a null image.
void zfePDFPrinterFacade::SetExceptionStrategy(zfeFormPrintAsciiImage* image, const std::string& value)
{
    bool itemizations = false;
    bool overflows = false;
    // Empty and "none" leave both flags off. "overflow" gives itemizations false and overflows
    // true; "both" sets the two.
    if (value.empty() || value == "none") {
    } else if (value == "itemizations") {
        itemizations = true;
    } else if (value == "overflow") {
        overflows = true;
    } else if (value == "both") {
        itemizations = overflows = true;
    } else {
        // The raise leaves before the image is touched, so it keeps its earlier flags.
        const std::string message = "Illegal ExceptionStrategy value: " + value;
        std::cerr << "\n" << message << "\n\n";
        RaiseCoded(kThisFile, kErrOption, __LINE__, message);
    }
    if (image != nullptr) {
        // Both flags are set each time, also to false, so nothing from an earlier strategy
        // remains.
        image->SetStopAtItemizations(itemizations);
        image->SetStopAtOverflows(overflows);
    }
}

// Returns the print helper's custom builder when there is one, else the shared one set to this
// category. The caller must not delete the shared builder, which is static.
zipCWFP* zfePDFPrinterFacade::GetPrintListBuilder(uint32_t category)
{
    // One for the process: the shared gathering of every request.
    static zipCWFPnc shared;
    // The next call overwrites this mode, so a builder should be used before another is asked for,
    // as BuildFormSetPrintList does.
    shared.SetMode(category);
    if (zipCWFP* custom = zfeQDVPrintHelper::GetCustomCWFP())
        return custom;
    return &shared;
}

// Appends the forms of one form set to forms and reports failures in rError instead of throwing. A
// null form set is no error: rError is clear and forms stays as it was. After a failure forms may
// hold part of the list.
void zfePDFPrinterFacade::BuildFormSetPrintList(zpError& rError, uint32_t category, zccFormSet* formSet,
                                                zpMoveableArrayList& forms, bool withAttachments)
{
    rError = zpError(0);
    if (formSet == nullptr)
        return;
    zccEntity* entity = formSet->GetEntity();
    // Set up outside the try block, so the earlier form set comes back after the catch has run as
    // well.
    CurrentFormSet current(entity);
    try {
        if (entity != nullptr)
            entity->SetCurrentFormSet(formSet);
        zipCWFP* builder = GetPrintListBuilder(category);
        // The shared builder type takes the category with the call. A custom builder of another
        // type has just the general call and decides without it.
        if (auto* own = dynamic_cast<zipCWFPnc*>(builder))
            own->GetFormsForMode(rError, forms, formSet, category, 1);
        else
            builder->GetForms(rError, forms, formSet, 1);
        RaiseIfError(kThisFile, rError, __LINE__);
        // Attachments follow the gathered forms in the same list. PrintFormSet passes false,
        // because it prints them in a job of their own with other options.
        if (withAttachments) {
            std::vector<zccForm*> attachments;
            zfeCollectEFPrintAttachments(rError, entity, formSet, attachments);
            RaiseIfError(kThisFile, rError, __LINE__);
            for (zccForm* form : attachments)
                forms.Add(form);
        }
        // Counted after the attachments, so a form set whose builder found nothing still prints
        // when attachments were asked for and found.
        if (forms.GetCount() == 0)
            RaiseCoded(kThisFile, kErrNothingToPrint, __LINE__, "Print list came back with zero forms to print.");
    } catch (const zpExceptionBase& e) {
        rError = zpError(e);
    }
}

// Runs one print job over forms with settings taken from the request's options. Errors come back
// in rError and are not thrown, so a caller can close its outline level before it checks. image is
// null for a plain PDF.
void zfePDFPrinterFacade::PrintForms(zpError& rError, const Options& options, zpMoveableArrayList& forms,
                                     zPainterBase* painter, zfeFormPrintAsciiImage* image, bool isAttachment,
                                     bool forcePage2)
{
    rError = zpError(0);
    try {
        const std::string format = GetOption(options, "PDFFormat");
        zFormsPrintJob job(&forms);
        // "blankforms" passes 0 and every other format 1.
        zPrintFormsOptions printOptions(format == "blankforms" ? 0 : 1);
        printOptions.SetForceWatermark(IsForceWatermark(options) ? 1 : 0);
        printOptions.SetTitleMode(3);
        printOptions.SetBlankFilingOnlyFields(GetFlagOption("BlankPrintForFilingOnlyFields", options, false, false));
        // GetFlagOption turns its default round for any non-empty value: without "NoOverflows" the
        // result is true and overflow is printed, with it, even as "0", the result is false.
        printOptions.SetPrintOverflow(GetFlagOption("NoOverflows", options, true, false) ? 1 : 0);
        // An attachment job or forcePage2 settles this without the option: later pages are then
        // not skipped for being empty.
        const bool page2 = isAttachment || forcePage2 ? true : GetFlagOption("AlwaysPrintPage2", options, true, false);
        printOptions.SetSkipEmptyLaterPages(page2 ? 0 : 1);
        // "review" and "gorvantry" force the flag: without the option, the default false is still
        // turned into true. For "client" the option has to be given. Attachments print without
        // worksheets whatever the option says.
        const bool worksheets =
            isAttachment ? false
                         : GetFlagOption("Fenwaldries", options, false, format == "review" || format == "gorvantry");
        printOptions.SetPrintWorksheetSheets(worksheets ? 1 : 0);
        printOptions.SetCheckWorksheets(worksheets ? 1 : 0);
        job.PrintWithOptions(rError, painter, kVersionText, image, &printOptions);
        RaiseIfError(kThisFile, rError, __LINE__);
    } catch (const zpExceptionBase& e) {
        rError = zpError(e);
    }
}

// Prints one form set in up to two jobs: its own forms, then its attachments. Unlike PrintForms it
// throws on failure, so the caller needs a try block. formSet must not be null, as its entity is
// read for the attachments.
void zfePDFPrinterFacade::PrintFormSet(zpError& rError, const Options& options, zccFormSet* formSet,
                                       zPainterBase* painter, zfeFormPrintAsciiImage* image)
{
    // A missing or unlisted PDFFormat gives category 0 and raises here. "efpaperwork" is such a
    // format, which is why print_all_formsets deals with it before it calls this method.
    const uint32_t category = GetCWFPCategory(GetOption(options, "PDFFormat"));
    if (category == 0)
        RaiseCoded(kThisFile, kErrOption, __LINE__, "Invalid option for PDFFormat");
    zpMoveableArrayList forms(16, 16);
    BuildFormSetPrintList(rError, category, formSet, forms, false);
    RaiseIfError(kThisFile, rError, __LINE__);
    PrintForms(rError, options, forms, painter, image, false, false);
    RaiseIfError(kThisFile, rError, __LINE__);
    // Any non-empty value leaves the attachments out, also "0".
    if (!GetOption(options, "NoAttachments").empty())
        return;
    std::vector<zccForm*> attachments;
    zfeCollectEFPrintAttachments(rError, formSet->GetEntity(), formSet, attachments);
    RaiseIfError(kThisFile, rError, __LINE__);
    if (attachments.empty())
        return;
    zpMoveableArrayList list(16, 16);
    for (zccForm* form : attachments)
        list.Add(form);
    // A separate job, because the two true arguments apply to the whole list: no worksheets, and
    // later pages kept.
    PrintForms(rError, options, list, painter, image, true, true);
    RaiseIfError(kThisFile, rError, __LINE__);
}

// Prints the form sets that pass both filters into one document. onlyFormSet, when not empty,
// narrows the restriction to a single name, which print_each_formset uses. out is set on success
// and null after a failure.
void zfePDFPrinterFacade::print_all_formsets(zpError& rError, const Options& options,
                                             zpdfCLibDocumentOptions& documentOptions, zccEntity* entity,
                                             std::unique_ptr<zosOMStream>& out, const std::string& onlyFormSet)
{
    rError = zpError(0);
    CurrentFormSet current(entity);
    try {
        if (entity == nullptr)
            RaiseCoded(kThisFile, kErrNothingToPrint, __LINE__, "No forms to print for job.");
        // Collects the errors of making objects, apart from rError, which carries those of
        // printing.
        zpError made(0);
        zpdfCLibDocument document(made, documentOptions);
        RaiseIfError(kThisFile, made, __LINE__);
        // The order of these locals matters: the painter points to the document and the image to
        // the painter, and locals are destroyed in reverse, so each goes before the one it uses.
        zflPDFPainter painter(made, &document);
        RaiseIfError(kThisFile, made, __LINE__);
        std::unique_ptr<zfeFormPrintAsciiImage> image;
        if (IsTextMode(options)) {
            image = std::make_unique<zfeFormPrintAsciiImage>(made, &painter);
            RaiseIfError(kThisFile, made, __LINE__);
            SetExceptionStrategy(image.get(), GetOption(options, "ExceptionStrategy"));
        }
        const std::string restriction = Restriction(options);
        const std::string format = GetOption(options, "PDFFormat");
        // This format collects forms from the chosen form sets during the loop and prints them
        // together after it, with no outline entries.
        const bool paperwork = format == "efpaperwork";
        zccFormSetOrderedList ordered(entity);
        zctFormSetList* templates = entity->GetFormSetTemplateList();
        uint32_t printed = 0;
        std::vector<zccForm*> paperworkForms;
        for (uint16_t i = 0; i < ordered.GetCount() && rError.IsOK(); ++i) {
            zccFormSetInfo* info = ordered.GetAt(i);
            if (info == nullptr)
                continue;
            const std::string name = info->GetName().GetText();
            zctFormSet* formSetTemplate = templates != nullptr ? templates->FindFormSet(name.c_str()) : nullptr;
            // Chosen ignores case, while onlyFormSet must equal the name exactly. That fits, as
            // print_each_formset takes it from the same ordered list.
            if (!Chosen(restriction, formSetTemplate, name) || (!onlyFormSet.empty() && name != onlyFormSet))
                continue;
            auto* formSet = dynamic_cast<zccFormSet*>(entity->FindFormSetByID(info->GetName()));
            if (formSet == nullptr)
                continue;
            if (paperwork) {
                zfeCollectEFPaperworkForms(rError, formSet, paperworkForms);
                // A template without a paperwork list has no paperwork forms.
                if (rError.GetCode() == kNoPaperworkList)
                    rError = zpError(0);
                RaiseIfError(kThisFile, rError, __LINE__);
                continue;
            }
            // Comes before the title and the printing, so both run with this form set as the
            // current one. The guard above undoes it at the end of the pass.
            entity->SetCurrentFormSet(formSet);
            // Opens the outline level that EndOutlineLevel closes below. If PrintFormSet throws in
            // between, the level stays open, but the document is then given up anyway.
            document.AddOutlineEntries(rError, Title(formSetTemplate, std::string()).c_str());
            RaiseIfError(kThisFile, rError, __LINE__);
            // A painter per bookmark level: one that printed the same form title
            // before would add no entry, and the level would vanish with it.
            zflPDFPainter level(made, &document);
            PrintFormSet(rError, options, formSet, &level, image.get());
            ++printed;
            document.EndOutlineLevel();
            RaiseIfError(kThisFile, rError, __LINE__);
        }
        // One job over the collected forms, with the painter made at the start, since no bookmark
        // level is opened. printed serves as a mark here and is not the number of forms.
        if (paperwork && !paperworkForms.empty()) {
            zpMoveableArrayList list(16, 16);
            for (zccForm* form : paperworkForms)
                list.Add(form);
            PrintForms(rError, options, list, &painter, image.get(), false, false);
            RaiseIfError(kThisFile, rError, __LINE__);
            printed = 1;
        }
        // Closing finishes the document, so it must follow the last job and come before
        // WriteResult reads it.
        document.Close(rError);
        RaiseIfError(kThisFile, rError, __LINE__);
        // Reached with 0 when no form set passed the filters, or when no chosen one had paperwork
        // forms. The counter decides, since the document itself is closed without complaint.
        if (printed == 0)
            RaiseCoded(kThisFile, kErrNothingToPrint, __LINE__, "No forms to print for job.");
        WriteResult(document, image.get(), out);
    } catch (const zpExceptionBase& e) {
        rError = zpError(e);
        // Added on top of the first error, whose code stays the one the caller sees.
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "print_all_formsets exception!"));
        out.reset();
    }
}

// Each entry has its own document, stream and error, and the passes turn their exceptions into
// that error, so later form sets still print. The returned vector has at least one entry.
std::vector<zfePDFPrinterFacade::FormSetPrint> zfePDFPrinterFacade::print_each_formset(
    const Options& options, zpdfCLibDocumentOptions& documentOptions, zccEntity* entity)
{
    std::vector<FormSetPrint> prints;
    const std::string format = GetOption(options, "PDFFormat");
    const bool selected = format == "selected" || format == "blankforms";
    if (selected) {
        // Each form set's references, in the order the form sets are first named.
        std::vector<std::pair<std::string, std::string>> groups;
        const std::string restrict = GetOption(options, "RestrictToForms");
        size_t start = 0;
        // "A,B" gives A with start 0, B with start 2, then start 4 is past the size 3 and the loop
        // ends. With <= an empty text takes one turn, whose empty token is skipped, as are those
        // of doubled or trailing commas.
        while (start <= restrict.size()) {
            size_t end = restrict.find(',', start);
            if (end == std::string::npos)
                end = restrict.size();
            const std::string token = restrict.substr(start, end - start);
            start = end + 1;
            if (token.empty())
                continue;
            std::string id;
            // The id is what stands before the first "$" or "#", or the whole token when it has
            // neither, without blanks and tabs.
            for (char c : token.substr(0, token.find_first_of("$#")))
                if (c != ' ' && c != '\t')
                    id.push_back(c);
            // Upper case joins different spellings: "abc$F1,DEF$F2,ABC#F3" becomes ABC with
            // "abc$F1,ABC#F3" and DEF with "DEF$F2". The tokens themselves stay as written, for
            // print_selected_forms to parse.
            id = Upper(id);
            auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == id; });
            if (group == groups.end())
                groups.emplace_back(id, token);
            else
                group->second += "," + token;
        }
        for (const auto& [id, tokens] : groups) {
            // The first entry of a key counts.
            Options one = options;
            one.insert(one.begin(), {"RestrictToForms", tokens});
            // The reference holds until the next emplace_back, which may move the entries, so it
            // is not kept beyond this turn.
            FormSetPrint& print = prints.emplace_back();
            print.formSetId = id;
            print_selected_forms(print.error, one, documentOptions, entity, print.out);
        }
    } else if (entity != nullptr) {
        const std::string restriction = Restriction(options);
        zccFormSetOrderedList ordered(entity);
        zctFormSetList* templates = entity->GetFormSetTemplateList();
        for (uint16_t i = 0; i < ordered.GetCount(); ++i) {
            zccFormSetInfo* info = ordered.GetAt(i);
            // Entries of the ordered list that have no form set in the entity get no result.
            if (info == nullptr || entity->FindFormSetByID(info->GetName()) == nullptr)
                continue;
            const std::string name = info->GetName().GetText();
            if (!Chosen(restriction, templates != nullptr ? templates->FindFormSet(name.c_str()) : nullptr, name))
                continue;
            FormSetPrint& print = prints.emplace_back();
            print.formSetId = name;
            // The name as last argument limits the pass to this form set, so each result is a
            // complete PDF of its own.
            print_all_formsets(print.error, options, documentOptions, entity, print.out, name);
        }
    }
    // Happens when the list had no usable token, there is no entity, or no form set was chosen.
    // The entry then has an empty form set id and carries the error of the pass.
    if (prints.empty()) {
        // Nothing to print one by one: the pass's own answer for the whole request.
        FormSetPrint& print = prints.emplace_back();
        if (selected)
            print_selected_forms(print.error, options, documentOptions, entity, print.out);
        else
            print_all_formsets(print.error, options, documentOptions, entity, print.out);
    }
    return prints;
}

// Searches the form engine's own templates and not an entity's, so blank forms can be printed
// without a data file. Null when the engine, its lists, the form set or the form is missing.
zctForm* zfePDFPrinterFacade::FindFormTemplate(const std::string& formSetId, const std::string& formId)
{
    zccEntityList* list = gFormEngine != nullptr ? gFormEngine->GetEntityList() : nullptr;
    zctFormSetList* templates = list != nullptr ? list->GetFormSetTemplateList() : nullptr;
    zctFormSet* formSetTemplate = templates != nullptr ? templates->FindFormSet(formSetId.c_str()) : nullptr;
    // The id's length is checked before a zctFormID is made: an empty id or one of more than 8
    // characters finds nothing.
    if (formSetTemplate == nullptr || formId.empty() || formId.size() > 8)
        return nullptr;
    zpString id;
    id.Assign(formId.c_str());
    return formSetTemplate->FindForm(zctFormID(id));
}

// Works in two steps: every reference is first resolved into groups, then the groups are printed.
// A wrong reference therefore fails the request before a document is opened. out is null after a
// failure.
void zfePDFPrinterFacade::print_selected_forms(zpError& rError, const Options& options,
                                               zpdfCLibDocumentOptions& documentOptions, zccEntity* entity,
                                               std::unique_ptr<zosOMStream>& out)
{
    rError = zpError(0);
    try {
        const bool blank = GetOption(options, "PDFFormat") == "blankforms";
        std::string restrict = GetOption(options, "RestrictToForms");
        // Both separators are accepted; after this step the code needs to look for "$" alone, so
        // "AB#C" is handled as "AB$C".
        for (char& c : restrict)
            if (c == '#')
                c = '$';
        std::vector<SelectedFormGroup> groups;
        // Declared outside the inner try block, so its handler can name the reference that failed.
        std::string token;
        size_t start = 0;
        try {
            while (start <= restrict.size()) {
                size_t end = restrict.find(',', start);
                if (end == std::string::npos)
                    end = restrict.size();
                token = restrict.substr(start, end - start);
                start = end + 1;
                if (token.empty())
                    continue;
                const size_t dollar = token.find('$');
                if (!blank) {
                    // With a data file the reference is resolved to a copy in the entity; for
                    // blank forms, below, to a template.
                    zfeFieldAddr parsed(token);
                    const std::string formSetId = parsed.GetFormSetName();
                    // Looked up as for any print: a referring form set stands in through its alias.
                    zccFormSet* formSet =
                        entity != nullptr ? zfeQDVPrintHelper::GetFormSetForPrinting(entity, formSetId) : nullptr;
                    if (formSet == nullptr)
                        RaiseCoded(kThisFile, kErrFormSetMissing, __LINE__,
                                   "No copy of FormSet " + token + " found in data file.");
                    // Only neighbouring references share a group: "A$1,B$2,A$3" gives three groups
                    // and three outline entries, which keeps the requested order of printing.
                    if (groups.empty() || groups.back().formSetId != formSetId)
                        groups.push_back({formSetId, Title(formSet->GetFormSetTemplate(), formSetId), {}});
                    // Without a "$" the address is empty, and the form lookup gets that empty
                    // text.
                    const std::string address = dollar != std::string::npos ? token.substr(dollar + 1) : "";
                    zpError found(0);
                    // The address may fail to be made, so found is checked before FindForm is
                    // called on it.
                    zccFormAddress formAddress(found, formSet, address.c_str(), 0, 0);
                    zccForm* form = found.IsOK() ? formAddress.FindForm(found) : nullptr;
                    if (form == nullptr || found.IsError()) {
                        // An error the lookup reported is kept with its own code; kErrFormMissing
                        // stands in when it just found no form.
                        zpError failed = found.IsError() ? found : zpError(zpExceptionBase(kErrFormMissing, kThisFile, __LINE__, true));
                        failed.AddContext(zpCStringContext(kThisFile, __LINE__, "No copy of form %s found in data file.",
                                                           token.c_str()));
                        failed.Throw();
                    }
                    groups.back().forms.push_back(form);
                } else {
                    // A reference without "$" leaves the form id empty, which FindFormTemplate
                    // answers with null, so it ends as a missing form.
                    const std::string formSetId = dollar != std::string::npos ? token.substr(0, dollar) : token;
                    const std::string formId = dollar != std::string::npos ? token.substr(dollar + 1) : "";
                    zctForm* formTemplate = FindFormTemplate(formSetId, formId);
                    if (formTemplate == nullptr)
                        RaiseCoded(kThisFile, kErrFormMissing, __LINE__,
                                   "Could not find form " + token + " found in data file.");
                    if (groups.empty() || groups.back().formSetId != formSetId)
                        groups.push_back({formSetId, Title(formTemplate->GetFormSet(), formSetId), {}});
                    groups.back().forms.push_back(formTemplate);
                }
            }
        } catch (zpExceptionBase& e) {
            // The context goes onto the caught object itself and a bare throw passes that same
            // object on, so its code and earlier context survive to the outer handler.
            e.AddContext(zpCStringContext(kThisFile, __LINE__, "Problem parsing RestrictToForms argument, last token:%s",
                                          token.c_str()));
            throw;
        }
        // Reached when the option is empty or holds nothing but commas, since any other token has
        // either made a group or raised.
        if (groups.empty())
            RaiseCoded(kThisFile, kErrNothingToPrint, __LINE__, "Nothing in RestrictToForms to print!");
        zpError made(0);
        zpdfCLibDocument document(made, documentOptions);
        RaiseIfError(kThisFile, made, __LINE__);
        zflPDFPainter painter(made, &document);
        RaiseIfError(kThisFile, made, __LINE__);
        std::unique_ptr<zfeFormPrintAsciiImage> image;
        if (IsTextMode(options)) {
            image = std::make_unique<zfeFormPrintAsciiImage>(made, &painter);
            RaiseIfError(kThisFile, made, __LINE__);
            SetExceptionStrategy(image.get(), GetOption(options, "ExceptionStrategy"));
        }
        for (const SelectedFormGroup& group : groups) {
            document.AddOutlineEntries(rError, group.title.c_str());
            RaiseIfError(kThisFile, rError, __LINE__);
            zpMoveableArrayList list(16, 16);
            // The groups keep base pointers, because they hold copies from the entity in one case
            // and templates in the other; the print job takes both.
            for (zpBase* form : group.forms) {
                rError = list.Add(form);
                RaiseIfError(kThisFile, rError, __LINE__);
            }
            zflPDFPainter level(made, &document);
            PrintForms(rError, options, list, &level, image.get(), false, false);
            // PrintForms reports through rError and does not throw, so the level is closed even
            // after a failed job, and the check follows.
            document.EndOutlineLevel();
            RaiseIfError(kThisFile, rError, __LINE__);
        }
        document.Close(rError);
        RaiseIfError(kThisFile, rError, __LINE__);
        WriteResult(document, image.get(), out);
    } catch (const zpExceptionBase& e) {
        rError = zpError(e);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "print_selected_forms exception!"));
        // A stream that was only partly written must not reach the caller, who takes a stream for
        // a result.
        out.reset();
    }
}
