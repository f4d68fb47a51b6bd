// zccValue: the packed six-byte value of one form field; zccCommonIOValue: a value with its place in a form.
//
// A value is a flags byte, a type code and a 32-bit data word, without a
// virtual table, so that large arrays of values and their packed form are the
// same bytes. Numbers, dates held as day numbers, booleans and choices live in
// the data word; every text-like kind keeps its characters in a value string
// table and holds only a handle (table number in the low half, slot in the
// high half; 65535 in either half: no text). Copies of a text value take a
// new slot, never share one. Texts become values and values texts by the
// rules of ccValTxt.cpp (number syntax, dates, identification and card
// numbers, masks, the flag suffix).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Src/High/CC/CoreIO/ccVStrTb.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pDate.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pFixPoint.h"
#include "Src/Low/P/Primary/pString.h"

class zpPool;

class zccValue {
public:
    // The type codes (the program's own kind names; 10-20 differ by places).
    enum : uint8_t {
        kInvalid = 0,
        kSingleChoiceBox = 1,
        kMultiChoiceBox = 2,
        kBoolean = 3,
        kDate = 4,
        kDay = 5,
        kMonth = 6,
        kText = 7,
        kSSN = 8,
        kEIN = 9,
        kNumber = 10,
        kMoney = 11,
        kMoneyWhole = 12,
        kNumber1 = 13,
        kNumber2 = 14,
        kNumber8 = 20,
        kMaskedNumeric = 21,
        kDynamicLink = 22,
        kSkarvel = 23,
        kCreditCard = 24,
    };
    // Flag bits.
    enum : uint8_t {
        kFlagNoCardCheck = 8,
        kFlagEstimated = 16,
        kFlagAlias = 32,
        kFlagAliasMask = 64,
        kFlagOverride = 128,
    };
    static constexpr uint32_t kNoText = 0xFFFFFFFFu;
    static constexpr uint16_t kDefaultTable = 65535;
    static constexpr size_t kPackedSize = 6;

    zccValue() noexcept : mFlags(0), mType(0), mData{0, 0, 0, 0} {}
    // Keeps data, except that handle types start without text; the error is not used.
    zccValue(zpError& rError, uint8_t type, uint32_t data, uint8_t flags);
    zccValue(zpError& rError, uint8_t type, const zpDate& date, uint8_t flags);
    zccValue(zpError& rError, uint8_t type, const zpFixPoint& number, uint8_t flags);
    // Dates parsed, no suffix parsing, the default table.
    zccValue(zpError& rError, uint8_t type, const char* text, uint8_t flags);
    // A text is copied into the default table.
    zccValue(const zccValue& other);
    zccValue& operator=(const zccValue& other);
    ~zccValue() { Release(); }

    // The class's own storage: blocks of the value pool.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size) noexcept;

    // --- copying and setting (each releases the own text first) ---
    void Assign(zpError& rError, const zccValue* source, uint16_t table);
    void Set(zpError& rError, uint8_t type, const zpDate& date, uint8_t flags, uint16_t table);
    void Set(zpError& rError, uint8_t type, const zpFixPoint& number, uint8_t flags);
    void Set(zpError& rError, uint8_t type, const zpString& text, uint8_t flags, uint16_t table);
    void Set(zpError& rError, uint8_t type, const char* text, uint8_t flags, uint16_t table);
    // A duplicate of raw data (a new slot for a text).
    void SetData(zpError& rError, uint8_t type, uint32_t data, uint8_t flags, uint16_t table);
    // The word unchanged: whoever calls it owns the slot it names. Inline: the interpreters
    // store numbers this way on every step.
    void SetRawData(uint32_t data)
    {
        Release();
        StoreData(data);
    }
    // The own type, suffix parsing on, date texts kept as typed, the default table.
    void SetFromTextKeepType(zpError& rError, const char* text);
    void SetFromText(zpError& rError, uint8_t type, const char* text, uint16_t suffix, uint16_t keepDateText,
                     uint16_t table);
    void SetFromFixPoint(zpError& rError, uint8_t type, const zpFixPoint& number, uint16_t table);
    void SetFromDate(zpError& rError, uint8_t type, const zpDate& date, uint16_t table);
    // Frees the own slot (when the table is registered) and leaves no text.
    // Inline: most values released hold no text at all.
    void Release()
    {
        if (IsHandleType())
            ReleaseText();
    }

