// Reading OFX responses, writing OFX requests, converting SGML OFX to XML.
#include "Src/High/SS/Pip/pipOFXUt.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <new>
#include <sstream>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMProcessingInstruction.hpp>

#include "Platform/Win32/Win32Random.h"
#include "Src/High/SS/Pip/pipFI.h"
#include "Src/High/SS/Pip/pipMFA.h"
#include "Src/High/SS/Pip/pipXMLPar.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/RDLM-C/Shared/Xml/XmlTranscode.h"

// Three independent paths share one error object, and most steps do nothing once it holds an
// error. Replies go through ParseResponse into a DOM that the lookup methods search by element
// name. Requests are built by appending to the writer's text while its stack of open names
// supplies indentation and end tags, so opens and closes must pair up. A tax form download runs
// header, sign-on and form request in that order. Conversion picks the SGML or XML route from the
// first ten characters and empties its output when it fails.
static const char kThisFile[] = "Src/High/SS/Pip/pipOFXUt";

namespace {

const char kXmlHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<?OFX OFXHEADER=\"200\" VERSION=\"202\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\" ?>\n";
const char kSgmlHeader[] =
    "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n"
    "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n";
// Replaces whatever header an SGML file had, since nothing before its <OFX> tag is copied. VERSION
// is therefore fixed: GetOFXVersion on any converted SGML text yields "102".
const char kConvertedHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
    "<?OFX OFXHEADER=\"200\" VERSION=\"102\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\" ?>\n";
// The standard's anonymous user, sent when no user id and password are given.
const char kAnonymous[] = "anonymous00000000000000000000000";

// The replacement of every character the requests and conversions escape.
struct EscapeTable {
    // An empty entry means the character is copied as it is, so AppendEscaped needs no separate
    // list of what to escape.
    std::string entry[256];
    EscapeTable()
    {
        entry[uint8_t('<')] = "&lt;";
        entry[uint8_t('>')] = "&gt;";
        entry[uint8_t('\'')] = "&apos;";
        entry[uint8_t('"')] = "&quot;";
        entry[uint8_t('&')] = "&amp;";
        // Bytes of 128 and up become decimal references, for example 0xE9 is 233 and gives
        // "&#233;". AppendEscaped uses these entries only when escapeHigh is set.
        for (int c = 128; c < 256; ++c)
            entry[c] = "&#" + std::to_string(c) + ";";
    }
};
const EscapeTable kEscapes;

// Takes plain char, including negative values for high bytes, which std::isspace would not accept
// without a cast.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool IsElement(const xercesc::DOMNode* node)
{
    return node != nullptr && node->getNodeType() == xercesc::DOMNode::ELEMENT_NODE;
}

// The local name is tried first, so a prefixed element matches without its prefix. It is null for
// nodes built without namespace support, and then the qualified name decides. The node itself must
// not be null; FindFirstElement makes sure of that by asking IsElement first.
bool NameIs(const xercesc::DOMNode* node, const std::u16string& name)
{
    const XMLCh* local = node->getLocalName();
    if (local != nullptr && name == local)
        return true;
    const XMLCh* qualified = node->getNodeName();
    return qualified != nullptr && name == qualified;
}

void SetContext(zpError& rError, Error_t_t code, uint32_t line, const char* text)
{
    rError = code;
    rError.AddContext(zpCStringContext(kThisFile, line, text));
}

// The bytes are overwritten while the string still has its size; clearing first would leave no
// length to wipe.
void Wipe(std::string& text)
{
    if (!text.empty())
        fvplatform::SecureWipe(text.data(), text.size());
    text.clear();
}

// Runs a writing step, turning a failed allocation into error 3.
template <class Step>
void Guarded(zpError& rError, Step step)
{
    // An earlier error turns the step into a no-op, so callers can chain several guarded steps and
    // test the error once at the end. Exceptions other than the two caught below pass through to
    // the caller.
    if (rError.IsError())
        return;
    try {
        step();
    } catch (const std::bad_alloc&) {
        rError = 3;
    } catch (const std::length_error&) {
        rError = 3;
    }
}

}  // namespace

// The finished request text contains the password and other sign-on values as written, so it is
// wiped as well as the request fields it came from.
zpipOFXRequestWriter::~zpipOFXRequestWriter() { Wipe(mText); }

