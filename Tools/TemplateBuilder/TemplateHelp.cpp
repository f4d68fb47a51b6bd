// The help compiler: markup texts, their glossary and code, and the help attributes.
#include "Tools/TemplateBuilder/TemplateHelp.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <set>

#include "Src/High/SS/Hlx_Help/hhUtil.h"
#include "Tools/TemplateBuilder/TemplateAttributeBlocks.h"

namespace {

using tbEncode::Bytes;
using tbEncode::Put16;
using tbEncode::Put32;

// Resource id of the first list of help texts. A text's list number is added to it both where Read
// stores a reference and where Compile writes the list, so the two have to keep using the same
// base.
constexpr uint16_t kFirstList = 8100;
// Ends each string inside a link. Plain refuses this byte in characters taken from the markup, so
// a link's text cannot end early.
constexpr uint8_t kSeparator = 1;

// Unit counts of a text, in the order of the long element header.
struct Counts {
    // The field order here matches the order in which Element writes them, two bytes each.
    uint16_t runs = 0, gotos = 0, links = 0, values = 0, sources = 0, variables = 0, tables = 0;
};

// One help text as uncoded bytes, markup codes included, with the unit counts gathered while
// reading it. Coding happens later, in Element.
struct Text {
    Bytes bytes;
    Counts counts;
};

// Translates the XML markup of one text into bytes. Children handles the text nodes and hands
// elements to Element, which calls Children again for those that nest. The counts add up over the
// whole recursion, so each text needs a Markup of its own.
struct Markup {
    std::string& message;
    Counts counts;

    bool Fail(const pugi::xml_node& node, const std::string& what)
    {
        return tbAttributeBlocks::FailAt(node, what, message);
    }
    bool Number(const pugi::xml_node& node, const char* name, uint32_t max, uint32_t& out, bool required = false)
    {
        return tbAttributeBlocks::ReadNumber(node, name, max, out, required, message);
    }

    // Plain characters: no control byte may stand in a text.
    bool Plain(const pugi::xml_node& node, const std::string& text, Bytes& out)
    {
        // Bytes up to 15 serve as markup codes and as the separator; only tab, line feed and
        // carriage return may pass. The unsigned type matters: as signed chars, bytes of 128 and
        // up would be negative and be refused as well.
        for (unsigned char c : text)
            if (c <= 15 && c != 9 && c != 10 && c != 13)
                return Fail(node, "a control character in a help text");
        out.insert(out.end(), text.begin(), text.end());
        return true;
    }

    // Turns each run of white space into one blank, also at either end: "\n  Enter   the\n"
    // becomes " Enter the ". Dropping the outer blanks is left to Children, which knows where the
    // text stands.
    static std::string Collapse(const std::string& in)
    {
        std::string out;
        bool blank = false;
        for (char c : in) {
            if (std::isspace(static_cast<unsigned char>(c))) {
                blank = true;
                continue;
            }
            if (blank)
                out += ' ';
            blank = false;
            out += c;
        }
        // A pending blank is written only when the next character comes, so one at the very end
        // has to be added here.
        if (blank)
            out += ' ';
        return out;
    }

    // The contents of node; trim: blanks at its start and end go.
    bool Children(const pugi::xml_node& node, Bytes& out, bool trim)
    {
        // Trimming applies to a text node only if it is the very first or last child of any type.
        // In "Enter <s>all</s> wages" the blanks beside the <s> stay, because they separate words.
        const pugi::xml_node first = node.first_child(), last = node.last_child();
        for (pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                std::string text = Collapse(child.value());
                if (trim && child == first && !text.empty() && text.front() == ' ')
                    text.erase(0, 1);
                if (trim && child == last && !text.empty() && text.back() == ' ')
                    text.pop_back();
                // A node trimmed down to nothing writes no bytes and must not count as a run.
                if (text.empty())
                    continue;
                ++counts.runs;
                if (!Plain(child, text, out))
                    return false;
                continue;
            }
            // Comments and other node types fall through without output.
            if (child.type() == pugi::node_element && !Element(child, out))
                return false;
        }
        return true;
    }

    // Takes the first text child of the node only, as pugixml's text() does. The blanks are
    // collapsed but not trimmed, and no run is counted.
    bool Shown(const pugi::xml_node& node, Bytes& out)
    {
        return Plain(node, Collapse(node.text().get()), out);
    }

    // Every kind of link ends the same way: its shown text, then the separator.
    bool LinkText(const pugi::xml_node& node, Bytes& out)
    {
        // Byte 8 opens the shown text, after the target that the caller has already written. The
        // link is counted here, which covers link, helpLink and url alike.
        out.push_back(8);
        if (!Shown(node, out))
            return false;
        out.push_back(kSeparator);
        ++counts.links;
        return true;
    }

    bool Variable(const pugi::xml_node& node, Bytes& out)
    {
        uint32_t n = 0, index = 0, indexVar = 0, format = 0;
        if (!Number(node, "n", 0xFFFF, n, true) || !Number(node, "index", 0xFFFF, index) ||
            !Number(node, "indexVar", 1, indexVar) || !Number(node, "format", 0xFF, format))
            return false;
        out.push_back(7);
        Put16(out, uint16_t(n));
        Put16(out, uint16_t(index));
        out.push_back(uint8_t(indexVar));
        // The test is for the attribute, not its value: format="0" still writes the prefix 3 and a
        // 0, while no attribute writes neither.
        if (node.attribute("format")) {
            out.push_back(3);
            out.push_back(uint8_t(format));
        }
        ++counts.variables;
        return true;
    }

