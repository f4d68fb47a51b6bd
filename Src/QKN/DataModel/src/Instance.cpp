#include "Src/QKN/DataModel/src/Instance.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "Src/QKN/DataModel/src/InstancePath.h"

namespace qkn {
namespace data {

namespace {

const std::string METADATA_CONTAINER = "QKNMetaData";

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

void ValueAttributes::Set(size_t position, bool on)
{
    if (position >= BIT_COUNT)
        throw std::out_of_range("invalid bitset<N> position");
    const uint32_t mask = uint32_t(1) << position;
    bits = on ? (bits | mask) : (bits & ~mask);
    isSet = true;
}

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

PathText::Block* PathText::NewBlock(size_t capacity)
{
    return new (::operator new(sizeof(Block) + capacity)) Block;
}

PathText::PathText(std::string_view text)
{
    if (text.empty())
        return;
    block = NewBlock(text.size());
    char* at = reinterpret_cast<char*>(block + 1);
    std::memcpy(at, text.data(), text.size());
    data = at;
    size = text.size();
}

void PathText::Release() noexcept
{
    if (block != nullptr && block->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~Block();
        ::operator delete(block);
    }
    block = nullptr;
}

PathTextArena::~PathTextArena()
{
    PathText last;
    last.block = current;
    // last's destructor drops the arena's own reference.
}

PathText PathTextArena::Make(std::string_view text)
{
    if (text.empty())
        return PathText();
    if (text.size() > room) {
        if (text.size() >= BLOCK_TEXT / 4)
            return PathText(text);
        PathText drop;
        drop.block = current;
        current = PathText::NewBlock(BLOCK_TEXT);
        free = reinterpret_cast<char*>(current + 1);
        room = BLOCK_TEXT;
    }
    std::memcpy(free, text.data(), text.size());
    PathText made;
    made.block = current;
    made.data = free;
    made.size = text.size();
    made.Retain();
    free += text.size();
    room -= text.size();
    return made;
}

Instance::Instance(const std::string& path) : xpath(path) {}

Instance::~Instance() = default;

std::string Instance::GetXPathInContainer(const std::string& container, const std::string& suffix) const
{
    std::vector<std::string> steps = SplitAtAnyOf(xpath.View(), PATH_SEPARATOR);
    if (!steps.empty()) {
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
    return SplitAtAnyOf(xpath.View(), ATTRIBUTE_MARKER).size() >= 2;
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

void Instance::SetError(const std::string& message)
{
    hasError = true;
    errorMessage = message;
}

InstanceValue::~InstanceValue() = default;

void InstanceValue::SetValue(const std::string& text)
{
    hasValue = true;
    if (&text != &value)
        value = text;
}

void InstanceValue::SetValue(const char* text, size_t length)
{
    hasValue = true;
    value.assign(text, length);
}

uint32_t InstanceValue::GetFlags() const noexcept
{
    return uint32_t(hasValue) | uint32_t(useMefInputValue) << 8 | uint32_t(isUuidValue) << 16 |
           uint32_t(isSuppressed) << 24;
}

void InstanceValue::SetFlags(uint32_t flags) noexcept
{
    hasValue = (flags & 0xFFu) != 0;
    useMefInputValue = (flags >> 8 & 0xFFu) != 0;
    isUuidValue = (flags >> 16 & 0xFFu) != 0;
    isSuppressed = (flags >> 24 & 0xFFu) != 0;
}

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
