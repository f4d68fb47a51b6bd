// zfePDFPrinterFacade's options, loading the data file and printing it into a PDF.

#include "Src/High/FE/Facades/fePDFPrinterFacade.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Interface/Print/ICustomPrintOptions.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32SafeSave.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/FE/Facades/feBlockSession.h"
#include "Src/High/FE/Facades/feCalcFacade.h"
#include "Src/High/FE/Facades/feEFConversionFacade.h"
#include "Src/High/FE/Facades/feFacadeRaise.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pMsgLog.h"
#include "System/src/ApiBus.h"
#include "System/src/DataVector.h"

// Turns the bytes of a request and its option list into five result vectors, where one index
// belongs to one result. Print sets up the document options, loads the bytes into an entity in one
// of three ways, calculates when asked, checks the options against each other and runs a printing
// pass. The streams it gets back become blocks made with new[] that the caller owns. The form
// engine's current entity is cleared meanwhile and put back at the end. Errors become result
// entries, and an overflow is also thrown once everything is cleaned up.
static const char kThisFile[] = "zfePDFPrinterFacade";

using fefacade::RaiseCoded;
using fefacade::RaiseIfError;

namespace {

// LoadDataFile passes over a form set whose load ends with this code; other codes stop the load.
constexpr Error_t_t kErrFormSetNotFound = 539;

// The copy includes the closing null, so "PDF_FILE" takes 9 bytes. It is made with new[] and
// belongs to whoever receives the result vectors, who frees it with delete[].
char* CopyText(const std::string& text)
{
    char* out = new char[text.size() + 1];
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// The request's entity: deleted with the guard, its stream with it.
class RequestEntity {
public:
    RequestEntity() = default;
    ~RequestEntity() { Reset(); }
    // Copying is barred because two guards would delete the same entity.
    RequestEntity(const RequestEntity&) = delete;
    RequestEntity& operator=(const RequestEntity&) = delete;
    // Frees an entity taken earlier. Print calls this before it checks for errors, so that an
    // entity loaded in part is freed too.
    void Take(zccEntity* entity)
    {
        Reset();
        mEntity = entity;
    }
    zccEntity* Get() const { return mEntity; }
    void Reset()
    {
        if (mEntity == nullptr)
            return;
        // The stream is detached while the entity still exists, since it is reached through the
        // entity.
        delete mEntity->DetachStream();
        delete mEntity;
        mEntity = nullptr;
    }

private:
    zccEntity* mEntity = nullptr;
};

// An input stream over a copy of the bytes, the stream's own.
zosStream* PlainInput(const std::vector<uint8_t>& bytes)
{
    // malloc(0) may return null, which would look like missing memory, so an empty input still
    // asks for one byte. The stream's length below stays 0.
    auto* block = static_cast<uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (block == nullptr)
        RaiseCoded(kThisFile, 3, __LINE__, "No memory for the data file.");
    // Skipped for an empty vector, whose data() may be null.
    if (!bytes.empty())
        std::memcpy(block, bytes.data(), bytes.size());
    auto* stream = new zosIMStream(block, static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    // Hands the block over to the stream, so it is not freed here.
    stream->AdoptBuffer();
    return stream;
}

// The data file's stream, decompressed (and decrypted); input that is no compressed data file
// fails with the conversion facade's code and message.
zosStream* OpenDataFile(const std::vector<uint8_t>& bytes)
{
    try {
        std::vector<uint8_t> plain;
        zfeEFConversionFacade::Decompress(static_cast<uint32_t>(bytes.size()), bytes.data(), plain);
        zosStream* stream = zfeEFConversionFacade::OpenEncryptedInput(plain);
        // A null stream becomes an error at this point, so callers get either a stream or an
        // exception.
        if (stream == nullptr)
            RaiseCoded(kThisFile, 119, __LINE__, "The data file holds nothing.");
        return stream;
    } catch (const zfeEFConversionFacade::Exception& e) {
        // Print catches zpExceptionBase, so the conversion facade's own exception type is turned
        // into that family here, keeping its code and text.
        RaiseCoded(kThisFile, static_cast<Error_t_t>(e.GetCode()), __LINE__, e.GetMessage());
    }
}

// Writes the bytes to the given file, created or replaced whole (a new file is 0600).
void DumpResult(const std::string& path, const uint8_t* bytes, uint32_t length)
{
    // An empty host path counts as a failed write, and no file is touched.
    const std::string host = fvplatform::ToHostPath(path.c_str());
    const bool written = !host.empty() && fvplatform::ReplaceFileWith(host, [&](int fd) {
        uint32_t done = 0;
        while (done < length) {
            // write may take fewer bytes than offered. With 10 bytes and a first result of 4, the
            // next turn starts at byte 4 and offers 6.
            const ssize_t n = ::write(fd, bytes + done, length - done);
            // A result of 0 sets no errno, so EIO is reported for it. Without that the loop would
            // never end, or a short file would pass for a finished one.
            if (n <= 0)
                return n < 0 ? errno : EIO;
            done += static_cast<uint32_t>(n);
        }
        return 0;
    });
    if (!written)
        RaiseCoded(kThisFile, 107, __LINE__, "The PDF could not be written to " + path);
}

// Adds to all five vectors together, which keeps their indexes in step; adding to one alone would
// shift every later result. The block now belongs to the caller of the print. A message is added
// for a success as well.
void AppendResult(std::vector<uint32_t>& sizes, std::vector<uint8_t*>& buffers, std::vector<char*>& labels,
                  std::vector<int32_t>& codes, std::vector<char*>& messages, uint8_t* block, uint32_t length,
                  const zpError& error, const std::string& label)
{
    sizes.push_back(length);
    buffers.push_back(block);
    labels.push_back(CopyText(label));
    codes.push_back(static_cast<int32_t>(error.GetCode()));
    messages.push_back(CopyText(fefacade::PrintedError(error)));
}

// The bytes a pass left, in a new block of their length (a block of 1 for none).
uint8_t* TakeBytes(std::unique_ptr<zosOMStream>& out, uint32_t& size)
{
    // A failed pass leaves a null stream. The size is then 0 and the block one byte long, so every
    // entry has a block that can be freed in the same way.
    std::unique_ptr<zosExpandableBuffer> buffer(out ? out->DetachBuffer() : nullptr);
    size = buffer ? buffer->GetLength() : 0;
    auto* block = new uint8_t[size != 0 ? size : 1];
    if (size != 0) {
        zpError read(0);
        buffer->ReadAt(read, 0, block, size);
    }
    // The stream goes only after its bytes are copied into the new block.
    out.reset();
    return block;
}

} // namespace

// ---- zPDFStoreContext ----

zPDFStoreContext::~zPDFStoreContext() = default;

// Without an engine, an entity list or templates there is nothing to check against, and every form
// set is included.
bool zPDFStoreContext::IncludeFormSet(const zpString& formSetID) const
{
    // A stored form set whose template is gone cannot be rewritten: it is
    // left out, as its load was.
    zccEntityList* list = gFormEngine != nullptr ? gFormEngine->GetEntityList() : nullptr;
    zctFormSetList* templates = list != nullptr ? list->GetFormSetTemplateList() : nullptr;
    return templates == nullptr || templates->FindFormSet(formSetID.GetText()) != nullptr;
}

bool zPDFStoreContext::RewriteCopiedFormSets() const
{
    return true;
}

// Every class id except this one is refused.
bool zPDFStoreContext::IncludePersistentClass(uint16_t classId) const
{
    return classId == kCalcFormNotFinalClass;
}

// ---- the exception ----

zfePDFPrinterFacade::Exception::Exception(int32_t code, std::string message)
    : mRecord(std::make_unique<Record>(Record{code, std::move(message)}))
{
}

// The record is copied in full: a unique_ptr cannot be shared, and an exception object must be
// copyable to be thrown by value.
zfePDFPrinterFacade::Exception::Exception(const Exception& other) : mRecord(std::make_unique<Record>(*other.mRecord))
{
}

zfePDFPrinterFacade::Exception& zfePDFPrinterFacade::Exception::operator=(const Exception& other)
{
    // The new record is made before the old one is released, so this object is unchanged if memory
    // runs out.
    if (this != &other)
        mRecord = std::make_unique<Record>(*other.mRecord);
    return *this;
}

zfePDFPrinterFacade::Exception::~Exception() = default;

// ---- options ----

std::string zfePDFPrinterFacade::GetOption(const Options& options, const std::string& key)
{
    // Keys are compared exactly and the first match wins; print_each_formset relies on this when
    // it puts its own entry in front. A missing key and an empty value look the same to callers.
    for (const auto& [name, value] : options)
        if (name == key)
            return value;
    return std::string();
}

// The value's text does not matter: any non-empty one turns the default round, so "0" and "no" do
// as well. With default true and the value "0" the result is false. force turns it round without
// an option.
bool zfePDFPrinterFacade::GetFlagOption(const std::string& key, const Options& options, bool defaultValue, bool force)
{
    if (GetOption(options, key).empty() && !force)
        return defaultValue;
    return !defaultValue;
}

bool zfePDFPrinterFacade::IsForceWatermark(const Options& options)
{
    // Unlike GetFlagOption this reads the value: "0" and "no" mean off. The comparison is exact,
    // so "No" means on.
    const std::string value = GetOption(options, "ForceWatermark");
    return !value.empty() && value != "0" && value != "no";
}

uint32_t zfePDFPrinterFacade::GetCWFPCategory(const std::string& format)
{
    // Two formats share category 3. A result of 0 tells PrintFormSet that the format has no
    // category; "selected", "blankforms" and "efpaperwork" are among those.
    static const std::pair<const char*, uint32_t> kCategories[] = {
        {"filing", 1}, {"client", 2}, {"gorvantry", 3}, {"preparer", 3}, {"review", 4}, {"records", 5}};
    for (const auto& [name, category] : kCategories)
        if (format == name)
            return category;
    return 0;
}

// ---- loading ----

void zfePDFPrinterFacade::LoadDataFile(zpError& rError, const Options& options, zccEntity* entity, zosStream* stream)
{
    // Takes the stream over in every case: it is deleted here when there is no entity or attaching
    // fails, and otherwise goes with the entity. Callers must not delete it after this call.
    rError = zpError(0);
    if (entity == nullptr) {
        delete stream;
        RaiseCoded(kThisFile, 6, __LINE__, "No entity to load the data file into.");
    }
    entity->AttachStream(rError, stream);
    if (rError.IsError()) {
        delete stream;
        RaiseIfError(kThisFile, rError, __LINE__);
    }
    zccFormSetInfoList list;
    entity->ReadFormSetInfoList(rError, list);
    RaiseIfError(kThisFile, rError, __LINE__);
    // Any non-empty value counts. It changes how each form set is loaded below, and Print reads
    // the same option later to run the calculations.
    const bool calculate = !GetOption(options, "RunCalcs").empty();
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        zccFormSetInfo* info = list.GetAt(i);
        // A form set the entity already holds is not loaded a second time.
        if (info == nullptr || info->HasFormSet() || entity->FindFormSetByID(info->GetName()) != nullptr)
            continue;
        // Cleared before each load, so the checks below see the error of this form set alone.
        rError = zpError(0);
        entity->LoadFormSets(rError, info, nullptr, calculate ? 0 : 1, 1, 0);
        if (rError.GetCode() == kErrFormSetNotFound) {
            rError = zpError(0);
            continue;
        }
        if (rError.IsError()) {
            // The list can be long, so the form set's name is added to tell which one stopped the
            // load.
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, "Problem loading formset during PDF generation: %s",
                                               info->GetName().GetText()));
            rError.Throw();
        }
    }
    rError = zpError(0);
    // Comes after the form sets. Its error stays in rError and is not thrown, so the caller has to
    // check it.
    entity->LoadPersistentObjects(rError, nullptr);
}