    // "[..]" after a name: kind and number.
    bool Bracket(const pugi::xml_node& node, std::string part, uint8_t plain, uint8_t number, uint8_t every,
                 uint8_t external, std::string& name, uint8_t& kind, uint16_t& value)
    {
        // Splits one part of an address into its id, kind byte and number. The caller passes the
        // kind bytes because levels and fields number them differently. For a level, "W2" gives
        // kind 1, "W2[5]" kind 0 with number 5, "W2[]" kind 2 and "W2[#5]" kind 3 with number 5.
        // Where no number is given, value stays 0.
        value = 0;
        const size_t open = part.find('[');
        if (open == std::string::npos) {
            name = part;
            kind = plain;
        } else {
            // part holds at least the '[' here, so back() has a character to read.
            if (part.back() != ']')
                return Fail(node, "a bracket without its end in an address");
            name = part.substr(0, open);
            std::string inside = part.substr(open + 1, part.size() - open - 2);
            kind = number;
            if (inside.empty()) {
                kind = every;
            } else {
                if (inside[0] == '#') {
                    kind = external;
                    inside.erase(0, 1);
                }
                char* end = nullptr;
                const unsigned long v = std::strtoul(inside.c_str(), &end, 10);
                // The empty check catches "[#]", where erasing the '#' leaves no digits; *end
                // catches trailing characters as in "[5x]". The limit keeps the number within its
                // two bytes.
                if (inside.empty() || *end != '\0' || v > 0xFFFF)
                    return Fail(node, "a bad number in an address");
                value = uint16_t(v);
            }
        }
        if (name.empty() || name.size() > 8)
            return Fail(node, "an address names an id of 1 to 8 characters");
        return true;
    }

    // Writes the level count, then kind, id and number for each level, then the same three for the
    // field. "W2:LINE[2].AMT" gives count 2, kind 1 with W2 and 0, kind 0 with LINE and 2, and
    // last kind 1 with AMT and 0.
    bool Address(const pugi::xml_node& node, Bytes& out)
    {
        const std::string text = node.attribute("address").value();
        // The last '.' parts the field from the levels, so an earlier one would stay within a
        // level's name.
        const size_t dot = text.rfind('.');
        if (dot == std::string::npos)
            return Fail(node, "an address needs a field after a '.'");
        std::vector<std::string> levels;
        size_t at = 0;
        const std::string forms = text.substr(0, dot);
        while (true) {
            const size_t colon = forms.find(':', at);
            // Empty levels are kept, so "A::B.F" or ".F" reaches Bracket with an empty name and
            // fails there instead of being shortened.
            levels.push_back(forms.substr(at, colon == std::string::npos ? std::string::npos : colon - at));
            if (colon == std::string::npos)
                break;
            at = colon + 1;
        }
        // The count is stored in a single byte.
        if (levels.size() > 255)
            return Fail(node, "too many levels in an address");
        out.push_back(uint8_t(levels.size()));
        for (const std::string& level : levels) {
            std::string name;
            uint8_t kind = 0;
            uint16_t number = 0;
            if (!Bracket(node, level, 1, 0, 2, 3, name, kind, number))
                return false;
            out.push_back(kind);
            const Bytes id = tbEncode::FixedID(name);
            out.insert(out.end(), id.begin(), id.end());
            Put16(out, number);
        }
        std::string field;
        uint8_t kind = 0;
        uint16_t index = 0;
        // Same scheme as for a level, but with other kind bytes: 4 for "[]" and 2 for "[#n]".
        if (!Bracket(node, text.substr(dot + 1), 1, 0, 4, 2, field, kind, index))
            return false;
        out.push_back(kind);
        const Bytes id = tbEncode::FixedID(field);
        out.insert(out.end(), id.begin(), id.end());
        Put16(out, index);
        return true;
    }

    // Number that follows the address of a value, source or table; 0 when absent. A goto has no
    // such number, so Address cannot write it itself.
    bool External(const pugi::xml_node& node, Bytes& out)
    {
        uint32_t ext = 0;
        if (!Number(node, "ext", 0xFFFF, ext))
            return false;
        Put16(out, uint16_t(ext));
        return true;
    }

