// fvrc: compiles an .rc source into a C++ file that registers its resources.
//
//   fvrc input.rc output.cpp RegisterFunctionName
#include <cstdio>
#include <fstream>
#include <string>

#include "Platform/Win32/Win32Profile.h"
#include "Tools/ResourceCompiler/ResourceCompiler.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: fvrc input.rc output.cpp RegisterFunctionName\n");
        return 2;
    }
    fvrc::Compiler compiler;
    fvrc::CompiledResources resources;
    std::string error;
    if (!compiler.CompileFile(argv[1], resources, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::string text = fvrc::GenerateCpp(resources, argv[3], argv[1]);
    // Written whole or not at all, so a failed run leaves no half file for the build.
    if (!fvplatform::ReplaceFileContents(argv[2], text)) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
