// zimSourceAccount: one account at an import source (the host's payroll
// data, a financial institution): the source's name and the texts that
// identify the account, each with its key flag. Only key texts name the
// account in bindings and source tags.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zimSourceAccount : public zpBase {
public:
    explicit zimSourceAccount(const char* sourceName);
    ~zimSourceAccount() override;
    zimSourceAccount(const zimSourceAccount&) = delete;
    zimSourceAccount& operator=(const zimSourceAccount&) = delete;

    const zpString& GetSourceName() const { return mSourceName; }
    void AddIdentification(zpError& rError, const char* text, uint16_t key);
    uint16_t GetIdentificationCount() const { return uint16_t(mTexts.size()); }
    // Empty past the list.
    const zpString& GetIdentificationText(uint16_t index) const;
    uint16_t IsKeyIdentification(uint16_t index) const { return index < mKeys.size() ? mKeys[index] : 0; }

private:
    zpString mSourceName;
    std::vector<zpString> mTexts;
    std::vector<uint16_t> mKeys;
};
