// zuccFormMLScriptReader: reads FormML as if it were a tax script.
//
// Only what carries form data is read: form sets, forms nested by address,
// fields, values with their flag attributes, and tables, whose cells are
// stored sorted by their row keys once the whole table is read. Mapping
// attributes, itemizations and explanations are passed over. FormML written
// the mapped way names form sets and fields by their mapped ids and keeps the
// internal id in "vkrid", which the reader then takes.
#pragma once

#include <string>
#include <vector>

#include "Src/High/SS/ccScript/uccScriptReader.h"

class zpXMLDOMElement;
class zpXMLDOMNode;

struct zuccFormMLCell {
    zpString mFieldID;
    zpString mRowKey;
    zpString mText;
    uint32_t mNamedBits = 0;
};

class zuccFormMLScriptReader : public zuccScriptReader {
public:
    explicit zuccFormMLScriptReader(zuccScriptLogger* log);
    ~zuccFormMLScriptReader() override = default;

    void ParseStream(zpError& rError) override;
    void ParseDocument(zpError& rError, zpXMLDOMDocument* document) override;

    // The readers' code for an id that is no identifier.
    static constexpr Error_t_t kBadFormID = 10265;

    // A form's id or copy text holding a form address's own characters ("[", "]", ":") would name
    // another copy or a child form itself: the copy is the "copy" attribute's number alone.
    static bool IsPlainAddressPart(const char* text, size_t length) noexcept;

protected:
    // Refuses an id or copy text that is not plain: logged, with the readers' code for a bad id.
    bool CheckFormAddressParts(zpError& rError, const zpString& id, const std::string& copy);
    // The named bits of a flag attribute's words (blank-separated).
    uint32_t ReadFlagWords(zpError& rError, const zpString& text, const char* name);
    // A table's cells stored sorted by their row keys; the first failure is the result, rError the read's so far.
    void StoreCells(zpError& rError, std::vector<zuccFormMLCell>& cells);
    // A form's address below its parent's: the id, then the copy in brackets when there is one.
    static std::string FormAddress(const std::string& parentAddress, const zpString& id, const std::string& copy);
    // Opens the form at the address, its template's fields held while its children are read (the
    // current form then); false, previous current again, when it is skipped or fails.
    bool OpenHeldForm(zpError& rError, const zpString& addressText, zccForm* previous, zpError& locked);
    void CloseHeldForm(zccForm* held, zccForm* previous, const zpError& locked);

private:
    void ReadRoot(zpError& rError, zpXMLDOMElement* root);
    void ReadFormSet(zpError& rError, zpXMLDOMElement* node);
    void ReadForm(zpError& rError, zpXMLDOMNode* node, const std::string& parentAddress);
    void ReadFieldValue(zpError& rError, zpXMLDOMElement* node);
    void ReadValue(zpError& rError, zpXMLDOMElement* node);
    uint32_t ReadFlagAttribute(zpError& rError, zpXMLDOMElement* value, const char* name);
    void ReadTable(zpError& rError, zpXMLDOMElement* node);
    void ReadRow(zpError& rError, zpXMLDOMElement* node, std::vector<zuccFormMLCell>& cells);
    void ReadCellField(zpError& rError, zpXMLDOMElement* node, zuccFormMLCell& cell);
    void ReadCellValue(zpError& rError, zpXMLDOMElement* node, zuccFormMLCell& cell);
    // The text and named bits of a value element, as ReadValue takes them; false when nothing is to be stored.
    bool TakeValue(zpError& rError, zpXMLDOMElement* node, zpString& text, uint32_t& bits);
    // A missing attribute reads as an empty text.
    void GetAttribute(zpString& out, zpError& rError, zpXMLDOMElement* element, const char* name);
    // "vkrid" when the element carries one, else "id".
    void GetInternalID(zpString& out, zpError& rError, zpXMLDOMElement* element);

    const char* mFormSetName = "formset";
    const char* mFieldName = "field";
    const char* mFormName = "form";
    const char* mValueName = "value";
    const char* mTableName = "table";
    const char* mRowName = "row";
    const char* mCopyName = "copy";
    const char* mIDName = "id";
    const char* mSourceName = "source";
    const char* mRoundedName = "rounded";
    const char* mStatusName = "status";
    uint32_t mRowCounter = 0;
};
