// The whole of zefOVTResponseParser: reply headers, bodies and code lines read into records.

#include "Src/High/SS/EFiling/efOVTPar.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "Src/High/SS/EFiling/efRepCvt.h"
#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pMsgLog.h"

// Reads a response, from a file or from a text in memory, line by line into a list of reply
// records. The constructors do the whole parse, so the input is open only while they run. Each
// reply goes through its header, its code lines, for some kinds a date, a detail line and reject
// blocks, then its nested replies, up to a closing line that tells whether another reply follows.
// All steps share one read position and one line buffer, which the next read overwrites, and the
// header leaves the code line count and text flag in members for ReadCodeLines. The end of input
// travels through rError as a code of its own, which Parse turns into success.
static const char kThisFile[] = "efOVTPar";

namespace {

// The code for the end of the input. It counts as an error for IsError, so code that accepts a
// last line or a partly read reply has to test for it explicitly.
constexpr Error_t_t kEnd = 146;

bool Contains(const std::string& line, const char* what) { return line.find(what) != std::string::npos; }

// Takes the leading digits, gives 0 when there are none and keeps the low 16 bits: "12,40" gives
// 12, "70000" gives 4464.
uint16_t Number(const std::string& text) { return static_cast<uint16_t>(std::atoi(text.c_str())); }

zpString Z(const std::string& text)
{
    zpString s;
    s.Assign(text.c_str(), text.size());
    return s;
}

uint32_t KindOf(const std::string& kind)
{
    // The index found is the reply kind itself, "status" being 5, and ReadReplyBody compares it
    // with kCSM, kStatus and kUnknown. The order of these names must therefore stay in step with
    // the constants of zefOVTReply.
    static const char* const kKinds[] = {"validation-check", "version-check", "submit-tax",
                                         "submit-batch",     "csm",           "status",
                                         "unknown",          "status-volume", "validate-volume"};
    for (uint32_t i = 0; i < sizeof kKinds / sizeof kKinds[0]; ++i)
        if (kind == kKinds[i])
            return i;
    return zefOVTReply::kNoKind;
}

// Everything of s from n on (empty when s is shorter).
std::string From(const std::string& s, size_t n) { return n < s.size() ? s.substr(n) : std::string(); }

} // namespace

// A macro rather than a function, so that __LINE__ is the line where the error is raised.
#define PARSE_ERROR(code, text) zpCodedError((code), kThisFile, __LINE__, (text))

zefOVTResponseParser::zefOVTResponseParser(zpError& rError, const zosPath& path)
{
    rError = zpError(0);
    mStream = new (std::nothrow) zosIFStream(rError, path, zosStream::kText | zosStream::kInput,
                                             zosFile::kShareDenyNone);
    if (mStream == nullptr) {
        rError = PARSE_ERROR(3, "no memory for the response file");
        return;
    }
    if (rError.IsOK())
        Parse(rError);
    // ReadLine chooses its source by whether mStream is set, so the pointer is cleared together
    // with the stream.
    delete mStream;
    mStream = nullptr;
}

zefOVTResponseParser::zefOVTResponseParser(zpError& rError, const zpString& text)
{
    rError = zpError(0);
    mText = new (std::nothrow) zpString(text);
    if (mText == nullptr) {
        rError = PARSE_ERROR(3, "no memory for the response text");
        return;
    }
    mTextPosition = 0;
    Parse(rError);
    delete mText;
    mText = nullptr;
    mTextPosition = 0;
}

zefOVTResponseParser::~zefOVTResponseParser() { DeleteReplies(); }

void zefOVTResponseParser::DeleteReplies()
{
    if (mReplies == nullptr)
        return;
    mReplies->DeleteAll();
    delete mReplies;
    mReplies = nullptr;
}

