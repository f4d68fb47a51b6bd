// Instance values written to MeF XML and read back, with the path checks.

#include "Src/QKN/DataModel/src/MefUtilities.h"

#include <pugixml.hpp>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "Src/QKN/CalcEngine/src/QKNConstants.h"
#include "Src/QKN/DataModel/src/InstancePath.h"
#include "Src/QKN/DataModel/src/LargePages.h"
#include "Src/QKN/DataModel/src/QknException.h"
#include "Src/QKN/DataModel/src/QknMessages.h"
#include "System/XML/src/XmlDepth.h"

namespace qkn {
namespace MefUtilities {

namespace {

const char UUID_ATTRIBUTE[] = "uuid";

// While a large read or write runs on a thread, pugixml's blocks made on that thread come
// from its arena, which gives them back all at once when it ends (its document goes before
// it); every other block is made and freed by the functions pugixml had before (the C
// library's unless its user set others). Only its own document is made in that time, and
// one inside another keeps the outer arena.
thread_local data::LargePageArena* xmlArena = nullptr;
std::atomic<pugi::allocation_function> previousAllocate{nullptr};
std::atomic<pugi::deallocation_function> previousDeallocate{nullptr};

void* ArenaAllocate(size_t size)
{
    if (xmlArena != nullptr)
        if (void* block = xmlArena->Allocate(size))
            return block;
    return previousAllocate.load(std::memory_order_acquire)(size);
}

void ArenaDeallocate(void* block)
{
    if (xmlArena != nullptr && xmlArena->Owns(block))
        return;
    previousDeallocate.load(std::memory_order_acquire)(block);
}

class ArenaScope {
public:
    explicit ArenaScope(XmlMemory memory)
    {
        if (memory != XmlMemory::LargePages || xmlArena != nullptr)
            return;
        static std::once_flag hooked;
        std::call_once(hooked, [] {
            previousAllocate.store(pugi::get_memory_allocation_function(), std::memory_order_release);
            previousDeallocate.store(pugi::get_memory_deallocation_function(), std::memory_order_release);
            pugi::set_memory_management_functions(ArenaAllocate, ArenaDeallocate);
        });
        arena = std::make_unique<data::LargePageArena>();
        xmlArena = arena.get();
    }
    ArenaScope(const ArenaScope&) = delete;
    ArenaScope& operator=(const ArenaScope&) = delete;
    ~ArenaScope()
    {
        if (arena)
            xmlArena = nullptr;
    }

private:
    std::unique_ptr<data::LargePageArena> arena;
};

// The paths of the values a large write on this thread wrote, in its document's order, for the read that
// follows it (a host writes a whole employer, then reads it back): a read whose next path has
// the same text shares it instead of copying it into fresh memory, some hundred megabytes at
// 60,000 employees. Only a source of equal texts, so a read's values are the same with or
// without it. Invalidation: any read takes it (and drops it when done), matched only when it
// reads the very text that write returned; the next large write replaces it.
struct WrittenPaths {
    const char* text = nullptr;
    size_t size = 0;
    std::vector<data::PathText> paths;
};
thread_local WrittenPaths lastWritten;

// The code point of the UTF-8 sequence at text[at], advancing at; -1 for a bad sequence.
long NextCodePoint(std::string_view text, size_t& at)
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

// UTF-8 made only of characters an XML 1.0 document may hold.
bool IsXmlText(std::string_view text)
{
    for (size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) >= 0x20 && static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const long cp = NextCodePoint(text, at);
        if (cp < 0 || (cp < 0x20 && cp != 0x09 && cp != 0x0A && cp != 0x0D) || cp == 0xFFFE || cp == 0xFFFF)
            return false;
    }
    return true;
}

// An ASCII XML name without a namespace prefix, as MeF element and attribute names are.
bool IsXmlName(std::string_view name)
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

// The first two pieces SplitAtAnyOf(text, separators) gives and how many it gives (2 for more),
// as views into text: the writer takes every path apart without making a string of it.
struct FirstPieces {
    std::string_view first;
    std::string_view second;
    size_t count = 0;
};

// Found with the separators told by a test (no table built at every call) and no scan past
// the second piece: the writer splits each value's path and every step of it.
template <class IsSeparator>
FirstPieces SplitFirstTwo(std::string_view text, IsSeparator isSeparator)
{
    FirstPieces pieces;
    ForEachPieceWhile(text, isSeparator, [&](std::string_view piece) {
        (pieces.count++ == 0 ? pieces.first : pieces.second) = piece;
        return pieces.count < 2;
    });
    return pieces;
}

constexpr auto IS_BRACKET = [](char c) { return c == '[' || c == ']'; };
constexpr auto IS_ATTRIBUTE_MARKER = [](char c) { return c == '@'; };

// Why a value cannot be written, or empty when it can.
std::string CheckWritable(std::string_view elementPath, const FirstPieces& pieces, std::string_view value)
{
    std::string fault;
    ForEachPiece(elementPath, data::PATH_SEPARATOR, [&](std::string_view step) {
        if (step.empty() || !fault.empty())
            return;
        const FirstPieces parts = SplitFirstTwo(step, IS_BRACKET);
        if (parts.count == 0 || !IsXmlName(parts.first))
            fault = "the step '" + std::string(step) + "' is not an element name";
        else if (parts.count > 1 && !IsXmlText(parts.second))
            fault = "the uuid of the step '" + std::string(step) + "' is not XML text";
    });
    if (!fault.empty())
        return fault;
    if (pieces.count > 1 && !IsXmlName(pieces.second))
        return "the attribute name '" + std::string(pieces.second) + "' is not an XML name";
    if (!IsXmlText(value))
        return "the value is not XML text";
    return std::string();
}

// The elements with a uuid that one document's writing made, by parent, name and uuid: an
// element found among thousands of siblings (the W-2s of an employer) is a look-up, not a walk.
// Open addressing over the keys' own texts (views into the values' paths, which outlive the
// writing), so a look-up makes no key. A value that sets a uuid attribute changes which element
// a step names, so from then on the document's steps walk the siblings (MeF paths set none).
class ChildIndex {
public:
    // An element as the index keeps it: a pugixml node's address, or a flat document's element
    // number plus one; zero is none.
    using Handle = uintptr_t;

    bool InUse() const noexcept { return inUse; }
    void StopUsing() noexcept { inUse = false; }

    Handle Find(Handle parent, std::string_view name, std::string_view uuid, size_t hash) const
    {
        if (slots.empty())
            return 0;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots[at];
            if (slot.child == 0)
                return 0;
            if (slot.hash == hash && slot.parent == parent && slot.name == name && slot.uuid == uuid)
                return slot.child;
        }
    }

    void Add(Handle parent, std::string_view name, std::string_view uuid, size_t hash, Handle child)
    {
        if ((used + 1) * 2 > slots.size())
            Grow();
        Place(Slot{hash, parent, name, uuid, child});
        ++used;
    }

    static size_t Hash(Handle parent, std::string_view name, std::string_view uuid)
    {
        const std::hash<std::string_view> text;
        size_t hash = text(uuid);
        hash ^= text(name) + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
        hash ^= parent * 0x9E3779B97F4A7C15ull;
        return hash ^ (hash >> 29);
    }

    static Handle Of(pugi::xml_node node) noexcept { return reinterpret_cast<Handle>(node.internal_object()); }

private:
    struct Slot {
        size_t hash = 0;
        Handle parent = 0;
        std::string_view name;
        std::string_view uuid;
        Handle child = 0;
    };

