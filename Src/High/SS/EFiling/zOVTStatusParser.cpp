// The whole of zOVTStatusParser: a status file's replies read in file order.

#include "Src/High/SS/EFiling/zOVTStatusParser.h"

#include "Src/High/SS/EFiling/efRepCvt.h"
#include "Src/High/SS/EFiling/zovtReply.h"
#include "Src/High/SS/EFiling/zovtReplyFactory.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Turns a status file into acknowledgement records: Parse opens the channel, has the factory read
// the whole file as a linked chain of replies, then converts and frees them one by one. The
// replies live only during Parse, while the records stay in the member list that the destructor
// empties.
static const char kThisFile[] = "efStaPar";

zOVTStatusParser::zOVTStatusParser(zpError& rError, const zosPath& path)
    : mFile(path), mRecords(true, 0, 1, nullptr, 0)
{
    rError = 0;
}

zOVTStatusParser::~zOVTStatusParser() { mRecords.DeleteAll(); }

zpArrayList& zOVTStatusParser::Parse(zpError& rError)
{
    rError = zpError(0);
    uint16_t status = 0;
    if (!mFile.Open(&status))
        return mRecords;
    zovtReplyFactory factory;
    status = 0;
    zovtReply* reply = factory.ReadReplySet(&mFile, &status);
    if (status == 0) {
        const zefReplyConverter converter;
        while (reply != nullptr) {
            // The link sits in the reply that is deleted below, so it must be read first.
            zovtReply* next = reply->GetNext();
            zefOVTReply* record = converter.Convert(rError, reply);
            if (rError.IsOK() && record != nullptr) {
                record->mContingencyFlag = factory.GetFileBasedContingencyMode();
                zpError added = mRecords.Add(record);
                // A record the list did not take has no other owner, so it is freed here.
                if (added.IsError()) {
                    delete record;
                    rError = added;
                }
            } else {
                delete record;
            }
            delete reply;
            reply = next;
        }
    } else {
        // The loop above did not run, so whatever chain the factory returned is freed here. Status
        // 4 becomes error 120, another nonzero status error 4.
        zovtReplyFactory::DeleteReplies(reply);
        rError = zpCodedError(status == 4 ? 120 : 4, kThisFile, __LINE__, "the status file's replies cannot be read");
    }
    uint16_t closed = 0;
    mFile.Close(&closed);
    return mRecords;
}
