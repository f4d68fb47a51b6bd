// Loading the gist library into the process-wide entry-point table, and the
// forwarding functions the gist library manager calls it through.
//
// The table is cleared whenever a load fails, so a half-resolved library is
// never called; while an entry point is missing the forwarding answers the
// "not loaded" result (a failure status for calculate and validate, so an
// unset output record is never read as a success).
#pragma once

#include "Src/QKN/CalcEngine/src/GistRecords.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qkn {

class SharedLibFilenameProvider;

// Throws the loader's and the version check's exceptions.
void LoadGistLibrary();
// As LoadGistLibrary, but no library file found is an answer: false, with
// the text LoadGistLibrary throws in absence (logged all the same). A start
// without the library meets this every time, so it builds no exception.
bool TryLoadGistLibrary(std::string& absence);
// Whether every entry point is resolved.
bool IsGistLibraryLoaded();
// Empties the table (tests).
void ClearGistLibraryTable();
// A count that moves whenever the table is filled or emptied.
uint64_t GistLibraryGeneration();

// The provider registered under the empty name, which the registry keeps owning; throws when there is none.
std::shared_ptr<SharedLibFilenameProvider> GetRegisteredSharedLibFilenameProvider();

int32_t Gist_InitializeGistLibrary();
int32_t Gist_GetInterfaceVersion();
int32_t Gist_GetGistVersion();
int32_t Gist_GetOldestSupportedGistVersion();
int32_t Gist_GetNumberOfGists();
const char* Gist_GetGistDefinition(int32_t index);
int32_t Gist_Calculate(const GistCalcRequest* request, GistCalcOutput** output);
int32_t Gist_Validate(const GistValidationRequest* request, GistValidationResults** results);
void Gist_FreeCalcOutputData(GistCalcOutput* output);
void Gist_FreeValidationResults(GistValidationResults* results);

// The engine's value type code of a library code; others throw
// DLL::GistCalculationException "Unknown value type".
int32_t ConvertGistValueType(const int32_t* gistType);

} // namespace qkn
