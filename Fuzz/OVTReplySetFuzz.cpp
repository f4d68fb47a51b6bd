// Feeds the bytes to the reply-set reader over a memory channel, and to
// each reply kind's Parse. A set that reads must write back and read again
// to the same bytes; nothing may read past the text or leak on failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Src/High/SS/EFiling/zefOVTBuf.h"
#include "Src/High/SS/EFiling/zovtReplyFactory.h"
#include "Src/High/SS/EFiling/zovtStatusReply.h"

namespace {

class StringSink : public zBaseIO {
public:
    uint16_t Read(void*, uint16_t, uint16_t*) override { return 0; }
    uint16_t Write(const void* buffer, uint16_t count, uint16_t* status) override
    {
        *status = 0;
        mText.append(static_cast<const char*>(buffer), count);
        return 1;
    }
    std::string mText;
};

void ReadSet(const zpString& text)
{
    zefOVTBuf buf(&text);
    zovtReplyFactory factory;
    uint16_t status = 0;
    zovtReply* first = factory.ReadReplySet(&buf, &status);
    if (first) {
        StringSink once;
        if (factory.WriteReplySet(&once, first, false, false, &status)) {
            zpString again;
            again.Assign(once.mText.c_str(), once.mText.size());
            zefOVTBuf againBuf(&again);
            zovtReplyFactory second;
            zovtReply* reread = second.ReadReplySet(&againBuf, &status);
            StringSink twice;
            if (!reread || !second.WriteReplySet(&twice, reread, false, false, &status) || twice.mText != once.mText)
                std::abort();
            zovtReplyFactory::DeleteReplies(reread);
        }
        StringSink labelled;
        factory.WriteReplySet(&labelled, first, true, true, &status);
    }
    zovtReplyFactory::DeleteReplies(first);
}

template <class Reply>
void ParseOne(const zpString& text)
{
    zefOVTBuf buf(&text);
    Reply reply;
    uint16_t status = 0;
    if (reply.Parse(&buf, &status)) {
        StringSink sink;
        reply.Write(&sink, false, &status);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zpString text;
    text.Assign(reinterpret_cast<const char*>(data), size);
    ReadSet(text);
    ParseOne<zovtStatusReply>(text);
    ParseOne<zovtCSMReply>(text);
    ParseOne<zovtBankProductReply>(text);
    return 0;
}
