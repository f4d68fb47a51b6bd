// zccFormLinkBase: a link's place in its owner's list, and the link record.

#include "Src/High/CC/CoreIO/ccFBase.h"

#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Ties a link's lifetime to its owner's link list and moves its target description to and from the
// stream. The base keeps just the owner: Store gets the description through GetLinkData and Load
// hands it to SetLinkData, so the derived class decides how a target is held. Both do nothing when
// rError is already set, and both report stream failures through it.
static const char kThisFile[] = "Src/High/CC/CoreIO/ccFLinkB";

namespace {

zpError RecordError(Error_t_t code, uint32_t line, const char* text)
{
    return zpCodedError(code, kThisFile, line, text);
}

// Reads the id characters after their count (at most 8, checked by the caller).
void ReadIdChars(zpError& rError, zccProcessStream& in, uint16_t length, zctFormID& id)
{
    char chars[9];
    if (!zccReadStoredIdChars(rError, in, length, chars)) {
        if (rError.IsOK())
            rError = RecordError(146, __LINE__, "a link record is cut short");
        return;
    }
    id.SetRaw(chars);
}

} // namespace

zccFormLinkBase::zccFormLinkBase(zpError& rError, zccFormBase* owner) : mOwner(owner)
{
    // The derived part does not exist yet, so AddLink must not call the link's pure virtual
    // functions here.
    if (rError.IsOK() && owner != nullptr) {
        zpError ignored = owner->AddLink(this);
        (void)ignored;
    }
}

zccFormLinkBase::~zccFormLinkBase()
{
    // mOwner is set even when the constructor skipped AddLink or it failed, so RemoveLink can be
    // given a link that is not in the list. The owner must still be alive at this point.
    if (mOwner != nullptr)
        mOwner->RemoveLink(this);
}

void zccFormLinkBase::Store(zpError& rError, zosStream& out)
{
    if (rError.IsError())
        return;
    rError = out.GetStatus();
    if (rError.IsError())
        return;
    zctFormID formID;
    zctFormID fieldID;
    uint32_t formNumber = 0;
    uint16_t index = 0;
    GetLinkData(rError, formID, formNumber, fieldID, index);
    if (rError.IsError()) {
        // A target that is not there (a damaged or older file) must not stop
        // the whole save: the link is written back as it was read.
        if (!GetUnresolvedLinkData(formID, formNumber, fieldID, index))
            return;
        rError = zpError(0);
    }
    // Load reads in this same order. A 5-character form id and a 3-character field id give 2+5+4
    // and 2+3+4, 20 bytes in all.
    zccWriteStoredId(out, formID);
    out << formNumber;
    zccWriteStoredId(out, fieldID);
    out << static_cast<uint32_t>(index);
    rError = out.GetStatus();
}

void zccFormLinkBase::Load(zpError& rError, zccProcessStream& in)
{
    if (rError.IsError())
        return;
    in.GetStatus(rError);
    if (rError.IsError())
        return;
    uint16_t length = 0;
    in >> length;
    in.GetStatus(rError);
    if (rError.IsError())
        return;
    // Checked before any character is read, because the buffer in ReadIdChars has room for 8
    // characters and the end.
    if (length == 0 || length > 8) {
        rError = RecordError(kccErrLinkIDLength, __LINE__, "a link record names its target form badly");
        return;
    }
    zctFormID formID;
    ReadIdChars(rError, in, length, formID);
    uint32_t formNumber = 0;
    if (rError.IsOK()) {
        in >> formNumber;
        in.GetStatus(rError);
    }
    if (rError.IsError())
        return;
    if (formNumber == 0) {
        rError = RecordError(5, __LINE__, "a link record names target form number 0");
        return;
    }
    in >> length;
    in.GetStatus(rError);
    if (rError.IsError())
        return;
    if (length == 0) {
        rError = RecordError(kccErrLinkFieldID, __LINE__, "a link record has an empty field id");
        return;
    }
    if (length > 8) {
        rError = RecordError(kccErrLinkIDLength, __LINE__, "a link record's field id is too long");
        return;
    }
    zctFormID fieldID;
    ReadIdChars(rError, in, length, fieldID);
    uint32_t index = 0;
    if (rError.IsOK()) {
        in >> index;
        in.GetStatus(rError);
    }
    if (rError.IsError())
        return;
    // The link's element is 16 bits wide: a larger one would name another element.
    if (index > 0xFFFF) {
        // Without this check, 65536 would become element 0 in the cast below.
        rError = RecordError(kccErrLinkIDLength, __LINE__, "a link record's element index is out of range");
        return;
    }
    // Reached only once the whole record has been read and checked, so a failed Load leaves the
    // link's description untouched.
    SetLinkData(rError, formID, formNumber, fieldID, static_cast<uint16_t>(index));
}