    bool Element(const pugi::xml_node& node, Bytes& out)
    {
        const std::string name = node.name();
        if (name == "p") {
            // Only a paragraph's own edges are trimmed; the 8 after its contents ends the line,
            // just as <br> does.
            if (!Children(node, out, true))
                return false;
            out.push_back(8);
            return true;
        }
        if (name == "br") {
            out.push_back(8);
            return true;
        }
        if (name == "s") {
            const std::string style = node.attribute("style").value();
            // The style count stands for "not found", since it is one past the last valid number.
            uint32_t number = khhStyleCount;
            for (uint32_t i = 0; i < khhStyleCount; ++i)
                if (style == zhhStyleKeyword(i))
                    number = i;
            if (number == khhStyleCount)
                return Fail(node, "unknown style '" + style + "'");
            out.push_back(2);
            out.push_back(uint8_t(number));
            // Untrimmed, because a blank at the edge of a styled phrase may be the only one
            // between it and the next word.
            if (!Children(node, out, false))
                return false;
            out.push_back(8);
            return true;
        }
        if (name == "var")
            return Variable(node, out);
        if (name == "value") {
            uint32_t format = 0;
            if (!Number(node, "format", 0xFF, format))
                return false;
            out.push_back(6);
            if (node.attribute("format")) {
                out.push_back(3);
                out.push_back(uint8_t(format));
            } else {
                // A count of three levels would read as the format prefix: spell out format 0.
                const std::string address = node.attribute("address").value();
                const std::string forms = address.substr(0, address.rfind('.'));
                // Two colons mean three levels, as in "A:B:C.F", whose address would begin with
                // byte 3. The reader then finds 3, 0 and after them the count 3. Other level
                // counts cannot be mistaken for the prefix and go without it.
                if (std::count(forms.begin(), forms.end(), ':') == 2) {
                    out.push_back(3);
                    out.push_back(0);
                }
            }
            ++counts.values;
            return Address(node, out) && External(node, out);
        }
        if (name == "source") {
            out.push_back(11);
            ++counts.sources;
            return Address(node, out) && External(node, out);
        }
        if (name == "goto") {
            out.push_back(4);
            ++counts.gotos;
            return Address(node, out);
        }
        if (name == "table") {
            out.push_back(15);
            if (!Address(node, out) || !External(node, out))
                return false;
            // The columns are gathered first because their number is stored ahead of them, in one
            // byte.
            std::vector<pugi::xml_node> columns;
            for (pugi::xml_node col : node.children("col"))
                columns.push_back(col);
            if (columns.size() > 255)
                return Fail(node, "too many columns");
            out.push_back(8);
            out.push_back(uint8_t(columns.size()));
            for (const pugi::xml_node& col : columns) {
                uint32_t width = 0, format = 0, align = 0, style = 0;
                // The format, align and style limits are those of a byte although each is stored
                // in two. Only the width is required.
                if (!Number(col, "width", 0xFFFF, width, true) || !Number(col, "format", 0xFF, format) ||
                    !Number(col, "align", 0xFF, align) || !Number(col, "style", 0xFF, style))
                    return false;
                const Bytes id = tbEncode::FixedID(col.attribute("field").value());
                out.insert(out.end(), id.begin(), id.end());
                Put16(out, uint16_t(width));
                Put16(out, uint16_t(format));
                Put16(out, uint16_t(align));
                Put16(out, uint16_t(style));
            }
            ++counts.tables;
            return true;
        }
        if (name == "link") {
            // The order is code 5, target, separator, set, separator, then the shown text. An
            // absent set leaves two separators in a row, so the positions of the other strings do
            // not shift.
            out.push_back(5);
            if (!Plain(node, node.attribute("target").value(), out))
                return false;
            out.push_back(kSeparator);
            if (!Plain(node, node.attribute("set").value(), out))
                return false;
            out.push_back(kSeparator);
            return LinkText(node, out);
        }
        if (name == "helpLink") {
            out.push_back(12);
            // The two ids have a fixed width and each is followed by a zero byte, so no separator
            // is needed between them.
            const Bytes form = tbEncode::FixedID(node.attribute("form").value());
            const Bytes field = tbEncode::FixedID(node.attribute("field").value());
            out.insert(out.end(), form.begin(), form.end());
            out.push_back(0);
            out.insert(out.end(), field.begin(), field.end());
            out.push_back(0);
            return LinkText(node, out);
        }
        if (name == "url") {
            out.push_back(14);
            if (!Plain(node, node.attribute("href").value(), out))
                return false;
            out.push_back(kSeparator);
            return LinkText(node, out);
        }
        // Unknown elements fail, so a misspelt tag cannot vanish from the help along with its
        // text.
        return Fail(node, "<" + name + "> is no help markup");
    }
};

// The code: glossary phrases, a Huffman tree, and the encoder.
class Code {
public:
    // Has to be set before Choose, Encode and Write, since all three test it. When false, texts
    // are stored as they are and no code resources are written.
    bool compress = true;
    uint32_t dictionary = 1;

    // Builds the shared code from the complete set of texts and must run once, before Encode or
    // Write. The steps depend on each other: phrases first, then their index, then the
    // frequencies, which Symbols can only count with the index in place, and last the tree.
    void Choose(const std::vector<Text*>& texts)
    {
        if (!compress)
            return;
        // Words of four or more text bytes that occur three times or more.
        std::map<std::string, int> words;
        for (const Text* t : texts)
            ForWords(t->bytes, [&](size_t, const std::string& w) { ++words[w]; });
        // The map gives the words in sorted order, so equal input gives equal phrase numbers. When
        // more than 1000 words qualify, the first 1000 in that order are taken, not the most
        // frequent.
        for (const auto& [word, n] : words)
            if (n >= 3 && word.size() >= 4 && mPhrases.size() < 1000)
                mPhrases.push_back(word);
        for (size_t i = 0; i < mPhrases.size(); ++i)
            mPhraseIndex[mPhrases[i]] = uint16_t(i);
        // Frequencies over the symbols each text becomes.
        mFrequency.assign(256 + mPhrases.size(), 0);
        for (const Text* t : texts)
            for (uint16_t s : Symbols(t->bytes))
                ++mFrequency[s];
        BuildTree();
    }