zpipOFXDownloadRequest::~zpipOFXDownloadRequest()
{
    Wipe(password);
    Wipe(credential1);
    Wipe(credential2);
    Wipe(ssn);
}

// ---- reading ----

std::unique_ptr<zpipXMLParser> zpipOFXUtils::ParseResponse(zpError& rError, const std::string& text)
{
    if (rError.IsError())
        return nullptr;
    // Refused before parsing: a declaration could name outside files or
    // declare entities, and an OFX response needs none.
    static const char kDoctype[] = "<!DOCTYPE";
    // Each "<!" is compared with the keyword regardless of case, so "<!doctype" is refused too,
    // while "<!--" fails at the third character and the search goes on two characters later. The
    // size test stops the comparison when the text ends inside the keyword.
    for (size_t at = text.find("<!"); at != std::string::npos; at = text.find("<!", at + 2)) {
        size_t i = 0;
        while (kDoctype[i] != 0 && at + i < text.size() && std::toupper(uint8_t(text[at + i])) == kDoctype[i])
            ++i;
        if (kDoctype[i] == 0) {
            SetContext(rError, kpipErrXml, __LINE__, "An OFX response must not carry a document type declaration.");
            return nullptr;
        }
    }
    std::unique_ptr<zpipXMLParser> parser;
    try {
        parser = std::make_unique<zpipXMLParser>(rError, text.c_str());
    } catch (const std::bad_alloc&) {
        rError = 3;
    } catch (...) {
        // A code the parser set before throwing is more exact and is kept; the general XML error
        // only fills the gap.
        if (rError.IsOK())
            rError = kpipErrXml;
    }
    // The constructor can also report an error without throwing. Dropping the parser here means a
    // caller gets either a parser with no error, or null with one.
    if (rError.IsError())
        parser.reset();
    return parser;
}

// The search covers node itself and everything below it, but never node's siblings. With a null
// node or name, or when nothing matches, the result is null, which lets calls be nested as in
// ReadStatus.
xercesc::DOMNode* zpipOFXUtils::FindFirstElement(xercesc::DOMNode* node, const char* name)
{
    if (node == nullptr || name == nullptr)
        return nullptr;
    const std::u16string wanted = rdlm::LocalToXml(std::string(name));
    // Document order without recursion, so a deep document cannot exhaust the stack.
    xercesc::DOMNode* at = node;
    while (at != nullptr) {
        if (IsElement(at) && NameIs(at, wanted))
            return at;
        if (xercesc::DOMNode* child = at->getFirstChild()) {
            at = child;
            continue;
        }
        // Climbs from a finished branch to the nearest ancestor that still has a next sibling.
        // Stopping at node keeps the walk inside the starting subtree: for a childless node that
        // does not match, the loop ends at once and null is returned.
        while (at != nullptr && at != node && at->getNextSibling() == nullptr)
            at = at->getParentNode();
        if (at == nullptr || at == node)
            return nullptr;
        at = at->getNextSibling();
    }
    return nullptr;
}

// Reads the OFX processing instruction among the document's top-level nodes, not the XML
// declaration. The first instruction with that target ends the search, even if it has no VERSION.
zpString zpipOFXUtils::GetOFXVersion(zpError& rError, zpipXMLParser& parser)
{
    zpString version;
    if (rError.IsError())
        return version;
    std::string data;
    bool found = false;
    if (xercesc::DOMDocument* document = parser.GetDocument()) {
        for (xercesc::DOMNode* child = document->getFirstChild(); child != nullptr && !found;
             child = child->getNextSibling()) {
            if (child->getNodeType() != xercesc::DOMNode::PROCESSING_INSTRUCTION_NODE)
                continue;
            const auto* pi = static_cast<xercesc::DOMProcessingInstruction*>(child);
            const std::string target = rdlm::XmlToLocal(pi->getTarget());
            if (target != "OFX" && target != "ofx")
                continue;
            found = true;
            data = rdlm::XmlToLocal(pi->getData());
        }
    }
    size_t first = std::string::npos, second = std::string::npos;
    if (found) {
        // The value is what stands between the first two double quotes after the key. For
        // OFXHEADER="200" VERSION="202" the search starts at VERSION, skips the 200 and returns
        // 202. The key is matched in capitals only.
        const size_t key = data.find("VERSION");
        if (key != std::string::npos)
            first = data.find('"', key);
        if (first != std::string::npos)
            second = data.find('"', first + 1);
    }
    if (second == std::string::npos) {
        SetContext(rError, kpipErrOfxVersion, __LINE__,
                   "Error - Could not find a 'version=x.x' attribute in OFX header tag.");
        // The substr below relies on both quote positions, so control must not get past this point
        // without them.
        rError.Throw();
    }
    if (version.Assign(data.substr(first + 1, second - first - 1)).IsError()) {
        rError = 3;
        rError.Throw();
    }
    return version;
}

