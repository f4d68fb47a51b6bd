// Our gist library: the generic gists the sample form sets use, behind the ten
// C entry points the engine resolves. Numbers are exact 96-bit mantissas with
// their decimal places, worked in 128-bit integers; every record handed out
// is malloc'ed here and released by the library's own free functions.
#include "Src/QKN/CalcEngine/src/GistRecords.h"
#include "Src/QKN/CalcEngine/src/GistAllocate.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

// Evaluates one named gist per request and hands back C structs that the caller must return here
// to be freed. Gist_Calculate allocates the output, Calculate picks the branch by gist name, the
// role and config helpers find its inputs, and the record builders wrap the answer. Inside, values
// travel as Number; GistNumericData is only the form at the boundary. Failures travel as
// GistFailure, thrown or stored in Outcome, and become a status and a message before control goes
// back over the C boundary. DEFINITIONS describes the same gists as XML for callers that list
// them, so its names must match those Calculate tests.
#define GIST_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef FV_GIST_INTERFACE_VERSION
// Used only when the build does not set its own number, so one source can answer
// Gist_GetInterfaceVersion with different values.
#define FV_GIST_INTERFACE_VERSION 1
#endif

namespace {

using qkn::GistZeroed;

using Int128 = __int128;

// Failures inside a gist, carrying the status they answer.
struct GistFailure {
    // Becomes the return value of Gist_Calculate, while the message is copied into the output's
    // errorMessage.
    int32_t status;
    std::string message;
};

// The value is mantissa / 10^places, so 12.34 is mantissa 1234 with 2 places. Trailing zeros are
// kept: 1.5 and 1.50 are different Numbers that Compare treats as equal.
struct Number {
    Int128 mantissa = 0;
    int32_t places = 0;
    bool currency = false;
};

// Mantissas run from -2^95 to 2^95 - 1, the range of a signed 96-bit integer, which is what the
// three 32-bit words of GistNumericData can hold.
const Int128 LIMIT = Int128(1) << 95;

void CheckRange(Int128 value)
{
    // The range is lopsided, as in two's complement: -2^95 passes and +2^95 does not.
    if (value >= LIMIT || value < -LIMIT)
        throw GistFailure{GIST_STATUS_CALCULATION, "Numeric overflow"};
}

// Multiplies by ten once per added decimal place: Scale(125, 2) gives 12500. With by at 0 the
// value is only range-checked.
Int128 Scale(Int128 value, int32_t by)
{
    // Checking before each step keeps the product inside Int128, since a value below 2^95 times
    // ten stays below 2^99. The check after the loop covers the last multiplication.
    for (int32_t i = 0; i < by; ++i) {
        CheckRange(value);
        value *= 10;
    }
    CheckRange(value);
    return value;
}

void Align(Number& a, Number& b)
{
    int32_t places = a.places > b.places ? a.places : b.places;
    a.mantissa = Scale(a.mantissa, places - a.places);
    b.mantissa = Scale(b.mantissa, places - b.places);
    a.places = b.places = places;
}

// Takes copies, so aligning leaves the caller's numbers alone. The sum is currency if either term
// is.
Number Add(Number a, Number b)
{
    Align(a, b);
    // Two aligned mantissas add up to at most 2^96 in size, which Int128 holds, so the range can
    // be checked after the addition.
    Number sum{a.mantissa + b.mantissa, a.places, a.currency || b.currency};
    CheckRange(sum.mantissa);
    return sum;
}

// Negating -2^95 gives 2^95, which Int128 holds but the next CheckRange refuses.
Number Negate(Number a)
{
    a.mantissa = -a.mantissa;
    return a;
}

// Compares by value, giving -1, 0 or 1, and ignores the currency flag. Because it aligns first, it
// can throw an overflow for numbers whose places differ widely.
int Compare(Number a, Number b)
{
    Align(a, b);
    return a.mantissa < b.mantissa ? -1 : (a.mantissa > b.mantissa ? 1 : 0);
}

Number Multiply(const Number& a, const Number& b)
{
    // Both factors are below 2^95, so the product cannot leave 128 bits... unless
    // both are large: check before multiplying.
    Int128 x = a.mantissa < 0 ? -a.mantissa : a.mantissa;
    Int128 y = b.mantissa < 0 ? -b.mantissa : b.mantissa;
    // Dividing the limit by one factor tests the product without forming it. Zero is left out
    // because it would be the divisor.
    if (x != 0 && y > (LIMIT - 1) / x)
        throw GistFailure{GIST_STATUS_CALCULATION, "Numeric overflow"};
    // Places add up and nothing is rounded: 200.00 times 0.075 is 20000 * 75 = 1500000 with 5
    // places, that is 15.00000.
    return Number{a.mantissa * b.mantissa, a.places + b.places, a.currency || b.currency};
}

// Makes a C string that the free functions can pass to std::free. An embedded zero byte would end
// the text early for a C reader.
char* Duplicate(const std::string& text)
{
    // The one extra byte is never written, so the terminator comes from the zeroed allocation.
    char* copy = GistZeroed<char>(text.size() + 1);
    std::memcpy(copy, text.data(), text.size());
    return copy;
}

// Building a std::string from a null pointer is undefined, so optional C texts go through here and
// null reads as empty.
std::string TextOf(const char* text)
{
    return text == nullptr ? std::string() : std::string(text);
}

// Joins the three words, lowest first, into a two's complement mantissa. It is the inverse of the
// split in NumberRecord.
Number ReadNumber(const GistNumericData& data)
{
    unsigned __int128 bits = (static_cast<unsigned __int128>(data.words[2]) << 64) |
                             (static_cast<unsigned __int128>(data.words[1]) << 32) | data.words[0];
    // The top bit of the third word is the sign. For a negative number the bits above 96 are
    // filled with ones: three words of 0xFFFFFFFF become 128 one bits, which is -1, instead of
    // 2^96 - 1.
    if ((data.words[2] & 0x80000000u) != 0)
        bits |= ~((static_cast<unsigned __int128>(1) << 96) - 1);
    if (data.places < 0 || data.places > 28)
        throw GistFailure{GIST_STATUS_CONVERSION, "Number with impossible decimal places"};
    return Number{static_cast<Int128>(bits), data.places, data.currency == 1};
}

// A blank numeric record does not count as a number. Both pointer levels are tested, so callers
// may dereference *record->data after a true answer.
bool IsNumber(const GistValueRecord* record)
{
    return record != nullptr && record->type == GIST_TYPE_NUMERIC && record->blank == 0 && record->data != nullptr &&
           *record->data != nullptr;
}

// A record is two allocations: the record itself and a cell one pointer wide. The cell starts out
// null, and the caller hangs the payload on it or, for a boolean, writes into it.
GistValueRecord* NewRecord(int32_t type, bool blank)
{
    GistValueRecord* record = GistZeroed<GistValueRecord>();
    record->type = type;
    record->blank = blank ? 1 : 0;
    record->data = GistZeroed<void*>();
    return record;
}

// Releases a record with all it owns, going down into the copies of a multi-copy. It accepts null,
// so owners need not check first.
void FreeRecord(GistValueRecord* record)
{
    if (record == nullptr)
        return;
    if (record->data != nullptr) {
        void* cell = *record->data;
        // The keys and values hang on the copies array, so they have to go before the array, and
        // the array before the cell that points to it.
        if (record->type == GIST_TYPE_MULTICOPY && cell != nullptr) {
            auto* data = static_cast<GistMultiCopyData*>(cell);
            for (int32_t i = 0; i < data->count; ++i) {
                std::free(data->copies[i].key);
                FreeRecord(data->copies[i].value);
            }
            std::free(data->copies);
        }
        // A boolean keeps its flag in the cell itself, so those bytes are not an address and must
        // not reach std::free.
        if (record->type != GIST_TYPE_BOOLEAN)
            std::free(cell);
        std::free(record->data);
    }
    std::free(record);
}

// Turns a Number into a record that the receiver owns, keeping its places and currency flag.
GistValueRecord* NumberRecord(Number number)
{
    // Checked before anything is allocated, so an overflow leaves no half-built record behind.
    CheckRange(number.mantissa);
    GistValueRecord* record = NewRecord(GIST_TYPE_NUMERIC, false);
    auto* data = GistZeroed<GistNumericData>();
    *record->data = data;
    // Converting to unsigned keeps the two's complement bits, so the shifts below cut negative
    // numbers into words correctly.
    auto bits = static_cast<unsigned __int128>(number.mantissa);
    data->words[0] = static_cast<uint32_t>(bits);
    data->words[1] = static_cast<uint32_t>(bits >> 32);
    data->words[2] = static_cast<uint32_t>(bits >> 64);
    data->places = number.places;
    data->currency = number.currency ? 1 : 0;
    return record;
}

// The answer for an empty set of values. The cell still points to a zeroed number, so the blank
// flag and not a null payload marks it.
GistValueRecord* BlankNumberRecord()
{
    GistValueRecord* record = NewRecord(GIST_TYPE_NUMERIC, true);
    *record->data = GistZeroed<GistNumericData>();
    return record;
}

GistValueRecord* BooleanRecord(bool flag)
{
    GistValueRecord* record = NewRecord(GIST_TYPE_BOOLEAN, false);
    // The flag goes into the first byte of the cell and not behind a pointer; FreeRecord and
    // CopyRecord depend on this layout.
    reinterpret_cast<uint8_t*>(record->data)[0] = flag ? 1 : 0;
    return record;
}

// Makes a deep copy that shares no memory with the source, so each can be freed on its own. A type
// without a case keeps its type and blank flag, with a null cell.
GistValueRecord* CopyRecord(const GistValueRecord& source)
{
    GistValueRecord* record = NewRecord(source.type, source.blank != 0);
    if (source.data == nullptr)
        return record;
    void* cell = *source.data;
    switch (source.type) {
    // Copies the whole cell, because for a boolean the cell is the value.
    case GIST_TYPE_BOOLEAN: std::memcpy(record->data, source.data, sizeof(void*)); break;
    case GIST_TYPE_NUMERIC:
        *record->data = GistZeroed<GistNumericData>();
        // A source without a payload still yields a zeroed one, so the copy's cell is not null.
        if (cell != nullptr)
            std::memcpy(*record->data, cell, sizeof(GistNumericData));
        break;
    case GIST_TYPE_STRING: *record->data = Duplicate(TextOf(static_cast<const char*>(cell))); break;
    case GIST_TYPE_DATE:
        *record->data = GistZeroed<GistDateData>();
        if (cell != nullptr)
            std::memcpy(*record->data, cell, sizeof(GistDateData));
        break;
    case GIST_TYPE_MULTICOPY: {
        auto* data = GistZeroed<GistMultiCopyData>();
        *record->data = data;
        const auto* from = static_cast<const GistMultiCopyData*>(cell);
        if (from == nullptr || from->count <= 0 || from->copies == nullptr)
            break;
        // Reached only with a positive count, so the conversion to size_t cannot wrap a negative
        // number into a huge size.
        data->copies = GistZeroed<GistCopyPair>(size_t(from->count));
        for (int32_t i = 0; i < from->count; ++i) {
            data->copies[i].key = Duplicate(TextOf(from->copies[i].key));
            // A pair without a value gets a blank record of type 0 in its place, so every copied
            // pair has a value record.
            data->copies[i].value = from->copies[i].value ? CopyRecord(*from->copies[i].value) : NewRecord(0, true);
            // Raised only once the pair is complete, so the count never covers an unfilled pair.
            data->count = i + 1;
        }
        break;
    }
    default: break;
    }
    return record;
}

// Every non-blank scalar of the value, a multi-copy's copies included.
void Flatten(const GistValueRecord* record, std::vector<const GistValueRecord*>& out)
{
    // A blank multi-copy is dropped whole, without looking at its copies.
    if (record == nullptr || record->blank != 0)
        return;
    if (record->type == GIST_TYPE_MULTICOPY) {
        const auto* data = record->data ? static_cast<const GistMultiCopyData*>(*record->data) : nullptr;
        if (data == nullptr || data->copies == nullptr)
            return;
        // Recursion handles multi-copies inside multi-copies and keeps the order. Three copies of
        // which one is blank add two entries.
        for (int32_t i = 0; i < data->count; ++i)
            Flatten(data->copies[i].value, out);
        return;
    }
    out.push_back(record);
}

// Several inputs may carry the same role; the values of all of them are gathered in request order.
// The pointers still belong to the request and must not be freed.
std::vector<const GistValueRecord*> RoleValues(const GistCalcRequest& request, const char* role)
{
    std::vector<const GistValueRecord*> values;
    for (int32_t i = 0; i < request.inputCount; ++i)
        if (TextOf(request.inputs[i].roleName) == role)
            Flatten(request.inputs[i].value, values);
    return values;
}

// Takes the first input with the role and hands back its value as it is: possibly null, blank or a
// multi-copy, which callers expecting a number must test for.
const GistValueRecord* RoleInput(const GistCalcRequest& request, const char* role)
{
    for (int32_t i = 0; i < request.inputCount; ++i)
        if (TextOf(request.inputs[i].roleName) == role)
            return request.inputs[i].value;
    return nullptr;
}

const GistValueRecord* ConfigValue(const GistConfigEntry* config, int32_t count, const char* name)
{
    // The null test sits in the loop condition, so a missing config array reads as an empty one
    // whatever the count says.
    for (int32_t i = 0; config != nullptr && i < count; ++i)
        if (config[i].isStruct == 0 && TextOf(config[i].name) == name && config[i].data != nullptr)
            return static_cast<const GistValueRecord*>(*config[i].data);
    return nullptr;
}

// Missing, blank and non-text items all give an empty string, so a caller cannot tell them apart.
std::string ConfigText(const GistConfigEntry* config, int32_t count, const char* name)
{
    const GistValueRecord* value = ConfigValue(config, count, name);
    if (value == nullptr || value->blank != 0 || value->type != GIST_TYPE_STRING || value->data == nullptr)
        return std::string();
    return TextOf(static_cast<const char*>(*value->data));
}

// The throwing counterpart of TakeNumber, called in Calculate only after IsNumber has already
// accepted the record.
Number NumberOf(const GistValueRecord* record, const char* what)
{
    if (!IsNumber(record))
        throw GistFailure{GIST_STATUS_CONVERSION, std::string(what) + " is not a number"};
    return ReadNumber(*static_cast<const GistNumericData*>(*record->data));
}

// Values that are not numbers are skipped without an error, so the result can be shorter than the
// input, or empty.
std::vector<Number> Numbers(const std::vector<const GistValueRecord*>& values)
{
    std::vector<Number> numbers;
    for (const GistValueRecord* value : values)
        if (IsNumber(value))
            numbers.push_back(ReadNumber(*static_cast<const GistNumericData*>(*value->data)));
    return numbers;
}

// These must stay the same six operators that the Compare branch of Calculate handles, so that
// validation and calculation agree.
bool IsOperator(const std::string& op)
{
    return op == "GT" || op == "GE" || op == "LT" || op == "LE" || op == "EQ" || op == "NE";
}

// What Calculate hands to Gist_Calculate: either a result with its pertinent data, or a failure.
struct Outcome {
    // Owned by whoever holds the Outcome; there is no destructor, so it must be passed on to a
    // GistCalcOutput to be freed.
    GistValueRecord* result = nullptr;
    std::vector<std::pair<std::string, std::string>> pertinent;
    // An input that is not a number: an expected answer, kept off the throwing road (issue #234).
    std::optional<GistFailure> failure;
};

// The number of the record into out; false, with the failure noted, when it is not a number.
bool TakeNumber(const GistValueRecord* record, const char* what, Number& out, Outcome& outcome)
{
    if (!IsNumber(record)) {
        outcome.failure = GistFailure{GIST_STATUS_CONVERSION, std::string(what) + " is not a number"};
        return false;
    }
    // This can still throw: ReadNumber refuses a number whose places lie outside 0 to 28.
    out = ReadNumber(*static_cast<const GistNumericData*>(*record->data));
    return true;
}

// Runs the gist named in the request. There are three ways out: a result, a returned failure for
// an input that is not a number, or a thrown GistFailure, for instance for overflow or an unknown
// name.
Outcome Calculate(const GistCalcRequest& request)
{
    std::string gist = TextOf(request.gistName);
    Outcome outcome;
    if (gist == "Sum") {
        std::vector<Number> numbers = Numbers(RoleValues(request, "Addends"));
        if (numbers.empty()) {
            outcome.result = BlankNumberRecord();
        } else {
            // Starting from the first number and not from zero keeps a lone addend exactly as it
            // was, places and currency included.
            Number sum = numbers[0];
            for (size_t i = 1; i < numbers.size(); ++i)
                sum = Add(sum, numbers[i]);
            outcome.result = NumberRecord(sum);
        }
        // Counts the numbers added, not the inputs sent: two amounts and one text give "2", and no
        // numbers give "0" beside the blank result.
        outcome.pertinent.emplace_back("AddendCount", std::to_string(numbers.size()));
    } else if (gist == "Count") {
        // Counts non-blank values of every type, so unlike Sum it includes texts, dates and
        // booleans.
        std::vector<const GistValueRecord*> values = RoleValues(request, "Items");
        outcome.result = NumberRecord(Number{Int128(values.size()), 0, false});
    } else if (gist == "Difference") {
        Number result;
        if (!TakeNumber(RoleInput(request, "Minuend"), "Minuend", result, outcome))
            return outcome;
        // No subtrahends leave the minuend as it is. Only the minuend has to be a number;
        // subtrahends that are not are skipped.
        for (const Number& n : Numbers(RoleValues(request, "Subtrahends")))
            result = Add(result, Negate(n));
        outcome.result = NumberRecord(result);
    } else if (gist == "Percentage") {
        Number base;
        Number rate;
        // Base is tested first and the || stops there, so when both are unusable the message names
        // Base.
        if (!TakeNumber(RoleInput(request, "Base"), "Base", base, outcome) ||
            !TakeNumber(ConfigValue(request.config, request.configCount, "Rate"), "Rate", rate, outcome))
            return outcome;
        // The product takes its currency flag from the base alone. The rate is a plain multiplier
        // and is not divided by 100: 200.00 at a rate of 0.10 gives 20.0000.
        rate.currency = false;
        outcome.result = NumberRecord(Multiply(base, rate));
    } else if (gist == "Minimum" || gist == "Maximum") {
        std::vector<Number> numbers = Numbers(RoleValues(request, "Values"));
        if (numbers.empty()) {
            outcome.result = BlankNumberRecord();
        } else {
            Number best = numbers[0];
            // The strict comparison keeps the first of equal values, which decides the places
            // handed out: 1.5 followed by 1.50 answers 1.5.
            for (const Number& n : numbers)
                if ((gist == "Minimum" && Compare(n, best) < 0) || (gist == "Maximum" && Compare(n, best) > 0))
                    best = n;
            outcome.result = NumberRecord(best);
        }
    } else if (gist == "Compare") {
        Number left;
        Number right;
        if (!TakeNumber(RoleInput(request, "Left"), "Left", left, outcome) ||
            !TakeNumber(RoleInput(request, "Right"), "Right", right, outcome))
            return outcome;
        std::string op = ConfigText(request.config, request.configCount, "Operator");
        Number tolerance;
        // An absent, blank or non-numeric tolerance leaves the zero default, which makes the
        // comparison exact.
        if (const GistValueRecord* t = ConfigValue(request.config, request.configCount, "Tolerance"); IsNumber(t))
            tolerance = NumberOf(t, "Tolerance");
        // The operators test the difference against a band from -tolerance to +tolerance. With
        // 100.00, 99.50 and a tolerance of 0.50 the difference is 0.50: above is 0 and below is 1,
        // so EQ, GE and LE hold while GT, LT and NE do not.
        Number difference = Add(left, Negate(right));
        int above = Compare(difference, tolerance);          // left beyond right by more than the tolerance
        int below = Compare(difference, Negate(tolerance)); // left short of right by more than the tolerance
        bool result = false;
        if (op == "EQ")
            result = above <= 0 && below >= 0;
        else if (op == "NE")
            result = above > 0 || below < 0;
        else if (op == "GT")
            result = above > 0;
        else if (op == "GE")
            result = below >= 0;
        else if (op == "LT")
            result = below < 0;
        else if (op == "LE")
            result = above <= 0;
        else
            throw GistFailure{GIST_STATUS_CALCULATION, "Unknown operator " + op};
        outcome.result = BooleanRecord(result);
    } else if (gist == "Copy") {
        const GistValueRecord* source = RoleInput(request, "Source");
        // Only a missing record is an error; a blank Source is copied as a blank.
        if (source == nullptr)
            throw GistFailure{GIST_STATUS_CONVERSION, "Copy has no Source"};
        // The output is freed as a whole later, while the source belongs to the request, so a deep
        // copy has to be handed out.
        outcome.result = CopyRecord(*source);
#ifdef FV_GIST_TEST
    } else if (gist == "Fail") {
        const GistValueRecord* status = ConfigValue(request.config, request.configCount, "Status");
        Number code = IsNumber(status) ? NumberOf(status, "Status") : Number{4, 0, false};
        // Drops the decimals by cutting, not rounding: mantissa 47 with 1 place becomes status 4.
        while (code.places-- > 0)
            code.mantissa /= 10;
        throw GistFailure{int32_t(code.mantissa), ConfigText(request.config, request.configCount, "Message")};
#endif
    } else {
        throw GistFailure{GIST_STATUS_MISSING_GIST, "Unknown gist " + gist};
    }
    return outcome;
}

struct Definition {
    const char* name;
    const char* text;
};

// These macros join adjacent string literals, so their arguments must be literals or macros that
// expand to them.
#define GIST_ROLE(name, card, type)                                                                             \
    "<Role><Name>" name "</Name><Cardinality>" card "</Cardinality><Type>" type "</Type></Role>"
// Wraps the type in ScalarType itself and so takes a bare word such as "Numeric", while GIST_ROLE
// expects a whole element such as GIST_NUMERIC.
#define GIST_ITEM(name, card, type)                                                                             \
    "<Item><Name>" name "</Name><Type><ScalarType>" type "</ScalarType></Type><Cardinality>" card              \
    "</Cardinality></Item>"
#define GIST_NUMERIC "<ScalarType>Numeric</ScalarType>"
#define GIST_ANY "<AnyType/>"
#define GIST_SCENARIO(id, text) "<Scenario><ID>" id "</ID><Template><Text>" text "</Text></Template></Scenario>"

// The position here is the index that Gist_GetGistDefinition takes. Role and item names in the XML
// must match the strings Calculate looks up, since nothing checks one against the other.
const Definition DEFINITIONS[] = {
    {"Sum", "<GistDefinition><Name>Sum</Name><OutputType>" GIST_NUMERIC "</OutputType><Inputs>" GIST_ROLE(
                "Addends", "ZeroToMany", GIST_ANY) "</Inputs><PertinentData><Item><Name>AddendCount</Name><Type>" GIST_NUMERIC
            "</Type></Item></PertinentData><Scenarios>" GIST_SCENARIO("Sum", "The sum of the amounts.") "</Scenarios></GistDefinition>"},
    {"Count", "<GistDefinition><Name>Count</Name><OutputType>" GIST_NUMERIC "</OutputType><Inputs>" GIST_ROLE(
                  "Items", "One", GIST_ANY) "</Inputs><Scenarios>" GIST_SCENARIO("Count", "The number of entries.")
              "</Scenarios></GistDefinition>"},
    {"Difference", "<GistDefinition><Name>Difference</Name><OutputType>" GIST_NUMERIC "</OutputType><Inputs>" GIST_ROLE(
                       "Minuend", "One", GIST_NUMERIC) GIST_ROLE("Subtrahends", "ZeroToMany", GIST_ANY)
                   "</Inputs><Scenarios>" GIST_SCENARIO("Difference", "The amount less the deductions.")
                   "</Scenarios></GistDefinition>"},
    {"Percentage", "<GistDefinition><Name>Percentage</Name><OutputType>" GIST_NUMERIC "</OutputType><Inputs>" GIST_ROLE(
                       "Base", "One", GIST_NUMERIC) "</Inputs><Configuration>" GIST_ITEM("Rate", "One", "Numeric")
                   "</Configuration><Scenarios>" GIST_SCENARIO("Percentage", "The amount times the rate.")
                   "</Scenarios></GistDefinition>"},
    {"Minimum", "<GistDefinition><Name>Minimum</Name><OutputType>" GIST_NUMERIC "</OutputType><Inputs>" GIST_ROLE(
                    "Values", "OneToMany", GIST_ANY) "</Inputs><Scenarios>" GIST_SCENARIO("Minimum", "The least amount.")
                "</Scenarios></GistDefinition>"},
    {"Maximum", "<GistDefinition><Name>Maximum</Name><OutputType>" GIST_NUMERIC "</OutputType><Inputs>" GIST_ROLE(
                    "Values", "OneToMany", GIST_ANY) "</Inputs><Scenarios>" GIST_SCENARIO("Maximum", "The greatest amount.")
                "</Scenarios></GistDefinition>"},
    {"Compare", "<GistDefinition><Name>Compare</Name><OutputType><ScalarType>Boolean</ScalarType></OutputType><Inputs>" GIST_ROLE(
                    "Left", "One", GIST_NUMERIC) GIST_ROLE("Right", "One", GIST_NUMERIC) "</Inputs><Configuration>" GIST_ITEM("Operator", "One", "String")
                    GIST_ITEM("Tolerance", "ZeroOrOne", "Numeric") "</Configuration><Scenarios>" GIST_SCENARIO(
                        "Compare", "The two amounts compared.") "</Scenarios></GistDefinition>"},
    {"Copy", "<GistDefinition><Name>Copy</Name><OutputType>" GIST_ANY "</OutputType><Inputs>" GIST_ROLE(
                 "Source", "One", GIST_ANY) "</Inputs><Scenarios>" GIST_SCENARIO("Copy", "The amount as entered.")
             "</Scenarios></GistDefinition>"},
#ifdef FV_GIST_TEST
    {"Fail", "<GistDefinition><Name>Fail</Name><OutputType>" GIST_NUMERIC "</OutputType><Configuration>" GIST_ITEM(
                 "Status", "One", "Numeric") GIST_ITEM("Message", "ZeroOrOne", "String") "</Configuration></GistDefinition>"},
#endif
};

// Taken from the array, so it follows the build: 8 entries, or 9 when FV_GIST_TEST adds Fail.
const int32_t DEFINITION_COUNT = int32_t(sizeof(DEFINITIONS) / sizeof(DEFINITIONS[0]));

bool IsKnownGist(const std::string& name)
{
    for (const Definition& definition : DEFINITIONS)
        if (name == definition.name)
            return true;
    return false;
}

// An empty string means the request passed. Nothing calls this when FV_GIST_NO_VALIDATE removes
// Gist_Validate, hence maybe_unused.
[[maybe_unused]] std::string ValidationMessage(const GistValidationRequest& request)
{
    std::string gist = TextOf(request.gistName);
    std::string node = TextOf(request.nodeId);
    if (!IsKnownGist(gist))
        return "Unknown gist [" + gist + "] used by node [" + node + "]";
    // Applies the same IsNumber test as Calculate, so an unusable rate can be reported with its
    // node before any calculation.
    if (gist == "Percentage" && !IsNumber(ConfigValue(request.config, request.configCount, "Rate")))
        return "Gist [Percentage] of node [" + node + "]: configuration item [Rate] is missing or not numeric";
    // A missing operator reads as empty and shows up as [] in the message.
    if (gist == "Compare") {
        std::string op = ConfigText(request.config, request.configCount, "Operator");
        if (!IsOperator(op))
            return "Gist [Compare] of node [" + node + "]: configuration item [Operator] has [" + op +
                   "], not one of GT GE LT LE EQ NE";
    }
    return std::string();
}

#ifdef FV_GIST_TEST
int32_t gFreedOutputs = 0;
#endif

} // namespace

