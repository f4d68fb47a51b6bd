// formml::zfmlOldFormMLWriter: the older FormML dialect and FormValueML, through a Xerces DOM.
//
// FormValueML is what the form engine's print-data paths hand on: chosen
// fields of chosen forms, each with the text its printed image shows. The
// older FormML writes an entity's form sets in the older attribute order, with
// each component after the first spread into a copy of the form's element.
// The tree is built with Xerces. Xerces keeps an element's attributes sorted by
// name, so its serializer cannot give the dialect's attribute order; the writer
// serializes the tree itself (UTF-8, no indentation, no byte-order mark), with
// attributes in the order they were set. Output to a stream passes a chunk
// filter that drops control bytes and keeps the carriage returns of barcode
// texts as character references.
//
// Every operation reports through the status and stops at the first error it
// sees, leaving the document half built (and without "compatibilityVersion")
// for the caller to abandon. A writer writes one document.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <xercesc/dom/DOM.hpp>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/_h/zfmlUtils.h"
#include "Src/High/SS/_h/zfmlWriteOptions.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zccFormSet;
class zccForm;
class zccFormValue;
class zccTable;
class zctForm;
class zctFieldRecord;
class zattFormMLFieldMap;
class zAttFormMLHiddenFieldMap;
class zAttExplanationStatementInfoList;

namespace formml {

// A field's mapping with the element made for it (for a mapped table entry, the table's element).
struct OldMappedField : MappedField {
    xercesc::DOMElement* element = nullptr;
};

class zfmlOldFormMLWriter {
public:
    // What FormValueML writes: form sets, their forms, and per form the fields with their print texts.
    struct FieldEntry {
        zccFormFieldAddress address;
        zpString printText;
    };
    struct FormEntry {
        zccForm* form = nullptr;
        std::vector<FieldEntry> fields;
    };
    struct FormSetEntry {
        zccFormSet* formSet = nullptr;
        std::vector<FormEntry> forms;
    };
    using FieldSelection = std::vector<FormSetEntry>;

    // Serialize writes to the stream (not owned), through the chunk filter.
    explicit zfmlOldFormMLWriter(std::ostream* outputStream);
    // Serialize replaces the file (0600) through a temporary and a rename.
    explicit zfmlOldFormMLWriter(const char* outputPath);
    virtual ~zfmlOldFormMLWriter();
    zfmlOldFormMLWriter(const zfmlOldFormMLWriter&) = delete;
    zfmlOldFormMLWriter& operator=(const zfmlOldFormMLWriter&) = delete;

    void WriteFieldSelection(zpError& status, const FieldSelection& selection, const zfmlWriteOptions& options);
    void WriteFormSets(zpError& status, zccEntity* entity, const zfmlWriteOptions& options);
    // Every form set; of its forms only those in the list, once per occurrence.
    void WriteFormSet(zpError& status, zccEntity* entity, const zfmlWriteOptions& options,
                      std::vector<zccForm*> list);
    // Writes the document and releases it.
    void Serialize(zpError& status);

    // Throws 15, 3, 10508 or 22 when the library fails; nothing once a document exists.
    void CreateDocument(const char* rootName, const std::string& schemaLocation);
    xercesc::DOMDocument* GetDocument() const { return mDocument; }
    std::ostream* GetOutputStream() const { return mOutputStream; }

    static void AddMessage(zpError& status, const std::string& text);
    static void AppendWord(std::string& text, const char* word);
    // The serialized bytes, chunk by chunk up to each ">", cleaned into out.
    static void FilterOutput(const char* bytes, size_t size, std::ostream& out);
    static std::string CleanOutputChunk(const std::string& chunk, bool& barcode);
    // The number text divided by 100, exactly from its digits.
    static void ConvertPercentText(zpString& text);

private:
    using ComponentGroups = std::map<std::string, std::vector<OldMappedField>>;
    struct FormMaps;

