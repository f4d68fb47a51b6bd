// The batch e-file converter: a data file in, one file per result out.
//
// EFileConvert --forms <folder>[;<folder>] [--cache <folder>] [--log <file>]
//              [--id <text>] [--option <name>=<value>]... <data file> <output folder>
// EFileConvert --forms <folders> xml --formset <id> --importer <version>
//              [--prior <data file>] <xml file> <output data file>
// EFileConvert --forms <folders> mapping-version --formset <id> --map <mapping file> <xml file>
//
// It starts the conversion facade, converts the file's bytes with the options
// given, writes each result as "<name>.efile" ("FORMML.xml" for the FormML)
// into the output folder, prints one line per result and shuts the facade
// down again. "--option CodeStepBudget=<steps>" sets the step budget of the
// template code the run spends (one that is no budget is a usage error). The
// exit status is the run's code, else the code of the first
// result that failed (a form set the e-file program refused), 0 only when
// every result succeeded (codes above 255 exit 255).
// "xml" imports payroll XML into the form set (on top of the prior data file)
// and writes the tax data file (0600). Of two runs into one file, the one
// that would replace what another saved after it began refuses, naming the
// file, and exits 32; with --prior naming the output it waits its turn and
// imports into what the other wrote. "mapping-version" prints the import
// mapping version the mapping file names for the XML, or nothing.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace efconvert {

// Letters, digits, "_", "-" and "." only, and neither "." nor "..".
bool IsBareName(const std::string& name);

// The whole command; args without the program name.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace efconvert
