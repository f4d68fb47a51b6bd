// Large reads in large pages (issue #234): the read's nodes and texts taken from
// mappings of the read instead of the heap must give every value, every error and
// every freed byte as the heap's read does.
#include "Src/QKN/DataModel/src/LargePages.h"

#include "Src/QKN/DataModel/src/Instance.h"
#include "Src/QKN/DataModel/src/MefUtilities.h"
#include "Src/QKN/DataModel/src/QknException.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace {

using namespace qkn;
using data::InstanceValue;
using MefUtilities::XmlMemory;

// Everything a read's record carries.
struct Record {
    std::string path, value, error;
    bool hasValue, hasError;
    uint32_t flags, attributes;
    bool attributesSet;
    bool operator==(const Record&) const = default;
};

Record RecordOf(const InstanceValue& v)
{
    return Record{v.GetXPath(),  v.GetValue(), v.GetErrorMessage(), v.HasValue(), v.HasError(),
                  v.GetFlags(), v.GetValueAttributes().GetBits(), v.GetValueAttributes().IsSet()};
}

// What a read gives: its records, or the kind and words of what it threw.
struct Outcome {
    std::vector<Record> records;
    std::string thrown;
    bool operator==(const Outcome&) const = default;
};

// Bytes mapped for arenas and texts that still hold something: not the ones kept for the next arena.
size_t InUse()
{
    return data::LargePagesMapped() - data::LargePagesKept();
}

Outcome Read(const std::string& xml, XmlMemory memory)
{
    Outcome outcome;
    try {
        for (const InstanceValue& v : MefUtilities::XmlToInstanceValues(xml, memory))
            outcome.records.push_back(RecordOf(v));
    } catch (const std::exception& e) {
        outcome.thrown = std::string(typeid(e).name()) + ": " + e.what();
    }
    return outcome;
}

// The same read of a text given up to be parsed where it lies (issue #234).
Outcome ReadGivenUp(const std::string& xml)
{
    Outcome outcome;
    try {
        std::string text = xml;
        for (const InstanceValue& v : MefUtilities::XmlToInstanceValues(std::move(text)))
            outcome.records.push_back(RecordOf(v));
    } catch (const std::exception& e) {
        outcome.thrown = std::string(typeid(e).name()) + ": " + e.what();
    }
    return outcome;
}

// Generated MeF-like documents: nested elements with and without uuids, attributes,
// texts of every length (past the arena's own-block size too), CDATA, entities,
// comments, text beside elements, and damage.
struct Shape {
    const char* name;
    int depth;             // deepest level of elements
    int fanOut;            // most children of an element
    int attributeChance;   // in 100, an attribute other than uuid
    int uuidChance;        // in 100, a uuid
    int textChance;        // in 100, a leaf holds text
    size_t longestText;
    int mixedChance;       // in 100, text beside child elements, CDATA or a comment
    size_t atLeast;        // bytes the document grows to, its root's children repeated
};

class Generator {
public:
    Generator(const Shape& shape, unsigned seed) : shape(shape), random(seed) {}

    std::string Document()
    {
        std::string xml = Chance(50) ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" : "";
        xml += "<Return>";
        do
            Element(xml, 1);
        while (xml.size() < shape.atLeast);
        xml += "</Return>";
        return xml;
    }

private:
    bool Chance(int percent) { return int(random() % 100) < percent; }
    size_t Below(size_t n) { return n == 0 ? 0 : random() % n; }

    std::string Text(size_t longest)
    {
        static const char* const pieces[] = {"a", "Z", "0", " ", "&amp;", "&lt;", "&#233;", "\xC3\xA9", "-", "\t"};
        // Mostly short, now and then up to the longest.
        const size_t length = Chance(3) ? Below(longest + 1) : Below(40);
        std::string text;
        while (text.size() < length)
            text += pieces[Below(std::size(pieces))];
        return text;
    }

