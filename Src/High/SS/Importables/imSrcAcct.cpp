// Source accounts.
#include "Src/High/SS/Importables/imSrcAcct.h"

#include <strings.h>

#include <new>
#include <string>
#include <utility>

#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imInstRef.h"
#include "Src/High/SS/Importables/imSource.h"
#include "Src/High/SS/Importables/imSrcBnd.h"
#include "Src/High/SS/Import/giSrcTag.h"
#include "Src/High/SS/Importables/imUtil.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/High/SS/Importables/imUTag.h"
#include "Src/Low/P/Primary/pExcept.h"

// Keeps one account at an import source: its identification texts, supported importables, tag mask
// and references to imported instances, and writes and reads all of it as a versioned record. A
// text whose key flag is 0 is treated as secret: it is overwritten before release where its buffer
// isn't shared, and stored as an empty text. References are owned by the account and kept free of
// duplicates by AddInstanceRef, which Load uses too. Load starts with Reset, so it replaces the
// former content instead of adding to it.
static const char kThisFile[] = "imSrcAcct.cpp";

namespace {

// The smallest stored identification text, supported importable and reference.
constexpr uint32_t kMinText = 4;
// Load passes these minimums to zimCountFits with each count it reads, before looping over that
// many records.
constexpr uint32_t kMinImportable = 4;
constexpr uint32_t kMinReference = 10;

// Only kNull has a bit, the lowest of mask byte 0. Any other tag throws, so TestTag, SetTag and
// ClearTag can throw as well, before they change the mask.
uint8_t NullTagBit(zimSourceAccountTag tag)
{
    if (tag != zimSourceAccountTag::kNull)
        throw zpCStringException(6, kThisFile, __LINE__,
                                 ("Invalid zimSourceAccountTag: " + std::to_string(unsigned(tag)) + "\n").c_str());
    return 1;
}

}  // namespace

void zimWipeText(zpString& text)
{
    // Characters are overwritten only when no other string shares the buffer; a shared one is just
    // let go by Clear. The overwriting has to come first, since Clear leaves no length to loop
    // over.
    if (text.GetShareCount() <= 1)
        for (uint32_t i = 0; i < text.GetLength(); ++i)
            text.SetAt('*', i);
    text.Clear();
}

zimSourceAccount::zimSourceAccount() : mTagMask(kTagMaskSize, 0) {}

zimSourceAccount::zimSourceAccount(const char* sourceName) : zimSourceAccount() { mSourceName.Assign(sourceName); }

// Texts and fields are paired by position. The three parts are filled in turn, and an error stops
// the remaining texts and importables, so check rError before using the account.
zimSourceAccount::zimSourceAccount(zpError& rError, const zimSource& source, const std::vector<zpString>& texts,
                                   const std::vector<uint8_t>* tagMask)
    : zimSourceAccount(source.GetName().GetText())
{
    for (size_t i = 0; i < texts.size() && rError.IsOK(); ++i) {
        const zimSourceIdentificationField* field = source.GetIdentificationField(uint16_t(i));
        // A text beyond the source's fields gets key 0 and so counts as secret: with two fields
        // and three texts, the third is wiped on Reset and never stored.
        AddIdentification(rError, texts[i].GetText(), field != nullptr ? field->IsKey() : 0);
    }
    try {
        for (uint16_t i = 0; i < source.GetSupportedImportableCount() && rError.IsOK(); ++i) {
            const zimSource::SupportedImportable* importable = source.GetSupportedImportable(i);
            AddSupportedImportable(importable->GetName().GetText(), importable->GetReplaceFlag());
        }
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a supported importable");
    }
    // The given mask replaces the default one whole, length included, so it may even be empty;
    // SetTag and ClearTag allow for that.
    if (tagMask != nullptr)
        mTagMask = *tagMask;
}

zimSourceAccount::zimSourceAccount(zpError& rError, const zimSourceDescription& source,
                                   const std::vector<zpString>& texts, const std::vector<uint8_t>* tagMask)
    : zimSourceAccount(source.name.GetText())
{
    for (size_t i = 0; i < texts.size() && rError.IsOK(); ++i)
        AddIdentification(rError, texts[i].GetText(), i < source.fields.size() ? source.fields[i].IsKey() : 0);
    try {
        for (const zimSource::SupportedImportable& importable : source.importables)
            AddSupportedImportable(importable.GetName().GetText(), importable.GetReplaceFlag());
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a supported importable");
    }
    if (tagMask != nullptr)
        mTagMask = *tagMask;
}

namespace {

// Texts of key fields are wiped as well here, because the caller hands over the whole list.
void WipeHandedTexts(std::vector<zpString>& texts)
{
    for (zpString& text : texts)
        zimWipeText(text);
    texts.clear();
}

}  // namespace

