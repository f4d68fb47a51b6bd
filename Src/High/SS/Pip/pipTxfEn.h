// ztxMappingEngine: TXF transactions into importable instances.
//
// For the file's version and each transaction's reference number the mapping
// index finds the mapping whose statements say which importable instance and
// value receive which data item. Instances merge across transactions by keys
// built from the transaction's data (one payer, one security), so records of
// one key fill one instance; the copy number a key carries becomes the
// instance's copy number at the end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zimAttTXFMappingSourceData;
class zimAttTXFMappingStatement;
class zimAttTXFMergeInfo;
class zimImportableFactory;
class zimImportableInstance;
class zimImportableOrValueBase;
class zimImportableValue;
class zimParseStatusCallback;
class zimUniqueInstanceTag;
class ztxHeader;
class ztxMappingIndex;
class ztxTransaction;

class ztxMappingEngine : public zpBase {
public:
    ztxMappingEngine(ztxMappingIndex* index, zimImportableFactory* factory, uint16_t keepSigns)
        : mIndex(index), mFactory(factory), mKeepSigns(keepSigns)
    {
    }

    // New instances are added to instances (the caller owns them), which is
    // left sorted by name and key.
    void Map(zpError& rError, std::vector<zimImportableInstance*>& instances, const std::vector<zpString>* filter,
             const ztxHeader& header, const std::vector<std::unique_ptr<ztxTransaction>>& transactions,
             zimParseStatusCallback* callback);

    // The merge key of info for transaction; empty: no key.
    static std::string BuildMergeKey(const zimAttTXFMergeInfo& info, const ztxTransaction& transaction);
    // The copy number a key carries; 0 when it carries none.
    static uint16_t CopyFromKey(const uint8_t* bytes, uint16_t length);
    // A text with decimals that a whole-number value refuses, as a whole number (halves away from zero).
    static std::string RoundToWhole(const std::string& text);
    // The instance order: by name, then (for repeating ones) untagged first, then by tag.
    static int Order(const zimImportableInstance& instance, const zpString& name, const zimUniqueInstanceTag* key);

private:
    void Apply(zpError& rError, std::vector<zimImportableInstance*>& instances, const std::vector<zpString>* filter,
               zimAttTXFMappingStatement& statement, const ztxTransaction& transaction);
    zimImportableInstance* FindOrCreateInstance(zpError& rError, std::vector<zimImportableInstance*>& instances,
                                                const char* name, std::unique_ptr<zimUniqueInstanceTag> key,
                                                zimImportableInstance* parent);
    zimImportableValue* FindOrCreateValue(zpError& rError, const char* name, std::unique_ptr<zimUniqueInstanceTag> key,
                                          zimImportableInstance* instance, bool& reused);
    void SetValue(zpError& rError, zimImportableValue& value, const ztxTransaction& transaction,
                  const zimAttTXFMappingSourceData& source, bool reused);

    ztxMappingIndex* mIndex;
    zimImportableFactory* mFactory;
    uint16_t mKeepSigns;
    zimParseStatusCallback* mCallback = nullptr;
    int32_t mLastPercent = -1;
    // Keyless instances and values of the transaction being mapped.
    std::vector<zimImportableOrValueBase*> mScratch;
};
