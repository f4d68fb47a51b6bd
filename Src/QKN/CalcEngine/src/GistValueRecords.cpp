// Values and elements to and from the gist library's records, and their release.

#include "Src/QKN/CalcEngine/src/GistValueRecords.h"

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/DateValue.h"
#include "Src/QKN/CalcEngine/src/GistAllocate.h"
#include "Src/QKN/CalcEngine/src/GistMgr.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"

#include <boost/date_time/gregorian/gregorian.hpp>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace qkn {

namespace {

// Turns engine values and element trees into the gist library's plain C records and back. A record
// reaches its data through a separate pointer cell, so building, reading and freeing go from
// record to cell to data and must agree on what the type code says the cell holds. Multi-copy
// values and structs recurse through the same functions. The builders count an item before filling
// it and rely on zeroed storage, so the matching free function can release a half-built result
// when an exception passes. A record placed in the caller's storage has the same layout but must
// not reach the free functions.
int32_t GistTypeOf(int32_t engineType)
{
    switch (engineType) {
    case DATE_TYPE: return GIST_TYPE_DATE;
    case STRING_TYPE: return GIST_TYPE_STRING;
    case NUMERIC_TYPE: return GIST_TYPE_NUMERIC;
    case BOOLEAN_TYPE: return GIST_TYPE_BOOLEAN;
    case MULTICOPY_TYPE: return GIST_TYPE_MULTICOPY;
    default: return GIST_TYPE_NONE;
    }
}

// Stores the number as a 96-bit two's complement mantissa in three 32-bit words, lowest word
// first, with its count of decimal places. A mantissa of -5 gives 0xFFFFFFFB, 0xFFFFFFFF,
// 0xFFFFFFFF. NumericFromRecord reads the same layout.
void FillNumeric(GistNumericData& data, const NumericValue& value)
{
    const BigFixedPoint& number = value.GetValue();
    uint16_t places = number.GetDecimalPlaces();
    __int128 mantissa = number.GetScaledValue();
    // Keep every digit: the text form's places when they are more.
    while (places < value.GetPrecision()) {
        // A scaled value of 125 with 1 place and a precision of 3 becomes 12500 with 3 places: the
        // same number, carrying the places of its text form. The 128-bit mantissa has room for
        // products that would overflow 64 bits.
        mantissa *= 10;
        ++places;
    }
    // Unsigned bits make the shifts below plain bit moves, so a negative mantissa is split the
    // same way as a positive one.
    auto bits = static_cast<unsigned __int128>(mantissa);
    data.words[0] = static_cast<uint32_t>(bits);
    data.words[1] = static_cast<uint32_t>(bits >> 32);
    data.words[2] = static_cast<uint32_t>(bits >> 64);
    data.places = places;
    data.atRangeEnd = ((data.words[0] == 0xFFFFFFFFu && data.words[1] == 0x7FFFFFFFu) ||
                       (data.words[0] == 1u && data.words[1] == 0x80000000u)) &&
                      data.words[2] == 0;
    data.currency = value.GetUnits() == 1 ? 1 : 0;
}

// A blank date leaves the data zero.
void FillDate(GistDateData& data, const Value& value)
{
    if (value.IsBlank())
        return;
    const DateValue& date = value.AsDate();
    data.day = date.GetDay();
    // Months count from 0 and years from 1900: 5 March 2024 is stored as day 5, month 2, year 124.
    // GistRecordToValue adds the offsets back.
    data.month = date.GetMonth() - 1;
    data.year = date.GetYear() - 1900;
}

// Joins the three words into one signed mantissa, then narrows it to the 64 bits BigFixedPoint
// takes. Narrowing may only drop zeros, never digits; a number that still does not fit is refused
// rather than rounded.
ValuePtr NumericFromRecord(const GistNumericData& data)
{
    // Each word is widened before its shift, since shifting a 32-bit word by 32 or 64 would be
    // undefined.
    unsigned __int128 bits = (static_cast<unsigned __int128>(data.words[2]) << 64) |
                             (static_cast<unsigned __int128>(data.words[1]) << 32) | data.words[0];
    // Sign-extend the 96 bits.
    if ((data.words[2] & 0x80000000u) != 0)
        bits |= ~((static_cast<unsigned __int128>(1) << 96) - 1);
    auto mantissa = static_cast<__int128>(bits);
    int places = data.places;
    if (places < 0 || places > 18)
        throw DLL::ConversionException("Numeric value out of range");
    // Drop trailing zero places the engine's number cannot hold.
    while (places > 0 && (mantissa > INT64_MAX || mantissa < INT64_MIN) && mantissa % 10 == 0) {
        // A mantissa of 10^19 with 2 places exceeds INT64_MAX; one step makes it 10^18 with 1
        // place, which fits and is the same number. A nonzero last digit or running out of places
        // ends the loop, and the check below then throws.
        mantissa /= 10;
        --places;
    }
    if (mantissa > INT64_MAX || mantissa < INT64_MIN)
        throw DLL::ConversionException("Numeric value out of range");
    // The precision is the record's own place count, not the reduced one, so the value keeps the
    // places it arrived with even when trailing zeros were dropped from the mantissa.
    auto value = std::make_shared<NumericValue>(BigFixedPoint(static_cast<int64_t>(mantissa), uint16_t(places)),
                                                data.places);
    value->SetUnits(data.currency == 1 ? 1 : 0);
    return value;
}

} // namespace

