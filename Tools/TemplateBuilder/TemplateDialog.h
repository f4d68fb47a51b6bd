// The interview's dialog statement in the script assembler (see TemplateDialog.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tbDialog {

// Adds the dialog statement to the assembler's table (once).
void Register();

// FAQ list elements by name, for "faqs" in a dialog statement.
using FAQLists = std::map<std::string, std::vector<uint8_t>>;

// Makes lists the ones dialog statements name while it lives.
class FAQListScope {
public:
    explicit FAQListScope(const FAQLists& lists);
    ~FAQListScope();
    FAQListScope(const FAQListScope&) = delete;
    FAQListScope& operator=(const FAQListScope&) = delete;

private:
    const FAQLists* mPrevious;
};

}  // namespace tbDialog
