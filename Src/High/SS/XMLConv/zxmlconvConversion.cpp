// The XML conversion driver, its requests and their outputs.
#include "Src/High/SS/XMLConv/zxmlconvConversion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "Platform/Win32/Win32File.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/EFConv/EFilingCommon.h"
#include "Src/High/SS/XMLConv/zxmlconvCodeSection.h"
#include "Src/High/SS/XMLConv/zxmlconvZLibFStream.h"
#include "Src/High/SS/XMLConv/zxmlconvZLibOMStream.h"
#include "Src/Low/AT/XMLConv/zxmlAttBank.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Turns a list of form sets into XML outputs and reports a status per request. Drive opens an
// output for every entry it does not skip, wraps it in a request and has zxmlconvRunRequests work
// through them until one returns an error. Files are then committed, statuses filled and memory
// buffers handed back, in that order, because a failed commit must still show in its status. Form
// set data reaches the output's stream through zxmlconvCodeSection or, for dual payload form sets,
// zefDualPayload::Build. Files grow under a temporary name, which Discard removes unless Commit
// has renamed it.
static const char kThisFile[] = "Src/High/SS/XMLConv/zxmlconvConversion";

namespace {

constexpr uint32_t kGrowStep = 65536;

// The line is a parameter because __LINE__ written in here would name this helper instead of the
// place that failed.
zpError Raise(Error_t_t code, uint32_t line, const char* text = nullptr)
{
    return zpRaisedError(code, kThisFile, line, true, text);
}

// A plain output file over a descriptor of ours.
class FileOStream : public zosStream {
public:
    // Takes over fd: Close, or the destructor through it, closes the descriptor. The name is the
    // one the output is meant for, not that of the temporary file.
    FileOStream(zpError& rError, int fd, const std::string& name)
        : zosStream(rError, kBinary | kOutput), mFd(fd), mName(name.c_str())
    {
    }
    // Closing has to happen in this destructor: once it has finished, a flush could no longer
    // reach this class's RawWrite.
    ~FileOStream() override { Close(); }

    zpError SetPosition(uint32_t) override { return Raise(30, __LINE__); }
    // Counts the bytes write() has accepted, so bytes still waiting in the stream's buffer are not
    // included.
    uint32_t GetPosition() override { return mWritten; }
    zpError GetName(zpString& name) override { return name.Assign(mName); }
    uint32_t RawRead(void*, uint32_t) override { return 0; }
    zpError RawWrite(const void* src, uint32_t count) override
    {
        const auto* bytes = static_cast<const uint8_t*>(src);
        // write() may accept less than it was given. With count 100 and a return of 60, the
        // pointer moves on 60 bytes and the next round offers the remaining 40. A call interrupted
        // by a signal is simply repeated.
        while (count > 0 && mFd >= 0) {
            ssize_t n = ::write(mFd, bytes, count);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // The failure is kept in mStatus as well as returned, because Close looks there to
                // decide whether the file is whole. A full disk gets its own code, 112.
                mStatus = Raise(errno == ENOSPC ? 112 : 107, __LINE__, "the output file could not be written");
                return mStatus;
            }
            bytes += n;
            count -= uint32_t(n);
            mWritten += uint32_t(n);
        }
        return zpError(0);
    }
    // Writes what is buffered, flushes the file to disk and closes it.
    zpError Close()
    {
        // A second call finds no descriptor and gives the stored status again, so Commit, Discard
        // and the destructor can each close without knowing about the others.
        if (mFd < 0)
            return mStatus;
        // Flush must come before fsync, which covers just the bytes already passed to write(). The
        // descriptor is closed even when either of them failed.
        Flush();
        if (mStatus.IsOK() && ::fsync(mFd) != 0)
            mStatus = Raise(107, __LINE__, "the output file could not be flushed");
        ::close(mFd);
        mFd = -1;
        return mStatus;
    }

private:
    int mFd;
    zpString mName;
    uint32_t mWritten = 0;
};

// Opens a new private file beside host (its name plus a random suffix).
int MakeTemporary(const std::string& host, std::string& temporary)
{
    // mkostemp overwrites the six X characters in place, hence the writable data(). Staying in the
    // target's folder lets Commit use rename, which cannot cross file systems.
    temporary = host + ".XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    // An empty name tells Discard that there is no file to unlink.
    if (fd < 0)
        temporary.clear();
    return fd;
}