char* DuplicateGistText(const std::string& text)
{
    // The extra zeroed byte is the terminator; memcpy copies only the text itself.
    char* copy = GistZeroed<char>(text.size() + 1);
    std::memcpy(copy, text.data(), text.size());
    return copy;
}

// Builds a record the caller owns and releases with FreeGistValueRecord. A blank value still gets
// its type code and, for numbers, dates, strings and multi-copy values, an allocated data block,
// so a reader finds the same shape either way.
GistValueRecord* ValueToGistRecord(const Value& value)
{
    GistValueRecord* record = GistZeroed<GistValueRecord>();
    record->blank = value.IsBlank() ? 1 : 0;
    record->type = GistTypeOf(value.GetType());
    record->data = GistZeroed<void*>();
    try {
        switch (record->type) {
        case GIST_TYPE_BOOLEAN:
            // A boolean lives in the first byte of the cell itself, with no block behind it.
            // GistRecordToValue and FreeGistValueRecord both depend on this exception.
            reinterpret_cast<uint8_t*>(record->data)[0] = !value.IsBlank() && value.AsBoolean().GetValue() ? 1 : 0;
            break;
        case GIST_TYPE_NUMERIC: {
            // The block is hung on the record before it is filled, so that the catch below can
            // release it if reading the value throws.
            auto* data = GistZeroed<GistNumericData>();
            *record->data = data;
            if (!value.IsBlank())
                FillNumeric(*data, value.AsNumeric());
            break;
        }
        case GIST_TYPE_STRING:
            *record->data = DuplicateGistText(value.IsBlank() ? std::string() : value.ToString());
            break;
        case GIST_TYPE_DATE: {
            auto* data = GistZeroed<GistDateData>();
            *record->data = data;
            FillDate(*data, value);
            break;
        }
        case GIST_TYPE_MULTICOPY: {
            auto* data = GistZeroed<GistMultiCopyData>();
            *record->data = data;
            if (value.IsBlank())
                break;
            const auto& copies = value.AsMultiCopy().GetCopies();
            data->copies = GistZeroed<GistCopyPair>(copies.size());
            for (const auto& [key, copy] : copies) {
                // Counting the pair first lets FreeGistValueRecord reach a key that was already
                // copied when building the value throws. The pair's unset pointers are null from
                // the zeroed allocation, which the free calls accept.
                GistCopyPair& pair = data->copies[data->count++];
                pair.key = DuplicateGistText(key);
                pair.value = ValueToGistRecord(*copy);
            }
            break;
        }
        default: break;
        }
    } catch (...) {
        // Covers nested copies too: a failing inner call has released its own record, and this one
        // releases the pairs finished before it.
        FreeGistValueRecord(record);
        throw;
    }
    return record;
}

