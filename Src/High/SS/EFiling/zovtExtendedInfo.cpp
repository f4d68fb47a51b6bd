// The extended-information records, the tax-authority record and their factory.

#include "Src/High/SS/EFiling/zovtExtendedInfo.h"

#include <cstring>
#include <new>

#include "Src/High/SS/EFConv/efBaseIO.h"

namespace {

// Holds the fields of extended-information records and moves them to and from a zBaseIO stream.
// The common fields go first and the tax-authority fields after them; Parse reads them in the same
// sequence, with a separator after each. Write drops or reshapes fields by the record's version,
// while Parse takes no account of the version and expects the full set. The factory reads one kind
// character, creates the matching record and has it parse the rest of the stream.
char* CopyOut(char* out, const char* field, size_t width)
{
    // The fields have no terminator of their own, so the caller's buffer needs width + 1 bytes, 21
    // for an error ID. A null buffer is passed back as null.
    if (out) {
        std::memcpy(out, field, width);
        out[width] = 0;
    }
    return out;
}

} // namespace

zovtExtendedInfo::zovtExtendedInfo(const char* errorId)
{
    if (errorId)
        zovt::CopyBounded(mErrorID, 20, errorId);
    else
        zovt::CopyPadded(mErrorID, 20, "", 'd');
    zovt::CopyPadded(mVersionText, 10, "", ' ');
}

char* zovtExtendedInfo::GetErrorID(char* out) const { return CopyOut(out, mErrorID, 20); }
void zovtExtendedInfo::SetErrorID(const char* v) { zovt::CopyBounded(mErrorID, 20, v); }
char* zovtExtendedInfo::GetVersionText(char* out) const { return CopyOut(out, mVersionText, 10); }
void zovtExtendedInfo::SetVersionText(const char* v) { zovt::CopyPadded(mVersionText, 10, v, ' '); }

// A negative result stands for the newest layout, so a record that is not version aware is written
// with all fields.
int32_t zovtExtendedInfo::WriteVersion() const
{
    return mVersionAware ? zovt::VersionNumber(mVersionText) : -1;
}

// Runs the real Write against a counting stream, so the length follows version and fields without
// a second calculation. Labels count as well: pass the same flag as for the write itself. A failed
// write gives 0.
uint32_t zovtExtendedInfo::GetLength(uint16_t* status, bool labels)
{
    if (status)
        *status = 0;
    zovt::CountingIO counter;
    uint16_t local = 0;
    // Write refuses a null status, so the local one stands in when the caller gave none.
    if (!Write(&counter, labels, status ? status : &local))
        return 0;
    return counter.Count();
}

bool zovtExtendedInfo::WriteCommon(zovt::Writer& w, int32_t v)
{
    bool newest = v < 0;
    if (!w.Fixed("\n\tErrorID: ", mErrorID, 20) || !w.LengthText("\n\tError Desc w/Len: ", mErrorDesc))
        return false;
    // Version 501 and older end after the error description; 502 and up, or a negative version,
    // add the device type.
    if (!newest && v <= 501)
        return true;
    return w.Number("\n\tTax Dev Type: ", mTaxDevType, 2);
}

bool zovtExtendedInfo::Write(zBaseIO* io, bool labels, uint16_t* status)
{
    if (!status)
        return false;
    if (!io) {
        *status = zovt::kMissing;
        return false;
    }
    zovt::Writer w(io, labels, status);
    return WriteCommon(w, WriteVersion());
}

bool zovtExtendedInfo::Parse(zBaseIO* io, uint16_t* status)
{
    if (!status)
        return false;
    if (!io) {
        *status = zovt::kMissing;
        return false;
    }
    // The number is read into a 32-bit local and narrowed into the member only if the whole chain
    // succeeded. The chain stops at the first failure, and fields read before it keep their new
    // values.
    int32_t taxDevType = 0;
    bool ok = zovt::ReadFixed(io, mErrorID, 20, status) && zovt::ReadSeparator(io, status) &&
              zovt::ReadText(io, mErrorDesc, status) && zovt::ReadSeparator(io, status) &&
              zovt::ReadNumber(io, 2, taxDevType, status);
    if (ok)
        mTaxDevType = static_cast<int16_t>(taxDevType);
    return ok && zovt::ReadSeparator(io, status);
}

// --- zovtTaxAuthInfo ---

zovtTaxAuthInfo::zovtTaxAuthInfo()
{
    zovt::CopyPadded(mFormID, 20, "", 'a');
    zovt::CopyBounded(mCopyNum, 4, "bbbb");
}

zovtTaxAuthInfo::zovtTaxAuthInfo(const char* formId, const char* copyNum, const char* errorId)
    : zovtExtendedInfo(errorId)
{
    zovt::CopyBounded(mFormID, 20, formId);
    zovt::CopyBounded(mCopyNum, 4, copyNum);
}

