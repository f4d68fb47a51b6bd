// URIs: splitting, checking and decoding, writing back, JSON form, UUIDs and MeF paths.
#include "System/src/URI.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Velanor::Osk::Vmo::ServiceCommon::URI;
using Query = std::map<std::string, std::string>;
using Segments = std::vector<std::string>;

// Two hyphenated UUIDs and one of 32 digits without hyphens. The last begins with a letter and
// would also pass as an XML name, so code that takes it for an element name has missed the UUID
// test.
const char kR[] = "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0";
const char kU[] = "11111111-2222-3333-4444-555555555555";
const char kV[] = "AAAAAAAABBBBCCCCDDDDEEEEEEEEEEEE";

// The text is divided at its delimiters before anything is decoded. Parts that are absent come
// back empty, not as errors.
TEST(URI, SplitsIntoFiveParts)
{
    struct Case {
        const char* text;
        const char* protocol;
        const char* host;
        // Empty segments are dropped, so doubled and trailing slashes leave no trace: "/a//b/"
        // gives a and b.
        Segments path;
        // Pairs are split at the first "=", so "x=1=2" has the value "1=2". Empty pairs are
        // skipped. For a repeated key the first one stays, even if its value is empty, as in
        // "k&k=2".
        Query query;
        const char* fragment;
    } cases[] = {
        {"calc://engine/run?id=42&mode=full#top", "calc", "engine", {"run"}, {{"id", "42"}, {"mode", "full"}}, "top"},
        {"x://h/a//b/", "x", "h", {"a", "b"}, {}, ""},
        {"a/b?k&k=2&&v=", "", "", {"a", "b"}, {{"k", ""}, {"v", ""}}, ""},
        {"a/b?k=1&k=2", "", "", {"a", "b"}, {{"k", "1"}}, ""},
        {"a/b?x=1=2", "", "", {"a", "b"}, {{"x", "1=2"}}, ""},
        // No colon before the first "/", "#" or "?": no protocol; a colon at 0 is none either.
        {"a/b:c", "", "", {"a", "b:c"}, {}, ""},
        {":a/b", "", "", {":a", "b"}, {}, ""},
        {"mail:user", "mail", "", {"user"}, {}, ""},
        // "//" anywhere after the protocol starts the host, even inside the query.
        {"a?q=//h/p", "", "h", {"p"}, {}, ""},
        // A "?" inside the fragment stays in the fragment.
        {"a/b#top?x", "", "", {"a", "b"}, {}, "top?x"},
        {"a?q=1#f?r=2", "", "", {"a"}, {{"q", "1"}}, "f?r=2"},
        {"", "", "", {}, {}, ""},
        {"#", "", "", {}, {}, ""},
    };
    for (const auto& c : cases) {
        const URI uri(c.text);
        EXPECT_EQ(uri.GetProtocol(), c.protocol) << c.text;
        EXPECT_EQ(uri.GetHost(), c.host) << c.text;
        EXPECT_EQ(uri.GetPath(), c.path) << c.text;
        EXPECT_EQ(uri.GetQuery(), c.query) << c.text;
        EXPECT_EQ(uri.GetFragment(), c.fragment) << c.text;
    }
}