// The caller's texts are consumed, also when rError reports a failure. The as_const picks the
// copying constructor; without it this one would delegate to itself. Wiping waits until the
// account has its own texts.
zimSourceAccount::zimSourceAccount(zpError& rError, const zimSource& source, std::vector<zpString>& texts,
                                   const std::vector<uint8_t>* tagMask)
    : zimSourceAccount(rError, source, std::as_const(texts), tagMask)
{
    WipeHandedTexts(texts);
}

zimSourceAccount::zimSourceAccount(zpError& rError, const zimSourceDescription& source,
                                   std::vector<zpString>& texts, const std::vector<uint8_t>* tagMask)
    : zimSourceAccount(rError, source, std::as_const(texts), tagMask)
{
    WipeHandedTexts(texts);
}

zimSourceAccount::~zimSourceAccount() { Reset(); }

// The source name and version stay. The reference buckets aren't cleared here: their recorded
// count no longer fits the emptied list, which makes the next AddInstanceRef rebuild them.
void zimSourceAccount::Reset()
{
    for (IDFieldInfo& field : mTexts)
        if (field.GetKey() == 0)
            zimWipeText(field.GetText());
    mTexts.clear();
    mSupported.clear();
    mRefs.clear();
    mCount = 0;
    mTagMask.assign(kTagMaskSize, 0);
}

// The text goes through a local copy so that a failed assignment adds no field. For key 0 that
// copy is wiped or let go at the end, leaving the text in mTexts only.
void zimSourceAccount::AddIdentification(zpError& rError, const char* text, uint16_t key)
{
    if (rError.IsError())
        return;
    zpString copy;
    rError = copy.Assign(text != nullptr ? text : "");
    if (rError.IsError())
        return;
    try {
        mTexts.emplace_back(copy, key);
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an identification text");
        return;
    }
    if (key == 0)
        zimWipeText(copy);
}

const zpString& zimSourceAccount::GetIdentificationText(uint16_t index) const
{
    // The result is a reference, so the empty answer for a bad index needs a string that outlives
    // the call.
    static const zpString kEmpty;
    return index < mTexts.size() ? mTexts[index].GetText() : kEmpty;
}

// An index past the end changes nothing and reports no error. The new text is copied before the
// old one is wiped, so a failed copy leaves the field as it was.
void zimSourceAccount::SetIDFieldText(zpError& rError, uint16_t index, const char* text)
{
    if (rError.IsError() || index >= mTexts.size())
        return;
    zpString copy;
    rError = copy.Assign(text != nullptr ? text : "");
    if (rError.IsError())
        return;
    IDFieldInfo& field = mTexts[index];
    if (field.GetKey() == 0)
        zimWipeText(field.GetText());
    field.GetText() = copy;
    if (field.GetKey() == 0)
        zimWipeText(copy);
}

void zimSourceAccount::AddSupportedImportable(const char* name, uint16_t replace)
{
    mSupported.emplace_back(name != nullptr ? name : "", replace);
}

// The first match ignoring case wins. A null name, an unknown name and a listed importable with
// flag 0 all give 0.
uint16_t zimSourceAccount::GetSupportedFlag(const char* name) const
{
    for (const zimSource::SupportedImportable& supported : mSupported)
        if (name != nullptr && strcasecmp(supported.GetName().GetText(), name) == 0)
            return supported.GetReplaceFlag();
    return 0;
}

namespace {

// Equal references have equal descriptions and equal instance tags.
std::string RefBucketKey(const zimImportableInstanceRef& ref)
{
    // The key is the description, a zero byte, a marker and the tag bytes, if any. The zero byte
    // keeps a description from running into the marker: "A" without a binding gives A, 0, B. The
    // marker separates no binding (B), a binding without tag (N) and one with a tag (T).
    std::string key = ref.GetDescription().GetText();
    key.push_back('\0');
    const zimSourceBinding* binding = ref.GetBinding();
    const zimUniqueInstanceTag* tag = binding != nullptr ? binding->GetUniqueInstanceTag() : nullptr;
    key.push_back(binding == nullptr ? 'B' : tag == nullptr ? 'N' : 'T');
    if (tag != nullptr)
        key.append(reinterpret_cast<const char*>(tag->GetBytes()), tag->GetLength());
    return key;
}

}  // namespace

// Takes ref over in every case, deleting it on an earlier error. False with rError still OK means
// a null or duplicate reference, so false alone is no failure.
bool zimSourceAccount::AddInstanceRef(zpError& rError, zimImportableInstanceRef* ref)
{
    std::unique_ptr<zimImportableInstanceRef> owned(ref);
    if (rError.IsError())
        return false;
    try {
        return AddInstanceRef(owned.release());
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an instance reference");
        return false;
    }
}

