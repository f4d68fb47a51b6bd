// zovtReplyFactory: the header flags and the reply set read and written.

#include "Src/High/SS/EFiling/zovtReplyFactory.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Src/High/SS/EFConv/efBaseIO.h"
#include "Src/High/SS/EFiling/zovtFields.h"
#include "Src/High/SS/EFiling/zovtRequest.h"
#include "Src/High/SS/EFiling/zovtStatusReply.h"

namespace {

// One bracketed header part: "[", at most limit characters, "]".
bool ReadPart(zBaseIO* io, char* value, uint16_t limit, uint16_t* status)
{
    char c = 0;
    if (!io->Read(&c, 1, status)) {
        *status = zovt::kMalformed;
        return false;
    }
    if (c != '[') {
        *status = zovt::kNoBracket;
        return false;
    }
    uint16_t n = 0;
    for (;;) {
        if (!io->Read(&c, 1, status)) {
            *status = zovt::kMalformed;
            return false;
        }
        if (c == ']')
            break;
        if (n == limit) {
            *status = zovt::kMalformed;
            return false;
        }
        value[n++] = c;
    }
    value[n] = 0;
    return true;
}

// Flag 0 exactly when the text is "NO".
void SetYesNo(const char* value, uint16_t& flag, char* text)
{
    zovt::CopyBounded(text, 3, value);
    flag = std::strcmp(text, "NO") == 0 ? 0 : 1;
}

uint16_t ChainLength(const zovtReply* first)
{
    uint16_t n = 0;
    for (; first; first = first->GetNext())
        ++n;
    return n;
}

} // namespace

zovtReplyFactory::zovtReplyFactory() = default;

char* zovtReplyFactory::GetMoreRepliesLeftText(char* out) const
{
    if (out)
        std::memcpy(out, mMoreRepliesLeftText, 4);
    return out;
}

char* zovtReplyFactory::GetFileBasedContingencyModeText(char* out) const
{
    if (out)
        std::memcpy(out, mContingencyModeText, 4);
    return out;
}

void zovtReplyFactory::SetMoreRepliesLeftTextFromFlag()
{
    zovt::CopyBounded(mMoreRepliesLeftText, 3, mMoreRepliesLeft ? "YES" : "NO");
}

void zovtReplyFactory::SetFileBasedContingencyModeTextFromFlag()
{
    zovt::CopyBounded(mContingencyModeText, 3, mContingencyMode ? "YES" : "NO");
}

zovtReply* zovtReplyFactory::ReadReplySet(zBaseIO* io, uint16_t* status)
{
    if (!status)
        return nullptr;
    if (!io) {
        *status = zovt::kMissing;
        return nullptr;
    }
    char value[10];
    if (!ReadPart(io, value, 8, status))
        return nullptr;
    mTotalReplyCount = static_cast<uint16_t>(zovt::ToNumber(value, 8));
    if (!ReadPart(io, value, 8, status))
        return nullptr;
    SetYesNo(value, mMoreRepliesLeft, mMoreRepliesLeftText);
    if (!ReadPart(io, value, 9, status))
        return nullptr;
    int32_t replyCount = zovt::ToNumber(value, 9);
    if (!ReadPart(io, value, 8, status))
        return nullptr;
    mCSN = static_cast<uint16_t>(zovt::ToNumber(value, 8));
    if (!ReadPart(io, value, 8, status))
        return nullptr;
    SetYesNo(value, mContingencyMode, mContingencyModeText);
    if (replyCount <= 0)
        return nullptr;

    zovtReply* first = nullptr;
    zovtReply* last = nullptr;
    // Each reply takes bytes of its own, so a count beyond the text ends at the first short read.
    for (int32_t i = 0; i < replyCount; ++i) {
        char kind = 0;
        zovtReply* reply = nullptr;
        if (io->Read(&kind, 1, status)) {
            switch (zovt::ToNumber(&kind, 1)) {
            case 0:
                reply = new (std::nothrow) zovtStatusReply();
                break;
            case 1:
                reply = new (std::nothrow) zovtCSMReply();
                break;
            case 2:
                reply = new (std::nothrow) zovtBankProductReply();
                break;
            default:
                *status = zovt::kUnknownKind;
                DeleteReplies(first);
                return nullptr;
            }
            if (!reply)
                *status = zovt::kNoMemory;
        }
        if (!reply || !reply->Parse(io, status)) {
            delete reply;
            DeleteReplies(first);
            return nullptr;
        }
        if (last)
            last->SetNext(reply);
        else
            first = reply;
        last = reply;
    }
    return first;
}