zpString zpipOFXUtils::GetRootElementName(zpError& rError, zpipXMLParser& parser)
{
    return parser.GetNodeName(rError, parser.GetDocumentElement());
}

zpString zpipOFXUtils::GetSessionCookie(zpError& rError, zpipXMLParser& parser)
{
    return parser.GetElementText(rError, FindFirstElement(parser.GetDocumentElement(), "SESSCOOKIE"));
}

xercesc::DOMNode* zpipOFXUtils::GetSignonResponse(zpipXMLParser& parser)
{
    return FindFirstElement(parser.GetDocumentElement(), "SIGNONMSGSRSV1");
}

void zpipOFXUtils::ReadStatus(zpError& rError, zpipXMLParser& parser, xercesc::DOMNode* node, uint16_t& code,
                              zpString& message)
{
    if (rError.IsError())
        return;
    // Takes the first STATUS in document order, at any depth below node. A caller who wants the
    // status of one particular response must pass that response's own node rather than a common
    // parent.
    xercesc::DOMNode* status = FindFirstElement(node, "STATUS");
    if (status == nullptr) {
        SetContext(rError, kpipErrOfxStatus, __LINE__, "required STATUS tag is missing.");
        return;
    }
    const zpString codeText = parser.GetElementText(rError, FindFirstElement(status, "CODE"));
    const zpString text = parser.GetElementText(rError, FindFirstElement(status, "MESSAGE"));
    // Both texts are read before either output is touched, so code and message keep their old
    // values when the status is missing or unreadable.
    if (rError.IsError())
        return;
    code = uint16_t(std::strtoul(codeText.GetText(), nullptr, 10));
    if (message.Assign(text).IsError())
        rError = 3;
}

zpString zpipOFXUtils::GetTransactionUID(zpError& rError, zpipXMLParser& parser, xercesc::DOMNode* node)
{
    return parser.GetElementText(rError, FindFirstElement(node, "TRNUID"));
}

uint16_t zpipOFXUtils::CountChildElements(zpipXMLParser& parser, xercesc::DOMNode* node)
{
    return parser.CountChildElements(node);
}

xercesc::DOMNode* zpipOFXUtils::GetChildElement(zpipXMLParser& parser, xercesc::DOMNode* node, uint16_t position)
{
    return parser.GetChildElement(node, position);
}

// Counts the grandchildren of a transaction wrapper, not its children. A wrapper with TRNUID,
// STATUS and one response body holding three form elements gives 3. An error stops the loop, and
// the number returned is then only what was counted so far.
uint32_t zpipOFXUtils::CountTransactionRecords(zpError& rError, zpipXMLParser& parser, xercesc::DOMNode* node)
{
    uint32_t records = 0;
    const uint16_t children = parser.CountChildElements(node);
    for (uint16_t i = 0; i < children && rError.IsOK(); ++i) {
        xercesc::DOMNode* child = parser.GetChildElement(node, i);
        const zpString name = parser.GetNodeName(rError, child);
        if (child == nullptr || name == "TRNUID" || name == "STATUS")
            continue;
        // Counted by hand: the parser's cache is busy with node's children.
        for (xercesc::DOMNode* record = child->getFirstChild(); record != nullptr; record = record->getNextSibling())
            if (IsElement(record))
                ++records;
    }
    return records;
}

