// Test support for the update suites that talk to the local update server: a
// client that reads the connection configuration a test wrote, and the names
// a folder holds.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Src/High/SS/Update/upInetSvc.h"

namespace uptest {

class TestClient : public zInternetServices {
public:
    explicit TestClient(std::string config) : zInternetServices(0u, 1u), mConfig(std::move(config)) {}
    void GetClientConfigPath(zpString& path) override { path.Assign(mConfig); }

private:
    std::string mConfig;
};

// The folder's entries but the hidden ones, sorted.
inline std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace uptest