    // The stored bytes of a text.
    Bytes Encode(const Bytes& text) const
    {
        // Uncoded text passes through unchanged, so callers need no second path.
        if (!compress)
            return text;
        Bytes out;
        uint8_t current = 0;
        int used = 0;
        for (uint16_t s : Symbols(text))
            for (bool bit : mCodes.at(s)) {
                // Bits fill each byte from the top: the codes 1 and 01 make 101, stored as 0xA0.
                current = uint8_t(current | (bit ? 0x80 >> used : 0));
                if (++used == 8) {
                    out.push_back(current);
                    current = 0;
                    used = 0;
                }
            }
        // The last byte is filled up with 0 bits. These could read as further symbols, but Element
        // stores the uncoded length beside the data, which marks the real end.
        if (used != 0)
            out.push_back(current);
        return out;
    }

    // Writes the tree as 8002, the phrase offsets as 8007 and the phrase bytes as 8008, all in one
    // group. The node pairs keep their order because nodes refer to each other by number.
    void Write(uint16_t group, std::vector<TemplateResource>& resources) const
    {
        if (!compress)
            return;
        Bytes tree;
        Put32(tree, dictionary);
        Put16(tree, uint16_t(mNodes.size()));
        for (const auto& n : mNodes) {
            Put16(tree, n.first);
            Put16(tree, n.second);
        }
        Put16(tree, uint16_t(mPhrases.size()));
        resources.push_back({8002, group, tree});
        Bytes text, header;
        std::vector<uint16_t> offsets;
        for (const std::string& p : mPhrases) {
            Put16(text, uint16_t(p.size()));
            // Taken after the length is written, so the offset points at the characters. With
            // phrases "form" and "line" the offsets are 2 and 9: two length bytes, four characters
            // and a zero byte make 7 per phrase.
            offsets.push_back(uint16_t(text.size()));
            text.insert(text.end(), p.begin(), p.end());
            text.push_back(0);
        }
        Put16(header, uint16_t(text.size()));
        Put16(header, uint16_t(text.size()));
        Put16(header, 2000);
        Put16(header, 1000);
        Put16(header, uint16_t(offsets.size()));
        Put16(header, uint16_t(offsets.size()));
        Put16(header, 50);
        Put16(header, 25);
        for (uint16_t o : offsets)
            Put16(header, o);
        resources.push_back({8007, group, header});
        resources.push_back({8008, group, text});
    }

    // Goes into each subfile's stamp; 0 says that its texts are stored uncoded.
    uint32_t GetDictionary() const { return compress ? dictionary : 0; }

private:
    template <class F>
    static void ForWords(const Bytes& b, F f)
    {
        size_t i = 0;
        while (i < b.size()) {
            // A word starts at a letter with no letter or digit before it. "W2form" is one word,
            // while "2nd" gives none, because its 'n' follows a digit.
            if (!std::isalpha(b[i]) || (i > 0 && std::isalnum(b[i - 1]))) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < b.size() && std::isalnum(b[j]))
                ++j;
            // Choose counts with the same scan that Symbols replaces with, so a counted word is
            // found again at the same bounds.
            f(i, std::string(b.begin() + long(i), b.begin() + long(j)));
            i = j;
        }
    }

    // Replaces whole words only: with "form" as phrase 0, "a form" becomes 'a', ' ', 256, while
    // "forms" stays five single bytes. Positions are collected first and the bytes are then walked
    // once.
    std::vector<uint16_t> Symbols(const Bytes& b) const
    {
        std::vector<uint16_t> out;
        std::map<size_t, std::pair<size_t, uint16_t>> phraseAt;
        ForWords(b, [&](size_t at, const std::string& w) {
            auto it = mPhraseIndex.find(w);
            if (it != mPhraseIndex.end())
                phraseAt[at] = {w.size(), uint16_t(256 + it->second)};
        });
        for (size_t i = 0; i < b.size();) {
            auto it = phraseAt.find(i);
            if (it != phraseAt.end()) {
                out.push_back(it->second.second);
                i += it->second.first;
            } else {
                out.push_back(b[i++]);
            }
        }
        return out;
    }

    // Joins the two rarest entries until one is left. With a=5, b=2, c=1 and no phrases, c and b
    // form node 256 and that node with a forms 257; the codes are c 11, b 10 and a 0.
    void BuildTree()
    {
        // Numbers below base are symbols and those from base up are inner nodes. One 16-bit number
        // can thus name either, here and in the stored pairs.
        const uint16_t base = uint16_t(256 + mPhrases.size());
        using Item = std::pair<uint64_t, uint16_t>;  // frequency, symbol or node number
        // Ordered by frequency and then by number, so ties resolve the same way on each run.
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
        for (size_t s = 0; s < mFrequency.size(); ++s)
            if (mFrequency[s] != 0)
                queue.push({mFrequency[s], uint16_t(s)});
        // A tree needs two leaves.
        for (uint16_t filler : {uint16_t(' '), uint16_t('e')})
            if (queue.size() < 2 && mFrequency[filler] == 0)
                queue.push({0, filler});
        std::map<uint16_t, std::pair<uint16_t, uint16_t>> children;
        while (queue.size() > 1) {
            const Item a = queue.top();
            queue.pop();
            const Item b = queue.top();
            queue.pop();
            // The number follows the node's position in mNodes, so number minus base finds its
            // pair again. The root is made last and is the last pair.
            const uint16_t node = uint16_t(base + mNodes.size());
            mNodes.push_back({a.second, b.second});
            queue.push({a.first + b.first, node});
        }
        // Codes: a 1 bit to the first child.
        std::vector<std::pair<uint16_t, std::vector<bool>>> stack{{queue.top().second, {}}};
        while (!stack.empty()) {
            auto [node, code] = stack.back();
            stack.pop_back();
            if (node < base) {
                // The tree has at least two leaves, so no code is empty.
                mCodes[node] = code;
                continue;
            }
            const auto& pair = mNodes[node - base];
            auto one = code, zero = code;
            one.push_back(true);
            zero.push_back(false);
            stack.push_back({pair.first, one});
            stack.push_back({pair.second, zero});
        }
    }

    std::vector<std::string> mPhrases;
    std::map<std::string, uint16_t> mPhraseIndex;
    std::vector<uint64_t> mFrequency;
    std::vector<std::pair<uint16_t, uint16_t>> mNodes;
    std::map<uint16_t, std::vector<bool>> mCodes;
};