GIST_EXPORT int32_t Gist_InitializeGistLibrary(void)
{
    return 0;
}

GIST_EXPORT int32_t Gist_GetInterfaceVersion(void)
{
    return FV_GIST_INTERFACE_VERSION;
}

GIST_EXPORT int32_t Gist_GetGistVersion(void)
{
    return 1;
}

GIST_EXPORT int32_t Gist_GetOldestSupportedGistVersion(void)
{
    return 1;
}

GIST_EXPORT int32_t Gist_GetNumberOfGists(void)
{
    return DEFINITION_COUNT;
}

// The text is static storage of the library, so the caller must not free it. An index out of range
// gives null.
GIST_EXPORT const char* Gist_GetGistDefinition(int32_t index)
{
#ifdef FV_GIST_NULL_DEFINITION
    (void)index;
    // This build variant answers null for every index, while Gist_GetNumberOfGists still reports
    // the full count.
    return nullptr;
#else
    return index >= 0 && index < DEFINITION_COUNT ? DEFINITIONS[index].text : nullptr;
#endif
}

// Also takes the output of a failed calculation, where most members are still null: std::free
// ignores null and the loops test their arrays first.
GIST_EXPORT void Gist_FreeCalcOutputData(GistCalcOutput* output)
{
    if (output == nullptr)
        return;
#ifdef FV_GIST_TEST
    ++gFreedOutputs;
#endif
    std::free(output->explanation);
    std::free(output->skipTo);
    std::free(output->errorMessage);
    for (int32_t i = 0; output->pertinentData != nullptr && i < output->pertinentDataCount; ++i) {
        std::free(output->pertinentData[i].first);
        std::free(output->pertinentData[i].second);
    }
    std::free(output->pertinentData);
    for (int32_t i = 0; output->namedValues != nullptr && i < output->namedValueCount; ++i) {
        std::free(output->namedValues[i].name);
        FreeRecord(output->namedValues[i].value);
    }
    std::free(output->namedValues);
    FreeRecord(output->result);
    std::free(output);
}

