// Every test program keeps the user folders it writes to itself.
//
// The library keeps its registry, profiles, event log and spool under the
// user's configuration, state and cache folders. A test that does not name
// folders of its own would share them with every other test program running
// at the same time (ctest runs each test as a process, many at once), with
// other checkouts of the project and with the user's own files. Before main,
// each test process points the XDG folders at a new private folder under the
// run's temporary root and removes it when the process ends.
#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Tests/Support/TempFolder.h"

namespace {

std::string& Root()
{
    static std::string* root = new std::string();
    return *root;
}

int RemoveEntry(const char* path, const struct stat*, int, FTW*)
{
    return ::remove(path);
}

// Only the process that made the folder removes it: a child that a test forks
// and that ends with exit() leaves it to its parent.
pid_t& Owner()
{
    static pid_t owner = 0;
    return owner;
}

void RemoveRoot()
{
    if (!Root().empty() && ::getpid() == Owner())
        (void)::nftw(Root().c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

__attribute__((constructor(101))) void MakePrivateUserFolders()
{
    std::string pattern = fvtest::TempPattern("fvtestuser");
    if (::mkdtemp(pattern.data()) == nullptr)
        return;
    Root() = pattern;
    Owner() = ::getpid();
    ::setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (pattern + "/state").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (pattern + "/cache").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (pattern + "/data").c_str(), 1);
    // The spool prefers the runtime folder: the session's is shared too.
    ::unsetenv("XDG_RUNTIME_DIR");
    std::atexit(RemoveRoot);
}

} // namespace
