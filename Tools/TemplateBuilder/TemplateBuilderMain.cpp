// TemplateBuilder DESCRIPTION.xml OUTPUT: writes the template resource file described.
// TemplateBuilder --list DESCRIPTION.xml FORM: lists the compiled code of FORM ("xmlconv" for the
// XML conversion code) as the framework reads it back, with the derived calculation attributes.
#include <strings.h>

#include <cstdio>
#include <string>

#include "Tools/TemplateBuilder/TemplateAssembler.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

int main(int argc, char** argv)
{
    bool list = argc == 4 && std::string(argv[1]) == "--list";
    if (argc != 3 && !list) {
        std::fprintf(stderr, "usage: TemplateBuilder DESCRIPTION.xml OUTPUT\n"
                             "       TemplateBuilder --list DESCRIPTION.xml FORM\n");
        return 2;
    }
    const char* description = list ? argv[2] : argv[1];
    TemplateBuilder builder;
    std::string message;
    if (!builder.LoadXmlFile(description, message)) {
        std::fprintf(stderr, "TemplateBuilder: %s: %s\n", description, message.c_str());
        return 1;
    }
    if (list) {
        bool found = false;
        for (const auto& program : builder.GetPrograms()) {
            bool xml = program->set == tbAssembler::SetKind::XmlConversion;
            if (xml ? strcasecmp(argv[3], "xmlconv") == 0 : strcasecmp(program->form.c_str(), argv[3]) == 0) {
                std::fputs(tbAssembler::List(*program).c_str(), stdout);
                found = true;
            }
        }
        if (!found) {
            std::fprintf(stderr, "TemplateBuilder: %s has no compiled code for %s\n", description, argv[3]);
            return 1;
        }
        return 0;
    }
    zpError error = builder.WriteFile(argv[2]);
    if (error.IsError()) {
        std::fprintf(stderr, "TemplateBuilder: writing %s failed with error %u\n", argv[2], unsigned(error.GetCode()));
        return 1;
    }
    return 0;
}
