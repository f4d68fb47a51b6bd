// Encoding the grid attribute blocks.
#include "Tools/TemplateBuilder/TemplateGridBlocks.h"

#include <pugixml.hpp>

#include "Tools/TemplateBuilder/TemplateAttributeBlocks.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

using tbEncode::Bytes;

// Turns one grid attribute node into the bytes of its block. Encode picks Tables, Columns or Bands
// by the node's name; each walks its child elements, builds one record per child through Key,
// Version and Id, and packs the records into a list at the end. The first failed read stops the
// walk with false and the reason in message, which the caller owns; out is assigned only once the
// children have been read without error.
struct Encoder {
    std::string& message;

    bool Number(const pugi::xml_node& node, const char* name, uint32_t max, uint32_t& out, bool required = false)
    {
        return tbAttributeBlocks::ReadNumber(node, name, max, out, required, message);
    }

    // The key of an entry: attribute name, ascending.
    bool Key(const pugi::xml_node& node, const char* name, bool first, uint32_t& last, Bytes& e)
    {
        uint32_t key = 0;
        if (!Number(node, name, 0xFFFF, key, true))
            return false;
        // The first flag lets the opening entry have key 0 although last also starts at 0. After
        // that a key must be strictly greater, so 3, 3 fails just as 3, 2 does.
        if (!first && key <= last)
            return tbAttributeBlocks::FailAt(node, std::string(name) + " numbers must ascend", message);
        last = key;
        tbEncode::Put16(e, uint16_t(key));
        return true;
    }

    bool Version(const pugi::xml_node& node, Bytes& e)
    {
        // The default stays in place when the node has no version attribute, so such an entry
        // stores 1.
        uint32_t version = 1;
        if (!Number(node, "version", 0xFF, version))
            return false;
        e.push_back(uint8_t(version));
        return true;
    }

    bool Id(const pugi::xml_node& node, const char* name, Bytes& e)
    {
        std::string id = node.attribute(name).value();
        // An absent attribute reads as an empty string and passes; only ids over 8 characters are
        // refused, before FixedID gives them their fixed width.
        if (id.size() > 8)
            return tbAttributeBlocks::FailAt(node, std::string(name) + " is longer than 8 characters", message);
        Bytes b = tbEncode::FixedID(id);
        e.insert(e.end(), b.begin(), b.end());
        return true;
    }

    bool Tables(const pugi::xml_node& node, Bytes& out)
    {
        std::vector<Bytes> records;
        uint32_t last = 0;
        for (pugi::xml_node table : node.children("table")) {
            Bytes r;
            if (!Key(table, "number", records.empty(), last, r) || !Version(table, r) || !Id(table, "statement", r))
                return false;
            records.push_back(r);
        }
        // The records share one layout of number, version and statement id, so a fixed-size list
        // can hold them; a field of varying length would need VarList, as in Columns.
        out = tbEncode::FixList(records);
        return true;
    }

    bool Columns(const pugi::xml_node& node, Bytes& out)
    {
        std::vector<Bytes> entries;
        uint32_t last = 0;
        for (pugi::xml_node entry : node.children("entry")) {
            Bytes e;
            if (!Key(entry, "field", entries.empty(), last, e) || !Version(entry, e))
                return false;
            // The order of these names is the order of the ids in the stored entry, so it is part
            // of the format.
            for (const char* name : {"total", "statementColumn", "statementTotal"})
                if (!Id(entry, name, e))
                    return false;
            Bytes title = tbEncode::String(entry.attribute("title").value());
            e.insert(e.end(), title.begin(), title.end());
            uint32_t style = 0, align = 0, valuePlacement = 1, titlePlacement = 1, wrap = 0, flags = 0;
            if (!Number(entry, "titleStyle", 0xFFFF, style) || !Number(entry, "titleAlign", 0xFFFF, align) ||
                !Number(entry, "valuePlacement", 0xFF, valuePlacement) ||
                !Number(entry, "titlePlacement", 0xFF, titlePlacement) || !Number(entry, "wrap", 1, wrap))
                return false;
            // The flags byte starts as wrap and a flags attribute then replaces it whole: wrap="1"
            // alone stores 1, while wrap="1" flags="4" stores 4. Reading flags before this line
            // would lose it.
            flags = wrap;
            if (!Number(entry, "flags", 0xFF, flags))
                return false;
            tbEncode::Put16(e, uint16_t(style));
            tbEncode::Put16(e, uint16_t(align));
            e.push_back(uint8_t(valuePlacement));
            e.push_back(uint8_t(titlePlacement));
            e.push_back(uint8_t(flags));
            entries.push_back(e);
        }
        // Titles differ in length, so the entries do too.
        out = tbEncode::VarList(entries, 4);
        return true;
    }

    bool Bands(const pugi::xml_node& node, Bytes& out)
    {
        std::vector<Bytes> records;
        uint32_t last = 0;
        for (pugi::xml_node entry : node.children("entry")) {
            Bytes r;
            uint32_t top = 0, bottom = 0, placement = 1;
            if (!Key(entry, "field", records.empty(), last, r) || !Version(entry, r) ||
                !Number(entry, "top", 0xFFFF, top) || !Number(entry, "bottom", 0xFFFF, bottom) ||
                !Number(entry, "placement", 0xFF, placement))
                return false;
            // Top and bottom are stored as given; their order is not checked against each other.
            tbEncode::Put16(r, uint16_t(top));
            tbEncode::Put16(r, uint16_t(bottom));
            r.push_back(uint8_t(placement));
            records.push_back(r);
        }
        out = tbEncode::FixList(records);
        return true;
    }
};

}  // namespace

namespace tbGridBlocks {

bool Encode(const pugi::xml_node& node, std::vector<uint8_t>& out, std::string& message, bool& handled)
{
    const std::string kind = node.name();
    Encoder encoder{message};
    // Set before the dispatch, so a known kind with bad contents returns false with handled true.
    // An unknown kind returns true with handled false, so the caller has to look at both.
    handled = true;
    if (kind == "gridTables")
        return encoder.Tables(node, out);
    if (kind == "gridColumns")
        return encoder.Columns(node, out);
    if (kind == "gridColumnBands")
        return encoder.Bands(node, out);
    handled = false;
    return true;
}

}  // namespace tbGridBlocks