// Returns the length of the next line, without its line feed, and leaves the text in mLine. A
// length of 0 with no error is an empty line; with the end code it means nothing was read.
uint32_t zefOVTResponseParser::ReadLine(zpError& rError)
{
    rError = zpError(0);
    mLine[0] = '\0';
    if (mStream != nullptr) {
        const uint32_t n = mStream->ReadLine(mLine, kLineBufferSize);
        rError = mStream->GetStatus();
        return n;
    }
    if (mText == nullptr || mTextPosition == UINT32_MAX || mTextPosition >= mText->GetLength()) {
        // The largest position marks the text as used up, so every later call reports the end
        // again.
        mTextPosition = UINT32_MAX;
        rError = zpError(kEnd);
        return 0;
    }
    const char* start = mText->GetText() + mTextPosition;
    const uint32_t left = mText->GetLength() - mTextPosition;
    const void* lf = std::memchr(start, '\n', left);
    // In a text only a line closed by a line feed counts: "a\nb" gives "a" and then the end.
    if (lf == nullptr) {
        mTextPosition = UINT32_MAX;
        rError = zpError(kEnd);
        return 0;
    }
    const uint32_t length = static_cast<uint32_t>(static_cast<const char*>(lf) - start);
    // An overlong line is cut to the buffer, with one byte left for the NUL. The position still
    // moves past the whole line, so the cut part does not turn up as a line of its own.
    const uint32_t kept = length < kLineBufferSize - 1 ? length : kLineBufferSize - 1;
    std::memcpy(mLine, start, kept);
    mLine[kept] = '\0';
    mTextPosition += length + 1;
    return kept;
}

namespace {

// A line is used when it was read, or when it is a last line that came with the input's end.
bool LineUsable(const zpError& status, uint32_t length)
{
    return status.IsOK() || (status.GetCode() == kEnd && length != 0);
}

} // namespace

// Reads replies until a step reports something other than success. The end code is the normal way
// out: the closing line of the last reply sets it, or the input runs out inside a reply.
void zefOVTResponseParser::Parse(zpError& rError)
{
    rError = zpError(0);
    DeleteReplies();
    mReplies = new (std::nothrow) ReplyList(true, 0, 1);
    if (mReplies == nullptr) {
        rError = PARSE_ERROR(3, "no memory for the replies");
        return;
    }
    do {
        auto* reply = new (std::nothrow) zefOVTReply();
        if (reply == nullptr) {
            rError = PARSE_ERROR(3, "no memory for a reply");
            return;
        }
        ReadReplyHeader(rError, *reply);
        if (rError.IsOK())
            ReadReplyBody(rError, *reply);
        // A reply cut short by the end of the input is kept with what was read so far; with any
        // other error it is deleted, while the replies before it stay in the list.
        if (rError.IsOK() || rError.GetCode() == kEnd) {
            zpError added = mReplies->Add(reply);
            if (added.IsError()) {
                delete reply;
                rError = added;
            }
        } else {
            delete reply;
        }
    } while (rError.IsOK());
    if (rError.GetCode() != kEnd)
        return;
    rError = zpError(0);
    if (mReplies->IsEmpty())
        return;
    zefOVTReply* first = mReplies->GetAt(0);
    // A first reply for the form set "all" that announces a reply count only introduces the others
    // and is taken out of the list. Without a count it has to be the only reply.
    if (first == nullptr || !(first->GetFormSet() == "all"))
        return;
    if (first->GetReplyCount() != 0) {
        mReplies->RemoveAt(0);
        delete first;
    } else if (mReplies->GetCount() >= 2) {
        rError = PARSE_ERROR(kErrAllWithReplies, "a reply for all form sets came with others");
    }
}

