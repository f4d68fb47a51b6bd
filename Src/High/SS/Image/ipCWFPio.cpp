// The ".cw" file of a print data list: big-endian header, 16-byte records, trailer.
#include <cstring>
#include <memory>

#include "Platform/Win32/Win32SafeSave.h"
#include "Src/High/CC/CoreCopy/ccShData.h"
#include "Src/High/SS/Image/ipCWFP.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"

namespace {

inline constexpr uint32_t kMagic = 0x43574650;    // "CWFP"
inline constexpr uint32_t kTrailer = 0x7449662E;  // "tIf."
// The eight id characters, two conditions of one byte, two order numbers of two bytes, then the
// reserved byte and the flags: 8 + 2 + 4 + 2 = 16.
inline constexpr size_t kRecordSize = 16;

// High byte first whatever the machine's own order: 0x1234 is stored as 12, 34.
void Put16(std::string& out, uint16_t v)
{
    out.push_back(char(v >> 8));
    out.push_back(char(v & 0xFF));
}
void Put32(std::string& out, uint32_t v)
{
    Put16(out, uint16_t(v >> 16));
    Put16(out, uint16_t(v & 0xFFFF));
}

using BigReader = zipCWFPInput;

class zipCWFPDataItStreamOut : public zipCWFPDataIterator {
public:
    zipCWFPDataItStreamOut(zpError& rError, zipCWFPDataList& list, std::string& out)
        : zipCWFPDataIterator(rError, list), mOut(out)
    {
    }
    void Act(zpError& rError, zipCWFPData& r) override
    {
        // Checked before a byte is appended. It also ensures that the conditions, 1 to 4, fit the
        // single bytes written for them.
        r.Validate(rError, mList, false);
        if (rError.IsError())
            return;
        mOut.append(r.mFormID.GetChars(), 8);
        mOut.push_back(char(r.mCondition));
        mOut.push_back(char(r.mDefaultCondition));
        Put16(mOut, r.mPreviousOrder);
        Put16(mOut, r.mOrder);
        mOut.push_back(char(r.mReserved));
        mOut.push_back(char(r.mFlags));
    }

private:
    std::string& mOut;
};

}  // namespace

// Builds header, records and trailer in a local string and appends it to out only when the whole
// list was valid. The header takes 40 bytes, so 3 records give 40 + 3 * 16 + 4 = 92.
void zipCWFPDataList::Write(zpError& rError, std::string& out) const
{
    // Stays the result when the form set's id is longer than its 16-byte field.
    rError = 6;
    if (mTemplate == nullptr) {
        rError = kCWFPErrNoList;
        return;
    }
    const char* id = mTemplate->GetIDText();
    const size_t idLength = std::strlen(id);
    std::string bytes;
    Put32(bytes, kMagic);
    Put32(bytes, 1);
    if (idLength > 16)
        return;
    bytes.append(id, idLength);
    // Zero padding to the full field, which Read compares as a whole.
    bytes.append(16 - idLength, '\0');
    Put32(bytes, mCheckSum);
    Put16(bytes, mFlags);
    Put16(bytes, uint16_t(mMode));
    // Counts the unlisted records too, since the action below writes the full print order.
    Put32(bytes, mRecordCount);
    Put32(bytes, 1);
    rError = 0;
    // The iterator takes a list it may change; this action only reads the records, so the
    // constness holds in effect.
    zipCWFPDataItStreamOut action(rError, const_cast<zipCWFPDataList&>(*this), bytes);
    action.Run(rError);
    if (rError.IsError())
        return;
    Put32(bytes, kTrailer);
    out += bytes;
}