bool zovtReplyFactory::WriteHeader(zBaseIO* io, zovtReply* first, bool labels, uint16_t* status)
{
    SetMoreRepliesLeftTextFromFlag();
    SetFileBasedContingencyModeTextFromFlag();
    char text[256];
    int n = std::snprintf(text, sizeof text, "%s[%i]%s[%s]%s[%i]%s[%i]%s[%s]", labels ? "\nTotal Reply Count: " : "",
                          mTotalReplyCount, labels ? "\nMore Replies Left: " : "", mMoreRepliesLeftText,
                          labels ? "\nReply Count: " : "", ChainLength(first), labels ? "\nCSN: " : "", mCSN,
                          labels ? "\nFile Based Contigency Mode (Yes/No): " : "", mContingencyModeText);
    if (n < 0 || static_cast<size_t>(n) >= sizeof text || !io->Write(text, static_cast<uint16_t>(n), status)) {
        *status = zovt::kWriteFailed;
        return false;
    }
    return true;
}

bool zovtReplyFactory::WriteReplySet(zBaseIO* io, zovtReply* first, bool contentLines, bool labels,
                                     uint16_t* status)
{
    if (!status)
        return false;
    if (!io || !first) {
        *status = zovt::kMissing;
        return false;
    }
    if (contentLines) {
        for (zovtReply* r = first; r; r = r->GetNext())
            r->SetVersionAware(0);
        uint32_t length = GetReplySetLength(first, labels, status);
        if (length == 0) {
            *status = zovt::kNoMemory;
            return false;
        }
        char lines[96];
        int n = std::snprintf(lines, sizeof lines, "Content-type: text/plain\r\nContent-length: %u\r\n\r\n", length);
        if (!io->Write(lines, static_cast<uint16_t>(n), status)) {
            *status = zovt::kWriteFailed;
            return false;
        }
    }
    if (!WriteHeader(io, first, labels, status))
        return false;
    for (zovtReply* r = first; r; r = r->GetNext()) {
        if (r->GetRequestType() == 7 || r->GetRequestType() == 15)
            r->SetVersionAware(0);
        if (!r->Write(io, labels, status))
            return false;
    }
    return true;
}

uint32_t zovtReplyFactory::GetReplySetLength(zovtReply* first, bool labels, uint16_t* status)
{
    if (!status)
        return 0;
    zovt::CountingIO counter;
    if (!WriteHeader(&counter, first, labels, status))
        return 0;
    uint32_t total = counter.Count();
    for (zovtReply* r = first; r; r = r->GetNext()) {
        // Written as WriteReplySet will write them; the flag is put back.
        uint16_t aware = r->GetVersionAware();
        if (r->GetRequestType() == 7 || r->GetRequestType() == 15)
            r->SetVersionAware(0);
        uint32_t length = r->GetLength(status, labels);
        r->SetVersionAware(aware);
        if (length == 0)
            return 0;
        total += length;
    }
    return total;
}

zovtReply* zovtReplyFactory::CreateReplyForRequest(const zovtRequest* request, uint16_t* status)
{
    if (!status)
        return nullptr;
    if (!request) {
        *status = zovt::kMissing;
        return nullptr;
    }
    char ero[23] = {};
    char filer[10] = {};
    const auto* pro = dynamic_cast<const zovtProRequest*>(request);
    if (pro)
        pro->GetERO(ero);
    if (const auto* per = dynamic_cast<const zovtPerRequest*>(request))
        per->GetFiler(filer);
    else if (const auto* proFiler = dynamic_cast<const zovtProFilerRequest*>(request))
        proFiler->GetFiler(filer);

    int32_t type = request->GetRequestType();
    zovtReply* reply = nullptr;
    bool withSSN = false;
    bool withERO = false;
    switch (type) {
    case 1:
    case 7:
        reply = new (std::nothrow) zovtStatusReply();
        withSSN = true;
        break;
    case 3:
    case 14:
    case 16:
        reply = new (std::nothrow) zovtStatusReply();
        withSSN = withERO = true;
        break;
    case 4:
        reply = new (std::nothrow) zovtCSMReply();
        withERO = true;
        break;
    case 6:
    case 17:
        reply = new (std::nothrow) zovtStatusReply();
        withERO = true;
        break;
    case 9:
        reply = new (std::nothrow) zovtBankProductReply();
        withERO = true;
        break;
    case 10:
        reply = new (std::nothrow) zovtBankProductReply();
        withSSN = withERO = true;
        break;
    case 11:
    case 15:
        reply = new (std::nothrow) zovtStatusReply();
        break;
    case 2:
        return nullptr;
    default:
        *status = zovt::kUnknownKind;
        return nullptr;
    }
    if (!reply) {
        *status = zovt::kNoMemory;
        return nullptr;
    }
    if (withSSN)
        reply->SetSSN(filer);
    if (withERO)
        reply->SetERO(ero);
    reply->SetRequestType(type);
    reply->SetTaxYear(static_cast<uint16_t>(request->GetFilingPeriod()));
    return reply;
}

void zovtReplyFactory::DeleteReplies(zovtReply*& first)
{
    while (first) {
        zovtReply* next = first->GetNext();
        delete first;
        first = next;
    }
}
