// Compiling the <image> element of a template description.
#include "Tools/TemplateBuilder/TemplateImage.h"

#include <pugixml.hpp>

#include <map>
#include <sstream>

#include "Src/Low/Helpers/zpCp1252Conv.h"
#include "Tools/TemplateBuilder/TemplateAttributeBlocks.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"
#include "Tools/TemplateBuilder/TemplateNavigation.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Turns one image element into numbered binary blocks. The constructor numbers the form's fields
// and tables, then Compile runs once and works in a fixed order: value width, bitmaps and block
// positions come before the sub-pages, because Value, the bitmap check and BlockPosition read what
// those steps leave in the members. Helpers append to a byte buffer and return false once a
// message has been set, so callers simply pass the false on.
class ImageCompiler {
public:
    ImageCompiler(const pugi::xml_node& home, std::string& message) : mMessage(message), mHome(home) { IndexHome(home); }

    bool Compile(const pugi::xml_node& image, std::vector<tbImage::Block>& out);

private:
    // Error paths return this call's result directly, so they rely on FailAt yielding false.
    bool Fail(const pugi::xml_node& node, const std::string& what)
    {
        return tbAttributeBlocks::FailAt(node, what, mMessage);
    }
    bool Number(const pugi::xml_node& node, const char* name, uint32_t max, uint32_t& out, bool required = true)
    {
        return tbAttributeBlocks::ReadNumber(node, name, max, out, required, mMessage);
    }
    // A coordinate in the value width.
    bool Value(const pugi::xml_node& node, const char* name, Bytes& out, bool required = true)
    {
        uint32_t v = 0;
        if (!Number(node, name, 0xFFFF, v, required))
            return false;
        if (mValueWidth == 1 && v > 0xFF)
            return Fail(node, std::string(name) + " does not fit a value width of 1");
        out.push_back(uint8_t(v));
        if (mValueWidth == 2)
            out.push_back(uint8_t(v >> 8));
        return true;
    }
    // Appends the coordinates in the order of names, which is their order in the record. Each one
    // is required, and the first failure stops the rest.
    bool Values(const pugi::xml_node& node, std::initializer_list<const char*> names, Bytes& out)
    {
        for (const char* n : names)
            if (!Value(node, n, out))
                return false;
        return true;
    }
    // Reads an optional number. The default is stored before the read and stands when the
    // attribute is absent. The limit is whatever max says, so values wider than a byte pass
    // through here too, such as the first and last rows of a block.
    bool Byte(const pugi::xml_node& node, const char* name, uint32_t max, uint32_t& v, uint32_t def)
    {
        v = def;
        return Number(node, name, max, v, false);
    }
    // Resolves a reference to a 1-based number. The "#n" form is tried before the index, so an id
    // spelt like "#12" is taken as the number 12 and is not looked up.
    bool Ref(const pugi::xml_node& node, const char* name, const std::map<std::string, uint16_t>& index,
             const char* what, uint16_t& number)
    {
        std::string id = node.attribute(name).value();
        if (RawNumber(id, number))
            return true;
        auto it = index.find(id);
        if (it == index.end())
            return Fail(node, std::string("no ") + what + " \"" + id + "\"");
        number = it->second;
        return true;
    }
    // "#n" names number n as it stands, so that a test can author a reference to nothing.
    static bool RawNumber(const std::string& id, uint16_t& number)
    {
        // At most six characters means at most five digits, so stoul cannot overflow. "#12" gives
        // 12, while "#70000" passes this test but fails the 16-bit limit below and is then treated
        // as an ordinary id.
        if (id.size() < 2 || id[0] != '#' || id.find_first_not_of("0123456789", 1) != std::string::npos || id.size() > 6)
            return false;
        const unsigned long n = std::stoul(id.substr(1));
        if (n > 0xFFFF)
            return false;
        number = uint16_t(n);
        return true;
    }