zipCWFPData::zipCWFPData(zpError& rError, zipCWFPInput& in, const zipCWFPDataList& list, bool checkFormID)
{
    // Tested once for the whole record, so the single reads below need no check and a partial
    // record is not taken.
    if (in.left < kRecordSize) {
        rError = kCWFPErrEnd;
        return;
    }
    mFormID.SetRaw(reinterpret_cast<const char*>(in.p));
    in.p += 8;
    in.left -= 8;
    uint32_t v = 0;
    in.Get(v, 1);
    mCondition = v;
    in.Get(v, 1);
    mDefaultCondition = v;
    in.Get(v, 2);
    mPreviousOrder = uint16_t(v);
    in.Get(v, 2);
    mOrder = uint16_t(v);
    in.Get(v, 1);
    mReserved = uint8_t(v);
    in.Get(v, 1);
    mFlags = uint8_t(v);
    rError = 0;
    // The record is filled by now; the caller learns from rError whether to keep it.
    Validate(rError, list, checkFormID);
}

// Fills an empty list from the bytes of a file. Header fields are stored as they are read, so
// after an error the list may already hold the file's check sum, flags and mode. Order numbers and
// flags come from the file without relinking, so GetInfo still shows which entries had been moved.
void zipCWFPDataList::Read(zpError& rError, const uint8_t* data, size_t size, bool checkOnly,
                           uint32_t expectedCheckSum, bool strict)
{
    if (mTemplate == nullptr || !mListed.empty() || mLeading != nullptr) {
        rError = kCWFPErrNoList;
        return;
    }
    LoadCategories();
    // Null data counts as an empty file and ends at the magic number with kCWFPErrEnd.
    BigReader in{data, data != nullptr ? size : 0};
    uint32_t magic = 0, version = 0;
    if (!in.Get(magic, 4)) {
        rError = kCWFPErrEnd;
        return;
    }
    if (magic != kMagic) {
        rError = kCWFPErrInvalid;
        return;
    }
    if (!in.Get(version, 4)) {
        rError = kCWFPErrEnd;
        return;
    }
    if (version != 1) {
        rError = kCWFPErrInvalid;
        return;
    }
    mVersion = version;
    if (in.left < 16) {
        rError = kCWFPErrEnd;
        return;
    }
    char own[16] = {};
    // strncpy fills the rest of the field with zeros, matching the padding that Write appends. An
    // id of exactly 16 characters has no ending zero, hence memcmp below.
    std::strncpy(own, mTemplate->GetIDText(), sizeof own);
    // The id is compared before the rest of the header is read: a file of
    // another form set is refused even when it is cut short.
    if (std::memcmp(in.p, own, 16) != 0) {
        rError = kCWFPErrInvalid;
        return;
    }
    in.p += 16;
    in.left -= 16;
    uint32_t checkSum = 0, flags = 0, mode = 0, count = 0, recordVersion = 0;
    if (!in.Get(checkSum, 4) || !in.Get(flags, 2) || !in.Get(mode, 2) || !in.Get(count, 4) ||
        !in.Get(recordVersion, 4)) {
        rError = kCWFPErrEnd;
        return;
    }
    mCheckSum = checkSum;
    mFlags = uint16_t(flags);
    mMode = mode;
    mRecordVersion = recordVersion;
    if (mode < 1 || mode > 5 || recordVersion != 1) {
        rError = kCWFPErrInvalid;
        return;
    }
    rError = 0;
    // With a matching check sum the header is all a plain check needs; the records are not read
    // and the list stays empty.
    if (checkOnly && !strict && expectedCheckSum == checkSum)
        return;
    // Form ids are looked up only when the file was made for the same check sum; otherwise a
    // record for an unknown form is read as well.
    const bool checkIDs = strict && expectedCheckSum == checkSum;
    for (uint32_t i = 0; i < count; ++i) {
        // A file cut inside its records ends the read there; what was read stays.
        auto r = std::make_unique<zipCWFPData>(rError, in, *this, checkIDs);
        if (rError.IsError())
            return;
        // Unlisted records get no category here.
        if (r->IsListed())
            r->mCategoryIndex = FindCategory(r->mFormID, r->mCategoryName);
        // File order is print order, so appending restores the chains of unlisted records.
        AppendInOrder(std::move(r));
        ++mRecordCount;
    }
    uint32_t trailer = 0;
    // The stream ends within the trailer or right after the records: accepted.
    if (!in.Get(trailer, 4))
        return;
    if (trailer != kTrailer)
        rError = kCWFPErrInvalid;
}