    void Place(const Slot& slot)
    {
        size_t at = slot.hash & mask;
        while (slots[at].child != 0)
            at = (at + 1) & mask;
        slots[at] = slot;
    }

    void Grow()
    {
        std::vector<Slot> old(slots.empty() ? 64 : slots.size() * 2);
        old.swap(slots);
        mask = slots.size() - 1;
        for (const Slot& slot : old)
            if (slot.child != 0)
                Place(slot);
    }

    std::vector<Slot> slots;
    size_t mask = 0;
    size_t used = 0;
    bool inUse = true;
};

// The view as a C string for pugixml's calls that take one, in a kept buffer.
const char* CString(std::string& buffer, std::string_view text)
{
    buffer.assign(text);
    return buffer.c_str();
}

pugi::xml_node FindOrAppendChild(pugi::xml_node parent, std::string_view name, const std::string_view* uuid,
                                 ChildIndex* index, std::string& buffer)
{
    // Every element of a document written from nothing came through here: the index knows them all.
    if (index != nullptr && index->InUse() && uuid != nullptr && !uuid->empty()) {
        const size_t hash = ChildIndex::Hash(ChildIndex::Of(parent), name, *uuid);
        if (const ChildIndex::Handle found = index->Find(ChildIndex::Of(parent), name, *uuid, hash))
            return pugi::xml_node(reinterpret_cast<pugi::xml_node_struct*>(found));
        pugi::xml_node child = parent.append_child(CString(buffer, name));
        child.append_attribute(UUID_ATTRIBUTE).set_value(uuid->data(), uuid->size());
        index->Add(ChildIndex::Of(parent), name, *uuid, hash, ChildIndex::Of(child));
        return child;
    }
    const char* wanted = CString(buffer, name);
    for (pugi::xml_node child = parent.child(wanted); child; child = child.next_sibling(wanted)) {
        if (uuid == nullptr || *uuid == child.attribute(UUID_ATTRIBUTE).value())
            return child;
    }
    pugi::xml_node child = parent.append_child(wanted);
    if (uuid != nullptr)
        child.append_attribute(UUID_ATTRIBUTE).set_value(uuid->data(), uuid->size());
    return child;
}

// The text node that pugixml's xml_text would read of element (its first PCDATA or
// CDATA child), found once instead of at every test and read; elements tells whether
// an element lies beside it.
pugi::xml_node TextNode(pugi::xml_node element, bool& elements)
{
    pugi::xml_node text;
    elements = false;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        const pugi::xml_node_type type = child.type();
        if ((type == pugi::node_pcdata || type == pugi::node_cdata) && !text)
            text = child;
        elements = elements || type == pugi::node_element;
    }
    return text;
}

[[noreturn]] void RefuseDepth()
{
    QKN_THROW(MefXMLDataModelException, msg::XML_PARSE_ERROR + kXmlTooDeepText);
}

// What the value walk needs besides its path: the records and their texts' blocks.
struct ValueWalk {
    std::vector<data::InstanceValue>& values;
    data::PathTextArena arena;
    // The write's paths, one a value in the order the read makes them (see WrittenPaths); may be empty.
    std::vector<data::PathText> written = {};

    // The path of the value about to be made: the written path in its place when it has the same
    // text, else a copy into the arena.
    data::PathText MakePath(std::string_view path)
    {
        const size_t at = values.size();
        if (at < written.size() && written[at].View() == path)
            return std::move(written[at]);
        return arena.Make(path);
    }
};

// A node whose emptiness is tested without a call into the library: the walk tests
// every child it steps to.
class Node : public pugi::xml_node {
public:
    Node(pugi::xml_node node) noexcept : pugi::xml_node(node) {}
    bool Null() const noexcept { return _root == nullptr; }
};

// The path a walk grows by a step and cuts back: its characters in a buffer of our own
// that only ever grows, so that a step costs a copy of its name and no string call.
class PathBuffer {
public:
    explicit PathBuffer(std::string_view start = {}) { Append(start.data(), start.size()); }
    std::string_view View() const noexcept { return std::string_view(chars.get(), size); }
    size_t Size() const noexcept { return size; }
    void Resize(size_t length) noexcept { size = length; }
    // Room for more characters, so that the next writes need no test of their own.
    char* Extend(size_t more)
    {
        if (more > capacity - size)
            Grow(more);
        char* at = chars.get() + size;
        size += more;
        return at;
    }
    void Append(const char* text, size_t length)
    {
        if (length != 0)
            std::memcpy(Extend(length), text, length);
    }

private:
    [[gnu::noinline]] void Grow(size_t more)
    {
        const size_t wanted = std::max(std::max<size_t>(capacity * 2, 256), size + more);
        std::unique_ptr<char[]> grown(new char[wanted]);
        if (size != 0)
            std::memcpy(grown.get(), chars.get(), size);
        chars = std::move(grown);
        capacity = wanted;
    }
    std::unique_ptr<char[]> chars;
    size_t size = 0;
    size_t capacity = 0;
};

// A separator and a name, written in one step.
[[gnu::always_inline]] inline void AppendName(PathBuffer& path, char mark, const char* name)
{
    const size_t length = std::strlen(name);
    char* at = path.Extend(length + 1);
    at[0] = mark;
    std::memcpy(at + 1, name, length);
}

// strcmp without the call: it stops at the first character that differs, as strcmp does.
bool IsUuid(const char* name) noexcept
{
    for (size_t i = 0; i + 1 < sizeof UUID_ATTRIBUTE; ++i)
        if (name[i] != UUID_ATTRIBUTE[i])
            return false;
    return name[sizeof UUID_ATTRIBUTE - 1] == '\0';
}

// Adds child's step (its name and uuid) to path and makes the values of its other
// attributes, path coming back to the step.
void AppendStep(PathBuffer& path, pugi::xml_node child, ValueWalk& walk)
{
    AppendName(path, data::PATH_SEPARATOR[0], child.name());
    const pugi::xml_attribute first = child.first_attribute();
    if (!first)
        return;
    bool others = false;
    for (pugi::xml_attribute attribute = first; attribute; attribute = attribute.next_attribute()) {
        if (IsUuid(attribute.name())) {
            AppendName(path, '[', attribute.value());
            *path.Extend(1) = ']';
        } else {
            others = true;
        }
    }
    if (!others)
        return;
    const size_t elementLength = path.Size();
    for (pugi::xml_attribute attribute = first; attribute; attribute = attribute.next_attribute()) {
        const char* name = attribute.name();
        if (IsUuid(name))
            continue;
        *path.Extend(1) = data::PATH_SEPARATOR[0];
        AppendName(path, data::ATTRIBUTE_MARKER[0], name);
        walk.values.emplace_back(walk.MakePath(path.View()));
        walk.values.back().SetValue(walk.arena.Make(attribute.value()));
        path.Resize(elementLength);
    }
}

void AppendValue(const PathBuffer& path, const char* text, ValueWalk& walk)
{
    walk.values.emplace_back(walk.MakePath(path.View()));
    walk.values.back().SetValue(walk.arena.Make(text));
}

