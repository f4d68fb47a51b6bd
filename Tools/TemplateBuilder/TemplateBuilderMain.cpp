// TemplateBuilder DESCRIPTION.xml OUTPUT: writes the template resource file described.
#include <cstdio>
#include <string>

#include "Tools/TemplateBuilder/TemplateBuilder.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: TemplateBuilder DESCRIPTION.xml OUTPUT\n");
        return 2;
    }
    TemplateBuilder builder;
    std::string message;
    if (!builder.LoadXmlFile(argv[1], message)) {
        std::fprintf(stderr, "TemplateBuilder: %s: %s\n", argv[1], message.c_str());
        return 1;
    }
    zpError error = builder.WriteFile(argv[2]);
    if (error.IsError()) {
        std::fprintf(stderr, "TemplateBuilder: writing %s failed with error %u\n", argv[2], unsigned(error.GetCode()));
        return 1;
    }
    return 0;
}
