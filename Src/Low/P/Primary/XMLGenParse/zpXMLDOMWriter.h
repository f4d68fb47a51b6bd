// zpXMLDOMWriter: writes a framework XML tree as indented XML text.
//
// Each element, text, comment and processing instruction gets its own line,
// indented by its depth; an element without children keeps its open and
// close tags on one line. Everything is escaped so that the text always reads
// back as the same tree: attribute values and texts with entities and
// character references, "--" in comments and "?>" in processing instructions
// broken with a blank. A document declared (or defaulting) to UTF-8 is written
// in UTF-8; any other declared encoding gets the Windows-1252 bytes as stored.
#pragma once

#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOM.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOMOutputStream.h"

#include <cstdint>
#include <string>

class zpXMLDOMWriter {
public:
    zpXMLDOMWriter() : zpXMLDOMWriter(3) {}
    explicit zpXMLDOMWriter(uint16_t width);
    virtual ~zpXMLDOMWriter();

    // The indent unit becomes width spaces.
    void SetIndent(uint16_t width);

    // Error 6 for a node type it cannot write (nothing is written for it) or a
    // document without root.
    void Write(zpError& rError, const zpXMLDOMDocument& document, zpXMLDOMOutputBase& out);

private:
    void WriteNode(zpError& rError, const zpXMLDOMNode& node, uint32_t depth, zpXMLDOMOutputBase& out);
    void WriteLine(const std::string& line, zpXMLDOMOutputBase& out);

    zpString mIndent;
    bool mUtf8 = true;  // of the document being written
};
