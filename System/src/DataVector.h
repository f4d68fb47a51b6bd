// DataVector: the IData over a growable byte array, and its factory.
//
// The print output travels in one: the payroll application registers
// DataVectorFactory as the IApiFactory<IData>, so that ApiPtr<IData> makes
// data vectors without naming the class. Large PDF documents arrive in many
// small writes, so the reserved capacity doubles up to 32 MiB and then grows
// in 4 MiB steps; reads hand out at most 4,096 bytes at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Interface/IData.h"

namespace Velanor { namespace Osk { namespace Vmo {

class DataVector : public IData {
public:
    static constexpr uint32_t kReadChunkSize = 4096;
    static constexpr size_t kGrowthThreshold = 33554432; // 32 MiB
    static constexpr size_t kGrowthStep = 4194304;       // 4 MiB

    DataVector() = default;
    ~DataVector() override;

    uint32_t Size() const override;
    // Neither form moves the read position.
    void Assign(const std::vector<uint8_t>& bytes) override;
    void Assign(std::string text) override;
    std::string AsString() const override;
    void CopyTo(std::vector<uint8_t>& output) const override;
    // Another data vector exchanges arrays; any other IData is exchanged by copying.
    void Swap(ApiPtr<IData> other) override;
    // kOpenRead rewinds; kOpenWrite empties the content and keeps the read position.
    void Open(uint32_t mode) override;
    bool ReadString(std::string& output) override;
    bool ReadVector(std::vector<uint8_t>& output) override;
    // Append at the end, whatever the read position.
    void WriteString(const std::string& text) override;
    void WriteVector(const std::vector<uint8_t>& bytes) override;
    void Close() override;

    // The reserved capacity, which the growth rule manages.
    size_t Capacity() const noexcept { return fBytes.capacity(); }

private:
    // The length of the next chunk, 0 at the end.
    uint32_t NextChunk() const noexcept;
    // Reserves for n more bytes by the growth rule.
    void Grow(size_t n);

    std::vector<uint8_t> fBytes;
    uint32_t fReadPosition = 0;
};

// The IApiFactory<IData> that makes data vectors.
class DataVectorFactory : public IApiFactory<IData> {
public:
    ~DataVectorFactory() override;
    IData* Create() override;
    // Throws InvalidOperationException, deleting nothing, for anything but a DataVector.
    void Destroy(IData* object) override;
};

}}} // namespace Velanor::Osk::Vmo
