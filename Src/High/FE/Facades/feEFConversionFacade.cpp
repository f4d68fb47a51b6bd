// zfeEFConversionFacade: options, folders, loading entities, converting and the result blocks.

#include "Src/High/FE/Facades/feEFConversionFacade.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <exception>
#include <iostream>
#include <mutex>
#include <new>
#include <set>
#include <sstream>
#include <utility>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32LogFile.h"
#include "Platform/Win32/Win32WinDir.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/FE/Facades/feBlockSession.h"
#include "Src/High/FE/Facades/feCalcFacade.h"
#include "Src/High/FE/Facades/feFormMLFilters.h"
#include "Src/High/FE/Facades/feXMLPDF.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/FE/FormEng/feOption.h"
#include "Src/High/SS/ConvCalc/cvCnvrsn.h"
#include "Src/High/SS/ConvCalc/cvMOFS.h"
#include "Src/High/SS/Diagnstc/dgCache.h"
#include "Src/High/SS/Diagnstc/dgEngine.h"
#include "Src/High/SS/EFConv/efConv.h"
#include "Src/High/SS/EFConv/efConvList.h"
#include "Src/High/SS/EFConv/efEntCvL.h"
#include "Src/High/SS/EFConv/efFSInfo.h"
#include "Src/High/SS/Edit/edOption.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormDisp/fdFICach.h"
#include "Src/High/SS/FormDisp/fdFSList.h"
#include "Src/High/SS/FormDisp/fdLFSet.h"
#include "Src/High/SS/Image/iFrmImg.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/_h/zfmlFormMLWriter.h"
#include "Src/High/SS/_h/zfmlWriteOptions.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osFCmprs.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOM.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOMInputStream.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLParserXerces.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osCmpBlk.h"
#include "Src/Low/P/OSFS/osCompressionStream.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/zosEncryptedIBufferProcessor.h"
#include "Src/Low/P/OSFS/zosEncryptedIStreamBuffer.h"
#include "Src/Low/P/OSFS/zosEncryptionCredentials.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pMaskText.h"
#include "System/src/DataVector.h"

// Converts stored returns, packages and XML into electronic-filing results, and imports XML into
// compressed tax data files. Initialize sets up the engine; the runs refuse to work before it,
// execute their body under Guarded and report failures as a code plus an entry in five parallel
// result vectors. An input is expanded, decrypted if tagged and, for packages or requested
// calculations, stored again through a temporary entity; it then feeds the conversion list, the
// converter and the result blocks. The import generator and one expansion block outlive a run
// until Terminate or Reset.
static const char kThisFile[] = "Src/High/FE/Facades/zfeEFConversionFacade";

