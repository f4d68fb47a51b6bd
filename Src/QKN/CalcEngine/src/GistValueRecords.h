// Values to and from the gist library's records, and the releasing of the
// records the engine builds.
#pragma once

#include "Src/QKN/CalcEngine/src/GistElement.h"
#include "Src/QKN/CalcEngine/src/GistRecords.h"
#include "Src/QKN/CalcEngine/src/Value.h"

#include <map>
#include <string>

namespace qkn {

// malloc'ed copies, so either side may release them.
char* DuplicateGistText(const std::string& text);
GistValueRecord* ValueToGistRecord(const Value& value);
// Throws DLL::GistCalculationException "Unknown value type", the date
// library's range errors, DLL::ConversionException for a number too wide.
ValuePtr GistRecordToValue(const GistValueRecord& record);
void FreeGistValueRecord(GistValueRecord* record);
// A record laid out in storage of the caller's (the record, its data cell, then the data), holding what
// ValueToGistRecord's would: the bytes it takes, a multiple of eight, or 0 for a value that needs records
// of its own (a multi-copy value). Placed at eight-aligned zeroed bytes of that size; never released.
size_t GistRecordInPlaceBytes(const Value& value);
GistValueRecord* PlaceGistRecord(const Value& value, char* at);

// Scalar items first, then struct items, each in name order.
GistConfigEntry* BuildGistConfigEntries(const std::map<std::string, ValuePtr>& scalars,
                                        const std::map<std::string, ElementPtr>& structs, int32_t& count);
// The number of entries BuildGistConfigEntries makes for the two maps.
inline int32_t CountGistConfigEntries(const std::map<std::string, ValuePtr>& scalars,
                                      const std::map<std::string, ElementPtr>& structs)
{
    return static_cast<int32_t>(scalars.size() + structs.size());
}
// A new cell: a value record for a scalar element, a GistStructData for a struct.
void** ElementToGistData(const ElementPtr& element);
// The element tree an entry stands for.
void GistEntryToElement(const GistConfigEntry& entry, ElementPtr& out);
void FreeGistConfigEntries(GistConfigEntry* entries, int32_t count);

// The fields of a configuration entry by place (name, payload, kind) and
// the kind of an input record (its byte at offset 32); a null record reads
// as zero.
inline const char* GistRecordFirstField(const GistConfigEntry* entry) { return entry ? entry->name : nullptr; }
inline void** GistRecordSecondField(const GistConfigEntry* entry) { return entry ? entry->data : nullptr; }
inline int32_t GistRecordThirdField(const GistConfigEntry* entry) { return entry ? entry->isStruct : 0; }
uint8_t GistRecordByteAt32(const GistInputRecord* record);
// 0 and all bits set are no handle.
constexpr bool IsValidGistHandle(uint32_t handle) { return handle != 0 && handle != 0xFFFFFFFFu; }

} // namespace qkn