    void Element(std::string& xml, int level)
    {
        const std::string name = std::string(1, char('A' + Below(6))) + std::to_string(Below(4));
        xml += "<" + name;
        if (Chance(shape.uuidChance))
            xml += " uuid=\"u" + std::to_string(Below(1000)) + "\"";
        for (int a = 0; a < 3 && Chance(shape.attributeChance); ++a)
            xml += " at" + std::to_string(a) + "=\"" + Text(shape.longestText) + "\"";
        const bool leaf = level >= shape.depth || Chance(35);
        if (leaf && !Chance(shape.textChance)) {
            xml += "/>";
            return;
        }
        xml += ">";
        if (leaf) {
            xml += Text(shape.longestText);
        } else {
            const size_t children = 1 + Below(size_t(shape.fanOut));
            for (size_t c = 0; c < children; ++c) {
                if (Chance(shape.mixedChance)) {
                    const size_t kind = Below(3);
                    xml += kind == 0 ? Text(20) : kind == 1 ? "<![CDATA[" + Text(30) + "]]>" : "<!-- note -->";
                }
                Element(xml, level + 1);
            }
        }
        xml += "</" + name + ">";
    }

    const Shape& shape;
    std::mt19937 random;
};

const Shape SHAPES[] = {
    {"flat", 2, 40, 10, 50, 90, 30, 0, 0},
    {"deep", 30, 2, 20, 20, 80, 20, 5, 0},
    {"attributes", 4, 6, 90, 70, 50, 60, 0, 0},
    {"longTexts", 3, 5, 30, 30, 95, 40000, 10, 0},
    {"mixed", 6, 5, 20, 30, 70, 200, 60, 0},
    {"empty", 5, 4, 0, 0, 0, 0, 0, 0},
    // Past one mapping of nodes and of texts: the arena's later, larger mappings are taken.
    {"manyMappings", 4, 12, 30, 60, 90, 300, 5, size_t(12) << 20},
};

// Texts that fail: cuts, a nesting too deep past many values (refused mid-walk), a
// non-UTF-8 text pugixml converts into a buffer of its own, and plain damage.
std::vector<std::string> Failures(const std::string& good)
{
    std::vector<std::string> texts;
    for (size_t cut : {size_t(1), good.size() / 3, good.size() / 2, good.size() - 1})
        texts.push_back(good.substr(0, cut));
    std::string deep;
    for (size_t i = 0; i <= MefUtilities::MAX_READ_DEPTH; ++i)
        deep += "<D>";
    deep += "x";
    for (size_t i = 0; i <= MefUtilities::MAX_READ_DEPTH; ++i)
        deep += "</D>";
    texts.push_back(good.substr(0, good.size() - std::strlen("</Return>")) + deep + "</Return>");
    texts.push_back(good.substr(0, good.size() - std::strlen("</Return>")) + "<T>text" + deep + "</T></Return>");
    std::string wide = "\xFF\xFE";
    for (char c : good.substr(0, std::min<size_t>(good.size(), 5000)))
        wide += c, wide += '\0';
    texts.push_back(wide);
    texts.push_back("<R><A></B></R>");
    texts.push_back("<R>&bad;</R>");
    return texts;
}

// Every generated document, and every failure made from it, reads in large pages as on
// the heap: the same records in the same order, or the same exception and words; and
// when the read and its values are gone, so is every mapping it made.
TEST(LargePageRead, EveryDocumentReadsAsOnTheHeap)
{
    const size_t before = InUse();
    size_t documents = 0;
    size_t values = 0;
    size_t refused = 0;
    for (const Shape& shape : SHAPES) {
        const unsigned seeds = shape.atLeast > 0 ? 1 : 12;
        for (unsigned seed = 1; seed <= seeds; ++seed) {
            Generator generator(shape, seed);
            const std::string good = generator.Document();
            std::vector<std::string> texts{good};
            for (std::string& failure : Failures(good))
                texts.push_back(std::move(failure));
            for (const std::string& xml : texts) {
                const Outcome heap = Read(xml, XmlMemory::Heap);
                const Outcome large = Read(xml, XmlMemory::LargePages);
                ASSERT_EQ(large.thrown, heap.thrown) << shape.name << " seed " << seed;
                ASSERT_EQ(large.records.size(), heap.records.size()) << shape.name << " seed " << seed;
                for (size_t i = 0; i < heap.records.size(); ++i)
                    ASSERT_EQ(large.records[i], heap.records[i]) << shape.name << " seed " << seed << " record " << i;
                ASSERT_EQ(ReadGivenUp(xml), heap) << shape.name << " seed " << seed << ", the text given up";
                EXPECT_EQ(InUse(), before) << shape.name << " seed " << seed;
                ++documents;
                values += heap.records.size();
                refused += heap.thrown.empty() ? 0 : 1;
            }
        }
    }
    // The shapes did read values and did fail.
    EXPECT_GT(values, documents * 10);
    EXPECT_GT(refused, documents / 2);
}

