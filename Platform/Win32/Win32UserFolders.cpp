// The current user's home and XDG folders.
#include "Platform/Win32/Win32UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace fvplatform {

// Finds the current user's folders from environment variables, with the password database as the
// fallback, and creates a folder path on request. The configuration and state lookups both go
// through XdgFolder, which asks HomeFolder only when its variable holds no absolute path. An empty
// string carries failure along the chain, and MakePrivateFolder refuses it.
std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<size_t>(hint) : 16384);
    for (;;) {
        struct passwd entry {};
        struct passwd* found = nullptr;
        int rc = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the entry did not fit, so the buffer doubles and the lookup repeats. From
        // 16384 bytes six doublings reach 1048576, where the error becomes final.
        if (rc == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/')
            return std::string();
        return found->pw_dir;
    }
}

std::string XdgFolder(const char* variable, const char* fallbackUnderHome)
{
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + fallbackUnderHome;
}

std::string UserConfigFolder()
{
    std::string base = XdgFolder("XDG_CONFIG_HOME", "/.config");
    return base.empty() ? base : base + "/formovar";
}

std::string UserStateFolder()
{
    std::string base = XdgFolder("XDG_STATE_HOME", "/.local/state");
    return base.empty() ? base : base + "/formovar";
}

bool MakePrivateFolder(const std::string& folder)
{
    if (folder.empty())
        return false;
    // Tries the prefixes in order, for /a/b first /a, then /a/b. Errors of mkdir are ignored
    // because stat decides below.
    for (size_t pos = 1; pos <= folder.size(); ++pos)
        if (pos == folder.size() || folder[pos] == '/')
            (void)::mkdir(folder.substr(0, pos).c_str(), 0700);
    struct stat st;
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace fvplatform
