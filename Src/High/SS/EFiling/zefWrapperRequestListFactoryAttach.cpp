// zefWrapperRequestListFactory: the file attachments, read from the attachment folder only.

#include "Src/High/SS/EFiling/zefWrapperRequestListFactory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/Win32File.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

static const char kThisFile[] = "zefWrapperRequestListFactoryAttach";

namespace {

// The folder attachments are taken from: the one FV_EFILE_ATTACH_DIR names, else the folder
// of the program's profile, the data folder the host gave (issue #235). Empty when there is none.
std::string AttachmentFolder(const char*& why)
{
    if (const char* named = std::getenv("FV_EFILE_ATTACH_DIR"); named != nullptr && *named != '\0') {
        why = "the attachment folder is not an absolute path";
        return named[0] == '/' ? std::string(named) : std::string();
    }
    why = "no attachment folder is configured";
    const CWinApp* app = AfxGetApp();
    const char* profile = app != nullptr ? app->m_pszProfileName : nullptr;
    if (profile == nullptr || *profile == '\0')
        return std::string();
    const std::string host = profile[0] == '/' ? std::string(profile) : fvplatform::ToHostPath(profile);
    const std::string::size_type slash = host.find_last_of('/');
    if (host.empty() || host[0] != '/' || slash == std::string::npos)
        return std::string();
    return host.substr(0, slash == 0 ? 1 : slash);
}

// The path's steps below the folder, when the path lies inside it as written (the folder as
// given or as resolved); false for a path outside it or one that climbs with "..".
bool StepsInside(const std::string& folder, const std::string& path, std::vector<std::string>& steps)
{
    std::string rest;
    bool inside = false;
    char resolved[PATH_MAX];
    const std::string real = ::realpath(folder.c_str(), resolved) != nullptr ? std::string(resolved) : folder;
    for (std::string base : {folder, real}) {
        while (base.size() > 1 && base.back() == '/')
            base.pop_back();
        const std::string lead = base == "/" ? base : base + "/";
        if (path.compare(0, lead.size(), lead) == 0) {
            rest = path.substr(lead.size());
            inside = true;
            break;
        }
    }
    if (!inside)
        return false;
    steps.clear();
    for (std::string::size_type at = 0; at <= rest.size();) {
        const std::string::size_type next = std::min(rest.find('/', at), rest.size());
        const std::string step = rest.substr(at, next - at);
        at = next + 1;
        if (step.empty() || step == ".")
            continue;
        if (step == "..")
            return false;
        steps.push_back(step);
    }
    return !steps.empty();
}

} // namespace

// Issue #233: each step is opened from the one before without following a link, so a
// subfolder swapped for a link cannot lead outside, and the file without waiting, so a FIFO
// is refused and does not hang the request.
void zefWrapperRequestListFactory::ReadAttachmentFile(const zpString& pathText, std::vector<uint8_t>& bytes)
{
    const std::string path(pathText.GetText(), pathText.GetLength());
    auto refuse = [&](const char* why) {
        zpError e = zpCodedError(kErrAttachment, kThisFile, __LINE__, why);
        e.AddContext(zpCStringContext(kThisFile, __LINE__, path.c_str()));
        e.Throw();
    };
    const char* noFolder = nullptr;
    const std::string folder = AttachmentFolder(noFolder);
    if (folder.empty())
        refuse(noFolder);
    if (path.empty() || path[0] != '/')
        refuse("the attachment path is not absolute");
    std::vector<std::string> steps;
    if (!StepsInside(folder, path, steps))
        refuse("the attachment file is outside the attachment folder");
    // Folders are only passed through (a folder one may search but not list is fine).
    int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        refuse("the attachment folder cannot be found");
    for (size_t i = 0; i < steps.size() && fd >= 0; ++i) {
        const bool last = i + 1 == steps.size();
        const int flags = last ? O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC
                               : O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        const int next = ::openat(fd, steps[i].c_str(), flags);
        ::close(fd);
        fd = next;
    }
    if (fd < 0)
        refuse("the attachment file cannot be opened (missing, or a link on the way)");
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!regular || info.st_size < off_t(kMinAttachmentBytes) ||
        info.st_size > off_t(kMaxAttachmentBytes)) {
        ::close(fd);
        refuse("the attachment is no regular file of 5 bytes to 16 MiB");
    }
    bytes.resize(size_t(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
    if (done != bytes.size()) {
        bytes.clear();
        refuse("the attachment file cannot be read");
    }
}