void zefOVTResponseParser::ReadReplyHeader(zpError& rError, zefOVTReply& reply)
{
    // One code line is assumed unless this header has a "codes" entry, so the count of an earlier
    // reply does not carry over.
    mCodeLineCount = 1;
    int empties = 0;
    std::string line;
    zpError status;
    for (;;) {
        const uint32_t n = ReadLine(status);
        if (status.IsError() && !(status.GetCode() == kEnd && n != 0)) {
            // The end of the input is an error here, not a normal finish. A response whose last
            // reply closes with "--" instead of "----" fails at this point, because another header
            // was expected.
            rError = status.GetCode() == kEnd ? PARSE_ERROR(kErrNoHeader, "the response ends where a reply must begin")
                                              : status;
            return;
        }
        if (n != 0) {
            line.assign(mLine, n);
            break;
        }
        // Up to three empty lines may come before a header; the fourth is an error.
        if (++empties >= 4) {
            rError = PARSE_ERROR(kErrNoHeader, "no reply header after three empty lines");
            return;
        }
    }
    if (!Contains(line, "Reply: ")) {
        rError = PARSE_ERROR(kErrNoHeader, "a reply does not begin with its header");
        return;
    }
    size_t blank = line.find(' ');
    if (blank == std::string::npos || blank == 0) {
        rError = PARSE_ERROR(kErrBadHeader, "a reply header has no kind");
        return;
    }
    // Cuts the line down piece by piece. "Reply: status; sender=12; codes=2" loses its first word,
    // gives the kind "status", and leaves " sender=12; codes=2" for the loop below.
    line.erase(0, blank + 1);
    size_t semi = line.find(';');
    if (semi == std::string::npos || semi == 0) {
        rError = PARSE_ERROR(kErrBadHeader, "a reply header has no kind");
        return;
    }
    reply.mReplyKind = KindOf(line.substr(0, semi));
    line.erase(0, semi + 1);
    while (!line.empty()) {
        size_t start = 0;
        while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start])))
            ++start;
        line.erase(0, start);
        const size_t eq = line.find('=');
        // A rest without "=" ends the loop, which also covers blanks after the last semicolon.
        // Names that are not known are passed over.
        if (eq == std::string::npos)
            break;
        const std::string name = line.substr(0, eq);
        const size_t end = line.find(';', eq + 1);
        const std::string value = line.substr(eq + 1, end == std::string::npos ? std::string::npos : end - eq - 1);
        line.erase(0, end == std::string::npos ? line.size() : end + 1);
        if (name == "sender")
            reply.SetSSN(Z(value));
        else if (name == "formset")
            reply.SetFormSet(Z(value));
        else if (name == "codes")
            mCodeLineCount = Number(value);
        else if (name == "cc-auth")
            reply.SetCardAuthorization(Z(value));
        else if (name == "order-num")
            reply.SetOrderNumber(Z(value));
        else if (name == "reject-count")
            reply.SetRejectCount(Number(value));
        else if (name == "length") {
            const size_t comma = value.find(',');
            // The flag is the number before the comma: "5,80" gives 5, while "80" or ",80" gives
            // 0. With 0, ReadCodeLines skips the code lines without decoding them.
            mCodeTextFlag = comma == std::string::npos || comma == 0 ? 0 : Number(value);
        } else if (name == "id")
            reply.mReplyID = Number(value);
        else if (name == "replies")
            reply.SetReplyCount(Number(value));
    }
    // A file's last line may come with the end of the input: it still is the header.
    if (status.GetCode() == kEnd) {
        rError = status;
        return;
    }

    // A file's last line may come with the end of the input: the date is still used, and the
    // end passed on so that the reply as read so far is kept.
    const uint32_t n = ReadLine(status);
    if (!LineUsable(status, n)) {
        rError = status;
        return;
    }
    const std::string date(mLine, n);
    blank = date.find(' ');
    if (n == 0 || !Contains(date, "Date: ") || blank == std::string::npos || blank == 0) {
        rError = PARSE_ERROR(kErrBadDate, "a reply has no date line");
        return;
    }
    reply.SetServerDate(Z(date.substr(blank + 1)));
    // Hands on either success or the end code; in the second case the callers read no further and
    // keep the reply.
    rError = status;
}