    xercesc::DOMElement* NewElement(const char* name) const;
    xercesc::DOMElement* WriteFormSetElement(zpError& status, zccFormSet* formSet, const zfmlWriteOptions& options,
                                             const std::string& interfaceVersion, const std::string& cidVersion);
    void WriteFormSetForms(zpError& status, zccFormSet* formSet, xercesc::DOMElement* formSetElement,
                           const zfmlWriteOptions& options,
                           std::vector<zccForm*>* list, bool askFilter);
    xercesc::DOMElement* WriteForms(zpError& status, zccForm* form, xercesc::DOMElement* parent,
                                    const zfmlWriteOptions& options, bool askFilter);
    xercesc::DOMElement* WriteForm(zpError& status, zccForm* form, xercesc::DOMElement* parent,
                                   const zfmlWriteOptions& options);
    xercesc::DOMElement* WriteFormElement(zpError& status, zccForm* form, xercesc::DOMNode* parent,
                                          const zfmlWriteOptions& options, int copyNumber = -1);
    void SetCompatibilityVersion(const std::vector<std::string>& versions);

    void WriteFormContent(zpError& status, zccForm* form, xercesc::DOMNode* parent, xercesc::DOMElement* element,
                          const zfmlWriteOptions& options);
    void WriteTables(zpError& status, zccForm* form, xercesc::DOMElement* element, ComponentGroups& groups,
                     FormMaps& maps, bool allFields, zfmlFormMLWriterFilterContext* filter);
    void WriteRowForms(zpError& status, zccForm* form, xercesc::DOMElement* element, FormMaps& maps,
                       const zfmlWriteOptions& options);
    void WriteExplanationStatement(zccForm* form, xercesc::DOMElement* fieldElement, FormMaps& maps,
                                   uint16_t fieldIndex);
    void WriteExplanationTable(xercesc::DOMElement* statement, zccForm* source, const zctFormID& tableId);

    xercesc::DOMElement* WriteFieldOfValue(zpError& status, zccFormValue* value, zccForm* form,
                                           const OldMappedField& record);
    xercesc::DOMElement* WriteField(zpError& status, zccFormValue* value, zccForm* form, const zctFieldRecord& field,
                                    const OldMappedField& record);
    void WriteValue(zpError& status, xercesc::DOMElement* fieldElement, zccFormValue* value,
                    const zctFieldRecord& field, zccForm* form, const zpString& mappedType, bool typeMismatch,
                    zpString text, bool numberAsBoolean);
    void WriteItemization(zpError& status, xercesc::DOMElement* fieldElement, zccForm* itemization,
                          const zctFieldRecord& field, zccForm* form);
    // The value's "status", "source" and "rounded" attributes (none set when empty).
    void WriteStatusAttribute(uint16_t state, uint8_t flags, bool outOfDomain, bool barcode, bool failed,
                              xercesc::DOMElement* element);
    void WriteSourceAttribute(uint16_t state, xercesc::DOMElement* element);
    void WriteRounded(uint8_t flags, xercesc::DOMElement* element);
    // Attributes are set through these, which remember the order of setting.
    void SetAttribute(xercesc::DOMElement* element, const char* name, const char* value);
    void SetXsiAttribute(xercesc::DOMElement* element, const char* name, const char* value);
    void Remember(xercesc::DOMElement* element, const char* name);
    // Detaches and releases an element without children.
    void ReleaseEmptyElement(xercesc::DOMElement* element);
    // A deep copy that keeps the attribute order of the original.
    xercesc::DOMElement* CloneElement(xercesc::DOMElement* element);
    void CopyAttributeOrder(const xercesc::DOMNode* from, const xercesc::DOMNode* to);
    void WriteNode(std::string& out, const xercesc::DOMNode* node, bool root) const;
    xercesc::DOMElement* AppendText(xercesc::DOMElement* parent, const char* name, const char* text);

    std::string mOutputPath;
    bool mToFile = false;
    xercesc::DOMDocument* mDocument = nullptr;
    std::ostream* mOutputStream = nullptr;
    zctFormID mExplainedFormId;
    std::multimap<zccTable*, zccForm*> mRowTables;
    std::map<const zctForm*, uint16_t> mRowFormCopies;
    std::unordered_map<const xercesc::DOMAttr*, uint64_t> mAttributeOrder;
};

// The display text of a value in the older dialect; true when it could not be formed.
bool GetOldDisplayText(zccFormValue& value, const zctFieldRecord& field, zccForm& form, zpString& text,
                       bool& outOfDomain, bool& typeMismatch, bool& tokenized, const zpString& mappedType);

}  // namespace formml