    void IndexHome(const pugi::xml_node& home);
    // A sub-page lists its field arrays by the 0-based position of their block:
    // the table's block on this sub-page, else its first block.
    bool BlockPosition(const pugi::xml_node& node, uint16_t table, uint16_t& position)
    {
        // Position of the table's first block on another sub-page; -1 means none has been met so
        // far.
        int any = -1;
        for (size_t i = 0; i < mBlocks.size(); ++i) {
            if (mBlocks[i].first != table)
                continue;
            if (mBlocks[i].second == mSubPageIndex) {
                position = uint16_t(i);
                return true;
            }
            if (any < 0)
                any = int(i);
        }
        if (any < 0)
            return Fail(node, "no <block> for the table");
        position = uint16_t(any);
        return true;
    }
    bool Line(const pugi::xml_node& node, Bytes& out);
    // Templates keep Windows-1252 texts; the description is UTF-8.
    bool Cp1252Text(const pugi::xml_node& node, const char* utf8, std::string& out);
    bool Text(const pugi::xml_node& node, Bytes& element);
    bool SubPage(const pugi::xml_node& node, Bytes& out, Bytes& texts);

    // The caller's string, held by reference, so it must outlive the compiler.
    std::string& mMessage;
    pugi::xml_node mHome;
    // Bytes per coordinate, 1 or 2, taken from valueWidth.
    uint16_t mValueWidth = 2;
    std::map<std::string, uint16_t> mFields;  // id -> 1-based field number
    std::map<std::string, uint16_t> mTables;  // id -> 1-based field-array number
    // Counts field elements, not distinct ids, so it also sizes the list of field rectangles.
    uint16_t mFieldCount = 0;
    // Set once the bitmaps are read; sub-pages check their 0-based bitmap refs against it.
    uint16_t mBitmapCount = 0;
    // Kept in document order, the same order in which the block records are written, so an index
    // here is also a position in that list.
    std::vector<std::pair<uint16_t, uint32_t>> mBlocks;  // table number, sub-page of each <block>
    // 0-based number of the sub-page being compiled, compared with the subPage attribute of the
    // blocks.
    uint32_t mSubPageIndex = 0;
};

void ImageCompiler::IndexHome(const pugi::xml_node& home)
{
    // The field and table groups (1900, 1901, ...; 2000, 2001, ...) number on from each other.
    uint16_t n = 0;
    // The counter is not reset between groups: after a group of three fields, the first field of
    // the next group is number 4. If an id repeats, the later number replaces the earlier one in
    // the map, but both are counted.
    for (pugi::xml_node group : home.children("fields"))
        for (pugi::xml_node f : group.children("field"))
            mFields[f.attribute("id").value()] = ++n;
    mFieldCount = n;
    n = 0;
    for (pugi::xml_node group : home.children("tables"))
        for (pugi::xml_node t : group.children("table"))
            mTables[t.attribute("id").value()] = ++n;
}

// Appends a line record: x, y and length in the value width, then three packed bytes. The calling
// code picks the list it goes into by direction and grid flag.
bool ImageCompiler::Line(const pugi::xml_node& node, Bytes& out)
{
    uint32_t weight, pattern, startJoin, endJoin, colour;
    if (!Values(node, {"x", "y", "length"}, out) || !Byte(node, "weight", 15, weight, 2) ||
        !Byte(node, "pattern", 15, pattern, 0) || !Byte(node, "startJoin", 1, startJoin, 0) ||
        !Byte(node, "endJoin", 1, endJoin, 0) || !Byte(node, "colour", 0xFF, colour, 0))
        return false;
    // Both values are at most 15, so each fits a nibble: the default weight 2 with pattern 0 gives
    // 0x20.
    out.push_back(uint8_t((weight << 4) | pattern));
    // A clear bit asks for the join.
    out.push_back(uint8_t((startJoin ? 0 : 0x80) | (endJoin ? 0 : 0x08)));
    out.push_back(uint8_t(colour));
    return true;
}

bool ImageCompiler::Cp1252Text(const pugi::xml_node& node, const char* utf8, std::string& out)
{
    // The converter reports an unconvertible text by throwing; the exception is turned into an
    // ordinary failure so that it carries the element's place.
    try {
        out = zpConvertUtf8ToCp1252(utf8);
    } catch (...) {
        return Fail(node, "a text without a Windows-1252 form");
    }
    return true;
}

