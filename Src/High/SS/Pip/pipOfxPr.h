// zpipOfxParser: the format parser an institution's OFX response with
// tax-form data enters through.
//
// The response (OFX 2.x XML; the SGML form is converted first) must have the
// root OFX, an OFX header with a version the form set maps, a successful
// sign-on and successful transactions whose ids are the ones expected. Every
// record of every response is mapped by the OFX mapping engine; the
// instances are then ordered for the form set and the response's detail
// records counted against the form set's and the caller's limits.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <xercesc/dom/DOMNode.hpp>

#include "Src/High/SS/Importables/imParser.h"
#include "Src/High/SS/Pip/pipOfxIx.h"

class zccFormSet;
class zimImportableInstance;
class zimParseStatusCallback;
class zimSource;
class zpipXMLParser;

// A transaction answered with another id than the one sent.
inline constexpr Error_t_t kpipErrOfxTransaction = 10503;
// More detail records than the form set takes.
inline constexpr Error_t_t kpipErrOfxFormSetLimit = 10506;
// More detail records than the caller allows.
inline constexpr Error_t_t kpipErrOfxCallerLimit = 10341;

class zpipOfxParser : public zimFormatParser {
public:
    static constexpr uint32_t kFormatKind = 1;
    static constexpr const char* kFormatName = "OFX";

    zpipOfxParser(zpError& rError, zimImportableFactory* factory, uint8_t strict);
    ~zpipOfxParser() override;
    zpipOfxParser(const zpipOfxParser&) = delete;
    zpipOfxParser& operator=(const zpipOfxParser&) = delete;

    // Parses text into new instances appended to out (the caller owns them, also
    // those added before an error). filter: the aggregate names mapped (null:
    // all); limit: the caller's detail-record limit (0: none); expectedId: the
    // transaction id every response must carry (null: not checked);
    // source: takes the response's session cookie.
    void Parse(zpError& rError, const char* text, zccFormSet* formSet, const std::vector<zpString>* filter,
               std::vector<zimImportableInstance*>& out, uint16_t limit, const zpString* expectedId,
               zimParseStatusCallback* callback, zimSource* source);

    // Adds a strict OFX parser over factory to parsers, which owns it.
    static void Register(zpError& rError, zimFormatParserDatabase& parsers, zimImportableFactory* factory);
    // The OFX parser that parsers holds under formatName (a source's format
    // name); null when there is none or the parser there reads another format.
    static zpipOfxParser* FindIn(const zimFormatParserDatabase& parsers, const char* formatName);

    uint8_t SetStrict(uint8_t strict);
    uint32_t GetStatusCode() const { return mStatusMessage.IsEmpty() ? 0 : mStatusCode; }
    // The last failing status's message; false when none.
    bool GetStatusMessage(zpString& out) const;
    uint32_t GetDetailCount() const { return mDetailCount; }
    const zpipOfxMappingIndex* GetMappingIndex() const { return mIndex.get(); }

private:
    void ParseDocument(zpError& rError, zpipXMLParser& parser, zccFormSet* formSet,
                       const std::vector<zpString>* filter, std::vector<zimImportableInstance*>& out, uint16_t limit,
                       const zpString* expectedId, zimParseStatusCallback* callback, zimSource* source);
    // Reads the status below node; a failing one is stored and is 10504.
    void CheckStatus(zpError& rError, zpipXMLParser& parser, xercesc::DOMNode* node);

    std::unique_ptr<zpipOfxMappingIndex> mIndex;
    uint32_t mDetailCount = 0;
    zpString mStatusMessage;
    uint32_t mStatusCode = 0;
    zpString mExpectedId;
    uint8_t mStrict;
};
