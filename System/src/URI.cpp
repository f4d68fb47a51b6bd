/*
 * Splits a resource address into its parts and builds text, XPath and XML forms from them. The
 * constructor cuts the text first and checks and decodes the pieces afterwards, so an escaped
 * delimiter does not split a part; FromJSON writes an escaped text and hands it to that same
 * constructor. The path checks build on one another, from return sets through form set to form,
 * and the form-set getters and XML getters run the matching check before they index into the path.
 * XPath and skeleton builders both use IsUuid to tell a mark on an element from a new step.
 */
#include "System/src/URI.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <boost/tokenizer.hpp>
#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid.hpp>
#include <json/json.h>

#include <libxml/tree.h>

namespace Velanor { namespace Osk { namespace Vmo { namespace ServiceCommon {

namespace {

const char kNotMeF[] = "URI does not have an MeF-compatible path: ";

// The deepest XML skeleton written: each level costs its depth in tabs, so an
// unbounded path would make the text grow with the square of its length. The
// XML parsers refuse deeper documents by default anyway.
constexpr size_t kMaxSkeletonDepth = 256;

// Gives 0 to 15 for a digit in either letter case and -1 for any other character, so callers test
// the sign before combining two digits.
int HexValue(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes written as "%xx". NUL is among them, unlike a text the parser
// could take back: written raw, a decoded "%00" would cut the text short for
// any C reader and be refused on the way back in.
const std::array<bool, 256>& EscapedSet()
{
    // Built on first use and then only read; the language makes this initialisation safe across
    // threads. The set covers each byte that Validate refuses, which lets FromJSON's escaped text
    // pass the constructor's check. The percent sign must stay in it, or a literal "%41" would
    // come back as "A". Bytes from 128 up stay out, so UTF-8 letters are written raw.
    static const std::array<bool, 256> set = [] {
        std::array<bool, 256> bytes{};
        for (int c = 0; c < 32; ++c)
            bytes[c] = true;
        bytes[127] = true;
        for (unsigned char c : std::string_view(" <>%\""))
            bytes[c] = true;
        return bytes;
    }();
    return set;
}

// XML names without a colon (which an XPath step would read as a prefix),
// letters of any script included.
bool IsPlainXmlName(const std::string& text) noexcept
{
    // libxml2 reads a C string and would stop at a NUL, judging only the part in front of it.
    if (text.empty() || text.find('\0') != std::string::npos)
        return false;
    // The 0 forbids blanks around the name; a result of 0 means the name is valid.
    return xmlValidateNCName(reinterpret_cast<const xmlChar*>(text.c_str()), 0) == 0;
}

// A segment goes into element names and XPath steps as it stands; refuse what
// would break the markup or change what the expression selects.
void RequireXmlName(const std::string& segment)
{
    // The segment is decoded text, so it is escaped again to keep control bytes out of the
    // message.
    if (!IsPlainXmlName(segment))
        throw URI::NoPathForMeFException("URI path segment is not an XML name: " + URI::Encode(segment));
}

// Works on the half-open range from begin to end. Empty pieces are dropped, so "/a//b/" gives "a"
// and "b".
void AppendSegments(const std::string& text, size_t begin, size_t end, std::vector<std::string>& segments)
{
    while (begin < end) {
        size_t slash = text.find('/', begin);
        // A slash beyond the range belongs to the query or fragment, so the last segment is cut at
        // end.
        if (slash == std::string::npos || slash > end)
            slash = end;
        if (slash > begin)
            segments.push_back(text.substr(begin, slash - begin));
        begin = slash + 1;
    }
}

// Cuts at "&" and then at the first "=" only: "a=b=c" gives key "a" with value "b=c", and "a"
// alone gives an empty value. Empty pieces between two "&" are skipped.
void ParseQuery(const std::string& text, size_t begin, size_t end, std::map<std::string, std::string>& query)
{
    while (begin < end) {
        size_t amp = text.find('&', begin);
        if (amp == std::string::npos || amp > end)
            amp = end;
        if (amp > begin) {
            const std::string piece = text.substr(begin, amp - begin);
            const size_t equals = piece.find('=');
            if (equals == std::string::npos)
                query.emplace(piece, std::string());
            else
                query.emplace(piece.substr(0, equals), piece.substr(equals + 1)); // the first value stays
        }
        begin = amp + 1;
    }
}

// The check must come before the decoding: "%20" is allowed as written, but the blank it becomes
// would be refused.
void CheckAndDecode(std::string& part)
{
    URI::Validate(part);
    part = URI::Decode(part);
}

// Joins the segments into one expression, skipping the index leftOut; npos matches no index and so
// skips nothing. Path "F", UUID, "W2" gives "/F[@uuid='...']/W2".
std::string XPathOf(const std::vector<std::string>& path, size_t leftOut)
{
    std::string xpath;
    for (size_t i = 0; i < path.size(); ++i) {
        if (i == leftOut)
            continue;
        if (URI::IsUuid(path[i])) {
            // IsUuid admits only hexadecimal digits, dashes and braces, so the text cannot close
            // the quote around it.
            xpath += "[@uuid='" + path[i] + "']";
        } else {
            RequireXmlName(path[i]);
            xpath += "/" + path[i];
        }
    }
    return xpath;
}

// The skeleton from the root segment on: each UUID marks the current element,
// any other segment nests a new one.
std::string SkeletonOf(const URI& uri, size_t rootIndex)
{
    // The callers' shape checks ensure that rootIndex lies within the path.
    const std::vector<std::string>& path = uri.GetPath();
    RequireXmlName(path[rootIndex]);
    URI::PathComponent root(path[rootIndex]);
    // Points at the innermost element so far. It stays valid because only that element is given a
    // child, and the vectors above it are not touched again.
    URI::PathComponent* current = &root;
    size_t depth = 1;
    for (size_t i = rootIndex + 1; i < path.size(); ++i) {
        if (URI::IsUuid(path[i])) {
            // With several UUIDs in a row the last one stays.
            current->uuid = path[i];
            continue;
        }
        RequireXmlName(path[i]);
        // The root counts as 1, so 256 nested elements pass and the next one throws. This also
        // bounds the recursion in ToXml.
        if (++depth > kMaxSkeletonDepth)
            throw URI::NoPathForMeFException("URI path is too deep for an XML skeleton (" +
                                             std::to_string(path.size()) + "): " + uri.ToString());
        current->SetChild(URI::PathComponent(path[i]));
        current = current->GetChild();
    }
    return root.ToXml(0);
}

} // namespace

// ---- construction ----

URI::URI(const std::string& text, bool raw)
{
    const size_t size = text.size();
    size_t position = 0;

    const size_t colon = text.find(':');
    // A colon counts only before the first delimiter: "a/b:c" has no protocol. Without a delimiter
    // the search gives npos, which is larger than any position, so "x:y" has protocol "x".
    if (colon != std::string::npos && colon > 0 && colon < text.find_first_of("/#?")) {
        protocol = text.substr(0, colon);
        position = colon + 1;
    }

    // The host starts at the first "//" from here on, wherever it stands.
    const size_t slashes = text.find("//", position);
    if (slashes != std::string::npos) {
        const size_t start = slashes + 2;
        size_t end = text.find_first_of("/#?", start);
        if (end == std::string::npos)
            end = size;
        host = text.substr(start, end - start);
        position = end;
    }

    size_t pathEnd = text.find_first_of("#?", position);
    if (pathEnd == std::string::npos)
        pathEnd = size;
    AppendSegments(text, position, pathEnd, path);

    // A query only where the path ends at "?"; a "?" after "#" is part of the fragment.
    size_t fragmentStart = pathEnd;
    if (pathEnd < size && text[pathEnd] == '?') {
        size_t queryEnd = text.find('#', pathEnd + 1);
        if (queryEnd == std::string::npos)
            queryEnd = size;
        ParseQuery(text, pathEnd + 1, queryEnd, query);
        // Now at the "#" or at the end of the text; without a query it is still pathEnd, which is
        // one of the same two.
        fragmentStart = queryEnd;
    }
    if (fragmentStart < size)
        fragment = text.substr(fragmentStart + 1);

    // A raw URI keeps its parts unchecked, with their escapes as written.
    if (raw)
        return;
    CheckAndDecode(protocol);
    CheckAndDecode(host);
    for (std::string& segment : path)
        CheckAndDecode(segment);
    // Map keys cannot be changed in place, so a new map is filled. Keys that become equal, such as
    // "%61" and "a", keep the value of the one that sorts first undecoded, here "%61".
    std::map<std::string, std::string> decoded;
    for (const auto& [key, value] : query) {
        Validate(key);
        Validate(value);
        decoded.emplace(Decode(key), Decode(value));
    }
    query = std::move(decoded);
    CheckAndDecode(fragment);
}

URI URI::FromJSON(const std::string& json)
{
    std::string text;
    try {
        Json::Value root;
        Json::Reader reader;
        // This exception is no Json::Exception, so it passes the handler below unchanged.
        if (!reader.parse(json, root, true))
            throw MalformedURIException("Cannot parse URI from JSON: " + json);
        // Reading a missing member adds it as null, which the tests below treat as absent. The
        // references stay valid while further members are added.
        const Json::Value& protocolMember = root["protocol"];
        const Json::Value& hostMember = root["host"];
        const Json::Value& pathMember = root["path"];
        const Json::Value& queryMember = root["query"];
        const Json::Value& fragmentMember = root["fragment"];

        if (!protocolMember.isNull() && !protocolMember.asString().empty())
            text += Encode(protocolMember.asString()) + ":";
        if (!hostMember.isNull() && !hostMember.asString().empty())
            text += "//" + Encode(hostMember.asString());
        // Encode leaves "/" alone, so the constructor splits this one text into segments again.
        if (!pathMember.isNull() && !pathMember.asString().empty())
            text += Encode(pathMember.asString());
        if (!queryMember.isNull()) {
            std::vector<std::string> names = queryMember.getMemberNames();
            std::sort(names.begin(), names.end());
            bool first = true;
            for (const std::string& name : names) {
                text += first ? "?" : "&";
                first = false;
                text += Encode(name);
                const std::string value = queryMember[name].asString();
                if (!value.empty())
                    text += "=" + Encode(value);
            }
        }
        if (!fragmentMember.isNull() && !fragmentMember.asString().empty())
            text += "#" + Encode(fragmentMember.asString());
    } catch (const Json::Exception&) {
        // Not an object of texts (or nested past the reader's limit).
        throw MalformedURIException("Cannot parse URI from JSON: " + json);
    }
    // Decoding here undoes the escapes added above: a "%" in the JSON became "%25" and is "%"
    // again.
    return URI(text);
}

std::vector<std::string> URI::GetQueryValues(const std::string& key) const
{
    std::vector<std::string> values;
    const auto entry = query.find(key);
    if (entry == query.end() || entry->second.empty())
        return values;
    // This separator drops empty tokens, so "a,,b," gives "a" and "b".
    const boost::char_separator<char> comma(",");
    const boost::tokenizer<boost::char_separator<char>> items(entry->second, comma);
    values.assign(items.begin(), items.end());
    return values;
}

// ---- text forms ----

std::string URI::ToString() const
{
    std::string text = protocol;
    if (!protocol.empty())
        text += ":";
    if (!host.empty())
        text += "//" + Encode(host);
    text += GetPathString();
    bool first = true;
    // The map yields the keys in sorted order, not in the order of the original text. An empty
    // value is written without "=", so "k=" comes back as "k".
    for (const auto& [key, value] : query) {
        text += first ? "?" : "&";
        first = false;
        text += Encode(key);
        if (!value.empty())
            text += "=" + Encode(value);
    }
    if (!fragment.empty())
        text += "#" + Encode(fragment);
    return text;
}

std::string URI::GetPathString() const
{
    std::string text;
    for (const std::string& segment : path)
        text += "/" + Encode(segment);
    return text;
}

std::string URI::Encode(const std::string& text)
{
    static const char kDigits[] = "0123456789abcdef";
    const std::array<bool, 256>& escaped = EscapedSet();
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // A plain char may be negative for bytes from 128 up and would index outside the table.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (escaped[byte]) {
            out += '%';
            // High half first: "<" is 0x3c and becomes "%3c".
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0x0f];
        } else {
            out += c;
        }
    }
    return out;
}

std::string URI::Decode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must exist: in "a%2" the sign is at 1, and 1 + 2 is not below the size 3, so
        // it is copied.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                // Skipping the digits keeps the result from being decoded again: "%2541" gives
                // "%41", not "A".
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

void URI::Validate(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        bool bad = c == ' ' || c == '<' || c == '>' || c == '"' || c < 32 || c == 127;
        if (c == '%') {
            // The length test comes first, since it guards the two reads after it. "50%" and "%zz"
            // are refused; bytes from 128 up pass.
            bad = i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0;
            i += 2;
        }
        if (bad)
            throw InvalidCharacterException("Invalid URI character found in value: " + text);
    }
}

// ---- UUIDs and MeF paths ----

bool URI::IsUuid(const std::string& text)
{
    // A cheap filter that also limits which characters a UUID can bring into markup or an XPath
    // step.
    if (text.find_first_not_of("0123456789abcdefABCDEF-{}") != std::string::npos)
        return false;
    const size_t open = text.find('{');
    const size_t close = text.find('}');
    if (open != std::string::npos) {
        // Braces must enclose the whole text; an opening one without its partner fails here
        // because close is then npos.
        if (open != 0 || close != text.size() - 1)
            return false;
    } else if (close != std::string::npos) {
        return false;
    }
    try {
        // Called for its exception only: Boost throws on a wrong digit count or misplaced dashes,
        // and the value is discarded.
        boost::uuids::string_generator()(text);
        return true;
    } catch (...) {
        return false;
    }
}

// Needs at least three segments, the first being "return-sets". The reason is written only on
// failure.
bool URI::HasReturnSetsPath(const URI& uri, std::string& reason)
{
    const size_t count = uri.path.size();
    if (count < 3) {
        reason = "URI has no path components (" + std::to_string(count) + "): " + uri.ToString();
        return false;
    }
    if (uri.path[0] != "return-sets") {
        reason = kNotMeF + uri.ToString();
        return false;
    }
    return true;
}

bool URI::HasFormSetPath(const URI& uri, std::string& reason)
{
    const size_t count = uri.path.size();
    // Tested before the wider check so that a short path gets the message about form sets.
    if (count < 5) {
        reason = "URI has no formset components (" + std::to_string(count) + "): " + uri.ToString();
        return false;
    }
    if (!HasReturnSetsPath(uri, reason))
        return false;
    // Index 3 must be a name and index 4 its UUID; GetFormSetPath relies on this order.
    if (IsUuid(uri.path[3]) || !IsUuid(uri.path[4])) {
        reason = kNotMeF + uri.ToString();
        return false;
    }
    return true;
}

bool URI::HasFormPath(const URI& uri, std::string& reason)
{
    const size_t count = uri.path.size();
    if (count < 6) {
        reason = "URI has no path components (" + std::to_string(count) + "): " + uri.ToString();
        return false;
    }
    if (!HasFormSetPath(uri, reason))
        return false;
    // The form's own segment must be a name; a UUID for it may only follow.
    if (IsUuid(uri.path[5])) {
        reason = kNotMeF + uri.ToString();
        return false;
    }
    return true;
}

bool URI::HasFormPath(const URI& uri)
{
    std::string reason;
    return HasFormPath(uri, reason);
}

std::string URI::GetFormSetName(const URI& uri)
{
    std::string reason;
    if (!HasFormSetPath(uri, reason))
        throw NoPathForMeFException(reason);
    return uri.path[3];
}

std::string URI::GetFormSetPath(const URI& uri)
{
    std::string reason;
    if (!HasFormSetPath(uri, reason))
        throw NoPathForMeFException(reason);
    std::string text;
    // After the check only index 4 is a UUID, so the slash falls between the two segments and none
    // leads.
    for (size_t i = 3; i < 5; ++i)
        text += (IsUuid(uri.path[i]) ? "/" : "") + uri.path[i];
    return text;
}

std::string URI::GetReturnXml(const URI& uri)
{
    std::string reason;
    if (!HasReturnSetsPath(uri, reason))
        throw NoPathForMeFException(reason);
    // The skeleton starts at the third segment, leaving out "return-sets" and the one after it.
    return SkeletonOf(uri, 2);
}

std::string URI::GetFormXml(const URI& uri)
{
    std::string reason;
    if (!HasFormPath(uri, reason))
        throw NoPathForMeFException(reason);
    // Index 5 is the form; a UUID after it becomes its attribute.
    return SkeletonOf(uri, 5);
}

std::string URI::GetXPath(const URI& uri)
{
    return XPathOf(uri.path, std::string::npos);
}

std::string URI::GetXPathWithoutFormSetUuid(const URI& uri)
{
    // Index 4 is dropped by position without a shape check, so a path of four segments or fewer
    // comes out whole.
    return XPathOf(uri.path, 4);
}

// ---- XML skeleton ----

void URI::PathComponent::SetChild(PathComponent child)
{
    // Replacing the child invalidates a pointer taken earlier from GetChild.
    children.clear();
    children.push_back(std::move(child));
}

std::string URI::PathComponent::ToXml(int depth) const
{
    // A negative depth counts as none, as the cast would otherwise give a huge length.
    const std::string tabs(static_cast<size_t>(depth > 0 ? depth : 0), '\t');
    std::string xml = tabs + "<" + name;
    // Name and UUID are written unescaped; SkeletonOf checks both before they get here.
    if (!uuid.empty())
        xml += " uuid=\"" + uuid + "\"";
    // The child's text ends in a line break, so the closing tag starts its own line with this
    // element's tabs.
    if (const PathComponent* child = GetChild())
        xml += ">\n" + child->ToXml(depth + 1) + tabs + "</" + name + ">\n";
    else
        xml += " />\n";
    return xml;
}

}}}} // namespace Velanor::Osk::Vmo::ServiceCommon