// Builds one text element: style of the first run, a flag byte, colour, length, then the bytes.
// Later runs are set off inside the text by a NUL and their style byte, so "ab" in style 3
// followed by "c" in style 5 is stored as style 3 and the bytes 61 62 00 05 63.
bool ImageCompiler::Text(const pugi::xml_node& node, Bytes& element)
{
    uint32_t style, align, decoration, colour;
    if (!Byte(node, "style", 254, style, 0) || !Byte(node, "align", 3, align, 0) ||
        !Byte(node, "decoration", 3, decoration, 0) || !Byte(node, "colour", 0xFF, colour, 0))
        return false;
    std::vector<std::pair<uint8_t, std::string>> runs;
    for (pugi::xml_node run : node.children("run")) {
        uint32_t s = 0;
        if (!Number(run, "style", 254, s))
            return false;
        std::string text;
        if (!Cp1252Text(run, run.text().get(), text))
            return false;
        runs.push_back({uint8_t(s), text});
    }
    // Without run children the element's own text is the single run, and its style attribute
    // applies. With runs that attribute is still range-checked but not stored. This also
    // guarantees that runs[0] exists below.
    if (runs.empty()) {
        std::string text;
        if (!Cp1252Text(node, node.text().get(), text))
            return false;
        runs.push_back({uint8_t(style), text});
    }
    Bytes text;
    for (size_t i = 0; i < runs.size(); ++i) {
        // A NUL inside a run would read as the start of the next run.
        if (runs[i].second.find('\0') != std::string::npos)
            return Fail(node, "a run holds a NUL");
        if (i > 0) {
            text.push_back(0);
            text.push_back(runs[i].first);
        }
        text.insert(text.end(), runs[i].second.begin(), runs[i].second.end());
    }
    if (text.size() > 0xFFFF)
        return Fail(node, "text longer than 65535 bytes");
    element.push_back(runs[0].first);
    // Align takes the top two bits, decoration the next two, and 0x08 marks a text with a single
    // run, that is, one without embedded style changes. Align 2 with decoration 1 and one run
    // gives 0x98.
    element.push_back(uint8_t((align << 6) | (decoration << 4) | (runs.size() == 1 ? 0x08 : 0)));
    element.push_back(uint8_t(colour));
    // Lengths from 1 to 255 take one byte. A zero byte announces a 16-bit length, so a text of 300
    // bytes writes 0 and then 300, and an empty text must take this long form too, as 0 and then a
    // 16-bit 0.
    if (!text.empty() && text.size() < 256) {
        element.push_back(uint8_t(text.size()));
    } else {
        element.push_back(0);
        tbEncode::Put16(element, uint16_t(text.size()));
    }
    element.insert(element.end(), text.begin(), text.end());
    return true;
}

