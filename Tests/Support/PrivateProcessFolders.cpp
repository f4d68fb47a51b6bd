// Every test process keeps its temporary files and user folders to itself.
//
// ctest runs each test as a process of its own, many at once, and other
// checkouts of the project run their suites on the same machine at the same
// time. A test that writes a file of a fixed name into the shared temporary
// folder, or that leaves the library's registry, profiles, event log and spool
// in the user's own configuration, state and cache folders, shares them with
// all of those: one run rewrites or removes the file another is reading. So,
// before main, each test process makes a private folder under the run's
// temporary root, points TMPDIR and the XDG folders into it, and removes it
// with all it holds when the process ends.
#include <ftw.h>
#include <sys/stat.h>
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

__attribute__((constructor(101))) void MakePrivateProcessFolders()
{
    std::string pattern = fvtest::TempPattern("fvtestproc");
    if (::mkdtemp(pattern.data()) == nullptr)
        return;
    Root() = pattern;
    Owner() = ::getpid();
    // Temporary files of fixed names (gtest's TempDir() follows TMPDIR) stay this process's own.
    // Others may pass through but not list (a test's print server runs its filters as lp); what
    // the library keeps here it makes private itself.
    const std::string temp = pattern + "/tmp";
    (void)::chmod(pattern.c_str(), 0711);
    if (::mkdir(temp.c_str(), 0711) == 0 && ::chmod(temp.c_str(), 0711) == 0)
        ::setenv("TMPDIR", temp.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (pattern + "/state").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (pattern + "/cache").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (pattern + "/data").c_str(), 1);
    // The spool prefers the runtime folder: the session's is shared too.
    ::unsetenv("XDG_RUNTIME_DIR");
    std::atexit(RemoveRoot);
}

} // namespace
