// The tests' stand-in for the update program: writes its argument vector,
// one argument a line, into the file named by its own path and ".args".
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    std::string out = std::string(argv[0]) + ".args";
    FILE* file = std::fopen(out.c_str(), "w");
    if (!file)
        return 1;
    for (int i = 0; i < argc; ++i)
        std::fprintf(file, "%s\n", argv[i]);
    std::fclose(file);
    return 0;
}