// path is the parent's path; it grows by each child's step and shrinks back, so a
// value costs the copies of its path and its text into the arena's shared blocks and
// no allocation of its own. An element's own text (its first text or CDATA child) is
// its value, and the elements beside that text are not read.
void AppendElements(PathBuffer& path, pugi::xml_node node, ValueWalk& walk, size_t depth)
{
    if (depth >= MAX_READ_DEPTH)
        QKN_THROW(MefXMLDataModelException, msg::XML_PARSE_ERROR + "elements nested deeper than " +
                                                std::to_string(MAX_READ_DEPTH) + " levels");
    const size_t parentLength = path.Size();
    for (Node child = node.first_child(); !child.Null(); child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        AppendStep(path, child, walk);
        bool elements = false;
        if (const pugi::xml_node text = TextNode(child, elements))
            AppendValue(path, text.value(), walk);
        else if (child.first_child())
            AppendElements(path, child, walk, depth + 1);
        else
            AppendValue(path, "", walk);
        path.Resize(parentLength);
    }
}

// The same over a whole document, its depth refused as ParseXml refuses it, in one
// pass over each element's children: they are read as they come, and a text met
// among them (rare: MeF elements hold text or elements) drops the values read below
// the element for the element's own. Gives that text to the caller, with whether an
// element lies before it, or null when node holds no text; the document's own
// children are never text.
Node AppendDocumentElements(PathBuffer& path, Node node, ValueWalk& walk, size_t depth, bool& elements)
{
    std::vector<data::InstanceValue>& values = walk.values;
    const size_t parentLength = path.Size();
    elements = false;
    for (Node child = node.first_child(); !child.Null(); child = child.next_sibling()) {
        const pugi::xml_node_type type = child.type();
        if (type == pugi::node_pcdata || type == pugi::node_cdata) {
            if (depth > 0)
                return child;
            continue;
        }
        if (type != pugi::node_element)
            continue;
        if (depth >= MAX_READ_DEPTH)
            RefuseDepth();
        elements = true;
        AppendStep(path, child, walk);
        // Text that opens an element the parse kept in the element itself (see LoadXmlCopy):
        // it is the element's own text, and only elements can lie beside it.
        if (const char* own = child.value(); *own != '\0') {
            bool beside = false;
            for (Node after = child.first_child(); !beside && !after.Null(); after = after.next_sibling())
                beside = after.type() == pugi::node_element;
            if (beside && XmlNestsTooDeep(child, depth + 1))
                RefuseDepth();
            AppendValue(path, own, walk);
            path.Resize(parentLength);
            continue;
        }
        const size_t mark = values.size();
        bool before = false;
        if (const Node text = AppendDocumentElements(path, child, walk, depth + 1, before); !text.Null()) {
            values.erase(values.begin() + static_cast<std::ptrdiff_t>(mark), values.end());
            bool beside = before;
            for (Node after = text.next_sibling(); !beside && !after.Null(); after = after.next_sibling())
                beside = after.type() == pugi::node_element;
            if (beside && XmlNestsTooDeep(child, depth + 1))
                RefuseDepth();
            AppendValue(path, text.value(), walk);
        } else if (values.size() == mark && Node(child.first_child()).Null()) {
            AppendValue(path, "", walk);
        }
        path.Resize(parentLength);
    }
    return Node(pugi::xml_node());
}

} // namespace

namespace {

// A value's elements, attribute or text made in pugixml's nodes.
class PugiTarget {
public:
    using Element = pugi::xml_node;

    PugiTarget(pugi::xml_node root, ChildIndex* index, std::string& buffer) : root(root), index(index), buffer(buffer) {}

    Element Root() const { return root; }
    bool IsDocument(Element element) const { return element == root && root.type() == pugi::node_document; }
    size_t KnownSteps(std::string_view, Element&) const { return 0; }
    void Stepped(size_t, Element) {}
    bool Child(Element& current, std::string_view name, const std::string_view* uuid)
    {
        current = FindOrAppendChild(current, name, uuid, index, buffer);
        return true;
    }
    bool SetAttribute(Element element, std::string_view name, std::string_view text)
    {
        const char* wanted = CString(buffer, name);
        pugi::xml_attribute attribute = element.attribute(wanted);
        if (!attribute)
            attribute = element.append_attribute(wanted);
        attribute.set_value(text.data(), text.size());
        if (index != nullptr && name == UUID_ATTRIBUTE)
            index->StopUsing();
        return true;
    }
    bool SetText(Element element, std::string_view text)
    {
        element.text().set(text.data(), text.size());
        return true;
    }

private:
    pugi::xml_node root;
    ChildIndex* index;
    std::string& buffer;
};

// Adds one value to target; false when the target cannot hold it (the value may be half added).
template <class Target>
bool AddInstanceValue(const data::InstanceValue& value, Target& target)
{
    // Views into the value's own texts, which outlive the document's writing (the index keeps them).
    const std::string_view path = value.GetXPathView();
    try {
        const FirstPieces pieces = SplitFirstTwo(path, IS_ATTRIBUTE_MARKER);
        const std::string_view elementPath = pieces.first;
        const std::string_view text = value.GetValueView();
        // The steps the target already walked for the same text are checked and found: the rest is.
        typename Target::Element current = target.Root();
        const std::string_view rest = elementPath.substr(target.KnownSteps(elementPath, current));
        const std::string fault = CheckWritable(rest, pieces, text);
        if (!fault.empty())
            QKN_THROW(MefXMLDataModelException, msg::XML_FROM_INSTANCE_VALUE + std::string(path) +
                                                    msg::XML_ERROR_MESSAGE + fault + "\n");
        bool held = true;
        ForEachPieceWhile(rest, [](char c) { return c == data::PATH_SEPARATOR[0]; }, [&](std::string_view step) {
            if (step.empty())
                return true;
            const FirstPieces parts = SplitFirstTwo(step, IS_BRACKET);
            held = target.Child(current, parts.first, parts.count > 1 ? &parts.second : nullptr);
            if (held)
                target.Stepped(size_t(step.data() + step.size() - elementPath.data()), current);
            return held;
        });
        if (!held)
            return false;
        if (!value.HasValue())
            return true;
        // Text or an attribute of the document itself would be no XML at all.
        if (target.IsDocument(current))
            QKN_THROW(MefXMLDataModelException, msg::XML_FROM_INSTANCE_VALUE + std::string(path) +
                                                    msg::XML_ERROR_MESSAGE + "the path names no element\n");
        // The checks above refused any text holding a zero, so its length is its whole text.
        return pieces.count > 1 ? target.SetAttribute(current, pieces.second, text) : target.SetText(current, text);
    } catch (const QknException&) {
        throw;
    } catch (const std::exception& e) {
        QKN_THROW(MefXMLDataModelException,
                  msg::XML_FROM_INSTANCE_VALUE + std::string(path) + msg::XML_ERROR_MESSAGE + e.what() + "\n");
    }
}

// Records numbered from 0 in blocks that double (64, 128, ...), so that none moves as more
// come and a small document takes a small block; the blocks come from the write's arena when
// it has one (which gives them back all at once), else from the heap.
template <class T>
class NumberedBlocks {
public:
    NumberedBlocks() = default;
    NumberedBlocks(const NumberedBlocks&) = delete;
    NumberedBlocks& operator=(const NumberedBlocks&) = delete;
    ~NumberedBlocks()
    {
        for (T* block : blocks)
            if (xmlArena == nullptr || !xmlArena->Owns(block))
                std::free(block);
    }

