// Measuring the stored import elements in place.
//
// Every import element is measured before it is bound: a measure walks the
// bytes the element claims, nested parts included, and answers its size, or
// kAttElemUnreadable when any part reaches past the bytes it may read or the
// nesting goes deeper than kMaxImportNesting. An element bound after a
// successful measure therefore never reads outside its attribute. Numbers are
// little-endian, whatever the template file's byte order.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtElem.h"

// Deepest nesting of expression wrappers (and of importables inside importables).
inline constexpr int kMaxImportNesting = 64;

namespace zimLayout {

inline uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t Read32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Each answers the size of the element at p within avail bytes, or kAttElemUnreadable.
uint32_t String(const uint8_t* p, uint32_t avail);
// u8 repeating flag, string.
uint32_t RefPart(const uint8_t* p, uint32_t avail);
// u16 count, reference parts.
uint32_t RefPartList(const uint8_t* p, uint32_t avail);
// s16 maximum length, reference part, path.
uint32_t ValueRef(const uint8_t* p, uint32_t avail);
// path, u32, u8, u16, u16, u8, reference part.
uint32_t OFXTagRef(const uint8_t* p, uint32_t avail);
// The body of an expression node of kind (its flag word first).
uint32_t ExpressionBody(uint8_t kind, const uint8_t* p, uint32_t avail, int depth);
// A kind byte and its body; 1 for a kind outside 1-11.
uint32_t Wrapper(const uint8_t* p, uint32_t avail, int depth);
// u16 count, wrappers.
uint32_t WrapperList(const uint8_t* p, uint32_t avail, int depth);

// Importable elements.
// Expressions inside start their own nesting count.
uint32_t Description(const uint8_t* p, uint32_t avail);
uint32_t Value(const uint8_t* p, uint32_t avail);
uint32_t Importable(const uint8_t* p, uint32_t avail, int depth);
// A kind byte (0 importable, 1 value) and that element; unreadable for another kind.
uint32_t ImportableOrValue(const uint8_t* p, uint32_t avail, int depth);
uint32_t IndexEntry(const uint8_t* p, uint32_t avail);

}  // namespace zimLayout
