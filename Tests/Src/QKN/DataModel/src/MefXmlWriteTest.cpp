// The MeF XML writer (views into the values' paths, an open-addressed index of the elements
// with a uuid, output straight into a string; issue #234) against the plain way kept here:
// every path split into strings, every element found by a walk over its siblings, the
// document saved through a stream. The same bytes, or the same refusal with the same text.
#include "Src/QKN/DataModel/src/InstancePath.h"
#include "Src/QKN/DataModel/src/MefUtilities.h"
#include "Src/QKN/DataModel/src/QknException.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace qkn;
using data::InstanceValue;

long PlainCodePoint(const std::string& text, size_t& at)
{
    const unsigned char lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80)
        return lead;
    size_t extra = 0;
    long cp = 0;
    long least = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, least = 0x10000;
    } else {
        return -1;
    }
    for (size_t i = 0; i < extra; ++i) {
        if (at >= text.size())
            return -1;
        const unsigned char next = static_cast<unsigned char>(text[at++]);
        if ((next & 0xC0) != 0x80)
            return -1;
        cp = cp << 6 | (next & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    return cp;
}

bool PlainXmlText(const std::string& text)
{
    for (size_t at = 0; at < text.size();) {
        const long cp = PlainCodePoint(text, at);
        if (cp < 0 || (cp < 0x20 && cp != 0x09 && cp != 0x0A && cp != 0x0D) || cp == 0xFFFE || cp == 0xFFFF)
            return false;
    }
    return true;
}

bool PlainXmlName(const std::string& name)
{
    if (name.empty())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!start && (i == 0 || !other))
            return false;
    }
    return true;
}

std::string PlainFault(const std::string& elementPath, const std::vector<std::string>& pieces, const std::string& value)
{
    for (const std::string& step : SplitAtAnyOf(elementPath, "/")) {
        if (step.empty())
            continue;
        const std::vector<std::string> parts = SplitAtAnyOf(step, "[]");
        if (parts.empty() || !PlainXmlName(parts[0]))
            return "the step '" + step + "' is not an element name";
        if (parts.size() > 1 && !PlainXmlText(parts[1]))
            return "the uuid of the step '" + step + "' is not XML text";
    }
    if (pieces.size() > 1 && !PlainXmlName(pieces[1]))
        return "the attribute name '" + pieces[1] + "' is not an XML name";
    if (!PlainXmlText(value))
        return "the value is not XML text";
    return std::string();
}

const char REFUSED[] = "Error processing InstanceValue into xml: ";

// The document's text, or "refused: " and the refusal's whole text.
std::string PlainWrite(const std::vector<InstanceValue>& values)
{
    for (const InstanceValue& value : values) {
        const std::string path = value.GetXPath();
        if (path.empty() || path[0] != '/' || path.compare(0, 2, "//") == 0)
            return "refused: Error: Expecting an absolute xpath, but got: '" + path + "'\n";
    }
    pugi::xml_document document;
    for (const InstanceValue& value : values) {
        const std::string path = value.GetXPath();
        const std::vector<std::string> pieces = SplitAtAnyOf(path, "@");
        const std::string elementPath = pieces.empty() ? std::string() : pieces[0];
        const std::string fault = PlainFault(elementPath, pieces, value.GetValue());
        if (!fault.empty())
            return "refused: " + std::string(REFUSED) + path + " error message: " + fault + "\n";
        pugi::xml_node current = document;
        for (const std::string& step : SplitAtAnyOf(elementPath, "/")) {
            if (step.empty())
                continue;
            const std::vector<std::string> parts = SplitAtAnyOf(step, "[]");
            const std::string* uuid = parts.size() > 1 ? &parts[1] : nullptr;
            pugi::xml_node found;
            for (pugi::xml_node child = current.child(parts[0].c_str()); child && !found;
                 child = child.next_sibling(parts[0].c_str()))
                if (uuid == nullptr || *uuid == child.attribute("uuid").value())
                    found = child;
            if (!found) {
                found = current.append_child(parts[0].c_str());
                if (uuid != nullptr)
                    found.append_attribute("uuid").set_value(uuid->c_str());
            }
            current = found;
        }
        if (!value.HasValue())
            continue;
        if (current == document)
            return "refused: " + std::string(REFUSED) + path + " error message: the path names no element\n";
        if (pieces.size() > 1) {
            pugi::xml_attribute attribute = current.attribute(pieces[1].c_str());
            if (!attribute)
                attribute = current.append_attribute(pieces[1].c_str());
            attribute.set_value(value.GetValue().c_str());
        } else {
            current.text().set(value.GetValue().c_str());
        }
    }
    pugi::xml_node declaration = document.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    std::ostringstream out;
    document.save(out, "\t", pugi::format_indent, pugi::encoding_auto);
    return out.str();
}

