// The update servers' requests and replies as the internet-connection
// library builds and unpacks them. Requests are form-encoded text; a reply is
// a text manifest, first line "FVUPD 1", then one entry a line, fields
// separated by tabs:
//   data download:     status, number, request index, name, location, signature
//   update directory:  state letter, name, location, signature
// The signature is the Base64 of an Ed25519 signature, or "-" for none. Every
// name must be a bare name and every location an https address or a bare
// name (a file in the reply's folder); a reply with anything else is refused
// whole.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kupStatusNoNewerVersion = 67119868;
// A reply that breaks the manifest rules.
inline constexpr uint32_t kupStatusBadReply = 67108883;

// The request header: product, 0, 2, 0 and the year 2011.
struct upRequestHeader {
    uint32_t product;
    uint32_t zero1;
    uint32_t two;
    uint32_t zero2;
    uint16_t year;
    uint16_t padding;
};
static_assert(offsetof(upRequestHeader, year) == 16);

// One requested file: kind 6 a version description, 1 a file.
struct upDownloadRecord {
    uint32_t kind;
    char name[26];
    uint8_t padding1[2];
    uint32_t patch;
    uint16_t version;
    uint16_t zero;
    uint16_t index;
    uint8_t padding2[2];
};
static_assert(sizeof(upDownloadRecord) == 44 && offsetof(upDownloadRecord, version) == 36 &&
              offsetof(upDownloadRecord, index) == 40);

struct upDDEntry {
    uint32_t status;
    uint8_t reserved[32];
    uint16_t number;
    char name[26];
    char location[282];
    uint16_t index;
    uint32_t signaturePresent;
    const uint8_t* signature;
    uint32_t signatureLength;
};
static_assert(offsetof(upDDEntry, number) == 36 && offsetof(upDDEntry, name) == 38 &&
              offsetof(upDDEntry, location) == 64 && offsetof(upDDEntry, index) == 346 &&
              offsetof(upDDEntry, signaturePresent) == 348 && offsetof(upDDEntry, signature) == 352);

struct upDDReply {
    uint16_t count;
    upDDEntry* entries;
    void* storage;  // the library's own
};

// The digest of one content file: the first 20 bytes of its SHA-256, its
// size (little-endian, saturated) and its name (at most 34 characters).
struct upFileDigest {
    uint8_t sha256[20];
    uint8_t size[4];
    char name[35];
};
static_assert(sizeof(upFileDigest) == 59);

struct upUDEntry {
    uint8_t reserved[52];
    uint32_t state;
    char name[59];
    char location[153];
    uint32_t signaturePresent;
    const uint8_t* signature;
    uint32_t signatureLength;
};
static_assert(offsetof(upUDEntry, state) == 52 && offsetof(upUDEntry, name) == 56 &&
              offsetof(upUDEntry, location) == 115 && offsetof(upUDEntry, signaturePresent) == 268 &&
              offsetof(upUDEntry, signature) == 272);

struct upUDReply {
    uint16_t count;
    upUDEntry* entries;
    void* storage;  // the library's own
};

// The library's entry points for these (also in its entry table).
char* upBuildDDRequest(uint32_t* errorCell, uint32_t* lengthCell, uint32_t count, const upDownloadRecord* records,
                       const upRequestHeader* header, const char* resumePath);
char* upBuildUDRequest(uint32_t* errorCell, uint32_t* lengthCell, const upFileDigest* digests, uint32_t count,
                       const char* typeName, uint32_t zero1, uint32_t zero2, const upRequestHeader* header,
                       uint32_t zero3);
upDDReply* upUnpackDDReply(uint32_t* errorCell, const char* replyPath, const char* resumePath, const char* folder,
                           uint32_t one, uint32_t* cell);
upUDReply* upUnpackUDReply(uint32_t* errorCell, const char* replyPath, const char* resumePath, const char* folder,
                           uint32_t one, uint32_t* cell);
void upFreeRequest(char* request);
void upFreeDDReply(upDDReply* reply);
void upFreeUDReply(upUDReply* reply);
uint32_t upCalcFileDigest(const char* path, upFileDigest* digest);
