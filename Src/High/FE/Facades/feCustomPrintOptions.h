// The custom print options as the print helper reads them from the API bus.
//
// A client registers one object under this interface before printing and
// unregisters it afterwards; the print helper only try-resolves it, so its
// absence is the normal case. The helper calls two of its operations: the
// CWFP print data that replaces the helper's own, and the description a
// print list writes for a form.
#pragma once

#include "Interface/Print/ICustomPrintOptions.h"