void zefOVTResponseParser::ReadReplyBody(zpError& rError, zefOVTReply& reply)
{
    uint32_t n = ReadLine(rError);
    if (rError.IsError())
        return;
    if (n != 0) {
        rError = PARSE_ERROR(kErrNoEmptyLine, "no empty line after a reply's date");
        return;
    }
    // Must run before any nested header is read, since that header overwrites the code line count.
    ReadCodeLines(rError, reply);
    if (rError.IsError())
        return;
    // Only these three kinds carry an authority date and a detail line. Reading them for another
    // kind would use up its closing line.
    if (reply.mReplyKind == zefOVTReply::kCSM || reply.mReplyKind == zefOVTReply::kStatus ||
        reply.mReplyKind == zefOVTReply::kUnknown) {
        ReadAuthorityDate(rError, reply);
        if (rError.IsOK())
            ReadDetailLine(rError, reply);
        if (rError.IsError())
            return;
    }
    n = ReadLine(rError);
    if (rError.IsError())
        return;
    // Exactly three dashes open a nested reply. It has a header, an empty line and code lines, but
    // no date or detail line of its own kind and no further nesting.
    while (std::strcmp(mLine, "---") == 0) {
        auto* nested = new (std::nothrow) zefOVTReply();
        if (nested == nullptr) {
            rError = PARSE_ERROR(3, "no memory for a nested reply");
            return;
        }
        ReadReplyHeader(rError, *nested);
        if (rError.IsOK()) {
            n = ReadLine(rError);
            // If the input ends here the nested reply is dropped, but the outer one is still kept,
            // as Parse accepts the end code.
            if (rError.IsError()) {
                delete nested;
                return;
            }
            if (n != 0) {
                delete nested;
                rError = PARSE_ERROR(kErrNoEmptyLine, "no empty line after a nested reply's date");
                return;
            }
            ReadCodeLines(rError, *nested);
        }
        if (!rError.IsOK() && rError.GetCode() != kEnd) {
            delete nested;
            return;
        }
        zpError added;
        reply.AddNestedReply(added, nested);
        if (rError.GetCode() == kEnd)
            return;
        n = ReadLine(rError);
        if (rError.IsError())
            return;
    }
    const std::string closing(mLine, n);
    // Four dashes are tested first because they also contain "--". They end the whole response by
    // raising the end code, whereas "--" returns success and makes Parse look for another reply.
    if (Contains(closing, "----"))
        rError = zpError(kEnd);
    else if (Contains(closing, "--"))
        rError = zpError(0);
    else
        rError = PARSE_ERROR(kErrBadClosingLine, "a reply does not end with its closing line");
}

void zefOVTResponseParser::ReadCodeLines(zpError& rError, zefOVTReply& reply)
{
    rError = zpError(0);
    if (mCodeLineCount == 0) {
        rError = PARSE_ERROR(kErrBadCodeLine, "a reply has no code lines");
        return;
    }
    for (uint16_t i = 0; i < mCodeLineCount; ++i) {
        const uint32_t n = ReadLine(rError);
        if (rError.IsError())
            return;
        // The line has been read even though it is not used, which keeps the read position right
        // for what follows.
        if (mCodeTextFlag == 0)
            continue;
        if (n == 0) {
            rError = PARSE_ERROR(kErrBadCodeLine, "a code line is empty");
            return;
        }
        const std::string line(mLine, n);
        const size_t blank = line.find(' ');
        if (blank == std::string::npos || blank == 0) {
            rError = PARSE_ERROR(kErrNoCodeText, "a code line has no text");
            return;
        }
        zpString text;
        // A line such as "512 Some text" gives the code 512 and hands the part after the first
        // blank to the decoder.
        DecodeCaretText(line.c_str() + blank + 1, text);
        zpError ignored;
        reply.AddCodeDescription(ignored, Number(line.substr(0, blank)), 1, text);
    }
}

void zefOVTResponseParser::ReadAuthorityDate(zpError& rError, zefOVTReply& reply)
{
    // A last line that comes with the end of the input is used; the end stays in rError.
    const uint32_t n = ReadLine(rError);
    // An empty line is used up and leaves the reply without an authority date; that is no error.
    if (!LineUsable(rError, n) || n == 0)
        return;
    std::string line(mLine, n);
    const size_t open = line.find('"');
    if (open == std::string::npos) {
        rError = PARSE_ERROR(kErrBadDate, "an authority date has no quotes");
        return;
    }
    line.erase(0, open + 1);
    const size_t close = line.find('"');
    if (close == std::string::npos || close == 0) {
        rError = PARSE_ERROR(kErrBadDate, "an authority date has no closing quote");
        return;
    }
    const std::string date = line.substr(0, close);
    zpDate value(0);
    // The quoted text is split by position into two digits, two digits and the rest: "04152020"
    // gives 4, 15 and 2020. A date that Set refuses is replaced by zpDate(0) and the parse goes
    // on.
    if (value.Set(Number(date.substr(0, 2)), Number(From(date, 2).substr(0, 2)), Number(From(date, 4))).IsError())
        value = zpDate(0);
    reply.SetAuthorityDate(value);
}

