// zimSourceBinding: where an imported instance came from.
//
// The source account's identity text, the values of its key identification
// fields, the importable the instance belongs to and, when the format gives
// one, the instance's unique-instance tag. The binding's stored form is the
// source tag that the general import puts on every value it writes, so that
// a later import of the same instance finds and replaces its own values; a
// binding can be read back from such a tag.
//
// Stored form (numbers big-endian): source text, importable name (each a
// 16-bit length and the bytes), a signed 16-bit has-tag word, the tag (16-bit
// length and bytes) when present, the 16-bit key count and each key like a
// text. A stored form that ends right where the key count would begin reads
// as a binding without keys.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zgiSourceTag;
class zimUniqueInstanceTag;
class zosStream;
class zosStreamProcessor;

// An owning list of key texts.
class zimKeyValueList : public zpTArrayList<zpString> {
public:
    zimKeyValueList() : zpTArrayList<zpString>(true, 0, 1) {}
    ~zimKeyValueList() override { DeleteAll(); }
};

class zimSourceBinding : public zpBase {
public:
    zimSourceBinding() = default;
    // Takes keys and tag over (either may be null).
    zimSourceBinding(const zpString& source, zimKeyValueList* keys, const zpString& importable,
                     zimUniqueInstanceTag* tag);
    ~zimSourceBinding() override;
    zimSourceBinding(const zimSourceBinding&) = delete;
    zimSourceBinding& operator=(const zimSourceBinding&) = delete;

    // Source text, importable name, tag (none first), key count, then the keys in order.
    int Compare(const zpBase& other) const override;

    const zpString& GetSourceText() const noexcept { return mSource; }
    // The key of the source instance it names (zimSourceInstanceDatabase::FindByKey).
    const zpString& GetKey() const noexcept { return mSource; }
    const zpString& GetImportableName() const noexcept { return mImportable; }
    uint16_t GetKeyValueCount() const noexcept { return mKeys != nullptr ? mKeys->GetCount() : 0; }
    const zpString* GetKeyValueAt(uint16_t index) const noexcept
    {
        return mKeys != nullptr ? mKeys->GetAt(index) : nullptr;
    }
    const zimUniqueInstanceTag* GetUniqueInstanceTag() const noexcept { return mTag; }

    void Store(zpError& rError, zosStream& out) const;
    // Replaces the content; complete is 1 only when everything was read.
    void Load(zpError& rError, zosStreamProcessor& in, uint16_t& complete);
    uint32_t GetStoredSize() const;

    // The stored form as a source tag, made on first demand. ownCopy 0: the
    // binding keeps the tag and gives the same one each time; 1: a new tag
    // the caller owns.
    zgiSourceTag* GetSourceTag(zpError& rError, bool ownCopy);
    // Reads the binding from a tag; tags of older stores may hold their
    // numbers in the other byte order. 146 when neither order gives a binding
    // of exactly the tag's size.
    void LoadFromSourceTag(zpError& rError, const zgiSourceTag& tag);
    // A copy without the cached tag; null and 3 when it cannot be made.
    zimSourceBinding* Clone(zpError& rError) const;

private:
    void ClearContent();

    zpString mSource;
    zimKeyValueList* mKeys = nullptr;
    zpString mImportable;
    zimUniqueInstanceTag* mTag = nullptr;
    zgiSourceTag* mSourceTag = nullptr;
};

// An owning list of bindings, as the general import's binding queries answer.
class zimSourceBindingList : public zpTArrayList<zimSourceBinding> {
public:
    zimSourceBindingList() : zpTArrayList<zimSourceBinding>(true, 0, 1) {}
    ~zimSourceBindingList() override { DeleteAll(); }
};
