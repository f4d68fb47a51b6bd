#include "Src/QKN/DataModel/src/Instance.h"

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

Instance::Instance(const std::string& path) : xpath(path) {}

Instance::~Instance() = default;

std::string Instance::GetXPathInContainer(const std::string& container, const std::string& suffix) const
{
    std::vector<std::string> steps = SplitAtAnyOf(xpath, PATH_SEPARATOR);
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
    return SplitAtAnyOf(xpath, ATTRIBUTE_MARKER).size() >= 2;
}

bool Instance::IsMetaData() const
{
    return xpath.find(PATH_SEPARATOR + METADATA_CONTAINER + PATH_SEPARATOR) != std::string::npos;
}

bool Instance::IsFieldAttributes() const
{
    return xpath.find(FieldAttributesStep()) != std::string::npos;
}

bool Instance::IsMefInputValue() const
{
    return xpath.find(MefInputValueStep()) != std::string::npos;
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