// The bucket key only narrows the search; Compare decides whether two references are equal. A
// duplicate is deleted on return and the list stays as it was.
bool zimSourceAccount::AddInstanceRef(zimImportableInstanceRef* ref)
{
    std::unique_ptr<zimImportableInstanceRef> owned(ref);
    if (owned == nullptr)
        return false;
    // The buckets cover every reference added here; any other change of the list makes them anew.
    if (mBucketedRefs != mRefs.size()) {
        mRefBuckets.clear();
        for (size_t i = 0; i < mRefs.size(); ++i)
            mRefBuckets[RefBucketKey(*mRefs[i])].push_back(i);
        // The count is how a change made elsewhere is noticed: after RemoveInstanceRefAt takes one
        // of 5 references, 4 differs from the recorded 5 and the stored positions are worked out
        // again. Code that swaps references without changing the size would go unnoticed.
        mBucketedRefs = mRefs.size();
    }
    std::vector<size_t>& bucket = mRefBuckets[RefBucketKey(*owned)];
    for (size_t at : bucket)
        if (mRefs[at]->Compare(*owned) == 0)
            return false;
    mRefs.push_back(std::move(owned));
    // Buckets hold positions in mRefs, not pointers, so the index is taken after the push.
    bucket.push_back(mRefs.size() - 1);
    mBucketedRefs = mRefs.size();
    return true;
}

// Later references move down by one, so a loop that removes while counting up would skip entries.
void zimSourceAccount::RemoveInstanceRefAt(uint16_t index)
{
    if (index < mRefs.size())
        mRefs.erase(mRefs.begin() + index);
}

void zimSourceAccount::RemoveInstanceRefs(zpError& rError, zimImportableFactory& factory)
{
    while (!mRefs.empty() && rError.IsOK()) {
        // The reference leaves the list before its data is removed. If the removal fails, that
        // reference is gone, the ones after it stay, and mCount keeps its value.
        std::unique_ptr<zimImportableInstanceRef> ref = std::move(mRefs.front());
        mRefs.erase(mRefs.begin());
        ref->RemoveImportedData(rError, factory);
    }
    if (rError.IsOK())
        mCount = 0;
}

// The pointers are borrowed from the account and end with the references they point to. The order
// is that of the list.
std::vector<zimImportableInstanceRef*> zimSourceAccount::FindInstanceRefs(zimImportableFactory& factory) const
{
    std::vector<zimImportableInstanceRef*> found;
    for (const auto& ref : mRefs)
        if (ref->HasTargets(factory))
            found.push_back(ref.get());
    return found;
}

bool zimSourceAccount::TestTag(zimSourceAccountTag tag) const
{
    return (GetTagMaskByte(0) & NullTagBit(tag)) != 0;
}

void zimSourceAccount::SetTag(zimSourceAccountTag tag)
{
    const uint8_t bit = NullTagBit(tag);
    // The mask can be empty after Load read a length of 0 or a constructor was given an empty one,
    // and byte 0 must exist before it is written.
    if (mTagMask.empty())
        mTagMask.assign(kTagMaskSize, 0);
    mTagMask[0] = uint8_t(mTagMask[0] | bit);
}

void zimSourceAccount::ClearTag(zimSourceAccountTag tag)
{
    const uint8_t bit = NullTagBit(tag);
    // An empty mask already reads as no tag set. Otherwise only the one bit goes: 5 becomes 4.
    if (!mTagMask.empty())
        mTagMask[0] = uint8_t(mTagMask[0] & ~bit);
}

// The order of fields here is the record format and must match Load. The mask length takes one
// byte and the reference count two, so larger sizes are refused before anything is written.
void zimSourceAccount::Store(zpError& rError, zosStream& out) const
{
    if (rError.IsError())
        return;
    if (mTagMask.size() > 0xFF || mRefs.size() > 0xFFFF) {
        rError = zpCodedError(5, kThisFile, __LINE__, "an account too large to store");
        return;
    }
    out << kVersion;
    rError = zimWriteString(out, mSourceName);
    if (rError.IsError())
        return;
    out << uint8_t(mTagMask.size());
    for (uint8_t byte : mTagMask)
        out << byte;
    out << uint16_t(mTexts.size());
    // A text of a field without key flag (a password) is never written.
    static const zpString kEmpty;
    for (size_t i = 0; i < mTexts.size() && rError.IsOK(); ++i) {
        // The key is written even when its text is withheld, so the number and order of fields
        // survive and the field is still secret after Load. Its text comes back empty and has to
        // be set again with SetIDFieldText.
        out << int16_t(mTexts[i].GetKey());
        rError = zimWriteString(out, mTexts[i].GetKey() != 0 ? mTexts[i].GetText() : kEmpty);
    }
    if (rError.IsOK())
        out << uint16_t(mSupported.size());
    for (size_t i = 0; i < mSupported.size() && rError.IsOK(); ++i) {
        rError = zimWriteString(out, mSupported[i].GetName());
        out << int16_t(mSupported[i].GetReplaceFlag());
    }
    if (rError.IsOK())
        out << uint16_t(mRefs.size());
    for (size_t i = 0; i < mRefs.size() && rError.IsOK(); ++i)
        mRefs[i]->Store(rError, out);
    if (rError.IsError())
        return;
    out << mCount;
    // The plain writes above return no error of their own, so the stream's status is asked for at
    // the end.
    rError = out.GetStatus();
}

