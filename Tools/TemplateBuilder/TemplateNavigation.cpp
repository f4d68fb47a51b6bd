// Deriving the navigation attribute from a form image's geometry.
#include "Tools/TemplateBuilder/TemplateNavigation.h"

#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "Tools/TemplateBuilder/TemplateAttributeBlocks.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

using tbEncode::Bytes;

// The tab order's field number for an entry that stands for a table.
constexpr uint32_t kTableEntry = 65000;

// The place of a field image: relative to the sub-page for a plain field, to the block for a table
// column.
struct Box {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// One reachable spot on the form. y1 counts the heights of all sub-pages above it, y0 leaves out
// those of kind 1. right is inclusive. A plain field has element 0; table cells count from 1.
struct NavEntry {
    int32_t left = 0, right = 0, y1 = 0, y0 = 0;
    bool absent = false, array = false;
    int8_t link = 0;
    uint16_t field = 0, element = 0, tableField = 0, rowValue = 0;
    uint8_t rowsVisible = 0;
};

// The table's columns as an inclusive range of field numbers. A first of 0 stands for no columns,
// since the loops over the range stop at field 0.
struct Table {
    uint16_t first = 0, last = 0;
};

// The constructor reads numbering and tab order from the home, Run turns the image's geometry into
// mEntries, Extras adjusts them from <navigation>, and Encode sorts and writes them. Entries and
// regions are only ever appended, so an object serves for a single Run.
class Deriver {
public:
    Deriver(const pugi::xml_node& home, std::string& message) : mMessage(message)
    {
        // Fields are numbered from 1 in document order, and these numbers go into the output;
        // reordering <field> elements in the home changes the result.
        uint16_t n = 0;
        for (pugi::xml_node f : home.child("fields").children("field"))
            mFields[f.attribute("id").value()] = ++n;
        n = 0;
        for (pugi::xml_node t : home.child("tables").children("table"))
            mTables[t.attribute("id").value()] = {++n, Table{uint16_t(t.attribute("first").as_uint()),
                                                             uint16_t(t.attribute("last").as_uint())}};
        if (pugi::xml_node order = home.child("tabOrder")) {
            mOrdered = true;
            std::vector<uint16_t> firstColumns;
            for (pugi::xml_node t : order.children("tableOrder")) {
                std::istringstream columns(t.text().get());
                uint32_t first = 0;
                columns >> first;
                // Pushed even when the text held no number (first is then 0), so that the index in
                // this list stays the place that the entries refer to.
                firstColumns.push_back(uint16_t(first));
            }
            // A table entry (field 65000) names its place in the table orders,
            // as the field iterator reads it; the table is the one holding
            // that order's first column.
            for (pugi::xml_node e : order.children("entry")) {
                if (e.attribute("field").as_uint() != kTableEntry) {
                    mOrderedFields.insert(uint16_t(e.attribute("field").as_uint()));
                    continue;
                }
                const uint32_t place = e.attribute("table").as_uint();
                if (place >= firstColumns.size())
                    continue;
                // For example, an order "12 13 11" gives first column 12, which selects the table
                // whose fields run from 11 to 13. The set keeps the table's own number, not its
                // field number.
                for (const auto& [id, t] : mTables)
                    if (t.second.first <= firstColumns[place] && firstColumns[place] <= t.second.last)
                        mOrderedTables.insert(t.first);
            }
        }
    }