// The plain read: the whole text parsed into a node a text (refused as too deep as the
// reader refuses it), then walked node by node, an element's first text or CDATA child
// its value.
Outcome PlainRead(const std::string& xml)
{
    Outcome outcome;
    try {
        pugi::xml_document document;
        MefUtilities::ParseXml(xml, document);
        std::vector<InstanceValue> values;
        MefUtilities::AppendElementInstanceValues("", document, values);
        for (const InstanceValue& v : values)
            outcome.records.push_back(RecordOf(v));
    } catch (const std::exception& e) {
        outcome.thrown = std::string(typeid(e).name()) + ": " + e.what();
    }
    return outcome;
}

// The reader keeps the text that opens an element in the element (issue #234): every
// generated document and failure, and the shapes where that text meets others, reads as
// the plain walk over a node a text reads it, both ways.
TEST(MefXmlRead, EveryDocumentReadsAsThePlainWalk)
{
    std::vector<std::string> texts = {
        "<R><a>x<!-- c -->y</a></R>",
        "<R><a>x<b>y</b>z</a><c>w</c></R>",
        "<R><a><b>y</b>x</a></R>",
        "<R><a><![CDATA[]]>x</a><b><![CDATA[c]]></b></R>",
        "<R><a>x<![CDATA[c]]></a></R>",
        "<R><a></a><b/><c>  </c><d> e </d></R>",
        "<R><a uuid=\"1\" k=\"v\">&lt;&#233;&amp;</a><a uuid=\"2\"/></R>",
        "<R><a>a text longer than a record holds in itself</a></R>",
        "<R><a>line\r\nnext\rlast &#13;</a><b k=\"x\r\ny\"><![CDATA[c\r\n]]></b></R>",
        "<R><a>x</a><a>x<a>y</a></a></R>",
        "<R>top<a>x</a></R>",
        "<a>only</a>",
    };
    for (const Shape& shape : SHAPES) {
        const unsigned seeds = shape.atLeast > 0 ? 1 : 8;
        for (unsigned seed = 1; seed <= seeds; ++seed) {
            Generator generator(shape, seed);
            const std::string good = generator.Document();
            texts.push_back(good);
            for (std::string& failure : Failures(good))
                texts.push_back(std::move(failure));
        }
    }
    size_t values = 0;
    for (size_t t = 0; t < texts.size(); ++t) {
        const Outcome plain = PlainRead(texts[t]);
        for (const XmlMemory memory : {XmlMemory::Heap, XmlMemory::LargePages}) {
            const Outcome read = Read(texts[t], memory);
            ASSERT_EQ(read.thrown, plain.thrown) << "text " << t;
            ASSERT_EQ(read.records.size(), plain.records.size()) << "text " << t;
            for (size_t i = 0; i < plain.records.size(); ++i)
                ASSERT_EQ(read.records[i], plain.records[i]) << "text " << t << " record " << i;
        }
        values += plain.records.size();
    }
    EXPECT_GT(values, texts.size() * 10);
}

// The plain walk with its paths built as strings, a step added and taken off again, apart
// from the reader's own path buffer: an element's first text or CDATA child is its value,
// an element without one reads its children, an empty element reads as "".
void StringPathWalk(std::string path, pugi::xml_node node, std::vector<Record>& records)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        std::string step = path + "/" + child.name();
        for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute())
            if (std::string(a.name()) == "uuid")
                step += std::string("[") + a.value() + "]";
        for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute()) {
            if (std::string(a.name()) == "uuid")
                continue;
            InstanceValue value(step + "/@" + a.name());
            value.SetValue(std::string(a.value()));
            records.push_back(RecordOf(value));
        }
        pugi::xml_node text;
        for (pugi::xml_node c = child.first_child(); c && !text; c = c.next_sibling())
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
                text = c;
        if (text || !child.first_child()) {
            InstanceValue value(step);
            value.SetValue(std::string(text ? text.value() : ""));
            records.push_back(RecordOf(value));
        } else {
            StringPathWalk(step, child, records);
        }
    }
}

