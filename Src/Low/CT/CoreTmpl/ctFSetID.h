// zctFormSetIDSection: cursor over a form-set-id section of a template file.
//
// The same string-list cursor as the form-id section; kept apart because its
// range error names its own source.
#pragma once

#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"

class zctFormSetIDSection : public zctAttVarListPartBase {
public:
    zctFormSetIDSection() : zctAttVarListPartBase(0, 0, 0) {}
    // Error 5 at or beyond the count; the element is then left as it was.
    zpError GetAt(uint16_t index, zctAttString& element) const;
};
