// The records the engine and the gist library hand each other: plain C, native
// widths, shared by both sides of the library boundary. Texts are
// zero-terminated copies, lists a pointer plus a count, a "cell" a separately
// allocated slot holding one pointer (or, for a boolean, the truth byte).
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Library value type codes.
enum {
    GIST_TYPE_NONE = 0,
    GIST_TYPE_BOOLEAN = 1,
    GIST_TYPE_NUMERIC = 2,
    GIST_TYPE_STRING = 3,
    GIST_TYPE_DATE = 4,
    GIST_TYPE_MULTICOPY = 5,
};

// Status codes of Gist_Calculate.
enum {
    GIST_STATUS_OK = 0,
    GIST_STATUS_MISSING_GIST = 1,
    GIST_STATUS_CONVERSION = 2,
    GIST_STATUS_CALCULATION = 3,
    GIST_STATUS_FAILURE = 4,
};

typedef struct GistTextPair {
    char* first;
    char* second;
} GistTextPair;

typedef struct GistValueRecord {
    void** data;
    int32_t type;
    uint8_t blank;
} GistValueRecord;

// The number is words[0..2] (least significant first, two's complement over
// 96 bits) scaled by ten to the places.
typedef struct GistNumericData {
    uint32_t words[3];
    int32_t places;
    int32_t atRangeEnd;
    int32_t currency;
} GistNumericData;

// Laid out like the C library's broken-down time.
typedef struct GistDateData {
    int32_t second;
    int32_t minute;
    int32_t hour;
    int32_t day;
    int32_t month;
    int32_t year;
    int32_t weekDay;
    int32_t yearDay;
    int32_t daylightSaving;
} GistDateData;

typedef struct GistCopyPair {
    char* key;
    GistValueRecord* value;
} GistCopyPair;

typedef struct GistMultiCopyData {
    GistCopyPair* copies;
    int32_t count;
} GistMultiCopyData;

typedef struct GistConfigEntry {
    char* name;
    void** data;
    int32_t isStruct;
} GistConfigEntry;

typedef struct GistStructData {
    GistConfigEntry* children;
    int32_t count;
} GistStructData;

typedef struct GistInputRecord {
    char* roleName;
    char* nodeId;
    GistValueRecord* value;
    GistTextPair* levels;
    int32_t nodeKind;
    int32_t levelCount;
    uint8_t flag;
} GistInputRecord;

typedef struct GistCalcRequest {
    char* nodeId;
    char* gistName;
    GistInputRecord* inputs;
    GistTextPair* extraValues;
    GistConfigEntry* config;
    int32_t inputCount;
    int32_t extraValueCount;
    int32_t configCount;
    uint8_t explain;
} GistCalcRequest;

typedef struct GistValidationRequest {
    GistTextPair* roleInputs;
    GistConfigEntry* config;
    char* gistName;
    char* nodeId;
    int32_t roleInputCount;
    int32_t configCount;
} GistValidationRequest;

typedef struct GistNamedValue {
    char* name;
    GistValueRecord* value;
} GistNamedValue;

typedef struct GistCalcOutput {
    char* explanation;
    char* skipTo;
    char* errorMessage;
    GistTextPair* pertinentData;
    GistNamedValue* namedValues;
    GistValueRecord* result;
    int32_t pertinentDataCount;
    int32_t namedValueCount;
} GistCalcOutput;

typedef struct GistValidationResults {
    char* message;
} GistValidationResults;

typedef int32_t (*GistIntFunction)(void);
typedef const char* (*GistDefinitionFunction)(int32_t index);
typedef int32_t (*GistCalculateFunction)(const GistCalcRequest* request, GistCalcOutput** output);
typedef int32_t (*GistValidateFunction)(const GistValidationRequest* request, GistValidationResults** results);
typedef void (*GistFreeCalcOutputFunction)(GistCalcOutput* output);
typedef void (*GistFreeValidationFunction)(GistValidationResults* results);

#ifdef __cplusplus
}
#endif

#if defined(__x86_64__) && defined(__cplusplus)
static_assert(sizeof(GistValueRecord) == 16 && offsetof(GistValueRecord, type) == 8 &&
              offsetof(GistValueRecord, blank) == 12);
static_assert(sizeof(GistTextPair) == 16);
static_assert(sizeof(GistConfigEntry) == 24);
static_assert(sizeof(GistInputRecord) == 48 && offsetof(GistInputRecord, nodeKind) == 32 &&
              offsetof(GistInputRecord, levelCount) == 36 && offsetof(GistInputRecord, flag) == 40);
static_assert(sizeof(GistCalcRequest) == 56 && offsetof(GistCalcRequest, inputCount) == 40 &&
              offsetof(GistCalcRequest, extraValueCount) == 44 && offsetof(GistCalcRequest, configCount) == 48 &&
              offsetof(GistCalcRequest, explain) == 52);
static_assert(sizeof(GistValidationRequest) == 40);
static_assert(sizeof(GistCalcOutput) == 56 && offsetof(GistCalcOutput, pertinentDataCount) == 48 &&
              offsetof(GistCalcOutput, namedValueCount) == 52);
static_assert(sizeof(GistNumericData) == 24);
static_assert(sizeof(GistDateData) == 36);
#endif
