// The template cache file.
#include "Src/Low/CT/CoreTmpl/ctCacheF.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <string>

#include "Src/Low/CT/CTAlias/ctAdCFil.h"
#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CTUtil/ctSafeW.h"
#include "Src/Low/P/OSFS/osDTime.h"
#include "Src/Low/P/OSFS/osDir.h"
#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/Primary/pExcept.h"

// Keeps a compact binary record of template files, form sets and forms, with the places their data
// comes from. One constructor reads the cache back and drops everything if a record or the closing
// check is wrong; the other builds the records from live objects and writes them out. Both keep
// form sets and forms sorted by raw id bytes, and homes refer to files by their position in
// mFiles. ParseRecords and SerializeRecords describe the same layout, so a change to one needs the
// same change in the other. A stamp taken from the file on disk is set last, after a successful
// read or write.
static const char kThisFile[] = "Src/Low/CT/CoreTmpl/ctCacheF";

namespace {

// Written as one run of eight bytes but checked in two halves, each with its own error line.
const uint8_t kMagic[8] = {'F', 'F', 'C', '2', 0x13, 0x06, 0x18, 0x1D};

zpError Error(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, true)); }

void Put16(std::vector<uint8_t>& out, uint16_t v) { zctPutLE16(out, v); }
void Put32(std::vector<uint8_t>& out, uint32_t v) { zctPutLE32(out, v); }

// A cursor over the stored bytes: every read past the end is error 119 at the given line.
struct Cursor {
    const uint8_t* data;
    uint32_t size;
    uint32_t at = 0;

    bool Take(uint32_t n, const uint8_t*& out)
    {
        // The sum is made in 64 bits, so a large n cannot wrap past the test. A refused read
        // leaves both the cursor and out as they were.
        if (uint64_t(at) + n > size)
            return false;
        out = data + at;
        at += n;
        return true;
    }
};

uint16_t LE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t LE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Orders names without regard to case over at most 12 bytes, so a full 12-character name needs no
// terminator. "ab" equals "AB", and "AB" sorts before "ABC" because its zero byte is lower than
// 'C'.
int CompareNames(const char* a, const char* b)
{
    for (int i = 0; i < 12; ++i) {
        unsigned char x = zctFormID::kUpperTable[uint8_t(a[i])], y = zctFormID::kUpperTable[uint8_t(b[i])];
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
    return 0;
}

zpError ReadHomes(Cursor& in, uint16_t count, std::vector<zctCDataHome>& homes)
{
    // Checked before the resize, so an oversized count is refused without allocating for it.
    if (count > zctCacheFile::kMaxDataHomes)
        return Error(217, 233);
    try {
        homes.resize(count);
    } catch (const std::bad_alloc&) {
        return Error(3, 239);
    }
    // Each home takes 6 bytes: file index, group and first flag, in the order PutHomes writes
    // them.
    for (zctCDataHome& home : homes) {
        const uint8_t* p = nullptr;
        if (!in.Take(6, p))
            return Error(119, 241);
        home.mFileIndex = LE16(p);
        home.mGroup = LE16(p + 2);
        home.mFirst = LE16(p + 4);
    }
    return 0;
}

void PutHomes(std::vector<uint8_t>& out, const std::vector<zctCDataHome>& homes)
{
    for (const zctCDataHome& home : homes) {
        Put16(out, home.mFileIndex);
        Put16(out, home.mGroup);
        Put16(out, home.mFirst);
    }
}

// The data homes of a template whose files are numbered; the first home carries the first flag.
std::vector<zctCDataHome> Homes(const std::vector<zctDataHome*>& homes,
                                const std::map<const zctFormFileName*, uint16_t>& numbers)
{
    std::vector<zctCDataHome> out;
    // The cap keeps the count within what ReadHomes accepts when the file is read back.
    for (size_t i = 0; i < homes.size() && out.size() < zctCacheFile::kMaxDataHomes; ++i) {
        if (!homes[i])
            continue;
        auto found = numbers.find(homes[i]->GetFileName());
        if (found == numbers.end())
            continue;
        // The flag follows the position in the input, not in the result. If homes[0] is null or
        // its file has no number, homes[1] may become the first record but still carries 0, and
        // the callers then store 0 as the id section.
        out.push_back(zctCDataHome{found->second, homes[i]->GetGroup(), uint16_t(i == 0 ? 1 : 0)});
    }
    return out;
}

}  // namespace

