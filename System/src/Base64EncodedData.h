// Base64EncodedData: the Base64 codec, and an IData that stores its content encoded.
//
// The codec is standard Base64 (the "A-Z a-z 0-9 + /" alphabet, "=" padding)
// without line breaks. Decoding never fails: it stops at the first character
// outside the alphabet (the padding, a line break, any other byte) and keeps
// what it decoded before. The chunked forms split off the bytes (or
// characters) that do not fill a whole group, so that a stream can be coded
// piece by piece.
//
// Base64EncodedData keeps the encoded text in another IData while its callers
// read and write plain bytes: writes encode whole groups of three and keep the
// rest pending until Close writes the padded last group; reads decode whole
// groups of four and keep the leftover characters for the next read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Interface/IData.h"

namespace Velanor { namespace Osk { namespace Vmo {

std::string Base64Encode(const std::string& input);
std::string Base64Decode(const std::string& input);
// output: the encoding of the whole groups of three; remainder: the 0 to 2 bytes left.
void Base64EncodeChunk(std::string& output, std::string& remainder, const std::string& input);
// output: the decoding of the whole groups of four; remainder: the 0 to 3 characters left.
void Base64DecodeChunk(std::string& output, std::string& remainder, const std::string& input);

class Base64EncodedData : public IData {
public:
    // Both constructors resolve the registered IApiFactory<IData> first (and
    // throw the bus's not-found exception without one). The default one then
    // holds a new, empty DataVector of its own.
    Base64EncodedData();
    explicit Base64EncodedData(ApiPtr<IData> inner);
    ~Base64EncodedData() override;

    // Size and AsString give the encoded form; CopyTo gives the decoded bytes.
    uint32_t Size() const override;
    void Assign(const std::vector<uint8_t>& bytes) override;
    void Assign(std::string text) override;
    std::string AsString() const override;
    void CopyTo(std::vector<uint8_t>& output) const override;
    // Hands the content over to target from now on. A null target first
    // writes the pending bytes, padded, to the object it lets go of.
    void Proxy(ApiPtr<IData> target) override;
    void Swap(ApiPtr<IData> other) override;
    void Open(uint32_t mode) override;
    // True while the inner object yields encoded text, even when it is too
    // short to decode yet.
    bool ReadString(std::string& output) override;
    bool ReadVector(std::vector<uint8_t>& output) override;
    void WriteString(const std::string& bytes) override;
    void WriteVector(const std::vector<uint8_t>& bytes) override;
    // Writes the pending bytes with their padding, then closes the inner object.
    void Close() override;

private:
    // Throws NullPointerException once a null Proxy has let go of the inner object.
    IData& Inner() const;
    void FlushPendingWrite();

    ApiPtr<IData> fInner;
    std::string fPendingWrite;
    std::string fPendingRead;
};

}}} // namespace Velanor::Osk::Vmo
