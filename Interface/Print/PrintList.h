// A print list: form sets and their printable leaf forms, as PrintListML
// describes them, with the attribute texts needed to write it back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Interface/Print/PrintTypes.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace Print {

struct PrintListForm {
    // Form ids from the outermost element down to the leaf, joined by ":",
    // each with "[copy]" when its copy is positive.
    std::string fAddress;
    std::string fDescription;
    int32_t fPageCount = 0;
    // The attribute text of every element on the path, outermost first.
    std::vector<std::string> fAttributes;
    bool operator==(const PrintListForm&) const = default;
};

struct PrintListFormSet {
    std::string fId;  // a form-set id or a mapped id
    std::string fDescription;
    // Every attribute of the form-set element; writing back needs it.
    std::string fAttributes;
    std::string fVkrId;  // the template id that fId names
    std::vector<PrintListForm> fForms;
    bool operator==(const PrintListFormSet&) const = default;
};

struct PrintList {
    PrintType fPrintType = kFiling;  // read by the routing, not by the conversions
    std::vector<PrintListFormSet> fFormSets;
    std::string fAttributes;  // of the root element
    bool operator==(const PrintList&) const = default;
};

}}}} // namespace Velanor::Osk::Vmo::Print