namespace {

// The data starts straight after the record and its cell. Keeping this head a multiple of eight
// gives the data the alignment of the block.
constexpr size_t kPlacedHead = sizeof(GistValueRecord) + sizeof(void*);
static_assert(kPlacedHead % 8 == 0);

// Rounds up to the next multiple of eight: 41 becomes 48, and 48 stays 48.
size_t RoundedToEight(size_t bytes) { return (bytes + 7) & ~size_t(7); }

// The text a string record carries; null for a value of the type that is no plain text.
const std::string* PlacedText(const Value& value)
{
    // Static because its address is returned and must stay valid after the call.
    static const std::string kEmpty;
    if (value.IsBlank())
        return &kEmpty;
    const auto* text = dynamic_cast<const StringValue*>(&value);
    return text != nullptr ? &text->GetText() : nullptr;
}

} // namespace

size_t GistRecordInPlaceBytes(const Value& value)
{
    switch (GistTypeOf(value.GetType())) {
    case GIST_TYPE_NUMERIC: return RoundedToEight(kPlacedHead + sizeof(GistNumericData));
    case GIST_TYPE_DATE: return RoundedToEight(kPlacedHead + sizeof(GistDateData));
    case GIST_TYPE_STRING: {
        const std::string* text = PlacedText(value);
        // The extra byte holds the text's terminator. Zero tells the caller to build the record
        // with ValueToGistRecord instead.
        return text != nullptr ? RoundedToEight(kPlacedHead + text->size() + 1) : 0;
    }
    case GIST_TYPE_MULTICOPY: return 0;
    // A boolean fits in the cell, which the head already includes, so no data bytes are added.
    default: return kPlacedHead;
    }
}

// Call only when GistRecordInPlaceBytes gave a nonzero size for this same value. The storage must
// be zeroed, because blank numbers and dates write no data and the text's terminator is not
// written. The cell and data pointers point into the block, so the record stays valid only while
// the block stays where it is.
GistValueRecord* PlaceGistRecord(const Value& value, char* at)
{
    auto* record = reinterpret_cast<GistValueRecord*>(at);
    record->blank = value.IsBlank() ? 1 : 0;
    record->type = GistTypeOf(value.GetType());
    record->data = reinterpret_cast<void**>(at + sizeof(GistValueRecord));
    char* data = at + kPlacedHead;
    switch (record->type) {
    case GIST_TYPE_BOOLEAN:
        reinterpret_cast<uint8_t*>(record->data)[0] = !value.IsBlank() && value.AsBoolean().GetValue() ? 1 : 0;
        break;
    case GIST_TYPE_NUMERIC:
        *record->data = data;
        if (!value.IsBlank())
            FillNumeric(*reinterpret_cast<GistNumericData*>(data), value.AsNumeric());
        break;
    case GIST_TYPE_STRING: {
        // PlacedText is null for a string-typed value that is not a StringValue; the nonzero size
        // required of the caller rules that case out here.
        const std::string& text = *PlacedText(value);
        std::memcpy(data, text.data(), text.size());
        *record->data = data;
        break;
    }
    case GIST_TYPE_DATE: {
        auto* date = reinterpret_cast<GistDateData*>(data);
        *record->data = date;
        FillDate(*date, value);
        break;
    }
    default: break;
    }
    return record;
}

