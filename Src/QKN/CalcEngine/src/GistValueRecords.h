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

// Scalar items first, then struct items, each in name order.
GistConfigEntry* BuildGistConfigEntries(const std::map<std::string, ValuePtr>& scalars,
                                        const std::map<std::string, ElementPtr>& structs, int32_t& count);
// A new cell: a value record for a scalar element, a GistStructData for a struct.
void** ElementToGistData(const ElementPtr& element);
// The element tree an entry stands for.
void GistEntryToElement(const GistConfigEntry& entry, ElementPtr& out);
void FreeGistConfigEntries(GistConfigEntry* entries, int32_t count);

} // namespace qkn
