// zpipXMLParser: the import's XML document, parsed into a DOM, with the few
// reads the import needs.
//
// The payroll, OFX and institution-list readers all read XML through it: it
// parses a text or a file with the shared library's safe parser (no
// entities, no outside resources, no schema the document names, 64 MiB at
// most), keeps the document element and a current record (the element a
// mapping engine works on), counts and fetches element children through a
// small cache, and reads names and texts converted to the framework's code
// page (a character it lacks becomes "?"). Every failure of the XML layer is
// error 10508 with the library's description.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zosPath;
class zpipLiteDocument;
namespace rdlm {
class XMLDOMParserWrapper;
}

// The XML text or file could not be parsed, or the DOM failed.
inline constexpr Error_t_t kpipErrXml = 10508;
// No such file, or a folder.
inline constexpr Error_t_t kpipErrNoFile = 141;

class zpipXMLParser : public zpBase {
public:
    // Parses text (validating against its own DTD); a failure is in rError and thrown.
    zpipXMLParser(zpError& rError, const char* text);
    // With plainTree, a plain document (see zpipLiteDocument) is read into the import's own tree,
    // which holds only the reads of this class and of the data extractor; any other goes to Xerces.
    zpipXMLParser(zpError& rError, const char* text, bool plainTree);
    // The same, with byRecord reading that tree a record at a time: text must outlive the parser,
    // and a record's children are read from it when first asked for (see ReleaseRecord).
    zpipXMLParser(zpError& rError, const char* text, bool plainTree, bool byRecord);
    // Parses the file (not validating); 141 for a missing file or a folder.
    zpipXMLParser(zpError& rError, const zosPath& path);
    ~zpipXMLParser() override;
    zpipXMLParser(const zpipXMLParser&) = delete;
    zpipXMLParser& operator=(const zpipXMLParser&) = delete;

    // With fileName, the file's content; else text. A failure is in rError and thrown.
    void ParseDocument(zpError& rError, const char* fileName, const char* text);

    // Null for the import's own tree.
    xercesc::DOMDocument* GetDocument() const { return mDocument; }
    // Names the document parsed last, whichever tree holds it.
    const void* GetDocumentKey() const;
    xercesc::DOMElement* GetRootElement() const { return mRoot; }
    xercesc::DOMElement* GetDocumentElement() const;

    uint16_t CountChildElements(xercesc::DOMNode* node);
    // The same without the 16-bit bound.
    uint32_t CountAllChildElements(xercesc::DOMNode* node);
    // The element child at 0-based position among the element children, or null.
    xercesc::DOMNode* GetChildElement(xercesc::DOMNode* node, uint16_t position);

    void SelectRecord(uint16_t position) { mRecord = GetChildElement(mRoot, position); }
    void SetCurrentRecord(xercesc::DOMNode* node) { mRecord = node; }
    xercesc::DOMNode* GetCurrentRecord() const { return mRecord; }
    // Once a mapping is done with a record of a tree read by record, its children go; any node
    // below it held elsewhere goes too. Nothing happens for any other tree.
    void ReleaseRecord(xercesc::DOMNode* record);

    // The local name (the qualified name without one); empty for null.
    zpString GetNodeName(zpError& rError, const xercesc::DOMNode* node);
    // The value of the first child; empty without a child.
    zpString GetElementText(zpError& rError, const xercesc::DOMNode* node);
    // out: value's text when every unit of it is ASCII (a null value is empty); false, and out
    // undefined, when one is not (the code page's conversion reads it then).
    static bool CopyAscii(const XMLCh* value, std::string& out);
    // The node's own value; empty for null.
    zpString GetNodeValue(zpError& rError, const xercesc::DOMNode* node);
    // The first child's value of the first descendant element named tagName; empty without one.
    zpString GetDescendantText(zpError& rError, const char* tagName, const xercesc::DOMNode* node);
    // That text's leading decimal number (0 without digits or element).
    uint16_t GetDescendantNumber(zpError& rError, const char* tagName, const xercesc::DOMNode* node);

    // name in the DOM's characters, transcoded once per parser (the extractors come and go by record).
    const std::u16string& XmlName(const zpString& name);

    // The node whose element children the cache holds (null: none).
    const xercesc::DOMNode* GetCacheParent() const { return mCacheParent; }

private:
    // The cache answering for node: refilled when empty or done with; null to walk directly.
    const std::vector<xercesc::DOMNode*>* CacheFor(xercesc::DOMNode* node);

    // Deleted last: the platform stays up while the wrapper frees the document.
    struct PlatformHold {
        PlatformHold();
        ~PlatformHold();
    } mPlatform;
    xercesc::DOMDocument* mDocument = nullptr;
    std::unique_ptr<rdlm::XMLDOMParserWrapper> mWrapper;
    std::unique_ptr<zpipLiteDocument> mPlain;
    bool mPlainTree = false;
    bool mByRecord = false;
    xercesc::DOMElement* mRoot = nullptr;
    xercesc::DOMNode* mRecord = nullptr;
    std::vector<xercesc::DOMNode*> mCache;
    xercesc::DOMNode* mCacheParent = nullptr;
    uint8_t mLastFetched = 0;
    // Looked up by the name's own characters: no key is made for a search.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>()(name); }
    };
    std::unordered_map<std::string, std::u16string, NameHash, std::equal_to<>> mXmlNames;
};