// Uses the same case-blind order as the sorted list; an object of another type is left to the base
// comparison.
int zctCFileName::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zctCFileName*>(&other);
    if (!o)
        return zpBase::Compare(other);
    return CompareNames(mName, o->mName);
}

// The buffer needs 13 bytes: 12 for the name and one for the terminator, which the stored name may
// lack.
void zctCFileName::GetName(char* buffer) const
{
    std::memcpy(buffer, mName, 12);
    buffer[12] = 0;
}

// The buffer needs 16 bytes, since an id may fill all 15 stored ones.
void zctCFormSet::GetID(char* buffer) const
{
    std::memcpy(buffer, mID, 15);
    buffer[15] = 0;
}

// Packs the date parts as mixed-radix digits, with 32 slots for the day, which counts from 1. For
// 2000-01-01 00:00:00 the months give 100 * 12 + 0 = 1200, the days 1200 * 32 + 1 = 38401, and the
// result is 38401 * 86400 = 3317846400.
uint32_t zctCacheFile::PackTime(uint32_t time)
{
    zosDateTime t{int32_t(time)};
    return ((((uint32_t(t.GetYear() - 1900) * 12 + uint32_t(t.GetMonth() - 1)) * 32 + t.GetDay()) * 24 + t.GetHour()) *
                60 + t.GetMinute()) * 60 + t.GetSecond();
}

// ------------------------------------------------------------------- reading

zctCacheFile::zctCacheFile(zpError& rError, const zosPath& path)
{
    if (rError.IsError())
        return;
    zpError error(0);
    zosFile file(error, path);
    // A missing file is no error: the lists stay empty and rError stays clear, so callers must
    // look at the contents to tell an absent cache from a filled one.
    if (error.IsOK() && !file.Exists())
        return;
    file.Open(error, zosFile::kAccessRead, true);
    // These two open failures are treated like a missing file; other codes reach rError below.
    if (error.GetCode() == 117 || error.GetCode() == 122)
        return;
    std::vector<uint8_t> bytes;
    if (error.IsOK()) {
        try {
            bytes.resize(file.GetSize());
        } catch (const std::bad_alloc&) {
            error = Error(3, __LINE__);
        }
    }
    uint32_t got = 0;
    if (error.IsOK() && !bytes.empty())
        file.Read(error, bytes.data(), uint32_t(bytes.size()), got);
    // Reached after a failed read as well, so the file is closed before the outcome is decided.
    if (file.IsOpen())
        file.Close();
    if (error.IsOK())
        error = Parse(bytes.data(), uint32_t(bytes.size()));
    if (error.IsError()) {
        rError = error;
        return;
    }
    ComputeStamp(path);
}

// Wraps ParseRecords so that each of its early returns can leave half-built lists behind. The
// sorted list holds plain pointers into mFiles and has to be emptied along with it.
zpError zctCacheFile::Parse(const uint8_t* data, uint32_t size)
{
    zpError error = ParseRecords(data, size);
    // Nothing of a damaged cache is kept.
    if (error.IsError()) {
        mFiles.clear();
        mSortedFiles.clear();
        mFormSets.clear();
    }
    return error;
}

