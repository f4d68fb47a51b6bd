// The import's XML document.
#include "Src/High/SS/Pip/pipXMLPar.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>
#include <string>

#include "Src/High/SS/Pip/pipXMLLite.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/RDLM-C/Shared/Xml/XMLDOMParserWrapper.h"
#include "Src/RDLM-C/Shared/Xml/XmlTranscode.h"

// Loads an import's XML from a text or a file and answers reads of its element names, counts,
// children and texts. ParseDocument leaves one of two trees behind: a zpipLiteDocument, tried only
// for a text and only on request, or a Xerces document. mRoot is set for both, mDocument for
// Xerces alone. Counting and fetching children share a cache that holds one parent's element
// children at a time. Reads that take rError return empty or zero once it holds an error, and
// Guarded turns what the XML layer throws into such an error.
static const char kThisFile[] = "Src/High/SS/Pip/pipXMLPar";

namespace {

// Runs step, turning whatever the XML layer throws into rError.
template <class Step>
void Guarded(zpError& rError, uint32_t line, Step step)
{
    // The step runs whatever rError already holds, so callers test it first. The caller passes its
    // own __LINE__, so the context names the place of the call and not this helper.
    try {
        step();
    } catch (const zpExceptionBase& e) {
        rError = e;
    } catch (const rdlm::ExceptionBase& e) {
        std::ostringstream printed;
        e.PrintAll(printed, "\n");
        rError = kpipErrXml;
        rError.AddContext(zpCStringContext(kThisFile, line, printed.str().c_str()));
    } catch (...) {
        // Anything else, running out of memory in the DOM layer too.
        rError = kpipErrXml;
    }
}

// An earlier error gives an empty string and is kept as it was.
zpString ToString(zpError& rError, const std::string& text)
{
    zpString out;
    if (rError.IsOK() && !text.empty() && out.Assign(text.data(), text.size()).IsError())
        rError = 3;
    return out;
}

bool IsElement(const xercesc::DOMNode* node)
{
    return node != nullptr && node->getNodeType() == xercesc::DOMNode::ELEMENT_NODE;
}

}  // namespace

// Xerces needs its platform for as long as any of its objects live, so parsers and documents must
// be gone before this hold is destroyed.
zpipXMLParser::PlatformHold::PlatformHold() { rdlm::InitializeXercesPlatform(); }
zpipXMLParser::PlatformHold::~PlatformHold() { rdlm::TerminateXercesPlatform(); }

zpipXMLParser::zpipXMLParser(zpError& rError, const char* text)
{
    mCache.reserve(100);
    if (rError.IsError())
        return;
    Guarded(rError, __LINE__, [&] { mWrapper = std::make_unique<rdlm::XMLDOMParserWrapper>(true); });
    ParseDocument(rError, nullptr, text);
}

zpipXMLParser::zpipXMLParser(zpError& rError, const char* text, bool plainTree)
    : zpipXMLParser(rError, text, plainTree, false)
{
}

// With byRecord the tree reads records from text later on, so the caller must keep text alive and
// unchanged as long as the parser. A failure in ParseDocument leaves here as an exception, besides
// being set in rError.
zpipXMLParser::zpipXMLParser(zpError& rError, const char* text, bool plainTree, bool byRecord)
    : mPlainTree(plainTree), mByRecord(byRecord)
{
    mCache.reserve(100);
    if (rError.IsError())
        return;
    Guarded(rError, __LINE__, [&] { mWrapper = std::make_unique<rdlm::XMLDOMParserWrapper>(true); });
    ParseDocument(rError, nullptr, text);
}

