#include "System/src/DataVector.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "System/src/ComponentFrameworkException.h"

namespace Velanor { namespace Osk { namespace Vmo {

static const char kThisFile[] = "System/src/DataVector";

namespace {

// Sizes and read positions are 32-bit: a content that outgrows them would be
// miscounted and reread.
void CheckLength(size_t length)
{
    if (length > std::numeric_limits<uint32_t>::max())
        throw std::length_error("vector<T> too long");
}

} // namespace

DataVector::~DataVector() = default;

uint32_t DataVector::Size() const
{
    return static_cast<uint32_t>(fBytes.size());
}

void DataVector::Assign(const std::vector<uint8_t>& bytes)
{
    CheckLength(bytes.size());
    fBytes = bytes;
}

void DataVector::Assign(std::string text)
{
    CheckLength(text.size());
    fBytes.assign(text.begin(), text.end());
}

std::string DataVector::AsString() const
{
    return std::string(fBytes.begin(), fBytes.end());
}

void DataVector::CopyTo(std::vector<uint8_t>& output) const
{
    output = fBytes;
}

void DataVector::Swap(ApiPtr<IData> other)
{
    if (!other)
        throw NullPointerException("DataVector::Swap() called with no data object", kThisFile, __LINE__);
    if (auto* vector = dynamic_cast<DataVector*>(other.Get())) {
        if (vector != this)
            fBytes.swap(vector->fBytes);
        return;
    }
    std::vector<uint8_t> mine;
    CopyTo(mine);
    other->CopyTo(fBytes);
    other->Assign(mine);
}

void DataVector::Open(uint32_t mode)
{
    if (mode == kOpenRead)
        fReadPosition = 0;
    else if (mode == kOpenWrite)
        fBytes.clear();
}

uint32_t DataVector::NextChunk() const noexcept
{
    uint32_t size = Size();
    if (fReadPosition >= size)
        return 0;
    return std::min<uint32_t>(kReadChunkSize, size - fReadPosition);
}

bool DataVector::ReadString(std::string& output)
{
    uint32_t length = NextChunk();
    if (length == 0)
        return false;
    auto first = fBytes.begin() + fReadPosition;
    output.assign(first, first + length);
    fReadPosition += length;
    return true;
}

bool DataVector::ReadVector(std::vector<uint8_t>& output)
{
    uint32_t length = NextChunk();
    if (length == 0)
        return false;
    auto first = fBytes.begin() + fReadPosition;
    output.assign(first, first + length);
    fReadPosition += length;
    return true;
}

void DataVector::Grow(size_t n)
{
    size_t needed = fBytes.size() + n;
    CheckLength(needed);
    size_t capacity = fBytes.capacity();
    if (capacity >= needed)
        return;
    if (capacity >= kGrowthThreshold) {
        while (capacity < needed)
            capacity += kGrowthStep;
    } else {
        capacity *= 2;
    }
    // A doubling that still falls short is left to the array's own growth.
    if (capacity > fBytes.capacity())
        fBytes.reserve(capacity);
}

void DataVector::WriteString(const std::string& text)
{
    Grow(text.size());
    fBytes.insert(fBytes.end(), text.begin(), text.end());
}

void DataVector::WriteVector(const std::vector<uint8_t>& bytes)
{
    Grow(bytes.size());
    fBytes.insert(fBytes.end(), bytes.begin(), bytes.end());
}

void DataVector::Close()
{
}

DataVectorFactory::~DataVectorFactory() = default;

IData* DataVectorFactory::Create()
{
    return new DataVector;
}

void DataVectorFactory::Destroy(IData* object)
{
    auto* vector = dynamic_cast<DataVector*>(object);
    if (vector == nullptr)
        throw InvalidOperationException(
            "DataVectorFactory::Destroy() called to destroy an object that is not a DataVector type", kThisFile,
            __LINE__);
    delete vector;
}

}}} // namespace Velanor::Osk::Vmo