// Sorts the children into one list per kind, then writes the lists in a fixed order, so the order
// of different kinds in the description does not matter while the order within a kind is kept. The
// texts themselves go to the shared texts buffer; out gets only their offset and rectangles.
bool ImageCompiler::SubPage(const pugi::xml_node& node, Bytes& out, Bytes& texts)
{
    std::vector<Bytes> vg, hg, vc, hc, inter, fills, bitmaps, fields, arrays;
    Bytes rects;
    std::vector<Bytes> textElements;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        std::string name = child.name();
        Bytes r;
        if (name == "vline" || name == "hline") {
            // The direction and the grid flag together select one of four lists; lines without the
            // attribute go to the non-grid ones.
            uint32_t grid = 0;
            if (!Number(child, "grid", 1, grid, false) || !Line(child, r))
                return false;
            (name == "vline" ? (grid ? vg : vc) : (grid ? hg : hc)).push_back(r);
        } else if (name == "intersection") {
            uint32_t kind;
            if (!Values(child, {"x", "y"}, r) || !Byte(child, "kind", 0xFF, kind, 197))
                return false;
            r.push_back(uint8_t(kind));
            inter.push_back(r);
        } else if (name == "fill") {
            uint32_t edges, tenths, colour;
            if (!Values(child, {"x", "y", "width", "height"}, r) || !Byte(child, "edges", 0xF0, edges, 0) ||
                !Byte(child, "tenths", 1, tenths, 0) || !Byte(child, "colour", 0xFF, colour, 5))
                return false;
            // The maximum of 0xF0 still lets through values such as 0x1F, so the low bits need
            // their own test. They must be clear because bit 0x08 carries the tenths flag: edges
            // 0x30 with tenths gives 0x38.
            if (edges & 0x0F)
                return Fail(child, "edges take only the bits 0x10 to 0x80");
            r.push_back(uint8_t(edges | (tenths ? 0x08 : 0)));
            r.push_back(uint8_t(colour));
            fills.push_back(r);
        } else if (name == "bitmap") {
            uint32_t ref = 0;
            if (!Values(child, {"x", "y"}, r) || !Number(child, "ref", 0xFFFF, ref))
                return false;
            // Refs are 0-based, so with two bitmaps only 0 and 1 are accepted.
            if (ref >= mBitmapCount)
                return Fail(child, "no bitmapData number " + std::to_string(ref));
            tbEncode::Put16(r, uint16_t(ref));
            bitmaps.push_back(r);
        } else if (name == "text") {
            Bytes element;
            if (!Values(child, {"x", "y", "width", "height"}, r) || !Text(child, element))
                return false;
            // Rectangles and elements are collected in step, so the nth rectangle belongs to the
            // nth text.
            rects.insert(rects.end(), r.begin(), r.end());
            textElements.push_back(element);
        } else if (name == "field" || name == "fieldArray") {
            uint16_t number = 0;
            if (!Ref(child, "ref", name == "field" ? mFields : mTables, name == "field" ? "field" : "table", number))
                return false;
            // A field keeps its 1-based number, but a field array is replaced by the position of
            // its block. The same variable can serve as input and output because the table is
            // passed by value.
            if (name == "fieldArray" && !BlockPosition(child, number, number))
                return false;
            tbEncode::Put16(r, number);
            (name == "field" ? fields : arrays).push_back(r);
        } else {
            return Fail(child, "unexpected element in <subPage>");
        }
    }
    // The record format has no tags between the lists, so their order is what tells them apart; an
    // empty list is written as well.
    for (auto* list : {&vg, &hg, &vc, &hc, &inter, &fills, &bitmaps}) {
        Bytes l = tbEncode::FixList(*list);
        out.insert(out.end(), l.begin(), l.end());
    }
    // One text group per sub-page: instance 0, the offset of its texts, the rectangles.
    if (textElements.empty()) {
        tbEncode::Put16(out, 0);
    } else {
        tbEncode::Put16(out, 1);
        tbEncode::Put16(out, 0);
        // The offset must be taken before this page's list is appended. If earlier sub-pages left
        // 40 bytes in texts, this group starts at 40.
        tbEncode::Put32(out, uint32_t(texts.size()));
        tbEncode::Put16(out, uint16_t(textElements.size()));
        out.insert(out.end(), rects.begin(), rects.end());
        Bytes list = tbEncode::VarList(textElements, 0);
        texts.insert(texts.end(), list.begin(), list.end());
    }
    for (auto* list : {&fields, &arrays}) {
        Bytes l = tbEncode::FixList(*list);
        out.insert(out.end(), l.begin(), l.end());
    }
    return true;
}

