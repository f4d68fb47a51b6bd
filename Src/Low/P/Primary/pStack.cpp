// zpStack's destructor.

#include "Src/Low/P/Primary/pStack.h"

zpStack::~zpStack() = default;
