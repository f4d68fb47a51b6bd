// EFileTransmit (see EFileTransmit.h).
#include <iostream>
#include <string>
#include <vector>

#include "Tools/EFileTransmit/EFileTransmit.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    return efxmit::Run(args, std::cout, std::cerr);
}
