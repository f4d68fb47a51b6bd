// The task allocator, GUID texts and the system strings (BSTR).

#include "Platform/Win32/Win32Com.h"

#include <cstdlib>
#include <cstring>
#include <new>

// Defines the well-known identifiers, allocates task memory on the C heap, turns GUIDs into braced
// text and back, and manages system strings. Text output comes from one formatter, and
// StringFromCLSID adds only the allocation. The BSTR functions rely on one layout, a 32-bit byte
// count just before the first character, so a BSTR must be released with SysFreeString and never
// with CoTaskMemFree.
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IMalloc = {0x00000002, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// A size of zero asks for one byte, so a null result means only that memory ran out.
void* CoTaskMemAlloc(SIZE_T size) { return std::malloc(size ? size : 1); }

// Keeps size zero from reaching realloc, where it could free the block. When this returns null,
// the old block is still valid and still the caller's.
void* CoTaskMemRealloc(void* block, SIZE_T size) { return std::realloc(block, size ? size : 1); }

void CoTaskMemFree(void* block) { std::free(block); }

namespace {

const char kHex[] = "0123456789ABCDEF";

// The 38 characters of the braced form, without terminator.
void BracedText(REFGUID g, char out[38])
{
    int n = 0;
    // Writes the highest digit first and keeps leading zeros: 0x1F with four digits gives 001F.
    auto hex = [&](uint64_t v, int digits) {
        for (int i = digits - 1; i >= 0; --i)
            out[n++] = kHex[(v >> (4 * i)) & 0xF];
    };
    out[n++] = '{';
    hex(g.Data1, 8);
    out[n++] = '-';
    hex(g.Data2, 4);
    out[n++] = '-';
    hex(g.Data3, 4);
    out[n++] = '-';
    hex(g.Data4[0], 2);
    hex(g.Data4[1], 2);
    out[n++] = '-';
    for (int i = 2; i < 8; ++i)
        hex(g.Data4[i], 2);
    out[n++] = '}';
}

int HexValue(OLECHAR c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size)
{
    if (!buffer || size < 39)
        return 0;
    char text[38];
    BracedText(guid, text);
    for (int i = 0; i < 38; ++i)
        buffer[i] = static_cast<OLECHAR>(text[i]);
    buffer[38] = 0;
    return 39;
}

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text)
{
    if (!text)
        return E_INVALIDARG;
    *text = static_cast<LPOLESTR>(CoTaskMemAlloc(39 * sizeof(OLECHAR)));
    if (!*text)
        return E_OUTOFMEMORY;
    StringFromGUID2(clsid, *text, 39);
    return S_OK;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid)
{
    if (!clsid)
        return E_INVALIDARG;
    *clsid = GUID_NULL;
    // The target already holds GUID_NULL, and the parsed value is built in a local, so a failure
    // from here on never leaves half an identifier.
    if (!text)
        return E_INVALIDARG;
    static const char kShape[] = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    uint8_t nibbles[32];
    int count = 0;
    // A terminator matches neither a hex digit nor the punctuation, so a text that is too short
    // stops the loop at its end.
    for (int i = 0; i < 38; ++i) {
        if (kShape[i] == 'X') {
            int v = HexValue(text[i]);
            if (v < 0)
                return E_INVALIDARG;
            nibbles[count++] = static_cast<uint8_t>(v);
        } else if (text[i] != static_cast<OLECHAR>(kShape[i])) {
            return E_INVALIDARG;
        }
    }
    if (text[38] != 0)
        return E_INVALIDARG;
    // Joins hex digits, the first being the highest. The first three fields take digits 0 to 15;
    // Data4 starts at 16 with two digits a byte, so its second byte comes from digits 18 and 19.
    auto take = [&](int first, int digits) {
        uint64_t v = 0;
        for (int i = 0; i < digits; ++i)
            v = (v << 4) | nibbles[first + i];
        return v;
    };
    CLSID g;
    g.Data1 = static_cast<DWORD>(take(0, 8));
    g.Data2 = static_cast<WORD>(take(8, 4));
    g.Data3 = static_cast<WORD>(take(12, 4));
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = static_cast<BYTE>(take(16 + 2 * i, 2));
    *clsid = g;
    return S_OK;
}

// A BSTR points past a 32-bit byte count; the text is zero-terminated.
BSTR SysAllocStringLen(LPCOLESTR text, UINT length)
{
    // Keeps the byte count within its 32-bit prefix: with two-byte characters the largest length
    // gives 0x7FFFFFE0.
    if (length > 0x3FFFFFF0u)
        return nullptr;
    size_t bytes = sizeof(uint32_t) + (static_cast<size_t>(length) + 1) * sizeof(OLECHAR);
    auto* block = static_cast<unsigned char*>(std::malloc(bytes));
    if (!block)
        return nullptr;
    uint32_t byteCount = length * static_cast<uint32_t>(sizeof(OLECHAR));
    std::memcpy(block, &byteCount, sizeof byteCount);
    auto* out = reinterpret_cast<BSTR>(block + sizeof(uint32_t));
    // The copy goes by length, so zeros inside the text survive. Without a text the caller gets a
    // zeroed string of that length to fill.
    if (text)
        std::memcpy(out, text, length * sizeof(OLECHAR));
    else
        std::memset(out, 0, length * sizeof(OLECHAR));
    out[length] = 0;
    return out;
}

BSTR SysAllocString(LPCOLESTR text)
{
    if (!text)
        return nullptr;
    UINT n = 0;
    while (text[n])
        ++n;
    return SysAllocStringLen(text, n);
}

BOOL SysReAllocStringLen(BSTR* target, LPCOLESTR text, UINT length)
{
    if (!target)
        return FALSE;
    // The copy is made before the old string is freed, so text may point into *target, and a
    // failed allocation leaves the old string in place.
    BSTR fresh = SysAllocStringLen(text, length);
    if (!fresh)
        return FALSE;
    SysFreeString(*target);
    *target = fresh;
    return TRUE;
}

void SysFreeString(BSTR text)
{
    // The allocation starts at the byte count, so that address, not the text's, goes to free.
    if (text)
        std::free(reinterpret_cast<unsigned char*>(text) - sizeof(uint32_t));
}

UINT SysStringLen(BSTR text)
{
    if (!text)
        return 0;
    // The length comes from the prefix, not from a search for the terminator: a count of 6 bytes
    // is 3 characters, even when one of them is zero.
    uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<unsigned char*>(text) - sizeof(uint32_t), sizeof bytes);
    return bytes / static_cast<uint32_t>(sizeof(OLECHAR));
}
