// The data file for printing: every form set loaded, the calculations run,
// the temporary forms deleted, stored through the printing store context and
// compressed.
#include <memory>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreIO/ccEntB.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/FE/Facades/feBlockSession.h"
#include "Src/High/FE/Facades/feEFConversionFacade.h"
#include "Src/High/FE/Facades/feFacadeRaise.h"
#include "Src/High/FE/Facades/fePDFPrinterFacade.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/P/OSFS/osCmpBlk.h"
#include "Src/Low/P/OSFS/osFCmprs.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pMsgLog.h"

// Produces the bytes of a data file for printing, either from an entity in memory or from a
// compressed data file. The second way builds a temporary entity from the input, makes it current
// in the engine's list, and then goes through the first. Both keep a compressed-block session open
// around their work, put back the engine state they change (calculating form set or current
// entity), and turn framework exceptions into an error object or a code with text.
static const char kThisFile[] = "zfePDFPrinterFacade";

using fefacade::RaiseCoded;
using fefacade::RaiseIfError;

namespace {

constexpr Error_t_t kErrFormSetNotFound = 539;
constexpr Error_t_t kErrCalcsPending = 816;
constexpr uint32_t kGrowStep = 65536;

// Puts the queue's calculating form set back on every way out.
class CalculatingFormSet {
public:
    explicit CalculatingFormSet(zCalcQueue* queue)
        : mQueue(queue), mFormSet(queue != nullptr ? queue->GetCalculatingFormSet() : nullptr)
    {
    }
    ~CalculatingFormSet()
    {
        // Does nothing when the form set is already back, as after Restore. The error is swallowed
        // because raising from a destructor during unwinding would end the process.
        if (mQueue != nullptr && mQueue->GetCalculatingFormSet() != mFormSet) {
            zpError ignored(0);
            mQueue->SetCalculatingFormSet(ignored, mFormSet);
        }
    }
    // The one put back, its failure raised.
    void Restore()
    {
        // Called on the successful way, where a failure to put the form set back can still be
        // reported; the destructor covers the other ways out.
        if (mQueue == nullptr)
            return;
        zpError error(0);
        mQueue->SetCalculatingFormSet(error, mFormSet);
        RaiseIfError(kThisFile, error, __LINE__);
    }
    CalculatingFormSet(const CalculatingFormSet&) = delete;
    CalculatingFormSet& operator=(const CalculatingFormSet&) = delete;

private:
    zCalcQueue* mQueue;
    zccFormSet* mFormSet;
};

void CalculateAll(zCalcQueue* queue)
{
    zpError error(0);
    uint32_t count = 0;
    queue->CalculateAll(error, 1, 1, count);
    RaiseIfError(kThisFile, error, __LINE__);
}

} // namespace

void zfePDFPrinterFacade::GenerateDataFileForPrinting(zpError& rError, zccEntity* entity, zosStream& out)
{
    rError = zpError(0);
    try {
        // Opened before anything is read and held to the end, because loading, storing and
        // compressing below all take place under it.
        fefacade::BlockSession session(kThisFile);
        if (entity == nullptr)
            RaiseCoded(kThisFile, 6, __LINE__, "No entity to write for printing.");
        zpError error(0);
        {
            // This list comes from the stored directory and tells what could be loaded; the block
            // ends it before the calculations start. Form sets already in memory are skipped and
            // stay as they are.
            zccFormSetInfoList stored;
            entity->ReadFormSetInfoList(error, stored);
            // An entity never saved has no directory to read: all it has is in memory, and that is
            // what is written (the filing print request of an employer built in memory, issue #233).
            if (error.GetCode() == kccErrNoOpenStream)
                error = zpError(0);
            RaiseIfError(kThisFile, error, __LINE__);
            for (uint16_t i = 0; i < stored.GetCount(); ++i) {
                zccFormSetInfo* info = stored.GetAt(i);
                if (info == nullptr || info->HasFormSet() || entity->FindFormSetByID(info->GetName()) != nullptr)
                    continue;
                error = zpError(0);
                entity->LoadFormSets(error, info, nullptr, 1, 1, 0);
                // A form set that cannot be found is left out rather than failing the file. Its
                // error is cleared before the next load, and once more before the second list is
                // built.
                if (error.GetCode() == kErrFormSetNotFound)
                    continue;
                if (error.IsError()) {
                    error.AddContext(zpCStringContext(kThisFile, __LINE__,
                                                      "Problem loading formset during print wrapping: %s",
                                                      info->GetName().GetText()));
                    error.Throw();
                }
            }
        }
        zCalcQueue* queue = gFormEngine != nullptr ? gFormEngine->GetCalcQueue() : nullptr;
        CalculatingFormSet calculating(queue);
        // Built after the loading, so that it covers the form sets just read as well as those that
        // were in memory before.
        zccFormSetInfoList list;
        error = zpError(0);
        entity->BuildFormSetInfoList(error, list);
        RaiseIfError(kThisFile, error, __LINE__);
        for (uint16_t i = 0; i < list.GetCount(); ++i) {
            zccFormSetInfo* info = list.GetAt(i);
            auto* formSet = info != nullptr ? dynamic_cast<zccFormSet*>(entity->FindFormSetByID(info->GetName())) : nullptr;
            if (formSet == nullptr)
                continue;
            if (queue != nullptr) {
                // The queue has to know its form set before the run. The calculation comes before
                // the temporary forms are deleted and is repeated afterwards, so the stored values
                // reflect the return without them.
                queue->SetCalculatingFormSet(error, formSet);
                RaiseIfError(kThisFile, error, __LINE__);
                CalculateAll(queue);
            }
            formSet->DeleteTemporaryForms(error, 2);
            RaiseIfError(kThisFile, error, __LINE__);
            if (queue != nullptr) {
                // Pending work is reported but does not stop the run: the calculation that follows
                // gets the chance to finish it.
                if (queue->HasPendingCalcs(formSet)) {
                    const std::string text = std::string("zfePDFPrinterFacade::GenerateDataFileForPrinting ... Calcs are "
                                                         "pending after deleting temporary forms in formset:") +
                                             formSet->GetFormSetID().GetText();
                    zpShowError(text.c_str(), zpError(kErrCalcsPending));
                }
                CalculateAll(queue);
            }
        }
        zosOMStream stored(error, kGrowStep, zosStream::kBinary | zosStream::kOutput);
        RaiseIfError(kThisFile, error, __LINE__);
        zPDFStoreContext context;
        entity->Store(error, stored, nullptr, 0, 0, nullptr, &context, 0);
        RaiseIfError(kThisFile, error, __LINE__);
        // Bytes still buffered must reach the memory block before an input stream is made from it.
        stored.Flush();
        std::unique_ptr<zosIMStream> input(stored.CreateInputStream());
        if (!input)
            RaiseCoded(kThisFile, 3, __LINE__, "The stored entity could not be read back.");
        error = zosCompressStreamToBuffer(*input, out);
        RaiseIfError(kThisFile, error, __LINE__);
        // Inside the try block, so that a failure here ends up in rError as well.
        calculating.Restore();
    } catch (const zpExceptionBase& e) {
        rError = zpError(e);
    }
}

