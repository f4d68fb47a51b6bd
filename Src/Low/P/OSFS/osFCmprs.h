// Whole-stream and whole-file compression into the compressed stream format.
//
// What the rest of the system calls to pack data (into a memory stream, say)
// before storing or sending it, and to unpack it again: each copies its source
// in blocks of up to 65000 bytes through a compressed stream (osCmpStm.h,
// osCompressionStream.h). End of stream is never an error here; the first
// error of either stream ends the copy and is the result (partial output
// stays in the target). The compressing functions close their compressed
// stream, so a failure to write the last record is reported too.
#pragma once

#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pError.h"

// source: any input stream; target: an output stream that receives the records.
zpError zosCompressStreamToBuffer(zosStream& source, zosStream& target);
// The named file into a new (or truncated) compressed file.
zpError zosCompressFile(const char* sourceName, const char* targetName);
// source: an input stream holding the records; target: any output stream
// (flushed at the end).
zpError zosDecompressStream(zosStream& source, zosStream& target);
// A compressed file into a new (or truncated) plain file.
zpError zosDecompressFile(const char* sourceName, const char* targetName);
