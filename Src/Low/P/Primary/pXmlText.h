// XML text functions: escaping the five XML special characters, undoing it, and recoding between code pages.
//
// The writers of print lists and other XML exports escape their texts with
// these, the framework's XML tree uses them, and the framework's UTF-8 and
// Windows-1252 conversion is built on the recoding. Recoding goes through
// UTF-16; a character the target code page lacks becomes "?". Code page 0 is
// the ANSI code page (Windows-1252), 65001 is UTF-8. Nothing here fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// & < > " ' as their entities; every other character unchanged.
std::string EscapeXmlText(const std::string& text);
// The five entities back to their characters, scanning left to right from each
// ampersand; an ampersand that starts none of them stays.
std::string UnescapeXmlText(const std::string& text);
// The text with a blank between any two hyphens in a row: "--" may not stand in
// a comment, and text from outside would otherwise close the comment early.
std::string BreakDoubleHyphens(const std::string& text);
// "<!--" + the text + "-->", its hyphens broken and a blank after a last "-",
// so that nothing in the text ends the comment.
std::string XmlCommentText(const std::string& text);
// The NUL-terminated source text recoded; out is replaced (empty for null).
void ConvertCodePage(std::string& out, const char* source, unsigned sourceCodePage,
                     unsigned targetCodePage);

// The same under the names the core layer calls them by.
std::string& zipEscapeXmlText(std::string& out, const std::string& text);
std::string zipUnescapeXmlText(const std::string& text);
std::string zpRecodeText(const char* text, unsigned sourceCodePage, unsigned targetCodePage);

// A small streaming XML writer into one file: a declaration, then elements,
// attributes, texts and comments in the order they are written. Texts and
// attribute values are escaped; names are written as given. The document is
// kept until Close (or the destructor) and then saved whole through a
// temporary file, so a reader never meets half a file. Elements still open
// then are not closed.
class zXmlStreamWriter {
public:
    explicit zXmlStreamWriter(const char* path);
    ~zXmlStreamWriter();
    zXmlStreamWriter(const zXmlStreamWriter&) = delete;
    zXmlStreamWriter& operator=(const zXmlStreamWriter&) = delete;

    void StartElement(const std::string& name, const std::string& text = std::string());
    void EndElement();
    // Start tag, escaped text and end tag on one line.
    void WriteElement(const std::string& name, const std::string& text);
    void WriteElement(const std::string& name, uint32_t number);
    // Nothing for an empty text or the number 0.
    void WriteElementIfPresent(const std::string& name, const std::string& text);
    void WriteElementIfPresent(const std::string& name, uint32_t number);
    // Only while a start tag is open.
    void WriteAttribute(const std::string& name, const std::string& value);
    void WriteAttribute(const std::string& name, uint32_t number);
    void WriteAttributeIfPresent(const std::string& name, const std::string& value);
    void WriteAttributeIfPresent(const std::string& name, uint32_t number);
    void WriteComment(const std::string& text);
    bool IsStartTagOpen() const;
    bool HasPendingText() const;

    // Saves what was written; false when the file could not be written (or
    // was already closed). Later writes are dropped.
    bool Close();
    bool IsFailed() const { return mFailed; }

private:
    struct Element {
        std::string name;
        std::string text;
        bool startTagOpen = true;
        bool hasChildren = false;
    };
    void ClosePendingStartTag();

    std::string mPath;  // the host path
    std::string mOut;
    std::vector<Element> mOpen;
    bool mClosed = false;
    bool mFailed = false;
};