std::string Write(const std::vector<InstanceValue>& values, MefUtilities::XmlMemory memory)
{
    try {
        return MefUtilities::InstanceValuesToXml(values, memory);
    } catch (const NonAbsoluteXPathDataModelException& e) {
        return "refused: " + std::string(e.what());
    } catch (const MefXMLDataModelException& e) {
        return "refused: " + std::string(e.what());
    }
}

// One shape of generated value lists: how many values, how many copies to pick from, and how
// often a step or text is one the writer refuses or treats oddly.
struct Shape {
    size_t values;
    size_t copies;
    int oddPerMille;
};

std::string Pick(std::mt19937& random, const std::vector<std::string>& from)
{
    return from[random() % from.size()];
}

std::vector<InstanceValue> Generate(std::mt19937& random, const Shape& shape)
{
    static const std::vector<std::string> names = {"IRSW2", "Amt", "Grp", "x1", "W-2.b"};
    static const std::vector<std::string> oddSteps = {"1A", "", "[u1]", "]", "Grp[]", "Grp[u1][u2]", "Grp[u1",
                                                      "Grp]u1[", "Grp[\x01]", "a:b", "Grp[ü]", "Grp[a&b]"};
    static const std::vector<std::string> attributes = {"@code", "@uuid", "@n"};
    static const std::vector<std::string> oddAttributes = {"@", "@@x", "@a b", "@1", "@x@y"};
    static const std::vector<std::string> texts = {"1", "10.50", "", "a&b<c>\"'", "tab\tline\nr\r", "r\xC3\xA9sum\xC3\xA9",
                                                   "  spaced  ", "]]>"};
    static const std::vector<std::string> oddTexts = {"bell\x07", "\xC3", "\xEF\xBF\xBF", "\xED\xA0\x80"};
    static const std::vector<std::string> oddPaths = {"/", "/@a", "//A", "A/B", ""};
    const auto odd = [&] { return static_cast<int>(random() % 1000) < shape.oddPerMille; };
    std::vector<InstanceValue> values;
    for (size_t i = 0; i < shape.values; ++i) {
        std::string path;
        if (odd() && random() % 4 == 0) {
            path = Pick(random, oddPaths);
        } else {
            path = "/Return";
            const size_t depth = 1 + random() % 4;
            for (size_t d = 0; d < depth; ++d) {
                path += '/';
                if (odd()) {
                    path += Pick(random, oddSteps);
                    continue;
                }
                path += Pick(random, names);
                if (random() % 3 != 0)
                    path += "[u" + std::to_string(random() % shape.copies) + "]";
            }
            if (random() % 5 == 0)
                path += '/' + (odd() ? Pick(random, oddAttributes) : Pick(random, attributes));
        }
        InstanceValue value(path);
        if (random() % 7 != 0)
            value.SetValue(odd() ? Pick(random, oddTexts) : Pick(random, texts));
        values.push_back(std::move(value));
    }
    return values;
}

// The writer's text in both memory modes against the plain way's; counts which outcome it was.
void ExpectWrittenAsThePlainWay(const std::vector<InstanceValue>& values, const Shape& shape, unsigned seed,
                                size_t& written, size_t& refused)
{
    const std::string plain = PlainWrite(values);
    (plain.rfind("refused: ", 0) == 0 ? refused : written) += 1;
    for (const auto memory : {MefUtilities::XmlMemory::Heap, MefUtilities::XmlMemory::LargePages})
        EXPECT_EQ(Write(values, memory), plain)
            << "shape " << shape.values << "/" << shape.copies << "/" << shape.oddPerMille << " seed " << seed;
}