zpError zctCacheFile::ParseRecords(const uint8_t* data, uint32_t size)
{
    mFiles.clear();
    mSortedFiles.clear();
    mFormSets.clear();
    // Null data counts as zero bytes and fails the first Take, which gives 120 like a wrong
    // opening.
    Cursor in{data, data ? size : 0};
    const uint8_t* p = nullptr;
    if (!in.Take(4, p) || std::memcmp(p, kMagic, 4) != 0)
        return Error(120, 558);
    if (!in.Take(4, p) || std::memcmp(p, kMagic + 4, 4) != 0)
        return Error(120, 569);
    if (!in.Take(2, p))
        return Error(119, 580);
    uint16_t n = LE16(p);
    for (uint16_t i = 0; i < n; ++i) {
        if (!in.Take(zctCFileName::kStoredSize, p))
            return Error(119, 126);
        std::unique_ptr<zctCFileName> name(new (std::nothrow) zctCFileName);
        if (!name)
            return Error(3, 590);
        // The name starts at byte 2 and the date at 15; the bytes between and before are filler
        // that SerializeRecords writes as zero.
        std::memcpy(name->mName, p + 2, 12);
        name->mDate = LE32(p + 15);
        mFiles.push_back(std::move(name));
    }
    if (!in.Take(2, p))
        return Error(119, 608);
    uint16_t m = LE16(p);
    for (uint16_t s = 0; s < m; ++s) {
        if (!in.Take(zctCFormSet::kStoredSize, p))
            return Error(119, 357);
        std::unique_ptr<zctCFormSet> set(new (std::nothrow) zctCFormSet);
        if (!set)
            return Error(3, 614);
        std::memcpy(set->mID, p, 15);
        set->mNumber = LE16(p + 15);
        set->mFlags = LE32(p + 17);
        set->mIDSectionID = LE16(p + 21);
        // The word at 23 is filler and is skipped. The set's homes follow this record directly,
        // and its forms come after them, so the two counts must be used in that order.
        uint16_t homes = LE16(p + 25), forms = LE16(p + 27);
        zpError error = ReadHomes(in, homes, set->mHomes);
        if (error.IsError())
            return error;
        try {
            set->mForms.reserve(forms);
        } catch (const std::bad_alloc&) {
            return Error(3, 366);
        }
        for (uint16_t f = 0; f < forms; ++f) {
            if (!in.Take(zctCForm::kStoredSize, p))
                return Error(119, 266);
            std::unique_ptr<zctCForm> form(new (std::nothrow) zctCForm);
            if (!form)
                return Error(3, 374);
            // p points at the form's record only until it is reused by the next Take, so the
            // fields are copied out here; ReadHomes moves the shared cursor but keeps a pointer of
            // its own.
            form->mFormID.SetRaw(reinterpret_cast<const char*>(p));
            form->mNumber = LE16(p + 8);
            form->mFlags = LE32(p + 10);
            form->mIDSectionID = LE16(p + 14);
            form->mCopyType = LE16(p + 16);
            form->mMaxCopies = LE16(p + 18);
            error = ReadHomes(in, LE16(p + 22), form->mHomes);
            if (error.IsError())
                return error;
            // Inserting at the upper bound keeps equal ids in stored order. The position is found
            // before the move, while form still holds the record being compared.
            auto at = std::upper_bound(set->mForms.begin(), set->mForms.end(), form,
                                       [](const std::unique_ptr<zctCForm>& a, const std::unique_ptr<zctCForm>& b) {
                                           return std::memcmp(a->mFormID.GetChars(), b->mFormID.GetChars(), 8) < 0;
                                       });
            set->mForms.insert(at, std::move(form));
        }
        auto at = std::upper_bound(mFormSets.begin(), mFormSets.end(), set,
                                   [](const std::unique_ptr<zctCFormSet>& a, const std::unique_ptr<zctCFormSet>& b) {
                                       return std::memcmp(a->mID, b->mID, 15) < 0;
                                   });
        mFormSets.insert(at, std::move(set));
    }
    // The records end at the check record, which must match everything before it.
    if (in.size - in.at != kZctCheckRecordSize || !zctHasCheckRecord(in.data, in.size)) {
        zpError error = Error(120, __LINE__);
        error.AddContext(zpCStringContext(kThisFile, __LINE__, "template cache fails its check record"));
        return error;
    }
    SortFileNames();
    return 0;
}

void zctCacheFile::SortFileNames()
{
    mSortedFiles.clear();
    for (const auto& f : mFiles)
        mSortedFiles.push_back(f.get());
    // The stable sort keeps names that differ only in case in mFiles order, so FindFileName
    // returns the one with the lowest index. mFiles itself must not be reordered, because homes
    // refer to it by position.
    std::stable_sort(mSortedFiles.begin(), mSortedFiles.end(),
                     [](const zctCFileName* a, const zctCFileName* b) { return CompareNames(a->mName, b->mName) < 0; });
}

// Adds the file size to the parts of its modification time: 1000 bytes changed on 2020-03-04 at
// 05:06:07 give 1000 + 2020 + 3 + 4 + 5 + 6 + 7 = 3045. A failed status query gives 0.
void zctCacheFile::ComputeStamp(const zosPath& path)
{
    zpError error(0);
    zosFile file(error, path);
    zosFileStatus status;
    file.GetStatus(error, status);
    if (error.IsError()) {
        mStamp = 0;
        return;
    }
    const zosDateTime& t = status.GetModificationTime();
    mStamp = status.GetSize() + t.GetYear() + t.GetMonth() + t.GetDay() + t.GetHour() + t.GetMinute() + t.GetSecond();
}