zpError CloseStream(zosStream* stream)
{
    // The two file streams have their own Close, so the type is looked up here. A memory stream or
    // a null pointer matches neither cast and counts as success, which lets Discard run again
    // after it has dropped the stream.
    if (auto* file = dynamic_cast<FileOStream*>(stream))
        return file->Close();
    if (auto* gz = dynamic_cast<zxmlconvZLibFStream*>(stream))
        return gz->Close();
    return zpError(0);
}

void WriteText(zosStream* stream, const char* text)
{
    *stream << text;
    stream->Flush();
}

}  // namespace

// ------------------------------------------------------------------ outputs

std::unique_ptr<zxmlconvOutput> zxmlconvOutput::OpenFile(zpError& rError, const std::string& path, bool compressed)
{
    // The constructor is private, which rules out make_unique. From here on an early return
    // destroys the object, and its destructor discards whatever exists by then.
    std::unique_ptr<zxmlconvOutput> out(new zxmlconvOutput());
    out->mPath = path;
    out->mHostPath = fvplatform::ToHostPath(path.c_str());
    out->mCompressed = compressed;
    if (out->mHostPath.empty()) {
        rError = Raise(145, __LINE__, "a path that was refused");
        return nullptr;
    }
    int fd = MakeTemporary(out->mHostPath, out->mTemporary);
    if (fd < 0) {
        rError = Raise(145, __LINE__, "the output file could not be created");
        return nullptr;
    }
    zpError error(0);
    if (compressed) {
        // The gzip stream creates its file itself, new and private.
        ::close(fd);
        ::unlink(out->mTemporary.c_str());
        // The stream is given a framework path, so the temporary host path is converted back
        // first.
        out->mStream = std::make_unique<zxmlconvZLibFStream>(error, zosStream::kOutput,
                                                             fvplatform::ToFrameworkPath(out->mTemporary).c_str());
    } else {
        out->mStream = std::make_unique<FileOStream>(error, fd, path);
    }
    // Discard closes the stream before removing the file; rError is set just on failure and
    // otherwise keeps the caller's value.
    if (error.IsError()) {
        out->Discard();
        rError = error;
        return nullptr;
    }
    return out;
}

std::unique_ptr<zxmlconvOutput> zxmlconvOutput::OpenMemory(zpError& rError, bool compressed)
{
    // Compressed memory is deflated in one piece when it is taken: the
    // deflating stream makes one zlib stream of each write it is given.
    std::unique_ptr<zxmlconvOutput> out(new zxmlconvOutput());
    zpError error(0);
    out->mStream = std::make_unique<zosOMStream>(error, kGrowStep, uint32_t(zosStream::kBinary | zosStream::kOutput));
    if (error.IsError()) {
        rError = error;
        return nullptr;
    }
    out->mCompressed = compressed;
    return out;
}

zxmlconvOutput::~zxmlconvOutput()
{
    // An output dropped without Commit is treated as failed, so leaving a scope early cleans up
    // its temporary file.
    if (!mDone)
        Discard();
}

zpError zxmlconvOutput::Commit()
{
    // Memory outputs have nothing to put in place and stay undone, so their stream remains
    // available to TakeBuffer. A repeated call does nothing.
    if (mDone || !IsFile())
        return zpError(0);
    // Set before the work starts: from here Commit removes the temporary file itself on failure,
    // and the destructor has nothing left to do.
    mDone = true;
    // Closing first writes out and syncs the content, so the rename cannot put a file with
    // unwritten data under the final name. If closing fails, the rename is skipped and an existing
    // target keeps its content.
    zpError error = CloseStream(mStream.get());
    if (error.IsOK() && ::rename(mTemporary.c_str(), mHostPath.c_str()) != 0)
        error = Raise(107, __LINE__, "the output file could not be put in place");
    if (error.IsError()) {
        ::unlink(mTemporary.c_str());
        return error;
    }
    // The rename reaches the disk with its folder.
    std::string folder = mHostPath.substr(0, mHostPath.find_last_of('/') + 1);
    // For "/a/b.xml" the folder is "/a/". A name without a slash gives find_last_of's npos, which
    // plus one wraps to 0, so the folder is empty and "." is opened. Failure in this step does not
    // change the result, as the file is already in place.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return error;
}

