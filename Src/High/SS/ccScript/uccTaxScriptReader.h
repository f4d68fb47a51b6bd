// zuccTaxScriptReader: applies a tax script in text form to an entity.
//
// The parser turns the stream into the document tree; the reader walks the
// tree as its visitor and hands what it meets to the reader base. The visitor
// interface carries no status, so the walk keeps its own. Every text script
// is read as the newest version: escapes and dynamic links always apply, and
// named bits above 15 (the value flags) take no effect.
#pragma once

#include "Src/High/SS/ccScript/uccScriptReader.h"

class zuccTaxScriptReader : public zuccScriptReader, private zuccTaxScriptNodeVisitor {
public:
    explicit zuccTaxScriptReader(zuccScriptLogger* log);
    ~zuccTaxScriptReader() override = default;

    void ParseStream(zpError& rError) override;
    // Never reads an XML document: 542.
    void ParseDocument(zpError& rError, zpXMLDOMDocument* document) override;

    static bool IsFormField(zpError& status, zuccTaxScriptSubItem* item);

private:
    void VisitAttribute(zuccTaxScriptAttribute*) override {}
    void VisitNamedBit(zuccTaxScriptNamedBit* node) override;
    void VisitValue(zuccTaxScriptValue* node) override;
    void VisitField(zuccTaxScriptField* node) override;
    void VisitFormField(zuccTaxScriptFormField* node) override;
    void VisitSubItem(zuccTaxScriptSubItem*) override {}
    void VisitForm(zuccTaxScriptForm* node) override;
    void VisitFormSet(zuccTaxScriptFormSet* node) override;
    void VisitDocument(zuccTaxScriptDocument* node) override;
    void VisitScript(zuccTaxScript* node) override;

    zpError mStatus;
};
