// zimSourceAccount: one account at an import source (the host's payroll
// data, a financial institution): the source's name and the texts that
// identify the account, each with its key flag. Only key texts name the
// account in bindings and source tags.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zimImportableInstanceRef;
class zimSource;

class zimSourceAccount : public zpBase {
public:
    explicit zimSourceAccount(const char* sourceName);
    // An account at source: text i goes with identification field i and its key flag;
    // the source's supported importables are copied.
    zimSourceAccount(zpError& rError, const zimSource& source, const std::vector<zpString>& texts);
    ~zimSourceAccount() override;
    zimSourceAccount(const zimSourceAccount&) = delete;
    zimSourceAccount& operator=(const zimSourceAccount&) = delete;

    const zpString& GetSourceName() const { return mSourceName; }
    void AddIdentification(zpError& rError, const char* text, uint16_t key);
    uint16_t GetIdentificationCount() const { return uint16_t(mTexts.size()); }
    // Empty past the list.
    const zpString& GetIdentificationText(uint16_t index) const;
    uint16_t IsKeyIdentification(uint16_t index) const { return index < mKeys.size() ? mKeys[index] : 0; }

    // The importables the account delivers, each with its replace flag.
    void AddSupportedImportable(const char* name, uint16_t replace);
    // The replace flag of the importable (names compared ignoring case); 0 when not listed.
    uint16_t GetSupportedFlag(const char* name) const;

    // Takes ref over; an equal reference already held keeps its place and ref is deleted (false).
    bool AddInstanceRef(zimImportableInstanceRef* ref);
    uint16_t GetInstanceRefCount() const { return uint16_t(mRefs.size()); }
    zimImportableInstanceRef* GetInstanceRefAt(uint16_t index) const
    {
        return index < mRefs.size() ? mRefs[index].get() : nullptr;
    }

private:
    zpString mSourceName;
    std::vector<zpString> mTexts;
    std::vector<uint16_t> mKeys;
    std::vector<std::pair<zpString, uint16_t>> mSupported;
    std::vector<std::unique_ptr<zimImportableInstanceRef>> mRefs;
    // The references by description and instance tag, so that a large import
    // compares a new reference with the few that could equal it only; they
    // hold the first mBucketedRefs references (made anew when the list changed).
    std::unordered_map<std::string, std::vector<size_t>> mRefBuckets;
    size_t mBucketedRefs = 0;
};