// Puts the lengths in front of a text: coded size, uncoded size, then the counts if the text is
// long, then the data.
Bytes Element(const Code& code, const Text& text)
{
    const Bytes stored = code.Encode(text.bytes);
    Bytes out;
    Put32(out, uint32_t(stored.size()));
    Put32(out, uint32_t(text.bytes.size()));
    // The coded size decides, not the uncoded one. A text of 600 bytes coded into 200 has the
    // 8-byte header; at 255 coded bytes seven counts make it 22 bytes.
    if (stored.size() >= 255)
        for (uint16_t n : {text.counts.runs, text.counts.gotos, text.counts.links, text.counts.values,
                           text.counts.sources, text.counts.variables, text.counts.tables})
            Put16(out, n);
    out.insert(out.end(), stored.begin(), stored.end());
    return out;
}

// What one subfile holds before its texts are coded.
struct Subfile {
    uint16_t group = 0;
    uint16_t version = 13;
    // Texts and where they are stored: list offset from 8100 and element.
    struct Placed {
        // Held by pointer so the text keeps its address while the vector grows and the subfile is
        // moved; Compile collects these addresses.
        std::unique_ptr<Text> text;
        uint16_t list;
        uint16_t element;
    };
    std::vector<Placed> texts;
    // Blocks with holes: the inline FAQ texts are coded when written.
    std::vector<std::function<Bytes(const Code&)>> blocks;
    // Runs parallel to blocks: entry i is the resource id of block i, so the two are pushed
    // together.
    std::vector<uint16_t> blockIds;
};

// Reads the subfiles into texts and block functions. It owns the FAQ texts to which those
// functions keep plain pointers, so it has to live until the last block has been written.
struct Compiler {
    std::string& message;
    std::vector<std::unique_ptr<Text>> inlineTexts;

    bool Fail(const pugi::xml_node& node, const std::string& what)
    {
        return tbAttributeBlocks::FailAt(node, what, message);
    }

    bool ReadText(const pugi::xml_node& node, Text& out)
    {
        // A fresh Markup, so the counts start from zero for this text.
        Markup markup{message, {}};
        if (!markup.Children(node, out.bytes, true))
            return false;
        out.counts = markup.counts;
        return true;
    }

    static void Title(Bytes& out, const std::string& title)
    {
        Put16(out, uint16_t(title.size()));
        out.insert(out.end(), title.begin(), title.end());
    }

    // Writes the count and then the ids. The ids go to a buffer first because their number is
    // known only after the walk. No matching child is allowed and stores a count of 0.
    bool IDs(const pugi::xml_node& parent, const char* child, Bytes& out, uint16_t& count)
    {
        count = 0;
        Bytes ids;
        for (pugi::xml_node n : parent.children(child)) {
            const std::string id = n.attribute("id").value();
            if (id.empty() || id.size() > 8)
                return Fail(n, "an id of 1 to 8 characters is needed");
            const Bytes b = tbEncode::FixedID(id);
            ids.insert(ids.end(), b.begin(), b.end());
            ++count;
        }
        Put16(out, count);
        out.insert(out.end(), ids.begin(), ids.end());
        return true;
    }

    // A FAQ list with inline questions and answers; coded when written.
    bool FAQList(const pugi::xml_node& node, std::vector<std::function<void(const Code&, Bytes&)>>& parts)
    {
        struct One {
            Text* question = nullptr;
            Text* answer = nullptr;
        };
        std::vector<One> faqs;
        for (pugi::xml_node faq : node.children("faq")) {
            One one;
            for (const char* part : {"question", "answer"}) {
                pugi::xml_node p = faq.child(part);
                if (!p)
                    continue;
                // Added to the list before reading, so Compile later finds it among the texts the
                // code is chosen from.
                inlineTexts.push_back(std::make_unique<Text>());
                if (!ReadText(p, *inlineTexts.back()))
                    return false;
                (std::string(part) == "question" ? one.question : one.answer) = inlineTexts.back().get();
            }
            faqs.push_back(one);
        }
        const std::string heading = node.attribute("heading").value(), title = node.attribute("title").value();
        // Copies the strings and the faqs vector, as both locals are gone when this runs; the
        // texts behind the pointers stay with the compiler.
        parts.push_back([=](const Code& code, Bytes& out) {
            const Bytes h = tbEncode::String(heading), t = tbEncode::String(title);
            out.insert(out.end(), h.begin(), h.end());
            out.insert(out.end(), t.begin(), t.end());
            Put16(out, uint16_t(faqs.size()));
            for (const One& one : faqs)
                for (const Text* part : {one.question, one.answer}) {
                    // A missing question or answer is a single 0. One that is there is 1, 1 and
                    // its element, so a faq with only a question ends in 0.
                    out.push_back(part ? 1 : 0);
                    if (!part)
                        continue;
                    out.push_back(1);
                    const Bytes e = Element(code, *part);
                    out.insert(out.end(), e.begin(), e.end());
                }
        });
        return true;
    }

