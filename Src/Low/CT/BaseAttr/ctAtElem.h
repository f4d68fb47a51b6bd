// Element interfaces of template data and the length-prefixed string element.
//
// Attribute blocks are read in place: an element is bound to an address inside
// a locked block and interprets the bytes there. Every binding also carries the
// number of bytes left in the block, so that an element whose own header claims
// more than that can be recognised (GetSize above the bytes left) and no
// accessor ever reads past the block.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pBase.h"

// Reported by GetSize when not even the element's header fits into the bytes left.
inline constexpr uint32_t kAttElemUnreadable = 0xFFFFFFFFu;

// An element whose size depends on its bytes.
class zctAttVarElemBase : public zpBase {
public:
    // Bytes the element occupies at its current position; the empty entry's size when unbound.
    virtual uint32_t GetSize() const = 0;
    // Binds to data (null unbinds); avail is the number of bytes from data to the block's end.
    virtual void SetData(const uint8_t* data, uint32_t avail) = 0;
};

// An element of one width, whatever its bytes.
class zctAttFixElemBase : public zpBase {
public:
    virtual uint32_t GetSize() const = 0;
    // Called only with at least GetSize() bytes available.
    virtual void SetData(const uint8_t* data, uint32_t avail) = 0;
};

// Length byte below 255 then the text; or 255, a little-endian 16-bit length, the text.
class zctAttString : public zctAttVarElemBase {
public:
    zctAttString() = default;
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;
    int Compare(const zpBase& other) const override;

    bool IsBound() const { return mData != nullptr; }
    // The text and its length as stored, cut to the bytes of the block.
    const char* GetText() const;
    uint32_t GetLength() const;

private:
    const uint8_t* mData = nullptr;
    uint32_t mAvail = 0;
};
