// zefRecordIDSubstitutions: replacement record ids, by record procedure,
// that a calling form set's code asks for the records of the code it calls.
//
// The names are kept as given and turned into procedure numbers on the first
// Find, against the record list of the form set whose code runs; a name the
// list does not know fails that Find and the next one tries again.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccValue;
class zctFormSet;

class zefRecordIDSubstitutions : public zpBase {
public:
    explicit zefRecordIDSubstitutions(zctFormSet* formSet = nullptr) : mTemplate(formSet) {}
    ~zefRecordIDSubstitutions() override;
    zefRecordIDSubstitutions(const zefRecordIDSubstitutions&) = delete;
    zefRecordIDSubstitutions& operator=(const zefRecordIDSubstitutions&) = delete;

    // Keeps a copy of the name and the replacement's text.
    void Add(zpError& rError, const zccValue& name, const zccValue& replacement);
    // 1 and the text of the first pair for the procedure; 0 without a template or while suspended.
    uint16_t Find(zpError& rError, uint16_t procedure, zpString& out);
    void SetTemplate(zctFormSet* formSet);
    void Clear();
    void Suspend() { mSuspended = 1; }
    void Resume() { mSuspended = 0; }
    uint16_t GetCount() const { return uint16_t(mNames.size()); }

private:
    zctFormSet* mTemplate;
    uint16_t mResolved = 1;
    std::vector<zccValue*> mNames;
    std::vector<uint16_t> mIds;
    std::vector<zpString> mTexts;
    uint32_t mSuspended = 0;
};