    using Part = std::function<void(const Code&, Bytes&)>;
    static Part Fixed(Bytes bytes)
    {
        return [bytes](const Code&, Bytes& out) { out.insert(out.end(), bytes.begin(), bytes.end()); };
    }
    static std::function<Bytes(const Code&)> Join(std::vector<Part> parts)
    {
        // The parts are written in the order they were added, which makes that order the layout of
        // the block.
        return [parts](const Code& code) {
            Bytes out;
            for (const Part& p : parts)
                p(code, out);
            return out;
        };
    }

    // Stores each distinct string once, ended by a zero byte, and gives one offset per input
    // string, counted from the start of the pool. "a", "b", "a" gives offsets 0, 2, 0 and a pool
    // of 4 bytes.
    static Bytes Pool(const std::vector<std::string>& strings, std::vector<uint16_t>& offsets)
    {
        Bytes pool;
        std::map<std::string, uint16_t> seen;
        for (const std::string& s : strings) {
            auto it = seen.find(s);
            if (it == seen.end()) {
                it = seen.emplace(s, uint16_t(pool.size())).first;
                pool.insert(pool.end(), s.begin(), s.end());
                pool.push_back(0);
            }
            offsets.push_back(it->second);
        }
        return pool;
    }

    bool Read(const pugi::xml_node& node, Subfile& sub)
    {
        // Field help takes lists 8100 + group; every other text goes to the list after them.
        uint16_t fieldGroups = 0;
        // Counted before anything else because formHelp may stand before fieldHelp and already
        // needs the number of the general list. With 2 groups, field texts go to 8100 and 8101 and
        // the others to 8102.
        for (pugi::xml_node g : node.child("fieldHelp").children("group"))
            (void)g, ++fieldGroups;
        const uint16_t general = fieldGroups;
        // Next free element of the general list, shared by form help groups and topics so that no
        // two texts get the same place and no number is left out.
        uint16_t nextGeneral = 0;
        auto place = [&](const pugi::xml_node& textNode, uint16_t list, uint16_t element) -> bool {
            auto text = std::make_unique<Text>();
            if (!ReadText(textNode, *text))
                return false;
            sub.texts.push_back({std::move(text), list, element});
            return true;
        };
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element)
                continue;
            const std::string name = child.name();
            if (name == "formHelp") {
                Bytes b;
                Title(b, child.attribute("title").value());
                std::vector<pugi::xml_node> groups;
                for (pugi::xml_node g : child.children("group"))
                    groups.push_back(g);
                Put16(b, uint16_t(groups.size()));
                for (const pugi::xml_node& g : groups) {
                    uint16_t count = 0;
                    if (!IDs(g, "form", b, count))
                        return false;
                    const uint16_t element = nextGeneral++;
                    // The block stores where its text is, as resource id and element; place below
                    // must get the same pair.
                    Put16(b, uint16_t(kFirstList + general));
                    Put16(b, element);
                    if (!g.child("text"))
                        return Fail(g, "a form help group needs its <text>");
                    if (!place(g.child("text"), general, element))
                        return false;
                    // Buffered, because the field count stands before the fields.
                    Bytes fields;
                    uint16_t n = 0;
                    for (pugi::xml_node f : g.children("field")) {
                        uint32_t line = 0;
                        if (!tbAttributeBlocks::ReadNumber(f, "line", 0xFFFF, line, true, message))
                            return false;
                        const Bytes id = tbEncode::FixedID(f.attribute("id").value());
                        fields.insert(fields.end(), id.begin(), id.end());
                        Put16(fields, uint16_t(line));
                        ++n;
                    }
                    Put16(b, n);
                    b.insert(b.end(), fields.begin(), fields.end());
                }
                sub.blockIds.push_back(8003);
                sub.blocks.push_back(Join({Fixed(b)}));
            } else if (name == "fieldHelp") {
                Bytes b;
                Title(b, child.attribute("title").value());
                Put16(b, fieldGroups);
                uint16_t g = 0;
                for (pugi::xml_node group : child.children("group")) {
                    uint16_t count = 0;
                    if (!IDs(group, "form", b, count))
                        return false;
                    std::vector<pugi::xml_node> sets;
                    for (pugi::xml_node s : group.children("fieldSet"))
                        sets.push_back(s);
                    Put16(b, uint16_t(sets.size()));
                    for (size_t s = 0; s < sets.size(); ++s) {
                        if (!IDs(sets[s], "field", b, count))
                            return false;
                        if (!sets[s].child("text"))
                            return Fail(sets[s], "a field set needs its <text>");
                        // The 8004 block holds no reference to the text. Its place follows from
                        // position: set s of group g is element s of list 8100 + g, so groups and
                        // sets must keep their order.
                        if (!place(sets[s].child("text"), g, uint16_t(s)))
                            return false;
                    }
                    ++g;
                }
                sub.blockIds.push_back(8004);
                sub.blocks.push_back(Join({Fixed(b)}));
            } else if (name == "faqs") {
                std::vector<Part> parts;
                Bytes head;
                uint16_t count = 0;
                if (!IDs(child, "form", head, count))
                    return false;
                parts.push_back(Fixed(head));
                pugi::xml_node formList = child.child("faqList");
                if (formList) {
                    if (!FAQList(formList, parts))
                        return false;
                } else {
                    // Four zero bytes stand in the place of the form's list, so the field group
                    // count after it is still there.
                    parts.push_back(Fixed({0, 0, 0, 0}));
                }
                std::vector<pugi::xml_node> groups;
                for (pugi::xml_node g : child.children("fieldGroup"))
                    groups.push_back(g);
                Bytes n;
                Put16(n, uint16_t(groups.size()));
                parts.push_back(Fixed(n));
                for (const pugi::xml_node& g : groups) {
                    Bytes ids;
                    if (!IDs(g, "field", ids, count))
                        return false;
                    parts.push_back(Fixed(ids));
                    // Required, because the block has no mark for a group without a list.
                    if (!g.child("faqList"))
                        return Fail(g, "a field group needs its <faqList>");
                    if (!FAQList(g.child("faqList"), parts))
                        return false;
                }
                sub.blockIds.push_back(8010);
                sub.blocks.push_back(Join(parts));
            } else if (name == "topic" || name == "namedFAQs" || name == "topicTree") {
                // These need their names pooled or listed ahead of the contents, so the passes
                // after this loop take each kind together.
                continue;  // below, once each kind is gathered
            } else {
                return Fail(child, "<" + name + "> is no part of a help subfile");
            }
        }
        // Named topics.
        std::vector<std::string> names;
        std::vector<uint16_t> elements;
        // Runs after the main loop, so topics take the elements that follow those of the form help
        // groups.
        for (pugi::xml_node t : node.children("topic")) {
            names.push_back(t.attribute("name").value());
            elements.push_back(nextGeneral);
            if (!place(t, general, nextGeneral++))
                return false;
        }
        if (!names.empty()) {
            std::vector<uint16_t> offsets;
            const Bytes pool = Pool(names, offsets);
            Bytes b;
            Put16(b, uint16_t(names.size()));
            for (size_t i = 0; i < names.size(); ++i) {
                // Counted from the start of the pool, which is appended after the fixed entries.
                Put16(b, offsets[i]);
                Put16(b, uint16_t(kFirstList + general));
                Put16(b, elements[i]);
                Put16(b, 0);
            }
            b.insert(b.end(), pool.begin(), pool.end());
            sub.blockIds.push_back(8005);
            sub.blocks.push_back(Join({Fixed(b)}));
        }
        if (pugi::xml_node tree = node.child("topicTree")) {
            std::vector<std::string> strings;
            for (pugi::xml_node e : tree.children("entry"))
                for (const char* a : {"topic", "sub", "help"})
                    strings.push_back(e.attribute(a).value());
            std::vector<uint16_t> offsets;
            const Bytes pool = Pool(strings, offsets);
            Bytes b;
            Put16(b, uint16_t(strings.size() / 3));
            for (uint16_t o : offsets)
                Put16(b, o);
            b.insert(b.end(), pool.begin(), pool.end());
            sub.blockIds.push_back(8006);
            sub.blocks.push_back(Join({Fixed(b)}));
        }
        std::vector<pugi::xml_node> named;
        for (pugi::xml_node n : node.children("namedFAQs"))
            named.push_back(n);
        if (!named.empty()) {
            std::vector<Part> parts;
            Bytes head;
            Put16(head, uint16_t(named.size()));
            // The names come first and the lists after them in the same order, so a name's
            // position finds its list.
            for (const pugi::xml_node& n : named) {
                const Bytes s = tbEncode::String(n.attribute("name").value());
                head.insert(head.end(), s.begin(), s.end());
            }
            parts.push_back(Fixed(head));
            for (const pugi::xml_node& n : named)
                if (!FAQList(n, parts))
                    return false;
            sub.blockIds.push_back(8011);
            sub.blocks.push_back(Join(parts));
        }
        return true;
    }
};

