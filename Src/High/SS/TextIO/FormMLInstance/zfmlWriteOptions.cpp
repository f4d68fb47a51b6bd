// The base filter context answers every question with yes.
#include "Src/High/SS/_h/zfmlWriteOptions.h"

bool zfmlFormMLWriterFilterContext::IncludeFormSet(zccFormSet*) { return true; }
bool zfmlFormMLWriterFilterContext::IncludeForm(zccForm*) { return true; }
bool zfmlFormMLWriterFilterContext::IncludeFieldValue(zccForm*, zccFormValue*) { return true; }
bool zfmlFormMLWriterFilterContext::IncludeTable(zccTable*) { return true; }
