// The print helper's whole requests: the tax file for printing, the
// forms-print request block and the FormML of the values as printed.
#include <memory>
#include <sstream>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSPrio.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/FE/Facades/feFacadeRaise.h"
#include "Src/High/FE/Facades/feFormMLFilters.h"
#include "Src/High/FE/Facades/feFormPrintAsciiImage.h"
#include "Src/High/FE/Facades/fePDFPrinterFacade.h"
#include "Src/High/FE/Facades/feQDVPrintHelper.h"
#include "Src/High/SS/Image/ipFrmJob.h"
#include "Src/High/SS/Image/ipPrintR.h"
#include "Src/High/SS/PDF/zflPDFPainter.h"
#include "Src/High/SS/PDF/zpdfCLibDocument.h"
#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"
#include "Src/High/SS/XMLConv/zxmlconvZLibOMStream.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pMovALst.h"

// Builds print requests as one byte block: a text header, then the print list, the compressed
// FormML and the tax file. The two request methods share one path, getDotTax, getFormPrintList,
// getFormML and BuildFormsPrintRequest, and differ in the list arguments and the print kind. The
// printed-values methods instead run real print jobs into a recording image and read the FormML
// back from it, so the values are those a print run produces. Failed calls are raised as coded
// errors under the name below, and the printed-values results are assigned only after the last
// check.
static const char kThisFile[] = "zfeQDVPrintHelper";

using fefacade::RaiseCoded;
using fefacade::RaiseIfError;

namespace {

constexpr char kVersionText[] = "2017.2.1";

// What both printed-values runs set up: a PDF document whose bytes are
// thrown away, its painter and the recording image.
struct AsciiRun {
    // Members are built in the order of their declaration, whatever this list says: options must
    // stay declared ahead of the document, the document ahead of the painter and the painter ahead
    // of the image, as each takes the one before. Destruction runs backwards, so nothing outlives
    // what it points at. The constructors share one error, which the body checks once.
    explicit AsciiRun(zpError& error)
        : document(error, options), painter(error, &document), image(error, &painter)
    {
        RaiseIfError(kThisFile, error, __LINE__);
        printOptions.SetPrintOverflow(1);
    }
    zpdfCLibDocumentOptions options;
    zpdfCLibDocument document;
    zflPDFPainter painter;
    zfeFormPrintAsciiImage image;
    zPrintFormsOptions printOptions;
};

} // namespace

// The forms stay the caller's; the list here only carries their pointers to the job. It is
// declared before the job because the job is given its address, and so it is destroyed after it.
// An empty vector still starts a job.
void zfeQDVPrintHelper::RunFormsPrintJob(const std::vector<zccForm*>& forms, zPainterBase* painter,
                                         zFormPrintImage* image, zPrintFormsOptions* options)
{
    zpMoveableArrayList list(16, 16);
    zpError error(0);
    for (zccForm* form : forms) {
        error = list.Add(form);
        RaiseIfError(kThisFile, error, __LINE__);
    }
    zFormsPrintJob job(&list);
    job.PrintWithOptions(error, painter, kVersionText, image, options);
    RaiseIfError(kThisFile, error, __LINE__);
}

// Prints one form set as up to two jobs into the same image: first the forms the filter accepts,
// in list order, then the attachments. A group without forms starts no job. With five forms, two
// of them accepted, and one attachment, a job of two is followed by a job of one.
void zfeQDVPrintHelper::PrintFormSetForAscii(zccFormSet* formSet, zfmlFormMLWriterFilterContext& filter,
                                             zPainterBase* painter, zFormPrintImage* image,
                                             zPrintFormsOptions* options)
{
    if (formSet == nullptr)
        RaiseCoded(kThisFile, 15, __LINE__, "No form set to print.");
    std::vector<zccForm*> chosen;
    const zpMoveableArrayList& forms = formSet->GetFormList();
    for (uint16_t i = 0; i < forms.GetCount(); ++i) {
        // Entries that are null or no zccForm are passed over without an error.
        auto* form = dynamic_cast<zccForm*>(forms.GetAt(i));
        if (form != nullptr && filter.IncludeForm(form))
            chosen.push_back(form);
    }
    if (!chosen.empty())
        RunFormsPrintJob(chosen, painter, image, options);
    std::vector<zccForm*> attachments;
    zpError error(0);
    // Attachments are collected from the entity and the form set and do not go through the filter.
    zfeCollectEFPrintAttachments(error, formSet->GetEntity(), formSet, attachments);
    RaiseIfError(kThisFile, error, __LINE__);
    if (!attachments.empty())
        RunFormsPrintJob(attachments, painter, image, options);
}

// Writes the tax file into a memory stream and returns a copy of its bytes. The form sets are
// loaded first, because the data file is generated from the entity. Errors raised inside pass
// through WithContext, which is given this method's name.
std::vector<uint8_t> zfeQDVPrintHelper::getDotTax()
{
    return fefacade::WithContext(kThisFile, "zfeQDVPrintHelper::getDotTax() threw", __LINE__, [&] {
        LoadFormSetsForPrinting(mEntity);
        zpError error(0);
        zosOMStream out(error, 65536, zosStream::kBinary | zosStream::kOutput);
        RaiseIfError(kThisFile, error, __LINE__);
        zfePDFPrinterFacade::GenerateDataFileForPrinting(error, mEntity, out);
        RaiseIfError(kThisFile, error, __LINE__);
        // The detached buffer is owned here, so it is freed after the copy and also when the empty
        // check raises.
        std::unique_ptr<zosExpandableBuffer> buffer(out.DetachBuffer());
        if (!buffer || buffer->GetLength() == 0)
            RaiseCoded(kThisFile, 4, __LINE__, "The tax file came out empty.");
        return std::vector<uint8_t>(buffer->GetData(), buffer->GetData() + buffer->GetLength());
    });
}

