// The XML conversion driver: the e-file conversion's list of form sets in,
// one status per form set out.
//
// Every list entry becomes a request with its own output: a file (plain or
// gzip-compressed) or memory (plain or deflated), handed back to the entry.
// Requests run one after another; the first that fails ends the run. A
// request converts its form set with the template's compiled conversion code
// and, when wanted, the companion form set (the list's primary entry) after
// it in the same stream behind "<>OVTDELIMITER<>", or in the "_FD" sibling
// file. Kind-0 requests are first checked for filing readiness.
//
// Conversion output holds personal data: an output file is written to a new
// private (0600) temporary file beside it and renamed over the named file
// only when its request succeeded, so a symbolic link at that name is
// replaced and never followed, and a failed or never-run request leaves no
// file it made and never removes one it did not make.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/EFConv/efConvList.h"
#include "Src/High/SS/XMLConv/zxmlconvCodeInterpreter.h"
#include "Src/Low/P/Primary/pBase.h"

class zccEntity;
class zccEntityList;
class zosStream;
class zxmlconvOutput;

// The companion's delimiter in a shared stream.
inline constexpr const char kxmlconvDelimiter[] = "<>OVTDELIMITER<>";
// The status error of an interrupted request.
inline constexpr Error_t_t kxmlconvErrInterruptedStatus = 11650;

class zxmlconvConversionRequest : public zpBase {
public:
    // The entity variant and the stream variant; the request owns output.
    zxmlconvConversionRequest(zccEntity* entity, zccEntityList* list, const zpString& formSetID,
                              std::unique_ptr<zxmlconvOutput> output, uint32_t kind,
                              zefConversionListEntry* companion, uint32_t reserved);
    zxmlconvConversionRequest(zosStream* source, zccEntityList* list, const zpString& formSetID,
                              std::unique_ptr<zxmlconvOutput> output, uint32_t kind,
                              zefConversionListEntry* companion, uint32_t reserved);
    // An output that was not committed is discarded: its temporary file goes.
    ~zxmlconvConversionRequest() override;

    void SetResult(uint32_t code, const zpString& message, const zpError& error);
    bool NeedsCompanion() const { return mCompanionWanted && !mCompanionOff; }
    // Code 9 with an error, or any other non-zero code.
    bool HasFailed() const { return mResultCode == 9 ? mError.IsError() : mResultCode != 0; }

    zosStream* GetSourceStream() const noexcept { return mSource; }
    zccEntityList* GetEntityList() const noexcept { return mEntityList; }
    zccEntity* GetEntity() const noexcept { return mEntity; }
    zosStream* GetOutputStream() const;
    zxmlconvOutput* GetOutput() const noexcept { return mOutput.get(); }
    const zpString& GetFormSetID() const noexcept { return mFormSetID; }
    uint32_t GetKind() const noexcept { return mKind; }
    uint32_t GetReserved() const noexcept { return mReserved; }
    uint32_t GetResultCode() const noexcept { return mResultCode; }
    const zpString& GetMessage() const noexcept { return mMessage; }
    const zpError& GetError() const noexcept { return mError; }
    bool IsEntityGiven() const noexcept { return mEntityGiven != 0; }
    zefConversionListEntry* GetCompanionEntry() const noexcept { return mCompanion; }
    bool IsOutputFile() const noexcept { return mOutputIsFile != 0; }
    bool WasRun() const noexcept { return mRan; }

    uint8_t mOutputIsFile = 0;
    uint8_t mCompanionOff = 0;
    uint8_t mCompanionWanted = 0;
    uint8_t mCompanionSeparate = 0;
    bool mRan = false;
    // The "_FD" sibling of a file output, when one was made.
    std::unique_ptr<zxmlconvOutput> mCompanionFile;

private:
    zosStream* mSource = nullptr;
    zccEntityList* mEntityList;
    std::unique_ptr<zxmlconvOutput> mOutput;
    zpString mFormSetID;
    uint32_t mKind;
    uint32_t mReserved;
    uint32_t mResultCode = 0;
    zpString mMessage;
    zpError mError{Error_t_t(0)};
    zccEntity* mEntity = nullptr;
    uint8_t mEntityGiven = 0;
    zefConversionListEntry* mCompanion;
};

// One output of a request: a memory stream (plain or deflated) or a file
// written to a private temporary file beside its name.
class zxmlconvOutput {
public:
    // A file output on the framework path; compressed writes gzip.
    static std::unique_ptr<zxmlconvOutput> OpenFile(zpError& rError, const std::string& path, bool compressed);
    static std::unique_ptr<zxmlconvOutput> OpenMemory(zpError& rError, bool compressed);
    ~zxmlconvOutput();
    zxmlconvOutput(const zxmlconvOutput&) = delete;
    zxmlconvOutput& operator=(const zxmlconvOutput&) = delete;

    zosStream* GetStream() const noexcept { return mStream.get(); }
    bool IsFile() const noexcept { return !mPath.empty(); }
    // The framework path the output is for (empty for memory).
    const std::string& GetPath() const noexcept { return mPath; }
    // Closes the file and renames it into place; the first failure is the result.
    zpError Commit();
    // Closes and removes the temporary file (nothing for memory).
    void Discard();
    // A memory output's bytes (the caller owns them); null for a file.
    zosExpandableBuffer* TakeBuffer();

private:
    zxmlconvOutput() = default;

    std::unique_ptr<zosStream> mStream;
    std::string mPath;      // framework path of the target
    std::string mHostPath;  // its host path
    std::string mTemporary; // host path of the temporary file
    bool mCompressed = false;
    bool mDone = false;
};

zpError zxmlconvConvertEntity(const std::vector<zefConversionListEntry*>& entries,
                              std::vector<std::unique_ptr<zefStatus>>& statuses, zccEntity* entity,
                              zccEntityList* list, uint16_t compress, zxmlconvInterruptCheck check,
                              uint16_t separateFile);
zpError zxmlconvConvertStream(const std::vector<zefConversionListEntry*>& entries,
                              std::vector<std::unique_ptr<zefStatus>>& statuses, zosStream* source,
                              zccEntityList* list, uint16_t compress, zxmlconvInterruptCheck check,
                              uint16_t separateFile);
// Runs the requests in order; the first error ends the loop and is the result.
zpError zxmlconvRunRequests(const std::vector<zxmlconvConversionRequest*>& requests, zxmlconvInterruptCheck check);
zpError zxmlconvRunRequest(zxmlconvConversionRequest& request, zxmlconvInterruptCheck check);
// The status of a request's result code.
uint32_t zxmlconvStatusCode(uint32_t resultCode);
// True when the form set has the field its template's attribute 2198 names.
bool zxmlconvNeedsCompanion(zccFormSet* formSet);
// The "_FD" sibling of a file name: "_FD" before the last dot of its last
// component; empty when that component has no dot after its first character.
std::string zxmlconvCompanionFileName(const std::string& path);