char* zovtTaxAuthInfo::GetFormID(char* out) const { return CopyOut(out, mFormID, 20); }
void zovtTaxAuthInfo::SetFormID(const char* v) { zovt::CopyBounded(mFormID, 20, v); }
char* zovtTaxAuthInfo::GetCopyNum(char* out) const { return CopyOut(out, mCopyNum, 4); }
void zovtTaxAuthInfo::SetCopyNum(const char* v) { zovt::CopyBounded(mCopyNum, 4, v); }

bool zovtTaxAuthInfo::Write(zBaseIO* io, bool labels, uint16_t* status)
{
    if (!status)
        return false;
    if (!io) {
        *status = zovt::kMissing;
        return false;
    }
    zovt::Writer w(io, labels, status);
    int32_t v = WriteVersion();
    bool newest = v < 0;
    if (!WriteCommon(w, v) || !w.Fixed("\n\tFormID: ", mFormID, 20) || !w.Fixed("\n\tCopyNum: ", mCopyNum, 4))
        return false;
    // Up to version 707 the field ID is written as padded text of width 20; from 708 on, and for
    // the newest layout, as text with its length.
    bool fieldOk = (!newest && v < 708) ? w.PaddedText("\n\tFieldID  w/Len: ", mFieldID, 20)
                                        : w.LengthText("\n\tFieldID  w/Len: ", mFieldID);
    // The solution number is one digit wide up to version 607 and two from 608 on.
    if (!fieldOk || !w.LengthText("\n\tForm w/Len: ", mForm) || !w.LengthText("\n\tField w/Len: ", mField) ||
        !w.LengthText("\n\tSolution w/Len: ", mSolution) ||
        !w.Number("\n\tSolution App: ", mSolutionApp, (!newest && v <= 607) ? 1 : 2))
        return false;
    // The same limit as in WriteCommon: records of version 501 and older end here, without the
    // last three fields.
    if (!newest && v <= 501)
        return true;
    return w.LengthText("\n\tVelanor Form Id w/Len: ", mVelanorFormId) &&
           w.LengthText("\n\tVelanor Field Id w/Len: ", mVelanorFieldId) &&
           w.Number("\n\tVelanor Field Occurrence: ", mVelanorFieldOccurrence, 5);
}

// The base part has to be read first, as it stands first in the stream; if it fails, none of the
// fields here are touched.
bool zovtTaxAuthInfo::Parse(zBaseIO* io, uint16_t* status)
{
    if (!zovtExtendedInfo::Parse(io, status))
        return false;
    int32_t occurrence = 0;
    bool ok = zovt::ReadFixed(io, mFormID, 20, status) && zovt::ReadSeparator(io, status) &&
              zovt::ReadFixed(io, mCopyNum, 4, status) && zovt::ReadSeparator(io, status) &&
              zovt::ReadText(io, mFieldID, status) && zovt::ReadSeparator(io, status) &&
              zovt::ReadText(io, mForm, status) && zovt::ReadSeparator(io, status) &&
              zovt::ReadText(io, mField, status) && zovt::ReadSeparator(io, status) &&
              zovt::ReadText(io, mSolution, status) && zovt::ReadSeparator(io, status) &&
              zovt::ReadNumber(io, 2, mSolutionApp, status) && zovt::ReadSeparator(io, status) &&
              zovt::ReadText(io, mVelanorFormId, status) && zovt::ReadSeparator(io, status) &&
              zovt::ReadText(io, mVelanorFieldId, status) && zovt::ReadSeparator(io, status) &&
              zovt::ReadNumber(io, 5, occurrence, status);
    if (ok)
        mVelanorFieldOccurrence = static_cast<int16_t>(occurrence);
    return ok && zovt::ReadSeparator(io, status);
}

// --- the factory ---

zovtExtendedInfo* zovtExtendedInfoFactory::Create(uint16_t* status)
{
    if (!status)
        return nullptr;
    if (!mIO) {
        *status = zovt::kMissing;
        return nullptr;
    }
    char kind = 0;
    if (!mIO->Read(&kind, 1, status))
        return nullptr;
    zovtExtendedInfo* record = nullptr;
    // Character '0' makes a tax-authority record and '1' a bank product record; another number
    // sets kUnknownKind.
    int32_t digit = zovt::ToNumber(&kind, 1);
    if (digit == 0)
        record = new (std::nothrow) zovtTaxAuthInfo();
    else if (digit == 1)
        record = new (std::nothrow) zovtBankProductInfo();
    else {
        *status = zovt::kUnknownKind;
        return nullptr;
    }
    if (!record) {
        *status = zovt::kNoMemory;
        return nullptr;
    }
    // The record is returned even when parsing stops early, perhaps partly filled. Callers must
    // look at status and delete the record in either case.
    record->Parse(mIO, status);
    return record;
}