    // Fails on an unknown field image, a block on a sub-page that does not exist, or a bad
    // <navigation> child. out is written only at the end, so it is unchanged on failure.
    bool Run(const pugi::xml_node& image, const pugi::xml_node& nav, Bytes& out)
    {
        for (pugi::xml_node f : image.children("fieldImage")) {
            auto it = mFields.find(f.attribute("field").value());
            if (it == mFields.end())
                return tbAttributeBlocks::FailAt(f, "unknown field", mMessage);
            mImages[it->second] = Box{f.attribute("x").as_int(), f.attribute("y").as_int(),
                                      f.attribute("width").as_int(), f.attribute("height").as_int()};
        }
        // Columns of tables are kept out of the plain-field pass; they get their entries from the
        // blocks below, one for each row shown.
        std::set<uint16_t> tableFields;
        for (const auto& [id, t] : mTables)
            for (uint32_t f = t.second.first; f <= t.second.last && f != 0; ++f)
                tableFields.insert(uint16_t(f));
        // Two running heights. With sub-pages of height 100, 50 (kind 1) and 200, offsets1 becomes
        // 0, 100, 150 and offsets0 becomes 0, 100, 100.
        int32_t offset1 = 0, offset0 = 0;
        uint32_t index = 0;
        std::vector<int32_t> offsets1, offsets0;
        std::vector<bool> hidden;
        for (pugi::xml_node s : image.children("subPage")) {
            const int32_t height = s.attribute("height").as_int();
            const bool kind1 = s.attribute("kind").as_uint() == 1;
            offsets1.push_back(offset1);
            offsets0.push_back(offset0);
            hidden.push_back(kind1);
            for (pugi::xml_node child : s.children()) {
                const std::string name = child.name();
                if (name == "field") {
                    auto it = mFields.find(child.attribute("ref").value());
                    // Unlike an unknown field image, an unknown ref here is passed over without a
                    // message, as are table columns, fields without an image and fields outside
                    // the tab order.
                    if (it == mFields.end() || tableFields.count(it->second) || !mImages.count(it->second) ||
                        (mOrdered && !mOrderedFields.count(it->second)))
                        continue;
                    const Box b = mImages[it->second];
                    if (b.width <= 0 || b.height <= 0)
                        continue;
                    NavEntry e;
                    e.left = b.x;
                    // Inclusive edge: x 10 and width 5 give right 14.
                    e.right = b.x + b.width - 1;
                    e.y1 = offset1 + b.y;
                    e.y0 = offset0 + b.y;
                    e.absent = kind1;
                    e.field = it->second;
                    mEntries.push_back(e);
                }
            }
            offset1 += height;
            // A kind 1 sub-page takes no room in the second measure, so the next sub-page starts
            // at the same offsets0 value.
            if (!kind1)
                offset0 += height;
            ++index;
        }
        for (pugi::xml_node b : image.children("block")) {
            auto it = mTables.find(b.attribute("table").value());
            // Skipped blocks are not checked further; a bad subPage number is an error only for a
            // block that would yield entries.
            if (it == mTables.end() || b.attribute("grid").as_uint() == 1 ||
                (mOrdered && !mOrderedTables.count(it->second.first)))
                continue;
            const uint32_t sub = b.attribute("subPage").as_uint();
            if (sub >= offsets1.size())
                return tbAttributeBlocks::FailAt(b, "no such sub-page", mMessage);
            const Table t = it->second.second;
            // Both default to 1, so a block that names no rows shows one.
            const int32_t first = b.attribute("first").as_int(1), last = b.attribute("last").as_int(1);
            const bool stacked = b.attribute("stacked").as_uint(1) == 1;
            const bool dynamic = b.attribute("dynamic").as_uint() == 1;
            const int32_t gap = b.attribute("gap").as_int();
            for (uint32_t f = t.first; f <= t.last && f != 0; ++f) {
                if (!mImages.count(uint16_t(f)))
                    continue;
                const Box img = mImages[uint16_t(f)];
                if (img.width <= 0 || img.height <= 0)
                    continue;
                // element restarts at 1 in each block while rowValue follows the block's rows:
                // first 3 and last 5 give elements 1, 2, 3 with row values 3, 4, 5. A last below
                // first yields no entries.
                for (int32_t k = 0; k <= last - first; ++k) {
                    NavEntry e;
                    int32_t x = b.attribute("x").as_int() + img.x, y = b.attribute("y").as_int() + img.y;
                    // The step is this column's own image size plus the gap: height 12 and gap 2
                    // put stacked rows at y, y + 14 and y + 28. Otherwise the copies run to the
                    // right by width.
                    if (stacked)
                        y += k * (img.height + gap);
                    else
                        x += k * (img.width + gap);
                    e.left = x;
                    e.right = x + img.width - 1;
                    e.y1 = offsets1[sub] + y;
                    e.y0 = offsets0[sub] + y;
                    e.absent = hidden[sub];
                    e.array = true;
                    e.field = uint16_t(f);
                    e.element = uint16_t(k + 1);
                    // The output names a table by the field number of its first column.
                    e.tableField = t.first;
                    e.rowValue = uint16_t(first + k);
                    e.rowsVisible = dynamic ? uint8_t(last - first + 1) : 0;
                    mEntries.push_back(e);
                }
            }
        }
        // Has to follow both passes, because Find searches the finished entries, and precede
        // Encode, which fixes their order and numbers.
        if (nav && !Extras(image, nav, offsets1, offsets0))
            return false;
        Encode(out);
        return true;
    }

private:
    // Finds the entry by field and element; without element= it looks for element 0, a plain
    // field. If several match, the first one created is returned. The pointer leads into mEntries
    // and holds only until that vector grows or is sorted. On null the message has been reported.
    NavEntry* Find(const pugi::xml_node& node)
    {
        auto it = mFields.find(node.attribute("field").value());
        if (it == mFields.end()) {
            tbAttributeBlocks::FailAt(node, "unknown field", mMessage);
            return nullptr;
        }
        const uint16_t element = uint16_t(node.attribute("element").as_uint());
        for (NavEntry& e : mEntries)
            if (e.field == it->second && e.element == element)
                return &e;
        tbAttributeBlocks::FailAt(node, "the field has no entry there", mMessage);
        return nullptr;
    }