// ---- the request ----

bool zfePDFPrinterFacade::PrintToPDF(uint32_t length, const uint8_t* bytes, const Options& options,
                                     std::vector<uint32_t>& sizes, std::vector<uint8_t*>& buffers,
                                     std::vector<char*>& kinds, std::vector<int32_t>& codes,
                                     std::vector<char*>& messages)
{
    // Asks for one result for the whole request, from a data file, a zip package or an XML text.
    return Print(false, length, bytes, options, sizes, buffers, kinds, codes, messages);
}

// Takes an entity's uncompressed bytes and gives one result per form set, with the form set's id
// in place of the kind.
bool zfePDFPrinterFacade::PrintEntityToPDF(uint32_t length, const uint8_t* bytes, const Options& options,
                                           std::vector<uint32_t>& sizes, std::vector<uint8_t*>& buffers,
                                           std::vector<char*>& formSetIds, std::vector<int32_t>& codes,
                                           std::vector<char*>& messages)
{
    return Print(true, length, bytes, options, sizes, buffers, formSetIds, codes, messages);
}

// Returns false without touching the vectors when there is no input, and false with an error entry
// when printing failed. An overflow is thrown after the vectors are filled, so a caller that
// catches it still owns the blocks and texts.
bool zfePDFPrinterFacade::Print(bool entityImage, uint32_t length, const uint8_t* bytes, const Options& options,
                                std::vector<uint32_t>& sizes, std::vector<uint8_t*>& buffers,
                                std::vector<char*>& labels, std::vector<int32_t>& codes,
                                std::vector<char*>& messages)
{
    const std::string format = GetOption(options, "PDFFormat");
    const bool blankForms = format == "blankforms";
    // Blank forms come from templates, so they alone may be asked for without data.
    if ((bytes == nullptr || length == 0) && !blankForms)
        return false;
    // Callers without windows: notices go to the log, not to boxes.
    zpQuietMessages quiet;
    zpError error(0);
    zpdfCLibDocumentOptions documentOptions;
    zccEntityList* list = gFormEngine != nullptr ? gFormEngine->GetEntityList() : nullptr;
    zccEntity* remembered = list != nullptr ? list->GetCurrentEntity() : nullptr;
    bool result = true;
    // The throw is put off until the inner block has ended, when the entity is deleted and the
    // current entity is back.
    bool rethrow = false;
    {
        // The caller's current entity comes back also when an exception other than ours leaves.
        struct CurrentEntityBack {
            zccEntityList* list;
            zccEntity* remembered;
            ~CurrentEntityBack()
            {
                if (list != nullptr)
                    list->SetCurrentEntity(remembered);
            }
        } back{list, remembered};
        // Declared after the guard for the current entity, so it is destroyed first: the request's
        // entity is deleted before the caller's becomes current again.
        RequestEntity entity;
        try {
            // Data files for printing hold compressed blocks: read inside a session.
            fefacade::BlockSession session(kThisFile);
            // For "gorvantry" this text is fixed and WatermarkText is not read.
            const std::string watermark = format == "gorvantry" ? std::string("Do Not File")
                                                                : GetOption(options, "WatermarkText");
            if (!watermark.empty()) {
                zpdfDoNotFileRecord record;
                // The colour is set only when the service is registered; else the record keeps the
                // one it was made with.
                if (Velanor::Osk::Vmo::ApiBus::TryResolve<Velanor::Osk::Vmo::Print::ICustomPrintOptions>() !=
                    nullptr)
                    record.SetColor(190, 190, 190);
                zpString text;
                text.Assign(watermark.c_str());
                record.SetText(text);
                record.SetSize(10.0f);
                record.SetX(1.25f);
                record.SetY(1.0f);
                documentOptions.SetDoNotFile(record);
            }
            const std::string fontPath = GetOption(options, "PDFFontPath");
            if (!fontPath.empty()) {
                zpError made(0);
                zosPath path(made, fontPath.c_str());
                RaiseIfError(kThisFile, made, __LINE__);
                // A relative folder is made absolute before the document options get it.
                if (path.IsRelative()) {
                    made = path.MakeAbsolute();
                    RaiseIfError(kThisFile, made, __LINE__);
                }
                documentOptions.SetFontFolder(made, path);
                RaiseIfError(kThisFile, made, __LINE__);
            }
            if (list == nullptr)
                RaiseCoded(kThisFile, 103, __LINE__, "No form engine with an entity list.");
            // Cleared before loading, so the caller's entity is not the current one while this
            // request's is built.
            list->SetCurrentEntity(nullptr);
            if (!blankForms) {
                const std::vector<uint8_t> input(bytes, bytes + length);
                Velanor::Osk::Vmo::DataVector data;
                data.Assign(input);
                zccEntity* loaded = nullptr;
                // Zip packages and XML texts are recognised by their content; other input is
                // treated as a compressed data file. An entity's bytes skip the test, since their
                // form is known.
                if (!entityImage && (zfeCalcFacade::IsZipPackage(data) || zfeCalcFacade::IsTaxReturnsXml(data))) {
                    zpError made(0);
                    if (zfeCalcFacade::IsZipPackage(data))
                        zfeCalcFacade::LoadZipPackage(made, loaded, data, true);
                    else
                        zfeCalcFacade::LoadXmlPackage(made, loaded, data, true);
                    entity.Take(loaded);
                    RaiseIfError(kThisFile, made, __LINE__);
                } else {
                    // The print component hands over the entity as its store writes it, not compressed.
                    zosStream* stream = entityImage ? PlainInput(input) : OpenDataFile(input);
                    zpError made(0);
                    loaded = new zccEntity(made, list, nullptr);
                    entity.Take(loaded);
                    if (made.IsError()) {
                        // LoadDataFile has not been called yet, so the stream still belongs to
                        // this method.
                        delete stream;
                        RaiseIfError(kThisFile, made, __LINE__);
                    }
                    LoadDataFile(made, options, loaded, stream);
                    RaiseIfError(kThisFile, made, __LINE__);
                }
                if (!GetOption(options, "RunCalcs").empty()) {
                    const std::string temporary = GetOption(options, "TempForms");
                    // Temporary forms are added before the calculations, so these run with the
                    // forms in place.
                    if (!temporary.empty())
                        zfeCalcFacade::AddTemporaryForms(entity.Get(), temporary);
                    zfeCalcFacade::RunCalcs(entity.Get(), GetOption(options, "Product"));
                }
            }
            const std::string restrict = GetOption(options, "RestrictToForms");
            const bool selected = format == "selected" || blankForms;
            // The option and these two formats need each other: the first check catches a format
            // without a list, the second a list that the format would ignore.
            if (selected && restrict.empty())
                RaiseCoded(kThisFile, kErrOption, __LINE__,
                           "PDFFormat=selected or PDFFormat=blankforms requires RestrictToForms.");
            if (!selected && !restrict.empty())
                RaiseCoded(kThisFile, kErrOption, __LINE__,
                           "RestrictToForms requires PDFFormat=selected or PDFFormat=blankforms.");
            if (entityImage) {
                // One entry per form set, named by its id; a failed one does not stop the others.
                for (FormSetPrint& print : print_each_formset(options, documentOptions, entity.Get())) {
                    uint32_t size = 0;
                    uint8_t* block = TakeBytes(print.out, size);
                    AppendResult(sizes, buffers, labels, codes, messages, block, size, print.error, print.formSetId);
                    if (print.error.IsError()) {
                        result = false;
                        // The first overflow is kept for the throw at the end, while the loop goes
                        // on, so the results of the other form sets are still delivered.
                        if (print.error.GetCode() == kErrOverflow && !rethrow) {
                            rethrow = true;
                            error = print.error;
                        }
                    }
                }
            } else {
                std::unique_ptr<zosOMStream> out;
                if (selected)
                    print_selected_forms(error, options, documentOptions, entity.Get(), out);
                else
                    print_all_formsets(error, options, documentOptions, entity.Get(), out);
                // Null after a failed pass. Nothing is added then, and the check after this block
                // leads to the handler and the error entry further down.
                if (out) {
                    uint32_t size = 0;
                    uint8_t* block = TakeBytes(out, size);
                    const std::string dump = GetOption(options, "DumpImportedXMLAsPdfFile");
                    if (dump.empty()) {
                        AppendResult(sizes, buffers, labels, codes, messages, block, size, error, "PDF_FILE");
                    } else {
                        // Owns the block from here, so it is freed also when writing the file
                        // fails. A dump adds nothing to the vectors; the result is then true with
                        // no entry.
                        std::unique_ptr<uint8_t[]> owned(block);
                        DumpResult(dump, block, size);
                    }
                }
                RaiseIfError(kThisFile, error, __LINE__);
            }
        } catch (const zpExceptionBase& e) {
            // Other kinds of exceptions pass through, and the guards still clean up on the way.
            error = zpError(e);
        }
        // Skipped when an overflow was noted in the loop, since its entry is already in the
        // vectors.
        if (error.IsError() && !rethrow) {
            // Each vector is filled only when empty, so results already there stay. A request that
            // failed to load ends with its code and message, a label, a block of one byte and the
            // size 0.
            if (codes.empty())
                codes.push_back(static_cast<int32_t>(error.GetCode()));
            if (messages.empty())
                messages.push_back(CopyText(fefacade::PrintedError(error)));
            if (labels.empty())
                labels.push_back(CopyText(entityImage ? "" : "PDF_FILE"));
            if (buffers.empty())
                buffers.push_back(new uint8_t[1]);
            if (sizes.empty())
                sizes.push_back(0);
            // An overflow in a single print is both reported in the vectors and thrown, as it is
            // for an entity.
            rethrow = error.GetCode() == kErrOverflow;
            result = false;
        }
    }
    if (rethrow)
        error.Throw();
    return result;
}