zpipXMLParser::zpipXMLParser(zpError& rError, const zosPath& path)
{
    if (rError.IsError())
        return;
    uint8_t exists = 0, isDirectory = 0;
    zpError stat = path.Stat(exists, isDirectory);
    zpString name;
    // A failed Stat, a missing path, a directory and a path without a full name all end as
    // kpipErrNoFile. This return only sets rError; it does not throw as a failed parse does.
    if (stat.IsError() || !exists || isDirectory || path.GetFullPath(name).IsError()) {
        rError = zpError(kpipErrNoFile);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "No such XML file"));
        return;
    }
    Guarded(rError, __LINE__, [&] { mWrapper = std::make_unique<rdlm::XMLDOMParserWrapper>(false); });
    ParseDocument(rError, name.GetText(), nullptr);
}

// The cache goes first because it points into the trees, and the wrapper goes last.
zpipXMLParser::~zpipXMLParser()
{
    mCache.clear();
    mPlain.reset();
    mWrapper.reset();
}

// Each distinct name is converted once. The lookup uses a view of the name's bytes, so a repeated
// name costs neither a conversion nor a new string.
const std::u16string& zpipXMLParser::XmlName(const zpString& name)
{
    const std::string_view key(name.GetText(), name.GetLength());
    auto at = mXmlNames.find(key);
    if (at == mXmlNames.end())
        at = mXmlNames.emplace(std::string(name.GetText(), name.GetLength()),
                               rdlm::LocalToXml(std::string(name.GetText() != nullptr ? name.GetText() : "")))
                 .first;
    return at->second;
}

// Does nothing for a Xerces document. For a plain tree, pointers to nodes below the record must
// not be used after this call.
void zpipXMLParser::ReleaseRecord(xercesc::DOMNode* record)
{
    if (mPlain == nullptr || record == nullptr)
        return;
    // The cache may hold the record's children.
    if (mCacheParent != mRoot) {
        mCache.clear();
        mCacheParent = nullptr;
        mLastFetched = 0;
    }
    mPlain->ReleaseRecord(record);
}

// Whichever tree was taken gives the key; it is null when neither was built.
const void* zpipXMLParser::GetDocumentKey() const
{
    return mDocument != nullptr ? static_cast<const void*>(mDocument) : static_cast<const void*>(mPlain.get());
}

void zpipXMLParser::ParseDocument(zpError& rError, const char* fileName, const char* text)
{
    if (rError.IsError() || mWrapper == nullptr)
        return;
    // Pointers into the former tree are dropped before mPlain frees it.
    mDocument = nullptr;
    mRoot = nullptr;
    mRecord = nullptr;
    mCache.clear();
    mCacheParent = nullptr;
    mLastFetched = 0;
    mPlain.reset();
    // A file always goes to Xerces. When Parse gives null, control falls through and the same text
    // is parsed below.
    if (fileName == nullptr && mPlainTree && text != nullptr) {
        mPlain = zpipLiteDocument::Parse(text, std::strlen(text), mByRecord);
        if (mPlain != nullptr) {
            mRoot = mPlain->GetRoot();
            return;
        }
    }
    std::string content;
    if (fileName != nullptr) {
        zpString full;
        full.Assign(fileName);
        zosFile file(rError, full);
        file.Open(rError, zosFile::kAccessRead, true);
        const uint32_t size = rError.IsOK() ? file.GetSize() : 0;
        // Checked before the buffer is allocated, so an oversized file costs no memory.
        if (rError.IsOK() && size > rdlm::kXmlDocumentSizeLimit) {
            rError = kpipErrXml;
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, rdlm::kXmlTooLargeText));
        }
        if (rError.IsOK()) {
            Guarded(rError, __LINE__, [&] { content.resize(size); });
            uint32_t got = 0;
            if (rError.IsOK() && size > 0)
                file.Read(rError, content.data(), size, got);
            // Cuts the buffer to what was read: if 1000 bytes were expected and 900 came, the
            // parser gets 900 and no trailing zero bytes.
            content.resize(got);
        }
        if (file.IsOpen())
            file.Close();
    } else {
        // A null text is parsed as an empty one, since a std::string must not be built from null.
        Guarded(rError, __LINE__, [&] { content.assign(text != nullptr ? text : ""); });
    }
    if (rError.IsOK())
        Guarded(rError, __LINE__, [&] {
            mWrapper->ParseBuffer(content, true);
            mWrapper->GetDocument(mDocument);
            mWrapper->GetDocumentElement(mRoot);
        });
    if (rError.IsOK() && mRoot == nullptr) {
        rError = kpipErrXml;
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "XML document without a document element"));
    }
    // Both pointers are cleared before the throw, so no half-built result stays reachable. The
    // early return at the top, by contrast, leaves an earlier error in rError without throwing.
    if (rError.IsError()) {
        mDocument = nullptr;
        mRoot = nullptr;
        rError.Throw();
    }
}