// Builds an engine value that shares no storage with the record, which the caller may release
// afterwards. The blank flag is decided first, so a blank record is accepted without data as long
// as its type is known.
ValuePtr GistRecordToValue(const GistValueRecord& record)
{
    void* cell = record.data == nullptr ? nullptr : *record.data;
    if (record.blank != 0) {
        int32_t type = record.type;
        // ConvertGistValueType throws for codes outside 1 to 5.
        switch (type) {
        case GIST_TYPE_BOOLEAN: return CreateValue(BOOLEAN_TYPE);
        case GIST_TYPE_NUMERIC: return CreateValue(NUMERIC_TYPE);
        case GIST_TYPE_STRING: return CreateValue(STRING_TYPE);
        case GIST_TYPE_DATE: return CreateValue(DATE_TYPE);
        case GIST_TYPE_MULTICOPY: return CreateValue(MULTICOPY_TYPE);
        default: throw DLL::GistCalculationException("Unknown value type");
        }
    }
    // Limited to the known type codes, so an unknown type without data still ends in the "Unknown
    // value type" error below.
    if (record.data == nullptr && record.type >= GIST_TYPE_BOOLEAN && record.type <= GIST_TYPE_MULTICOPY)
        throw DLL::ConversionException("Value record without data");
    switch (record.type) {
    case GIST_TYPE_BOOLEAN:
        return std::make_shared<BooleanValue>(reinterpret_cast<const uint8_t*>(record.data)[0] != 0);
    case GIST_TYPE_NUMERIC:
        if (cell == nullptr)
            throw DLL::ConversionException("Value record without data");
        return NumericFromRecord(*static_cast<const GistNumericData*>(cell));
    case GIST_TYPE_STRING:
        // A missing text reads as empty, whereas a missing number or date block is an error. The
        // text ends at its first zero byte.
        return std::make_shared<StringValue>(cell == nullptr ? std::string() : std::string(static_cast<const char*>(cell)));
    case GIST_TYPE_DATE: {
        if (cell == nullptr)
            throw DLL::ConversionException("Value record without data");
        const auto& data = *static_cast<const GistDateData*>(cell);
        // The date takes the low 16 bits of each field; the ranges are checked on those.
        const auto day = static_cast<uint16_t>(data.day);
        const auto month = static_cast<uint16_t>(data.month + 1);
        // A stored year of 65660 plus 1900 is 67560, whose low 16 bits are 2024, so it passes the
        // range check as 2024.
        const auto year = static_cast<uint16_t>(data.year + 1900);
        if (day < 1 || day > 31)
            throw boost::gregorian::bad_day_of_month();
        if (month < 1 || month > 12)
            throw boost::gregorian::bad_month();
        if (year < 1400 || year > 10000)
            throw boost::gregorian::bad_year();
        return std::make_shared<DateValue>(year, month, day);
    }
    case GIST_TYPE_MULTICOPY: {
        MultiCopyValue::Copies copies;
        const auto* data = static_cast<const GistMultiCopyData*>(cell);
        if (data == nullptr || data->count < 0 || (data->count > 0 && data->copies == nullptr))
            throw DLL::ConversionException("Value record without data");
        for (int32_t i = 0; i < data->count; ++i) {
            const GistCopyPair& pair = data->copies[i];
            if (pair.key == nullptr || pair.value == nullptr)
                throw DLL::ConversionException("Value record without data");
            // Each copy is a full record and is converted by the same rules, so one bad copy fails
            // the whole value. When a key occurs twice, the later copy replaces the earlier.
            copies[pair.key] = GistRecordToValue(*pair.value);
        }
        return std::make_shared<MultiCopyValue>(copies);
    }
    default: throw DLL::GistCalculationException("Unknown value type");
    }
}

// Releases a record made by ValueToGistRecord, including one left half built. The type must still
// be the one it was built with, since it decides how the cell is read.
void FreeGistValueRecord(GistValueRecord* record)
{
    if (record == nullptr)
        return;
    if (record->data != nullptr) {
        void* cell = *record->data;
        if (record->type == GIST_TYPE_MULTICOPY && cell != nullptr) {
            auto* data = static_cast<GistMultiCopyData*>(cell);
            for (int32_t i = 0; i < data->count; ++i) {
                std::free(data->copies[i].key);
                FreeGistValueRecord(data->copies[i].value);
            }
            std::free(data->copies);
        }
        // The cell of a boolean holds the value byte, not an address, so freeing it as a pointer
        // would corrupt the heap.
        if (record->type != GIST_TYPE_BOOLEAN)
            std::free(cell);
        std::free(record->data);
    }
    std::free(record);
}