// The header gives the byte length of each part, so a reader can cut the block without separators.
// With a print list of 10 bytes, 300 bytes of compressed FormML and a tax file of 2000, the FormML
// starts 10 bytes after the header and the tax file 310 bytes after it. The order of the inserts
// below must stay that of the lengths.
void zfeQDVPrintHelper::BuildFormsPrintRequest(std::vector<uint8_t>& result, const std::vector<uint8_t>& taxFile,
                                               const std::string& agencies, const std::string& printList,
                                               const std::string& formML, int32_t printType)
{
    zpError error(0);
    std::unique_ptr<zosExpandableBuffer> packed;
    {
        zxmlconvZLibOMStream stream(error);
        if (error.IsOK()) {
            error = stream.RawWrite(formML.data(), static_cast<uint32_t>(formML.size()));
            // The flush comes before the status and the detach, so that the buffer holds the
            // complete compressed data. A write error is kept, since the status is read only after
            // a good write.
            stream.Flush();
            if (error.IsOK())
                error = stream.GetStatus();
            if (error.IsOK())
                packed.reset(stream.DetachBuffer());
        }
    }
    RaiseIfError(kThisFile, error, __LINE__);
    if (!packed)
        RaiseCoded(kThisFile, 107, __LINE__, "The FormML could not be compressed.");
    // Cleared only once the compression has succeeded: a failure above leaves the caller's bytes
    // as they were.
    result.clear();
    std::ostringstream header;
    header << "<Header agency='" << agencies << "' printType='" << GetPrintHelperKindName(printType)
           << "' vkrPrintListLength='" << printList.size() << "' formMLLength='" << packed->GetLength()
           << "' taxLength='" << taxFile.size() << "'/>";
    const std::string head = header.str();
    result.reserve(head.size() + printList.size() + packed->GetLength() + taxFile.size());
    result.insert(result.end(), head.begin(), head.end());
    result.insert(result.end(), printList.begin(), printList.end());
    result.insert(result.end(), packed->GetData(), packed->GetData() + packed->GetLength());
    result.insert(result.end(), taxFile.begin(), taxFile.end());
}

std::vector<uint8_t> zfeQDVPrintHelper::GetFilingRequest()
{
    // Building the tax file loads the form sets, so the print list and the FormML are taken after
    // that load.
    const std::vector<uint8_t> taxFile = getDotTax();
    std::string printList;
    std::string agencies;
    getFormPrintList(1, kEveryFormSet, printList, agencies);
    const std::string formML = getFormML(0);
    std::vector<uint8_t> result;
    BuildFormsPrintRequest(result, taxFile, agencies, printList, formML, kFiling);
    return result;
}

std::vector<uint8_t> zfeQDVPrintHelper::GetReviewRequest()
{
    const std::vector<uint8_t> taxFile = getDotTax();
    std::string printList;
    std::string agencies;
    getFormPrintList(3, kPrimaryKindFormSets, printList, agencies);
    const std::string formML = getFormML(0);
    std::vector<uint8_t> result;
    BuildFormsPrintRequest(result, taxFile, agencies, printList, formML, kGorvantry);
    return result;
}

// Every form set of the ordered list prints into one image, so the result is a single FormML for
// the whole entity. The two stops are passed to the image only when at least one is asked for.
void zfeQDVPrintHelper::GetPrintedFormML(std::string& result, bool stopAtItemizations, bool stopAtOverflows)
{
    zccFormSetOrderedList ordered(mEntity);
    zpError error(0);
    AsciiRun run(error);
    zfmlFormValueMLSelectableFormsFilterContext filter;
    if (stopAtItemizations || stopAtOverflows) {
        run.image.SetStopAtItemizations(stopAtItemizations);
        run.image.SetStopAtOverflows(stopAtOverflows);
        // Overflow output is always on; the worksheet pass comes with the two stops.
        run.printOptions.SetPrintWorksheetSheets(1);
    }
    {
        // The guard spans the whole loop because each pass changes the entity's current form set.
        CurrentFormSetGuard current(mEntity);
        for (uint16_t i = 0; i < ordered.GetCount(); ++i) {
            zccFormSetInfo* info = ordered.GetAt(i);
            if (info == nullptr)
                continue;
            zccFormSet* formSet = FindOrCreateFormSet(mEntity, info->GetName().GetText(), false);
            if (formSet == nullptr)
                continue;
            // Made current before printing, so that the job runs with the entity set to the form
            // set being printed.
            mEntity->SetCurrentFormSet(formSet);
            PrintFormSetForAscii(formSet, filter, &run.painter, &run.image, &run.printOptions);
        }
    }
    std::string text;
    run.image.GetFormML(error, text);
    RaiseIfError(kThisFile, error, __LINE__);
    result = text;
}

// Prints exactly the forms given, in their order: no filter, no attachments, no stops, and the
// entity's current form set is not touched here.
void zfeQDVPrintHelper::GetPrintedFormMLForForms(const std::vector<zccForm*>& forms, std::string& result)
{
    zpError error(0);
    AsciiRun run(error);
    RunFormsPrintJob(forms, &run.painter, &run.image, &run.printOptions);
    std::string text;
    run.image.GetFormML(error, text);
    RaiseIfError(kThisFile, error, __LINE__);
    result = text;
}