zctCacheFile::~zctCacheFile() = default;

zctCFileName* zctCacheFile::GetFileName(uint16_t index) const
{
    // Null beyond the list, so a home's file index can be looked up without a range check first.
    return index < mFiles.size() ? mFiles[index].get() : nullptr;
}

zctCFormSet* zctCacheFile::GetFormSet(uint16_t index) const
{
    return index < mFormSets.size() ? mFormSets[index].get() : nullptr;
}

zctCFileName* zctCacheFile::FindFileName(const char* name) const
{
    char key[12] = {};
    // strncpy zero-pads a short name and leaves a 12-character one unterminated; CompareNames
    // handles both. A null name is looked up as an empty one.
    std::strncpy(key, name ? name : "", 12);
    // The binary search relies on SortFileNames having run since mFiles last changed, and on both
    // using CompareNames.
    auto at = std::lower_bound(mSortedFiles.begin(), mSortedFiles.end(), key,
                               [](const zctCFileName* a, const char* k) { return CompareNames(a->mName, k) < 0; });
    return at != mSortedFiles.end() && CompareNames((*at)->mName, key) == 0 ? *at : nullptr;
}

// ------------------------------------------------------------------- writing

zctCacheFile::zctCacheFile(zpError& rError, const zosPath& path, const std::vector<zctFormFileName*>& files,
                           const std::vector<zctFormSet*>& formSets)
{
    if (rError.IsError())
        return;
    // Number the files whose leaf name fits the 12-byte record; others are not recorded.
    std::map<const zctFormFileName*, uint16_t> numbers;
    for (zctFormFileName* file : files) {
        // The limit keeps the file count and each index within the 16-bit fields of the record.
        if (!file || mFiles.size() >= 0xFFFF)
            continue;
        std::string leaf = std::string(file->GetPath().GetName().GetText()) + file->GetPath().GetExtension().GetText();
        if (leaf.empty() || leaf.size() > 12)
            continue;
        auto name = std::make_unique<zctCFileName>();
        std::memcpy(name->mName, leaf.data(), leaf.size());
        name->mDate = PackTime(file->mDate);
        name->mFile = file;
        // Also writes the number into the caller's object. A skipped file keeps its old mIndex,
        // which is why Homes looks files up in the numbers map instead.
        file->mIndex = uint16_t(mFiles.size());
        numbers[file] = file->mIndex;
        mFiles.push_back(std::move(name));
    }
    SortFileNames();

    zosPath folder = path;
    folder.SetFileName("");
    for (zctFormSet* set : formSets) {
        if (!set)
            continue;
        auto record = std::make_unique<zctCFormSet>();
        // Ids are at most 15 characters; the record keeps them zero-padded.
        const char* id = set->GetIDText();
        std::memset(record->mID, 0, sizeof record->mID);
        std::memcpy(record->mID, id, strnlen(id, 15));
        record->mNumber = set->GetTemplateNumber();
        record->mFlags = set->GetFlags();
        record->mHomes = Homes(set->GetDataHomes(), numbers);
        // The id section is stored only when the set's first home was itself recorded; otherwise 0
        // is stored.
        record->mIDSectionID = !record->mHomes.empty() && record->mHomes[0].mFirst ? set->GetIDSectionID() : 0;
        for (zctForm* form : set->GetFormList()) {
            if (!form)
                continue;
            auto cform = std::make_unique<zctCForm>();
            cform->mHomes = Homes(form->GetDataHomes(), numbers);
            // A form whose homes are all in unrecorded files is left out, and the index below can
            // rely on at least one home.
            if (cform->mHomes.empty())
                continue;
            cform->mFormID = form->GetFormID();
            cform->mNumber = form->GetTemplateNumber();
            cform->mFlags = form->GetFlags();
            cform->mIDSectionID = cform->mHomes[0].mFirst ? form->GetIDSectionID() : 0;
            cform->mCopyType = form->GetCopyType();
            cform->mMaxCopies = uint16_t(form->GetMaxCopies());
            auto at = std::upper_bound(record->mForms.begin(), record->mForms.end(), cform,
                                       [](const std::unique_ptr<zctCForm>& a, const std::unique_ptr<zctCForm>& b) {
                                           return std::memcmp(a->mFormID.GetChars(), b->mFormID.GetChars(), 8) < 0;
                                       });
            record->mForms.insert(at, std::move(cform));
        }
        // A set with neither homes nor forms to record is dropped, and gets no file of its own
        // either.
        if (record->mHomes.empty() && record->mForms.empty())
            continue;
        auto at = std::upper_bound(mFormSets.begin(), mFormSets.end(), record,
                                   [](const std::unique_ptr<zctCFormSet>& a, const std::unique_ptr<zctCFormSet>& b) {
                                       return std::memcmp(a->mID, b->mID, 15) < 0;
                                   });
        // Must come before the per-set write, which serializes mFormSets as it stands. With usable
        // sets A, B and C in that order, A's file holds one set and C's holds three.
        mFormSets.insert(at, std::move(record));
        // The per-set file beside the cache, holding what is collected so far; an id that
        // cannot name a file gets none.
        if (zctAliasCacheFile::IsUsableFileName(set->GetIDText())) {
            zosPath single = folder;
            std::string name = std::string(set->GetIDText()) + ".ctfs";
            zpError e = single.SetFileName(name.c_str());
            if (e.IsOK())
                e = WriteFile(single);
            // A failed per-set file ends the constructor here, before the main cache is written
            // and with no stamp computed.
            if (e.IsError()) {
                rError = e;
                return;
            }
        }
    }
    rError = WriteFile(path);
    // The stamp needs the finished file, since it is taken from the size and time on disk.
    if (rError.IsOK())
        ComputeStamp(path);
}

