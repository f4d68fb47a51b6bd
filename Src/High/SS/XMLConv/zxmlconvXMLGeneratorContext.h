// zxmlconvXMLGeneratorContext: the streaming XML writer that conversion code writes through.
//
// Conversion code opens elements long before it knows whether anything will go
// inside them, so elements are written lazily: an opened element reaches the
// output only when something is written inside it (content, an attribute, a
// child that is written, a comment after it was written). Elements that stay
// empty vanish, unless write-empty is switched on. A start tag may be kept
// open for attributes; its ">" comes with whatever follows. Comments given to
// an element not yet written wait on it and are written right after its start
// tag. Names keep only name characters; content and attribute texts escape
// "&", "<" (and the double quote) as numeric references. Nothing else is
// added: no line breaks, no indentation.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Src/Low/P/Primary/pError.h"

class zosStream;

class zxmlconvXMLGeneratorContext {
public:
    // Byte classes of names.
    enum : uint16_t { kClassOther = 0, kClassNameStart = 1, kClassName = 2, kClassSpecial = 5 };

    // The output is not owned.
    explicit zxmlconvXMLGeneratorContext(zosStream* output);
    // Finish: closes whatever is open and flushes.
    virtual ~zxmlconvXMLGeneratorContext();
    zxmlconvXMLGeneratorContext(const zxmlconvXMLGeneratorContext&) = delete;
    zxmlconvXMLGeneratorContext& operator=(const zxmlconvXMLGeneratorContext&) = delete;

    // --- elements and texts (null texts read as empty) ---
    // Nothing is written yet; startTagOpen keeps the tag open for attributes.
    void StartElement(const char* name, bool startTagOpen = false);
    void EndElement();
    // "<name>value</name>"; nothing for an empty value unless write-empty is on.
    void WriteElement(const char* name, const char* value);
    // ' name="value"' into the innermost start tag, which the caller opened for it.
    void WriteAttribute(const char* name, const char* value);
    // Content; also an empty text writes the enclosing elements.
    void WriteText(const char* text);
    // The text as it stands; the four characters \r\n are a line break.
    void WriteRaw(const char* text, bool closeStartTag);
    // At once inside a written element, else queued on the innermost one; with
    // no element open it is written at once.
    void WriteComment(const char* text);
    // "<?xml" with the attributes given, then " ?>".
    void WriteDeclaration(const char* version, const char* encoding, const char* standalone);
    void WriteProcessingInstruction(const char* text);
    // Ends every open element, flushes the output and takes its status.
    void Finish();

    // --- switches and queries ---
    void SetWriteEmpty(uint16_t on) noexcept { mWriteEmpty = on; }
    uint16_t GetWriteEmpty() const noexcept { return mWriteEmpty; }
    const zpError& GetStatus() const noexcept { return mStatus; }
    size_t GetOpenCount() const noexcept { return mElements.size(); }
    // True when no element is open; the output is then flushed.
    bool AllClosed();
    void FlushOutput();

    // The class of a byte (the table is filled on first use).
    static uint16_t GetCharClass(unsigned char c);

private:
    struct Element {
        bool written = false;
        bool startTagOpen = false;
        std::string name;
        std::vector<std::string> comments;
    };

    void WritePendingElements();
    void CloseStartTag();
    void CloseStartTagOf(Element& element);
    void WriteQueuedComments(Element& element);
    void WriteName(const std::string& name);
    void WriteString(const char* text, bool closeStartTag);
    void WriteContentText(const char* text);
    void WriteAttributeText(const char* text);
    void WriteEndTag(Element& element);
    void Put(const char* text);
    void Put(char c);
    void TakeStatus();

    zpError mStatus{Error_t_t(0)};
    std::deque<Element> mElements;
    uint16_t mWriteEmpty = 0;
    zosStream* mOutput;
};