// Only loaded equal to 1 means a complete account. On each early return it stays 0, while the
// account may already hold part of the record.
void zimSourceAccount::Load(zpError& rError, zosStreamProcessor& in, zccEntity* entity, uint16_t version,
                            uint16_t& loaded)
{
    loaded = 0;
    if (rError.IsError())
        return;
    Reset();
    mVersion = version;
    if (!zimReadText(rError, in, mSourceName))
        return;
    // Records before version 2 have no tag mask and keep the zeroed one from Reset.
    if (version >= 2) {
        uint8_t length = 0;
        if (!zimReadU8(rError, in, length) || !zimCountFits(rError, in, length, 1))
            return;
        mTagMask.assign(length, 0);
        for (uint8_t& byte : mTagMask)
            if (!zimReadU8(rError, in, byte))
                return;
    }
    uint16_t count = 0;
    if (!zgiReadU16(rError, in, count) || !zimCountFits(rError, in, count, kMinText))
        return;
    for (uint16_t i = 0; i < count; ++i) {
        int16_t key = 0;
        zpString text;
        if (!zimReadI16(rError, in, key) || !zimReadText(rError, in, text))
            return;
        // The flag is stored signed and cast back, so 65535 is written as -1 and read as 65535
        // again.
        mTexts.emplace_back(text, uint16_t(key));
    }
    if (!zgiReadU16(rError, in, count) || !zimCountFits(rError, in, count, kMinImportable))
        return;
    for (uint16_t i = 0; i < count; ++i) {
        zpString name;
        int16_t replace = 0;
        if (!zimReadText(rError, in, name) || !zimReadI16(rError, in, replace))
            return;
        mSupported.emplace_back(name.GetText(), uint16_t(replace));
    }
    // An older record may end before its references.
    count = 0;
    in >> count;
    zpError status(0);
    in.GetStatus(status);
    // Code 146 is accepted here alone, as the end of a record without references. The stream's
    // errors are cleared so the caller can go on using it, and mCount stays 0 from Reset.
    if (status.GetCode() == 146) {
        in.ClearStreamError();
        in.ClearError();
        loaded = 1;
        return;
    }
    if (status.IsError()) {
        rError = status;
        return;
    }
    if (!zimCountFits(rError, in, count, kMinReference))
        return;
    for (uint16_t i = 0; i < count; ++i) {
        auto ref = std::unique_ptr<zimImportableInstanceRef>(new (std::nothrow) zimImportableInstanceRef);
        if (ref == nullptr) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an instance reference");
            return;
        }
        uint16_t whole = 0;
        ref->Load(rError, in, entity, whole);
        // An incomplete reference stops the load without an error of its own, so rError can be OK
        // while loaded is 0.
        if (rError.IsError() || whole == 0)
            return;
        // Stored duplicates are dropped without an error, so the account may end up with fewer
        // references than count.
        AddInstanceRef(rError, ref.release());
        if (rError.IsError())
            return;
    }
    // The trailing count exists from version 1 on; in version 0 it stays 0.
    if (version != 0 && !zimReadU32(rError, in, mCount))
        return;
    loaded = 1;
}

// Looks only at the direct children of each STOCKINFO instance and skips values: two DETAILS
// groups beside a value of the same name count as 2. Null entries in the list are passed over.
uint32_t CountStockDetails(const std::vector<zimImportableInstance*>& instances)
{
    uint32_t count = 0;
    for (const zimImportableInstance* instance : instances) {
        if (instance == nullptr || instance->GetName() != "STOCKINFO")
            continue;
        for (uint16_t i = 0; i < instance->GetChildCount(); ++i) {
            const zimImportableOrValueBase* child = instance->GetChild(i);
            if (!child->IsValue() && child->GetName() == "DETAILS")
                ++count;
        }
    }
    return count;
}