    uint32_t Size() const noexcept { return size; }
    T& operator[](uint32_t at) noexcept
    {
        const uint64_t shifted = uint64_t(at) + FIRST;
        const unsigned block = unsigned(std::bit_width(shifted)) - FIRST_BITS;
        return blocks[block][shifted - (uint64_t(FIRST) << block)];
    }
    const T& operator[](uint32_t at) const noexcept { return const_cast<NumberedBlocks&>(*this)[at]; }
    uint32_t Add(const T& record)
    {
        if (size == UINT32_MAX - FIRST)
            throw std::length_error("a document of 4 billion elements");
        if (uint64_t(size) + FIRST == uint64_t(FIRST) << blocks.size()) {
            const size_t bytes = (size_t(FIRST) << blocks.size()) * sizeof(T);
            void* block = xmlArena != nullptr ? xmlArena->Allocate(bytes) : nullptr;
            if (block == nullptr)
                block = std::malloc(bytes);
            if (block == nullptr)
                throw std::bad_alloc();
            try {
                blocks.push_back(static_cast<T*>(block));
            } catch (...) {
                if (xmlArena == nullptr || !xmlArena->Owns(block))
                    std::free(block);
                throw;
            }
        }
        new (&(*this)[size]) T(record);
        return size++;
    }

private:
    static constexpr uint32_t FIRST = 64;
    static constexpr unsigned FIRST_BITS = 7;  // std::bit_width(FIRST)
    std::vector<T*> blocks;
    uint32_t size = 0;
};

// Whether pugixml writes the text with no character reference but &amp;, &lt; and in a text
// &gt;, in an attribute &quot;: the flat document writes only such texts.
bool PlainlyEscaped(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

void AppendEscaped(std::string& out, std::string_view text, bool attribute)
{
    size_t from = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        const char* reference = nullptr;
        switch (text[at]) {
        case '&': reference = "&amp;"; break;
        case '<': reference = "&lt;"; break;
        case '>': reference = attribute ? nullptr : "&gt;"; break;
        case '"': reference = attribute ? "&quot;" : nullptr; break;
        default: break;
        }
        if (reference == nullptr)
            continue;
        out.append(text.data() + from, at - from);
        out += reference;
        from = at + 1;
    }
    out.append(text.data() + from, text.size() - from);
}

// A document written from a value list as views into the values' own texts (which outlive the
// writing): no name or text copied, and a third of pugixml's bytes an element, so a whole
// employer's document is a few cache lines an element instead of several blocks. Saved as
// pugixml saves the same document (a declaration, one tab a level). It holds no element with
// both text and elements, and no text with a control character (those pugixml writes as
// character references or beside indents); a list that needs one is written through pugixml.
class FlatDocument {
public:
    using Element = uint32_t;

    explicit FlatDocument(ChildIndex& index) : index(index) { elements.Add(FlatElement{}); }

    Element Root() const { return 0; }
    bool IsDocument(Element element) const { return element == 0; }

    // The length of the steps that the last value's element path shares with path (whole steps,
    // the same text), with current the element they lead to: a whole employer's values come copy
    // by copy, so most of a path was checked and walked for the value before. Kept as the steps
    // are walked (Stepped); dropped when a value sets a uuid, which may change where a step leads.
    size_t KnownSteps(std::string_view path, Element& current)
    {
        const size_t most = std::min(path.size(), lastPath.size());
        size_t common = 0;
        while (common < most && path[common] == lastPath[common])
            ++common;
        size_t kept = 0;
        size_t known = 0;
        for (; kept < lastSteps.size(); ++kept) {
            const size_t end = lastSteps[kept].first;
            if (end > common || (end < path.size() && path[end] != data::PATH_SEPARATOR[0]))
                break;
            known = end;
            current = lastSteps[kept].second;
        }
        lastSteps.resize(kept);
        lastPath = path;
        return known;
    }
    void Stepped(size_t end, Element element) { lastSteps.emplace_back(end, element); }

    // As FindOrAppendChild over pugixml's nodes. The children of an element with few of them are
    // walked, as near in memory as the element; the index keeps those of an element with many.
    bool Child(Element& current, std::string_view name, const std::string_view* uuid)
    {
        if (index.InUse() && uuid != nullptr && !uuid->empty() && elements[current].children >= INDEXED) {
            const size_t hash = ChildIndex::Hash(current + 1, name, *uuid);
            if (const ChildIndex::Handle found = index.Find(current + 1, name, *uuid, hash)) {
                current = Element(found - 1);
                return true;
            }
            Element child = 0;
            if (!Append(current, name, uuid, child))
                return false;
            index.Add(current + 1, name, *uuid, hash, child + 1);
            current = child;
            return true;
        }
        // A name none of its children has is appended without the walk (most of a list gathered field
        // by field, whose walk would step through every field before).
        const uint64_t bits = NameBits(name);
        if ((elements[current].names & bits) == bits)
            for (Element child = elements[current].firstChild; child != NONE; child = elements[child].nextSibling)
                if (Name(child) == name && (uuid == nullptr || *uuid == Uuid(child))) {
                    current = child;
                    return true;
                }
        return Append(current, name, uuid, current);
    }

    bool SetAttribute(Element element, std::string_view name, std::string_view text)
    {
        if (!PlainlyEscaped(text))
            return false;
        uint32_t* link = &elements[element].firstAttribute;
        while (*link != NONE && View(attributes[*link].name, attributes[*link].nameLength) != name)
            link = &attributes[*link].next;
        if (*link == NONE)
            *link = attributes.Add(FlatAttribute{name.data(), nullptr, uint32_t(name.size()), 0, NONE});
        attributes[*link].value = text.data();
        attributes[*link].valueLength = uint32_t(text.size());
        attributes[*link].setter = source;
        if (name == UUID_ATTRIBUTE) {
            index.StopUsing();
            lastSteps.clear();
            lastPath = std::string_view();
        }
        return true;
    }

    bool SetText(Element element, std::string_view text)
    {
        FlatElement& made = elements[element];
        if (made.firstChild != NONE || !PlainlyEscaped(text))
            return false;
        // The text is the value's own: the element keeps the value, whose record holds a short text.
        if (source == nullptr || text.data() != source->GetValueView().data() || text.size() != source->GetValueView().size())
            return false;
        made.setter = source;
        made.hasText = true;
        return true;
    }

    // The value that the next texts and attributes set come from (outliving the document).
    void From(const data::InstanceValue& value) { source = &value; }

    // With paths, the paths of the values whose texts and attributes it writes, in the order a read
    // of the text makes their values.
    void Save(std::string& out, std::vector<data::PathText>* paths = nullptr) const
    {
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        // The open elements whose children are being written; next is the one to write at depth open.size().
        std::vector<Element> open;
        Element next = elements[0].firstChild;
        for (;;) {
            if (next != NONE) {
                // Elements made copy by copy lie in about the document's order: the values whose texts
                // come next are asked for ahead (their records, then their texts).
                if (next + SAVE_AHEAD < elements.Size())
                    __builtin_prefetch(elements[next + SAVE_AHEAD].setter);
                if (next + SAVE_AHEAD / 2 < elements.Size())
                    if (const data::InstanceValue* ahead = elements[next + SAVE_AHEAD / 2].setter)
                        __builtin_prefetch(ahead->GetValueView().data());
                out += '\n';
                out.append(open.size(), '\t');
                if (paths != nullptr)
                    NotePaths(next, *paths);
                if (WriteStart(out, next)) {
                    open.push_back(next);
                    next = elements[next].firstChild;
                } else {
                    next = elements[next].nextSibling;
                }
                continue;
            }
            if (open.empty())
                break;
            const Element closed = open.back();
            open.pop_back();
            out += '\n';
            out.append(open.size(), '\t');
            WriteEnd(out, closed);
            next = elements[closed].nextSibling;
        }
        out += '\n';
    }

private:
    static constexpr uint32_t NONE = UINT32_MAX;
    static constexpr uint32_t SAVE_AHEAD = 16;
    // From this many children on, an element's children with a uuid are found through the index.
    static constexpr uint8_t INDEXED = 32;