void zxmlconvOutput::Discard()
{
    // May also be called after Commit, as the request's destructor does. The stream is then closed
    // already and the rename has taken the temporary name away, so the target is not touched.
    mDone = true;
    if (!IsFile())
        return;
    CloseStream(mStream.get());
    mStream.reset();
    if (!mTemporary.empty())
        ::unlink(mTemporary.c_str());
}

zosExpandableBuffer* zxmlconvOutput::TakeBuffer()
{
    // Works on memory outputs alone. Bytes still held in the stream's buffer would be missed,
    // which is why zxmlconvRunRequest flushes the output before it returns.
    auto* plain = IsFile() ? nullptr : dynamic_cast<zosOMStream*>(mStream.get());
    if (!plain)
        return nullptr;
    // The unique_ptr frees the plain bytes once the deflated copy exists; without compression,
    // release passes them straight to the caller.
    std::unique_ptr<zosExpandableBuffer> bytes(plain->DetachBuffer());
    if (!mCompressed || !bytes)
        return bytes.release();
    zpError error(0);
    zxmlconvZLibOMStream deflated(error);
    if (error.IsOK())
        error = deflated.RawWrite(bytes->GetData(), bytes->GetLength());
    // A failed deflate gives null, the same answer as a file output, and no error code.
    return error.IsOK() ? deflated.DetachBuffer() : nullptr;
}

// ----------------------------------------------------------------- requests

zxmlconvConversionRequest::zxmlconvConversionRequest(zccEntity* entity, zccEntityList* list,
                                                     const zpString& formSetID,
                                                     std::unique_ptr<zxmlconvOutput> output, uint32_t kind,
                                                     zefConversionListEntry* companion, uint32_t reserved)
    : mEntityList(list), mOutput(std::move(output)), mFormSetID(formSetID), mKind(kind), mReserved(reserved),
      mEntity(entity), mEntityGiven(1), mCompanion(companion)
{
    // A first value only: Drive replaces it with the entry's own mark, and zxmlconvRunRequest may
    // set it again from the form set.
    mCompanionWanted = companion ? 1 : 0;
}

zxmlconvConversionRequest::zxmlconvConversionRequest(zosStream* source, zccEntityList* list,
                                                     const zpString& formSetID,
                                                     std::unique_ptr<zxmlconvOutput> output, uint32_t kind,
                                                     zefConversionListEntry* companion, uint32_t reserved)
    : mSource(source), mEntityList(list), mOutput(std::move(output)), mFormSetID(formSetID), mKind(kind),
      mReserved(reserved), mCompanion(companion)
{
    // mEntityGiven stays 0 in this variant, which makes zxmlconvRunRequest build a temporary
    // entity over the source stream.
    mCompanionWanted = companion ? 1 : 0;
}

zxmlconvConversionRequest::~zxmlconvConversionRequest()
{
    // Discard is called on committed outputs too, where it finds no temporary file left. Both
    // files of a request that was not committed go together.
    if (mCompanionFile)
        mCompanionFile->Discard();
    if (mOutput)
        mOutput->Discard();
}

zosStream* zxmlconvConversionRequest::GetOutputStream() const { return mOutput ? mOutput->GetStream() : nullptr; }

void zxmlconvConversionRequest::SetResult(uint32_t code, const zpString& message, const zpError& error)
{
    mResultCode = code;
    mMessage.Assign(message);
    mError = error;
}

// ----------------------------------------------------------------- the run

uint32_t zxmlconvStatusCode(uint32_t resultCode)
{
    // Maps a request's result to the status shown to the caller. zxmlconvRunRequest sets 0, 2, 3,
    // 8 or 9: 3 and 9 become 21, and 8 becomes 19. An interrupted request's 2 would fall to the
    // default and look like success, so Drive handles it before calling here.
    switch (resultCode) {
    case 1:
        return 1;
    case 3:
    case 9:
        return 21;
    case 4:
        return 3;
    case 5:
        return 4;
    case 6:
        return 8;
    case 7:
        return 9;
    case 8:
        return 19;
    default:
        return 0;
    }
}

bool zxmlconvNeedsCompanion(zccFormSet* formSet) { return zefFormSetHasAddressedField(formSet, 2198); }