// Writing back normalises the text and need not repeat the input. The query comes out in key order
// because it is kept in a map, an empty value loses its "=", and a path gets a leading slash.
TEST(URI, WritesBack)
{
    // The "%2F" row does not survive a round trip: it decodes to a slash inside one segment and is
    // written as a plain slash, so parsing the result again would give two segments.
    const std::pair<const char*, const char*> cases[] = {
        {"calc://engine/run?id=42&mode=full#top", "calc://engine/run?id=42&mode=full#top"},
        {"x://h/a?b=2&a=1", "x://h/a?a=1&b=2"},
        {"x://h/a?k&v=", "x://h/a?k&v"},
        {"x://h//a//b/", "x://h/a/b"},
        // Decoded bytes of the escaped set come back escaped, in lower case.
        {"x://h/a%20b?k=%3C%25#%7F", "x://h/a%20b?k=%3c%25#%7f"},
        // Bytes outside the escaped set are written as they are, once decoded.
        {"x://h/a%2Fb?k=%26%3D%3F%23", "x://h/a/b?k=&=?#"},
        {"run", "/run"},
    };
    for (const auto& [text, written] : cases)
        EXPECT_EQ(URI(text).ToString(), written) << text;
    EXPECT_EQ(URI("x://h/a/b%20c").GetPathString(), "/a/b%20c");
    // Without segments there is no lone slash either.
    EXPECT_EQ(URI("x://h").GetPathString(), "");
}

TEST(URI, DecodesOnceLeftToRight)
{
    EXPECT_EQ(URI("x://h/%41").GetPath(), Segments({"A"}));
    // "%25" becomes "%" and the "41" after it stays text. A second decoding pass would turn the
    // result into "A".
    EXPECT_EQ(URI("x://h/%2541").GetPath(), Segments({"%41"}));
    // All five parts are decoded, the protocol and host included.
    EXPECT_EQ(URI("%41%62c://h%2e/p?%6b=%76#%66").ToString(), "Abc://h./p?k=v#f");
    // Keys are decoded too; the map is rebuilt in decoded order.
    EXPECT_EQ(URI("x://h/p?%7a=1&a=2").GetQuery(), Query({{"a", "2"}, {"z", "1"}}));
    // Raw: no check, no decoding.
    const URI raw("x://h/%41 <?k=%4#%", true);
    // The blank and "<" would be refused, and "%41" decoded, without the second argument.
    // Splitting still takes place.
    EXPECT_EQ(raw.GetPath(), Segments({"%41 <"}));
    EXPECT_EQ(raw.GetQuery(), Query({{"k", "%4"}}));
    EXPECT_EQ(raw.GetFragment(), "%");
}

