// The functions libformovar.so exports to the host.
//
// The exported functions of the host interface join this header as the payroll
// layer is built; no exception ever leaves one of them.
#pragma once

#define FORMOVAR_EXPORT extern "C" __attribute__((visibility("default")))