std::string zxmlconvCompanionFileName(const std::string& path)
{
    // Both separators count. In "out.d/ret.xml" the last component starts at 6 and the dot is at
    // 9, giving "out.d/ret_FD.xml". In "out.d/ret" the dot at 3 lies before the start at 6, so it
    // belongs to the folder and the result is empty.
    size_t start = path.find_last_of("\\/");
    start = start == std::string::npos ? 0 : start + 1;
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot <= start)
        return "";
    return path.substr(0, dot) + "_FD" + path.substr(dot);
}

namespace {

// The dual payload of the listed form sets into out; 11632 with the reason.
void BuildDualPayload(zpError& rError, zpString& message, zccEntity* entity, std::vector<zpString> ids,
                      zosStream* out)
{
    // ids is a copy, so sorting leaves the caller's list alone. The payload order follows the text
    // of the IDs and not the order in which they were collected.
    std::sort(ids.begin(), ids.end(),
              [](const zpString& a, const zpString& b) { return std::string(a.GetText()) < b.GetText(); });
    try {
        if (!out)
            throw zpExceptionBase(6, kThisFile, __LINE__, true);
        // Neither delimiter nor compression: the XML output carries the FormML as it is.
        zpError built(0);
        zefDualPayload::Build(built, entity, ids, *out, false, false, &message);
        // The returned error is thrown so that it shares one handler with a missing stream and
        // with exceptions that Build raises itself.
        if (built.IsError())
            throw zpExceptionBase(built.GetCode(), kThisFile, __LINE__, true);
    } catch (const zpExceptionBase& e) {
        // For a form set that is not ready, the message is left as it stands. Any other code is
        // appended to it, so code 107 adds "Error: 107". Both cases end in
        // kefErrConversionRefused, which becomes result 8.
        if (e.GetErrorCode() != kefErrNotReady) {
            std::string text = std::string(message.GetText()) + "Error: " + std::to_string(e.GetErrorCode());
            message.Assign(text.c_str());
        }
        rError = Raise(kefErrConversionRefused, __LINE__, "the dual payload could not be built");
    }
}

// Readiness of a kind-0 form set: false (with the message) when it is refused.
bool Ready(zccFormSet* formSet, zpString& message)
{
    zpError check(0);
    zpString text;
    bool tooLarge = zefHasTooLargeAmounts(check, formSet, &text);
    // An error of the check itself also counts as a refusal; its code is dropped and the text,
    // which may be empty, becomes the message.
    if (!tooLarge && check.IsOK())
        return true;
    message.Assign(text);
    return false;
}

// Runs one code section on a form set into out, or into a scratch memory
// stream for a form set whose payload is built apart; the interpreter's
// message on error (or always).
zpError RunSection(zccFormSet* formSet, bool scratch, zosStream* out, zxmlconvInterruptCheck check,
                   zpString& message, bool messageAlways)
{
    zpError error(0);
    std::unique_ptr<zosOMStream> memory;
    // The conversion code runs even though its bytes are thrown away with this stream, so its
    // errors and its message still reach the request.
    if (scratch)
        memory = std::make_unique<zosOMStream>(error, kGrowStep, uint32_t(zosStream::kBinary | zosStream::kOutput));
    zxmlconvCodeSection section(error, check);
    if (error.IsError())
        return error;
    section.Run(error, formSet, scratch ? memory.get() : out);
    // The section is local to this call, so the message has to be taken before it goes. Companion
    // runs ask for it on error alone, which keeps the main form set's message after a clean run.
    if (messageAlways || error.IsError())
        message.Assign(section.GetInterpreter().GetMessage());
    return error;
}

}  // namespace