// The reader grows its paths in a buffer of its own (issue #234): every generated document,
// names and uuids of every length among them, reads the paths and values the string walk
// builds, in the same order.
TEST(MefXmlRead, PathsReadAsTheStringWalkBuildsThem)
{
    std::vector<std::string> texts = {
        "<R><a uuid=\"1\" uuid=\"2\" k=\"v\">x</a></R>",
        "<R><LongElementNameOfManyCharactersThatGrowsThePathBufferPastItsFirstSize uuid=\"" +
            std::string(600, 'u') + "\" at=\"y\"><b>z</b></LongElementNameOfManyCharactersThatGrowsThePathBufferPastItsFirstSize></R>",
        "<R><u k=\"1\" uuidx=\"2\" uui=\"3\" Uuid=\"4\">t</u></R>",
    };
    std::string nested = "<R>";
    for (int i = 0; i < 60; ++i)
        nested += "<Level" + std::to_string(i) + " uuid=\"" + std::string(size_t(i) * 7, 'a') + "\">";
    nested += "deep";
    for (int i = 59; i >= 0; --i)
        nested += "</Level" + std::to_string(i) + ">";
    texts.push_back(nested + "</R>");
    for (const Shape& shape : SHAPES) {
        const unsigned seeds = shape.atLeast > 0 ? 1 : 8;
        for (unsigned seed = 1; seed <= seeds; ++seed)
            texts.push_back(Generator(shape, seed + 100).Document());
    }
    size_t values = 0;
    for (size_t t = 0; t < texts.size(); ++t) {
        pugi::xml_document document;
        MefUtilities::ParseXml(texts[t], document);
        std::vector<Record> plain;
        StringPathWalk("", document, plain);
        for (const XmlMemory memory : {XmlMemory::Heap, XmlMemory::LargePages}) {
            const Outcome read = Read(texts[t], memory);
            ASSERT_EQ(read.thrown, "") << "text " << t;
            ASSERT_EQ(read.records.size(), plain.size()) << "text " << t;
            for (size_t i = 0; i < plain.size(); ++i)
                ASSERT_EQ(read.records[i], plain[i]) << "text " << t << " record " << i;
        }
        std::vector<InstanceValue> appended;
        MefUtilities::AppendElementInstanceValues("/Pre", document, appended);
        std::vector<Record> prefixed;
        StringPathWalk("/Pre", document, prefixed);
        ASSERT_EQ(appended.size(), prefixed.size()) << "text " << t;
        for (size_t i = 0; i < prefixed.size(); ++i)
            ASSERT_EQ(RecordOf(appended[i]), prefixed[i]) << "text " << t << " record " << i;
        values += plain.size();
    }
    EXPECT_GT(values, texts.size() * 10);
}

// What a write gives: its text, or the kind and words of what it threw.
std::string Write(const std::vector<InstanceValue>& values, XmlMemory memory)
{
    try {
        return MefUtilities::InstanceValuesToXml(values, memory);
    } catch (const std::exception& e) {
        return std::string("thrown ") + typeid(e).name() + ": " + e.what();
    }
}

