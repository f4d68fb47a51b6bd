// zuccXMLScriptReader: applies a tax script in XML form to an entity.
//
// The root holds "version" and "formset" elements; a form set its forms, a
// form its fields, a field its values (each with "namedbit" children) or, for
// an itemized field, the itemization forms with their lines. The reader reads
// from a stream (parsed with external entities refused) or from a document
// the caller parsed already.
#pragma once

#include "Src/High/SS/ccScript/uccScriptReader.h"

class zpXMLDOMElement;
class zpXMLDOMNode;

class zuccXMLScriptReader : public zuccScriptReader {
public:
    explicit zuccXMLScriptReader(zuccScriptLogger* log);
    ~zuccXMLScriptReader() override = default;

    void ParseStream(zpError& rError) override;
    void ParseDocument(zpError& rError, zpXMLDOMDocument* document) override;

private:
    void ReadRoot(zpError& rError, zpXMLDOMElement* root);
    void ReadVersion(zpError& rError, zpXMLDOMElement* node);
    void ReadFormSet(zpError& rError, zpXMLDOMElement* node);
    void ReadForm(zpError& rError, zpXMLDOMNode* node);
    uint16_t IsItemizedField(zpError& rError, zpXMLDOMElement* node);
    void ReadFieldValue(zpError& rError, zpXMLDOMElement* node);
    void ReadItemizedField(zpError& rError, zpXMLDOMElement* node);
    void ReadValue(zpError& rError, zpXMLDOMElement* node);
    void ReadNamedBit(zpError& rError, zpXMLDOMElement* node);
    // A missing attribute: an empty text, 4 and a context.
    void GetAttribute(zpString& out, zpError& rError, zpXMLDOMElement* element, const zpString& name);

    zpString mField{"field"};
    zpString mFormSet{"formset"};
    zpString mForm{"form"};
    zpString mNamedBit{"namedbit"};
    zpString mValue{"value"};
    zpString mVersionName{"version"};
};