TEST(MefXmlWrite, EveryValueListWritesAsThePlainWay)
{
    const Shape shapes[] = {{1, 1, 0},      {12, 2, 0},      {60, 3, 0},       {400, 40, 0},  {3000, 900, 0},
                            {200, 30, 5},   {40, 4, 60},     {3000, 1500, 1},  {20, 2, 300},  {1, 1, 500}};
    size_t written = 0;
    size_t refused = 0;
    for (const Shape& shape : shapes) {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            std::mt19937 random(seed * 7919 + static_cast<unsigned>(shape.values));
            ExpectWrittenAsThePlainWay(Generate(random, shape), shape, seed, written, refused);
        }
    }
    // Both outcomes were reached, so neither side of the comparison went untried.
    EXPECT_GT(written, 40u);
    EXPECT_GT(refused, 10u);
}

// Lists whose elements hold text or elements, never both, as a whole employer's are (issue #234):
// containers and leaves by name, a text only on a leaf or in an attribute. Now and then a text
// with a tab or line break, a uuid set by a value, a step or text the writer refuses.
std::vector<InstanceValue> GenerateElementOnly(std::mt19937& random, const Shape& shape)
{
    static const std::vector<std::string> containers = {"IRSW2", "Grp", "x1"};
    static const std::vector<std::string> leaves = {"Amt", "W-2.b", "Nm"};
    static const std::vector<std::string> attributes = {"@code", "@n", "@uuid"};
    static const std::vector<std::string> texts = {"1", "10.50", "", "a&b<c>\"'", "r\xC3\xA9sum\xC3\xA9", "  spaced  ",
                                                   "]]>", "u1", "x'y\"z>"};
    static const std::vector<std::string> oddTexts = {"tab\tline", "line\nbreak", "cr\r", "bell\x07"};
    static const std::vector<std::string> oddSteps = {"1A", "Grp[\x01]", "Grp[a&b]", "Grp[a\"b]", "Grp[t\tb]"};
    const auto odd = [&] { return static_cast<int>(random() % 1000) < shape.oddPerMille; };
    std::vector<InstanceValue> values;
    for (size_t i = 0; i < shape.values; ++i) {
        std::string path = "/Return";
        const size_t depth = 1 + random() % 3;
        for (size_t d = 0; d < depth; ++d) {
            path += '/' + (odd() ? Pick(random, oddSteps) : Pick(random, containers));
            if (random() % 4 != 0)
                path += "[u" + std::to_string(random() % shape.copies) + "]";
        }
        const bool leaf = random() % 5 != 0;
        if (leaf) {
            path += '/' + Pick(random, leaves);
            if (random() % 4 == 0)
                path += "[u" + std::to_string(random() % shape.copies) + "]";
        }
        const bool attribute = random() % 6 == 0;
        if (attribute)
            path += '/' + Pick(random, attributes);
        InstanceValue value(path);
        if ((leaf || attribute) && random() % 9 != 0)
            value.SetValue(odd() ? Pick(random, oddTexts) : Pick(random, texts));
        values.push_back(std::move(value));
    }
    return values;
}

TEST(MefXmlWrite, ElementOnlyListsWriteAsThePlainWay)
{
    const Shape shapes[] = {{1, 1, 0},     {30, 2, 0},   {300, 5, 0},   {2000, 60, 0}, {5000, 2500, 0},
                            {400, 20, 2},  {80, 4, 40},  {3000, 300, 1}};
    size_t written = 0;
    size_t refused = 0;
    for (const Shape& shape : shapes) {
        for (unsigned seed = 1; seed <= 10; ++seed) {
            std::mt19937 random(seed * 104729 + static_cast<unsigned>(shape.values));
            std::vector<InstanceValue> values = GenerateElementOnly(random, shape);
            // Copies out of order, as a list gathered field by field gives them.
            if (seed % 2 == 0)
                std::shuffle(values.begin(), values.end(), random);
            ExpectWrittenAsThePlainWay(values, shape, seed, written, refused);
        }
    }
    EXPECT_GT(written, 40u);
    EXPECT_GT(refused, 3u);
}

