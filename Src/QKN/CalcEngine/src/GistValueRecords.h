// Values to and from the gist library's records, and the releasing of the
// records the engine builds.
#pragma once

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

// Scalar items first, then struct items, each in name order. Struct items
// are given here as already built scalar maps of their fields.
GistConfigEntry* BuildGistConfigEntries(const std::map<std::string, ValuePtr>& scalars, int32_t& count);
void FreeGistConfigEntries(GistConfigEntry* entries, int32_t count);

} // namespace qkn
