// The UUID persistent objects of every level, their stored text and their registration.

#include "Src/High/CC/CoreCopy/ccPUUID.h"

#include <new>
#include <string>
#include <utility>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Keeps UUID texts as persistent objects on entities, form sets, forms and table records, and
// moves them to and from a stream as a length byte followed by the characters. Four classes share
// a base that holds the text itself, while zccPersisUUID holds none and reads or sets the text of
// its entity. The base's Load accepts canonical text directly and sends other text through the
// entity's parser. Class records at file scope tie class names and ids to the maker functions, and
// the first registry lookup links them in.
static const char kThisFile[] = "Src/High/CC/CoreCopy/ccPUUID";

namespace {

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    return zpCodedError(code, kThisFile, line, text);
}

// u8 length (mod 256), then that many characters.
zpError WriteText(zosStream& out, const std::string& text)
{
    const uint8_t length = static_cast<uint8_t>(text.size() & 0xFF);
    out << length;
    if (length != 0) {
        zosRawBlock block;
        block.length = length;
        block.data = const_cast<char*>(text.data());
        out << block;
    }
    return out.GetStatus();
}

// The stored characters into buffer (room for 255); length 0 for none.
zpError ReadChars(zosStream& in, char* buffer, uint8_t& length)
{
    length = 0;
    in >> length;
    zpError error = in.GetStatus();
    if (error.IsError() || length == 0) {
        // The length is cleared again at a read error, so the caller is never left with a count
        // for characters that were not read.
        length = 0;
        return error;
    }
    zosRawBlock block;
    // The length comes from one byte, so it is at most 255 and fits the callers' 256-byte buffers
    // without a further check.
    block.length = length;
    block.data = buffer;
    in >> block;
    error = in.GetStatus();
    // A block length that changed during the read means the stream ended early. The length stays
    // set in that case, so callers test the error before they use the buffer.
    if (error.IsOK() && block.length != length)
        error = Coded(zosStream::kTruncatedValue, __LINE__, "a UUID text is cut short");
    return error;
}

zpError ReadText(zosStream& in, std::string& text)
{
    text.clear();
    char buffer[256];
    uint8_t length = 0;
    zpError error = ReadChars(in, buffer, length);
    if (error.IsOK())
        text.assign(buffer, length);
    return error;
}

template <typename T>
zccPersistentBase* MakeEmpty()
{
    // No memory gives null without an error code, here and in the makers below;
    // CreatePersistentObject turns such a null into error 3.
    return new (std::nothrow) T();
}

zccPersistentBase* MakeAtEntity(zpError& rError, zccEntity* entity)
{
    return new (std::nothrow) zccPersistentEntityUUID(rError, entity);
}

zccPersistentBase* MakePersisAtEntity(zpError& rError, zccEntity* entity)
{
    return new (std::nothrow) zccPersisUUID(rError, entity);
}

zccPersistentBase* MakeAtFormSet(zpError& rError, zccFormSetBase* formSet)
{
    return new (std::nothrow) zccPersistentFormSetUUID(rError, formSet);
}

zccPersistentBase* MakeAtForm(zpError& rError, zccFormBase* form)
{
    return new (std::nothrow) zccPersistentFormUUID(rError, form);
}

zccPersistentBase* MakeAtRecord(zpError& rError, zccFormBase* form, uint16_t table, uint16_t row)
{
    return new (std::nothrow) zccPersistentRecordUUID(rError, form, table, row);
}

using R = zccPersistentClassRecord;
// Each of these records fills the empty maker and the one maker of its own level and leaves the
// others null, which CreatePersistentObject tests before it calls one. The records are not const
// because registration writes their next link, and they must live as long as the registry.
R gPersisRecord = {"zccPersisUUID", zccPersisUUID::kClassID, R::kEntity, MakeEmpty<zccPersisUUID>,
                   MakePersisAtEntity, nullptr, nullptr, nullptr, nullptr, nullptr};
R gEntityRecord = {"zccPersistentEntityUUID", zccPersistentEntityUUID::kClassID, R::kEntity,
                   MakeEmpty<zccPersistentEntityUUID>, MakeAtEntity, nullptr, nullptr, nullptr, nullptr, nullptr};
R gFormSetRecord = {"zccPersistentFormSetUUID", zccPersistentFormSetUUID::kClassID, R::kFormSet,
                    MakeEmpty<zccPersistentFormSetUUID>, nullptr, MakeAtFormSet, nullptr, nullptr, nullptr, nullptr};
R gFormRecord = {"zccPersistentFormUUID", zccPersistentFormUUID::kClassID, R::kForm,
                 MakeEmpty<zccPersistentFormUUID>, nullptr, nullptr, MakeAtForm, nullptr, nullptr, nullptr};
R gRecordRecord = {"zccPersistentRecordUUID", zccPersistentRecordUUID::kClassID, R::kRecord,
                   MakeEmpty<zccPersistentRecordUUID>, nullptr, nullptr, nullptr, MakeAtRecord, nullptr, nullptr};

} // namespace

