#include "Src/High/CC/CoreIO/ccStoreCx.h"

zccStoreContext::~zccStoreContext() = default;