    // --- reading ---
    uint8_t GetType() const noexcept { return mType; }
    void SetType(uint8_t type) noexcept { mType = type; }
    uint8_t GetFlags() const noexcept { return mFlags; }
    void SetFlagByte(uint8_t flags) noexcept { mFlags = flags & 223; }
    // Bit 5 changes only through a mask that also holds bit 6.
    void SetFlags(uint8_t mask) noexcept { mFlags |= FlagBits(mask); }
    void ClearFlags(uint8_t mask) noexcept { mFlags &= static_cast<uint8_t>(~FlagBits(mask)); }
    uint32_t GetData() const noexcept
    {
        uint32_t v;
        std::memcpy(&v, mData, 4);
        return v;
    }
    uint16_t GetTableNumber() const noexcept { return TableNumberOf(GetData()); }
    uint16_t GetSlot() const noexcept { return SlotOf(GetData()); }
    static uint16_t TableNumberOf(uint32_t data) noexcept { return static_cast<uint16_t>(data & 0xFFFF); }
    static uint16_t SlotOf(uint32_t data) noexcept { return static_cast<uint16_t>(data >> 16); }
    static uint32_t MakeHandle(uint16_t table, uint16_t slot) noexcept { return (uint32_t(slot) << 16) | table; }
    void SetHandle(uint16_t table, uint16_t slot) noexcept { StoreData(MakeHandle(table, slot)); }
    bool IsHandleType() const noexcept { return IsHandleTypeCode(mType); }
    // Handle types by code: 4-9, 21, 24 (asked on every release and read, so a mask).
    static bool IsHandleTypeCode(uint8_t type) noexcept { return type < 32 && ((0x012003F0u >> type) & 1u) != 0; }
    static uint16_t GetDecimalPlaces(uint8_t type) noexcept;
    static uint8_t TypeForDecimals(uint16_t places) noexcept;
    // The largest integer part of a numeric type; 0 for types without a limit.
    static uint32_t IntegerLimit(uint8_t type) noexcept;

    zccValueStringTable* GetValueStringTable() const;
    static zccValueStringTable* FindStringTable(uint16_t number) noexcept
    {
        return zccValueStringTable::FindBuffer(number);
    }
    // The process-wide directory of string tables, the one every value's table number means.
    static zccValueStringTableDirectory& GetStringTable() noexcept { return zccValueStringTableDirectory::Process(); }
    // Registers the default table under an automatic number once; failures go to rError.
    static void RegisterDefaultTable(zpError& rError);
    static uint16_t GetDefaultTableNumber() noexcept;
    static zccValueStringTable& GetDefaultTable();
    // Empties the directory and the default table and frees the value pool.
    static void ResetGlobals();

    void GetString(zpError& rError, zpString& out) const;
    void GetHandleText(zpError& rError, zpString& out) const;
    // Into the table's storage: valid until something is added to or compacted in it.
    void GetStringPointer(zpError& rError, const char*& out) const;
    void GetHandleStringPointer(zpError& rError, const char*& out) const;

    // --- text forms (ccValTxt.cpp) ---
    void GetText(zpError& rError, zpString& out, uint16_t mode) const;
    void Format(zpError& rError, zpString& out, uint16_t mode, uint16_t style) const;
    void WriteText(zpError& rError, zosStream& stream, uint16_t style) const;

    void GetDate(zpError& rError, zpDate& out) const;
    void GetFixPoint(zpError& rError, zpFixPoint& out) const;
    bool Equals(const zccValue& other, uint16_t noCase) const;
    bool HasCompleteCardNumber() const;

    // --- packing: flags, type, data in the machine's order ---
    // Inline: every value of every loaded form comes through it.
    void ReadPacked(const uint8_t*& cursor) noexcept
    {
        mFlags = cursor[0];
        mType = cursor[1];
        std::memcpy(mData, cursor + 2, 4);
        cursor += kPackedSize;
    }
    void WritePacked(uint8_t*& cursor) const noexcept;
    static constexpr size_t PackedSize() noexcept { return kPackedSize; }

    static uint32_t DuplicateData(zpError& rError, uint32_t data, uint8_t type, uint16_t table);

