// Names the copies in a rendered explanation document: a copy's explanation
// carries its copy selector's UUID only, which tells a reader nothing, so the
// host hands the name it shows for each copy (an employee's name, never an
// identifying number) and each such explanation gets a "CopyName" element
// after its "Title".
#pragma once

#include <map>
#include <string>

namespace qkn {

// False, the document unchanged, when it is no "NodeExplanations" document;
// names: copy UUID (as in the "[@uuid='...']" selector) to the name shown.
bool NameExplanationCopies(std::string& document, const std::map<std::string, std::string>& names);

} // namespace qkn