#ifdef FV_GIST_TEST
// What the last calculation request carried, for tests of the callers.
std::string gLastRequest;

// Overwrites the text of the previous request. One input gives, for example, "node=N1; gist=Sum;
// explain=0; inputs=Addends:N2:1".
void RecordRequest(const GistCalcRequest& request)
{
    gLastRequest = "node=" + TextOf(request.nodeId) + "; gist=" + TextOf(request.gistName) +
                   "; explain=" + std::to_string(request.explain) + "; inputs=";
    for (int32_t i = 0; i < request.inputCount && request.inputs != nullptr; ++i)
        gLastRequest += (i == 0 ? "" : ", ") + TextOf(request.inputs[i].roleName) + ":" +
                        TextOf(request.inputs[i].nodeId) + ":" + std::to_string(request.inputs[i].nodeKind);
}
#endif

// The caller frees *output after a failure as well, because the error message lives in it.
GIST_EXPORT int32_t Gist_Calculate(const GistCalcRequest* request, GistCalcOutput** output)
{
    if (output == nullptr)
        return GIST_STATUS_FAILURE;
#ifdef FV_GIST_TEST
    if (request != nullptr)
        RecordRequest(*request);
#endif
    *output = nullptr;
    // Exceptions must not cross the C boundary, so everything that can throw, the first allocation
    // included, happens inside this block.
    try {
        *output = GistZeroed<GistCalcOutput>();
        if (request == nullptr)
            throw GistFailure{GIST_STATUS_FAILURE, "No calculation request"};
        Outcome outcome = Calculate(*request);
        if (outcome.failure) {
            (*output)->errorMessage = Duplicate(outcome.failure->message);
            return outcome.failure->status;
        }
        GistCalcOutput& out = **output;
        // Ownership of the record passes to the output here, before the texts are allocated, so
        // freeing the output releases it even if a later step throws.
        out.result = outcome.result;
        out.explanation = Duplicate(TextOf(request->gistName));
        out.skipTo = Duplicate(std::string());
        out.pertinentData = GistZeroed<GistTextPair>(outcome.pertinent.size());
        for (const auto& [key, value] : outcome.pertinent) {
            out.pertinentData[out.pertinentDataCount].first = Duplicate(key);
            out.pertinentData[out.pertinentDataCount].second = Duplicate(value);
            // The count doubles as the next free index and goes up only after both texts are set,
            // so it covers complete pairs only.
            ++out.pertinentDataCount;
        }
        return GIST_STATUS_OK;
    } catch (const GistFailure& failure) {
        if (*output != nullptr)
            (*output)->errorMessage = Duplicate(failure.message);
        return failure.status;
    } catch (...) {
        // Anything other than a GistFailure ends here and gets the general status without a
        // message.
        return GIST_STATUS_FAILURE;
    }
}

