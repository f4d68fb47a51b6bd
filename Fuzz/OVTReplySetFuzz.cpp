// Feeds the bytes to the reply-set reader over a memory channel (converting
// every reply it reads into an acknowledgement), and to each reply kind's
// Parse. A set that reads must write back and read again in the same layout;
// nothing may read past the text or leak on failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Src/High/SS/EFiling/efRepCvt.h"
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

// Writes the chain, reads it back and returns the text, or "" when the
// written set does not read again.
std::string RoundTrip(zovtReplyFactory& factory, zovtReply* first, zovtReply** reread)
{
    StringSink sink;
    uint16_t status = 0;
    if (!factory.WriteReplySet(&sink, first, false, false, &status))
        return std::string();
    zpString text;
    text.Assign(sink.mText.c_str(), sink.mText.size());
    zefOVTBuf buf(&text);
    zovtReplyFactory again;
    *reread = again.ReadReplySet(&buf, &status);
    if (!*reread)
        std::abort();  // what was written must read
    return sink.mText;
}

void ReadSet(const zpString& text)
{
    zefOVTBuf buf(&text);
    zovtReplyFactory factory;
    uint16_t status = 0;
    zovtReply* first = factory.ReadReplySet(&buf, &status);
    // Every reply read converts or fails with a code, never past its texts.
    for (zovtReply* r = first; r != nullptr; r = r->GetNext()) {
        zpError e(0);
        delete zefReplyConverter().Convert(e, r);
    }
    if (first) {
        // A negative number loses digits at each write (its sign takes one of
        // the width's places), so only the layout, not every byte, is stable.
        zovtReply* second = nullptr;
        zovtReply* third = nullptr;
        if (!RoundTrip(factory, first, &second).empty()) {
            std::string once = RoundTrip(factory, second, &third);
            zovtReply* fourth = nullptr;
            if (once.size() != RoundTrip(factory, third, &fourth).size())
                std::abort();
            zovtReplyFactory::DeleteReplies(fourth);
        }
        zovtReplyFactory::DeleteReplies(second);
        zovtReplyFactory::DeleteReplies(third);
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