xercesc::DOMElement* zpipXMLParser::GetDocumentElement() const
{
    return mDocument != nullptr ? mDocument->getDocumentElement() : mRoot;
}

// Gives the element children of node, or null when the caller must walk the siblings itself. The
// result is the shared member, so it holds only until the cache is refilled or cleared. node must
// not be null.
const std::vector<xercesc::DOMNode*>* zpipXMLParser::CacheFor(xercesc::DOMNode* node)
{
    if (mCacheParent == node && mCacheParent != nullptr)
        return &mCache;
    // Protects an outer loop. While the records under the root are fetched one by one, asking for
    // a record's fields gets null here and walks instead of evicting the records. Once the last
    // record has been fetched, or if the cached parent had no element children, the next parent
    // may take the cache.
    if (mCacheParent != nullptr && !mCache.empty() && !mLastFetched)
        return nullptr;  // another parent's children are still being read
    mCache.clear();
    mCacheParent = node;
    mLastFetched = 0;
    try {
        for (xercesc::DOMNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
            if (IsElement(child))
                mCache.push_back(child);
    } catch (...) {
        // A partly filled list would give wrong counts, so it is dropped whole.
        mCache.clear();
        mCacheParent = nullptr;
        return nullptr;
    }
    return &mCache;
}

// Stops at 65535: 70000 children give 65535 here but 70000 from CountAllChildElements.
uint16_t zpipXMLParser::CountChildElements(xercesc::DOMNode* node)
{
    if (node == nullptr)
        return 0;
    if (const std::vector<xercesc::DOMNode*>* cache = CacheFor(node))
        return cache->size() > 0xFFFF ? 0xFFFF : uint16_t(cache->size());
    uint32_t count = 0;
    for (xercesc::DOMNode* child = node->getFirstChild(); child != nullptr && count < 0xFFFF;
         child = child->getNextSibling())
        if (IsElement(child))
            ++count;
    return uint16_t(count);
}

uint32_t zpipXMLParser::CountAllChildElements(xercesc::DOMNode* node)
{
    if (node == nullptr)
        return 0;
    if (const std::vector<xercesc::DOMNode*>* cache = CacheFor(node))
        return uint32_t(cache->size());
    uint32_t count = 0;
    for (xercesc::DOMNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
        if (IsElement(child))
            ++count;
    return count;
}

// position counts from 0 and skips texts; past the end gives null. Without the cache each fetch
// starts again at the first child, so reading 4 elements in turn passes 1+2+3+4 = 10 of them.
xercesc::DOMNode* zpipXMLParser::GetChildElement(xercesc::DOMNode* node, uint16_t position)
{
    if (node == nullptr)
        return nullptr;
    if (const std::vector<xercesc::DOMNode*>* cache = CacheFor(node)) {
        if (position >= cache->size())
            return nullptr;
        // Fetching position 2 of 3 marks the list as read through, which lets CacheFor hand the
        // cache to another parent.
        if (position + 1u == cache->size())
            mLastFetched = 1;
        return (*cache)[position];
    }
    uint32_t seen = 0;
    // seen grows only for elements, because the type test comes first. With children text, A,
    // text, B, position 1 passes A and returns B.
    for (xercesc::DOMNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
        if (IsElement(child) && seen++ == position)
            return child;
    return nullptr;
}

zpString zpipXMLParser::GetNodeName(zpError& rError, const xercesc::DOMNode* node)
{
    std::string text;
    if (rError.IsError() || node == nullptr)
        return zpString();
    Guarded(rError, __LINE__, [&] {
        // A node without a local name, such as a text in the plain tree, falls back to its node
        // name.
        const XMLCh* name = node->getLocalName();
        text = rdlm::XmlToLocal(name != nullptr ? name : node->getNodeName());
    });
    return ToString(rError, text);
}

zpString zpipXMLParser::GetElementText(zpError& rError, const xercesc::DOMNode* node)
{
    std::string text;
    if (rError.IsError() || node == nullptr)
        return zpString();
    // Converted to the code page as every other read is, not cut to the low byte. Most values
    // are plain ASCII, which the code page holds as it is: those are copied without the
    // conversion's two passes.
    Guarded(rError, __LINE__, [&] {
        // Only the first child is read; text after a nested element is not joined on.
        const xercesc::DOMNode* child = node->getFirstChild();
        const XMLCh* value = child != nullptr ? child->getNodeValue() : nullptr;
        if (!CopyAscii(value, text))
            text = rdlm::XMLDOMParserWrapper::GetNodeValue(child);
    });
    return ToString(rError, text);
}

// Returns false at the first unit of 0x80 or above, leaving out empty so that the caller converts
// the whole value. Null counts as empty text and succeeds.
bool zpipXMLParser::CopyAscii(const XMLCh* value, std::string& out)
{
    out.clear();
    if (value == nullptr)
        return true;
    size_t length = 0;
    while (value[length] != 0) {
        if (value[length] >= 0x80)
            return false;
        ++length;
    }
    out.resize(length);
    for (size_t i = 0; i < length; ++i)
        out[i] = char(value[i]);
    return true;
}

// Reads the value of the node itself, where GetElementText reads that of its first child.
zpString zpipXMLParser::GetNodeValue(zpError& rError, const xercesc::DOMNode* node)
{
    std::string text;
    if (rError.IsError() || node == nullptr)
        return zpString();
    Guarded(rError, __LINE__, [&] { text = rdlm::XMLDOMParserWrapper::GetNodeValue(node); });
    return ToString(rError, text);
}

// Takes the first match in document order at any depth. No match, or a node that is neither
// element nor document, gives empty text. Plain tree nodes do not hold getElementsByTagName, so
// there the call ends in kpipErrXml.
zpString zpipXMLParser::GetDescendantText(zpError& rError, const char* tagName, const xercesc::DOMNode* node)
{
    std::string text;
    if (rError.IsError() || node == nullptr || tagName == nullptr)
        return zpString();
    Guarded(rError, __LINE__, [&] {
        const std::u16string tag = rdlm::LocalToXml(std::string(tagName));
        xercesc::DOMNodeList* list = nullptr;
        if (IsElement(node))
            list = static_cast<const xercesc::DOMElement*>(node)->getElementsByTagName(tag.c_str());
        else if (node->getNodeType() == xercesc::DOMNode::DOCUMENT_NODE)
            list = static_cast<const xercesc::DOMDocument*>(node)->getElementsByTagName(tag.c_str());
        if (list != nullptr && list->getLength() > 0)
            text = rdlm::XMLDOMParserWrapper::GetNodeValue(list->item(0)->getFirstChild());
    });
    return ToString(rError, text);
}

// Reads the leading decimal digits, so "12 days" gives 12.
uint16_t zpipXMLParser::GetDescendantNumber(zpError& rError, const char* tagName, const xercesc::DOMNode* node)
{
    const zpString text = GetDescendantText(rError, tagName, node);
    if (rError.IsError())
        return 0;
    errno = 0;
    const long number = std::strtol(text.GetText(), nullptr, 10);
    return uint16_t(number);
}