// The help menu: kind, label and second text per item.
bool Menu(const pugi::xml_node& node, Bytes& out, std::string& message)
{
    // An item is stored as its position here plus 1, separator being 1 and fieldFAQ 7. The order
    // is therefore part of the format, and 0 is free to mean "unknown".
    static const char* const kKinds[] = {"separator", "generic", "itemSensitive", "itemParticular",
                                         "faq", "formFAQ", "fieldFAQ"};
    std::vector<pugi::xml_node> items;
    for (pugi::xml_node item : node.children("item"))
        items.push_back(item);
    Put16(out, uint16_t(items.size()));
    for (const pugi::xml_node& item : items) {
        const std::string kind = item.attribute("kind").value();
        uint16_t number = 0;
        for (uint16_t i = 0; i < 7; ++i)
            if (kind == kKinds[i])
                number = uint16_t(i + 1);
        if (number == 0)
            return tbAttributeBlocks::FailAt(item, "unknown menu item kind '" + kind + "'", message);
        Put16(out, number);
        // Both strings are written for each kind; a separator without them stores two zero
        // lengths.
        for (const char* name : {"label", "text"}) {
            const std::string text = item.attribute(name).value();
            Put16(out, uint16_t(text.size()));
            out.insert(out.end(), text.begin(), text.end());
        }
    }
    return true;
}

}  // namespace

