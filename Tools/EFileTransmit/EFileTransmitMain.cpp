// EFileTransmit (see EFileTransmit.h).
#include <iostream>
#include <string>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFBase.h"
#include "Tools/EFileTransmit/EFileTransmit.h"

int main(int argc, char** argv)
{
    // The calc library is the one the build laid out in the payroll components folder.
    std::string& calcLibrary = zctGetGlobalOptions()->mLibraryFolder;
    if (calcLibrary.empty())
        calcLibrary = FV_TOOL_GIST_LIB;
    const std::vector<std::string> args(argv + 1, argv + argc);
    return efxmit::Run(args, std::cout, std::cerr);
}
