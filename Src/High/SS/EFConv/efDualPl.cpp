// The dual e-file payload: the FormML of the return after its tax file.
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>

#include "Interface/FormMLRequest.h"
#include "Interface/IExportMapping.h"
#include "Interface/ILogger.h"
#include "Interface/IMappingContent.h"
#include "Interface/ITaxData.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/EFConv/EFilingCommon.h"
#include "Src/High/SS/EFConv/efCdSctn.h"
#include "Src/High/SS/EFConv/efConvList.h"
#include "Src/High/SS/XMLConv/zxmlconvZLibOMStream.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "System/src/ApiBus.h"
#include "System/src/ComponentFrameworkException.h"

// Turns a list of form-set ids into one block of FormML and writes it to an output stream,
// optionally behind a delimiter and optionally compressed. Build checks that the services are
// registered, gathers the usable form sets into a request, obtains the text with the entity made
// current, and only then touches the stream, so a failure before that leaves the stream as it was.
// Warn logs failures and Report hands them to the caller, both filtered by a report level shared
// by the whole process. Two exits set the caller's error directly, past that filter.
static const char kThisFile[] = "Src/High/SS/EFConv/efDualPl";

namespace {

namespace Vmo = Velanor::Osk::Vmo;

// At the default of 1, failures raised from level 1 are heard while the missing services, raised
// from level 2, stay silent; 0 silences both.
std::atomic<int> gReportLevel{1};
// Null selects Deflate.
std::atomic<zefDualPayload::Compressor> gCompressor{nullptr};

// The result is the first error met, either from setting up the stream or from the write; on
// success packed owns the detached buffer.
zpError Deflate(const std::string& formML, std::unique_ptr<zosExpandableBuffer>& packed)
{
    zpError made(0);
    zxmlconvZLibOMStream zlib(made);
    if (made.IsError())
        return made;
    zpError wrote = zlib.RawWrite(formML.data(), uint32_t(formML.size()));
    if (wrote.IsError())
        return wrote;
    // The flush has to come before the detach, so that bytes the compressor still holds reach the
    // buffer that is taken away.
    zlib.Flush();
    // A failed detach leaves packed empty; the caller reports it as a compression fault.
    packed.reset(zlib.DetachBuffer());
    return zpError(0);
}

// The message logger hears a fallback when the report level reports it; never values.
void Warn(Error_t_t code, const std::string& formSet, const char* what, int fromLevel = 1)
{
    // With the level at 1, a call with fromLevel 2 ends here and one with fromLevel 1 goes on.
    if (gReportLevel.load() < fromLevel)
        return;
    // Without a registered logger the message is dropped and the caller's flow is unaffected.
    if (auto* logger = Vmo::ApiBus::TryResolve<Vmo::Logging::ILogger>(std::string()))
        logger->Warn(std::string("dual e-file payload: ") + what + " (code " + std::to_string(code) +
                         (formSet.empty() ? std::string() : ", form set " + formSet) + ")",
                     "Formovar.EFile");
}

// Below the level rError is not touched, so the caller cannot tell from it that the payload was
// left out.
void Report(zpError& rError, Error_t_t code, uint32_t line, const std::string& message, int fromLevel)
{
    if (gReportLevel.load() < fromLevel)
        return;
    rError = zpError(zpExceptionBase(code, kThisFile, line, true));
    rError.AddContext(zpCStringContext(kThisFile, line, message.c_str()));
}

struct Failure {
    Error_t_t code;
    std::string message;
};

}  // namespace

int zefDualPayload::GetReportLevel() { return gReportLevel.load(); }
void zefDualPayload::SetReportLevel(int level) { gReportLevel.store(level); }
void zefDualPayload::SetCompressor(Compressor compressor) { gCompressor.store(compressor); }

// An exception while the field is read counts as "not F", so callers need no handler of their own.
bool zefDualPayload::IsTypeIndicatorF(zccFormSet* formSet)
{
    try {
        return efFormSetFlagFromField(formSet) != 0;
    } catch (...) {
        return false;
    }
}