zpError zxmlconvRunRequest(zxmlconvConversionRequest& request, zxmlconvInterruptCheck check)
{
    // Set before anything can fail, so that Drive can tell a request that failed from one that was
    // never reached.
    request.mRan = true;
    zpError error(0);
    zpString message;
    std::unique_ptr<zccEntity> temporary;
    zccEntity* entity = request.GetEntity();
    zccFormSet* formSet = nullptr;
    zccFormSet* companion = nullptr;
    uint16_t loaded = 0, companionLoaded = 0;
    zosStream* output = request.GetOutputStream();
    bool refused = false;
    if (!request.IsEntityGiven()) {
        // The source stream is attached to an entity that lives for this call alone; it is
        // detached again at the end, after the form sets loaded from it are deleted.
        temporary = std::make_unique<zccEntity>(error, request.GetEntityList(), nullptr);
        if (error.IsOK())
            temporary->AttachStream(error, request.GetSourceStream());
        entity = temporary.get();
    }
    // loaded reports whether this call has to delete the form set afterwards. One that was already
    // in the entity must survive.
    if (error.IsOK())
        formSet = zxmlconvFindFormSet(error, entity, request.GetFormSetID(), loaded);
    if (error.IsOK() && !formSet)
        error = Raise(530, __LINE__, "the form set to convert is not in the entity");
    // Kind 3 keeps the caller's mark. For the others a missing mark is worked out from the form
    // set. With mCompanionOff set the new value has no effect, since NeedsCompanion stays false.
    if (error.IsOK() && request.GetKind() != 3 && (!request.mCompanionWanted || request.mCompanionOff))
        request.mCompanionWanted = zxmlconvNeedsCompanion(formSet) ? 1 : 0;
    zefConversionListEntry* companionEntry = request.GetCompanionEntry();
    // A companion may be wanted without an entry to supply it, as for the primary entry itself.
    // The request then goes on without one.
    if (error.IsOK() && request.NeedsCompanion() && companionEntry) {
        companion = zxmlconvFindFormSet(error, entity, companionEntry->mFormSetID, companionLoaded);
        if (error.IsOK() && (!companion || !companion->GetFormSetTemplate()))
            error = Raise(530, __LINE__, "the companion form set is not in the entity");
    }
    if (error.IsOK() && !formSet->GetFormSetTemplate())
        error = Raise(4, __LINE__, "the form set has no template");
    // A refusal is kept apart from error because it fails this request without stopping those
    // after it.
    if (error.IsOK() && request.GetKind() == 0 && !Ready(formSet, message))
        refused = true;
    if (error.IsOK() && !refused) {
        uint32_t kind = request.GetKind();
        bool dual = (kind == 0 || kind == 3) && zefDualPayload::IsDualPayload(formSet);
        bool companionDual = (kind == 0 || kind == 3) && companion && zefDualPayload::IsDualPayload(companion);
        // When both form sets are dual, the payload of the main one is held back until it is known
        // whether they share a stream. Sharing gives one payload with both IDs; separate files get
        // one each.
        bool combined = dual && companionDual && request.NeedsCompanion();
        // The bank has to be chosen before a section runs and is put back to 0 after the companion
        // is finished.
        SelectXmlConversionBank(uint16_t(kind));
        error = RunSection(formSet, dual, output, check, message, true);
        if (dual && error.IsOK() && !combined)
            BuildDualPayload(error, message, entity, {formSet->GetFormSetID()}, output);
        if (error.IsOK() && request.NeedsCompanion() && companion) {
            // The main form set is already in the output by now. The refusal still gives result 8,
            // so Drive does not commit a file output.
            if (request.GetKind() == 0 && !Ready(companion, message)) {
                refused = true;
            } else {
                bool sameStream = true;
                if (request.mCompanionSeparate) {
                    std::string name = request.GetOutput() ? zxmlconvCompanionFileName(request.GetOutput()->GetPath()) : "";
                    zpError opened(0);
                    // The error from opening is not passed on: without a usable name or file, the
                    // companion goes into the main stream and the separate mark is cleared.
                    if (!name.empty())
                        request.mCompanionFile = zxmlconvOutput::OpenFile(opened, name, false);
                    if (request.mCompanionFile) {
                        sameStream = false;
                        zosStream* file = request.mCompanionFile->GetStream();
                        error = RunSection(companion, companionDual, file, check, message, false);
                        if (companionDual && error.IsOK()) {
                            // The main payload was held back above, so it is written to its own
                            // output here, ahead of the companion's.
                            if (combined)
                                BuildDualPayload(error, message, entity, {formSet->GetFormSetID()}, output);
                            if (error.IsOK())
                                BuildDualPayload(error, message, entity, {companion->GetFormSetID()}, file);
                        }
                        file->Flush();
                    } else {
                        request.mCompanionSeparate = 0;
                    }
                }
                if (sameStream) {
                    // A combined payload is a single document, so no delimiter goes in front of
                    // it. The order of the two IDs does not matter, as BuildDualPayload sorts
                    // them.
                    if (!combined)
                        WriteText(output, kxmlconvDelimiter);
                    error = RunSection(companion, companionDual, output, check, message, false);
                    if (companionDual && error.IsOK()) {
                        std::vector<zpString> ids{companion->GetFormSetID()};
                        if (combined)
                            ids.push_back(formSet->GetFormSetID());
                        BuildDualPayload(error, message, entity, ids, output);
                    }
                }
            }
        }
        SelectXmlConversionBank(0);
    }
    uint32_t code = 0;
    // The two ways to reach 8 differ. A readiness refusal returns 0 below and the run goes on,
    // while a refused dual payload returns its error and ends the run.
    if (refused)
        code = 8;
    else if (error.IsError())
        code = error.GetCode() == kxmlconvErrInterrupted      ? 2
               : error.GetCode() == kxmlconvErrNotInFormSetList ? 3
               : error.GetCode() == kefErrConversionRefused     ? 8
                                                                : 9;
    request.SetResult(code, message, refused ? zpError(zpExceptionBase(kefErrNotReady, "EFilingCommon.cpp", 29, true)) : error);
    // Passes buffered bytes on before Drive commits the file or takes the memory buffer.
    if (output)
        output->Flush();
    // Only form sets loaded by this call are deleted, and this has to happen while the entity
    // still has its stream.
    if (companionLoaded)
        delete companion;
    if (loaded)
        delete formSet;
    if (temporary)
        temporary->DetachStream();
    return refused ? zpError(0) : error;
}