// The values of every generated document written in large pages make the same text as on
// the heap, also with values that later ones replace, and a write that fails part way
// (a value no reader would accept after thousands written) fails with the same words and
// leaves no mapping in use.
TEST(LargePageWrite, EveryListWritesAsOnTheHeap)
{
    const size_t before = InUse();
    size_t failed = 0;
    for (const Shape& shape : SHAPES) {
        const unsigned seeds = shape.atLeast > 0 ? 1 : 6;
        for (unsigned seed = 1; seed <= seeds; ++seed) {
            Generator generator(shape, seed);
            std::vector<InstanceValue> values = MefUtilities::XmlToInstanceValues(generator.Document(), XmlMemory::Heap);
            std::vector<std::vector<InstanceValue>> lists{values};
            std::vector<InstanceValue> replaced = values;
            for (size_t i = 0; i < values.size(); i += 7) {
                replaced.push_back(values[i]);
                replaced.back().SetValue("again " + std::to_string(i));
            }
            lists.push_back(replaced);
            std::vector<InstanceValue> bad = values;
            bad.insert(bad.begin() + static_cast<std::ptrdiff_t>(bad.size() / 2), InstanceValue("/Return/1st"));
            bad[bad.size() / 2].SetValue("x");
            lists.push_back(bad);
            for (const std::vector<InstanceValue>& list : lists) {
                const std::string heap = Write(list, XmlMemory::Heap);
                ASSERT_EQ(Write(list, XmlMemory::LargePages), heap) << shape.name << " seed " << seed;
                EXPECT_EQ(InUse(), before) << shape.name << " seed " << seed;
                failed += heap.rfind("thrown ", 0) == 0 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(failed, 0u);
}

// Values of a large read keep their texts' mappings while any of them lives (copies
// share them), and the last one going gives them back; the read's own nodes went with it.
TEST(LargePageRead, ValuesKeepTheirMappingsUntilTheLastGoes)
{
    const size_t before = InUse();
    std::string xml = "<Return><ReturnData>";
    for (int i = 0; i < 150000; ++i)
        xml += "<IRSW2 uuid=\"employee-" + std::to_string(i) + "\"><EmployeeNm>Employee number " + std::to_string(i) +
               " of the employer</EmployeeNm></IRSW2>";
    xml += "</ReturnData></Return>";
    std::vector<InstanceValue> kept;
    size_t during = 0;
    {
        std::vector<InstanceValue> read = MefUtilities::XmlToInstanceValues(xml, XmlMemory::LargePages);
        ASSERT_EQ(read.size(), 150000u);
        during = InUse();
        // Texts for several mappings.
        EXPECT_GE(during, before + (size_t(12) << 20));
        kept.push_back(read.front());
        kept.push_back(read.back());
        xml.assign(xml.size(), ' ');
    }
    // The first and the last text's mappings stay, the others are gone.
    EXPECT_LT(InUse(), during);
    EXPECT_GT(InUse(), before);
    EXPECT_EQ(kept[0].GetXPath(), "/Return/ReturnData/IRSW2[employee-0]/EmployeeNm");
    EXPECT_EQ(kept[0].GetValue(), "Employee number 0 of the employer");
    EXPECT_EQ(kept[1].GetXPath(), "/Return/ReturnData/IRSW2[employee-149999]/EmployeeNm");
    EXPECT_EQ(kept[1].GetValue(), "Employee number 149999 of the employer");
    InstanceValue copy = kept[1];
    kept.clear();
    EXPECT_EQ(copy.GetValue(), "Employee number 149999 of the employer");
    copy = InstanceValue();
    EXPECT_EQ(InUse(), before);
}

// Documents made outside a read, before it, beside it on another thread and after it,
// are made and freed by pugixml's usual functions: a read takes only its own.
TEST(LargePageRead, OtherDocumentsKeepTheirOwnMemory)
{
    const std::string xml = "<R><A b=\"1\">text</A><C>" + std::string(100000, 'c') + "</C></R>";
    pugi::xml_document before;
    ASSERT_TRUE(before.load_string(xml.c_str()));
    std::thread beside([&] {
        for (int i = 0; i < 50; ++i) {
            pugi::xml_document document;
            ASSERT_TRUE(document.load_string(xml.c_str()));
            document.first_child().append_child("D").text().set("more");
        }
    });
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(MefUtilities::XmlToInstanceValues(xml, XmlMemory::LargePages).size(), 3u);
    beside.join();
    before.first_child().append_child("E").text().set(std::string(50000, 'e').c_str());
    pugi::xml_document after;
    ASSERT_TRUE(after.load_string(xml.c_str()));
    before.reset(after);
    EXPECT_STREQ(before.child("R").child("A").text().get(), "text");
}

// The arena's blocks, of sizes from a byte to past several mappings, are aligned as
// malloc aligns, never overlap (each keeps what was written into it while the others
// are filled), are owned by their arena only, and all go back with it.
TEST(LargePageArena, BlocksAreAlignedDistinctAndOwned)
{
    const size_t before = InUse();
    std::mt19937 random(7);
    {
        data::LargePageArena arena;
        data::LargePageArena other;
        std::vector<std::pair<unsigned char*, size_t>> blocks;
        for (int i = 0; i < 3000; ++i) {
            const size_t size = i % 500 == 0 ? (size_t(1) << 20) * (1 + random() % 9) : 1 + random() % 40000;
            auto* block = static_cast<unsigned char*>(arena.Allocate(size));
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
            std::memset(block, i & 0xFF, size);
            blocks.emplace_back(block, size);
        }
        const void* foreign = other.Allocate(10);
        const std::string heap(100, 'h');
        for (size_t i = 0; i < blocks.size(); ++i) {
            const auto [block, size] = blocks[i];
            ASSERT_TRUE(arena.Owns(block) && arena.Owns(block + size - 1)) << i;
            EXPECT_FALSE(other.Owns(block)) << i;
            const bool same = std::all_of(block, block + size, [&](unsigned char c) { return c == (i & 0xFF); });
            ASSERT_TRUE(same) << "block " << i << " was written over";
        }
        EXPECT_FALSE(arena.Owns(foreign));
        EXPECT_FALSE(arena.Owns(heap.data()));
        EXPECT_GT(InUse(), before);
    }
    EXPECT_EQ(InUse(), before);
}

// Writes a pattern of its own into each block and tells whether every block still holds its own.
class Blocks {
public:
    void Take(data::LargePageArena& arena, size_t count, size_t size, unsigned char mark)
    {
        for (size_t i = 0; i < count; ++i) {
            auto* block = static_cast<unsigned char*>(arena.Allocate(size));
            ASSERT_NE(block, nullptr);
            std::memset(block, mark, size);
            blocks.push_back({block, size, mark});
        }
    }
    bool Intact() const
    {
        return std::all_of(blocks.begin(), blocks.end(), [](const Block& b) {
            return std::all_of(b.at, b.at + b.size, [&](unsigned char c) { return c == b.mark; });
        });
    }

private:
    struct Block {
        unsigned char* at;
        size_t size;
        unsigned char mark;
    };
    std::vector<Block> blocks;
};

// Pages an ended arena gave back serve the next arena without a new mapping; two arenas
// alive at once never share a page; what is kept is no memory in use, and all of it can
// be given back to the system.
TEST(LargePageArena, PagesGivenBackServeTheNextOnly)
{
    data::ReleaseKeptLargePages();
    const size_t inUse = InUse();
    const size_t start = data::LargePagesMapped();
    {
        data::LargePageArena first;
        Blocks blocks;
        blocks.Take(first, 64, size_t(1) << 20, 1);
        EXPECT_TRUE(blocks.Intact());
    }
    EXPECT_EQ(InUse(), inUse);
    const size_t mapped = data::LargePagesMapped();
    EXPECT_GE(data::LargePagesKept(), size_t(64) << 20);
    {
        data::LargePageArena second;
        data::LargePageArena third;
        Blocks blocks;
        blocks.Take(second, 64, size_t(1) << 20, 2);
        // All of it from the kept pages.
        EXPECT_EQ(data::LargePagesMapped(), mapped);
        EXPECT_EQ(data::LargePagesKept(), 0u);
        blocks.Take(third, 16, size_t(1) << 20, 3);
        EXPECT_GT(data::LargePagesMapped(), mapped);
        EXPECT_TRUE(blocks.Intact());
    }
    EXPECT_EQ(InUse(), inUse);
    EXPECT_EQ(data::LargePagesKept(), data::LargePagesMapped() - inUse);
    data::ReleaseKeptLargePages();
    EXPECT_EQ(data::LargePagesKept(), 0u);
    EXPECT_EQ(data::LargePagesMapped(), start);
}

} // namespace