    // Forty-eight bytes: a whole employer's document is a million of them and more, made afresh.
    struct FlatElement {
        const char* name = nullptr;
        const data::InstanceValue* setter = nullptr;  // whose text it holds, when hasText
        uint64_t names = 0;  // the NameBits of every child's name: a name whose bits lack is no child's
        uint32_t nameLength = 0;
        uint32_t firstChild = NONE;
        uint32_t lastChild = NONE;
        uint32_t nextSibling = NONE;
        uint32_t firstAttribute = NONE;
        bool hasText = false;
        uint8_t children = 0;  // how many, up to INDEXED
    };
    struct FlatAttribute {
        const char* name;
        const char* value;
        uint32_t nameLength;
        uint32_t valueLength;
        uint32_t next;
        const data::InstanceValue* setter = nullptr;  // the value that set it; none for a step's uuid
    };
    static_assert(sizeof(FlatElement) <= 48);

    // One path for each value a read makes of the element itself, in its order: each attribute but
    // uuid, then its text or, with no text and no elements, its empty value. The path of the value
    // that set it, taken from the element (kept there as it was set, so that no value is read again
    // out of order), or an empty one, which no path read matches.
    void NotePaths(Element element, std::vector<data::PathText>& paths) const
    {
        const auto pathOf = [](const data::InstanceValue* setter) {
            return setter != nullptr ? setter->GetXPathText() : data::PathText();
        };
        const FlatElement& made = elements[element];
        for (uint32_t at = made.firstAttribute; at != NONE; at = attributes[at].next)
            if (View(attributes[at].name, attributes[at].nameLength) != UUID_ATTRIBUTE)
                paths.push_back(pathOf(attributes[at].setter));
        if (made.hasText || made.firstChild == NONE)
            paths.push_back(pathOf(made.hasText ? made.setter : nullptr));
    }

    static std::string_view View(const char* at, uint32_t length) { return std::string_view(at, length); }

    // Two of 64 bits picked by the name's hash (FNV-1a).
    static uint64_t NameBits(std::string_view name) noexcept
    {
        uint64_t hash = 0xCBF29CE484222325ull;
        for (const char c : name)
            hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
        return uint64_t(1) << (hash & 63) | uint64_t(1) << (hash >> 58);
    }
    std::string_view Name(Element element) const { return View(elements[element].name, elements[element].nameLength); }

    // The value of the element's first uuid attribute; empty when it has none.
    std::string_view Uuid(Element element) const
    {
        for (uint32_t at = elements[element].firstAttribute; at != NONE; at = attributes[at].next)
            if (View(attributes[at].name, attributes[at].nameLength) == UUID_ATTRIBUTE)
                return View(attributes[at].value, attributes[at].valueLength);
        return std::string_view();
    }

    bool Append(Element parent, std::string_view name, const std::string_view* uuid, Element& child)
    {
        if (elements[parent].hasText)
            return false;
        if (uuid != nullptr && !PlainlyEscaped(*uuid))
            return false;
        FlatElement made;
        made.name = name.data();
        made.nameLength = uint32_t(name.size());
        child = elements.Add(made);
        FlatElement& above = elements[parent];
        (above.lastChild == NONE ? above.firstChild : elements[above.lastChild].nextSibling) = child;
        above.lastChild = child;
        above.names |= NameBits(name);
        if (uuid != nullptr)
            elements[child].firstAttribute = attributes.Add(FlatAttribute{UUID_ATTRIBUTE, uuid->data(), 4,
                                                                          uint32_t(uuid->size()), NONE});
        if (elements[parent].children < INDEXED && ++elements[parent].children == INDEXED && index.InUse())
            IndexChildren(parent);
        return true;
    }

    // Puts the element's children with a uuid into the index, each under the first child of its
    // name and uuid, which the walk finds; its later ones go in as they are made.
    void IndexChildren(Element parent)
    {
        for (Element child = elements[parent].firstChild; child != NONE; child = elements[child].nextSibling) {
            const std::string_view uuid = Uuid(child);
            if (uuid.empty())
                continue;
            const size_t hash = ChildIndex::Hash(parent + 1, Name(child), uuid);
            if (index.Find(parent + 1, Name(child), uuid, hash) == 0)
                index.Add(parent + 1, Name(child), uuid, hash, child + 1);
        }
    }

    // The start tag, and for an element without elements its end; true when its elements follow.
    bool WriteStart(std::string& out, Element element) const
    {
        const FlatElement& made = elements[element];
        out += '<';
        out.append(made.name, made.nameLength);
        for (uint32_t at = made.firstAttribute; at != NONE; at = attributes[at].next) {
            out += ' ';
            out.append(attributes[at].name, attributes[at].nameLength);
            out += "=\"";
            AppendEscaped(out, View(attributes[at].value, attributes[at].valueLength), true);
            out += '"';
        }
        if (made.hasText) {
            out += '>';
            AppendEscaped(out, made.setter->GetValueView(), false);
            WriteEnd(out, element);
            return false;
        }
        if (made.firstChild == NONE) {
            out += " />";
            return false;
        }
        out += '>';
        return true;
    }

    void WriteEnd(std::string& out, Element element) const
    {
        out += "</";
        out.append(elements[element].name, elements[element].nameLength);
        out += '>';
    }

    ChildIndex& index;
    // The last value's element path and, for each of its steps walked, where it ends and its element.
    std::string_view lastPath;
    std::vector<std::pair<size_t, Element>> lastSteps;
    NumberedBlocks<FlatElement> elements;
    NumberedBlocks<FlatAttribute> attributes;
    const data::InstanceValue* source = nullptr;
};

// The order in which a list's values go into the flat document: copy by copy (issue #234). A value's
// copy is its element path up to its first step with a uuid (/Return/ReturnData/IRSW2[u]); copies
// come in the order of their first values, the values of one copy and those of none in the list's
// order. A list gathered field by field then builds each copy's elements while they are in cache
// instead of stepping to every copy for every field. The document is the one the list's own order
// makes: the elements of a copy are reached by its values alone, in their order, and each element
// above the copies by the values below one of its children in the place of their first. That holds
// while a step names its element by its text alone, so a list keeps its order when a step without a
// uuid has the parent and name of a copy's step, a path has an empty step or a bracket that is not
// one name[uuid] at its first, or a value sets a uuid attribute (which changes where steps lead).
class CopyOrder {
public:
    static constexpr uint32_t NONE = UINT32_MAX;