// --- the file-keeping print object ---

zipCWFPrw::zipCWFPrw(zpError& rError, zctFormSet* formSetTemplate, uint32_t mode, const std::string& folder)
    : zipCWFP(rError, formSetTemplate, mode), mFolder(folder)
{
}

void zipCWFPrw::GetFileName(zpError& rError, std::string& out, zctFormSet* formSetTemplate, uint32_t mode)
{
    // Indexed by the mode itself: 1 gives f, 2 c, 3 p, 4 r and 5 e. The first letter is not
    // reached, as mode 0 is refused below.
    static const char kLetters[] = "ifcpre";
    out.clear();
    if (formSetTemplate == nullptr || mode < 1 || mode > 5) {
        rError = 6;
        return;
    }
    // The id comes from a template file: it must name a file inside the folder.
    const std::string id = formSetTemplate->GetIDText();
    bool ok = !id.empty() && id.size() <= 15;
    // Letters, digits, underscore and hyphen only, so the id can hold neither a path separator nor
    // a dot.
    for (char c : id)
        ok = ok && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-');
    if (!ok) {
        rError = 6;
        return;
    }
    rError = 0;
    out = mFolder;
    if (!out.empty() && out.back() != '/')
        out.push_back('/');
    // Only the last eight characters name the file: folder "out", id "ABCDEFGHIJK" and mode 2 give
    // "out/DEFGHIJK.cwc". Ids that end in the same eight characters share a file within a folder.
    out += id.size() > 8 ? id.substr(id.size() - 8) : id;
    out += ".cw";
    out.push_back(kLetters[mode]);
}

// Takes the list from attributes when the template refers to another form set, otherwise from the
// file that GetFileName names. The file is copied into memory whole before it is parsed, so a
// failing copy adds no records.
void zipCWFPrw::Read(zpError& rError)
{
    if (mTemplate != nullptr && mTemplate->HasReferencedFormSet()) {
        ReadInFromAttributes(rError);
        return;
    }
    std::string path;
    GetFileName(rError, path, mTemplate, mMode);
    if (rError.IsError())
        return;
    // A missing file is 117; any other failure to open is the stream's own
    // error, so that the caller does not take an unreadable file for absent.
    zpError status(0);
    zosIFStream file(status, path.c_str(), zosStream::kBinary | zosStream::kInput, 4);
    if (status.GetCode() == kCWFPErrEnd) {
        // Parsing no data lets an absent file take the same way as an empty one.
        ReadFromStream(rError, nullptr, 0);
        return;
    }
    if (status.IsError()) {
        rError = status;
        return;
    }
    zpError made(0);
    zosOMStream bytes(made, 4096, zosStream::kBinary | zosStream::kOutput);
    if (made.IsOK())
        made = CopyStreamContents(file, bytes);
    if (made.IsError()) {
        rError = made;
        return;
    }
    // The buffer is detached from the stream and owned here; it must live until ReadFromStream
    // returns, which gets a plain pointer into it.
    std::unique_ptr<zosExpandableBuffer> buffer(bytes.DetachBuffer());
    ReadFromStream(rError, buffer ? buffer->GetData() : nullptr, buffer ? buffer->GetLength() : 0);
}

void zipCWFPrw::Write(zpError& rError)
{
    // The counterpart of Read: a list that comes from attributes has no file, so there is nothing
    // to save and this is a success.
    if (mTemplate != nullptr && mTemplate->HasReferencedFormSet()) {
        rError = 0;
        return;
    }
    std::string path;
    GetFileName(rError, path, mTemplate, mMode);
    if (rError.IsError())
        return;
    std::string bytes;
    // Done before the file is touched, so a record that fails validation leaves the stored file as
    // it was.
    WriteToStream(rError, bytes);
    if (rError.IsError())
        return;
    // Through a temporary and a rename: a failed write keeps the user's old order. The failure
    // is what the file's open or write gives (a missing folder, a read-only file), 107 otherwise.
    if (!fvplatform::ReplaceFileContents(path, bytes))
        rError = zosFile::SaveFailure(path.c_str());
}
