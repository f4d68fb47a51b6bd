// The entity's record of imports (class 30020): the sources form copies were
// imported from, each with the documents it gave, saved with the data file.
//
// Stored form (16-bit big-endian words): list version 1, source count, then
// per source its record, document count and document records; a record is
// version 1, name, attribute count and key-value pairs in key order, each
// text a length word and its bytes. A list of another version loads empty.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/QKN/MetaData/ImportedSource.h"

class zccEntity;

namespace qkn::data {

class ImportTaxDocList : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 30020;
    static constexpr uint16_t kVersion = 1;

    ImportTaxDocList() = default;
    ImportTaxDocList(zpError& rError, zccEntity* entity);
    ~ImportTaxDocList() override;

    // The entity's list, made and attached when it has none; null for a null entity or a failure.
    static ImportTaxDocList* FindOrCreate(zccEntity* entity);

    uint16_t GetClassID() const override { return kClassID; }
    zpError StoreAlt(zosStream& out) override;
    zpError Store(zosStream& out) override;
    zpError LoadAlt(zosStream& in) override;
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    void AddSource(std::unique_ptr<ImportedSource> source) { sources.push_back(std::move(source)); }
    // The first source with the given one's "UniqueID" and "uuid" (case ignored).
    ImportedSource* FindSource(const ImportedSource& source) const;
    ImportedSource* FindSourceByUniqueId(const std::string& uniqueId) const;
    // In every source the first document of that form and name (case ignored); emptied sources go.
    bool RemoveDocument(const std::string& formName, const std::string& documentName);
    void RemoveSourceAt(size_t index);
    // In each source the first matching document; a source emptied by it goes and ends the walk.
    bool RemoveMatchingDocuments(const ImportQuery& query);
    ImportedRecord* FindDocument(const std::string& fiId, const std::string& uniqueId, const std::string& id,
                                 const std::string& refId) const;
    // The first match of the last source that has one.
    ImportedRecord* FindDocumentByQuery(const ImportQuery& query) const;
    bool SetDocumentUuid(const std::string& id, const std::string& copy, const std::string& uuid);
    ImportedSource* GetSourceWithFiName(size_t index) const;
    size_t CountSourcesWithFiName() const;

    size_t GetSourceCount() const { return sources.size(); }
    ImportedSource* GetSourceAt(size_t index) const { return index < sources.size() ? sources[index].get() : nullptr; }
    uint16_t GetVersion() const { return version; }

private:
    std::vector<std::unique_ptr<ImportedSource>> sources;
    uint16_t version = kVersion;
};

void qknRegisterImportTaxDocListClass();

} // namespace qkn::data