namespace tbHelp {

// Gives the bare markup bytes with neither lengths nor counts, unlike EncodeContent, which adds
// the element header.
bool EncodeText(const pugi::xml_node& text, std::vector<uint8_t>& out, std::string& message)
{
    Markup markup{message, {}};
    out.clear();
    return markup.Children(text, out, true);
}

bool EncodeContent(const pugi::xml_node& text, std::vector<uint8_t>& out, std::string& message)
{
    // Read in place by the evaluator, as the inline FAQ texts are: no code.
    Code plain;
    // Needed before Element runs: this code has not been through Choose, so encoding with it would
    // throw on the first byte.
    plain.compress = false;
    Compiler compiler{message, {}};
    Text read;
    if (!compiler.ReadText(text, read))
        return false;
    out = Element(plain, read);
    return true;
}

bool EncodeFAQList(const pugi::xml_node& list, std::vector<uint8_t>& out, std::string& message)
{
    // The evaluator reads a script's FAQ texts as they are stored: no code.
    Code plain;
    plain.compress = false;
    Compiler compiler{message, {}};
    std::vector<Compiler::Part> parts;
    if (!compiler.FAQList(list, parts))
        return false;
    // The block is built here, while compiler still holds the texts its parts point to.
    out = Compiler::Join(parts)(plain);
    return true;
}

// Works in phases: read the subfiles, choose and write one code for them, add missing headers,
// then write each subfile's stamp, blocks and lists. Expects the form set's own resources in the
// list already, since it looks there for headers. The menu is added at once, so it can be in
// resources even if a later subfile fails.
bool Compile(const pugi::xml_node& section, uint16_t formSetGroup, std::vector<TemplateResource>& resources,
             std::string& message)
{
    Code code;
    uint32_t compress = 1, dictionary = 1;
    if (!tbAttributeBlocks::ReadNumber(section, "compress", 1, compress, false, message) ||
        !tbAttributeBlocks::ReadNumber(section, "dictionary", 0xFFFFFFFFu, dictionary, false, message))
        return false;
    code.compress = compress != 0;
    code.dictionary = dictionary;
    Compiler compiler{message, {}};
    std::vector<Subfile> subfiles;
    std::set<uint16_t> groups;
    for (pugi::xml_node node : section.children()) {
        if (node.type() != pugi::node_element)
            continue;
        if (std::string(node.name()) == "menu") {
            Bytes menu;
            if (!Menu(node, menu, message))
                return false;
            resources.push_back({8000, formSetGroup, menu});
            continue;
        }
        if (std::string(node.name()) != "subfile")
            return tbAttributeBlocks::FailAt(node, "<help> holds a <menu> and <subfile>s", message);
        Subfile sub;
        // The first subfile falls back to the form set's group; later ones must name theirs.
        uint32_t group = subfiles.empty() ? formSetGroup : 0, version = 13;
        if (!tbAttributeBlocks::ReadNumber(node, "group", 0xFFFF, group, !subfiles.empty(), message) ||
            !tbAttributeBlocks::ReadNumber(node, "version", 0xFFFF, version, false, message))
            return false;
        // Resource ids repeat from subfile to subfile, so the group is what tells them apart.
        if (!groups.insert(uint16_t(group)).second)
            return tbAttributeBlocks::FailAt(node, "two subfiles in one group", message);
        sub.group = uint16_t(group);
        sub.version = uint16_t(version);
        if (!compiler.Read(node, sub))
            return false;
        subfiles.push_back(std::move(sub));
    }
    std::vector<Text*> all;
    for (Subfile& s : subfiles)
        for (auto& p : s.texts)
            all.push_back(p.text.get());
    // The inline FAQ texts take part as well; left out, they could hold symbols without a code
    // when their blocks are written.
    for (auto& t : compiler.inlineTexts)
        all.push_back(t.get());
    code.Choose(all);
    code.Write(formSetGroup, resources);
    // A subfile's group needs the form set's header to be one of its homes.
    const TemplateResource* header = nullptr;
    // Searched only after the menu and the code have been added, because growing the vector could
    // move the entry this pointer refers to.
    for (const TemplateResource& r : resources)
        if (r.id == 18500 && r.group == formSetGroup)
            header = &r;
    std::vector<TemplateResource> headers;
    for (const Subfile& s : subfiles) {
        bool home = false;
        for (const TemplateResource& r : resources)
            home = home || (r.group == s.group && (r.id == 18500 || r.id == 18000));
        // Copies are collected aside for the same reason: adding to resources inside this loop
        // would upset both the walk and the header pointer.
        if (!home && header != nullptr)
            headers.push_back({18500, s.group, header->data});
    }
    resources.insert(resources.end(), headers.begin(), headers.end());
    for (const Subfile& s : subfiles) {
        Bytes stamp;
        Put16(stamp, s.version);
        Put32(stamp, code.GetDictionary());
        resources.push_back({8001, s.group, stamp});
        // Now the code is final, so the blocks can be built with their FAQ texts coded.
        for (size_t i = 0; i < s.blocks.size(); ++i)
            resources.push_back({s.blockIds[i], s.group, s.blocks[i](code)});
        std::map<uint16_t, std::vector<const Subfile::Placed*>> lists;
        for (const auto& p : s.texts)
            lists[p.list].push_back(&p);
        for (auto& [list, placed] : lists) {
            // The list stores its elements by position alone, so they must stand in element order.
            // As the numbers run from 0 without gaps, position and element number agree.
            std::sort(placed.begin(), placed.end(),
                      [](const Subfile::Placed* a, const Subfile::Placed* b) { return a->element < b->element; });
            std::vector<Bytes> elements;
            for (const Subfile::Placed* p : placed)
                elements.push_back(Element(code, *p->text));
            resources.push_back({uint16_t(kFirstList + list), s.group, tbEncode::VarList(elements, 0)});
        }
    }
    return true;
}

}  // namespace tbHelp
