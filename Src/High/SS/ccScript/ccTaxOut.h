// zccTextOutput and zccXMLOutput: the text and XML renderings of a tax script.
//
// The script writers describe form-set, form and field templates and hand the
// pieces of each data statement to an output as tokens with a kind. The text
// output writes them at once as script lines; the XML output grows a document
// ("taxscript") in memory, attaching each statement to the most recent form
// set, form, field or value, and writes it when the script is finished.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>

#include "Src/High/SS/ccScript/ccWriter.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOM.h"

class zccTextOutput : public zccWriter {
public:
    zccTextOutput() = default;
    ~zccTextOutput() override;

    void CloseFormGroup() override {}
    // Flushes the stream.
    zpError Finish(zpError& rError) override;
    void WriteFormSetDefinition(zpError& rError, zctFormSet* formSet) override;
    void WriteFormDefinition(zpError& rError, zctForm* form) override;
    void WriteFieldDefinition(zpError& rError, zctForm* form, const zctFieldInfo& info,
                              const zpString& fieldID) override;
    // A quoted value (kind 4) expects a text that went through EscapeText; the
    // double quote and the line feed are escaped here as well ("\"" and "\n"),
    // so that a value can never close its quotes or start a new line.
    void WriteToken(zpError& rError, const zpString& text, uint32_t kind) override;
    void WriteAssociatedForm(zpError& rError, zctForm* form) override;
    void EndLine() override;
};

class zccXMLOutput : public zccWriter {
public:
    zccXMLOutput();
    ~zccXMLOutput() override;

    void CloseFormGroup() override { mFormElement = nullptr; }
    // Writes the document to the stream; nothing without a stream.
    zpError Finish(zpError& rError) override;
    void WriteFormSetDefinition(zpError& rError, zctFormSet* formSet) override;
    void WriteFormDefinition(zpError& rError, zctForm* form) override;
    void WriteFieldDefinition(zpError& rError, zctForm* form, const zctFieldInfo& info,
                              const zpString& fieldID) override;
    void WriteToken(zpError& rError, const zpString& text, uint32_t kind) override;
    void WriteAssociatedForm(zpError& rError, zctForm* form) override;

    // The five XML entities in place of their characters; text is replaced by
    // the result and a copy returned. Value texts and the names of form sets
    // and forms go into the tree escaped: the DOM writer takes entities back
    // before it escapes, so a text that already holds one keeps it.
    static zpString EscapeText(zpString& text);
    // The value text of tokens 4 and 5: high bytes folded to plain ones, double
    // quotes to apostrophes, line feeds removed; then escaped.
    static zpString MakeValueText(const zpString& text);

    // Process-wide, off at start: a compact document (no indentation, no line ends).
    static bool GetCompactOutput() noexcept;
    static void SetCompactOutput(bool compact) noexcept;

    zpXMLDOMDocument* GetDocument() const noexcept { return mDocument.get(); }
    // A file the owner may open and point the base at; closed with the output.
    std::ofstream& GetFileStream() noexcept { return mFileStream; }
    uint16_t GetState() const noexcept { return mState; }

private:
    // A new element under parent (its text as a text node when not empty).
    zpXMLDOMElement* AddElement(zpError& rError, zpXMLDOMElement* parent, const char* name,
                                const zpString& text);
    zpXMLDOMElement* AddElementWithID(zpError& rError, zpXMLDOMElement* parent, const char* name,
                                      const zpString& id);
    // The "id" element of a definition with its optional long and short names.
    zpXMLDOMElement* AddDefinitionID(zpError& rError, zpXMLDOMElement* parent, const zpString& id,
                                     const zpString& longName, const zpString& shortName);
    // The "frm" group of the current form set, opened on first use; nullptr
    // outside a form set or when it could not be made.
    zpXMLDOMElement* EnsureFormGroup(zpError& rError);

    std::unique_ptr<zpXMLDOMDocument> mDocument;
    zpXMLDOMElement* mRoot = nullptr;
    zpXMLDOMElement* mFormSetElement = nullptr;
    zpXMLDOMElement* mFormElement = nullptr;
    zpXMLDOMElement* mFieldElement = nullptr;
    zpXMLDOMElement* mValueElement = nullptr;
    uint16_t mState = 0;
    uint16_t mNest = 0;
    std::ofstream mFileStream;
};
