// zccEncryptedDataFileHelper: loading and storing a document's entity as an encrypted data file.
//
// A tax-data file may be enciphered with keys derived from the user's
// passwords (the file layer's credentials). The helper applies the rules of
// the tax frame around the file layer: which passwords a load tries, which
// error tells the user what is missing, and that the process-wide credentials
// are as the caller expects afterwards. The passwords it keeps for the moment
// of a load live in a credentials object that wipes them, and are never logged.
#pragma once

#include <cstdint>

#include "Src/Low/P/OSFS/zosEncryptionCredentials.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zosIMStream;

// The file is encrypted and no password was given.
inline constexpr Error_t_t kdfpErrNoCredentials = 25050;
// The first password does not open the file and there is no second one.
inline constexpr Error_t_t kdfpErrFirstTextRefused = 25051;
// Neither password opens the file.
inline constexpr Error_t_t kdfpErrNoTextAccepted = 25052;

// The process-wide credentials, made empty when the library loads.
zosEncryptionCredentials& ztfGetProcessCredentials();

class zccEncryptedDataFileHelper {
public:
    // Bound to the document's file.
    explicit zccEncryptedDataFileHelper(const zpString& documentPath) : mDocumentPath(documentPath) {}

    // Loads the file at path into the entity. With takeNewCredentials the
    // process-wide credentials are left as they were before the call.
    zpError LoadEntity(zpError& rError, zccEntity* entity, const zpString& path, bool takeNewCredentials);
    // Stores the entity at path, enciphered with the process-wide credentials.
    zpError StoreEntity(zpError& rError, zccEntity* entity, const zpString& path);
    // The deciphered content of the document's file (the caller owns it);
    // null on any failure. The process-wide credentials are not changed.
    zosIMStream* OpenDecipheredStream();

private:
    zpString mDocumentPath;
};