void zccRegisterPersistentUUIDClasses()
{
    zccPersistentBase::RegisterClassRecord(gPersisRecord);
    zccPersistentBase::RegisterClassRecord(gEntityRecord);
    zccPersistentBase::RegisterClassRecord(gFormSetRecord);
    zccPersistentBase::RegisterClassRecord(gFormRecord);
    zccPersistentBase::RegisterClassRecord(gRecordRecord);
}

std::string MakeRandomUUIDText()
{
    return zccEntity::MakeRandomUUIDText();
}

namespace {

// The form the parser gives back: 36 characters, lowercase hexadecimal
// digits with dashes after the 8th, 12th, 16th and 20th. Every stored UUID
// was written so, and needs no parse.
// Each character's class by position, looked up: every form loaded checks its UUID twice.
struct UUIDClasses {
    bool digit[256] = {};
    constexpr UUIDClasses()
    {
        for (int c = '0'; c <= '9'; ++c)
            digit[c] = true;
        for (int c = 'a'; c <= 'f'; ++c)
            digit[c] = true;
    }
};
constexpr UUIDClasses kUUIDClasses;

bool IsCanonicalUUIDText(const char* chars, size_t size)
{
    // The size is tested first because the dash tests and the loop read fixed positions up to 35.
    if (size != 36)
        return false;
    // Plain char may be signed, and a byte above 127 would then index in front of the digit table.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(chars);
    if (p[8] != '-' || p[13] != '-' || p[18] != '-' || p[23] != '-')
        return false;
    bool digits = true;
    // The four dash positions were checked above and are let through here, since a dash is not in
    // the table. An uppercase digit is not in it either, so "A" at position 0 makes the text
    // non-canonical and leaves it to the parser.
    for (size_t i = 0; i < 36; ++i)
        digits &= kUUIDClasses.digit[p[i]] || i == 8 || i == 13 || i == 18 || i == 23;
    return digits;
}

bool IsCanonicalUUIDText(const std::string& text) { return IsCanonicalUUIDText(text.data(), text.size()); }

} // namespace

std::string NormalizeUUIDText(zpError& rError, const std::string& text)
{
    // With an error already set the text comes back unchanged and unchecked, so the caller has to
    // look at rError before using the result.
    if (rError.IsError())
        return text;
    if (text.empty()) {
        std::string fresh = MakeRandomUUIDText();
        if (fresh.empty())
            rError = Coded(3, __LINE__, "no random source for a UUID");
        return fresh;
    }
    // Canonical text is returned as it stands; only other spellings, such as uppercase digits, pay
    // for the parse below.
    if (IsCanonicalUUIDText(text))
        return text;
    std::string canonical;
    std::string message;
    if (!zccEntity::NormaliseUUIDText(text, canonical, message)) {
        rError = Coded(kccErrUUIDText, __LINE__, message.c_str());
        return std::string();
    }
    return canonical;
}

// ---------------------------------------------------------------- the UUID base

zccPersistentUUIDBase::~zccPersistentUUIDBase() = default;

zpError zccPersistentUUIDBase::StoreAlt(zosStream&)
{
    return Coded(kccErrAltNotSupported, __LINE__, "UUID objects have no alternate form");
}

zpError zccPersistentUUIDBase::LoadAlt(zosStream&)
{
    return Coded(kccErrAltNotSupported, __LINE__, "UUID objects have no alternate form");
}

zpError zccPersistentUUIDBase::Store(zosStream& out)
{
    return WriteText(out, mText);
}

zpError zccPersistentUUIDBase::Load(zosStream& in, uint16_t& keep)
{
    // keep stays 0 until a text has been accepted, so every early return reports the object as not
    // loaded, and mText still holds its former value.
    keep = 0;
    char chars[256];
    uint8_t length = 0;
    zpError error = ReadChars(in, chars, length);
    if (error.IsError())
        return error;
    // Every stored text was written canonical: it goes over the text held (a form's
    // own fresh one, of the same length), with no text made on the way.
    if (IsCanonicalUUIDText(chars, length)) {
        mText.assign(chars, length);
    } else {
        // A stored length of 0 also arrives here: NormalizeUUIDText answers empty text with a
        // fresh random UUID, so such an object gets a new identity on loading.
        std::string text = NormalizeUUIDText(error, std::string(chars, length));
        if (error.IsError())
            return error;
        mText = std::move(text);
    }
    keep = 1;
    return 0;
}

zccPersistentEntityUUID::zccPersistentEntityUUID(zpError& rError, zccEntity* entity, const std::string& text)
    : zccPersistentUUIDBase(rError, entity)
{
    // The text is taken over even when the base constructor failed to attach the object; whoever
    // constructs it must test rError.
    SetText(text);
}

const zccPersistentClassRecord* zccPersistentEntityUUID::GetClassRecord() const
{
    return &gEntityRecord;
}

zccPersistentFormSetUUID::zccPersistentFormSetUUID(zpError& rError, zccFormSetBase* formSet,
                                                   const std::string& text)
    : zccPersistentUUIDBase(rError, formSet)
{
    SetText(text);
}

