// Log files: no link followed, no file of two names or of another owner, no pipe waited on, owner-only.
#include "Platform/Win32/Win32LogFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fvplatform {

int OpenLogFile(const char* path, bool append)
{
    if (path == nullptr || *path == 0) {
        errno = ENOENT;
        return -1;
    }
    // Cut only after the checks: a pipe or device in its place is never truncated.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : 0),
                          0600);
    if (fd < 0)
        return -1;
    struct stat st;
    // A second name is a hard link someone planted: its other file is never cut or changed.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    // Another user's file at the name (in a folder others may write) is never appended to.
    if (st.st_uid != ::geteuid()) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    if (((st.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0) || (!append && ::ftruncate(fd, 0) != 0)) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0)
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

} // namespace fvplatform