// Employer-like lists gathered field by field (issue #234), which the write adds copy by copy: copies
// on two levels (a W-2, its state groups), forms with and without a uuid, attributes on copies and
// leaves, a field some copies lack, a path set twice, values without text, copies whose first value
// comes late, one copy or none, and now and then what keeps the list's own order (a step without a
// uuid where copies have one, an empty step or bracket, a uuid set by a value) or a text refused.
std::vector<InstanceValue> GenerateEmployer(std::mt19937& random, size_t copies, int oddPerMille, int refusedPerMille)
{
    static const std::vector<std::string> fields = {"EmployeeSSN", "WagesAmt", "EmployeeName/PersonFirstNm",
                                                    "EmployeeName/PersonLastNm", "@code", "StateTaxGrp[s1]/StateCd",
                                                    "StateTaxGrp[s2]/StateCd", "StateTaxGrp[s1]/@n", "Grp/Amt"};
    static const std::vector<std::string> others = {"/Return/ReturnHeader/TaxYr", "/Return/ReturnHeader/Filer/EIN",
                                                    "/Return/ReturnData/IRSW3/TotalAmt", "/Return/ReturnData/IRSW3/@code",
                                                    "/Return/ReturnData/IRSW3c[t1]/Amt", "/Return/ReturnHeader"};
    static const std::vector<std::string> odd = {"/Return/ReturnData/IRSW2/WagesAmt", "/Return/ReturnData/IRSW2",
                                                 "/Return/ReturnData/IRSW2[u0]/@uuid", "/Return//ReturnData/IRSW2[u1]/X",
                                                 "/Return/ReturnData/IRSW2[]/X", "/Return/ReturnData/IRSW2[u1]x/X",
                                                 "/Return/ReturnData/IRSW2/Grp[g]/X", "/Return/ReturnData/IRSW2[u1"};
    static const std::vector<std::string> texts = {"1", "10.50", "", "a&b<c>\"'", "r\xC3\xA9sum\xC3\xA9", "x'y\"z>"};
    static const std::vector<std::string> oddTexts = {"bell\x07", "\xC3", "tab\tline"};
    const auto chance = [&](int perMille) { return static_cast<int>(random() % 1000) < perMille; };
    std::vector<std::string> uuids;
    for (size_t c = 0; c < copies; ++c)
        uuids.push_back("u" + std::to_string(random() % (copies * 2 + 1)));
    std::vector<InstanceValue> values;
    const auto add = [&](const std::string& path) {
        InstanceValue value(path);
        if (random() % 8 != 0)
            value.SetValue(chance(refusedPerMille) ? Pick(random, oddTexts) : Pick(random, texts));
        values.push_back(std::move(value));
    };
    const size_t rounds = 1 + random() % fields.size();
    for (size_t f = 0; f < rounds; ++f) {
        const std::string& field = Pick(random, fields);
        const std::string form = random() % 4 == 0 ? "IRSW2c" : "IRSW2";
        const bool sparse = random() % 3 == 0;
        for (size_t c = 0; c < copies; ++c) {
            if (sparse && random() % 3 == 0)
                continue;
            add("/Return/ReturnData/" + form + "[" + uuids[c] + "]" + (field[0] == '@' ? "/" : "/") + field);
            if (random() % 40 == 0)
                add(Pick(random, others));
            if (chance(oddPerMille))
                add(Pick(random, odd));
        }
        if (random() % 3 == 0)
            add(Pick(random, others));
    }
    // Some values moved elsewhere: a copy's first value late, a copy's values spread.
    for (size_t n = random() % 4; n > 0 && values.size() > 1; --n)
        std::swap(values[random() % values.size()], values[random() % values.size()]);
    return values;
}