    // False when the list is written in its own order: already in copy order, or not gathered (above).
    bool Gather(const std::vector<data::InstanceValue>& values)
    {
        if (values.size() < 2 || values.size() >= NONE)
            return false;
        const uint32_t count = uint32_t(values.size());
        std::vector<uint32_t> groupOf(count);
        ChildIndex slots;   // the parent path and name of a copy's step
        ChildIndex chains;  // the steps without a uuid before a value's copy (or all of its steps)
        std::vector<std::string_view> chainList;
        std::string_view lastChain;
        // A list gathered field by field names its copies in the same order field after field: the copy
        // that followed the last value's copy is tried first, against its path kept in a row with the
        // others, before the look-up.
        std::string keyTexts;
        uint32_t previous = NONE;
        bool moved = false;
        for (uint32_t i = 0; i < count; ++i) {
            const std::string_view path = values[i].GetXPathView();
            const uint32_t guess = previous != NONE ? groups[previous].following : NONE;
            if (guess != NONE) {
                const std::string_view key(keyTexts.data() + groups[guess].keyAt, groups[guess].keyLength);
                if (InCopy(path, key)) {
                    groups[previous].following = guess;
                    previous = guess;
                    groupOf[i] = guess;
                    ++groups[guess].size;
                    moved = moved || guess + 1 < groups.size();
                    continue;
                }
            }
            const size_t marker = path.find(data::ATTRIBUTE_MARKER);
            std::string_view element = path.substr(0, marker);
            if (marker != std::string_view::npos) {
                const std::string_view attribute = path.substr(marker + 1);
                if (attribute.substr(0, attribute.find(data::ATTRIBUTE_MARKER)) == UUID_ATTRIBUTE)
                    return false;
                if (!element.empty() && element.back() == '/')
                    element.remove_suffix(1);
            }
            if (element.find("//") != std::string_view::npos)
                return false;
            const size_t bracket = element.find_first_of("[]");
            std::string_view chain = element;
            uint32_t group = 0;
            if (bracket == std::string_view::npos) {
                group = NewGroup(NONE);
            } else {
                const size_t stepStart = element.rfind('/', bracket);
                if (element[bracket] != '[' || stepStart == std::string_view::npos || stepStart + 1 == bracket)
                    return false;
                const size_t stepEnd = std::min(element.find('/', bracket), element.size());
                const std::string_view uuid = element.substr(bracket + 1, stepEnd - bracket - 1);
                if (uuid.size() < 2 || uuid.back() != ']' || uuid.find_first_of("[]") != uuid.size() - 1)
                    return false;
                chain = element.substr(0, stepStart);
                const std::string_view key = element.substr(0, stepEnd);
                const size_t hash = ChildIndex::Hash(0, key, {});
                group = FindCopy(key, hash, keyTexts);
                if (group == NONE) {
                    if (keyTexts.size() + key.size() >= NONE)
                        return false;
                    group = NewGroup(uint32_t(keyTexts.size()));
                    groups[group].keyLength = uint32_t(key.size());
                    keyTexts.append(key);
                    AddCopy(hash, group);
                    const std::string_view slot = element.substr(0, bracket);
                    const size_t slotHash = ChildIndex::Hash(0, slot, {});
                    if (slots.Find(0, slot, {}, slotHash) == 0)
                        slots.Add(0, slot, {}, slotHash, 1);
                }
                if (previous != NONE)
                    groups[previous].following = group;
                previous = group;
            }
            groupOf[i] = group;
            ++groups[group].size;
            moved = moved || group + 1 < groups.size();
            if (chainList.empty() || chain != lastChain) {
                lastChain = chain;
                const size_t hash = ChildIndex::Hash(0, chain, {});
                if (chains.Find(0, chain, {}, hash) == 0) {
                    chains.Add(0, chain, {}, hash, 1);
                    chainList.push_back(chain);
                }
            }
        }
        // A step without a uuid where a copy's step has the same parent and name would find the first
        // such element, which may be a copy's.
        for (const std::string_view chain : chainList)
            for (size_t end = 1; end <= chain.size(); ++end)
                if ((end == chain.size() || chain[end] == '/') && chain[end - 1] != '/') {
                    const std::string_view prefix = chain.substr(0, end);
                    if (slots.Find(0, prefix, {}, ChildIndex::Hash(0, prefix, {})) != 0)
                        return false;
                }
        if (!moved)
            return false;
        // Each copy's values in a row, in the list's order (a counting sort by copy).
        uint32_t start = 0;
        for (Group& group : groups) {
            const uint32_t size = group.size;
            group.size = start;
            start += size;
        }
        order.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            order[groups[groupOf[i]].size++] = i;
        return true;
    }

    // The values' places in the list, in copy order.
    const std::vector<uint32_t>& Order() const noexcept { return order; }

    // Calls add with each value in copy order while it answers true; answers whether all were added.
    template <class Add>
    bool ForEach(const std::vector<data::InstanceValue>& values, Add&& add) const
    {
        // The values of a copy lie far apart in the list: each record is asked for ahead, then its texts.
        constexpr size_t RECORD_AHEAD = 16;
        constexpr size_t TEXTS_AHEAD = 8;
        const size_t count = order.size();
        for (size_t at = 0; at < count; ++at) {
            if (at + RECORD_AHEAD < count)
                __builtin_prefetch(&values[order[at + RECORD_AHEAD]]);
            if (at + TEXTS_AHEAD < count) {
                const data::InstanceValue& ahead = values[order[at + TEXTS_AHEAD]];
                __builtin_prefetch(ahead.GetXPathView().data());
                __builtin_prefetch(ahead.GetValueView().data());
            }
            if (!add(values[order[at]]))
                return false;
        }
        return true;
    }

private:
    // Whether the path lies in the copy whose path is key, as the whole scan would find it (false sends
    // the path to that scan): what follows the copy's step holds no empty step and sets no uuid.
    static bool InCopy(std::string_view path, std::string_view key)
    {
        if (path.size() < key.size() || std::memcmp(path.data(), key.data(), key.size()) != 0)
            return false;
        const char* at = path.data() + key.size();
        const char* const end = path.data() + path.size();
        if (at == end)
            return true;
        if (*at != '/' && *at != data::ATTRIBUTE_MARKER[0])
            return false;
        // One scan of the rest; two separators in a row anywhere before the marker send the path to
        // the whole scan, which tells an empty step from one dropped before an attribute.
        for (char before = ']'; at != end; before = *at++) {
            if (*at == data::ATTRIBUTE_MARKER[0]) {
                const std::string_view attribute(at + 1, size_t(end - at - 1));
                return attribute.substr(0, attribute.find(data::ATTRIBUTE_MARKER[0])) != UUID_ATTRIBUTE;
            }
            if (*at == '/' && before == '/')
                return false;
        }
        return true;
    }

    // The copies by their paths' hashes (open addressing, a tag and a copy a slot), each path compared in
    // the copies' own row of paths instead of where its first value lies.
    uint32_t FindCopy(std::string_view key, size_t hash, const std::string& keyTexts) const
    {
        if (copySlots.empty())
            return NONE;
        const uint32_t tag = uint32_t(hash >> 32);
        for (size_t at = hash & copyMask;; at = (at + 1) & copyMask) {
            const CopySlot& slot = copySlots[at];
            if (slot.group == NONE)
                return NONE;
            const Group& group = groups[slot.group];
            if (slot.tag == tag && group.keyLength == key.size() &&
                std::memcmp(keyTexts.data() + group.keyAt, key.data(), key.size()) == 0)
                return slot.group;
        }
    }

    void AddCopy(size_t hash, uint32_t group)
    {
        if ((copiesUsed + 1) * 2 > copySlots.size()) {
            std::vector<CopySlot> old(copySlots.empty() ? 64 : copySlots.size() * 2);
            old.swap(copySlots);
            copyMask = copySlots.size() - 1;
            for (const CopySlot& slot : old)
                if (slot.group != NONE)
                    PlaceCopy(slot.hash, slot.group);
        }
        PlaceCopy(hash, group);
        ++copiesUsed;
    }

