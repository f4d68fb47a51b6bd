#include "App/FormovarExports.h"

// Nothing is exported yet; the translation unit keeps the shared library's
// build in place for the host functions that follow.