TEST(MefXmlWrite, ListsAddedCopyByCopyWriteAsTheListsOwnOrder)
{
    // Refused texts in several copies: the first refused in the list is the one refused.
    struct EmployerShape {
        size_t copies;
        int oddPerMille;
        int refusedPerMille;
    };
    const EmployerShape shapes[] = {{0, 0, 0},   {1, 0, 0},    {2, 0, 0},   {7, 0, 0},  {40, 0, 0},
                                    {300, 0, 0}, {40, 20, 20}, {300, 3, 3}, {5, 150, 0}, {60, 0, 15}};
    size_t gathered = 0;
    size_t kept = 0;
    size_t refused = 0;
    for (const EmployerShape& shape : shapes) {
        for (unsigned seed = 1; seed <= 25; ++seed) {
            std::mt19937 random(seed * 15485863 + static_cast<unsigned>(shape.copies));
            const std::vector<InstanceValue> values = GenerateEmployer(random, shape.copies, shape.oddPerMille, shape.refusedPerMille);
            const std::string plain = PlainWrite(values);
            refused += plain.rfind("refused: ", 0) == 0 ? 1 : 0;
            for (const auto memory : {MefUtilities::XmlMemory::Heap, MefUtilities::XmlMemory::LargePages})
                EXPECT_EQ(Write(values, memory), plain) << "copies " << shape.copies << " seed " << seed;
            // The order itself: every value once, and the plain way's text from it is the list's own.
            const std::vector<uint32_t> order = MefUtilities::WriteOrder(values);
            if (order.empty()) {
                ++kept;
                continue;
            }
            ++gathered;
            std::vector<uint32_t> sorted = order;
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(sorted.size(), values.size());
            for (size_t i = 0; i < sorted.size(); ++i)
                ASSERT_EQ(sorted[i], i);
            std::vector<InstanceValue> reordered;
            for (const uint32_t at : order)
                reordered.push_back(values[at]);
            if (plain.rfind("refused: ", 0) != 0) {
                EXPECT_EQ(PlainWrite(reordered), plain) << "copies " << shape.copies << " seed " << seed;
            }
        }
    }
    // Each way was taken, so neither went untried.
    EXPECT_GT(gathered, 60u);
    EXPECT_GT(kept, 20u);
    EXPECT_GT(refused, 5u);
}

// Written cases the generator may miss: a uuid attribute set by a value changes which element
// a later step names, as the walk finds it; the same uuid under other names or parents is
// another element; a step with an empty bracket walks, with no index.
TEST(MefXmlWrite, ElementsWithAUuidAreFoundAsTheWalkFindsThem)
{
    const auto value = [](const std::string& path, const std::string& text) {
        InstanceValue made(path);
        made.SetValue(text);
        return made;
    };
    const std::vector<std::vector<InstanceValue>> cases = {
        {value("/R/W[a]/@uuid", "b"), value("/R/W[a]/X", "1"), value("/R/W[b]/X", "2")},
        {value("/R/W[a]/X", "1"), value("/R/V[a]/X", "2"), value("/R/S/W[a]/X", "3"), value("/R/W[a]/Y", "4")},
        {value("/R/W[]/X", "1"), value("/R/W/X", "2"), value("/R/W[]/Y", "3"), value("/R/W[a]/Z", "4")},
        {value("/R/W/X", "1"), value("/R/W[a]/X", "2"), value("/R/W/X", "3")},
    };
    std::vector<std::vector<InstanceValue>> all = cases;
    // Siblings past the count from which an element's children are indexed, before and after
    // it, some without a uuid or with an empty one, then each found again out of order.
    all.emplace_back();
    for (int i = 0; i < 70; ++i)
        all.back().push_back(value(i % 9 == 4 ? "/R/V/X" : i % 11 == 5 ? "/R/W[]/X" : "/R/W[u" + std::to_string(i % 50) + "]/X", std::to_string(i)));
    for (int i : {0, 31, 32, 33, 49, 1, 5})
        all.back().push_back(value("/R/W[u" + std::to_string(i) + "]/Y", "y"));
    for (const std::vector<InstanceValue>& values : all)
        for (const auto memory : {MefUtilities::XmlMemory::Heap, MefUtilities::XmlMemory::LargePages})
            EXPECT_EQ(Write(values, memory), PlainWrite(values)) << values[0].GetXPath();
}

