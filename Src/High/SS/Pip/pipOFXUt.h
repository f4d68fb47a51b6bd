// zpipOFXUtils: reading the parts of an OFX 2.x response the OFX readers
// need, writing sign-on and tax-form download requests, and bringing an OFX
// file in the older SGML form into XML form.
//
// Reading goes through zpipXMLParser. A response is parsed with
// ParseResponse, which refuses a document type declaration before the XML
// layer sees it, so nothing such a declaration names is ever read. Requests
// are plain texts: nothing here sends them. The request writer keeps the
// text it builds (which holds the password) and wipes it when destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <xercesc/dom/DOMNode.hpp>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zpipFI;
class zpipOFXMFAuth;
class zpipXMLParser;

// A sign-on asked for with an exchange in a state that cannot sign on.
inline constexpr Error_t_t kpipErrMfaSignon = 10519;

// The OFX header lacks a version.
inline constexpr Error_t_t kpipErrOfxVersion = 10517;
// A required STATUS is missing, or a status is not a success.
inline constexpr Error_t_t kpipErrOfxStatus = 10504;
// Not an OFX file, or its envelope is incomplete.
inline constexpr Error_t_t kpipErrNotOfx = 10501;
// A file to convert could not be opened, or not read through.
inline constexpr Error_t_t kpipErrOfxOpen = 113;
inline constexpr Error_t_t kpipErrOfxEnd = 146;
inline constexpr Error_t_t kpipErrOfxRead = 119;
// An institution's sign-on fields do not fit an account's texts.
inline constexpr Error_t_t kpipErrFIUnknownTarget = 10511;
inline constexpr Error_t_t kpipErrFIMappingCount = 10512;
// The largest OFX text converted (as the XML layer's own limit).
inline constexpr size_t kpipOfxTextLimit = 64u * 1024u * 1024u;

// One request being written: its text, the open aggregates, and the two
// writing modes (indentation off and every "&" escaped by default).
class zpipOFXRequestWriter {
public:
    explicit zpipOFXRequestWriter(bool indent = false, bool escapeAll = true)
        : mIndent(indent ? 1 : 0), mEscapeAll(escapeAll ? 1 : 0)
    {
        mOpen.reserve(10);
    }
    ~zpipOFXRequestWriter();
    zpipOFXRequestWriter(const zpipOFXRequestWriter&) = delete;
    zpipOFXRequestWriter& operator=(const zpipOFXRequestWriter&) = delete;

    std::string& Text() { return mText; }
    const std::string& Text() const { return mText; }
    size_t Depth() const { return mOpen.size(); }

private:
    friend class zpipOFXUtils;
    std::string mText;
    std::vector<std::string> mOpen;
    uint8_t mIndent;
    uint8_t mEscapeAll;
};

// What one tax-form download request carries.
struct zpipOFXDownloadRequest {
    enum : uint8_t { k1098 = 1, k1099 = 2, kW2 = 3, kW2Other = 4 };
    std::string userId;
    std::string password;
    std::string appId;
    std::string appVersion;
    std::string sessionCookie;
    uint16_t authKind = 0;  // 4: the two user credentials are sent
    std::string credential1;
    std::string credential2;
    uint8_t kind = kW2;
    std::string taxYear;
    std::string ssn;    // W-2 and 1098
    std::string recId;  // 1099
    std::string accountNumber;
    std::string transactionId;  // empty: a new one; the one used is given back
    bool xml = true;
    // The multi-factor exchange whose answers the sign-on carries; null: none.
    const zpipOFXMFAuth* mfa = nullptr;
    ~zpipOFXDownloadRequest();
};

class zpipOFXUtils {
public:
    // ---- reading ----

    // Parses an OFX response text; a document type declaration is refused
    // with 10508 and nothing it names is read. Null with rError set.
    static std::unique_ptr<zpipXMLParser> ParseResponse(zpError& rError, const std::string& text);