    void PlaceCopy(size_t hash, uint32_t group)
    {
        size_t at = hash & copyMask;
        while (copySlots[at].group != NONE)
            at = (at + 1) & copyMask;
        copySlots[at] = CopySlot{hash, uint32_t(hash >> 32), group};
    }

    struct CopySlot {
        size_t hash = 0;
        uint32_t tag = 0;
        uint32_t group = NONE;
    };
    std::vector<CopySlot> copySlots;
    size_t copyMask = 0;
    size_t copiesUsed = 0;

    struct Group {
        uint32_t keyAt = 0;
        uint32_t keyLength = 0;
        uint32_t following = NONE;  // the copy of the value that came after this copy's last
        uint32_t size = 0;  // its values, then where the next of them goes in order
    };

    uint32_t NewGroup(uint32_t keyAt)
    {
        groups.push_back(Group{keyAt, 0, NONE, 0});
        return uint32_t(groups.size() - 1);
    }

    std::vector<Group> groups;
    std::vector<uint32_t> order;
};

// pugixml's output appended to a string reserved once, in place of a stream and its copy.
class StringWriter : public pugi::xml_writer {
public:
    explicit StringWriter(std::string& out) : out(out) {}
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }

private:
    std::string& out;
};

} // namespace

void AddInstanceValueToXml(const data::InstanceValue& value, pugi::xml_node node)
{
    std::string buffer;
    PugiTarget target(node, nullptr, buffer);
    AddInstanceValue(value, target);
}

std::string InstanceValuesToXml(const std::vector<data::InstanceValue>& values)
{
    return InstanceValuesToXml(values, values.size() >= LARGE_WRITE ? XmlMemory::LargePages : XmlMemory::Heap);
}

std::string InstanceValuesToXml(const std::vector<data::InstanceValue>& values, XmlMemory memory)
{
    size_t texts = 0;
    for (const data::InstanceValue& value : values) {
        const std::string_view path = value.GetXPathView();
        CheckAbsoluteXPath(path);
        texts += path.size() + value.GetValueView().size();
    }
    std::string xml;
    {
        // The arena outlives the document whose nodes it holds.
        const ArenaScope arena(memory);
        const bool large = memory == XmlMemory::LargePages;
        if (large)
            lastWritten = WrittenPaths();
        // The flat document from the values in copy order, when given, or in the list's.
        const auto flatWrite = [&](const CopyOrder* order) {
            ChildIndex index;
            FlatDocument flat(index);
            const auto add = [&](const data::InstanceValue& value) {
                flat.From(value);
                return AddInstanceValue(value, flat);
            };
            bool held = true;
            if (order != nullptr) {
                // Whatever the copy order cannot write (a refusal among them) is written again in the list's
                // order, which gives the list's own first refusal.
                try {
                    held = order->ForEach(values, add);
                } catch (...) {
                    held = false;
                }
            } else {
                for (auto value = values.begin(); held && value != values.end(); ++value)
                    held = add(*value);
            }
            if (!held)
                return false;
            xml.reserve(texts + 64);
            std::vector<data::PathText> paths;
            if (large)
                paths.reserve(values.size());
            flat.Save(xml, large ? &paths : nullptr);
            if (large)
                lastWritten = WrittenPaths{xml.data(), xml.size(), std::move(paths)};
            return true;
        };
        {
            CopyOrder order;
            if (order.Gather(values) && flatWrite(&order))
                return xml;
        }
        if (flatWrite(nullptr))
            return xml;
        pugi::xml_document document;
        ChildIndex index;
        std::string buffer;
        PugiTarget target(document, &index, buffer);
        for (const data::InstanceValue& value : values)
            AddInstanceValue(value, target);
        pugi::xml_node declaration = document.prepend_child(pugi::node_declaration);
        declaration.append_attribute("version").set_value("1.0");
        declaration.append_attribute("encoding").set_value("UTF-8");
        // A value's element takes about as many bytes as its path and text: one block, rarely grown.
        xml.reserve(texts + 64);
        StringWriter writer(xml);
        document.save(writer, "\t", pugi::format_indent, pugi::encoding_auto);
    }
    return xml;
}

std::vector<uint32_t> WriteOrder(const std::vector<data::InstanceValue>& values)
{
    CopyOrder order;
    return order.Gather(values) ? order.Order() : std::vector<uint32_t>();
}

std::string PathValueMapToXml(const std::map<std::string, std::string>& values)
{
    std::vector<data::InstanceValue> list;
    list.reserve(values.size());
    for (const auto& entry : values) {
        list.emplace_back(entry.first);
        list.back().SetValue(entry.second);
    }
    return InstanceValuesToXml(list);
}

std::string PathsToXml(const std::vector<std::string>& paths)
{
    std::vector<data::InstanceValue> list;
    list.reserve(paths.size());
    for (const std::string& path : paths) {
        list.emplace_back(path);
        list.back().SetValue(std::string());
    }
    return InstanceValuesToXml(list);
}

