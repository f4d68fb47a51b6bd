// zefOVTResponseParser: reads the e-file server's response text (from a file
// or from memory) into acknowledgement records, at construction. The text is
// data: nothing in it is run or opened, and a detail line the user must see
// goes to the message sink as plain text.
#pragma once

#include <cstdint>

#include "Src/High/SS/EFiling/efOVTRec.h"

class zosIFStream;
class zosPath;

class zefOVTResponseParser {
public:
    using ReplyList = zpTArrayList<zefOVTReply>;

    static constexpr uint32_t kLineBufferSize = 1504;
    enum : Error_t_t {
        kErrNoHeader = 11661,
        kErrBadHeader = 11662,
        kErrBadDate = 11663,
        kErrNoEmptyLine = 11664,
        kErrBadClosingLine = 11665,
        kErrBadCodeLine = 11666,
        kErrBadRejectBlock = 11669,
        kErrNoCodeText = 11671,
        kErrAllWithReplies = 11679,
    };

    zefOVTResponseParser(zpError& rError, const zosPath& path);
    zefOVTResponseParser(zpError& rError, const zpString& text);
    zefOVTResponseParser(const zefOVTResponseParser&) = delete;
    zefOVTResponseParser& operator=(const zefOVTResponseParser&) = delete;
    virtual ~zefOVTResponseParser();

    // Owned by the parser; null when no parse created it.
    ReplyList* GetReplies() const { return mReplies; }

private:
    void Parse(zpError& rError);
    // The line's length; rError 146 at the end of the input.
    uint32_t ReadLine(zpError& rError);
    void ReadReplyHeader(zpError& rError, zefOVTReply& reply);
    void ReadReplyBody(zpError& rError, zefOVTReply& reply);
    void ReadCodeLines(zpError& rError, zefOVTReply& reply);
    void ReadAuthorityDate(zpError& rError, zefOVTReply& reply);
    void ReadDetailLine(zpError& rError, zefOVTReply& reply);
    void ReadRejects(zpError& rError, zefOVTReply& reply);
    void DeleteReplies();

    ReplyList* mReplies = nullptr;
    zosIFStream* mStream = nullptr;
    zpString* mText = nullptr;
    uint32_t mTextPosition = 0;
    uint16_t mCodeTextFlag = 1;
    uint16_t mCodeLineCount = 1;
    char mLine[kLineBufferSize] = {};
};
