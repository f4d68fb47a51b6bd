// IData: the component framework's interface for a block of bytes.
//
// Components hand each other byte blocks through it without naming a class:
// the print components deliver the generated PDF into one. It offers
// whole-block access (size, assign, copy out) and stream-like access (open,
// read in chunks, append, close). The stream operations have default bodies
// that throw NotImplementedException, so an implementation provides only
// what it supports; Proxy throws InvalidOperationException by default.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "System/src/ApiBus.h"

namespace Velanor { namespace Osk { namespace Vmo {

class IData {
public:
    // Open modes.
    static constexpr uint32_t kOpenRead = 0;  // read from the start
    static constexpr uint32_t kOpenWrite = 1; // write a new content

    virtual ~IData();

    virtual uint32_t Size() const = 0;
    virtual void Assign(const std::vector<uint8_t>& bytes) = 0;
    virtual void Assign(std::string text) = 0;
    // All bytes, zero bytes included.
    virtual std::string AsString() const = 0;
    // Empties output, then copies the content into it.
    virtual void CopyTo(std::vector<uint8_t>& output) const = 0;

    // Redirects the object to another one holding its content.
    virtual void Proxy(ApiPtr<IData> target);
    // Exchanges contents with other.
    virtual void Swap(ApiPtr<IData> other);
    virtual void Open(uint32_t mode);
    // The next chunk into output and true; false, output untouched, at the end.
    virtual bool ReadString(std::string& output);
    virtual bool ReadVector(std::vector<uint8_t>& output);
    // Appends.
    virtual void WriteString(const std::string& text);
    virtual void WriteVector(const std::vector<uint8_t>& bytes);
    virtual void Close();
};

}}} // namespace Velanor::Osk::Vmo
