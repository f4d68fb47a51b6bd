// Safe replacement of the shared-data file (and of any data file saved whole).
//
// A save writes the new content into a temporary file that the system creates
// exclusively in the target's folder (prefix "~$S"), flushes and closes it,
// moves the old file to its ".BAK" name, and only then moves the new file into
// place; the backup is removed once the new file stands. A target that does
// not exist fails the first move, and the save with it. A failure at any step
// leaves the old file where it was. Should the process stop between taking
// the old file away and moving the new one in, the next start-up puts the
// backup back (RecoverSharedDataBackup).
#pragma once

#include <functional>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zosPath;
class zosStream;

inline constexpr Error_t_t kccErrSharedNotReplaced = 558;

// Writes the content; its error makes the save fail.
using zccFileContentWriter = std::function<zpError(zosStream& out)>;

// The ".BAK" name beside a file: its extension replaced.
zpString MakeBackupName(const zpString& fullName);
// The folder part of a full name, with its trailing separator (empty for a bare name).
zpString GetFolderOf(const zpString& fullName);

// The rest of in copied to out and flushed; the first read or write failure
// (the end of in is none).
zpError CopyStreamContents(zosStream& in, zosStream& out);

// Saves the existing target anew through a temporary file; a missing target
// is the failed move's error. 558 when the new file did not take the old
// one's place and the old one could not be put back either.
zpError ReplaceFileSafely(const zosPath& target, const zccFileContentWriter& write);

// At start-up: a missing file whose backup exists is restored from it; 0 when
// there was nothing to do.
zpError RecoverSharedDataBackup(const zosPath& target);