    bool Extras(const pugi::xml_node& image, const pugi::xml_node& nav, const std::vector<int32_t>& offsets1,
                const std::vector<int32_t>& offsets0)
    {
        for (pugi::xml_node child : nav.children()) {
            // Comments and stray text between the elements are not errors.
            if (child.type() != pugi::node_element)
                continue;
            const std::string name = child.name();
            if (name == "absent") {
                NavEntry* e = Find(child);
                if (!e)
                    return false;
                e->absent = true;
            } else if (name == "link") {
                NavEntry* e = Find(child);
                if (!e)
                    return false;
                e->link = int8_t(child.attribute("value").as_int());
            } else if (name == "region") {
                auto it = mTables.find(child.attribute("table").value());
                pugi::xml_node block;
                // The table's first block in document order gives the region, including a grid
                // block that Run makes no entries for.
                for (pugi::xml_node b : image.children("block"))
                    if (std::string(b.attribute("table").value()) == child.attribute("table").value()) {
                        block = b;
                        break;
                    }
                if (it == mTables.end() || !block)
                    return tbAttributeBlocks::FailAt(child, "no block of that table", mMessage);
                const uint32_t sub = block.attribute("subPage").as_uint();
                if (sub >= offsets1.size())
                    return tbAttributeBlocks::FailAt(child, "no such sub-page", mMessage);
                const int32_t x = block.attribute("x").as_int(), y = block.attribute("y").as_int();
                const int32_t w = block.attribute("width").as_int(), h = block.attribute("height").as_int();
                // The values follow the member order of RegionBox. Right and bottom are position
                // plus size, without the minus 1 used for an entry's right edge.
                mRegions.push_back({x, x + w, offsets1[sub] + y, offsets0[sub] + y, offsets1[sub] + y + h,
                                    offsets0[sub] + y + h, it->second.second.first});
            } else {
                return tbAttributeBlocks::FailAt(child, "unexpected element in <navigation>", mMessage);
            }
        }
        return true;
    }

