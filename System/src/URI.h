// URI: resource addresses of the component framework, split, checked and written back.
//
// The tax-knowledge engine addresses its requests as protocol://host/segments
// ?key=value&...#fragment. A URI splits such a text into its five parts,
// refuses characters a URI may not hold, decodes percent escapes once, and
// writes the parts back with the unsafe bytes escaped. For paths into a MeF
// return set ("return-sets/...") it tells whether the path has the shape an
// operation needs and turns it into an XPath expression or a nested XML
// skeleton.
//
// A "?" inside the fragment belongs to the fragment: "a#top?x" has no query.
// Path segments are decoded text, so the XML and XPath forms refuse a segment
// that is not a plain XML name rather than write it into markup or a step.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace Velanor { namespace Osk { namespace Vmo { namespace ServiceCommon {

class URI {
public:
    // A part holds a character that a URI may not hold.
    class InvalidCharacterException : public std::runtime_error {
    public:
        explicit InvalidCharacterException(const std::string& message) : std::runtime_error(message) {}
    };
    // A JSON form cannot be read.
    class MalformedURIException : public std::runtime_error {
    public:
        explicit MalformedURIException(const std::string& message) : std::runtime_error(message) {}
    };
    // The path does not have the MeF shape an operation needs.
    class NoPathForMeFException : public std::runtime_error {
    public:
        explicit NoPathForMeFException(const std::string& message) : std::runtime_error(message) {}
    };

    // One element of the XML skeleton of a MeF path: a segment, the UUID that
    // followed it, and at most one child (the next segment that is no UUID).
    class PathComponent {
    public:
        PathComponent() = default;
        explicit PathComponent(std::string componentName) : name(std::move(componentName)) {}

        void SetChild(PathComponent child);
        const PathComponent* GetChild() const { return children.empty() ? nullptr : &children.front(); }
        PathComponent* GetChild() { return children.empty() ? nullptr : &children.front(); }
        bool HasChild() const noexcept { return !children.empty(); }

        // The element and its child, one line per element, depth tabs in front.
        std::string ToXml(int depth) const;

        std::string name;
        std::string uuid;
        std::vector<PathComponent> children;
    };

    // Splits text into its parts; unless raw, checks and decodes each part
    // (InvalidCharacterException naming the part as it stood).
    explicit URI(const std::string& text, bool raw = false);

    // A URI from a JSON object with the text members "protocol", "host",
    // "path" and "fragment" and the object "query"; MalformedURIException
    // when the text is not such JSON.
    static URI FromJSON(const std::string& json);

    std::string GetProtocol() const { return protocol; }
    std::string GetHost() const { return host; }
    std::string GetFragment() const { return fragment; }
    const std::vector<std::string>& GetPath() const noexcept { return path; }
    const std::map<std::string, std::string>& GetQuery() const noexcept { return query; }
    // The non-empty comma-separated items of the key's value; none when absent.
    std::vector<std::string> GetQueryValues(const std::string& key) const;

    // The text form, with the unsafe bytes of every part but the protocol escaped.
    std::string ToString() const;
    // "/" and the escaped segment for each segment; empty without segments.
    std::string GetPathString() const;

    // Escapes the blank, "<", ">", "%", the double quote and the control bytes as "%xx".
    static std::string Encode(const std::string& text);
    // Replaces each "%" and two hexadecimal digits by their byte, once, left to
    // right; a "%" without two digits after it stays as it is.
    static std::string Decode(const std::string& text);
    // InvalidCharacterException when text holds a character a URI may not hold.
    static void Validate(const std::string& text);

    // Whether text is a UUID: 32 hexadecimal digits, with or without the four
    // dashes, optionally in braces. Never raises.
    static bool IsUuid(const std::string& text);

    // MeF path shapes; on false, reason tells why.
    static bool HasReturnSetsPath(const URI& uri, std::string& reason);
    static bool HasFormSetPath(const URI& uri, std::string& reason);
    static bool HasFormPath(const URI& uri, std::string& reason);
    static bool HasFormPath(const URI& uri);

    // The form-set segment, and that segment with its UUID ("F/U");
    // NoPathForMeFException without a form-set path.
    static std::string GetFormSetName(const URI& uri);
    static std::string GetFormSetPath(const URI& uri);

    // The XML skeleton of the return or of the form the path addresses.
    static std::string GetReturnXml(const URI& uri);
    static std::string GetFormXml(const URI& uri);

    // "/" and each segment, a UUID as "[@uuid='...']" on the step before it;
    // the second form leaves out the form-set UUID (the fifth segment).
    static std::string GetXPath(const URI& uri);
    static std::string GetXPathWithoutFormSetUuid(const URI& uri);

private:
    URI() = default;

    std::string protocol;
    std::string host;
    std::vector<std::string> path;
    std::map<std::string, std::string> query;
    std::string fragment;
};

}}}} // namespace Velanor::Osk::Vmo::ServiceCommon