// Success does not clear rError: it stays as the caller passed it, and so it does when the FormML
// is empty or a failure lies below the report level. Callers should pass it in without an error.
void zefDualPayload::Build(zpError& rError, zccEntity* entity, const std::vector<zpString>& formSetIDs, zosStream& out,
                           bool writeDelimiter, bool compress, zpString* errorText)
{
    const char* missing = nullptr;
    if (!Vmo::ApiBus::TryResolve<Vmo::TaxData::ITaxData>())
        missing = "TaxData::ITaxData not registered.";
    else if (!Vmo::ApiBus::TryResolve<Vmo::ExportMapping::IExportMapping>())
        missing = "ExportMapping::IExportMapping not registered.";
    else if (!Vmo::ApiBus::TryResolve<Vmo::ExportMapping::IMappingContent>())
        missing = "ExportMapping::IMappingContent not registered.";
    // The last service found missing is not sought further: the chain stops at the first one, and
    // that one is named in the message.
    if (missing) {
        Warn(191, std::string(), missing, 2);
        Report(rError, 191, __LINE__, missing, 2);
        return;
    }
    if (formSetIDs.empty()) {
        const char* text = "Cannot generate FormML for EFile: No FormSets specified.";
        Warn(1107, std::string(), "no form sets");
        Report(rError, 1107, __LINE__, text, 1);
        return;
    }
    std::string formML;
    // Holds the id under examination so that the handlers below can name the form set that failed.
    std::string current;
    try {
        auto* content = Vmo::ApiBus::TryResolve<Vmo::ExportMapping::IMappingContent>();
        Vmo::TaxData::FormMLRequest request;
        for (const zpString& id : formSetIDs) {
            current = id.GetText();
            zccFormSet* set = entity ? dynamic_cast<zccFormSet*>(entity->FindFormSetByID(id)) : nullptr;
            zctFormSet* formSetTemplate = set ? set->GetFormSetTemplate() : nullptr;
            // An id is passed over without a report when there is no entity, the entity has no
            // such form set or the form set has no template.
            if (!formSetTemplate)
                continue;
            zpString mapped;
            formSetTemplate->GetMappedID(mapped);
            // The template needs both a mapped id and a stylesheet under its own id; lacking
            // either, it is left out while the others still go in.
            if (mapped.IsEmpty() || !content->GetMappingStylesheet(formSetTemplate->GetIDText()))
                continue;
            zpError check(0);
            // One form set that fails this check ends the whole payload, before a byte is written.
            // The caller gets the check's result whatever the report level, though the log line
            // still obeys it.
            if (zefHasTooLargeAmounts(check, set, errorText) || check.IsError()) {
                Warn(check.GetCode(), current, "a form set is not ready");
                rError = check;
                return;
            }
            request.FormSets.emplace_back(current, std::string());
        }
        // From here on a failure concerns the request as a whole, so it must not be blamed on the
        // last id of the loop.
        current.clear();
        request.AppSpecific = false;
        zccEntityList* list = entity ? entity->GetEntityList() : nullptr;
        zccEntity* previous = list ? list->GetCurrentEntity() : nullptr;
        if (list)
            list->SetCurrentEntity(entity);
        // Puts the previous current entity back when the try block is left, including when
        // GetFormML throws; unwinding runs the destructor before a handler below starts.
        struct Restore {
            zccEntityList* list;
            zccEntity* previous;
            ~Restore()
            {
                if (list)
                    list->SetCurrentEntity(previous);
            }
        } restore{list, previous};
        formML = Vmo::ApiBus::Resolve<Vmo::TaxData::ITaxData>()->GetFormML(request);
    } catch (const Vmo::ComponentFrameworkException& e) {
        Warn(11877, current, "FormML could not be generated");
        Report(rError, 11877, __LINE__,
               "EFiling tax file only because error generating FormML during efile dual payloads, " +
                   (current.empty() ? std::string() : "formset: " + current) + " details=" + e.GetMessage(),
               1);
        return;
    } catch (const std::runtime_error& e) {
        Warn(11877, current, "FormML could not be generated");
        Report(rError, 11877, __LINE__,
               "EFiling tax file only because error generating FormML during efile dual payloads, " +
                   (current.empty() ? std::string() : "formset: " + current) + " details=" + e.what(),
               1);
        return;
    } catch (...) {
        // Other exception types offer no text that could be read here, hence a separate code and a
        // message without details.
        Warn(11852, current, "FormML could not be generated");
        Report(rError, 11852, __LINE__,
               "EFiling single payload file only because unable to generate FormML during efile dual payloads", 1);
        return;
    }
    // Empty FormML is no error, and returning before the delimiter keeps the output a plain tax
    // file.
    if (formML.empty())
        return;
    try {
        if (writeDelimiter) {
            // The subtraction keeps the closing zero of the delimiter string out of the output.
            zpError wrote = out.RawWrite(kefDualPayloadDelimiter, uint32_t(sizeof kefDualPayloadDelimiter - 1));
            // Stream errors are thrown so that they share the handler below, which logs and
            // reports them with their own code.
            if (wrote.IsError())
                throw zpExceptionBase(wrote.GetCode(), kThisFile, __LINE__, true);
        }
        // A failed compression leaves the payload ending after the delimiter.
        std::unique_ptr<zosExpandableBuffer> packed;
        if (compress) {
            // Read once into a local, so that a SetCompressor call on another thread cannot change
            // the pointer between the test and the call.
            Compressor compressor = gCompressor.load();
            zpError made = (compressor ? compressor : Deflate)(formML, packed);
            if (made.IsError()) {
                // The compressor's own error is the result, whatever the report level.
                Warn(made.GetCode(), std::string(), "the FormML could not be compressed");
                rError = made;
                return;
            }
            // A compressor may return no error and still deliver no buffer; without this test the
            // plain text would be written where compressed data was asked for.
            if (!packed)
                throw zpExceptionBase(zxmlconvZLibOMStream::kErrCompression, kThisFile, __LINE__, true);
        }
        // At this point packed is set exactly when compress was asked for, so the pointer alone
        // selects what is written.
        zpError wrote = packed ? out.RawWrite(packed->GetData(), packed->GetLength())
                               : out.RawWrite(formML.data(), uint32_t(formML.size()));
        if (wrote.IsError())
            throw zpExceptionBase(wrote.GetCode(), kThisFile, __LINE__, true);
        out.Flush();
    } catch (const zpExceptionBase& e) {
        Warn(e.GetErrorCode(), std::string(), "the FormML could not be compressed or written");
        Report(rError, e.GetErrorCode(), __LINE__,
               "EFiling payload file only because there was an error compression FormML, details=", 1);
    } catch (...) {
        // Exceptions that carry no code of their own end as 154.
        Warn(154, std::string(), "the FormML could not be compressed");
        Report(rError, 154, __LINE__, "General compression error while compressing FormML for dual efile payloads", 1);
    }
}