// Checks and encodes everything into local buffers first and appends to out only near the end.
// Navigation is derived last, so out may already hold blocks when that step returns false.
bool ImageCompiler::Compile(const pugi::xml_node& image, std::vector<tbImage::Block>& out)
{
    uint32_t set = 0, width = 2, imageWidth = 0, textFlag = 0;
    if (!Number(image, "set", 1, set, false) || !Number(image, "valueWidth", 2, width, false) ||
        !Number(image, "width", 0xFFFF, imageWidth, false) || !Number(image, "textFlag", 1, textFlag, false))
        return false;
    // Number checks only the upper limit here, so zero needs its own test.
    if (width == 0)
        return Fail(image, "valueWidth must be 1 or 2");
    mValueWidth = uint16_t(width);
    uint32_t resX = 100, resY = 100;
    if (image.attribute("resolution")) {
        // The numbers are read as 32-bit values so that one above 65535 is seen and refused
        // instead of being cut when stored in 16 bits.
        std::istringstream in(image.attribute("resolution").value());
        if (!(in >> resX >> resY) || resX == 0 || resY == 0 || resX > 0xFFFF || resY > 0xFFFF)
            return Fail(image, "resolution must be two numbers from 1 to 65535");
    }

    std::vector<Bytes> bitmaps;
    for (pugi::xml_node b : image.children("bitmapData")) {
        uint32_t dpi = 0, w = 0, h = 0;
        if (!Number(b, "dpi", 0xFFFF, dpi) || !Number(b, "width", 0xFFFF, w) || !Number(b, "height", 0xFFFF, h))
            return false;
        bool ok = false;
        Bytes rows = tbEncode::FromHex(b.text().get(), ok);
        if (!ok)
            return Fail(b, "bad hex bytes");
        // Rows are padded to whole 16-bit words: a width of 17 takes two words, so 4 bytes per row
        // and 12 bytes for a height of 3.
        if (rows.size() != size_t(h) * ((w + 15) / 16) * 2)
            return Fail(b, "the rows hold " + std::to_string(rows.size()) + " bytes, not height x row size");
        Bytes r;
        tbEncode::Put16(r, uint16_t(dpi));
        tbEncode::Put16(r, uint16_t(w));
        tbEncode::Put16(r, uint16_t(h));
        r.insert(r.end(), rows.begin(), rows.end());
        bitmaps.push_back(r);
    }
    mBitmapCount = uint16_t(bitmaps.size());

    std::vector<Bytes> subPages;
    Bytes texts, subPageInfo;
    uint16_t subPageCount = 0;
    // A first pass over the blocks, needed because sub-pages refer to block positions before the
    // block records are built. An unknown table is entered as 0 rather than skipped, so that later
    // positions do not shift; the block loop further down reports it.
    for (pugi::xml_node b : image.children("block")) {
        uint16_t number = 0;
        if (!RawNumber(b.attribute("table").value(), number)) {
            auto it = mTables.find(b.attribute("table").value());
            number = it == mTables.end() ? 0 : it->second;
        }
        mBlocks.emplace_back(number, b.attribute("subPage").as_uint(0));
    }
    for (pugi::xml_node s : image.children("subPage")) {
        // Set before SubPage runs, since BlockPosition prefers blocks of this sub-page.
        mSubPageIndex = subPageCount;
        uint32_t height = 0, kind = 0;
        if (!Number(s, "height", 0xFFFF, height) || !Number(s, "kind", 0xFFFF, kind, false))
            return false;
        tbEncode::Put16(subPageInfo, uint16_t(height));
        tbEncode::Put16(subPageInfo, uint16_t(kind));
        Bytes element;
        if (!SubPage(s, element, texts))
            return false;
        subPages.push_back(element);
        ++subPageCount;
    }

    Bytes info;
    // These header values are always 16 bits wide, whatever the value width. The sub-page count
    // follows them, then a height and kind pair for each sub-page, then the printed pages.
    for (uint32_t v : {4u, resX, resY, width, imageWidth, textFlag})
        tbEncode::Put16(info, uint16_t(v));
    tbEncode::Put16(info, subPageCount);
    info.insert(info.end(), subPageInfo.begin(), subPageInfo.end());
    std::vector<Bytes> pages;
    for (pugi::xml_node p : image.children("printedPage")) {
        uint32_t placement = 0, landscape = 0, v = 0;
        if (!Number(p, "placement", 0x3FFF, placement, false) || !Number(p, "landscape", 1, landscape, false))
            return false;
        Bytes r;
        // Placement is limited to 0x3FFF, which leaves bit 0x4000 free for the orientation:
        // placement 5 in landscape gives 0x4005.
        tbEncode::Put16(r, uint16_t(placement | (landscape ? 0x4000 : 0)));
        // Page measures are required and take 16 bits each, even when the value width is 1.
        for (const char* n : {"height", "width", "left", "top", "right", "bottom"}) {
            v = 0;
            if (!Number(p, n, 0xFFFF, v))
                return false;
            tbEncode::Put16(r, uint16_t(v));
        }
        pages.push_back(r);
    }
    Bytes pageList = tbEncode::FixList(pages);
    info.insert(info.end(), pageList.begin(), pageList.end());

    // One field rectangle per field of the form, in field order; fields without one stay zero.
    uint32_t fieldSize = 4u * width + 4;
    std::vector<Bytes> fieldImages(mFieldCount, Bytes(fieldSize, 0));
    for (Bytes& r : fieldImages)
        r[fieldSize - 1] = 4;
    for (pugi::xml_node f : image.children("fieldImage")) {
        uint16_t number = 0;
        uint32_t style, flags, value, align;
        Bytes r;
        if (!Ref(f, "field", mFields, "field", number) || !Values(f, {"x", "y", "width", "height"}, r) ||
            !Byte(f, "style", 254, style, 0) || !Byte(f, "flags", 3, flags, 0) || !Byte(f, "value", 0xFF, value, 0) ||
            !Byte(f, "align", 4, align, 4))
            return false;
        for (uint32_t b : {style, flags, value, align})
            r.push_back(uint8_t(b));
        fieldImages[number - 1] = r;
    }

    std::vector<Bytes> blocks;
    for (pugi::xml_node b : image.children("block")) {
        uint16_t array = 0;
        uint32_t first, last, stacked, dynamic, grid, subPage;
        Bytes r;
        // The gap is optional and written as zero when absent, so every block record has the same
        // length.
        if (!Ref(b, "table", mTables, "table", array) || !Values(b, {"x", "y", "width", "height"}, r) ||
            !Value(b, "gap", r, false) || !Byte(b, "first", 0xFFFF, first, 1) || !Byte(b, "last", 0xFFFF, last, 1) ||
            !Byte(b, "stacked", 1, stacked, 1) || !Byte(b, "dynamic", 1, dynamic, 0) || !Byte(b, "grid", 1, grid, 0) ||
            !Byte(b, "subPage", 0xFF, subPage, 0))
            return false;
        tbEncode::Put16(r, array);
        tbEncode::Put16(r, uint16_t(first));
        tbEncode::Put16(r, uint16_t(last));
        // Stacked is bit 0, dynamic bit 1 and grid bit 2. A block without these attributes gets 1,
        // and one with grid set gets 5.
        r.push_back(uint8_t(stacked | (dynamic << 1) | (grid << 2)));
        r.push_back(uint8_t(subPage));
        blocks.push_back(r);
    }

    std::vector<Bytes> dynTables;
    for (pugi::xml_node d : image.children("dynTable")) {
        uint16_t array = 0;
        Bytes r;
        if (!Ref(d, "table", mTables, "table", array) || !Values(d, {"x", "y", "width", "rowHeight", "header"}, r))
            return false;
        tbEncode::Put16(r, array);
        dynTables.push_back(r);
    }

    // Catches misspelt elements, which the loops above pass over because they ask for children by
    // name. White space and comments are not element nodes and are let through.
    for (pugi::xml_node child : image.children()) {
        static const char* const kKnown[] = {"subPage", "printedPage", "fieldImage", "block", "dynTable", "bitmapData",
                                             "navigation"};
        bool known = false;
        for (const char* k : kKnown)
            known = known || std::string(child.name()) == k;
        if (child.type() == pugi::node_element && !known)
            return Fail(child, "unexpected element in <image>");
    }

    // The set number, 0 or 1, is added to each base number, so the info block is 9125 for set 0
    // and 9126 for set 1, and the two sets never share a number.
    uint16_t s = uint16_t(set);
    out.push_back({uint16_t(9100 + s), tbEncode::VarList(bitmaps, 1)});
    out.push_back({uint16_t(9105 + s), tbEncode::FixList(fieldImages)});
    out.push_back({uint16_t(9110 + s), tbEncode::FixList(blocks)});
    // With no text on any sub-page the block still holds a 16-bit zero rather than no bytes at
    // all.
    if (texts.empty())
        tbEncode::Put16(texts, 0);
    out.push_back({uint16_t(9115 + s), texts});
    out.push_back({uint16_t(9120 + s), tbEncode::VarList(subPages, 1)});
    out.push_back({uint16_t(9125 + s), info});
    // Written as an empty list in every case; no element of the description feeds it.
    out.push_back({uint16_t(9130 + s), tbEncode::FixList(std::vector<Bytes>{})});
    out.push_back({uint16_t(9135 + s), tbEncode::FixList(dynTables)});
    // The element's presence alone asks for this block. Derive gets the whole image and the form's
    // home node, not just the navigation element.
    if (image.child("navigation")) {
        Bytes navigation;
        if (!tbNavigation::Derive(image, mHome, navigation, mMessage))
            return false;
        out.push_back({uint16_t(9140 + s), navigation});
    }
    return true;
}

}  // namespace

// Each call builds a new compiler, so numbering, block positions and value width never carry over
// from one image to the next.
bool tbImage::Compile(const pugi::xml_node& image, const pugi::xml_node& home, std::vector<Block>& out,
                      std::string& message)
{
    ImageCompiler compiler(home, message);
    return compiler.Compile(image, out);
}
