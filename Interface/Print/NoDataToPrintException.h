// NoDataToPrintException: a print request that selects no form. The class
// lives with the other component exceptions; this header is the print
// interfaces' name for it.
#pragma once

#include "System/src/ComponentFrameworkException.h"