    // Record numbers in the output are positions after sorting, so sorting comes first and every
    // cross-reference is worked out from the sorted list.
    void Encode(Bytes& out)
    {
        // Top to bottom, then left to right. Grouping into rows below relies on equal y1 values
        // being adjacent; entries at the same spot keep the order in which they were created.
        std::stable_sort(mEntries.begin(), mEntries.end(), [](const NavEntry& a, const NavEntry& b) {
            return a.y1 != b.y1 ? a.y1 < b.y1 : a.left < b.left;
        });
        struct Row {
            int32_t y1, y0;
            bool absent;
            uint16_t first;
        };
        std::vector<Row> rows;
        std::vector<uint16_t> rowOf(mEntries.size());
        for (size_t i = 0; i < mEntries.size(); ++i) {
            const NavEntry& e = mEntries[i];
            // A row starts as absent and is combined with each of its entries, so it stays absent
            // only if all of them are. first is the index of its leftmost entry.
            if (rows.empty() || rows.back().y1 != e.y1)
                rows.push_back({e.y1, e.y0, true, uint16_t(i)});
            rows.back().absent = rows.back().absent && e.absent;
            rowOf[i] = uint16_t(rows.size() - 1);
        }
        std::vector<std::pair<uint16_t, uint16_t>> fieldMap;
        std::vector<std::pair<std::pair<uint16_t, uint16_t>, uint16_t>> arrayOrder;
        for (size_t i = 0; i < mEntries.size(); ++i) {
            if (mEntries[i].array)
                arrayOrder.push_back({{mEntries[i].field, mEntries[i].element}, uint16_t(i)});
            else
                fieldMap.push_back({mEntries[i].field, uint16_t(i)});
        }
        // The pairs sort by field number, and array entries then by element; the entry index comes
        // last and settles ties.
        std::sort(fieldMap.begin(), fieldMap.end());
        std::sort(arrayOrder.begin(), arrayOrder.end());
        // The reverse of arrayOrder: if entry 4 is third there, arrayRecord[4] is 2. Section 1
        // points to entries, and section 3 points back through this.
        std::vector<uint16_t> arrayRecord(mEntries.size(), 0);
        for (size_t k = 0; k < arrayOrder.size(); ++k)
            arrayRecord[arrayOrder[k].second] = uint16_t(k);

        // In order: plain fields, array cells, rows, entries, regions. The counts and offsets in
        // the header follow the same order, so a change here must be made there too.
        Bytes sections[5];
        for (const auto& [field, entry] : fieldMap) {
            tbEncode::Put16(sections[0], field);
            tbEncode::Put16(sections[0], entry);
        }
        for (const auto& [key, entry] : arrayOrder) {
            const NavEntry& e = mEntries[entry];
            for (uint16_t v : {e.field, e.element, e.tableField, e.rowValue})
                tbEncode::Put16(sections[1], v);
            sections[1].push_back(e.rowsVisible);
            sections[1].push_back(0);
            tbEncode::Put16(sections[1], entry);
        }
        for (const Row& r : rows) {
            // Coordinates are cut to their low 16 bits; a negative one goes out in two's
            // complement.
            tbEncode::Put16(sections[2], uint16_t(r.y1));
            tbEncode::Put16(sections[2], uint16_t(r.y0));
            tbEncode::Put16(sections[2], r.absent ? 0x8000 : 0);
            tbEncode::Put16(sections[2], r.first);
        }
        int32_t leftX = 0, rightX = 0, lowest = 0, highest1 = 0, highest0 = 0;
        for (size_t i = 0; i < mEntries.size(); ++i) {
            const NavEntry& e = mEntries[i];
            // The first entry sets both limits, so the initial 0 does not count as a coordinate.
            leftX = i == 0 ? e.left : std::min(leftX, e.left);
            rightX = i == 0 ? e.right : std::max(rightX, e.right);
            tbEncode::Put16(sections[3], uint16_t(e.left));
            tbEncode::Put16(sections[3], uint16_t(e.right));
            // A plain field gives 1, an array cell 6, and absent adds 8, so an absent array cell
            // is 14.
            sections[3].push_back(uint8_t((e.array ? 2 | 4 : 1) | (e.absent ? 8 : 0)));
            sections[3].push_back(uint8_t(e.link));
            tbEncode::Put16(sections[3], rowOf[i]);
            // The meaning of the last word depends on the flags: the record number in section 1
            // for an array cell, the field number for a plain field.
            tbEncode::Put16(sections[3], e.array ? arrayRecord[i] : e.field);
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            lowest = i == 0 ? rows[i].y1 : std::min(lowest, rows[i].y1);
            highest1 = std::max(highest1, rows[i].y1);
            // Absent rows do not count towards the height in the second measure; with no other
            // rows it stays 0.
            if (!rows[i].absent)
                highest0 = std::max(highest0, rows[i].y0);
        }
        for (const auto& g : mRegions) {
            for (int32_t v : {g.left, g.right, g.top1, g.top0, g.bottom1, g.bottom0})
                tbEncode::Put16(sections[4], uint16_t(v));
            tbEncode::Put16(sections[4], g.tableField);
        }
        out.clear();
        tbEncode::Put16(out, 0);
        tbEncode::Put16(out, 2);
        for (int32_t v : {leftX, rightX, lowest, highest1, highest0})
            tbEncode::Put16(out, uint16_t(v));
        const size_t counts[5] = {fieldMap.size(), arrayOrder.size(), rows.size(), mEntries.size(), mRegions.size()};
        for (size_t c : counts)
            tbEncode::Put16(out, uint16_t(c));
        // The header's size: two words (4 bytes), five extents (10), five counts (10) and five
        // 32-bit offsets (20). Any new header field must raise it. With three plain fields of 4
        // bytes each, section 1 starts at 56; an empty section shares its offset with the next
        // one.
        uint32_t offset = 44;
        for (const Bytes& s : sections) {
            tbEncode::Put32(out, offset);
            offset += uint32_t(s.size());
        }
        for (const Bytes& s : sections)
            out.insert(out.end(), s.begin(), s.end());
    }

    // Filled by position in Extras, so the member order matters there.
    struct RegionBox {
        int32_t left, right, top1, top0, bottom1, bottom0;
        uint16_t tableField;
    };

    // Refers to the caller's string, which must outlive this object.
    std::string& mMessage;
    std::map<std::string, uint16_t> mFields;
    // By table id: the table's number, counted from 1 and used only to match the tab order, and
    // its column range.
    std::map<std::string, std::pair<uint16_t, Table>> mTables;
    // Keyed by field number; if a field has several images, the last one read counts.
    std::map<uint16_t, Box> mImages;
    // With a tab-order attribute, only its fields and tables are reached.
    bool mOrdered = false;
    std::set<uint16_t> mOrderedFields, mOrderedTables;
    std::vector<NavEntry> mEntries;
    std::vector<RegionBox> mRegions;
};

}  // namespace

namespace tbNavigation {

// An image without <navigation> passes an empty node, which makes Run skip the adjustments and
// derive everything from the geometry.
bool Derive(const pugi::xml_node& image, const pugi::xml_node& home, std::vector<uint8_t>& out, std::string& message)
{
    Deriver deriver(home, message);
    return deriver.Run(image, image.child("navigation"), out);
}

}  // namespace tbNavigation
