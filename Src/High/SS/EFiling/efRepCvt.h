// Reply conversion: the server's status and CSM replies become the
// acknowledgement records the rest of the system keeps and shows, each
// tax-authority record a reject. Also the caret rule for server texts.
#pragma once

#include "Src/High/SS/EFiling/efOVTRec.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zovtReply;
class zovtStatusReply;
class zovtCSMReply;
class zovtTaxAuthInfo;

// Server texts carry "^p" (or "^P") for a line break: each becomes one LF;
// any other caret stays as it is.
zpError DecodeCaretText(const char* text, zpString& target);

class zefReplyConverter {
public:
    // A new record the caller owns, or null (rError says why; 4 for a reply
    // that is neither a status nor a CSM reply). Nothing when rError is set.
    zefOVTReply* Convert(zpError& rError, const zovtReply* reply) const;
    zefOVTReply* ConvertStatusReply(zpError& rError, const zovtStatusReply& reply) const;
    zefOVTReply* ConvertCSMReply(zpError& rError, const zovtCSMReply& reply) const;
    zpError FillCommonFields(const zovtReply& reply, zefOVTReply& record) const;
    zpError AddRejectFromTaxAuthInfo(const zovtTaxAuthInfo* info, zefOVTReply* record) const;
};
