// The Cx codec: the framework's own compressor for buffers of up to 65000 bytes.
//
// An LZ77-family coder (literals and back references into the bytes already
// produced) whose tokens go out as a bit stream, least significant bit first,
// optionally through adaptive frequency models that freeze into a static
// prefix code after a fixed number of symbols. Every compressed record the
// framework writes (blocks, streams) holds exactly one Cx buffer, so the bit
// layout here is a stored format: it must not change.
//
// The codec knows nothing of files. Each call works on one input area, one
// output area and a caller-supplied work area, keeps no state between calls
// and allocates nothing. Results are 16-bit: a size, or one of the codes below.
// Two generations exist: the current one (written and read, header 4..7) and a
// legacy one (read only, header 0..3).
#pragma once

#include <cstdint>

inline constexpr char kCxVersionText[] = "Cx 2.01";

inline constexpr uint16_t kCxMaxSize = 65000;          // largest plain or compressed buffer
inline constexpr uint16_t kCxMinCompressWork = 18432;  // work area bounds of CxCompress
inline constexpr uint16_t kCxMaxCompressWork = 65500;
inline constexpr uint16_t kCxMinExpandWork = 7168;     // least work area of CxExpand
inline constexpr uint16_t kCxDefaultWork = 36864;      // what the framework always passes

inline constexpr uint16_t kCxErrWorkSize = 65532; // work area of the wrong size
inline constexpr uint16_t kCxErrSize = 65533;     // a size over 65000
inline constexpr uint16_t kCxErrLevel = 65534;    // level outside 1..5
inline constexpr uint16_t kCxErrCorrupt = 65535;  // corrupt compressed data

// True for the four result codes above.
inline constexpr bool CxIsError(uint16_t result) { return result >= kCxErrWorkSize; }

// Compresses inputSize bytes at level 1..5 (4 is the framework's default).
// Returns the compressed size when it is smaller than inputSize and fits in
// outputLimit; inputSize itself when the data does not shrink (or holds fewer
// than 2 bytes), in which case the output is to be ignored; or an error code.
// Never writes at or beyond output + outputLimit.
uint16_t CxCompress(uint16_t level, void* output, uint16_t outputLimit, const void* input,
                    uint16_t inputSize, void* work, uint16_t workSize);

// Expands one buffer of exactly inputSize bytes (pass the record's own length)
// into at most outputSize bytes. Returns the number of bytes produced, or an
// error code (65535 for anything that is not a well-formed buffer: an offset
// of 0 or before the start of the output, a move over bytes not yet produced,
// a symbol beyond the end mark, input exhausted without an end mark, and in
// the current format anything but zero bits after the end mark).
// The header chooses the current or the legacy reader. Bytes of the output
// area past the result may have been changed.
uint16_t CxExpand(void* output, uint16_t outputSize, const void* input, uint16_t inputSize,
                  void* work, uint16_t workSize);

// The legacy reader whatever the header says.
uint16_t CxExpandLegacy(void* output, uint16_t outputSize, const void* input,
                        uint16_t inputSize, void* work, uint16_t workSize);

// The check value of the compressed records: the remainder of the message
// polynomial modulo 0x1021 (no initial value, reflection or final XOR).
// 0 for length 0.
uint16_t CxCrc16(const void* data, uint16_t length);
