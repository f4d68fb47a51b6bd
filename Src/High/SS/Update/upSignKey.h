// A seam for the tests of this library only (not exported from the shared
// library): adds a public key that ICSVerifySignature accepts besides the
// pinned ones, or clears the added keys.
#pragma once

#include <cstdint>
#include <string>

void upAddTestSigningKey(const uint8_t* publicKey);
void upClearTestSigningKeys();
// The bytes a signature covers, for a file of that bare name and SHA-256:
// a fixed context text, the name and the digest.
std::string upSignedMessage(const std::string& bareName, const uint8_t* sha256);
