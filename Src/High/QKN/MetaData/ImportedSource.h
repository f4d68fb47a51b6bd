// Where imported form copies came from: a record (one imported document, or
// the identifying part of a source) with its text attributes, and a source
// holding the documents imported from it.
//
// Attributes are kept in ascending byte order of their keys. The values hold
// account numbers and SSNs: nothing here writes them to a log.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/P/Primary/pError.h"

class zosStream;

namespace qkn::data {

using ImportQuery = std::map<std::string, std::string>;

// Same length and equal after lower-casing each character.
bool ImportTextsEqualNoCase(const std::string& a, const std::string& b);

class ImportedRecord {
public:
    static constexpr uint16_t kVersion = 1;
    virtual ~ImportedRecord();

    std::string GetAttribute(const std::string& key) const;
    void SetAttribute(const std::string& key, const std::string& value) { attributes[key] = value; }
    void GetAttributes(std::vector<std::string>& keys, std::vector<std::string>& values) const;
    const std::map<std::string, std::string>& GetAttributeMap() const { return attributes; }
    // False for an empty query; else every pair's key holds exactly its value.
    bool Matches(const ImportQuery& query) const;
    bool IsW2() const { return ImportTextsEqualNoCase(GetAttribute("FormName"), "IRSW2"); }
    // `key="value" ` for each "xmlns:" attribute, in key order.
    std::string GetNamespaceDeclarations() const;

    const std::string& GetName() const { return name; }
    void SetName(const std::string& text) { name = text; }
    uint16_t GetVersion() const { return version; }

    zpError StoreRecord(zosStream& out) const;
    zpError LoadRecord(zosStream& in);

private:
    std::map<std::string, std::string> attributes;
    std::string name;
    uint16_t version = kVersion;
};

class ImportedSource : public ImportedRecord {
public:
    ~ImportedSource() override;

    void AddDocument(std::unique_ptr<ImportedRecord> document) { documents.push_back(std::move(document)); }
    void RemoveDocumentAt(size_t index);
    // The first document named like the given one (exactly) with its "FormName" and "SourceUUID" (case ignored).
    ImportedRecord* FindDocument(const ImportedRecord& document) const;
    size_t GetDocumentCount() const { return documents.size(); }
    ImportedRecord* GetDocumentAt(size_t index) const { return index < documents.size() ? documents[index].get() : nullptr; }

    zpError StoreSource(zosStream& out) const;
    zpError LoadSource(zosStream& in);

private:
    std::vector<std::unique_ptr<ImportedRecord>> documents;
};

// A 16-bit length and the bytes; read back up to the first zero byte. A text that ends early is code 146.
zpError StoreImportText(zosStream& out, const std::string& text);
zpError LoadImportText(zosStream& in, std::string& text);

} // namespace qkn::data
