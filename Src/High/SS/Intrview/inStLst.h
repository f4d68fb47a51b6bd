// The stored form of the interview's state lists: tag, version and count, then each entry after a presence byte.
//
// Version 2 puts a byte before each entry (0: no entry follows), version 1 has
// none, and the entries of any other version are not read. A list that ends
// after its tag loads empty.
#pragma once

#include <cstdint>

#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pError.h"

// The wrong-tag error of one kind of list.
struct zinStateListTagError {
    Error_t_t code;
    const char* file;
    uint32_t line;
    const char* text;
};

// The head, then for each of the count entries a presence byte of 1 and
// write(result, index); the first error, or the stream's status at the end.
template <class WriteEntry>
zpError zinStoreStateList(zosStream& out, uint16_t tag, uint16_t version, uint16_t count, WriteEntry write)
{
    out << tag << version << count;
    if (out.GetStatus().IsError())
        return out.GetStatus();
    zpError result(0);
    for (uint16_t i = 0; i < count; ++i) {
        out << static_cast<unsigned char>(1);
        write(result, i);
        if (result.IsError())
            return result;
    }
    return out.GetStatus();
}

// The head, then each present entry through read(version), which reads one
// entry, keeps it and cleans up after its own failure. keep is 1 once the
// whole list is read.
template <class ReadEntry>
zpError zinLoadStateList(zosStream& in, uint16_t tag, const zinStateListTagError& wrongTag, uint16_t& keep,
                         ReadEntry read)
{
    constexpr Error_t_t kEndOfStream = 146;
    keep = 0;
    uint16_t readTag = 0;
    in >> readTag;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    if (readTag != tag)
        return zpCodedError(wrongTag.code, wrongTag.file, wrongTag.line, wrongTag.text);
    uint16_t version = 0;
    in >> version;
    if (in.GetStatus().IsError()) {
        if (in.GetStatus().GetCode() != kEndOfStream)
            return in.GetStatus();
        keep = 1;
        return 0;
    }
    uint16_t count = 0;
    in >> count;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    if (version == 1 || version == 2) {
        for (uint16_t i = 0; i < count; ++i) {
            if (version == 2) {
                unsigned char present = 0;
                in >> present;
                if (in.GetStatus().IsError())
                    return in.GetStatus();
                if (present == 0)
                    continue;
            }
            zpError result = read(version);
            if (result.IsError())
                return result;
        }
    }
    keep = 1;
    return 0;
}
