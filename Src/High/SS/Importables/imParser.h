// zimFormatParser and zimFormatParserDatabase: the base every import format's
// parser shares, and the parsers an import system offers, by format name.
//
// A parser belongs to the factory of its import run, names its format (the
// name an import source carries) and knows how many instances one parse may
// import into a form set.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccFormSet;
class zimImportableFactory;
class zimImportableInstance;

class zimFormatParser : public zpBase {
public:
    // The limit when the form set names none.
    static constexpr uint32_t kDefaultImportLimit = 3000;

    zimFormatParser(uint32_t kind, zimImportableFactory* factory) : mFactory(factory), mKind(kind) {}
    ~zimFormatParser() override = default;

    // By format name.
    int Compare(const zpBase& other) const override;
    int Compare(const char* formatName) const;

    // The highest number of instances one parse may import into formSet.
    virtual uint32_t GetImportLimit(zpError& rError, zccFormSet* formSet);

    // The messages in the factory's error log.
    uint16_t GetErrorCount() const;
    // Puts instances into the order the form set's template asks (unchanged without a mapping index).
    void OrderInstances(zpError& rError, zccFormSet* formSet, std::vector<zimImportableInstance*>& instances);

    uint32_t GetFormatKind() const { return mKind; }
    const zpString& GetFormatName() const { return mName; }
    void SetFormatName(const char* name) { mName = name; }
    zimImportableFactory* GetFactory() const { return mFactory; }

protected:
    zimImportableFactory* mFactory;
    uint32_t mKind;
    zpString mName;
};

class zimFormatParserDatabase : public zpBase {
public:
    zimFormatParserDatabase() = default;
    ~zimFormatParserDatabase() override = default;
    zimFormatParserDatabase(const zimFormatParserDatabase&) = delete;
    zimFormatParserDatabase& operator=(const zimFormatParserDatabase&) = delete;

    // Takes parser over, at its place by name (deleted when rError already holds an error).
    void Add(zpError& rError, zimFormatParser* parser);
    zimFormatParser* Find(const char* formatName) const;
    uint16_t GetCount() const { return uint16_t(mParsers.size()); }
    zimFormatParser* GetAt(uint16_t index) const { return index < mParsers.size() ? mParsers[index].get() : nullptr; }

private:
    std::vector<std::unique_ptr<zimFormatParser>> mParsers;  // by format name
};
