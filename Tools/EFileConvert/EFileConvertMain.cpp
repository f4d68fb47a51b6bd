// The batch e-file converter's command (see EFileConvert.h).
#include <iostream>
#include <string>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFBase.h"
#include "Tools/EFileConvert/EFileConvert.h"

int main(int argc, char** argv)
{
    // The calc library is the one the build laid out in the payroll components folder.
    std::string& calcLibrary = zctGetGlobalOptions()->mLibraryFolder;
    if (calcLibrary.empty())
        calcLibrary = FV_TOOL_GIST_LIB;
    std::vector<std::string> args(argv + 1, argv + argc);
    return efconvert::Run(args, std::cout, std::cerr);
}