    // The first element at or below node (document order) whose local or
    // qualified name is name; null when none.
    static xercesc::DOMNode* FindFirstElement(xercesc::DOMNode* node, const char* name);
    // The VERSION of the "OFX" (or "ofx") processing instruction; 10517 raised without one.
    static zpString GetOFXVersion(zpError& rError, zpipXMLParser& parser);
    static zpString GetRootElementName(zpError& rError, zpipXMLParser& parser);
    // The first SESSCOOKIE's text anywhere below the document element; empty when none.
    static zpString GetSessionCookie(zpError& rError, zpipXMLParser& parser);
    static xercesc::DOMNode* GetSignonResponse(zpipXMLParser& parser);
    // The first STATUS at or below node: its CODE (0 when absent) and MESSAGE
    // (empty when absent). 10504 without a STATUS; the outputs stay as they were.
    static void ReadStatus(zpError& rError, zpipXMLParser& parser, xercesc::DOMNode* node, uint16_t& code,
                           zpString& message);
    static zpString GetTransactionUID(zpError& rError, zpipXMLParser& parser, xercesc::DOMNode* node);
    static uint16_t CountChildElements(zpipXMLParser& parser, xercesc::DOMNode* node);
    static xercesc::DOMNode* GetChildElement(zpipXMLParser& parser, xercesc::DOMNode* node, uint16_t position);
    // The records a transaction response returns: the element children of its
    // children other than TRNUID and STATUS.
    static uint32_t CountTransactionRecords(zpError& rError, zpipXMLParser& parser, xercesc::DOMNode* node);
    static uint32_t CountMessageSetRecords(zpError& rError, zpipXMLParser& parser, xercesc::DOMNode* node);

    // ---- writing ----

    static void OpenAggregate(zpipOFXRequestWriter& writer, const char* name, const char* value = nullptr,
                              bool noNewline = false);
    static void CloseAggregate(zpipOFXRequestWriter& writer, bool noIndent = false);
    static void WriteElement(zpipOFXRequestWriter& writer, bool xml, const char* name, const std::string& value);
    static void WriteHeader(std::string& text, bool xml);
    // value escaped through the escape table; with escapeAll clear, an "&"
    // followed by a non-blank character is taken as an entity's start. With
    // escapeHigh clear, bytes from 128 on are kept (a text already in UTF-8).
    static void AppendEscaped(std::string& out, const char* value, size_t length, bool escapeAll,
                              bool escapeHigh = true);
    // 128 random bits as 8-4-4-4-12 upper-case hexadecimal digits, shaped as a
    // random UUID. Empty when the random source failed.
    static std::string NewTransactionUID();
    // The SONRQ aggregate.
    static void WriteSignonRequest(zpError& rError, zpipOFXRequestWriter& writer,
                                   const zpipOFXDownloadRequest& request, const std::string& clientDate);
    // The tax-form message set of request.kind (1-4; others write nothing);
    // the transaction id used is stored back in request.
    static void WriteTaxFormRequest(zpError& rError, zpipOFXRequestWriter& writer, zpipOFXDownloadRequest& request);
    // Fills request's user id, password, SSN, record id and account number
    // from an account's identification texts through the institution's
    // mappings (one text per field, in field order; strip characters removed).
    // 10512 when the counts differ, 10511 for a target it cannot fill.
    static void FillFromAccount(zpError& rError, const zpipFI& fi, const std::vector<zpString>& texts,
                                zpipOFXDownloadRequest& request);
    // The whole request (header, sign-on dated now, message set) into writer.
    static void WriteTaxFormDownload(zpError& rError, zpipOFXRequestWriter& writer, zpipOFXDownloadRequest& request);
    // The same with user id, password, SSN, record id and account number taken
    // from an account's identification texts through fi's mappings; the
    // sign-on carries no user credentials (kind 0).
    static void WriteTaxFormDownload(zpError& rError, zpipOFXRequestWriter& writer, const zpipFI& fi,
                                     const std::vector<zpString>& accountTexts, zpipOFXDownloadRequest& request);
    // The same with the account fields already in request and the two user
    // credentials given here, which the sign-on carries (kind 4).
    static void WriteTaxFormDownload(zpError& rError, zpipOFXRequestWriter& writer, zpipOFXDownloadRequest& request,
                                     const std::string& credential1, const std::string& credential2);

    // ---- conversion ----

    // The file's OFX text in XML form: 113 when it cannot be opened, 146/119
    // when it cannot be read through, 10501 for SGML without <OFX> or </OFX>.
    static void ConvertToXML(zpError& rError, const char* fileName, std::string& out);
    static void ConvertTextToXML(zpError& rError, const std::string& text, std::string& out);
};
