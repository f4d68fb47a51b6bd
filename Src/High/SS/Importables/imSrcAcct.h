// zimSourceAccount: one account at an import source (the host's payroll
// data, a financial institution): the source's name and the texts that
// identify the account, each with its key flag. Only key texts name the
// account in bindings and source tags; the others (passwords) are never
// stored and are wiped from memory when the account goes.
//
// Stored record (numbers big-endian, texts as a 16-bit length and the
// bytes): version (u16, 2; read only when the enclosing record says so),
// source name, tag-mask length (u8) and bytes (version 2 and up), the
// identification texts (u16 count, then per text its key flag as i16 and
// the text, written empty for a field without key flag), the supported
// importables (u16 count, then name and replace flag as i16), the instance
// references (u16 count, then each reference; a record that ends before the
// count has none) and the count (u32, version 1 and up).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Src/High/SS/Importables/imSource.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zimImportableFactory;
class zimImportableInstance;
class zimImportableInstanceRef;
class zimSource;
struct zimSourceDescription;
class zosStream;
class zosStreamProcessor;

// The tags of an account's tag mask; only the null tag (bit 0 of the first byte) exists.
enum class zimSourceAccountTag : uint16_t { kNull = 0 };

class zimSourceAccount : public zpBase {
public:
    static constexpr uint16_t kVersion = 2;
    static constexpr uint16_t kTagMaskSize = 4;

    // One identification text and the key flag of its field.
    class IDFieldInfo : public zpBase {
    public:
        IDFieldInfo(const zpString& text, uint16_t key) : mText(text), mKey(key) {}
        const zpString& GetText() const { return mText; }
        zpString& GetText() { return mText; }
        uint16_t GetKey() const { return mKey; }

    private:
        zpString mText;
        uint16_t mKey = 0;
    };

    // Empty, for loading.
    zimSourceAccount();
    explicit zimSourceAccount(const char* sourceName);
    // An account at source: text i goes with identification field i and its key flag;
    // the source's supported importables are copied; no mask gives four zero bytes.
    zimSourceAccount(zpError& rError, const zimSource& source, const std::vector<zpString>& texts,
                     const std::vector<uint8_t>* tagMask = nullptr);
    zimSourceAccount(zpError& rError, const zimSourceDescription& source, const std::vector<zpString>& texts,
                     const std::vector<uint8_t>* tagMask = nullptr);
    // The same from a list the caller hands over: it is emptied and its texts wiped.
    zimSourceAccount(zpError& rError, const zimSource& source, std::vector<zpString>& texts,
                     const std::vector<uint8_t>* tagMask = nullptr);
    zimSourceAccount(zpError& rError, const zimSourceDescription& source, std::vector<zpString>& texts,
                     const std::vector<uint8_t>* tagMask = nullptr);
    // Wipes the texts of fields without key flag.
    ~zimSourceAccount() override;
    zimSourceAccount(const zimSourceAccount&) = delete;
    zimSourceAccount& operator=(const zimSourceAccount&) = delete;

    uint16_t GetVersion() const { return mVersion; }
    const zpString& GetSourceName() const { return mSourceName; }
    void SetSourceName(const zpString& name) { mSourceName = name; }
    void AddIdentification(zpError& rError, const char* text, uint16_t key);
    uint16_t GetIdentificationCount() const { return uint16_t(mTexts.size()); }
    // Empty past the list.
    const zpString& GetIdentificationText(uint16_t index) const;
    uint16_t IsKeyIdentification(uint16_t index) const { return index < mTexts.size() ? mTexts[index].GetKey() : 0; }
    // Replaces text index (the old one wiped); nothing past the list.
    void SetIDFieldText(zpError& rError, uint16_t index, const char* text);

    // The importables the account delivers, each with its replace flag.
    void AddSupportedImportable(const char* name, uint16_t replace);
    uint16_t GetSupportedImportableCount() const { return uint16_t(mSupported.size()); }
    // The replace flag of the importable (names compared ignoring case); 0 when not listed.
    uint16_t GetSupportedFlag(const char* name) const;

    // Takes ref over; an equal reference already held keeps its place and ref is deleted (false).
    bool AddInstanceRef(zimImportableInstanceRef* ref);
    // The same, but with an error already set ref is only deleted; no memory for the list is code 3.
    bool AddInstanceRef(zpError& rError, zimImportableInstanceRef* ref);
    uint16_t GetInstanceRefCount() const { return uint16_t(mRefs.size()); }
    zimImportableInstanceRef* GetInstanceRefAt(uint16_t index) const
    {
        return index < mRefs.size() ? mRefs[index].get() : nullptr;
    }
    void RemoveInstanceRefAt(uint16_t index);
    // Each reference, from the front, clears the data it placed and goes; the count becomes 0.
    void RemoveInstanceRefs(zpError& rError, zimImportableFactory& factory);
    // The references whose data is still in place (zimImportableInstanceRef::HasTargets).
    std::vector<zimImportableInstanceRef*> FindInstanceRefs(zimImportableFactory& factory) const;

    uint32_t GetCount() const { return mCount; }
    void AddToCount(uint32_t value) { mCount += value; }
    std::vector<uint8_t> GetTagMask() const { return mTagMask; }
    void SetTagMask(const std::vector<uint8_t>& mask) { mTagMask = mask; }
    // The mask's byte at index; 0 past its end.
    uint8_t GetTagMaskByte(uint16_t index) const { return index < mTagMask.size() ? mTagMask[index] : 0; }
    // Any tag but the null tag throws zpCStringException ("Invalid zimSourceAccountTag: N\n").
    bool TestTag(zimSourceAccountTag tag) const;
    void SetTag(zimSourceAccountTag tag);
    void ClearTag(zimSourceAccountTag tag);

    // The record above, version 2.
    void Store(zpError& rError, zosStream& out) const;
    // Replaces the content from a record of the given version (0 when the enclosing record holds none);
    // loaded is 0 when a reference could not be read whole.
    void Load(zpError& rError, zosStreamProcessor& in, zccEntity* entity, uint16_t version, uint16_t& loaded);

private:
    void Reset();

    uint16_t mVersion = 0;
    zpString mSourceName;
    std::vector<IDFieldInfo> mTexts;
    std::vector<zimSource::SupportedImportable> mSupported;
    std::vector<std::unique_ptr<zimImportableInstanceRef>> mRefs;
    uint32_t mCount = 0;
    std::vector<uint8_t> mTagMask;
    // The references by description and instance tag, so that a large import
    // compares a new reference with the few that could equal it only; they
    // hold the first mBucketedRefs references (made anew when the list changed).
    std::unordered_map<std::string, std::vector<size_t>> mRefBuckets;
    size_t mBucketedRefs = 0;
};

// The "DETAILS" children of every "STOCKINFO" instance of the list.
uint32_t CountStockDetails(const std::vector<zimImportableInstance*>& instances);

// Overwrites the characters of text (when no other string shares them) and empties it.
void zimWipeText(zpString& text);
