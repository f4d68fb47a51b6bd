// Bytes of the calc-library boundary built field by field, as the other side
// of the boundary would write them:
//
//   const std::string bytes = BoundaryImage().Word(1).Byte(0).Word(0).Text("abc").Get();
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qkn::test {

class BoundaryImage {
public:
    BoundaryImage& Word(uint32_t word) { return Put(&word, 4); }
    BoundaryImage& Byte(uint8_t byte) { return Put(&byte, 1); }
    BoundaryImage& Text(const std::string& text)
    {
        Word(uint32_t(text.size()));
        mBytes += text;
        return *this;
    }
    BoundaryImage& Bytes(const std::string& bytes)
    {
        mBytes += bytes;
        return *this;
    }
    const std::string& Get() const { return mBytes; }

private:
    BoundaryImage& Put(const void* data, size_t size)
    {
        mBytes.append(static_cast<const char*>(data), size);
        return *this;
    }
    std::string mBytes;
};

} // namespace qkn::test