// Treats each element child of the message set as one transaction wrapper and adds up their
// counts. Siblings are followed directly because CountTransactionRecords uses the parser's child
// cache for its own node.
uint32_t zpipOFXUtils::CountMessageSetRecords(zpError& rError, zpipXMLParser& parser, xercesc::DOMNode* node)
{
    uint32_t records = 0;
    if (node == nullptr)
        return 0;
    for (xercesc::DOMNode* child = node->getFirstChild(); child != nullptr && rError.IsOK();
         child = child->getNextSibling())
        if (IsElement(child))
            records += CountTransactionRecords(rError, parser, child);
    return records;
}

// ---- writing ----

void zpipOFXUtils::AppendEscaped(std::string& out, const char* value, size_t length, bool escapeAll, bool escapeHigh)
{
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = uint8_t(value[i]);
        const std::string& replacement = kEscapes.entry[c];
        // Three cases copy the byte unchanged: no replacement, a high byte without escapeHigh,
        // and, without escapeAll, an "&" followed by a non-blank character. So "&lt;" survives and
        // "A & B" becomes "A &amp; B". An "&" at the very end has no follower and is escaped.
        if (replacement.empty() || (c >= 128 && !escapeHigh) ||
            (c == '&' && !escapeAll && i + 1 < length && !IsBlank(value[i + 1])))
            out += char(c);
        else
            out += replacement;
    }
}

void zpipOFXUtils::OpenAggregate(zpipOFXRequestWriter& writer, const char* name, const char* value, bool noNewline)
{
    // The name is pushed only after indenting, so the indent equals the number of enclosing
    // elements: none for the outermost, one space for its child.
    if (writer.mIndent)
        writer.mText.append(writer.mOpen.size(), ' ');
    writer.mText += '<';
    writer.mText += name;
    writer.mText += '>';
    writer.mOpen.emplace_back(name);
    if (value != nullptr)
        AppendEscaped(writer.mText, value, std::char_traits<char>::length(value), writer.mEscapeAll != 0);
    if (!noNewline)
        writer.mText += '\n';
}

void zpipOFXUtils::CloseAggregate(zpipOFXRequestWriter& writer, bool noIndent)
{
    // Popping before indenting puts the end tag in the same column as its start tag. With nothing
    // open, only the line end is written.
    if (!writer.mOpen.empty()) {
        std::string name = std::move(writer.mOpen.back());
        writer.mOpen.pop_back();
        if (writer.mIndent && !noIndent)
            writer.mText.append(writer.mOpen.size(), ' ');
        writer.mText += "</";
        writer.mText += name;
        writer.mText += '>';
    }
    writer.mText += '\n';
}

// In XML the end tag follows the value on the same line. SGML OFX leaves out end tags of data
// elements, so the name is popped without being written; if it stayed, the next CloseAggregate
// would close this element instead of its parent. The value goes through c_str and so ends at its
// first zero byte.
void zpipOFXUtils::WriteElement(zpipOFXRequestWriter& writer, bool xml, const char* name, const std::string& value)
{
    OpenAggregate(writer, name, value.c_str(), true);
    if (xml) {
        CloseAggregate(writer, true);
    } else {
        writer.mOpen.pop_back();
        writer.mText += '\n';
    }
}

void zpipOFXUtils::WriteHeader(std::string& text, bool xml)
{
    text += xml ? kXmlHeader : kSgmlHeader;
    // Both headers already end in a line feed, so this one makes the blank line between header and
    // body.
    text += '\n';
}