// The exception quotes just the failing part, in the spelling it had before decoding. A key and
// its value count as separate parts, so "k<=v" reports "k<". In "%%41" the first "%" is not
// followed by two hex digits, which is enough to fail.
TEST(URI, RejectsCharactersNamingTheRawPart)
{
    const std::pair<std::string, std::string> cases[] = {
        {"x://h/a b", "a b"},
        {"x://h/a<", "a<"},
        {"x://h/a>", "a>"},
        {"x://h/\"", "\""},
        {std::string("x://h/a\x01"), "a\x01"},
        {std::string("x://h/a\x7f"), "a\x7f"},
        {"x://h/%4", "%4"},
        {"x://h/%4g", "%4g"},
        {"x://h/%%41", "%%41"},
        {"x y://h/p", "x y"},
        {"x://h h/p", "h h"},
        {"x://h/p?k<=v", "k<"},
        {"x://h/p?k=v%", "v%"},
        {"x://h/p#f%zz", "f%zz"},
        // The first failing part in the order protocol, host, segments, query, fragment.
        {"x://h/a%/b<?k=<#<", "a%"},
    };
    for (const auto& [text, part] : cases) {
        try {
            URI uri(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const URI::InvalidCharacterException& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid URI character found in value: " + part) << text;
        }
    }
    // The explicit length of 9 carries the zero byte and the "b" into the string. Without it the
    // text would end at "a" and be accepted.
    EXPECT_THROW(URI(std::string("x://h/a\0b", 9)), URI::InvalidCharacterException);
    // Braces, the pipe, the backslash, the caret, the backtick and bytes from 0x80 up are let
    // through, which is more than the URI standard allows unescaped.
    EXPECT_EQ(URI("x://h/{a}|\\^`\x80").GetPath(), Segments({"{a}|\\^`\x80"}));
    // Hex digits may be in either case, and an escaped zero byte is accepted although a raw one is
    // not.
    EXPECT_NO_THROW(URI::Validate("%aF%00"));
    EXPECT_THROW(URI::Validate("%a"), URI::InvalidCharacterException);
}

TEST(URI, EncodeAndDecode)
{
    // Blank, angle brackets, percent, quote and control characters are escaped. The delimiters
    // "/?#&=:" are not, so a value that contains them would be split when the resulting text is
    // parsed.
    EXPECT_EQ(URI::Encode(std::string(" <>%\"\x01\x1f\x7f/?#&=:", 14)), "%20%3c%3e%25%22%01%1f%7f/?#&=:");
    EXPECT_EQ(URI::Encode(std::string("\0", 1)), "%00");
    // Decode leaves an incomplete escape as it stands and does not throw. Refusing it is the task
    // of Validate.
    EXPECT_EQ(URI::Decode("%41%2541%4"), "A%41%4");
    EXPECT_EQ(URI::Decode("%zz%"), "%zz%");
    // Each possible byte value once, so the round trip below covers the whole escaped set as well
    // as the bytes that pass unchanged.
    const std::string all = [] {
        std::string bytes;
        for (int c = 0; c < 256; ++c)
            bytes += static_cast<char>(c);
        return bytes;
    }();
    EXPECT_EQ(URI::Decode(URI::Encode(all)), all);
    // Whatever Encode returns must pass Validate, since "%" itself becomes "%25" and no other
    // refused byte is left over.
    EXPECT_NO_THROW(URI::Validate(URI::Encode(all)));
}

// Empty pieces between commas are dropped. A key with an empty value and a missing key both give
// an empty list, so the caller cannot tell them apart here.
TEST(URI, QueryValuesAtCommas)
{
    const URI uri("x://h/p?ids=a,,b,&empty=&one=c");
    EXPECT_EQ(uri.GetQueryValues("ids"), Segments({"a", "b"}));
    EXPECT_EQ(uri.GetQueryValues("one"), Segments({"c"}));
    EXPECT_TRUE(uri.GetQueryValues("empty").empty());
    EXPECT_TRUE(uri.GetQueryValues("none").empty());
}

// A UUID has exactly 32 hex digits of either case, with all four hyphens or none, and both braces
// or neither. The text must match to its end, which is why one row has a trailing zero byte.
TEST(URI, IsUuid)
{
    const std::pair<std::string, bool> cases[] = {
        {"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", true},
        {"0f1e2d3c4b5a69788796a5b4c3d2e1f0", true},
        {"{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}", true},
        {"{0F1E2D3C4B5A69788796A5B4C3D2E1F0}", true},
        {"0F1E2D3C-4b5a-6978-8796-A5B4C3D2E1F0", true},
        {"", false},
        {"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1fg", false},
        {"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f", false},
        {"0f1e2d3c-4b5a69788796-a5b4c3d2e1f0", false},
        {std::string("0f1e2d3c4b5a69788796a5b4c3d2e1f0\0", 33), false},
        {"{0f1e2d3c4b5a69788796a5b4c3d2e1f0", false},
        {"0f1e2d3c4b5a69788796a5b4c3d2e1f0}", false},
        {"0f1e2d3c4b5a{69788796a5b4c3d2e1f0}", false},
        {"{0f1e2d3c4b5a69788796a5b4c3d2e1f0}}", false},
        {"{0f1e2d3c4b5a69788796a5b4c3d2e1f00}", false},
        {"{}", false},
        // Extra digits after the 32nd are not a UUID either.
        {"0f1e2d3c4b5a69788796a5b4c3d2e1f000", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(URI::IsUuid(text), expected) << text;
}

// Puts a protocol and host in front, so the first segment of the argument becomes the first
// segment of the path. The messages quote the whole URI, hence the same helper builds their
// expected texts.
std::string MeF(const std::string& path)
{
    return "tk://engine/" + path;
}

// The three checks build on each other in depth: return-sets/…/returns, then a form set name
// followed by a UUID, then a form name. The second segment need not be a UUID, as the rows with a
// plain R show.
TEST(URI, MeFPathChecks)
{
    const std::string form = MeF(std::string("return-sets/") + kR + "/returns/F/" + kU + "/W2");
    struct Case {
        std::string text;
        // A name and a UUID are not interchangeable. With a UUID in the place of F, or U in the
        // place of the UUID, formSet is false. With a UUID in the place of W2, just formPath is.
        bool returnSets, formSet, formPath;
        // Paths of fewer than six segments are reported with their count. From six on, the message
        // speaks of the shape instead.
        std::string reason; // of the first check that fails, the form path's
    } cases[] = {
        {MeF("return-sets/x"), false, false, false, "URI has no path components (2): " + MeF("return-sets/x")},
        {MeF("a/b/c"), false, false, false, "URI has no path components (3): " + MeF("a/b/c")},
        {MeF("a/b/c/d/e/f"), false, false, false, "URI does not have an MeF-compatible path: " + MeF("a/b/c/d/e/f")},
        {MeF("return-sets/R/returns/F"), true, false, false, "URI has no path components (4): " + MeF("return-sets/R/returns/F")},
        {MeF(std::string("return-sets/R/returns/F/") + kU), true, true, false,
         "URI has no path components (5): " + MeF(std::string("return-sets/R/returns/F/") + kU)},
        {MeF("return-sets/R/returns/F/U/W2"), true, false, false,
         "URI does not have an MeF-compatible path: " + MeF("return-sets/R/returns/F/U/W2")},
        {MeF(std::string("return-sets/R/returns/") + kU + "/" + kU + "/W2"), true, false, false,
         "URI does not have an MeF-compatible path: " + MeF(std::string("return-sets/R/returns/") + kU + "/" + kU + "/W2")},
        {MeF(std::string("return-sets/R/returns/F/") + kU + "/" + kV), true, true, false,
         "URI does not have an MeF-compatible path: " + MeF(std::string("return-sets/R/returns/F/") + kU + "/" + kV)},
        {form, true, true, true, ""},
    };
    for (const auto& c : cases) {
        const URI uri(c.text);
        std::string reason;
        EXPECT_EQ(URI::HasReturnSetsPath(uri, reason), c.returnSets) << c.text;
        EXPECT_EQ(URI::HasFormSetPath(uri, reason), c.formSet) << c.text;
        // The two calls above may have filled the text, and a passing check is expected to leave
        // it empty, so it has to start empty.
        reason.clear();
        EXPECT_EQ(URI::HasFormPath(uri, reason), c.formPath) << c.text;
        EXPECT_EQ(URI::HasFormPath(uri), c.formPath) << c.text;
        EXPECT_EQ(reason, c.reason) << c.text;
    }
    std::string reason;
    // The form set check has a wording of its own for paths that are too short.
    URI::HasFormSetPath(URI(MeF("return-sets/R/returns")), reason);
    EXPECT_EQ(reason, "URI has no formset components (3): " + MeF("return-sets/R/returns"));
}

TEST(URI, FormSetParts)
{
    const URI uri(MeF(std::string("return-sets/") + kR + "/returns/F1040/" + kU + "/W2"));
    // The form set name is the fourth segment, and the form set path adds the UUID after it.
    EXPECT_EQ(URI::GetFormSetName(uri), "F1040");
    EXPECT_EQ(URI::GetFormSetPath(uri), std::string("F1040/") + kU);
    // Three segments stop just before the form set name. The getters then throw, with the reason
    // the check reports, and return no empty text.
    const URI shallow(MeF("return-sets/R/returns"));
    try {
        URI::GetFormSetName(shallow);
        ADD_FAILURE();
    } catch (const URI::NoPathForMeFException& e) {
        EXPECT_EQ(std::string(e.what()), "URI has no formset components (3): " + MeF("return-sets/R/returns"));
    }
    EXPECT_THROW(URI::GetFormSetPath(shallow), URI::NoPathForMeFException);
}

// A UUID segment does not become an element of its own. It becomes the uuid attribute of the
// element before it: F followed by a UUID is F[@uuid='…'] in the XPath and <F uuid="…"> in the
// XML.
TEST(URI, XPathAndXmlOfAFormPath)
{
    const URI uri(MeF(std::string("return-sets/") + kR + "/returns/F/" + kU + "/W2/" + kV));
    EXPECT_EQ(URI::GetXPath(uri), std::string("/return-sets[@uuid='") + kR + "']/returns/F[@uuid='" + kU +
                                      "']/W2[@uuid='" + kV + "']");
    // Drops just the UUID of F. Those of return-sets and W2 stay.
    EXPECT_EQ(URI::GetXPathWithoutFormSetUuid(uri),
              std::string("/return-sets[@uuid='") + kR + "']/returns/F/W2[@uuid='" + kV + "']");
    // Contains the last element alone, while the return XML below begins at returns and nests down
    // to it, with one tab for each level.
    EXPECT_EQ(URI::GetFormXml(uri), std::string("<W2 uuid=\"") + kV + "\" />\n");
    EXPECT_EQ(URI::GetReturnXml(uri), std::string("<returns>\n"
                                                  "\t<F uuid=\"") +
                                          kU + "\">\n\t\t<W2 uuid=\"" + kV + "\" />\n\t</F>\n</returns>\n");
    // A later UUID replaces an earlier one on the same element.
    const URI twice(MeF(std::string("return-sets/R/returns/") + kU + "/" + kV));
    EXPECT_EQ(URI::GetReturnXml(twice), std::string("<returns uuid=\"") + kV + "\" />\n");
    try {
        URI::GetFormXml(URI(MeF("return-sets/x")));
        ADD_FAILURE();
    } catch (const URI::NoPathForMeFException& e) {
        EXPECT_EQ(std::string(e.what()), "URI has no path components (2): " + MeF("return-sets/x"));
    }
    // The shape counts as well as the length: three segments are enough, but the first is not
    // return-sets.
    EXPECT_THROW(URI::GetReturnXml(URI(MeF("a/b/c"))), URI::NoPathForMeFException);
}

TEST(URI, SegmentsThatAreNoXmlNamesAreRefused)
{
    // Decoded segments would otherwise land in markup and XPath steps as they stand.
    const char* segments[] = {"a%3Cb", "x%7C%2F%2Fy", "a%5D", "a'", "1a", "p:q", "a%20b", "-a"};
    for (const char* segment : segments) {
        // The bad segment comes last behind a complete form path, so the path checks pass and the
        // name check has to refuse it.
        const URI uri(MeF(std::string("return-sets/R/returns/F/") + kU + "/W2/" + segment));
        for (auto make : {URI::GetReturnXml, URI::GetFormXml, URI::GetXPath, URI::GetXPathWithoutFormSetUuid}) {
            try {
                make(uri);
                ADD_FAILURE() << segment;
            } catch (const URI::NoPathForMeFException& e) {
                // Searching backwards from position 0 can match just at the start, so this tests
                // the prefix. The rest of the message is left open.
                EXPECT_EQ(std::string(e.what()).rfind("URI path segment is not an XML name: ", 0), 0u) << e.what();
            }
        }
    }
    // Underscore, dot, digit and hyphen are fine as long as the name does not begin with a dot,
    // digit or hyphen. GetXPath takes paths outside return-sets too.
    EXPECT_EQ(URI::GetXPath(URI("x://h/_a.b-1/C")), "/_a.b-1/C");
    // Names in other scripts are XML names too.
    const URI accented(MeF(std::string("return-sets/R/returns/F/") + kU + "/%C3%89t%C3%A9"));
    EXPECT_EQ(URI::GetFormXml(accented), "<\xC3\x89t\xC3\xA9 />\n");
    EXPECT_EQ(URI::GetXPath(URI("x://h/%C3%A9/%CE%B1%CE%B2")), "/\xC3\xA9/\xCE\xB1\xCE\xB2");
}

// The skeleton begins at returns, so 255 further segments make 256 nested elements, the deepest
// that is accepted. One more is refused with an exception, which bounds the nesting that a long
// path can cause.
TEST(URI, SkeletonDepthIsBounded)
{
    std::string deep = "return-sets/R/returns";
    for (int i = 0; i < 255; ++i)
        deep += "/e";
    EXPECT_NO_THROW(URI::GetReturnXml(URI(MeF(deep))));
    deep += "/e";
    EXPECT_THROW(URI::GetReturnXml(URI(MeF(deep))), URI::NoPathForMeFException);
}

// A component has at most one child: the second SetChild replaces the first. GetChild returns null
// while there is none, so callers test before using it.
TEST(URI, PathComponentChild)
{
    URI::PathComponent root("a");
    EXPECT_FALSE(root.HasChild());
    EXPECT_EQ(root.GetChild(), nullptr);
    root.SetChild(URI::PathComponent("b"));
    root.SetChild(URI::PathComponent("c"));
    ASSERT_TRUE(root.HasChild());
    EXPECT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.GetChild()->name, "c");
    // The argument is the starting depth in tabs, and the child is written one level deeper. An
    // element without a child closes itself.
    EXPECT_EQ(root.ToXml(1), "\t<a>\n\t\t<c />\n\t</a>\n");
}

TEST(URI, FromJSON)
{
    // The path is one text with slashes, not a list. The query is an object whose members arrive
    // in any order, which makes no difference once they are in the map.
    const URI fromJson = URI::FromJSON(R"({"protocol": "calc", "host": "engine", "path": "/run",
        "query": {"mode": "full", "id": "42", "flag": ""}, "fragment": "top" /* comments are read */})");
    const URI fromText("calc://engine/run?id=42&mode=full&flag#top");
    EXPECT_EQ(fromJson.ToString(), fromText.ToString());
    EXPECT_EQ(fromJson.GetQuery(), fromText.GetQuery());
    EXPECT_EQ(fromJson.GetPath(), fromText.GetPath());
    // Members are escaped before the text is split, so a blank survives.
    EXPECT_EQ(URI::FromJSON(R"({"path": "/a b", "query": {"k": "x y"}})").GetPath(), Segments({"a b"}));
    // All members are optional, and null counts as missing, as the row below shows.
    EXPECT_EQ(URI::FromJSON("{}").ToString(), "");
    EXPECT_EQ(URI::FromJSON(R"({"path": "/p", "fragment": null})").ToString(), "/p");
}

// Broken JSON, a top level that is no object and members of the wrong type all end in the same
// exception, with the complete input in its message. Callers need to catch just this one.
TEST(URI, FromJSONRefusesWhatIsNotAnObjectOfTexts)
{
    // The last text opens 5000 arrays. A parser's own nesting limit must not surface as a
    // different exception or exhaust the stack.
    const std::string cases[] = {
        "not json",
        "{\"path\": ",
        "[\"a\"]",
        "\"x://h/p\"",
        R"({"path": ["a"]})",
        R"({"query": "a=1"})",
        R"({"query": {"k": {"n": 1}}})",
        std::string(5000, '['),
    };
    for (const std::string& text : cases) {
        try {
            URI::FromJSON(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const URI::MalformedURIException& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot parse URI from JSON: " + text);
        }
    }
    // Members are escaped first, so a stray "%" is kept as text rather than refused.
    EXPECT_EQ(URI::FromJSON(R"({"path": "/a%4"})").GetPath(), Segments({"a%4"}));
}

} // namespace