zpError zxmlconvRunRequests(const std::vector<zxmlconvConversionRequest*>& requests, zxmlconvInterruptCheck check)
{
    // Requests after the failing one keep WasRun false, which Drive turns into status 20.
    for (zxmlconvConversionRequest* request : requests) {
        zpError error = zxmlconvRunRequest(*request, check);
        if (error.IsError())
            return error;
    }
    return zpError(0);
}

namespace {

zpError Drive(const std::vector<zefConversionListEntry*>& entries, std::vector<std::unique_ptr<zefStatus>>& statuses,
              zccEntity* entity, zosStream* source, zccEntityList* list, uint16_t compress,
              zxmlconvInterruptCheck check, uint16_t separateFile)
{
    zpError result(0);
    std::vector<std::unique_ptr<zxmlconvConversionRequest>> owned;
    std::vector<zxmlconvConversionRequest*> requests;
    std::vector<zefConversionListEntry*> origins;
    try {
        zefConversionListEntry* primary = nullptr;
        // With several primary entries the last one wins, and it becomes the companion offered to
        // the other entries.
        for (zefConversionListEntry* e : entries)
            if (e && e->mPrimary)
                primary = e;
        for (zefConversionListEntry* e : entries) {
            // A skipped primary entry gets no request and no status of its own but can still serve
            // as companion.
            if (!e || (e == primary && e->mSkipWhenPrimary))
                continue;
            std::unique_ptr<zxmlconvOutput> output;
            if (e->HasOutputPath()) {
                zpString path;
                e->mOutputPath->GetFullPath(path);
                output = zxmlconvOutput::OpenFile(result, path.GetText(), compress != 0);
            } else {
                output = zxmlconvOutput::OpenMemory(result, compress != 0);
            }
            // An output that cannot be made ends the driver: no status and no buffer for anyone.
            if (result.IsError()) {
                // Destroying the requests made so far discards their outputs, so no temporary
                // files stay behind.
                owned.clear();
                return result;
            }
            // A primary entry is not its own companion.
            zefConversionListEntry* companion = e == primary ? nullptr : primary;
            uint32_t kind = e->mKind ? 3 : 0;
            auto request = entity ? std::make_unique<zxmlconvConversionRequest>(entity, list, e->mFormSetID,
                                                                                std::move(output), kind, companion, 0)
                                  : std::make_unique<zxmlconvConversionRequest>(source, list, e->mFormSetID,
                                                                                std::move(output), kind, companion, 0);
            request->mOutputIsFile = e->HasOutputPath() ? 1 : 0;
            request->mCompanionOff = e->mCompanionOff;
            request->mCompanionWanted = e->mCompanionWanted;
            // A separate companion file needs a file output, no compression and separateFile equal
            // to exactly 1; otherwise the companion shares the main stream.
            request->mCompanionSeparate = request->mOutputIsFile && compress == 0 && separateFile == 1 ? 1 : 0;
            requests.push_back(request.get());
            owned.push_back(std::move(request));
            // requests, owned and origins grow together, so one index fits all three. Indexing
            // entries instead would go wrong after a skipped entry: with the first of three
            // skipped, requests[0] belongs to entries[1].
            origins.push_back(e);
        }
        if (result.IsOK() && !requests.empty())
            result = zxmlconvRunRequests(requests, check);
        // What the run reached is put in place; a request that failed or never ran leaves nothing.
        for (zxmlconvConversionRequest* r : requests) {
            if (!r->WasRun() || r->HasFailed() || !r->GetOutput())
                continue;
            zpError committed = r->GetOutput()->Commit();
            if (committed.IsOK() && r->mCompanionFile)
                committed = r->mCompanionFile->Commit();
            // A failed commit turns a finished request into result 9, hence status 21, while its
            // message is kept.
            if (committed.IsError())
                r->SetResult(9, r->GetMessage(), committed);
        }
        // A copy is needed because the loop may clear result. If the second of three requests
        // fails with result 9, the statuses are 0, 21 and 20: the second clears result, and the
        // third still finds the error here. The driver then returns 0, as the statuses carry the
        // failure.
        const zpError runError = result;
        zctFormSetList* templates = list ? list->GetFormSetTemplateList() : nullptr;
        for (size_t i = 0; i < requests.size(); ++i) {
            zxmlconvConversionRequest* r = requests[i];
            auto status = std::make_unique<zefStatus>();
            status->mFormSetID.Assign(r->GetFormSetID());
            status->mFormSetTemplate = templates ? templates->FindFormSet(r->GetFormSetID().GetText()) : nullptr;
            status->mFlags = 0;
            status->mMessage.Assign(r->GetMessage());
            // This branch leaves result alone, so the interruption can remain the driver's return
            // value.
            if (r->GetResultCode() == 2) {
                status->mStatus = 21;
                status->mError = Raise(kxmlconvErrInterruptedStatus, __LINE__);
            } else if (!r->WasRun() && runError.IsError()) {
                // Never converted: an earlier request failed.
                status->mStatus = 20;
                status->mError = runError;
            } else {
                status->mStatus = zxmlconvStatusCode(r->GetResultCode());
                status->mError = r->GetError();
                // A request that ran and whose output is whole keeps its 0 (issue #233): status 20 is
                // for requests never run (issue #102). A pending run error stays the driver's result
                // until a failed request's status reports it.
                if (status->mStatus != 0 || result.IsOK())
                    result = 0;
            }
            // Memory goes back to its entry whatever the result code, so the status tells whether
            // the bytes are complete.
            if (!r->IsOutputFile() && r->GetOutput()) {
                origins[i]->mMemoryResult.reset(r->GetOutput()->TakeBuffer());
            }
            statuses.push_back(std::move(status));
        }
    } catch (const zpExceptionBase& e) {
        // Statuses already added stay in the caller's list when an exception ends the loop.
        result = zpError(e);
    } catch (...) {
        result = Raise(3, __LINE__, "an unexpected failure");
    }
    // Reached after exceptions as well; the request destructors remove every temporary file that
    // was not committed.
    owned.clear();
    return result;
}

}  // namespace

zpError zxmlconvConvertEntity(const std::vector<zefConversionListEntry*>& entries,
                              std::vector<std::unique_ptr<zefStatus>>& statuses, zccEntity* entity,
                              zccEntityList* list, uint16_t compress, zxmlconvInterruptCheck check,
                              uint16_t separateFile)
{
    // The list may be null here, since the entity is given and Drive checks the list before
    // looking up templates.
    if (!entity)
        return Raise(6, __LINE__, "no entity to convert");
    return Drive(entries, statuses, entity, nullptr, list, compress, check, separateFile);
}

zpError zxmlconvConvertStream(const std::vector<zefConversionListEntry*>& entries,
                              std::vector<std::unique_ptr<zefStatus>>& statuses, zosStream* source,
                              zccEntityList* list, uint16_t compress, zxmlconvInterruptCheck check,
                              uint16_t separateFile)
{
    // The list is required in this variant because the temporary entity is built on it.
    if (!source || !list)
        return Raise(6, __LINE__, "no data stream or entity list");
    return Drive(entries, statuses, nullptr, source, list, compress, check, separateFile);
}