std::string zpipOFXUtils::NewTransactionUID()
{
    uint8_t b[16];
    // An empty result means the random source failed. WriteTaxFormRequest tests for it, so no
    // request goes out with a blank identifier.
    if (!fvplatform::GetStrongRandomBytes(b, sizeof b))
        return std::string();
    // Keeps the low four bits and fixes the high ones: 0xAB becomes 0x4B. The line below fixes the
    // top two bits in the same way, so 0xFF becomes 0xBF. The printed form has 36 characters and a
    // terminator, which fits the 40-byte buffer.
    b[6] = uint8_t((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = uint8_t((b[8] & 0x3F) | 0x80);  // variant 1
    char text[40];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    fvplatform::SecureWipe(b, sizeof b);
    return text;
}

void zpipOFXUtils::WriteSignonRequest(zpError& rError, zpipOFXRequestWriter& writer,
                                      const zpipOFXDownloadRequest& request, const std::string& clientDate)
{
    if (rError.IsError())
        return;
    const zpipOFXMFAuth* mfa = request.mfa;
    // A challenge object in the empty state counts as none. Otherwise it must have its answers, or
    // have been asked no questions. Any other state fails before a byte is written, so the
    // writer's text and stack stay as they were.
    if (mfa != nullptr && mfa->GetState() != zpipOFXMFAuth::MFA_Empty) {
        const bool answers = mfa->GetState() == zpipOFXMFAuth::MFA_GotAnswers ||
                             (mfa->GetState() == zpipOFXMFAuth::MFA_GotQuestions && mfa->GetQuestions().empty());
        if (!answers) {
            const std::string context = std::string("Signon requested with MFA object in invalid state.") +
                                        " Current state = " + zpipOFXMFAuth::GetStateName(mfa->GetState());
            SetContext(rError, kpipErrMfaSignon, __LINE__, context.c_str());
            return;
        }
    } else {
        mfa = nullptr;
    }
    Guarded(rError, [&] {
        const bool xml = request.xml;
        OpenAggregate(writer, "SONRQ");
        WriteElement(writer, xml, "DTCLIENT", clientDate);
        // Only when both fields are empty is the sign-on anonymous. A user id without a password
        // is sent as given, with an empty USERPASS.
        const bool anonymous = request.userId.empty() && request.password.empty();
        WriteElement(writer, xml, "USERID", anonymous ? kAnonymous : request.userId);
        WriteElement(writer, xml, "USERPASS", anonymous ? kAnonymous : request.password);
        WriteElement(writer, xml, "LANGUAGE", "ENG");
        // OFX fixes the order of elements in an aggregate, so an optional one is left out in its
        // place and the others must not be rearranged.
        if (!request.sessionCookie.empty())
            WriteElement(writer, xml, "SESSCOOKIE", request.sessionCookie);
        WriteElement(writer, xml, "APPID", request.appId);
        WriteElement(writer, xml, "APPVER", request.appVersion);
        // Credentials go out only for this kind. Both public overloads set authKind themselves, so
        // credentials left in a request from earlier use are not sent by the institution overload,
        // which sets 0.
        if (request.authKind == 4) {
            if (!request.credential1.empty())
                WriteElement(writer, xml, "USERCRED1", request.credential1);
            if (!request.credential2.empty())
                WriteElement(writer, xml, "USERCRED2", request.credential2);
        }
        if (mfa != nullptr)
            for (const auto& [phrase, answer] : mfa->GetAnswers()) {
                OpenAggregate(writer, "MFACHALLENGEANSWER");
                WriteElement(writer, xml, "MFAPHRASEID", phrase);
                WriteElement(writer, xml, "MFAPHRASEA", answer);
                CloseAggregate(writer);
            }
        CloseAggregate(writer);
    });
}

void zpipOFXUtils::WriteTaxFormRequest(zpError& rError, zpipOFXRequestWriter& writer, zpipOFXDownloadRequest& request)
{
    const char* names[3] = {nullptr, nullptr, nullptr};
    switch (request.kind) {
    case zpipOFXDownloadRequest::k1098:
        names[0] = "TAX1098MSGSRQV1", names[1] = "TAX1098TRNRQ", names[2] = "TAX1098RQ";
        break;
    case zpipOFXDownloadRequest::k1099:
        names[0] = "TAX1099MSGSRQV1", names[1] = "TAX1099TRNRQ", names[2] = "TAX1099RQ";
        break;
    case zpipOFXDownloadRequest::kW2:
    case zpipOFXDownloadRequest::kW2Other:
        names[0] = "TAXW2MSGSRQV1", names[1] = "TAXW2TRNRQ", names[2] = "TAXW2RQ";
        break;
    default:
        // A kind with no form request returns without an error and adds nothing, which leaves a
        // download holding only the sign-on part.
        return;
    }
    if (request.transactionId.empty()) {
        // The new identifier is stored in the request, so the caller can compare it with TRNUID in
        // the reply. Writing the same request object again reuses it unless the caller empties it
        // first.
        request.transactionId = NewTransactionUID();
        if (request.transactionId.empty()) {
            SetContext(rError, 3, __LINE__, "The random source failed.");
            return;
        }
    }
    Guarded(rError, [&] {
        const bool xml = request.xml;
        OpenAggregate(writer, names[0]);
        OpenAggregate(writer, names[1]);
        WriteElement(writer, xml, "TRNUID", request.transactionId);
        OpenAggregate(writer, names[2]);
        // The 1098 and 1099 kinds write only the identifying fields that are filled, SSN for the
        // first and RECID for the second. The W-2 kinds write SSN even when it is empty.
        if (request.kind == zpipOFXDownloadRequest::k1098 || request.kind == zpipOFXDownloadRequest::k1099) {
            if (!request.accountNumber.empty())
                WriteElement(writer, xml, "ACCTNUM", request.accountNumber);
            if (request.kind == zpipOFXDownloadRequest::k1098 && !request.ssn.empty())
                WriteElement(writer, xml, "SSN", request.ssn);
            if (request.kind == zpipOFXDownloadRequest::k1099 && !request.recId.empty())
                WriteElement(writer, xml, "RECID", request.recId);
        } else {
            WriteElement(writer, xml, "SSN", request.ssn);
        }
        WriteElement(writer, xml, "TAXYEAR", request.taxYear);
        CloseAggregate(writer);
        CloseAggregate(writer);
        CloseAggregate(writer);
    });
}

void zpipOFXUtils::FillFromAccount(zpError& rError, const zpipFI& fi, const std::vector<zpString>& texts,
                                   zpipOFXDownloadRequest& request)
{
    if (rError.IsError())
        return;
    const uint16_t count = fi.GetFieldMappingCount();
    // Texts and mappings are paired by position, so a differing count would put values into the
    // wrong fields. It is refused before the request is changed.
    if (count != texts.size()) {
        const std::string context = "AuthMapping mismatch for FI:" + std::string(fi.GetName().GetText()) +
                                    ", expected " + std::to_string(count) + " but got " + std::to_string(texts.size());
        SetContext(rError, kpipErrFIMappingCount, __LINE__, context.c_str());
        return;
    }
    Guarded(rError, [&] {
        for (uint16_t i = 0; i < count && rError.IsOK(); ++i) {
            const zpipFI::AuthenticationMapping* mapping = fi.GetFieldMapping(i);
            std::string entry(texts[i].GetText(), texts[i].GetLength());
            const std::string strip(mapping->GetStripChars().GetText());
            // Removes each listed character wherever it stands: with "-" as the strip set,
            // "123-45-6789" becomes "123456789".
            if (!strip.empty())
                std::erase_if(entry, [&](char c) { return strip.find(c) != std::string::npos; });
            zpString target;
            // One entry can fill several fields, for instance USERID and SSN. When two mappings
            // name the same target, the later one wins.
            for (uint16_t t = 0; t < mapping->GetTargetCount() && rError.IsOK(); ++t) {
                mapping->GetTargetAt(t, target);
                if (target == "USERID")
                    request.userId = entry;
                else if (target == "PASSWORD")
                    request.password = entry;
                else if (target == "SSN")
                    request.ssn = entry;
                else if (target == "RECID")
                    request.recId = entry;
                else if (target == "ACCTNUM")
                    request.accountNumber = entry;
                else {
                    // The target names a sign-on item; the entry itself stays out of the text.
                    const std::string context = "Unknown mapping target " + std::string(target.GetText()) + " for FI:" +
                                                std::string(fi.GetName().GetText());
                    // The error ends both loops at their next test. Fields filled before it keep
                    // their new values, so the request is partly changed on failure.
                    SetContext(rError, kpipErrFIUnknownTarget, __LINE__, context.c_str());
                }
            }
            Wipe(entry);
        }
    });
}

void zpipOFXUtils::WriteTaxFormDownload(zpError& rError, zpipOFXRequestWriter& writer, zpipOFXDownloadRequest& request)
{
    // Local time as fourteen digits, year first. If the conversion fails the buffer stays all
    // zeros and DTCLIENT is written empty.
    char date[32] = {0};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) != nullptr)
        std::strftime(date, sizeof date, "%Y%m%d%H%M%S", &local);
    Guarded(rError, [&] {
        WriteHeader(writer.mText, request.xml);
        OpenAggregate(writer, "OFX");
        OpenAggregate(writer, "SIGNONMSGSRQV1");
    });
    WriteSignonRequest(rError, writer, request, date);
    // Closes the sign-on message set before the form's set is opened, since the two are siblings
    // inside OFX. After any error the remaining steps are skipped and the writer keeps an
    // unfinished text, so the caller must check the error before sending.
    Guarded(rError, [&] { CloseAggregate(writer); });
    if (rError.IsOK())
        WriteTaxFormRequest(rError, writer, request);
    Guarded(rError, [&] { CloseAggregate(writer); });
}

