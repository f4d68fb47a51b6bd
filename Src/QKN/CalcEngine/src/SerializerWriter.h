// The writer side of the calc shared-library boundary: the interface through
// which values and calc data are written, and qkn::SerializerWriter, our own
// implementation that builds exactly the image qkn::SerializerReader reads.
#pragma once

#include <cstdint>
#include <string>

namespace qkn {

class ISerializerWriter {
public:
    virtual ~ISerializerWriter();
    virtual void Write(const void* source, uint32_t count) = 0;
    virtual void WriteString(const std::string& text) = 0;
    virtual void WriteKey(const std::string& key) = 0;
};

class SerializerWriter : public ISerializerWriter {
public:
    // Bytes as they are; a text or key as its 32-bit length and its bytes.
    // A text of 4 GiB or more throws CalcException.
    void Write(const void* source, uint32_t count) override;
    void WriteString(const std::string& text) override;
    void WriteKey(const std::string& key) override { WriteString(key); }

    const std::string& GetBytes() const noexcept { return mBytes; }
    void Clear() noexcept { mBytes.clear(); }

private:
    std::string mBytes;
};

} // namespace qkn