uint16_t zfePDFPrinterFacade::WrapDataFileForPrinting(const std::vector<uint8_t>& input, const Options& options,
                                                      std::vector<uint8_t>& output, std::string& errorText)
{
    // Empty input answers 1 at once, without an error text and before the engine is touched.
    if (input.empty())
        return 1;
    zccEntityList* list = gFormEngine != nullptr ? gFormEngine->GetEntityList() : nullptr;
    // Kept outside the try block, together with entity, so that the clean-up at the end runs alike
    // after success and failure.
    zccEntity* remembered = list != nullptr ? list->GetCurrentEntity() : nullptr;
    zccEntity* entity = nullptr;
    uint16_t code = 0;
    try {
        if (list == nullptr)
            RaiseCoded(kThisFile, 103, __LINE__, "No form engine with an entity list.");
        fefacade::BlockSession session(kThisFile);
        zpError error(0);
        entity = new zccEntity(error, list, nullptr);
        RaiseIfError(kThisFile, error, __LINE__);
        list->SetCurrentEntity(entity);
        zosStream* stream = nullptr;
        try {
            std::vector<uint8_t> plain;
            zfeEFConversionFacade::Decompress(static_cast<uint32_t>(input.size()), input.data(), plain);
            stream = zfeEFConversionFacade::OpenEncryptedInput(plain);
        } catch (const zfeEFConversionFacade::Exception& e) {
            // Translated into a framework error with the same code and text, since the handler at
            // the end catches that type alone.
            RaiseCoded(kThisFile, static_cast<Error_t_t>(e.GetCode()), __LINE__, e.GetMessage());
        }
        if (stream == nullptr)
            RaiseCoded(kThisFile, 119, __LINE__, "The data file holds nothing.");
        LoadDataFile(error, options, entity, stream);
        // The persistent objects' error is left in the error object, not raised, by the loader.
        RaiseIfError(kThisFile, error, __LINE__);
        zosOMStream packed(error, kGrowStep, zosStream::kBinary | zosStream::kOutput);
        RaiseIfError(kThisFile, error, __LINE__);
        GenerateDataFileForPrinting(error, entity, packed);
        RaiseIfError(kThisFile, error, __LINE__);
        std::unique_ptr<zosExpandableBuffer> buffer(packed.DetachBuffer());
        if (!buffer || buffer->GetLength() == 0)
            RaiseCoded(kThisFile, 4, __LINE__, "The data file for printing came out empty.");
        // Appended: bytes the caller already has in output stay in front.
        output.insert(output.end(), buffer->GetData(), buffer->GetData() + buffer->GetLength());
    } catch (const zpExceptionBase& e) {
        zpError error(e);
        errorText = fefacade::PrintedError(error);
        code = static_cast<uint16_t>(error.GetCode());
    }
    if (entity != nullptr) {
        // The stream is detached and deleted first, so that the entity no longer refers to it when
        // it goes.
        delete entity->DetachStream();
        delete entity;
    }
    if (list != nullptr)
        list->SetCurrentEntity(remembered);
    return code;
}
