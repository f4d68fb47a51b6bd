// zosEncryptedDetail: what the encrypted-file classes share behind their interfaces.
//
// The file reader and the stream reader differ only in where their header and
// content bytes come from. The guards, the order of the steps, the hand-over
// of the header to the processor and of the content to the deciphering are
// the same for both and live in ReaderSteps; each reader hands in its fetching
// as a callable. Errors raised here name the reader's own source and the line
// of the step that called, so that a context still tells which reader failed.
// The error helpers serve all the encrypted-file sources.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosEncryptedIBufferProcessor.h"
#include "Src/Low/P/OSFS/zosEncryptionCredentials.h"
#include "Src/Low/P/Primary/pError.h"

namespace zosEncryptedDetail {

// An error of code with a message context at sourceFile, line.
zpError Raised(const char* sourceFile, uint32_t line, Error_t_t code, const char* text);

// A read's result where the end of the data is no failure: the count tells.
inline zpError EndIsNoFailure(zpError result)
{
    if (result.GetCode() == 146)
        return 0;
    return result;
}

class ReaderSteps {
public:
    // sourceFile names the reader's source in the contexts raised here.
    explicit ReaderSteps(const char* sourceFile);
    ReaderSteps(const ReaderSteps&) = delete;
    ReaderSteps& operator=(const ReaderSteps&) = delete;

    bool HasProcessor() const noexcept { return mProcessor != nullptr; }

    // Resets the steps, checks the reader (hasSource; missing: error 15 with
    // noSourceText) and the credentials (error 6), then has fetchHeader
    // (uint8_t* header, uint32_t size, uint32_t& count) -> zpError read up to
    // size bytes of header, which go to the processor and are wiped after.
    template <class FetchHeader>
    zpError Begin(uint32_t line, bool hasSource, const char* noSourceText,
                  zosEncryptionCredentials* credentials, FetchHeader&& fetchHeader)
    {
        zpError result = Start(line, hasSource, noSourceText, credentials);
        if (result.IsError())
            return result;
        uint8_t header[zosEncryptionCredentials::kHeaderSize] = {};
        uint32_t count = 0;
        result = std::forward<FetchHeader>(fetchHeader)(header, uint32_t(sizeof header), count);
        return TakeHeader(line, std::move(result), credentials, header, count);
    }

    // Checks the credentials after Begin; a null processor is error 15 with
    // noProcessorText.
    zpError SetCredentials(uint32_t line, const char* noProcessorText, zosEncryptionCredentials* credentials);

    // After accepted credentials, has fetchContent (uint32_t headerSize,
    // uint8_t*& buffer, uint32_t& length) -> zpError read the content behind
    // headerSize bytes of header (0 for plain data) into a buffer from
    // AllocateContent, and deciphers it. The buffer is freed when fetching
    // fails.
    template <class FetchContent>
    zpError Read(uint32_t line, bool hasSource, const char* noSourceText, FetchContent&& fetchContent)
    {
        zpError result = CheckReady(line, hasSource, noSourceText);
        if (result.IsError())
            return result;
        uint8_t* buffer = nullptr;
        uint32_t length = 0;
        result = std::forward<FetchContent>(fetchContent)(HeaderSize(), buffer, length);
        if (result.IsError()) {
            std::free(buffer);
            return result;
        }
        return mProcessor->Decrypt(length, mpCredentials, buffer);
    }

    zosIMStream* TakeStream() noexcept;

    // Fills a content buffer of length bytes: read (buffer, length, count) ->
    // zpError must deliver them all, else error 119 with shortText.
    template <class ReadContent>
    zpError FillContent(uint32_t line, uint32_t length, uint8_t*& buffer, const char* shortText,
                        ReadContent&& read) const
    {
        buffer = zosEncryptedIBufferProcessor::AllocateContent(length);
        if (buffer == nullptr)
            return Raised(mSourceFile, line, 3, "no memory for the content");
        uint32_t count = 0;
        zpError result = std::forward<ReadContent>(read)(buffer, length, count);
        if (result.IsOK() && count != length)
            result = Raised(mSourceFile, line, 119, shortText);
        return result;
    }

private:
    zpError Start(uint32_t line, bool hasSource, const char* noSourceText, zosEncryptionCredentials* credentials);
    zpError TakeHeader(uint32_t line, zpError fetched, zosEncryptionCredentials* credentials, uint8_t* header,
                       uint32_t count);
    zpError CheckReady(uint32_t line, bool hasSource, const char* noSourceText) const;
    uint32_t HeaderSize() const noexcept;

    const char* mSourceFile;
    std::unique_ptr<zosEncryptedIBufferProcessor> mProcessor;
    zosEncryptionCredentials* mpCredentials = nullptr; // null for plain data
    bool mBegun = false;
    bool mReady = false;
};

} // namespace zosEncryptedDetail