void** ElementToGistData(const ElementPtr& element)
{
    void** cell = GistZeroed<void*>();
    if (element->IsScalar()) {
        const ValuePtr& value = element->AsScalar().GetValue();
        // A scalar without a value is written as a new string-typed value. That temporary lives
        // until the end of the statement, long enough for the record to be filled from it.
        try {
            *cell = ValueToGistRecord(value ? *value : *CreateValue(STRING_TYPE));
        } catch (...) {
            std::free(cell);
            throw;
        }
        return cell;
    }
    std::vector<ElementPtr> children = element->AsStruct().GetElements();
    auto* data = GistZeroed<GistStructData>();
    *cell = data;
    try {
        data->children = GistZeroed<GistConfigEntry>(children.size());
        for (const ElementPtr& child : children) {
            // The count goes up before the entry is filled, and isStruct is set before the data,
            // so FreeGistConfigEntries sees the right kind for whatever part exists when a step
            // throws.
            GistConfigEntry& entry = data->children[data->count++];
            entry.name = DuplicateGistText(child->GetName());
            entry.isStruct = child->IsScalar() ? 0 : 1;
            entry.data = ElementToGistData(child);
        }
    } catch (...) {
        FreeGistConfigEntries(data->children, data->count);
        std::free(data);
        std::free(cell);
        throw;
    }
    return cell;
}

// Rebuilds the tree depth first with children in entry order. The output is assigned only once the
// whole element has been built, so a throw leaves it untouched.
void GistEntryToElement(const GistConfigEntry& entry, ElementPtr& out)
{
    std::string name = entry.name == nullptr ? std::string() : std::string(entry.name);
    void* cell = entry.data == nullptr ? nullptr : *entry.data;
    if (cell == nullptr)
        throw DLL::ConversionException("Configuration entry without data: " + name);
    if (entry.isStruct != 0) {
        const auto* data = static_cast<const GistStructData*>(cell);
        if (data->count < 0 || (data->count > 0 && data->children == nullptr))
            throw DLL::ConversionException("Configuration entry without data: " + name);
        std::vector<ElementPtr> children;
        for (int32_t i = 0; i < data->count; ++i) {
            ElementPtr child;
            GistEntryToElement(data->children[i], child);
            children.push_back(child);
        }
        out = std::make_shared<StructElement>(name, children);
        return;
    }
    out = std::make_shared<ScalarElement>(name, GistRecordToValue(*static_cast<const GistValueRecord*>(cell)));
}

// The caller owns the array and passes it with the count to FreeGistConfigEntries. Map values must
// not be null, as both loops use them unchecked.
GistConfigEntry* BuildGistConfigEntries(const std::map<std::string, ValuePtr>& scalars,
                                        const std::map<std::string, ElementPtr>& structs, int32_t& count)
{
    count = 0;
    auto* entries = GistZeroed<GistConfigEntry>(scalars.size() + structs.size());
    try {
        for (const auto& [name, value] : scalars) {
            // The entry's isStruct stays 0 from the zeroed array, which marks it as a scalar for
            // the readers and the free function.
            GistConfigEntry& entry = entries[count++];
            entry.name = DuplicateGistText(name);
            entry.data = GistZeroed<void*>();
            *entry.data = ValueToGistRecord(*value);
        }
        for (const auto& [name, element] : structs) {
            GistConfigEntry& entry = entries[count++];
            entry.name = DuplicateGistText(name);
            entry.isStruct = 1;
            entry.data = ElementToGistData(element);
        }
    } catch (...) {
        FreeGistConfigEntries(entries, count);
        throw;
    }
    return entries;
}

// Also releases the nested entries of structs. Entries may lack a name or data, as happens when a
// build stops partway.
void FreeGistConfigEntries(GistConfigEntry* entries, int32_t count)
{
    if (entries == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i) {
        GistConfigEntry& entry = entries[i];
        std::free(entry.name);
        if (entry.data != nullptr) {
            if (entry.isStruct != 0) {
                // isStruct alone tells which block the cell points to; the cell carries no type of
                // its own.
                auto* data = static_cast<GistStructData*>(*entry.data);
                if (data != nullptr)
                    FreeGistConfigEntries(data->children, data->count);
                std::free(data);
            } else {
                FreeGistValueRecord(static_cast<GistValueRecord*>(*entry.data));
            }
            std::free(entry.data);
        }
    }
    std::free(entries);
}

uint8_t GistRecordByteAt32(const GistInputRecord* record)
{
    if (!record)
        return 0;
    uint8_t byte = 0;
    // Reads by raw offset, so the record must span at least 33 bytes.
    std::memcpy(&byte, reinterpret_cast<const unsigned char*>(record) + 32, 1);
    return byte;
}

} // namespace qkn
