// The XML-conversion version.
#include "Src/Low/AT/XMLConv/zxmlAttVersion.h"

#include "Src/Low/AT/XMLConv/zxmlAttBank.h"

// Supplies the general version attribute with the id that zxmlGetVersionAttributeID returns at
// construction.
zxmlAttVersion::zxmlAttVersion(zctFormSet* formSet) : zctAttVersion(formSet, zxmlGetVersionAttributeID()) {}

zxmlAttVersion::~zxmlAttVersion() = default;
