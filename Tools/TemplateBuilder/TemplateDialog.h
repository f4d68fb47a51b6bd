// The interview's dialog statement in the script assembler (see TemplateDialog.cpp).
#pragma once

namespace tbDialog {

// Adds the dialog statement to the assembler's table (once).
void Register();

}  // namespace tbDialog
