// Opening a log file the way every log writer of the system does.
//
// Logs sit in places a user names (a command's --log, a configured folder),
// where another user may have planted a link to a file of ours or a pipe. A
// log is opened without following a final symbolic link, without waiting on a
// pipe, only when it is a regular file of one name (a hard link planted at the
// path is refused as the symbolic link is) that the process's own user owns, and
// is left readable by its owner only (0600), an existing log too.
#pragma once

namespace fvplatform {

// A descriptor open for writing (appending, or cut to nothing), or -1 with
// errno set: ELOOP for a link, EINVAL for what is not a regular file or has
// more than one name, EACCES for a file another user owns.
int OpenLogFile(const char* path, bool append);

} // namespace fvplatform