namespace {

// The stream status that Expand takes as the normal end of the data rather than as a failure.
constexpr Error_t_t kEndOfStream = 146;
// The one error of the engine's start that InitConversionSystem tolerates.
constexpr Error_t_t kOptionsNoFile = 1004;
constexpr uint32_t kInputMode = zosStream::kBinary | zosStream::kInput;
constexpr uint32_t kOutputMode = zosStream::kBinary | zosStream::kOutput;

using Facade = zfeEFConversionFacade;

// Set by Initialize before its set-up begins and cleared by Terminate. The runs test it first, and
// Terminate does nothing without it.
bool gInitialized = false;
// Made by the first XML run and kept until Terminate or Reset; its loaded
// flag says whether its import objects and temporary entity are set up.
std::unique_ptr<zfeXMLPDFGenerator> gGenerator;

void ReleaseGenerator()
{
    if (!gGenerator)
        return;
    // A generator may exist without being loaded, as after Reset, and then has no entity or import
    // objects to give back.
    if (gGenerator->IsLoaded()) {
        gGenerator->DeleteEntity();
        gGenerator->ReleaseImport();
    }
    gGenerator.reset();
}

const char kInitFailed[] = "Error initializing conversion system ";
const char kOverrideText[] =
    "%s, %s has been overridden.  If you want to remove your override, select \"Cancel Override\" from the Edit "
    "Menu and the program's original calculation will be restored.";
const char kNotFinalText[] =
    "This form was not finalized by the taxing authority in time to be included in this release of Calvento. "
    "Please update Calvento to ensure that you have the most current forms installed";

char* CopyText(const std::string& text)
{
    // One byte more than the text for its terminating zero. The block must be released with
    // delete[], as FreeResults and AddErrorResult do.
    char* out = new char[text.size() + 1];
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// A result's block: an array the caller releases as an array.
uint8_t* NewResultBlock(const void* bytes, size_t size)
{
    // An empty result still gets a block of one byte, so the pointer is not null, while the copy
    // is skipped because the source may be null then.
    auto* block = new uint8_t[size ? size : 1];
    if (size != 0)
        std::memcpy(block, bytes, size);
    return block;
}

zpError Coded(Error_t_t code, unsigned line, const std::string& text)
{
    zpError error(zpExceptionBase(code, kThisFile, line, true));
    // The text goes in as an argument of "%s", so percent signs in a path or form set name are not
    // taken as formats.
    error.AddContext(zpCStringContext(kThisFile, line, "%s", text.c_str()));
    return error;
}

// A framework error raised as the facade's exception with the standard text.
void RaiseIfError(const zpError& error, unsigned line)
{
    // The line is the caller's, passed on so that the message names the statement that failed and
    // not this helper.
    if (error.IsError())
        Facade::Raise(error, line);
}

// The four handlers every public operation runs its body under.
template <typename Body>
zpError Guarded(std::string& text, Body&& body)
{
    // On success the text is left untouched: the callers take a non-empty text as the sign that
    // the body failed. An exception's code goes into the returned error, and the handlers differ
    // mainly in where the text comes from.
    try {
        body();
        return zpError(0);
    } catch (const Facade::Exception& e) {
        text = e.GetMessage();
        return zpError(Error_t_t(e.GetCode()));
    } catch (const zpExceptionBase& e) {
        std::ostringstream out;
        out << "Unexpected VKR exception: (" << e.GetErrorCode() << ")\n";
        e.PrintAll(out, "\n");
        text = out.str();
        return zpError(e);
    } catch (const std::exception& e) {
        text = e.what();
        return zpError(Error_t_t(Facade::kErrStandardException));
    } catch (...) {
        text = "Unexpected exception.";
        return zpError(Error_t_t(Facade::kErrUnknownException));
    }
}

// A host or framework folder text as a folder path; an empty piece stays empty.
zosPath FolderPath(const std::string& text, unsigned line)
{
    if (text.empty())
        return zosPath();
    std::string folder = text;
    // Without a separator at the end the last piece would read as a file name, so a backslash is
    // added: "forms" becomes "forms\" before it is made absolute.
    if (folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    zpError error(0);
    zosPath path(error, folder.c_str());
    RaiseIfError(error, line);
    if (!path.IsAbsolute(false)) {
        RaiseIfError(path.MakeAbsolute(), line);
        RaiseIfError(path.ToDirectoryPath(), line);
    }
    return path;
}

// A malloc block of the expansions and its size. Freeing a data file's plain bytes
// after a conversion had freed its forms made the allocator merge every small
// block the forms left: the block an expansion made is kept for the next one
// instead (until Terminate or Reset), unless it is very large.
struct KeptBlock {
    uint8_t* block = nullptr;
    // The size of the allocation, not of the bytes in use, so that a later expansion can tell
    // whether the block is large enough.
    size_t capacity = 0;
};
// 64 times 2 to the 20th, that is 67,108,864 bytes. A block above this is freed when it comes back
// instead of becoming the spare.
constexpr size_t kKeptBlockLimit = size_t(64) << 20;
KeptBlock gSpareBlock;  // free for the next expansion
KeptBlock gLentBlock;   // out in the plain bytes of a run
// Decompress is open to any thread of a host: the two blocks are shared.
std::mutex gKeptBlocksMutex;

// The spare block when it holds capacity bytes; null when a new one is wanted.
KeptBlock TakeSpareBlock(size_t capacity)
{
    std::lock_guard<std::mutex> lock(gKeptBlocksMutex);
    // A spare that is too small stays where it is for a later, smaller request, and the caller
    // allocates its own block.
    if (gSpareBlock.block == nullptr || gSpareBlock.capacity < capacity)
        return {};
    // Taken out and the global emptied in one step under the lock, so that two threads cannot
    // receive the same block.
    return std::exchange(gSpareBlock, KeptBlock{});
}

// A lent block back from its plain bytes: the larger of it and the spare stays.
void ReturnLentBlock(void* owner)
{
    // Names the block to free at the end: the returned one, unless it becomes the spare and
    // displaces the earlier one. With a spare of 1 MB and a block of 3 MB coming back, the larger
    // one is kept and the 1 MB block is freed. The free itself happens outside the lock; with no
    // earlier spare it gets null and does nothing.
    void* unkept = owner;
    {
        std::lock_guard<std::mutex> lock(gKeptBlocksMutex);
        if (owner == gLentBlock.block) {
            KeptBlock back = std::exchange(gLentBlock, KeptBlock{});
            if (back.capacity <= kKeptBlockLimit &&
                (gSpareBlock.block == nullptr || gSpareBlock.capacity < back.capacity)) {
                unkept = std::exchange(gSpareBlock, back).block;
            }
        }
    }
    std::free(unkept);
}

void FreeKeptBlocks()
{
    // Only the spare goes. A block still lent out belongs to its PlainBytes and comes back through
    // ReturnLentBlock later.
    KeptBlock spare;
    {
        std::lock_guard<std::mutex> lock(gKeptBlocksMutex);
        spare = std::exchange(gSpareBlock, KeptBlock{});
    }
    std::free(spare.block);
}

// The bytes of the run's input in one block, with whatever owns them.
class PlainBytes {
public:
    PlainBytes() = default;
    // A block from malloc, freed here.
    static PlainBytes Adopted(uint8_t* block, size_t size)
    {
        return PlainBytes(block, [](void* owner) { std::free(owner); }, block, size);
    }
    // A block of the expansions (capacity bytes from malloc): kept for the next
    // one when it is given back, freed when another is out already.
    static PlainBytes Lent(uint8_t* block, size_t capacity, size_t size)
    {
        {
            std::lock_guard<std::mutex> lock(gKeptBlocksMutex);
            // There is one slot for a lent block. When a second expansion overlaps the first, its
            // block is not recorded and goes the plain way of Adopted, to be freed at its end.
            if (gLentBlock.block == nullptr) {
                gLentBlock = {block, capacity};
                return PlainBytes(block, ReturnLentBlock, block, size);
            }
        }
        return Adopted(block, size);
    }
    // The data of a stored return's buffer, which goes with it.
    static PlainBytes Of(std::unique_ptr<zosExpandableBuffer> buffer)
    {
        if (!buffer)
            return {};
        // The buffer object is the owner here and the data pointer leads into it, so the release
        // function deletes the object and not the bytes.
        zosExpandableBuffer* owner = buffer.release();
        return PlainBytes(owner, [](void* p) { delete static_cast<zosExpandableBuffer*>(p); }, owner->GetData(),
                          owner->GetLength());
    }

    const uint8_t* data() const noexcept { return mData; }
    size_t size() const noexcept { return mSize; }

private:
    PlainBytes(void* owner, void (*release)(void*), const uint8_t* data, size_t size)
        : mOwner(owner, release), mData(data), mSize(size)
    {
    }

    // The owner is held without its type; the function chosen at creation knows how to release it.
    // Streams made over data() must end before this object, because the bytes go with it. The
    // default has no owner and a function that does nothing.
    std::unique_ptr<void, void (*)(void*)> mOwner{nullptr, [](void*) {}};
    const uint8_t* mData = nullptr;
    size_t mSize = 0;
};

// The plain length the records of a compressed data file announce (a stored
// record its own, a packed one a load at most), to size the result once. A
// hint only: 0 when the records do not read as such (the expansion then
// tells what is wrong), and never more than limit.
size_t ExpandedLengthHint(uint32_t length, const uint8_t* bytes, size_t limit)
{
    // The first byte tells the byte order of the lengths, 0 meaning least significant first.
    // Records follow: a kind byte, four length bytes and the content. For a file of 106 bytes with
    // one stored record of 100, the position goes from 1 to 106, which is the end, and the hint is
    // 100.
    if (length == 0)
        return 0;
    const bool leastFirst = bytes[0] == 0;
    // Position and sum are 64 bits wide, because a record length near the 32-bit limit would
    // otherwise wrap the position back into the data.
    uint64_t at = 1;
    uint64_t total = 0;
    while (at < length) {
        // A record head takes five bytes; fewer left over means that the data does not read as
        // records.
        if (length - at < 5)
            return 0;
        const uint8_t* p = bytes + at;
        const uint32_t n = leastFirst ? uint32_t(p[1]) | uint32_t(p[2]) << 8 | uint32_t(p[3]) << 16 |
                                            uint32_t(p[4]) << 24
                                      : uint32_t(p[4]) | uint32_t(p[3]) << 8 | uint32_t(p[2]) << 16 |
                                            uint32_t(p[1]) << 24;
        if (p[0] == zosCompressedRecords::kCompressed) {
            // A packed record has two more bytes than a stored one besides its content. Its plain
            // length is not known here, so a full load is counted, which makes the hint an upper
            // estimate.
            at += 7 + uint64_t(n);
            total += zosCompressedRecords::kLoadSize;
        } else if (p[0] == zosCompressedRecords::kStored) {
            at += 5 + uint64_t(n);
            total += n;
        } else {
            return 0;
        }
        // Beyond the limit the answer is 0 and not the limit itself; Expand then starts with a
        // small block and grows it as needed.
        if (total > limit)
            return 0;
    }
    // The records must end exactly with the data; a last record reaching past the end makes the
    // hint 0.
    return at == length ? size_t(total) : 0;
}

// The plain bytes of a compressed data file in a malloc block that is grown
// without being zero-filled first: each record expands where it belongs.
PlainBytes Expand(uint32_t length, const uint8_t* bytes)
{
    // No input gives an empty PlainBytes with a null pointer and size 0, not an error;
    // PerformConversion rejects such input earlier through CheckInputData.
    if (length == 0 || bytes == nullptr)
        return {};
    zosIMStream input(const_cast<uint8_t*>(bytes), length, kInputMode);
    zpError error(0);
    zosCompressionStream expanded(error, input);
    if (error.IsError())
        Facade::Raise(error, __LINE__);
    // Reads of two records at a time through the buffered read (the first
    // record is in the stream's buffer already), with room for a whole read
    // behind the end. Sized from the records' lengths, the block is not grown.
    constexpr uint32_t kStep = 2 * zosCompressedRecords::kLoadSize;
    constexpr size_t kHintLimit = size_t(1) << 28;
    // At most 256 times the input and at most 2 to the 28th bytes: an input of 1,000 bytes can ask
    // for 256,000 bytes up front. Lengths announced by a small damaged file therefore do not lead
    // to a huge allocation.
    const size_t hint = ExpandedLengthHint(length, bytes, std::min<size_t>(kHintLimit, 256 * size_t(length)));
    size_t capacity = hint + kStep;
    const KeptBlock spare = TakeSpareBlock(capacity);
    // A spare may be larger than asked for, and its true capacity has to be carried on, both for
    // the growth test below and for keeping the block afterwards.
    if (spare.block != nullptr)
        capacity = spare.capacity;
    // From here the block has an owner that frees it, so an exception during the expansion loses
    // neither a spare nor a new one.
    std::unique_ptr<uint8_t, void (*)(void*)> block(
        spare.block != nullptr ? spare.block : static_cast<uint8_t*>(std::malloc(capacity)), std::free);
    if (!block)
        throw std::bad_alloc();
    size_t size = 0;
    for (;;) {
        // Keeps the rule of the loop: before a read there are at least kStep free bytes behind
        // size, since the read asks for that many.
        if (capacity - size < kStep) {
            // If realloc fails, the old block is still valid and its owner frees it. If it
            // succeeds, the old pointer is no longer ours to free, so it is released without
            // freeing before the new one is taken over.
            auto* grown = static_cast<uint8_t*>(std::realloc(block.get(), 2 * capacity));
            if (!grown)
                throw std::bad_alloc();
            (void)block.release();
            block.reset(grown);
            capacity *= 2;
        }
        zosRawBlock read;
        read.data = block.get() + size;
        read.length = kStep;
        expanded >> read;
        // After the read the length field holds the bytes delivered, which may be fewer than asked
        // for. They are counted before the status is tested, so that a last partial read is not
        // lost.
        size += read.length;
        if (expanded.GetStatus().IsError() || read.length == 0)
            break;
    }
    const zpError status = expanded.GetStatus();
    // Reaching the end of the stream is success. Another error is raised as it is, and a stream
    // that gives no bytes and no error is raised as 119.
    if (status.GetCode() != kEndOfStream && (status.IsError() || size == 0)) {
        zpError failed = status.IsError() ? status : zpError(zpExceptionBase(119, kThisFile, __LINE__, true));
        Facade::Raise(failed, __LINE__);
    }
    // The capacity goes along with the size, because the block is to be reused by its allocation
    // and not by what this run put in it.
    return PlainBytes::Lent(block.release(), capacity, size);
}

// A new input memory stream (the caller's) over the decrypted data; null for no bytes.
zosIMStream* OpenEncrypted(const uint8_t* bytes, size_t size)
{
    // Null here means empty input; a stream missing after a successful read is raised as code 3
    // further down. Callers can therefore take null for one thing.
    if (size == 0)
        return nullptr;
    zosIMStream input(const_cast<uint8_t*>(bytes), static_cast<uint32_t>(size), kInputMode);
    zosEncryptedIStreamBuffer buffer(&input);
    zosEncryptionCredentials credentials;
    // The order matters: the credentials object is given to Begin, goes back in through
    // SetCredentials, and after that Read and TakeStream produce the decrypted stream.
    zpError error = buffer.Begin(&credentials);
    if (error.IsError())
        Facade::Raise(error, __LINE__);
    error = buffer.SetCredentials(&credentials);
    if (error.IsError())
        Facade::Raise(error, __LINE__);
    error = buffer.Read();
    if (error.IsError())
        Facade::Raise(error, __LINE__);
    zosIMStream* stream = buffer.TakeStream();
    if (stream == nullptr)
        Facade::Raise(zpError(zpExceptionBase(3, kThisFile, __LINE__, true)), __LINE__);
    return stream;
}

// The stored entity of a tax data file: decompressed, then decrypted.
PlainBytes PlainDataFile(uint32_t length, const uint8_t* bytes)
{
    PlainBytes expanded = Expand(length, bytes);
    // Without a credentials block the data is plain as it is: the decrypting
    // reader would only copy it whole.
    if (!zosEncryptedIBufferProcessor::HasTag(expanded.data(), uint32_t(std::min<size_t>(expanded.size(), 4))))
        return expanded;
    std::unique_ptr<zosIMStream> stream(OpenEncrypted(expanded.data(), expanded.size()));
    // The length is asked for before the buffer is detached from the stream. The detached block
    // then belongs to the PlainBytes, which releases it with free, while the expanded bytes go at
    // the end of this function.
    const uint32_t size = stream->GetLength();
    return PlainBytes::Adopted(static_cast<uint8_t*>(stream->DetachBuffer()), size);
}

// The entity of the list made current for a scope, the earlier one current again after it.
class CurrentEntity {
public:
    // The constructor merely remembers the current entity; making another one current is left to
    // the code in the scope. A null list turns both ends into no-ops.
    CurrentEntity(zccEntityList* list) : mList(list), mPrevious(list ? list->GetCurrentEntity() : nullptr) {}
    ~CurrentEntity()
    {
        if (mList)
            mList->SetCurrentEntity(mPrevious);
    }
    CurrentEntity(const CurrentEntity&) = delete;
    CurrentEntity& operator=(const CurrentEntity&) = delete;

private:
    zccEntityList* mList;
    zccEntity* mPrevious;
};

// A temporary entity over a stream it does not own; both go at the end of the scope.
class TemporaryEntity {
public:
    // Builds the entity and attaches a stream over the caller's bytes, which have to outlive this
    // object. A failure is raised with the line of the caller. BuildConversionList uses it to look
    // into a return without keeping anything of it.
    TemporaryEntity(zccEntityList* list, const uint8_t* plain, uint32_t size, unsigned line)
        : mStream(new zosIMStream(const_cast<uint8_t*>(plain), size, kInputMode))
    {
        zpError error(0);
        mEntity = std::make_unique<zccEntity>(error, list, nullptr);
        RaiseIfError(error, line);
        mEntity->AttachStream(error, mStream.get());
        RaiseIfError(error, line);
        mAttached = true;
    }
    ~TemporaryEntity()
    {
        // The entity does not own the stream, so it is detached before either goes. The members
        // then end in reverse order, the entity before the stream.
        if (mAttached)
            (void)mEntity->DetachStream();
    }
    TemporaryEntity(const TemporaryEntity&) = delete;
    TemporaryEntity& operator=(const TemporaryEntity&) = delete;
    zccEntity* Get() const { return mEntity.get(); }

private:
    std::unique_ptr<zosIMStream> mStream;
    std::unique_ptr<zccEntity> mEntity;
    bool mAttached = false;
};

// Null when there is no engine; the conversion runs turn that into kErrNoEntityListForRun.
zccEntityList* EntityList() { return gFormEngine ? gFormEngine->GetEntityList() : nullptr; }

// The calculation queue's current form set as it was before a temporary
// entity was calculated: the queue must not keep one of its form sets.
class QueueCurrentFormSet {
public:
    QueueCurrentFormSet() : mQueue(gFormEngine ? gFormEngine->GetCalcQueue() : nullptr)
    {
        if (mQueue)
            mPrevious = mQueue->GetCurrentFormSet();
    }
    ~QueueCurrentFormSet()
    {
        zpError ignored(0);
        // Touches the queue only if another form set became current meanwhile. A failure is
        // ignored, since a destructor that throws during unwinding would end the process.
        if (mQueue && mQueue->GetCurrentFormSet() != mPrevious)
            mQueue->SetCurrentFormSet(ignored, mPrevious);
    }
    QueueCurrentFormSet(const QueueCurrentFormSet&) = delete;
    QueueCurrentFormSet& operator=(const QueueCurrentFormSet&) = delete;

private:
    zCalcQueue* mQueue;
    zccFormSet* mPrevious = nullptr;
};

void ClearResults(std::vector<uint32_t>& lengths, std::vector<uint8_t*>& data, std::vector<char*>& names,
                  std::vector<int32_t>& codes, std::vector<char*>& messages)
{
    lengths.clear();
    data.clear();
    names.clear();
    codes.clear();
    messages.clear();
}

// The run's failure on the results: the last one changed, or a new one.
void AddErrorResult(int32_t code, const std::string& text, bool changeLast, std::vector<uint32_t>& lengths,
                    std::vector<uint8_t*>& data, std::vector<char*>& names, std::vector<int32_t>& codes,
                    std::vector<char*>& messages)
{
    // With changeLast the failure joins the last result: a message "A" and a text "B" give "AB". A
    // code that is already set stays, and 0 is replaced by the run's code. The result's data and
    // name are kept.
    if (changeLast && !messages.empty()) {
        if (codes.back() == 0)
            codes.back() = code;
        std::string joined = text;
        if (messages.back() != nullptr) {
            joined = std::string(messages.back()) + text;
            delete[] messages.back();
        }
        messages.back() = CopyText(joined);
        return;
    }
    // The five vectors grow together: the same index describes one result in each of them, so an
    // entry without data gets a length of 0 and null pointers.
    lengths.push_back(0);
    data.push_back(nullptr);
    names.push_back(nullptr);
    codes.push_back(code);
    messages.push_back(CopyText(text));
}

std::string NotInitializedText(const char* operation)
{
    return std::string("Error: You must call ") + "zfeEFConversionFacade::Initialize() " + "before using " +
           operation + "().\n";
}

// The FormML of the named form sets of the stored entity, as the first result.
void AddFormMLResult(const Facade::Options& options, const PlainBytes& plain,
                     const std::set<std::string>& formSets, std::vector<uint32_t>& lengths,
                     std::vector<uint8_t*>& data, std::vector<char*>& names, std::vector<int32_t>& codes,
                     std::vector<char*>& messages)
{
    zccEntityList* list = EntityList();
    zpError error(0);
    auto* entity = new zccEntity(error, list, nullptr);
    // The guard is made before the error is looked at, so that a raise finds the entity already in
    // its hands.
    zccAutoEntityHelper guard(entity, 0);
    RaiseIfError(error, __LINE__);
    // The guard deletes the stream; the bytes stay the run's.
    guard.AttachStream(error, new zosIMStream(const_cast<uint8_t*>(plain.data()), uint32_t(plain.size()), kInputMode),
                       1);
    RaiseIfError(error, __LINE__);
    std::unique_ptr<zfmlFormMLWriterFilterContext> filter;
    // Both filters let through the form sets named by the caller; the option decides which of the
    // two kinds of content filter the writer works with.
    if (Facade::GetBoolOption(options, "OnlyPOR"))
        filter = std::make_unique<zfmlFormMLWriterPORAndEFileFilterContext>(formSets);
    else
        filter = std::make_unique<zfmlFormMLWriterRestrictedFormSetFilterContext>(formSets);
    zfmlWriteOptions writeOptions(filter.get());
    formml::zfmlFormMLWriter writer(true);
    writer.WriteFormSets(entity, writeOptions);
    std::ostringstream out;
    writer.Save(out);
    const std::string text = out.str();
    uint8_t* block = NewResultBlock(text.data(), text.size());
    // Inserted in front, so the results already there move up by one: the FormML has index 0 and
    // the first conversion result index 1.
    lengths.insert(lengths.begin(), uint32_t(text.size()));
    data.insert(data.begin(), block);
    names.insert(names.begin(), CopyText("FORMML"));
    codes.insert(codes.begin(), 0);
    messages.insert(messages.begin(), nullptr);
}


// The field lists of the converted form sets' templates kept loaded for the
// run: each form's read and each value the e-file program asks for would
// otherwise load and free its template's field list again.
class FieldListsHeld {
public:
    explicit FieldListsHeld(const Facade::EntryList& entries)
    {
        zccEntityList* list = EntityList();
        zctFormSetList* templates = list ? list->GetFormSetTemplateList() : nullptr;
        // Two entries may lead to the same form. It is locked once and therefore unlocked once,
        // which keeps the locks balanced.
        std::set<zctForm*> seen;
        for (const auto& entry : entries) {
            zctFormSet* formSet = templates ? templates->FindFormSet(entry->mFormSetID.GetText()) : nullptr;
            if (!formSet)
                continue;
            // A form whose field list cannot be locked is not recorded, so the destructor does not
            // unlock it; the run goes on without that saving.
            for (zctForm* form : formSet->GetFormList())
                if (form && seen.insert(form).second && form->LockFields().IsOK())
                    mLocked.push_back(form);
        }
    }
    ~FieldListsHeld()
    {
        for (zctForm* form : mLocked)
            (void)form->UnlockFields();
    }
    FieldListsHeld(const FieldListsHeld&) = delete;
    FieldListsHeld& operator=(const FieldListsHeld&) = delete;

private:
    std::vector<zctForm*> mLocked;
};

// Works out which form sets to convert, converts them, logs the statuses and copies the outputs
// into the results. The plain bytes are read several times, through a new stream or entity each
// time, and must stay alive throughout.
void ConvertEntity(const Facade::Options& options, const PlainBytes& plain,
                   std::vector<uint32_t>& lengths, std::vector<uint8_t*>& data, std::vector<char*>& names,
                   std::vector<int32_t>& codes, std::vector<char*>& messages)
{
    zpString first;
    Facade::EntryList entries = Facade::BuildConversionList(options, plain.data(), uint32_t(plain.size()), first);
    Facade::StatusList statuses;
    zpError result(0);
    if (entries.empty()) {
        // Not raised at once: the log and result steps below still run on the empty lists, and the
        // error leaves after them, before the FormML is made.
        result = zpError(zpExceptionBase(Facade::kErrNothingSelected, kThisFile, __LINE__, true));
    } else {
        std::vector<zefConversionListEntry*> list;
        for (const auto& entry : entries)
            list.push_back(entry.get());
        // Has to live as long as the conversion below; its end unlocks the field lists again.
        const FieldListsHeld held(entries);
        zosIMStream input(const_cast<uint8_t*>(plain.data()), uint32_t(plain.size()), kInputMode);
        zefConversion conversion(EntityList(), &input, 0, 0, 1);
        bool plainRun = true;
        if (Facade::GetBoolOption(options, "RunAsPRO")) {
            zCalcErrorList errors(1, 0, 0);
            uint16_t checked = 0;
            result = conversion.CheckForEFile(statuses, list, checked, &errors,
                                              &gFormEngine->GetDiagnosticCacheManager());
            // With "RunAsPRO" a check comes first, and the conversion follows only if the check
            // itself succeeded and no status is above 2. The statuses of a passed check are
            // dropped, so that those of the conversion line up with the entries by index. After a
            // failed check they stay and become the results.
            plainRun = result.IsOK() && !Facade::HasFailedStatus(statuses);
            if (plainRun)
                statuses.clear();
        }
        if (plainRun) {
            uint16_t hasErrors = 0;
            result = conversion.ConvertForEFile(statuses, hasErrors, list, 0, zpString(), 0, 0);
        }
    }
    // Logging and filling come before the raises, so that the status of each form set reaches the
    // caller even when the run as a whole failed. PerformConversion then joins the error text to
    // the last of these results.
    const zpError logged = Facade::LogResults(options, statuses, 0, first);
    std::set<std::string> converted;
    // The first main form set is included for the FormML even when it was not itself among the
    // converted ones; the set drops duplicates.
    if (!first.IsEmpty())
        converted.insert(first.GetText());
    for (const auto& entry : entries)
        converted.insert(entry->mFormSetID.GetText());
    Facade::FillResults(entries, statuses, lengths, data, names, codes, messages);
    RaiseIfError(result, __LINE__);
    RaiseIfError(logged, __LINE__);
    if (Facade::GetBoolOption(options, "IncludeFormML"))
        AddFormMLResult(options, plain, converted, lengths, data, names, codes, messages);
}

// The stored bytes of the input after it was loaded (and calculated) in a temporary entity.
PlainBytes StoredThroughEntity(const Facade::Options& options, const std::vector<uint8_t>& input,
                                         bool package, bool xml, bool runCalcs)
{
    // Brings a package, an XML return or a data file into a temporary entity, calculates it if
    // asked, and stores it again as plain bytes. The rest of the run then needs to know one kind
    // of input.
    zccEntityList* list = EntityList();
    if (!list)
        throw Facade::Exception(Facade::kErrNoEntityListForRun, "Error: NULL entity list for form engine.");
    // Declared before the entity, so the earlier current entity comes back only after the
    // temporary one has been destroyed.
    CurrentEntity restore(list);
    // Destroyed in reverse: the queue forgets the entity, then the entity goes, then its stream and bytes.
    PlainBytes plain;
    std::unique_ptr<zosStream> stream;
    std::unique_ptr<zccEntity> entity;
    QueueCurrentFormSet queueCurrent;
    if (package || xml) {
        Velanor::Osk::Vmo::DataVector bytes;
        bytes.Assign(input);
        zpError made(0);
        zccEntity* loaded = nullptr;
        if (package)
            zfeCalcFacade::LoadZipPackage(made, loaded, bytes, true);
        else
            zfeCalcFacade::LoadXmlPackage(made, loaded, bytes, true);
        // Taken over before the error is tested, so that an entity delivered together with an
        // error would still be deleted.
        entity.reset(loaded);
        if (made.IsError()) {
            made.AddContext(zpErrorContextBase(kThisFile, __LINE__));
            made.Throw();
        }
    } else {
        try {
            plain = PlainDataFile(uint32_t(input.size()), input.data());
        } catch (const Facade::Exception& e) {
            // A failure to expand or decrypt leaves here as a framework error that keeps the code
            // and carries the message as its context, which Guarded prints in full.
            Coded(Error_t_t(e.GetCode()), __LINE__, e.GetMessage()).Throw();
        }
        // Declared above together with plain, because the entity goes on reading from this stream
        // until it is stored.
        stream.reset(new zosIMStream(const_cast<uint8_t*>(plain.data()), uint32_t(plain.size()), kInputMode));
        zpError made(0);
        entity = std::make_unique<zccEntity>(made, list, nullptr);
        if (made.IsError()) {
            made.AddContext(zpErrorContextBase(kThisFile, __LINE__));
            made.Throw();
        }
        try {
            Facade::LoadEntity(made, options, entity.get(), stream.get());
        } catch (const zpExceptionBase& e) {
            // The opposite translation: a load failure becomes the facade's exception, whose text
            // names code, file and line.
            Facade::Raise(zpError(e), __LINE__);
        }
    }
    if (!entity)
        Coded(6, __LINE__, "The input did not give a return.").Throw();
    // The calculations below work with the engine's shared list and queue, so the entity is made
    // current before they start.
    list->SetCurrentEntity(entity.get());
    if (runCalcs) {
        // Read only when calculations run. The temporary forms are added first, so that the
        // calculations cover them too.
        const std::string temporary = Facade::GetOption(options, "TempForms");
        if (!temporary.empty())
            zfeCalcFacade::AddTemporaryForms(entity.get(), temporary);
        zfeCalcFacade::RunCalcs(entity.get(), Facade::GetOption(options, "Product"));
    }
    zpError error(0);
    zosOMStream out(error, 65536, kOutputMode);
    RaiseIfError(error, __LINE__);
    entity->Store(error, out, nullptr, 1, 1, nullptr, nullptr, 0);
    RaiseIfError(error, __LINE__);
    // What is still buffered has to be in the memory block before the block is detached. A missing
    // buffer gives empty plain bytes.
    out.Flush();
    return PlainBytes::Of(std::unique_ptr<zosExpandableBuffer>(out.DetachBuffer()));
}

} // namespace

// ---- options ----

std::string zfeEFConversionFacade::GetOption(const Options& options, const std::string& name)
{
    // The first pair with the name wins, and later duplicates are ignored. A missing option and
    // one with an empty value look alike to callers; SetUpFolders therefore walks the list itself
    // where the difference matters.
    for (const auto& [key, value] : options)
        if (key == name)
            return value;
    return std::string();
}

bool zfeEFConversionFacade::GetBoolOption(const Options& options, const std::string& name)
{
    // Compared exactly: "True" counts, but "tRUE", "on" or a value with a blank does not. A
    // missing option is false.
    static const char* const kTrue[] = {"yes", "Yes", "YES", "true", "True", "TRUE", "1"};
    const std::string value = GetOption(options, name);
    for (const char* text : kTrue)
        if (value == text)
            return true;
    return false;
}

// ---- life cycle ----

bool zfeEFConversionFacade::IsInitialized() { return gInitialized; }

void zfeEFConversionFacade::AddFormsFolder(const std::string& folder, zfeProgramOptions* programOptions,
                                           zpTArrayList<zosPath>* scan)
{
    const zosPath path = FolderPath(folder, __LINE__);
    RaiseIfError(programOptions->AddFormPath(path), __LINE__);
    if (scan) {
        // The list gets its own copy on the heap. It is released from the local owner only after
        // Add succeeded; on failure the copy is deleted here.
        auto copy = std::make_unique<zosPath>(path);
        RaiseIfError(scan->Add(copy.get()), __LINE__);
        copy.release();
    }
}

void zfeEFConversionFacade::SetUpFolders(const Options& options, zfeProgramOptions* programOptions,
                                         zpTArrayList<zosPath>* scan)
{
    if (!programOptions)
        return;
    programOptions->SetAutoSaveOptions(0);
    programOptions->SetReadINIFile(0);
    const std::string forms = GetOption(options, "FormsPath");
    // Cuts the text at semicolons: "a;b" adds "a" in the loop and "b" after it. A semicolon at the
    // end leaves nothing to add, while an empty piece between two semicolons is passed on as an
    // empty path.
    size_t start = 0;
    for (size_t at = forms.find(';'); at != std::string::npos; at = forms.find(';', start)) {
        AddFormsFolder(forms.substr(start, at - start), programOptions, scan);
        start = at + 1;
    }
    if (start < forms.size())
        AddFormsFolder(forms.substr(start), programOptions, scan);
    // Not read through GetOption, because an absent cache path is allowed and changes nothing,
    // whereas one that is present but empty is an error. The first occurrence counts.
    for (const auto& [key, value] : options) {
        if (key != "CachePath")
            continue;
        if (value.empty())
            Raise(Coded(kErrEmptyCachePath, __LINE__, "empty cache path name"), __LINE__);
        programOptions->SetCachePath(FolderPath(value, __LINE__));
        break;
    }
}

void zfeEFConversionFacade::CheckRequiredProperties(const Options& options)
{
    // An empty value counts as missing, since GetOption gives the same answer for both.
    for (const char* name : {"FormsPath"})
        if (Facade::GetOption(options, name).empty())
            throw Facade::Exception(Facade::kErrMissingProperty,
                                    std::string("Missing required property for zfeEFConversionFacade::Initialize(): ") +
                                        name + "\n");
}

// Starts the shared buffers and the XML platform, then the engine with its options and error list,
// sets the switches of the other subsystems, and initialises the engine on the forms folders last.
// A failure is thrown with the framework's code; Initialize catches it and undoes the start
// through Terminate.
void zfeEFConversionFacade::InitConversionSystem(const Options& options)
{
    zpError error = zccEntityList::EnsureValueStringBuffer();
    if (error.IsError())
        throw Facade::Exception(int32_t(error.GetCode()), std::string(kInitFailed) + "(vkr).");
    error = zfeFormEngine::InitializeXMLPlatform();
    if (error.IsError()) {
        error.Print(std::cerr, "\n");
        throw Facade::Exception(int32_t(error.GetCode()), std::string(kInitFailed) + "(vkr).");
    }
    auto* engine = new zfeFormEngine();
    auto* errors = new zCalcErrorList(1, 0, 0);
    auto* programOptions = new zfeProgramOptions();
    // Owned by the engine from here on: a failure below leaves them to Terminate.
    engine->SetProgramOptions(programOptions);
    engine->SetErrorList(errors);
    zfeFormEngine::SetUseTopicTreeCache(0);
    zfeFormEngine::SetUseHelpCache(0);
    engine->SetMOFSOptimizations(1);
    // One option decides the edition for the whole process: the switches below follow it, so two
    // editions cannot run side by side in one process.
    const bool professional = Facade::GetBoolOption(options, "RunAsPRO");
    // The process-wide switches of the other subsystems, in their fixed order.
    const uint16_t on = professional ? 1 : 0;
    zccForm::SetItemizationTitle(professional ? "Supporting Statement" : "Supporting Details");
    zcvConversion::SetSkipUnchanged(on);
    zdgEngine::SetNoteServerMode(on);
    zdgEngine::SetTSJServerMode(on);
    zedEditOption::Set(uint8_t(on));
    zfdFormInfoCache::SetEditionCode(professional ? 2 : 3);
    zfdLoadedFormSet::SetProfessionalNames(on);
    zfdFormSelectList::SetOption(on);
    zfeFormEngine::SetUseInsertCodeCache(on);
    zFormImage::SetNoteMarkerSwitch(on);
    zFormImage::SetGridTableSwitch(uint8_t(on));
    if (professional) {
        errors->SetNotFinalText(kNotFinalText);
        zdgEngine::SetOverrideServerText(kOverrideText);
    }
    // The list's paths are deleted on every way out.
    struct ScanList {
        zpTArrayList<zosPath> paths{true};
        ~ScanList() { paths.DeleteAll(); }
    } scanList;
    zpTArrayList<zosPath>& scan = scanList.paths;
    // The folders go to two places: the program options keep them, and the scan list hands them to
    // the engine's initialisation.
    Facade::SetUpFolders(options, programOptions, &scan);
    error = engine->Initialize(&scan, 1, nullptr, nullptr, nullptr);
    // An error with code 1004 is passed over and the start goes on; other errors are printed and
    // end it.
    if (error.IsError() && error.GetCode() != kOptionsNoFile) {
        error.Print(std::cerr, "\n");
        throw Facade::Exception(int32_t(error.GetCode()), std::string(kInitFailed) + "form engine.");
    }
    // A session that is already open is used as it is. One begun here stays open after this
    // method, and Terminate ends it.
    if (!zosCompressedBlock::IsSessionOpen()) {
        error = zosCompressedBlock::BeginSession();
        if (error.IsError())
            throw Facade::Exception(int32_t(error.GetCode()), std::string(kInitFailed) + "(zosCSB).");
    }
    if (!engine->GetEntityList())
        throw Facade::Exception(Facade::kErrNoEntityList, std::string(kInitFailed) + "(GetEntityList).");
}

uint16_t zfeEFConversionFacade::Initialize(const Options& options, char*& text)
{
    text = nullptr;
    std::string message;
    const zpError result = Guarded(message, [&] {
        // A second call is a success that changes nothing, whatever options it brings.
        if (gInitialized)
            return;
        // Set before the work is done because the handler below calls Terminate, which returns at
        // once while the flag is false and would leave a half-started engine behind.
        gInitialized = true;
        try {
            CheckRequiredProperties(options);
            // An engine another component started is used as it is.
            if (gFormEngine == nullptr)
                InitConversionSystem(options);
        } catch (const Exception&) {
            Terminate();
            throw;
        }
    });
    // The message is a new array that the caller has to release with delete[]; on success text
    // stays null.
    if (!message.empty())
        text = CopyText(message);
    return uint16_t(result.GetCode());
}

uint16_t zfeEFConversionFacade::Terminate()
{
    if (!gInitialized)
        return 0;
    std::string ignored;
    const zpError result = Guarded(ignored, [&] {
        // The result of stopping the XML platform is kept and thrown only at the end, so that the
        // remaining steps and the flag are not skipped because of it.
        zpError stopped(0);
        try {
            // First, because the generator may still hold an entity that it made with the engine
            // deleted next. The XML platform stops after both are gone.
            ReleaseGenerator();
            if (zfeFormEngine* engine = gFormEngine) {
                (void)engine->Terminate();
                delete engine;
            }
            zosCompressedBlock::EndSession();
            FreeKeptBlocks();
            stopped = zfeFormEngine::TerminateXMLPlatform();
            zfeFormEngine::ResetValueGlobals();
        } catch (...) {
            // Cleared on the failing way too, so that a later Initialize can start again instead
            // of taking the system for ready.
            gInitialized = false;
            throw;
        }
        gInitialized = false;
        if (stopped.IsError())
            stopped.Throw();
    });
    return uint16_t(result.GetCode());
}

void zfeEFConversionFacade::Reset()
{
    // Remembered because the generator is released next. The new one is not loaded, so the
    // following XML run sets up its import objects and entity afresh.
    const bool hadGenerator = gGenerator != nullptr;
    ReleaseGenerator();
    FreeKeptBlocks();
    zfeFormEngine::ResetValueGlobals();
    // The engine keeps running: its start-up will not set them up again.
    (void)zccEntityList::EnsureValueStringBuffer();
    if (hadGenerator)
        gGenerator = std::make_unique<zfeXMLPDFGenerator>(gFormEngine);
    if (gFormEngine)
        gFormEngine->ResetMOFSOptimizations();
}

// ---- the conversion run ----

void zfeEFConversionFacade::FreeResults(std::vector<uint32_t>& lengths, std::vector<uint8_t*>& data,
                                        std::vector<char*>& names, std::vector<int32_t>& codes,
                                        std::vector<char*>& messages)
{
    // Null entries are fine, as delete[] ignores them. The vectors are emptied at the end, so a
    // second call finds nothing to release twice.
    for (uint8_t* block : data)
        delete[] block;
    for (char* name : names)
        delete[] name;
    for (char* message : messages)
        delete[] message;
    ClearResults(lengths, data, names, codes, messages);
}

void zfeEFConversionFacade::CheckInputData(const uint8_t* bytes, uint32_t length)
{
    if (length == 0 || bytes == nullptr)
        throw Exception(kErrEmptyInput, "Error: empty input data for conversion.\n");
}

void zfeEFConversionFacade::FillResults(const EntryList& entries, const StatusList& statuses,
                                        std::vector<uint32_t>& lengths, std::vector<uint8_t*>& data,
                                        std::vector<char*>& names, std::vector<int32_t>& codes,
                                        std::vector<char*>& messages)
{
    // Entry and status belong together by index; an entry beyond the last status counts as code 0.
    // The output bytes are copied, because the entry's own buffer goes with the conversion list.
    for (size_t i = 0; i < entries.size(); ++i) {
        const zefConversionListEntry& entry = *entries[i];
        const zefStatus* status = i < statuses.size() ? statuses[i].get() : nullptr;
        zosExpandableBuffer* output = entry.mMemoryResult.get();
        const uint32_t length = output ? output->GetLength() : 0;
        // An empty output that holds a block still counts as output.
        const bool noOutput = output == nullptr || (length == 0 && output->GetData() == nullptr);
        // With several entries, a first one that has no output and no failure is left out: two
        // entries then give one result. A single entry is reported even without output.
        if (i == 0 && entries.size() > 1 && (!status || status->mStatus == 0) && noOutput)
            continue;
        names.push_back(entry.mFormSetID.IsEmpty() ? nullptr : CopyText(entry.mFormSetID.GetText()));
        codes.push_back(status ? int32_t(status->mStatus) : 0);
        // The status's own message is preferred and the fixed text for its code is the substitute.
        // If both are empty, the result's message is null.
        std::string message = status ? std::string(status->mMessage.GetText()) : std::string();
        if (message.empty())
            message = GetStatusMessage(status);
        messages.push_back(message.empty() ? nullptr : CopyText(message));
        lengths.push_back(length);
        // The place is taken before the block is allocated, so the five vectors keep equal lengths
        // if the allocation throws.
        data.push_back(nullptr);
        if (length > 0)
            data.back() = NewResultBlock(output->GetData(), length);
    }
}

// Attaches the stream, loads the form sets not yet in memory and then the persistent objects. A
// failure is both left in rError and thrown. The stream stays attached on return, so it has to
// outlive the entity's use of it.
void zfeEFConversionFacade::LoadEntity(zpError& rError, const Options&, zccEntity* entity, zosStream* stream)
{
    rError = zpError(0);
    if (!entity)
        Coded(6, __LINE__, "No entity to load the return into.").Throw();
    entity->AttachStream(rError, stream);
    if (rError.IsError()) {
        rError.AddContext(zpErrorContextBase(kThisFile, __LINE__));
        rError.Throw();
    }
    zccFormSetInfoList infos;
    entity->ReadFormSetInfoList(rError, infos);
    // The first failure ends the loop through its condition, and the persistent objects are then
    // not loaded.
    for (uint16_t i = 0; rError.IsOK() && i < infos.GetCount(); ++i) {
        zccFormSetInfo* info = infos.GetAt(i);
        if (info && !info->HasFormSet())
            entity->LoadFormSets(rError, info, nullptr, 0, 1, 0);
    }
    if (rError.IsOK())
        entity->LoadPersistentObjects(rError, nullptr);
    if (rError.IsError()) {
        rError.AddContext(zpErrorContextBase(kThisFile, __LINE__));
        rError.Throw();
    }
}

uint16_t zfeEFConversionFacade::PerformConversion(uint32_t length, const uint8_t* bytes, const Options& options,
                                                  std::vector<uint32_t>& lengths, std::vector<uint8_t*>& data,
                                                  std::vector<char*>& names, std::vector<int32_t>& codes,
                                                  std::vector<char*>& messages)
{
    // Emptied first: a failure must not be told on an earlier call's results.
    ClearResults(lengths, data, names, codes, messages);
    std::string text;
    const zpError result = Guarded(text, [&] {
        if (!gInitialized)
            throw Exception(kErrNotInitialized, NotInitializedText("zfeEFConversionFacade::PerformConversion"));
        CheckInputData(bytes, length);
        // Before the conversion, so that a log file that cannot be opened ends the run before any
        // work is spent on it.
        PrepareLogFile(options);
        // Stored returns hold compressed blocks (an engine started elsewhere may not have begun a session).
        fefacade::BlockSession session(kThisFile);
        // Answers with the expanded bytes as the single result. They are not decrypted and no
        // entity is made, so a data file with a credentials block comes back with it.
        if (GetBoolOption(options, "DecompressOnly")) {
            const PlainBytes plain = Expand(length, bytes);
            uint8_t* block = NewResultBlock(plain.data(), plain.size());
            lengths.push_back(uint32_t(plain.size()));
            data.push_back(block);
            names.push_back(nullptr);
            codes.push_back(0);
            messages.push_back(nullptr);
            return;
        }
        // Decided by presence: a non-empty value turns the calculations on, even the text "no",
        // unlike the options read through GetBoolOption.
        const bool runCalcs = !GetOption(options, "RunCalcs").empty();
        // The kind is told by the first bytes alone (a package's mark, an XML
        // root in the first thousand): a copy of the whole input is not needed.
        constexpr uint32_t kClassifiedHead = 4096;
        Velanor::Osk::Vmo::DataVector classified;
        classified.Assign(std::vector<uint8_t>(bytes, bytes + std::min(length, kClassifiedHead)));
        // The package mark is tested first and excludes the XML test; what matches neither is
        // taken as a tax data file.
        const bool package = zfeCalcFacade::IsZipPackage(classified);
        const bool xml = !package && zfeCalcFacade::IsTaxReturnsXml(classified);
        // A plain data file without calculations goes straight to its bytes. The other cases pass
        // through an entity, which costs a copy of the input, a load and a store.
        const PlainBytes plain =
            package || xml || runCalcs
                ? StoredThroughEntity(options, std::vector<uint8_t>(bytes, bytes + length), package, xml, runCalcs)
                : PlainDataFile(length, bytes);
        if (!EntityList())
            throw Exception(kErrNoEntityListForRun, "Error: NULL entity list for form engine.");
        ConvertEntity(options, plain, lengths, data, names, codes, messages);
    });
    // Results filled before the failure are kept, and the text is joined to the last of them;
    // without results an entry of its own is made.
    if (!text.empty())
        AddErrorResult(int32_t(result.GetCode()), text, true, lengths, data, names, codes, messages);
    return uint16_t(result.GetCode());
}

uint16_t zfeEFConversionFacade::PerformXMLConversion(uint32_t length, const uint8_t* bytes, const Options& options,
                                                     std::vector<uint32_t>& lengths, std::vector<uint8_t*>& data,
                                                     std::vector<char*>& names, std::vector<int32_t>& codes,
                                                     std::vector<char*>& messages)
{
    ClearResults(lengths, data, names, codes, messages);
    std::string text;
    uint16_t code = 0;
    const zpError result = Guarded(text, [&] {
        if (!gInitialized)
            throw Exception(kErrNotInitialized, NotInitializedText("zfeEFConversionFacade::PerformXMLConversion"));
        PrepareLogFile(options);
        // The inner run catches its own failures and puts them into the results, so text stays
        // empty then and its code is returned. Only a failure before this call adds an entry
        // below.
        code = PerformConversion(length, bytes, options, lengths, data, names, codes, messages);
    });
    if (!text.empty()) {
        AddErrorResult(int32_t(result.GetCode()), text, false, lengths, data, names, codes, messages);
        return uint16_t(result.GetCode());
    }
    return code;
}

// ---- XML to a tax data file ----

namespace {

// Milliseconds of processor time, the unit of the timing lines.
long ProcessorMs() { return long(std::clock() / (CLOCKS_PER_SEC / 1000)); }

// The stream of a prior tax data file attached to the entity while it loads;
// handed back (and deleted) whatever happens.
class AttachedPrior {
public:
    AttachedPrior(zccEntity* entity, zosStream* stream) : mEntity(entity), mStream(stream) {}
    ~AttachedPrior()
    {
        // The body of the destructor runs before the members end, so the entity has let go of the
        // stream when the stream is deleted.
        if (mAttached)
            (void)mEntity->DetachStream();
    }
    AttachedPrior(const AttachedPrior&) = delete;
    AttachedPrior& operator=(const AttachedPrior&) = delete;
    void Attach()
    {
        zpError error(0);
        mEntity->AttachStream(error, mStream.get());
        RaiseIfError(error, __LINE__);
        mAttached = true;
    }

private:
    zccEntity* mEntity;
    std::unique_ptr<zosStream> mStream;
    bool mAttached = false;
};

// Form sets and persistent objects are loaded completely here, because the stream and the expanded
// bytes end with this function and nothing could be read from them later.
void LoadPrior(zccEntity* entity, uint32_t length, const uint8_t* bytes)
{
    std::vector<uint8_t> expanded;
    Facade::Decompress(length, bytes, expanded);
    // Declared after expanded, so the stream that reads those bytes goes first.
    AttachedPrior prior(entity, Facade::OpenEncryptedInput(expanded));
    prior.Attach();
    zpError error(0);
    zccFormSetInfoList infos;
    entity->ReadFormSetInfoList(error, infos);
    RaiseIfError(error, __LINE__);
    for (uint16_t i = 0; i < infos.GetCount(); ++i) {
        zccFormSetInfo* info = infos.GetAt(i);
        if (info && !info->HasFormSet()) {
            entity->LoadFormSets(error, info, nullptr, 1, 1, 0);
            RaiseIfError(error, __LINE__);
        }
    }
    entity->LoadPersistentObjects(error, nullptr);
    RaiseIfError(error, __LINE__);
}

// The framework's tree of an XML text; DTDs and external entities are never fetched.
std::unique_ptr<zpXMLDOMDocument> ParseXML(const std::string& text)
{
    std::istringstream in(text);
    zpXMLDOMInputStream input;
    input.SetStream(in);
    zpXMLParserXerces parser(1);
    zpError error(0);
    // The parser may leave no document, which is why the callers test the pointer before they ask
    // for a root.
    std::unique_ptr<zpXMLDOMDocument> document(parser.Parse(error, 0, input));
    if (error.IsError())
        throw Facade::Exception(int32_t(error.GetCode()), "XML parse error");
    return document;
}

zpXMLDOMElement* FirstChildElement(const zpXMLDOMElement* parent, const char* name)
{
    const zpXMLDOMElementList& children = parent->GetChildren();
    for (uint16_t i = 0; i < children.GetCount(); ++i) {
        auto* child = dynamic_cast<zpXMLDOMElement*>(children.GetAt(i));
        // Looks at direct children only, not deeper ones; null when none has the name.
        if (child && child->GetType() == kXMLDOMElement && child->GetName() == zpString(name))
            return child;
    }
    return nullptr;
}

// Appends the texts at all depths in document order: a "1" followed by a nested element with "2"
// gives "12". The text already in out is kept.
void TextsBelow(const zpXMLDOMElement* element, zpString& out)
{
    const zpXMLDOMElementList& children = element->GetChildren();
    for (uint16_t i = 0; i < children.GetCount(); ++i) {
        zpXMLDOMNode* child = children.GetAt(i);
        if (!child)
            continue;
        if (child->GetType() == kXMLDOMText)
            out.Append(child->GetValue());
        else if (auto* sub = dynamic_cast<zpXMLDOMElement*>(child))
            TextsBelow(sub, out);
    }
}

// The elements of that name at any depth below, in document order.
void CollectElements(const zpXMLDOMElement* under, const char* name, zpXMLDOMNodeList& out, const char* failure)
{
    zpError error(0);
    under->CollectDescendants(error, zpString(name), kXMLDOMElement, out, 0);
    if (error.IsError())
        throw Facade::Exception(int32_t(error.GetCode()), failure);
}

// The "version" of the first child of the element that decided; empty without children.
std::string FirstChildVersion(const zpXMLDOMElement* element)
{
    const zpXMLDOMElementList& children = element->GetChildren();
    // Nodes that are not elements, such as the white space between tags, are passed over. The
    // first element decides, and if it has no "version" attribute the look-up raises instead of
    // trying the next one.
    for (uint16_t i = 0; i < children.GetCount(); ++i)
        if (auto* child = dynamic_cast<zpXMLDOMElement*>(children.GetAt(i)))
            return Facade::GetRequiredAttribute(child, "version").GetText();
    return std::string();
}

} // namespace

zfeXMLPDFGenerator* zfeEFConversionFacade::GetXMLGenerator() { return gGenerator.get(); }

uint16_t zfeEFConversionFacade::XMLToDotTaxFile(const char* formSetID, const char* importerVersion, const char* xml,
                                                const Options& options, std::vector<uint32_t>& lengths,
                                                std::vector<uint8_t*>& data, std::vector<char*>& names,
                                                std::vector<int32_t>& codes, std::vector<char*>& messages,
                                                std::vector<uint8_t>& taxFile, uint32_t priorLength,
                                                const uint8_t* prior)
{
    // The results stay empty on success here; the produced file goes to taxFile, and an entry
    // appears in them only for a failure.
    ClearResults(lengths, data, names, codes, messages);
    std::string text;
    const zpError result = Guarded(text, [&] {
        if (!gInitialized)
            throw Exception(kErrNotInitialized, NotInitializedText("zfeEFConversionFacade::XMLToDotTaxFile"));
        PrepareLogFile(options);
        fefacade::BlockSession session(kThisFile);
        MakeTaxFile(formSetID, importerVersion, xml, taxFile, priorLength, prior);
        const std::string dump = GetOption(options, "DumpImportedXMLAsTaxFile");
        if (!dump.empty()) {
            // A path that cannot be written receives nothing and is no failure.
            const std::string bytes(taxFile.begin(), taxFile.end());
            // Written only when the option names a path. The mode 0600, reading and writing for
            // the owner alone, is set once the replacement succeeded, as the file holds a whole
            // return.
            if (fvplatform::ReplaceFileContentsPrivately(dump, bytes))
                (void)::chmod(dump.c_str(), 0600);
        }
    });
    if (!text.empty())
        AddErrorResult(int32_t(result.GetCode()), text, false, lengths, data, names, codes, messages);
    return uint16_t(result.GetCode());
}

void zfeEFConversionFacade::MakeTaxFile(const char* formSetID, const char* importerVersion, const char* xml,
                                        std::vector<uint8_t>& taxFile, uint32_t priorLength, const uint8_t* prior)
{
    // Made on the first run and kept. Without an engine the method returns with taxFile untouched.
    if (!gGenerator) {
        if (!gFormEngine)
            return;
        gGenerator = std::make_unique<zfeXMLPDFGenerator>(gFormEngine);
    }
    ImportIntoFormSet(*gGenerator, formSetID, importerVersion, xml, priorLength, prior);
    // A single message in the import log fails the run, and nothing is stored. The messages are
    // joined without a separator.
    if (zimErrorLog* log = gGenerator->GetImportErrorLog(); log && log->GetCount() > 0) {
        std::string joined;
        for (uint16_t i = 0; i < log->GetCount(); ++i) {
            zpString message;
            log->GetMessage(i, message);
            joined += message.GetText();
        }
        throw Exception(kErrImportErrors, joined);
    }
    zpError error(0);
    zosOMStream stored(error, 65536, kOutputMode);
    RaiseIfError(error, __LINE__);
    // A failed store passes as the framework's error it is.
    gGenerator->StoreEntity(stored);
    // Compressed as every tax data file is, so that a conversion or a later run reads it back.
    std::unique_ptr<zosIMStream> input(stored.CreateInputStream());
    if (!input)
        Raise(zpError(zpExceptionBase(3, kThisFile, __LINE__, true)), __LINE__);
    zosOMStream packed(error, 65536, kOutputMode);
    RaiseIfError(error, __LINE__);
    // The stored entity is read back from memory and packed into a second stream, from which the
    // file's bytes are copied. If nothing came out, taxFile keeps its earlier content.
    RaiseIfError(zosCompressStreamToBuffer(*input, packed), __LINE__);
    std::unique_ptr<zosExpandableBuffer> buffer(packed.DetachBuffer());
    if (buffer && buffer->GetLength() > 0)
        taxFile.assign(buffer->GetData(), buffer->GetData() + buffer->GetLength());
}

zccFormSet* zfeEFConversionFacade::ImportIntoFormSet(zfeXMLPDFGenerator& generator, const char* formSetID,
                                                     const char* importerVersion, const char* xml,
                                                     uint32_t priorLength, const uint8_t* prior)
{
    // The previous run's entity goes now: each run starts afresh.
    if (!generator.IsLoaded()) {
        generator.SetUpImport();
        generator.CreateEntity();
        // Set after both steps succeeded, since ReleaseGenerator takes the flag as proof that
        // there is an entity and import objects to release.
        generator.SetLoaded(1);
    } else {
        generator.DeleteEntity();
        generator.CreateEntity();
    }
    // The log tells this run's problems only.
    if (zimErrorLog* log = generator.GetImportErrorLog())
        log->Clear();
    zccEntity* entity = generator.GetEntity();
    // Before the form set is looked for, so that one contained in the prior file is found and
    // imported into rather than created anew.
    if (priorLength != 0 && prior != nullptr)
        LoadPrior(entity, priorLength, prior);
    zccFormSet* formSet = generator.FindOrCreateFormSet(formSetID);
    zccEntityList* list = EntityList();
    if (list && list->GetCurrentEntity())
        list->GetCurrentEntity()->SetCurrentFormSet(formSet);
    // Without a form set neither the import nor the calculations run, and null is returned. The
    // calculations follow the import because they work on the values it brought in.
    if (formSet) {
        const long started = ProcessorMs();
        generator.ImportXML(importerVersion, xml, 1);
        const long imported = ProcessorMs();
        LogElapsedTime("import", started, imported);
        generator.RunCalculations();
        LogElapsedTime("calc", imported, ProcessorMs());
    }
    return formSet;
}

// ---- the import mapping of an XML input ----

std::string zfeEFConversionFacade::GetImportMappingVersion(const char* formSetID, const std::string& mappingFile,
                                                           const char* xml)
{
    // Without an XML text, a mapping file or a version in the text there is nothing to choose, and
    // the answer is empty; the mapping file is not opened then.
    if (xml == nullptr || mappingFile.empty())
        return std::string();
    const zpString version = GetEFPXMLVersion(xml);
    if (version.IsEmpty())
        return std::string();
    return SelectImportMapping(formSetID, version, mappingFile);
}

zpString zfeEFConversionFacade::GetEFPXMLVersion(const char* xml)
{
    zpString version;
    if (xml == nullptr)
        return version;
    const std::unique_ptr<zpXMLDOMDocument> document = ParseXML(xml);
    const zpXMLDOMElement* root = document ? document->GetRoot() : nullptr;
    if (!root)
        return version;
    // The version is the text below the root's direct child of this name. It stays empty when the
    // child is missing, which GetImportMappingVersion treats as no mapping.
    if (const zpXMLDOMElement* element = FirstChildElement(root, "EFPXMLVersion"))
        TextsBelow(element, version);
    return version;
}

// Checks the version against the expected range, if the file gives one, and then searches the
// mappings in two steps. An empty answer means no mapping fits; a version outside the range is
// raised.
std::string zfeEFConversionFacade::SelectImportMapping(const char* formSetID, const zpString& version,
                                                       const std::string& mappingFile)
{
    std::ifstream in(mappingFile, std::ios::binary);
    if (!in)
        throw Exception(kErrMappingFile, mappingFile);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw Exception(kErrMappingFile, mappingFile);
    const std::unique_ptr<zpXMLDOMDocument> document = ParseXML(text);
    const zpXMLDOMElement* root = document ? document->GetRoot() : nullptr;
    if (!root)
        return std::string();
    const int number = version.ToInt();
    if (const zpXMLDOMElement* expected = FirstChildElement(root, "expected_efpxml")) {
        const int low = GetRequiredAttribute(expected, "min").ToInt();
        const int high = GetRequiredAttribute(expected, "max").ToInt();
        // Both bounds belong to the range: with min 3 and max 5, version 5 passes and 6 is raised.
        if (number < low || number > high)
            throw Exception(kErrVersionRange, version.GetText());
    }
    const zpXMLDOMElement* mappings = FirstChildElement(root, "import_mappings");
    if (!mappings)
        return std::string();
    zpXMLDOMNodeList versions(0);
    CollectElements(mappings, "efpxml", versions, "XML error: efpxml");
    std::string found = FindMappingByEFPXMLVersion(version, versions);
    // A mapping for the exact XML version wins. The form set's template version is consulted only
    // when that search gives nothing, which also saves making an entity for it.
    if (found.empty()) {
        zpXMLDOMNodeList formSets(0);
        CollectElements(mappings, "formset", formSets, "XML error: formset");
        found = FindMappingByFormSetVersion(formSetID, formSets);
    }
    return found;
}

std::string zfeEFConversionFacade::FindMappingByEFPXMLVersion(const zpString& version,
                                                              const zpXMLDOMNodeList& elements)
{
    for (uint16_t i = 0; i < elements.GetCount(); ++i) {
        auto* element = dynamic_cast<zpXMLDOMElement*>(elements.GetAt(i));
        // Compared as strings, unlike the range check, which uses the number. The first match
        // decides, even when it has no child and so gives an empty answer.
        if (element && GetRequiredAttribute(element, "version") == version)
            return FirstChildVersion(element);
    }
    return std::string();
}

std::string zfeEFConversionFacade::FindMappingByFormSetVersion(const char* formSetID,
                                                               const zpXMLDOMNodeList& elements)
{
    const uint16_t templateVersion = GetFormSetTemplateVersion(formSetID);
    // 0 stands for a version that could not be told, so it must not match anything; the test on
    // number below excludes 0 in the file for the same reason.
    if (templateVersion == 0 || elements.GetCount() == 0)
        return std::string();
    for (uint16_t i = 0; i < elements.GetCount(); ++i) {
        auto* element = dynamic_cast<zpXMLDOMElement*>(elements.GetAt(i));
        if (!element)
            continue;
        const uint16_t number = GetRequiredAttribute(element, "version").ToUShort();
        if (number != 0 && number == templateVersion)
            return FirstChildVersion(element);
    }
    return std::string();
}

// The number is read from a form set made for this purpose in a temporary entity, so a call is not
// cheap and changes the list's current entity.
uint16_t zfeEFConversionFacade::GetFormSetTemplateVersion(const char* formSetID)
{
    zccEntityList* list = EntityList();
    if (!list || formSetID == nullptr)
        return 0;
    // The list is left without a current entity, whichever was current before.
    zpError error(0);
    auto entity = std::make_unique<zccEntity>(error, list, nullptr);
    if (error.IsError())
        error.Throw();
    list->SetCurrentEntity(entity.get());
    // An id without a template fails here (520), like any other failure to make the form set.
    auto* formSet = new zccValueFormSet(error, entity.get(), zpString(formSetID), std::string());
    if (error.IsError()) {
        // The list must let go of the entity before the exception destroys it.
        list->SetCurrentEntity(nullptr);
        error.Throw();
    }
    entity->SetCurrentFormSet(formSet);
    const uint16_t version = formSet->GetFormSetTemplate()->GetTemplateNumber();
    // Undone in reverse order before the entity goes, so that neither the entity nor the list
    // keeps a pointer to what is about to end.
    entity->SetCurrentFormSet(nullptr);
    list->SetCurrentEntity(nullptr);
    return version;
}

zpString zfeEFConversionFacade::GetRequiredAttribute(const zpXMLDOMElement* element, const char* name)
{
    // A null element gives an empty value, while a missing attribute is raised with its name as
    // the message.
    if (!element)
        return zpString();
    const zpXMLDOMAttribute* attribute = element->GetAttributes().Find(zpString(name));
    if (!attribute)
        throw Exception(kErrMissingAttribute, name);
    return attribute->GetValue();
}

// ---- the conversion list ----

std::unique_ptr<zefFormSetHolder> zfeEFConversionFacade::FindOrLoadFormSet(zpError& rError, zccEntity* entity,
                                                                          const zpString& name)
{
    rError = zpError(0);
    auto holder = std::make_unique<zefFormSetHolder>();
    if (!entity)
        return nullptr;
    // A form set already in memory is lent and not owned by the holder, so it survives the holder.
    // It is preferred over loading the stored one again.
    if (auto* found = dynamic_cast<zccFormSet*>(entity->FindFormSetByID(name))) {
        holder->mFormSet = found;
        return holder;
    }
    zccFormSetInfoList infos;
    entity->ReadFormSetInfoList(rError, infos);
    zccFormSetInfo* info = rError.IsOK() ? infos.FindByName(name) : nullptr;
    // Null without an error means that the return has no such form set; with rError set, reading
    // the directory failed. Callers have to look at both.
    if (!info)
        return nullptr;
    zccFormSetBase* loaded = entity->LoadFormSets(rError, info, nullptr, 1, 1, 0);
    if (rError.IsError() || !loaded)
        return nullptr;
    holder->mFormSet = dynamic_cast<zccFormSet*>(loaded);
    if (!holder->mFormSet) {
        // The loaded object is of another kind and no holder will own it, so it is deleted here.
        delete loaded;
        return nullptr;
    }
    // Loaded for this question alone: deleted with the holder.
    holder->mOwns = 1;
    return holder;
}

// Asks the template first and the return second: a template without the IDs answers false without
// loading the form set. Errors from the template or the selection are raised, but a form set that
// cannot be found or loaded counts as not checked.
bool zfeEFConversionFacade::IsEFileChecked(zccEntity* entity, const zpString& name)
{
    zccEntityList* list = entity ? entity->GetEntityList() : nullptr;
    zctFormSetList* templates = list ? list->GetFormSetTemplateList() : nullptr;
    zctFormSet* formSetTemplate = templates ? templates->FindFormSet(name.GetText()) : nullptr;
    if (!formSetTemplate)
        return false;
    zefFormSetInfo info(formSetTemplate);
    zpError error(0);
    const uint8_t has = info.HasElfIDs(error);
    RaiseIfError(error, __LINE__);
    if (!has)
        return false;
    // Blank IDs of eight characters as starting values, which GetElfIDs is given to fill; its
    // answer of zero also means not checked.
    zctFormID form("        "), field("        ");
    const uint8_t read = info.GetElfIDs(error, form, field);
    RaiseIfError(error, __LINE__);
    if (!read)
        return false;
    std::unique_ptr<zefFormSetHolder> holder = FindOrLoadFormSet(error, entity, name);
    if (error.IsError() || !holder || !holder->mFormSet)
        return false;
    const uint32_t selection = zefConversion::GetFormSetSelection(error, holder->mFormSet);
    RaiseIfError(error, __LINE__);
    return selection == zefConversion::kSelected;
}

bool zfeEFConversionFacade::IsStateEstimatedSelected(zccEntity* entity, const zpString& name)
{
    zccEntityList* list = entity ? entity->GetEntityList() : nullptr;
    zctFormSetList* templates = list ? list->GetFormSetTemplateList() : nullptr;
    zctFormSet* formSetTemplate = templates ? templates->FindFormSet(name.GetText()) : nullptr;
    if (!formSetTemplate)
        return false;
    // A template that names no such field answers no whatever the return holds:
    // loading a large form set only to find that out is most of a conversion's time.
    try {
        zctFieldAddress address;
        if (!zAttNamedFieldAddressList::Lookup(formSetTemplate, 0, "StateEstimatedSelected", address))
            return false;
    } catch (...) {
        // The form set's own look-up decides.
    }
    zpError error(0);
    std::unique_ptr<zefFormSetHolder> holder = FindOrLoadFormSet(error, entity, name);
    if (error.IsError() || !holder || !holder->mFormSet)
        return false;
    // A selection value of 0 read without an error is the yes of this question; a failed read
    // answers no.
    return zefConversion::GetStateEstimatedSelection(error, holder->mFormSet) == 0 && error.IsOK();
}

// Writes its findings into the entity's own conversion list object rather than returning them.
// BuildConversionList picks them up from there, just as it does with a list that was stored with
// the return.
void zfeEFConversionFacade::BuildCheckBoxConversionList(zccEntity* entity, const std::string& restriction)
{
    zpError error(0);
    zefEntityConversionList* names = zefEntityConversionList::GetForEntity(error, entity);
    if (error.IsError() || !names)
        return;
    // Names left in the list by an earlier use would otherwise be converted as well.
    names->Clear();
    zccFormSetInfoList infos;
    entity->ReadFormSetInfoList(error, infos);
    // A failure ends the walk; what was found stays.
    try {
        for (uint16_t i = 0; error.IsOK() && i < infos.GetCount(); ++i) {
            const zccFormSetInfo* info = infos.GetAt(i);
            if (!info)
                continue;
            const std::string name = info->GetName().GetText();
            // A restriction must equal the whole form set name; an empty one lets every form set
            // through to the check.
            if (!restriction.empty() && restriction != name)
                continue;
            if (IsEFileChecked(entity, info->GetName()))
                names->Add(error, name);
        }
    } catch (...) {
    }
}

zfeEFConversionFacade::EntryList zfeEFConversionFacade::BuildConversionList(const Options& options,
                                                                           const std::vector<uint8_t>& plain,
                                                                           zpString& firstFormSet)
{
    return BuildConversionList(options, plain.data(), uint32_t(plain.size()), firstFormSet);
}

zfeEFConversionFacade::EntryList zfeEFConversionFacade::BuildConversionList(const Options& options,
                                                                           const uint8_t* plain, uint32_t size,
                                                                           zpString& firstFormSet)
{
    EntryList entries;
    zccEntityList* list = EntityList();
    if (!list)
        throw Exception(kErrNoEntityListForRun, "Error: NULL entity list for form engine.");
    // The bytes are opened as an entity of their own for the length of this method. The conversion
    // later reads them through another stream.
    TemporaryEntity temporary(list, plain, size, __LINE__);
    zccEntity* entity = temporary.Get();
    zpError error(0);
    zccFormSetInfoList infos;
    entity->ReadFormSetInfoList(error, infos);
    RaiseIfError(error, __LINE__);
    firstFormSet.Assign("");
    if (const zccFormSetInfo* first = infos.GetNthKindBit0(0))
        firstFormSet.Assign(first->GetName().GetText());
    const bool suppressFederal = GetBoolOption(options, "SuppressAppendFed");
    auto add = [&](const zpString& name) {
        auto entry = std::make_unique<zefConversionListEntry>();
        entry->mFormSetID.Assign(name.GetText());
        // The federal return is the companion that is not appended.
        entry->mCompanionOff = suppressFederal ? 1 : 0;
        // May load the form set, unless its template already rules the answer out.
        entry->mStateEstimated = IsStateEstimatedSelected(entity, name) ? 1 : 0;
        entries.push_back(std::move(entry));
    };
    // Takes the form sets in directory order and returns here: the check boxes, the stored list
    // and the "ErrorIfNotStripped" test play no part.
    if (GetBoolOption(options, "ConvertAll")) {
        for (uint16_t i = 0; i < infos.GetCount(); ++i)
            if (const zccFormSetInfo* info = infos.GetAt(i))
                add(info->GetName());
        return entries;
    }
    // Two sources for the names: the check boxes of the return, or the list stored with it as a
    // persistent object, which has to be loaded before it can be found below.
    if (GetBoolOption(options, "UseEFCheckBoxes")) {
        BuildCheckBoxConversionList(entity, GetOption(options, "RestrictToFormset"));
    } else {
        entity->LoadPersistentObjects(error, nullptr);
        RaiseIfError(error, __LINE__);
    }
    if (GetBoolOption(options, "ErrorIfNotStripped")) {
        zpMoveableArrayList& objects = entity->GetPersistentObjectList();
        for (uint16_t i = 0; i < objects.GetCount(); ++i) {
            auto* object = dynamic_cast<zccPersistentBase*>(static_cast<zpBase*>(objects.GetAt(i)));
            if (!object)
                continue;
            const uint16_t id = object->GetClassID();
            // The conversion list itself and two further class IDs are tolerated; one object of
            // another class ends the run.
            if (id != zefEntityConversionList::kClassID && id != 326 && id != 1119)
                Coded(kErrNotStripped, __LINE__, "Input not compressed. Extra Persistent Objects detected.").Throw();
        }
    }
    // Without such an object the entries stay empty, which ConvertEntity reports as nothing
    // selected. A listed name that the directory does not hold is raised instead of skipped.
    if (auto* names = dynamic_cast<zefEntityConversionList*>(
            entity->FindPersistentObject(zefEntityConversionList::kClassID))) {
        for (const std::string& name : names->GetList()) {
            const zccFormSetInfo* info = infos.FindByName(zpString(name.c_str()));
            if (!info)
                Coded(kErrFormSetMissing, __LINE__, "The form set to convert is not in the input: " + name).Throw();
            add(info->GetName());
        }
    }
    return entries;
}

// ---- the conversion log ----

std::string zfeEFConversionFacade::GetStatusMessage(const zefStatus* status)
{
    if (!status)
        return std::string();
    // A code without a text here, such as 0, gives an empty string, and FillResults then leaves
    // the message null. For 20 and 21 the text is the printed error that the status carries.
    switch (status->mStatus) {
    case 1: return "Electronic Filing not supported for this formset.";
    case 2: return "Electronic Filing option was not selected.";
    case 3: return "Cannot find the specified formset.";
    case 4: return "Cannot load the converter.";
    case 5: return "Input failed final review.";
    case 6: return "Associated Federal portion of input failed final review.";
    case 7: return "The input and its associated Federal portion failed final review.";
    case 8: return "Required calculations were not performed on the input.";
    case 10: return "Could not determine the value for the primary Social Security Number.";
    case 11: return "The primary Social Security Number did not have exactly 9 numbers.";
    case 15: return "Too many lines for a statement to be electronically filed.";
    case 16: return "Total number of statement lines is too large to be electronically filed.";
    case 17: return "Total number of statements is too large to be electronically filed.";
    case 18: return "Total number of characters for a single statement line is too large to be electronically filed.";
    case 19: return status->mMessage.GetText();
    case 20:
    case 21: {
        std::ostringstream out;
        status->mError.Print(out, "\n");
        return out.str();
    }
    default: return std::string();
    }
}

bool zfeEFConversionFacade::HasFailedStatus(const StatusList& statuses)
{
    for (const auto& status : statuses)
        if (status && status->mStatus > 2)
            return true;
    return false;
}

void zfeEFConversionFacade::PrepareLogFile(const Options& options)
{
    const std::string path = GetOption(options, "LogFile");
    if (path.empty())
        return;
    // Opened and closed again just to learn before the run whether it can be opened.
    // "AppendToLogFile" matters here alone, because WriteLogEntry opens the file for appending.
    const int fd = fvplatform::OpenLogFile(path.c_str(), GetBoolOption(options, "AppendToLogFile"));
    if (fd < 0)
        throw Exception(kErrEmptyInput, "Cannot open log file: " + path + "\n");
    ::close(fd);
}

void zfeEFConversionFacade::WriteLogEntry(const Options& options, const zpString& formSet, uint32_t code,
                                          const char* message)
{
    const std::string path = GetOption(options, "LogFile");
    if (path.empty())
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char date[32] = "";
    if (::localtime_r(&now, &local) != nullptr)
        std::strftime(date, sizeof date, "%a %b %e %H:%M:%S %Y", &local);
    std::string entry = "[Conversion Log Entry]\n";
    entry += std::string("\tDate:    ") + date + "\n";
    const std::string id = GetOption(options, "ConversionID");
    if (!id.empty())
        entry += "\tID:      " + id + "\n";
    entry += std::string("\tFormSet: ") + formSet.GetText() + "\n";
    entry += std::string("\tStatus:  ") + (code == 0 ? "SUCCESS" : "FAILED") + "\n";
    // Code and message are written for failures only. A null message leaves its line out, as for
    // the statuses 20 and 21.
    if (code != 0) {
        entry += "\tCode:    " + std::to_string(code) + "\n";
        if (message)
            entry += std::string("\tMessage: ") + message + "\n";
    }
    entry += "\n";
    // No SSN or EIN reaches the log whole.
    zpMaskDigitRuns(entry);
    const int fd = fvplatform::OpenLogFile(path.c_str(), true);
    if (fd < 0)
        return;
    size_t done = 0;
    // A single write may take only part of the entry, so the rest is sent again from done onwards.
    // An error ends the loop quietly: a log that cannot be written does not fail the conversion.
    while (done < entry.size()) {
        const ssize_t n = ::write(fd, entry.data() + done, entry.size() - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
}

void zfeEFConversionFacade::LogStatus(const Options& options, const zefStatus& status, bool suppressKind3)
{
    // Status 1 leaves no entry, and 3 leaves one unless the caller suppresses it. For 20 and 21
    // the code of the carried error is logged in place of the status number.
    switch (status.mStatus) {
    case 0:
        WriteLogEntry(options, status.mFormSetID, 0, nullptr);
        break;
    case 1:
        break;
    case 3:
        if (!suppressKind3)
            WriteLogEntry(options, status.mFormSetID, 3, status.mMessage.GetText());
        break;
    case 20:
    case 21:
        WriteLogEntry(options, status.mFormSetID, status.mError.GetCode(), nullptr);
        break;
    default:
        WriteLogEntry(options, status.mFormSetID, status.mStatus, status.mMessage.GetText());
        break;
    }
}

bool zfeEFConversionFacade::IsFlaggedFormSet(zpError& rError, zctFormSet* formSetTemplate, bool& flagged)
{
    // Returns the flag as well as setting it. Without a template it is false and no error is set.
    rError = zpError(0);
    flagged = false;
    if (!formSetTemplate)
        return false;
    zefFormSetInfo info(formSetTemplate);
    flagged = info.TestFlag14(rError) != 0;
    return flagged;
}

zpError zfeEFConversionFacade::LogResults(const Options& options, const StatusList& statuses, size_t primary,
                                          const zpString& firstFormSet)
{
    // True as soon as one status differs from 3. With the statuses 0 and 3 the form set not found
    // is left out of the log; if all are 3, they are logged.
    bool suppress = false;
    for (const auto& status : statuses)
        if (status && status->mStatus != 3)
            suppress = true;
    // A single status of at most 2 for a flagged template adds a success entry for the first form
    // set of the return, unless the status is about that one already.
    if (statuses.size() == 1 && statuses[0] && statuses[0]->mStatus <= 2) {
        zpError error(0);
        bool flagged = false;
        IsFlaggedFormSet(error, statuses[0]->mFormSetTemplate, flagged);
        if (flagged && std::string(statuses[0]->mFormSetID.GetText()) != firstFormSet.GetText())
            WriteLogEntry(options, firstFormSet, 0, nullptr);
    }
    // The primary status is logged first and the others follow in their order; the loop passes
    // over the primary one so that it does not appear twice.
    if (primary < statuses.size() && statuses[primary])
        LogStatus(options, *statuses[primary], suppress);
    if (statuses.size() > 1)
        for (size_t i = 0; i < statuses.size(); ++i)
            if (i != primary && statuses[i])
                LogStatus(options, *statuses[i], suppress);
    return zpError(0);
}

void zfeEFConversionFacade::LogError(const Options& options, const zpString& formSet, const zpError& error)
{
    WriteLogEntry(options, formSet, error.GetCode(), nullptr);
}

void zfeEFConversionFacade::LogElapsedTime(std::ostream& out, const std::string& label, long start, long end)
{
    const double elapsed = double(end - start) / 1000.0 * 1000.0;
    // Start and end are milliseconds from ProcessorMs: 100 and 350 with the label "import" are
    // written as 250ms.
    out << "<ET>" << label << ": " << elapsed << "ms</ET>" << std::endl;
}

void zfeEFConversionFacade::LogElapsedTime(const std::string& label, long start, long end)
{
    LogElapsedTime(std::cerr, label, start, end);
}

zfeEFConversionFacade::Exception::Exception(int32_t code, std::string message)
    : mRecord(std::make_unique<Record>(Record{code, std::move(message)}))
{
}

// A copy gets a record of its own, so that copies made while the exception travels do not depend
// on the first one's life.
zfeEFConversionFacade::Exception::Exception(const Exception& other) : mRecord(std::make_unique<Record>(*other.mRecord))
{
}

zfeEFConversionFacade::Exception& zfeEFConversionFacade::Exception::operator=(const Exception& other)
{
    // The new record is made before the old one is dropped, so a failed allocation leaves this
    // object as it was.
    if (this != &other)
        mRecord = std::make_unique<Record>(*other.mRecord);
    return *this;
}

zfeEFConversionFacade::Exception::~Exception() = default;

std::string zfeEFConversionFacade::StandardText(const zpError& error, const char* file, unsigned line)
{
    std::ostringstream out;
    out << "Error: " << error.GetCode() << ". Generated by: " << file << " at line: " << line << "\n";
    error.Print(out, "\n");
    return out.str();
}

void zfeEFConversionFacade::Raise(const zpError& error, unsigned line)
{
    // Does not return. The text is built before the throw, so the exception does not refer to the
    // error object.
    throw Exception(static_cast<int32_t>(error.GetCode()), StandardText(error, kThisFile, line));
}

void zfeEFConversionFacade::Decompress(uint32_t length, const uint8_t* bytes, std::vector<uint8_t>& out)
{
    // Emptied first, so a failed expansion leaves no bytes of an earlier call behind.
    out.clear();
    const PlainBytes plain = Expand(length, bytes);
    // Copied into the caller's vector, so that the expansion block goes back to the spare when
    // plain ends.
    out.assign(plain.data(), plain.data() + plain.size());
}

zosStream* zfeEFConversionFacade::OpenEncryptedInput(const std::vector<uint8_t>& bytes)
{
    // The caller owns the stream and has to delete it; an empty vector gives null, which callers
    // must expect.
    return OpenEncrypted(bytes.data(), bytes.size());
}
