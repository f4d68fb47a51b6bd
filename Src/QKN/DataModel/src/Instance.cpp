// The whole of Instance, InstanceValue and their path texts.

#include "Src/QKN/DataModel/src/Instance.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "Src/QKN/DataModel/src/InstancePath.h"
#include "Src/QKN/DataModel/src/LargePages.h"

namespace qkn {
namespace data {

namespace {

// Implements the instance records and the text storage beneath them. Paths, values and errors are
// PathText: short ones sit in the record, longer ones are slices of reference-counted blocks,
// allocated singly or filled by a PathTextArena. Instance answers what kind of node it names by
// searching its path text, and InstanceValue adds a value whose presence is a flag apart from the
// text.
const std::string METADATA_CONTAINER = "QKNMetaData";

// The separators on both sides make only a whole step match, and only one with something after it.
const std::string& FieldAttributesStep()
{
    static const std::string text = PATH_SEPARATOR + "FieldAttributes" + PATH_SEPARATOR;
    return text;
}

// Without a separator after it: MefInputValueOld counts too.
const std::string& MefInputValueStep()
{
    static const std::string text = PATH_SEPARATOR + "MefInputValue";
    return text;
}

} // namespace

const std::string ValueAttributes::NAMES[BIT_COUNT] = {
    "Computed", "Error", "Imported", "Overridden", "Estimated", "Converted", "DefaultAssigned", "DropAssigned",
};

// Setting bit 3 on an empty word gives 0x80000008; clearing it again leaves 0x80000000, so IsSet
// stays true while GetBits returns 0.
void ValueAttributes::Set(size_t position, bool on)
{
    if (position >= BIT_COUNT)
        throw std::out_of_range("invalid bitset<N> position");
    const uint32_t mask = uint32_t(1) << position;
    bits = (on ? (bits | mask) : (bits & ~mask)) | SET_MARK;
}

// The mark in bit 31 is not taken over from the input: 0x109 becomes 0x80000009, but 0x80000000
// gives attributes that are not set.
ValueAttributes ValueAttributes::FromBits(uint32_t bits)
{
    ValueAttributes out;
    for (size_t position = 0; position < BIT_COUNT; ++position)
        if ((bits >> position & 1u) != 0)
            out.Set(position, true);
    return out;
}

bool ValueAttributes::Test(size_t position) const
{
    if (position >= BIT_COUNT)
        throw std::out_of_range("invalid bitset<N> position");
    return (bits >> position & 1u) != 0;
}

// Header and characters share one allocation, the text starting right after the Block; the count
// starts at 1 for the caller.
PathText::Block* PathText::NewBlock(size_t capacity)
{
    return new (::operator new(sizeof(Block) + capacity)) Block;
}

PathText::Block* PathText::NewMappedBlock() noexcept
{
    size_t size = 0;
    void* at = MapLargePages(MAPPED_BLOCK, size);
    if (at == nullptr)
        return nullptr;
    Block* block = new (at) Block;
    // The MAPPED bit tells Drop to unmap this block instead of deleting it.
    block->references.store(MAPPED | 1, std::memory_order_relaxed);
    return block;
}

PathText::PathText(std::string_view text)
{
    if (text.size() <= SHORT_TEXT) {
        *this = Short(text);
        return;
    }
    // Bit 31 of the length word is the SHORT flag, so a length must stay below it.
    if (text.size() >= SHORT)
        throw std::length_error("a text of 2 GB or more");
    Block* block = NewBlock(text.size());
    std::memcpy(reinterpret_cast<char*>(block + 1), text.data(), text.size());
    *this = Slice(block, 0, static_cast<uint32_t>(text.size()));
}

void PathText::Drop(Block* block, size_t count) noexcept
{
    const size_t before = block->references.fetch_sub(count, std::memory_order_acq_rel);
    // The count before the subtraction equals count only when these were the last references. With
    // two texts alive and 5 unused, closing the arena sees 7 and keeps the block; the later of the
    // two texts sees 1 and frees it.
    if ((before & ~MAPPED) == count) {
        block->~Block();
        if ((before & MAPPED) != 0)
            UnmapLargePages(block, MAPPED_BLOCK);
        else
            ::operator delete(block);
    }
}

void PathTextArena::Close() noexcept
{
    if (current != nullptr)
        PathText::Drop(current, unused);
    current = nullptr;
    unused = 0;
}

PathTextArena::~PathTextArena()
{
    Close();
}

void PathTextArena::Open()
{
    // The previous block lives on as long as texts refer to it.
    Close();
    // The block's header and its characters fill the mapping's large pages exactly.
    capacity = PathText::MAPPED_BLOCK - sizeof(PathText::Block);
    current = large ? PathText::NewMappedBlock() : nullptr;
    size_t mapped = PathText::MAPPED;
    if (current == nullptr) {
        capacity = BLOCK_TEXT;
        current = PathText::NewBlock(BLOCK_TEXT);
        mapped = 0;
    }
    // Replaces the initial count of 1 with the whole stock; a relaxed store is enough because no
    // text shares the block yet.
    current->references.store(BLOCK_REFERENCES | mapped, std::memory_order_relaxed);
    unused = BLOCK_REFERENCES;
    start = reinterpret_cast<char*>(current + 1);
    used = 0;
}

PathText PathTextArena::Make(std::string_view text)
{
    if (text.size() <= PathText::SHORT_TEXT)
        return PathText::Short(text);
    if (current == nullptr || text.size() > capacity - used) {
        // A text of 16384 characters or more that does not fit gets its own block, so the rest of
        // the current one stays usable. Anything smaller fits a newly opened block.
        if (text.size() >= BLOCK_TEXT / 4)
            return PathText(text);
        Open();
    }
    std::memcpy(start + used, text.data(), text.size());
    PathText made = PathText::Slice(current, static_cast<uint32_t>(used), static_cast<uint32_t>(text.size()));
    used += text.size();
    // Slice adds no reference, so one of the arena's passes to the text here; without this, Close
    // would give it back a second time.
    --unused;
    return made;
}

Instance::Instance(const std::string& path) : xpath(path) {}

Instance::~Instance() = default;

std::string Instance::GetXPathInContainer(const std::string& container, const std::string& suffix) const
{
    std::vector<std::string> steps = SplitAtAnyOf(xpath.View(), PATH_SEPARATOR);
    if (!steps.empty()) {
        // Steps A, B with container C and suffix S become A, C, B, S. The insertion point needs at
        // least one step, hence the test for an empty path.
        steps.insert(steps.end() - 1, container);
        if (!suffix.empty())
            steps.push_back(suffix);
    }
    return JoinPath(steps);
}

std::string Instance::GetMetaDataXPath(const std::string& suffix) const
{
    return GetXPathInContainer(METADATA_CONTAINER, suffix);
}

std::string Instance::GetMetaDataXPath() const
{
    return GetMetaDataXPath(std::string());
}

bool Instance::IsAttribute() const
{
    return CountPieces(xpath.View(), ATTRIBUTE_MARKER) >= 2;
}

bool Instance::IsMetaData() const
{
    static const std::string step = PATH_SEPARATOR + METADATA_CONTAINER + PATH_SEPARATOR;
    return xpath.View().find(step) != std::string_view::npos;
}

bool Instance::IsFieldAttributes() const
{
    return xpath.View().find(FieldAttributesStep()) != std::string_view::npos;
}

bool Instance::IsMefInputValue() const
{
    return xpath.View().find(MefInputValueStep()) != std::string_view::npos;
}

bool Instance::IsAnyMetaData() const
{
    return IsMetaData() || IsFieldAttributes() || IsMefInputValue();
}

// The flag alone decides HasError, so an empty message still marks the instance as failed.
void Instance::SetError(const std::string& message)
{
    hasError = true;
    errorMessage = PathText(message);
}

InstanceValue::~InstanceValue() = default;

void InstanceValue::SetValue(const std::string& text)
{
    hasValue = true;
    value = PathText(text);
}

void InstanceValue::SetValue(const char* text, size_t length)
{
    hasValue = true;
    value = PathText(std::string_view(text, length));
}

// A suppressed instance that has a value gives 0x01000001.
uint32_t InstanceValue::GetFlags() const noexcept
{
    return uint32_t(hasValue) | uint32_t(useMefInputValue) << 8 | uint32_t(isUuidValue) << 16 |
           uint32_t(isSuppressed) << 24;
}

// Any nonzero byte turns its flag on, so 0x0200 reads back as 0x0100.
void InstanceValue::SetFlags(uint32_t flags) noexcept
{
    hasValue = (flags & 0xFFu) != 0;
    useMefInputValue = (flags >> 8 & 0xFFu) != 0;
    isUuidValue = (flags >> 16 & 0xFFu) != 0;
    isSuppressed = (flags >> 24 & 0xFFu) != 0;
}

// The old flags are saved before the new ones are stored. The target must outlive this object, and
// flag changes made within the scope are undone at its end, including the has-value flag set by
// SetValue, while the text itself stays.
InstanceValue::SetFlagsScoped::SetFlagsScoped(InstanceValue& target, uint32_t flags) noexcept
    : value(target), previous(target.GetFlags())
{
    value.SetFlags(flags);
}

InstanceValue::SetFlagsScoped::~SetFlagsScoped()
{
    value.SetFlags(previous);
}

MetaDataAttribute::~MetaDataAttribute() = default;

} // namespace data
} // namespace qkn
