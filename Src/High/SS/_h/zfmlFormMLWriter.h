// formml::zfmlFormMLWriter: writes an entity's form sets as one FormML document.
//
// FormML is what the forms-print service, the tax-data component and e-filing
// read: the form sets, their forms in form order, every value with where it came
// from, tables row by row, itemizations and explanation statements. With CID
// mapping the form templates' FormML field maps rename fields and group them by
// component ("cid"), one "form" element per component. The document is built in
// memory and saved as raw UTF-8 with its declaration; a writer writes one
// document. Failures of the form data are thrown as zpExceptionBase; the caller
// abandons the half-built document.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <pugixml.hpp>

#include "Src/High/SS/_h/zfmlUtils.h"
#include "Src/High/SS/_h/zfmlWriteOptions.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pError.h"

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

class zfmlFormMLWriter {
public:
    explicit zfmlFormMLWriter(bool cidMapping);
    virtual ~zfmlFormMLWriter();
    zfmlFormMLWriter(const zfmlFormMLWriter&) = delete;
    zfmlFormMLWriter& operator=(const zfmlFormMLWriter&) = delete;

    // The entity's form sets that the filter accepts, then "compatibilityVersion".
    void WriteFormSets(zccEntity* entity, const zfmlWriteOptions& options);
    // Every form set, and in it only the forms of the selection (each once per occurrence).
    void WriteFormSet(zccEntity* entity, const zfmlWriteOptions& options, std::vector<zccForm*> selection);

    // Given fields of given forms, each written under the paired id.
    struct SelectedField {
        std::string address;  // a field address of the form set
        std::string mappedId;
    };
    struct SelectedForm {
        zccForm* form = nullptr;
        std::vector<SelectedField> fields;
    };
    struct SelectedFormSet {
        zccFormSet* formSet = nullptr;
        std::vector<SelectedForm> forms;
    };
    void WriteFieldSelection(zpError& rError, const std::vector<SelectedFormSet>& selection,
                             const zfmlWriteOptions& options);

    // Raw, no indent, UTF-8 without a byte-order mark, declaration included.
    void Save(std::ostream& out) const;
    // The bytes WriteFormSets and then Save write, with a top-level form's elements written out
    // and let go as soon as they are complete: a large entity's document is never held whole.
    // For a writer that has written nothing yet.
    void StreamFormSets(std::ostream& out, zccEntity* entity, const zfmlWriteOptions& options);
    // Through a temporary file (0600) and a rename: the target is whole or untouched.
    bool SaveFile(const char* path) const;
    pugi::xml_document& GetDocument() { return mDocument; }
    const pugi::xml_document& GetDocument() const { return mDocument; }

private:
    struct ComponentEntry {
        zccFormValue* value;
        MappedField record;
    };
    using ComponentGroups = std::map<std::string, std::vector<ComponentEntry>>;
    using ComponentTables = std::map<std::string, std::vector<uint16_t>>;
    struct RowTable {
        uint16_t tableIndex;
        zccForm* form;
    };
    struct FormMaps;

    void WriteRoot();
    void WriteForms(zccForm* form, pugi::xml_node parent, const zfmlWriteOptions& options);
    pugi::xml_node WriteForm(zccForm* form, pugi::xml_node parent, const zfmlWriteOptions& options);
    pugi::xml_node WriteFormElement(zccForm* form, pugi::xml_node parent, const zfmlWriteOptions& options,
                                    int copyNumber = -1);
    void WriteVersionAttributes(pugi::xml_node formSetNode, zccFormSet* formSet, const zfmlWriteOptions& options);
    void WriteCompatibilityVersion(zccEntity* entity);
    // "compatibilityVersion", empty for an unmapped document or one without version information.
    void WriteCompatibility(zccEntity* entity, const zfmlWriteOptions& options);
    void WriteFormSetsTo(std::ostream* out, zccEntity* entity, const zfmlWriteOptions& options);
    void WriteFormSetForms(zccFormSet* formSet, pugi::xml_node node, const zfmlWriteOptions& options,
                           std::vector<zccForm*>* selection);

    void WriteFormContent(zccForm* form, pugi::xml_node element, const zfmlWriteOptions& options);
    void WriteCidFields(zccForm* form, const zfmlWriteOptions& options, pugi::xml_node element,
                        const std::string& componentId, const std::vector<ComponentEntry>& list, FormMaps& maps);
    pugi::xml_node WriteField(pugi::xml_node parent, zccFormValue* value, zccForm* form,
                              const zfmlWriteOptions& options, const MappedField& record,
                              const zctFieldRecord* field = nullptr);
    void WriteValue(pugi::xml_node fieldElement, zccFormValue* value, const zctFieldRecord& field, zccForm* form,
                    const zfmlWriteOptions& options, const zpString& mappedType, bool typeMismatch, zpString text,
                    bool numberAsBoolean);
    void WriteItemization(pugi::xml_node fieldElement, zccForm* itemization, const zctFieldRecord& field,
                          zccForm* form);
    // The words of a value's "source" and "status" attributes, empty when none applies.
    static std::string WriteValueStatus(uint16_t state);
    static std::string WriteValueFlags(uint16_t state, uint8_t flags, bool outOfDomain, bool barcode, bool failed);

    void WriteTable(zccForm* form, const zfmlWriteOptions& options, pugi::xml_node element, FormMaps& maps,
                    bool allFields, ComponentTables& componentTables);
    bool WriteCidTable(pugi::xml_node element, zccForm* form, const zfmlWriteOptions& options, uint16_t tableIndex,
                       FormMaps& maps);
    void WriteRowForms(zccForm* form, pugi::xml_node element, FormMaps& maps, const zfmlWriteOptions& options);
    void WriteExplanations(zccForm* form, const zfmlWriteOptions& options, pugi::xml_node fieldElement,
                           FormMaps& maps, uint16_t fieldIndex);
    void WriteExplanationTable(pugi::xml_node statement, zccForm* source, const zfmlWriteOptions& options,
                               const zctFormID& tableId);

    pugi::xml_document mDocument;
    pugi::xml_node mRoot;
    bool mCidMapping;
    zctFormID mExplainedFormId;
    std::vector<RowTable> mRowTables;
    std::map<const zctForm*, uint16_t> mRowFormCopies;
};

// The whole sequence into out: options, writer, walk, Save.
void WriteEntityFormML(std::ostream& out, zccEntity* entity, bool unmapped);
void WriteSelectedFormsFormML(std::ostream& out, zccEntity* entity, const std::vector<zccForm*>& forms,
                              bool unmapped);
// The forms to file in each form set, by form-set id.
using FilingFormSetMap = std::unordered_map<std::string, std::unordered_set<std::string>>;
void WriteFilingFormML(std::ostream& out, zccEntity* entity, const FilingFormSetMap& formSets);
// The part of the return (with each form set's primary form) only.
void WritePORFormML(std::ostream& out, zccEntity* entity, bool unmapped);

}  // namespace formml
