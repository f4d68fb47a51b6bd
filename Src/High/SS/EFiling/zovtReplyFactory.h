// zovtReplyFactory: reads a reply set (five bracketed header values, then
// the replies, each after its kind digit) into a chain of replies, writes
// one back, and makes the empty reply that answers a request. Reading is all
// or nothing: a failure frees every reply read so far.
#pragma once

#include <cstdint>

class zBaseIO;
class zovtReply;
class zovtRequest;

class zovtReplyFactory {
public:
    zovtReplyFactory();
    virtual ~zovtReplyFactory() = default;

    // The first reply of the chain (the caller owns it), or none.
    zovtReply* ReadReplySet(zBaseIO* io, uint16_t* status);
    bool WriteReplySet(zBaseIO* io, zovtReply* first, bool contentLines, bool labels, uint16_t* status);
    // The body bytes WriteReplySet writes after the content lines; 0 on failure.
    uint32_t GetReplySetLength(zovtReply* first, bool labels, uint16_t* status);
    static zovtReply* CreateReplyForRequest(const zovtRequest* request, uint16_t* status);
    static void DeleteReplies(zovtReply*& first);

    uint16_t GetCSN() const { return mCSN; }
    void SetCSN(uint16_t v) { mCSN = v; }
    uint16_t GetTotalReplyCount() const { return mTotalReplyCount; }
    void SetTotalReplyCount(uint16_t v) { mTotalReplyCount = v; }
    uint16_t GetMoreRepliesLeft() const { return mMoreRepliesLeft; }
    void SetMoreRepliesLeft(uint16_t v) { mMoreRepliesLeft = v; }
    uint16_t GetFileBasedContingencyMode() const { return mContingencyMode; }
    void SetFileBasedContingencyMode(uint16_t v) { mContingencyMode = v; }
    char* GetMoreRepliesLeftText(char* out) const;
    char* GetFileBasedContingencyModeText(char* out) const;
    void SetMoreRepliesLeftTextFromFlag();
    void SetFileBasedContingencyModeTextFromFlag();

private:
    bool WriteHeader(zBaseIO* io, zovtReply* first, bool labels, uint16_t* status);

    uint16_t mCSN = 0;
    uint16_t mTotalReplyCount = 0;
    uint16_t mMoreRepliesLeft = 0;
    char mMoreRepliesLeftText[4] = "   ";
    uint16_t mContingencyMode = 0;
    char mContingencyModeText[4] = "   ";
};