    // --- text checks (ccValTxt.cpp) ---
    static bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }
    static bool IsAllDigits(const zpString& text);
    static bool IsAllDigits(const char* text);
    static bool IsDateText(zpError& rError, const zpString& text, uint8_t dateType, InputFormat_t& matched,
                           uint16_t noMonthYear);
    static bool IsDateText(zpError& rError, const char* text, uint8_t dateType, InputFormat_t& matched,
                           uint16_t noMonthYear);
    static bool IsSsnText(zpError& rError, const zpString& text, uint16_t exact);
    static bool IsSsnText(zpError& rError, const char* text, uint16_t exact);
    static bool IsEinText(zpError& rError, const zpString& text, uint16_t exact);
    static bool IsEinText(zpError& rError, const char* text, uint16_t exact);
    static bool IsMaskedNumericText(zpError& rError, const zpString& text);
    static bool IsMaskedNumericText(zpError& rError, const char* text);
    static bool IsValidCardNumber(zpError& rError, const zpString& text);
    static bool IsValidCardNumber(zpError& rError, const char* text);
    static bool IsKnownCardPrefix(zpError& rError, const zpString& text);
    static bool IsKnownCardPrefix(zpError& rError, const char* text);
    static bool HasValidCheckDigit(zpError& rError, const zpString& text);
    static bool HasValidCheckDigit(zpError& rError, const char* text);
    static bool CheckCardLayout(zpError& rError, const zpString& text);
    static bool CheckCardLayout(zpError& rError, const char* text);
    static bool IsCardNumberLength(const zpString& text);
    static bool IsCardNumberLength(const char* text);
    static bool StartsWithNineDigit(const zpString& text);
    static bool StartsWithNineDigit(const char* text);
    static const char* CardTypeName(const zpString& text);
    static const char* CardTypeName(const char* text);

    // Flag letters from position on ('e' 16, '!' 128; anything else ends the scan).
    static uint8_t ParseFlagText(const char* text, uint32_t position);
    static uint8_t FlagLetter(char c) noexcept { return c == '!' ? 128 : c == 'e' ? 16 : 0; }
    static zpError AppendFlagText(zpString& text, uint8_t flags);
    // A number text into (value, fraction digits); estimation letters into flags.
    static void ParseNumber(zpError& rError, const zpString& text, zpFixPoint& out, uint8_t& flags, uint8_t type);
    // The older suffix form (est, e, ???, ?): the flags found; text is cut before the suffix.
    static uint8_t ParseLegacySuffix(zpString& text, uint8_t type);
    // The integer with places; grouping with ','; parentheses for a negative number.
    static zpError FormatFixed(zpString& out, int32_t value, int16_t places, bool parentheses, bool grouping,
                               bool dropLeadingZero);
    // The same text into buffer; its length, when it is no more than size (nothing is written
    // otherwise, and the length of a buffer it fits is returned).
    static size_t FormatFixedInto(char* buffer, size_t size, int32_t value, int16_t places, bool parentheses,
                                  bool grouping, bool dropLeadingZero);
    // Card number digits laid out with the card mask of a style.
    static void ApplyCardMask(zpError& rError, zpString& text, uint16_t style, uint8_t plainLayout, uint8_t hidden);
    // The text shown in error contexts: identification and card numbers keep only their last four characters,
    // and in any other type a run of 9 or more digits keeps only its last four digits.
    static zpString ContextText(uint8_t type, const char* text);

    // Stores a text into a table (an empty text: no text); the data word becomes its handle.
    void SetString(zpError& rError, const zpString& text, uint16_t table);
    void SetString(zpError& rError, const char* text, uint32_t length, uint16_t table);
    // What Release, no flags, type text and SetString into the default table give, for a
    // text of exactly length characters, none of them NUL, lying outside every table; a
    // text of the default table is overwritten in place when its record allows.
    void ReplaceWithText(zpError& rError, const char* text, uint32_t length);
    // GetHandleStringPointer with the text's length (0 for none).
    void GetHandleStringView(zpError& rError, const char*& out, uint32_t& length) const
    {
        out = nullptr;
        length = 0;
        if (!IsHandleType() || rError.IsError())
            return;
        const uint32_t data = GetData();
        if (TableNumberOf(data) >= kDefaultTable || SlotOf(data) == zccValueStringTable::kNoSlot)
            return;
        if (zccValueStringTable* t = FindStringTable(TableNumberOf(data)))
            out = t->GetTextPinned(SlotOf(data), length);
    }

