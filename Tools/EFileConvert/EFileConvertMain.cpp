// The batch e-file converter's command (see EFileConvert.h).
#include <iostream>
#include <string>
#include <vector>

#include "Tools/EFileConvert/EFileConvert.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return efconvert::Run(args, std::cout, std::cerr);
}
