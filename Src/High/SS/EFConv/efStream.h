// zefOFStream: the character sink of an e-file conversion.
//
// Over a memory or file stream it adds a translation table, a sticky error
// status that drops all further output once something failed, and a record
// mode: a logical record is collected in a fixed buffer and written out as
// pages of lines of a fixed width, each line with an optional bracketed
// sequence number, each page framed by a header and a trailer procedure that
// a procedure runner (the e-file interpreter) writes, untranslated.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zefDataList;
class zosStream;
class zosExpandableBuffer;

// Runs an e-file procedure by number (65535 = none: nothing to run).
class zefProcedureRunner {
public:
    virtual ~zefProcedureRunner() = default;
    virtual zpError CallProcedure(uint16_t number) = 0;
};

// The record layout: eight words, in this order.
struct zefRecordLayout {
    uint16_t lineWidth = 0;
    uint16_t recordLength = 0;
    uint16_t maxPages = 0;
    uint16_t seqDigits = 0;
    uint16_t seqStart = 0;
    uint16_t seqStep = 0;
    uint16_t headerProcedure = 65535;
    uint16_t trailerProcedure = 65535;
};

class zefOFStream : public zpBase {
public:
    static constexpr uint16_t kNoProcedure = 65535;

    // Memory output: growth step 1024, mode 2.
    explicit zefOFStream(zpError& rError);
    // File output: mode 2, access 3 (write, create or truncate), share 4.
    zefOFStream(zpError& rError, const char* path);
    zefOFStream(zpError& rError, const zpString& path) : zefOFStream(rError, path.GetText()) {}
    ~zefOFStream() override;
    zefOFStream(const zefOFStream&) = delete;
    zefOFStream& operator=(const zefOFStream&) = delete;

    void PutChar(char c);
    zefOFStream& operator<<(char c)
    {
        PutChar(c);
        return *this;
    }
    void PutText(const char* text);
    // The first length characters of text, as PutText of them alone.
    void PutText(const char* text, uint16_t length);
    // "{" "}" in record mode, "[" "]" outside.
    void PutOpenTag() { PutChar(mBuffering ? '{' : '['); }
    void PutCloseTag() { PutChar(mBuffering ? '}' : ']'); }

    // A later pair wins over an earlier one for the same character.
    void AddTranslation(zpError& rError, char from, char to);
    void ClearTranslations();

    // list: the length fields whose positions the pages fix (may be null).
    void BeginRecord(zpError& rError, const zefRecordLayout& layout, zefProcedureRunner* runner,
                     zefDataList* list = nullptr);
    // Writes the last page; the pages written beyond the first.
    uint16_t EndRecord(zpError& rError);
    void SetBreakPoint() { mBreakPoint = uint16_t(mFill - 1); }

    // The kept error, else the inner stream's.
    zpError GetStatus();
    // In record mode the position the next character takes without line prefixes.
    uint32_t GetPosition();
    // In record mode only a position within the record buffer (else 11660, nothing written).
    zpError Seek(zpError& rError, uint32_t position);
    void Flush();

    uint16_t GetPageNumber() const { return mBuffering || mRaw ? mPageNumber : 0; }
    uint16_t GetPageCount() const { return mBuffering || mRaw ? mPageCount : 0; }
    bool IsBuffering() const { return mBuffering != 0; }
    bool IsRaw() const { return mRaw != 0; }
    // The memory target's bytes (the caller owns them), null for a file.
    zosExpandableBuffer* DetachMemoryBuffer();
    // The stream the characters go to, for what follows the converted text (flush first).
    zosStream* GetTarget() const noexcept { return mStream.get(); }
    void SetDataList(zefDataList* list) { mDataList = list; }
    void SetSecondaryDataList(zefDataList* list) { mSecondaryList = list; }
    // Keeps the first error.
    void FailStatus(Error_t_t code, uint32_t line) { Fail(code, line); }

private:
    void Fail(Error_t_t code, uint32_t line);
    void FlushPage(bool final);
    void WriteRaw(const char* bytes, size_t count);
    // PutText's characters after translation.
    void PutUntranslated(const char* text, size_t length);

    std::unique_ptr<zosStream> mStream;
    bool mMemory = false;

    std::vector<char> mFrom;
    std::vector<char> mTo;
    zpError mStatus{0};
    uint16_t mBuffering = 0;
    zefRecordLayout mLayout;
    uint16_t mRaw = 0;
    std::vector<char> mBuffer;
    uint16_t mPageNumber = 0;
    uint16_t mPageCount = 1;
    uint16_t mFill = 0;
    uint16_t mBreakPoint = 0;
    zefProcedureRunner* mRunner = nullptr;
    zefDataList* mDataList = nullptr;
    zefDataList* mSecondaryList = nullptr;
};