protected:
    static uint8_t FlagBits(uint8_t mask) noexcept { return (mask & 64) != 0 ? (mask & 191) : (mask & 223); }
    void StoreData(uint32_t data) noexcept { std::memcpy(mData, &data, 4); }
    void ReadText(zpError& rError, zpString& out) const;
    // Release for a handle type.
    void ReleaseText();
    // SetString; counted: the text has exactly length characters, none of them NUL.
    // reuse: the own slot in that table, given back and taken again in one step (counted only).
    void StoreText(zpError& rError, const char* text, uint32_t length, uint16_t table, bool counted,
                   uint16_t reuse = zccValueStringTable::kNoSlot);
    // SetFromText for a text kept as it stands (length characters, no NUL among them).
    void SetPlainText(zpError& rError, uint8_t type, const char* text, uint32_t length, uint16_t table);

    // Pieces of the text rules (ccValTxt.cpp).
    void ParseChoice(zpError& rError, const zpString& text);
    void ParseInteger(zpError& rError, const zpString& text);
    void ParseDateText(zpError& rError, const zpString& text, uint16_t table);
    void ParseSsnEin(zpError& rError, zpString& text, uint16_t table);
    void ParseMaskedNumeric(zpError& rError, zpString& text, uint16_t table);
    void ParseCardNumber(zpError& rError, zpString& text, uint16_t table);
    void FormatMoney(zpError& rError, zpString& out, bool grouping, bool keepCents, bool suffix) const;
    void FormatWholeMoney(zpError& rError, zpString& out, bool grouping, bool keepPoint) const;
    void FormatInteger(zpError& rError, zpString& out, bool grouping) const;
    void FormatTextStyle(zpError& rError, zpString& out, uint16_t style) const;
    static zpError ApplyTextStyle(zpString& text, uint16_t style);
    // A date text of any layout written again in date style style of the field
    // kind type; isDate false (and the parse error) when no layout reads it.
    static zpError ReformatDateText(const zpString& text, uint8_t type, int8_t style, zpString& out, bool& isDate);
    void FormatDate(zpError& rError, zpString& out, uint16_t style) const;
    void FormatSsn(zpError& rError, zpString& out, uint16_t style) const;
    void FormatEin(zpError& rError, zpString& out, uint16_t style) const;
    void FormatMaskedNumeric(zpError& rError, zpString& out, uint16_t style) const;
    void FormatCardNumber(zpError& rError, zpString& out, uint16_t style) const;
    void FormatCardNumberMasked(zpError& rError, zpString& out, uint16_t style) const;
    // Checks the card number unless the value says not to, then lays it out.
    void CheckAndLayOutCard(zpError& rError, zpString& out, uint16_t style, uint8_t hidden) const;

    uint8_t mFlags;
    uint8_t mType;
    uint8_t mData[4];  // machine order; bytes so that the value packs into six
};

static_assert(sizeof(zccValue) == 6, "a value is six bytes");

// A value with its place in a form: the record of a form hash-table entry.
class zccCommonIOValue : public zccValue {
public:
    static constexpr uint8_t kMarker = 204;
    static constexpr size_t kRecordSize = zccValue::kPackedSize + 8;

    zccCommonIOValue() noexcept : mElementIndex(0), mFieldNumber(0), mFormatCode(0), mMarker(kMarker), mStateFlags(0)
    {
    }
    zccCommonIOValue(zpError& rError, uint8_t type, uint32_t data, uint8_t flags);
    // Place and state from source, the value through Assign into table.
    zccCommonIOValue(zpError& rError, const zccCommonIOValue& source, uint16_t table);
    zccCommonIOValue(const zccCommonIOValue&) = delete;
    zccCommonIOValue& operator=(const zccCommonIOValue&) = delete;

    uint16_t GetElementIndex() const noexcept { return mElementIndex; }
    void SetElementIndex(uint16_t index) noexcept { mElementIndex = index; }
    uint16_t GetFieldNumber() const noexcept { return mFieldNumber; }
    void SetFieldNumber(uint16_t number) noexcept { mFieldNumber = number; }
    uint8_t GetFormatCode() const noexcept { return mFormatCode; }
    void SetFormatCode(uint8_t code) noexcept { mFormatCode = code; }
    uint8_t GetMarker() const noexcept { return mMarker; }
    void SetPlace(uint16_t fieldNumber, uint16_t elementIndex, uint8_t formatCode) noexcept
    {
        mFieldNumber = fieldNumber;
        mElementIndex = elementIndex;
        mFormatCode = formatCode;
    }
    uint16_t GetStateFlags() const noexcept { return mStateFlags; }
    void SetStateWord(uint16_t word) noexcept { mStateFlags = word; }
    void SetStateFlags(uint16_t mask) noexcept { mStateFlags = static_cast<uint16_t>(mStateFlags | mask); }
    void ClearStateFlags(uint16_t mask) noexcept { mStateFlags = static_cast<uint16_t>(mStateFlags & ~mask); }

    static constexpr size_t GetRecordSize() noexcept { return kRecordSize; }
    // The 14 bytes in the machine's order; the cursor moves by 14.
    void Write(uint8_t*& cursor) const noexcept;
    void Read(const uint8_t*& cursor) noexcept
    {
        ReadPacked(cursor);
        std::memcpy(&mElementIndex, cursor, 2);
        std::memcpy(&mFieldNumber, cursor + 2, 2);
        mFormatCode = cursor[4];
        mMarker = cursor[5];
        std::memcpy(&mStateFlags, cursor + 6, 2);
        cursor += 8;
    }

protected:
    uint16_t mElementIndex;
    uint16_t mFieldNumber;
    uint8_t mFormatCode;
    uint8_t mMarker;
    uint16_t mStateFlags;
};

static_assert(sizeof(zccCommonIOValue) == 14, "a record is fourteen bytes");
