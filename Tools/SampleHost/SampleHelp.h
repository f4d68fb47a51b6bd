// The sample host's help road: the help of a sample form or field as plain text.
#pragma once

#include <string>

// Starts the engine over the templates with its caches in cacheFolder, makes
// an employer whose W-2 holds the first employee's boxes and prints the help
// of form (field empty: the whole form's) through the form set's help
// information, as its help menu's item asks for it. 0 on success.
int RunSampleHelp(const std::string& templates, const std::string& cacheFolder, const std::string& form,
                  const std::string& field);
// Resolves the HTML help page of form in the sample set's help folder beside
// the library in libraryFolder and opens it as the payroll window's form help
// does; headless it only names the page. 0 when the page exists.
int RunSampleHelpPage(const std::string& libraryFolder, const std::string& form);
// The field id of a sample form's field or of a W-2 box by number ("BOX1" .. "BOX6").
std::string SampleHelpField(const std::string& form, const std::string& field);
// Opens the sample tax document with a help command target and the help window on
// Tax Help for form (and field): on the display the environment names, until the
// window is closed; headless it only opens it. Either way the page's plain text goes
// into help-window-FORM[-FIELD].txt and the tab titles into help-window-tabs.txt in
// outputFolder. 0 on success, 2 when the display does not open.
int RunSampleHelpWindow(const std::string& templates, const std::string& outputFolder, const std::string& form,
                        const std::string& field);