// A large write leaves its paths for the read of the text it returned (issue #234): that read
// shares them instead of copying them, and must make every value a read of a copy of the same
// text makes (no write left for it), or fail as that read fails.
std::string ReadValues(std::string&& xml)
{
    std::string made;
    try {
        for (const InstanceValue& value : MefUtilities::XmlToInstanceValues(std::move(xml)))
            made += value.GetXPath() + (value.HasValue() ? "=" + value.GetValue() : " (none)") + "\n";
    } catch (const MefXMLDataModelException& e) {
        made = "refused: " + std::string(e.what());
    }
    return made;
}

TEST(MefXmlWrite, AReadAfterALargeWriteMakesTheValuesOfAPlainRead)
{
    const Shape shapes[] = {{1, 1, 0}, {40, 3, 0}, {400, 40, 0}, {3000, 900, 0}, {200, 30, 5}, {40, 4, 60}};
    size_t shared = 0;
    for (const Shape& shape : shapes) {
        for (unsigned seed = 1; seed <= 8; ++seed) {
            std::mt19937 random(seed * 31337 + static_cast<unsigned>(shape.values));
            std::vector<InstanceValue> values =
                seed % 2 == 0 ? GenerateElementOnly(random, shape) : Generate(random, shape);
            if (seed % 4 == 0)
                std::shuffle(values.begin(), values.end(), random);
            std::string xml = Write(values, MefUtilities::XmlMemory::LargePages);
            if (xml.rfind("refused: ", 0) == 0)
                continue;
            const std::string copy = xml;
            std::set<const char*> written;
            for (const InstanceValue& value : values)
                written.insert(value.GetXPathView().data());
            const std::vector<InstanceValue> read = MefUtilities::XmlToInstanceValues(std::move(xml));
            size_t here = 0;
            for (const InstanceValue& value : read)
                here += written.count(value.GetXPathView().data());
            shared += here;
            // A copy read after the write's paths were taken: the plain read.
            std::string listed;
            for (const InstanceValue& value : read)
                listed += value.GetXPath() + (value.HasValue() ? "=" + value.GetValue() : " (none)") + "\n";
            EXPECT_EQ(listed, ReadValues(std::string(copy)))
                << "shape " << shape.values << "/" << shape.copies << "/" << shape.oddPerMille << " seed " << seed;
        }
    }
    // The reads took the written paths, so the comparison tried them.
    EXPECT_GT(shared, 1000u);
}

// The write's paths serve only the read of the text it returned, and only where a path read has
// the same text: the text changed where it lies (same buffer, same length), or another text read
// first (which drops them), reads as a plain read does.
TEST(MefXmlWrite, WrittenPathsServeOnlyTheTextTheWriteReturned)
{
    std::mt19937 random(7);
    const std::vector<InstanceValue> first = GenerateElementOnly(random, Shape{300, 20, 0});
    for (const size_t every : {1, 2, 3}) {
        std::string xml = Write(first, MefUtilities::XmlMemory::LargePages);
        // The uuid of every so many elements changed where it stands: their values' paths change.
        size_t seen = 0;
        for (size_t at = xml.find("uuid=\"u"); at != std::string::npos; at = xml.find("uuid=\"u", at + 1))
            if (seen++ % every == 0)
                xml[at + 7] = 'Q';
        ASSERT_GT(seen, 10u);
        const std::string copy = xml;
        const std::string read = ReadValues(std::move(xml));
        EXPECT_EQ(read, ReadValues(std::string(copy))) << every;
    }
    std::string one = Write(first, MefUtilities::XmlMemory::LargePages);
    const std::string oneCopy = one;
    std::string other = Write(GenerateElementOnly(random, Shape{300, 20, 0}), MefUtilities::XmlMemory::Heap);
    const std::string otherCopy = other;
    // Each read before the plain one it is compared with, which would take the write's paths.
    const std::string otherRead = ReadValues(std::move(other));
    EXPECT_EQ(otherRead, ReadValues(std::string(otherCopy)));
    const std::string oneRead = ReadValues(std::move(one));
    EXPECT_EQ(oneRead, ReadValues(std::string(oneCopy)));
}

} // namespace