const zccPersistentClassRecord* zccPersistentFormSetUUID::GetClassRecord() const
{
    return &gFormSetRecord;
}

zccPersistentFormUUID::zccPersistentFormUUID(zpError& rError, zccFormBase* form, const std::string& text)
    : zccPersistentUUIDBase(rError, form)
{
    SetText(text);
}

zccPersistentFormUUID::zccPersistentFormUUID(zpError& rError, zccFormBase* form, std::string&& text)
    : zccPersistentUUIDBase(rError, form)
{
    SetText(std::move(text));
}

const zccPersistentClassRecord* zccPersistentFormUUID::GetClassRecord() const
{
    return &gFormRecord;
}

zccPersistentRecordUUID::zccPersistentRecordUUID(zpError& rError, zccFormBase* form, uint16_t table, uint16_t row)
    : zccPersistentUUIDBase(rError, form, table, row, kKindRecord)
{
    // A fresh UUID is made only once the attachment has succeeded. If the random source fails, the
    // object exists with an empty text and error 3, and the caller has to delete it.
    if (rError.IsOK()) {
        std::string fresh = MakeRandomUUIDText();
        if (fresh.empty())
            rError = Coded(3, __LINE__, "no random source for a UUID");
        SetText(fresh);
    }
}

zccPersistentRecordUUID::zccPersistentRecordUUID(zpError& rError, const std::string& text, zccFormBase* form,
                                                 uint16_t table, uint16_t row)
    : zccPersistentUUIDBase(rError, form, table, row, kKindRecord)
{
    SetText(text);
}

const zccPersistentClassRecord* zccPersistentRecordUUID::GetClassRecord() const
{
    return &gRecordRecord;
}

zccPersistentBase* zccPersistentRecordUUID::CreateWithText(zpError& rError, zccFormBase* form, uint16_t table,
                                                           uint16_t row, const std::string& text)
{
    if (rError.IsError())
        return nullptr;
    auto* object = new (std::nothrow) zccPersistentRecordUUID(rError, text, form, table, row);
    if (object == nullptr) {
        rError = Coded(3, __LINE__, "no memory for a record UUID");
        return nullptr;
    }
    // The constructor reports a failed attachment through rError while the object itself exists,
    // so it is deleted here and the caller gets either a complete object or null.
    if (rError.IsError()) {
        delete object;
        return nullptr;
    }
    return object;
}

// ---------------------------------------------------------------- the entity's carrier

zccPersisUUID::zccPersisUUID(zpError& rError, zccEntity* entity)
    : zccPersistentBase(rError, entity), mOwner(rError.IsOK() ? entity : nullptr)
{
}

zccPersisUUID::~zccPersisUUID() = default;

zpError zccPersisUUID::StoreAlt(zosStream&)
{
    return Coded(kccErrAltNotSupported, __LINE__, "UUID objects have no alternate form");
}

zpError zccPersisUUID::LoadAlt(zosStream&)
{
    return Coded(kccErrAltNotSupported, __LINE__, "UUID objects have no alternate form");
}

zpError zccPersisUUID::Store(zosStream& out)
{
    // mOwner is null in an object made empty, so the entity is then taken from the attachment.
    // With no entity at all an empty text is written, which is a single length byte of 0.
    zccEntity* entity = mOwner != nullptr ? mOwner : GetEntity();
    const std::string text = entity != nullptr ? entity->GetUUIDText() : std::string();
    return WriteText(out, text);
}

zpError zccPersisUUID::Load(zosStream& in, uint16_t& keep)
{
    keep = 0;
    std::string stored;
    // The text is read from the stream before the entity is looked up, so the stream moves past it
    // even when there is no entity to receive it. In that case the text is dropped and keep still
    // becomes 1.
    zpError error = ReadText(in, stored);
    if (error.IsError())
        return error;
    zccEntity* entity = mOwner != nullptr ? mOwner : GetEntity();
    if (entity != nullptr)
        entity->SetUUIDFromText(error, stored);
    if (error.IsOK())
        keep = 1;
    return error;
}

const zccPersistentClassRecord* zccPersisUUID::GetClassRecord() const
{
    return &gPersisRecord;
}

// ---------------------------------------------------------------- predicates

bool MatchesUUID(const zccPersistentBase* object, const std::string& text)
{
    // The class id test makes the cast below valid. It also means that an entity, form set or form
    // UUID with the same text does not match. The comparison is exact, so the searched text must
    // be canonical.
    if (object == nullptr || object->GetClassID() != zccPersistentRecordUUID::kClassID)
        return false;
    return static_cast<const zccPersistentRecordUUID*>(object)->GetText() == text;
}

bool MatchesUUIDAndTable(const zccPersistentBase* object, const zccUUIDTableKey& key)
{
    // MatchesUUID comes first because it rejects a null object before GetTableNumber is called on
    // it.
    return MatchesUUID(object, key.text) && object->GetTableNumber() == key.table;
}