void zpipOFXUtils::WriteTaxFormDownload(zpError& rError, zpipOFXRequestWriter& writer, const zpipFI& fi,
                                        const std::vector<zpString>& accountTexts, zpipOFXDownloadRequest& request)
{
    FillFromAccount(rError, fi, accountTexts, request);
    if (rError.IsError())
        return;
    request.authKind = 0;
    WriteTaxFormDownload(rError, writer, request);
}

void zpipOFXUtils::WriteTaxFormDownload(zpError& rError, zpipOFXRequestWriter& writer, zpipOFXDownloadRequest& request,
                                        const std::string& credential1, const std::string& credential2)
{
    if (rError.IsError())
        return;
    Guarded(rError, [&] {
        request.credential1 = credential1;
        request.credential2 = credential2;
    });
    if (rError.IsError())
        return;
    request.authKind = 4;
    WriteTaxFormDownload(rError, writer, request);
}

// ---- conversion ----

namespace {

// Escapes text between tags: an "&" before a non-blank character starts an
// entity. An SGML file's bytes are code-page characters and become
// references; an XML file's are left to its own encoding.
void AppendText(std::string& out, const std::string& text, size_t from, size_t to, bool escapeHigh)
{
    zpipOFXUtils::AppendEscaped(out, text.data() + from, to - from, false, escapeHigh);
}

bool StartsWith(const std::string& text, size_t at, const char* prefix)
{
    return text.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

// SGML: the header becomes an XML one and every data element gets its end tag.
void ConvertSgml(zpError& rError, const std::string& text, std::string& out)
{
    // The closing tag is looked for only after the opening one, and both must be present. Anything
    // after it is dropped: end lies six characters past its start, the length of "</OFX>".
    const size_t open = text.find("<OFX>");
    const size_t close = open == std::string::npos ? std::string::npos : text.find("</OFX>", open);
    if (close == std::string::npos) {
        SetContext(rError, kpipErrNotOfx, __LINE__, "File is not an OFX file (missing the <OFX> tag).");
        return;
    }
    const size_t end = close + 6;
    out = kConvertedHeader;
    out += '\n';
    // Holds the names of elements still open. A data element leaves it as soon as its value is
    // written; an aggregate stays until its own end tag arrives.
    std::vector<std::string> stack;
    size_t at = open;
    while (at < end) {
        if (text[at] != '<') {
            // With no further tag, find returns npos and min brings it back to end, so the copy
            // cannot run past the closing tag.
            const size_t next = std::min(text.find('<', at), end);
            AppendText(out, text, at, next, true);
            at = next;
            continue;
        }
        size_t gt = text.find('>', at);
        if (gt == std::string::npos || gt >= end)
            gt = end - 1;
        const std::string tag = text.substr(at, gt + 1 - at);
        out += tag;
        at = gt + 1;
        if (tag.size() < 2 || tag[1] == '!' || tag[1] == '?')
            continue;
        if (tag[1] == '/') {
            if (!stack.empty())
                stack.pop_back();
            continue;
        }
        // The name ends at the first blank or at the closing bracket, so "<NAME >" is stored as
        // "NAME" and gets a well-formed end tag.
        size_t nameEnd = 1;
        while (nameEnd < tag.size() - 1 && !IsBlank(tag[nameEnd]))
            ++nameEnd;
        stack.push_back(tag.substr(1, nameEnd - 1));
        // The element's own text, if any: from its first non-blank character
        // up to the next tag or line end.
        size_t textStart = at;
        while (textStart < end && (text[textStart] == ' ' || text[textStart] == '\t'))
            ++textStart;
        // Text on the same line is what marks a data element. When a tag or line end comes first,
        // the element is taken as an aggregate and its name stays on the stack.
        if (textStart >= end || text[textStart] == '<' || text[textStart] == '\n' || text[textStart] == '\r')
            continue;
        size_t textEnd = textStart;
        while (textEnd < end && text[textEnd] != '<' && text[textEnd] != '\n' && text[textEnd] != '\r')
            ++textEnd;
        out.append(text, at, textStart - at);
        AppendText(out, text, textStart, textEnd, true);
        const std::string endTag = "</" + stack.back() + ">";
        stack.pop_back();
        at = textEnd;
        // For "<CODE>0" and a line end this writes "<CODE>0</CODE>" and a line feed. If the source
        // already has "</CODE>" there, it is stepped over, so the output does not get it twice and
        // the main loop does not pop the parent for it.
        if (StartsWith(text, at, endTag.c_str())) {
            out += endTag;
            at += endTag.size();
        } else {
            out += endTag;
            if (at < end && (text[at] == '\n' || text[at] == '\r')) {
                out += '\n';
                ++at;
            }
        }
    }
    out += '\n';
}

// Already XML: what stands before the first tag goes, text between tags is escaped.
void ConvertXml(const std::string& text, std::string& out)
{
    out.clear();
    size_t at = text.find('<');
    while (at != std::string::npos && at < text.size()) {
        if (text[at] != '<') {
            const size_t next = std::min(text.find('<', at), text.size());
            AppendText(out, text, at, next, false);
            at = next;
            continue;
        }
        size_t stop = std::string::npos;
        if (StartsWith(text, at, "<!")) {
            // Looking for "->" rather than ">" lets a comment contain a bare ">": "<!-- a > b -->"
            // is copied whole. The stop position is that of the bracket, hence the added one.
            const size_t dashGt = text.find("->", at + 2);
            stop = dashGt == std::string::npos ? std::string::npos : dashGt + 1;
        } else {
            stop = text.find('>', at);
        }
        // A tag that never ends is copied unchanged to the end of the text; reporting it is left
        // to whoever parses the result.
        if (stop == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        out.append(text, at, stop + 1 - at);
        at = stop + 1;
    }
}

}  // namespace

void zpipOFXUtils::ConvertTextToXML(zpError& rError, const std::string& text, std::string& out)
{
    if (rError.IsError())
        return;
    Guarded(rError, [&] {
        // The output is emptied before the input is read, so text and out must be different
        // strings.
        out.clear();
        // SGML is recognised only when the text begins with exactly these characters; a leading
        // blank or byte order mark sends it down the XML route. Text with no "<" at all then gives
        // an empty result without an error.
        if (text.compare(0, 10, "OFXHEADER:") == 0)
            ConvertSgml(rError, text, out);
        else
            ConvertXml(text, out);
    });
    if (rError.IsError())
        out.clear();
}

void zpipOFXUtils::ConvertToXML(zpError& rError, const char* fileName, std::string& out)
{
    if (rError.IsError())
        return;
    out.clear();
    // A null name is turned into an empty one, which fails to open and is reported like a missing
    // file.
    std::ifstream in(fileName != nullptr ? fileName : "", std::ios::binary);
    if (!in.is_open()) {
        SetContext(rError, kpipErrOfxOpen, __LINE__, "The OFX file could not be opened.");
        return;
    }
    std::string text;
    Guarded(rError, [&] {
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0, std::ios::beg);
        if (size < 0 || in.fail()) {
            SetContext(rError, in.eof() ? kpipErrOfxEnd : kpipErrOfxRead, __LINE__, "The OFX file could not be read.");
            return;
        }
        // Checked before the content is read, so an oversized file costs no memory. A file of
        // exactly the limit is accepted.
        if (uint64_t(size) > kpipOfxTextLimit) {
            SetContext(rError, kpipErrOfxRead, __LINE__, "The OFX file is larger than 64 MiB.");
            return;
        }
        std::ostringstream stream;
        // Inserting an empty stream buffer sets the fail bit, so an empty file skips the copy and
        // is not mistaken for a read error. It converts to an empty text.
        if (size > 0)
            stream << in.rdbuf();
        if (in.bad() || (size > 0 && stream.fail())) {
            SetContext(rError, in.eof() ? kpipErrOfxEnd : kpipErrOfxRead, __LINE__, "The OFX file could not be read.");
            return;
        }
        text = stream.str();
    });
    // Needs no test first: after a failed read this call returns at once, and out is still empty
    // from the clear above.
    ConvertTextToXML(rError, text, out);
}