void zefOVTResponseParser::ReadDetailLine(zpError& rError, zefOVTReply& reply)
{
    const uint32_t n = ReadLine(rError);
    if (!LineUsable(rError, n))
        return;
    // Kept aside because zpShowMessage writes its own result into rError, which would hide that
    // the input has ended.
    const zpError status = rError;
    if (n != 0) {
        // The first four characters of the line are dropped, whatever they are.
        const std::string rest = From(std::string(mLine, n), 4);
        bool show = reply.mReplyKind == zefOVTReply::kUnknown;
        if (reply.mReplyKind == zefOVTReply::kCSM) {
            reply.SetCSMText(Z(rest));
        } else if (reply.mReplyKind == zefOVTReply::kStatus) {
            const size_t at = rest.find("dcn=");
            if (at != std::string::npos) {
                const size_t end = rest.find(';', at + 4);
                // Takes what stands between "dcn=" and the next semicolon, or the end of the line:
                // "dcn=123;x" gives "123". A status line without "dcn=" is shown to the user
                // instead.
                reply.SetDCN(Z(rest.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4)));
            } else {
                show = true;
            }
        }
        if (show) {
            // Plain text for the user, never a format or a path; a failed display ends the parse.
            zpShowMessage(rError, rest.c_str(), nullptr, 10, 1);
        }
    }
    // The input's end, when the line came with it, is passed on over a shown message's answer.
    if (rError.IsOK() && status.GetCode() == kEnd) {
        rError = status;
        return;
    }
    if (rError.IsOK() && reply.GetRejectCount() != 0) {
        // An error in the reject blocks does not fail the reply. The rejects added before it stay,
        // and the body reads on from wherever the blocks stopped.
        zpError ignored;
        ReadRejects(ignored, reply);
    }
}

void zefOVTResponseParser::ReadRejects(zpError& rError, zefOVTReply& reply)
{
    rError = zpError(0);
    for (uint16_t r = 0; r < reply.GetRejectCount(); ++r) {
        // Each reject takes exactly six lines. The first is read only to keep the count and its
        // content is not used.
        std::string lines[6];
        for (int i = 0; i < 6; ++i) {
            const uint32_t n = ReadLine(rError);
            if (rError.IsError())
                return;
            lines[i].assign(mLine, n);
        }
        if (!Contains(lines[1], "IRSCodes=")) {
            rError = PARSE_ERROR(kErrBadRejectBlock, "a reject block has no codes line");
            return;
        }
        // Splits at the first three commas and leaves the remainder whole: "IRSCodes=1,,3,4,5"
        // gives "1", an empty piece, "3" and "4,5".
        std::string codes = From(lines[1], lines[1].find('=') + 1);
        std::string pieces[4];
        for (int i = 0; i < 3; ++i) {
            // An empty piece still uses up its comma, so the later pieces stay in place.
            const size_t comma = codes.find(',');
            pieces[i] = codes.substr(0, comma);
            codes.erase(0, comma == std::string::npos ? codes.size() : comma + 1);
        }
        pieces[3] = codes;
        const zpString none;
        rError = reply.AddReject(rError, Z(pieces[0]), Z(pieces[1]), Z(pieces[2]), Z(pieces[3]), Z(From(lines[2], 4)),
                                 Z(From(lines[3], 4)), Z(From(lines[4], 4)), Z(From(lines[5], 4)), none, none, none,
                                 none);
        if (rError.IsError())
            return;
    }
}
