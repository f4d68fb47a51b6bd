// A scratch folder for the file tests, named in the framework's path form.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Win32/Win32File.h"
#include "Tests/Support/TempFolder.h"

class ScratchDir {
public:
    ScratchDir()
    {
        std::string templText = fvtest::TempPattern("fvfiles");
        char* templ = templText.data();
        char* made = ::mkdtemp(templ);
        // Never a shared folder in its place: a test that cannot have its own fails.
        if (made == nullptr)
            throw std::runtime_error("cannot make a scratch folder");
        mHost = made;
        mPath = fvplatform::ToFrameworkPath(mHost);
    }
    ~ScratchDir()
    {
        std::string command = "rm -rf '" + mHost + "'";
        (void)std::system(command.c_str());
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // "C:\tmp\fvfilesXXXX"
    const std::string& Path() const { return mPath; }
    const std::string& Host() const { return mHost; }
    // Framework name of a file in the folder.
    std::string Name(const std::string& leaf) const { return mPath + "\\" + leaf; }
    std::string HostName(const std::string& leaf) const { return mHost + "/" + leaf; }

    void Write(const std::string& leaf, const std::string& bytes) const
    {
        std::ofstream out(HostName(leaf), std::ios::binary);
        out << bytes;
    }
    std::string Read(const std::string& leaf) const
    {
        std::ifstream in(HostName(leaf), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& leaf) const { return ::access(HostName(leaf).c_str(), F_OK) == 0; }

private:
    std::string mHost;
    std::string mPath;
};