// Produces the complete image, check record included, in the form that Parse accepts.
zpError zctCacheFile::Serialize(std::vector<uint8_t>& out) const
{
    SerializeRecords(out);
    zctAppendCheckRecord(out);
    return 0;
}

// Replaces the contents of out with the records alone. A file record takes 19 bytes, a set 29, a
// form 24 and a home 6, so one file and one set with one home and one form with one home make 8 +
// 2 + 19 + 2 + 29 + 6 + 24 + 6 = 96 bytes.
void zctCacheFile::SerializeRecords(std::vector<uint8_t>& out) const
{
    out.assign(kMagic, kMagic + 8);
    Put16(out, uint16_t(mFiles.size()));
    for (const auto& f : mFiles) {
        Put16(out, 0);
        out.insert(out.end(), f->mName, f->mName + 12);
        out.push_back(0);
        Put32(out, f->mDate);
    }
    Put16(out, uint16_t(mFormSets.size()));
    for (const auto& s : mFormSets) {
        out.insert(out.end(), s->mID, s->mID + 15);
        Put16(out, s->mNumber);
        Put32(out, s->mFlags);
        Put16(out, s->mIDSectionID);
        Put16(out, 0);
        // Both counts go ahead of both lists, because the reader takes the fixed part of the
        // record whole before it reads the first home.
        Put16(out, uint16_t(s->mHomes.size()));
        Put16(out, uint16_t(s->mForms.size()));
        PutHomes(out, s->mHomes);
        for (const auto& f : s->mForms) {
            out.insert(out.end(), f->mFormID.GetChars(), f->mFormID.GetChars() + 8);
            Put16(out, f->mNumber);
            Put32(out, f->mFlags);
            Put16(out, f->mIDSectionID);
            Put16(out, f->mCopyType);
            Put16(out, f->mMaxCopies);
            Put16(out, 0);
            Put16(out, uint16_t(f->mHomes.size()));
            PutHomes(out, f->mHomes);
        }
    }
}

zpError zctCacheFile::WriteFile(const zosPath& path) const
{
    std::vector<uint8_t> bytes;
    // Serialize would be wrong here: the file would end in two check records, and the length test
    // in ParseRecords would reject it.
    SerializeRecords(bytes);
    // The check record is added by the safe save; on a failed write the file is
    // removed and the next start rebuilds it.
    return zctWriteReplacing(path, [&](zosStream& stream) {
        zosRawBlock block{uint32_t(bytes.size()), bytes.data()};
        stream << block;
        // The stream's status is how a failed write reaches the save routine.
        return stream.GetStatus();
    });
}
