// zpXMLParserXerces: builds the framework's XML tree from text read through an input object.
//
// The whole input is read as it stands and parsed with the shared DOM parser
// wrapper (which fetches no external entities, DTDs or network resources);
// the DOM is then copied into a zpXMLDOMDocument with its texts in the local
// code page. Whitespace-only texts are dropped and the others trimmed; CDATA
// sections and entity references are not taken (error 6). Parse never lets an
// exception out: failures come back as null and an error (7000 when the XML
// does not parse, with the wrapper's text as context).
#pragma once

#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOM.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOMInputStream.h"
#include "System/XML/src/XmlDepth.h"

#include <cstdint>

class zpXMLParserBase {
public:
    virtual ~zpXMLParserBase();
    virtual zpXMLDOMDocument* Parse(zpError& rError, uint8_t validate, zpXMLDOMInputBase& input) = 0;
};

class zpXMLParserXerces : public zpXMLParserBase {
public:
    // Elements nested deeper than this are refused: by the parser (7000), so the copy into the
    // tree (error 6 past it) never meets them.
    static constexpr uint32_t kMaxDepth = uint32_t(kXmlDepthLimit);

    // initialisePlatform: this parser initialises the XML platform and
    // terminates it when it is destroyed.
    explicit zpXMLParserXerces(uint8_t initialisePlatform = 0);
    ~zpXMLParserXerces() override;
    zpXMLParserXerces(const zpXMLParserXerces&) = delete;
    zpXMLParserXerces& operator=(const zpXMLParserXerces&) = delete;

    // A new document owned by the caller, or null with the error in rError.
    zpXMLDOMDocument* Parse(zpError& rError, uint8_t validate, zpXMLDOMInputBase& input) override;

private:
    uint8_t mInitialisedPlatform;
};