namespace {

// Runs a value walk; a path or text of 2 GB or more, past what a record holds, is the reader's error.
template <typename Walk>
void RefusingLongTexts(const Walk& walk)
{
    try {
        walk();
    } catch (const std::length_error& e) {
        QKN_THROW(MefXMLDataModelException, msg::XML_PARSE_ERROR + e.what());
    }
}

void LoadXml(const std::string& xml, pugi::xml_document& document)
{
    const pugi::xml_parse_result result = document.load_buffer(xml.data(), xml.size(), pugi::parse_default);
    if (!result)
        QKN_THROW(MefXMLDataModelException, msg::XML_PARSE_ERROR + result.description());
}

// A block past this size is mapped fresh by the allocator for every request (glibc's
// largest mapping threshold), so each read pays a page fault for every 4 KB it writes:
// for the text's copy and the list of an employer of 20,000 W-2s, that is over half of
// the read. Blocks this large are asked to be backed by 2 MB pages instead.
constexpr size_t LARGE_BLOCK = size_t(32) << 20;
constexpr uintptr_t LARGE_PAGE = uintptr_t(2) << 20;

// A hint for the whole large pages inside [at, at + size), given before they are
// written; where the system has no such pages nothing changes.
void AdviseLargePages(const void* at, size_t size) noexcept
{
    if (size < LARGE_BLOCK)
        return;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(at) + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(at) + size) & ~(LARGE_PAGE - 1);
    if (end > begin)
        (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Whether pugixml's own look at the text (its first four bytes, and an encoding named
// in a declaration) finds UTF-8 for certain: such a text is parsed as it stands, with
// no conversion. Anything else (a byte-order mark, UTF-16 or UTF-32, a declaration
// that may name Latin-1) answers false.
bool PlainlyUtf8(const std::string& xml)
{
    if (xml.size() < 4)
        return true;
    if (xml[0] != '<' || xml[1] == '\0')
        return false;
    if (xml.compare(0, 4, "<?xm") != 0)
        return true;
    const size_t end = xml.find('>');
    std::string declaration = xml.substr(0, end);
    for (char& c : declaration)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return declaration.find("latin1") == std::string::npos && declaration.find("8859") == std::string::npos &&
           declaration.find('\0') == std::string::npos;
}

// The text's copy with the closing zero that pugixml's load_buffer makes for itself,
// parsed in place with the encoding that load would find: the same bytes, length and
// parse (but for the texts LoadXmlCopy keeps in their elements), in the read's arena when it has one (the arena outlives the copy), else in a
// block of our own that takes the large-page hint. Freed after the document.
class ParseCopy {
public:
    ParseCopy(const std::string& xml, data::LargePageArena* arena)
    {
        if (arena != nullptr)
            bytes = static_cast<char*>(arena->Allocate(xml.size() + 1));
        if (bytes == nullptr) {
            bytes = static_cast<char*>(std::malloc(xml.size() + 1));
            if (bytes == nullptr)
                throw std::bad_alloc();
            owned = true;
            AdviseLargePages(bytes, xml.size());
        }
        std::memcpy(bytes, xml.data(), xml.size());
        bytes[xml.size()] = '\0';
    }
    ParseCopy(const ParseCopy&) = delete;
    ParseCopy& operator=(const ParseCopy&) = delete;
    ~ParseCopy()
    {
        if (owned)
            std::free(bytes);
    }
    char* Bytes() const noexcept { return bytes; }

private:
    char* bytes = nullptr;
    bool owned = false;
};

// Loads a copy of the text of our own where that parses as load_buffer does, else as LoadXml;
// with own, the text itself is parsed in place instead of a copy (and left undefined).
void LoadXmlCopy(const std::string& xml, std::string* own, std::unique_ptr<ParseCopy>& copy,
                 pugi::xml_document& document)
{
    if (!PlainlyUtf8(xml))
        return LoadXml(xml, document);
    const size_t withZero = xml.size() + 1;
    char* bytes = nullptr;
    if (own != nullptr) {
        own->push_back('\0');
        bytes = own->data();
    } else {
        copy = std::make_unique<ParseCopy>(xml, xmlArena);
        bytes = copy->Bytes();
    }
    // A text that opens an element is kept in the element instead of a node of its own: half the
    // nodes of a MeF document, whose elements hold one text or elements. The same parse otherwise.
    const pugi::xml_parse_result result = document.load_buffer_inplace(
        bytes, withZero, pugi::parse_default | pugi::parse_embed_pcdata,
        pugi::encoding_utf8);
    if (!result)
        QKN_THROW(MefXMLDataModelException, msg::XML_PARSE_ERROR + result.description());
}

// The values of xml read with memory; own is xml when the caller gave the text up to be parsed in place.
std::vector<data::InstanceValue> ReadInstanceValues(const std::string& xml, std::string* own, XmlMemory memory)
{
    const size_t length = xml.size();
    // Taken by every read, used only when it reads the text the write left it for.
    WrittenPaths written = std::move(lastWritten);
    lastWritten = WrittenPaths();
    if (written.text != xml.data() || written.size != length)
        written.paths.clear();
    // The arena outlives the document whose nodes it holds.
    const ArenaScope arena(memory);
    std::unique_ptr<ParseCopy> copy;
    pugi::xml_document document;
    LoadXmlCopy(xml, own, copy, document);
    std::vector<data::InstanceValue> values;
    values.reserve(length / 40 + 16);
    AdviseLargePages(values.data(), values.capacity() * sizeof(data::InstanceValue));
    PathBuffer path;
    ValueWalk walk{values, data::PathTextArena(memory == XmlMemory::LargePages), std::move(written.paths)};
    bool elements = false;
    RefusingLongTexts([&] { AppendDocumentElements(path, document, walk, 0, elements); });
    return values;
}

XmlMemory ReadMemory(const std::string& xml)
{
    return xml.size() >= LARGE_READ ? XmlMemory::LargePages : XmlMemory::Heap;
}

} // namespace

void ParseXml(const std::string& xml, pugi::xml_document& document)
{
    LoadXml(xml, document);
    if (XmlNestsTooDeep(document))
        RefuseDepth();
}

// One walk over the loaded document: the depth is checked as the values are made (a
// refusal drops them all), and the list is sized from the text (MeF XML takes some
// tens of bytes a value) instead of by a counting walk; a denser document grows it.
std::vector<data::InstanceValue> XmlToInstanceValues(const std::string& xml)
{
    return ReadInstanceValues(xml, nullptr, ReadMemory(xml));
}

std::vector<data::InstanceValue> XmlToInstanceValues(const std::string& xml, XmlMemory memory)
{
    return ReadInstanceValues(xml, nullptr, memory);
}

std::vector<data::InstanceValue> XmlToInstanceValues(std::string&& xml)
{
    // Ours until the values are made: the document's names and texts lie in it.
    std::string text = std::move(xml);
    return ReadInstanceValues(text, &text, ReadMemory(text));
}

void AppendElementInstanceValues(const std::string& prefix, pugi::xml_node node,
                                 std::vector<data::InstanceValue>& values)
{
    PathBuffer path(prefix);
    ValueWalk walk{values, {}};
    RefusingLongTexts([&] { AppendElements(path, node, walk, 0); });
}

std::string GetRootElementName(const std::string& xml)
{
    pugi::xml_document document;
    ParseXml(xml, document);
    return document.first_child().name();
}

std::string ToUuidPredicateXPath(const std::string& path)
{
    std::string xpath;
    for (const std::string& step : SplitAtAnyOf(path, data::PATH_SEPARATOR)) {
        xpath += data::PATH_SEPARATOR;
        const std::vector<std::string> parts = SplitAtAnyOf(step, data::BRACKET_CHARACTERS);
        if (!parts.empty())
            xpath += parts[0];
        if (parts.size() >= 2)
            xpath += "[" + XPATH_UUID_TEST + parts[1] + XPATH_PREDICATE_CLOSE;
    }
    return xpath;
}

void CheckAbsoluteXPath(std::string_view path)
{
    if (path.empty() || path[0] != '/' || path.compare(0, 2, "//") == 0)
        QKN_THROW(NonAbsoluteXPathDataModelException, msg::NonAbsoluteXPathMessage(std::string(path)));
}

void AddPathToInstanceTree(std::string_view path, data::MultiCopyInstanceNodeList* list)
{
    if (list == nullptr || path.empty() || path[0] != '/')
        return;
    // One node a bracket text, named by the path up to the end of its step: the steps are views into
    // the path, and every piece the split gives is the text between its separators, so that prefix is
    // the join of the steps before it.
    data::MultiCopyInstanceNode* previous = nullptr;
    ForEachPiece(path, data::PATH_SEPARATOR, [&](std::string_view step) {
        if (!data::HasBracketCharacter(step))
            return;
        size_t texts = 0;
        bool first = true;
        ForEachPiece(step, data::BRACKET_CHARACTERS, [&](std::string_view) {
            if (!first)
                ++texts;
            first = false;
        });
        if (texts == 0)
            return;
        const std::string name(path.substr(0, static_cast<size_t>(step.data() + step.size() - path.data())));
        for (size_t n = 0; n < texts; ++n) {
            data::MultiCopyInstanceNode* node = nullptr;
            if (previous == nullptr) {
                node = FindRootNode(name, list);
                if (node == nullptr) {
                    list->push_back(std::make_unique<data::MultiCopyInstanceNode>(name));
                    node = list->back().get();
                }
            } else {
                node = previous->FindChild(name);
                if (node == nullptr) {
                    previous->AddChild(std::make_unique<data::MultiCopyInstanceNode>(name));
                    node = previous->FindChild(name);
                }
            }
            previous = node;
        }
    });
}

data::MultiCopyInstanceNode* FindRootNode(const std::string& name, data::MultiCopyInstanceNodeList* list)
{
    if (list == nullptr)
        return nullptr;
    for (const auto& node : *list) {
        if (node && node->GetName() == name)
            return node.get();
    }
    return nullptr;
}

} // namespace MefUtilities
} // namespace qkn