#ifndef FV_GIST_NO_VALIDATE
// Returns 0 for a valid request and 1 otherwise. The results struct is allocated in both cases,
// with a null message when valid, so the caller has to free it either way.
GIST_EXPORT int32_t Gist_Validate(const GistValidationRequest* request, GistValidationResults** results)
{
    if (results == nullptr)
        return 1;
    *results = nullptr;
    try {
        *results = GistZeroed<GistValidationResults>();
        std::string message = request == nullptr ? std::string("No validation request") : ValidationMessage(*request);
        if (message.empty())
            return 0;
        (*results)->message = Duplicate(message);
        return 1;
    } catch (...) {
        return 1;
    }
}
#endif

// Accepts null, and also results whose message was never set.
GIST_EXPORT void Gist_FreeValidationResults(GistValidationResults* results)
{
    if (results == nullptr)
        return;
    std::free(results->message);
    std::free(results);
}

#ifdef FV_GIST_TEST
GIST_EXPORT int32_t FvGist_FreedOutputCount(void)
{
    return gFreedOutputs;
}

// The pointer belongs to gLastRequest and may dangle once the next Gist_Calculate call records its
// request, so callers should copy the text first.
GIST_EXPORT const char* FvGist_LastRequest(void)
{
    return gLastRequest.c_str();
}
#endif
