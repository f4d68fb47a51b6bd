// zxmlAttVersion: the version of a form set's XML-conversion content (the current bank's id).
#pragma once

#include "Src/Low/CT/CoreAttr/ctAtVer.h"

class zxmlAttVersion : public zctAttVersion {
public:
    explicit zxmlAttVersion(zctFormSet* formSet);
    ~zxmlAttVersion() override;
};
