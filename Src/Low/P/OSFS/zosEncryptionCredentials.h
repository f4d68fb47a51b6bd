// zosEncryptionCredentials: the passwords, data key and credentials block of an
// encrypted data file.
//
// Every save draws a fresh random data key, which enciphers the content. The
// key is stored in the file's 384-byte credentials block either in clear (no
// password) or wrapped under a primary and optionally a secondary password;
// either password unwraps it. The block also holds each password wrapped under
// the data key, so that a password can be confirmed and the other one learned.
// The object holds secrets: passwords and keys are wiped from memory when they
// are replaced or the object is reset, and the getters hand out private copies.
//
// Block layout (offsets in bytes):
//   0 "XJFN", 4 version 1, 5 version 1, 6 initialisation vector (8), 14 kind.
//   Kind 'K': 15 data key in clear (57), 72 random filler.
//   Kind 'P': 15 key under primary (57), 72 'A', 73 key under secondary (57, or
//   random filler), 130 secondary id (255 = none), 131 primary under key (57),
//   188 secondary under key (57), 245 random filler.
// A key field is the text's first 56 characters, a zero byte, zero padding; a
// wrapped field has its first 56 bytes enciphered (Blowfish CBC from the
// block's initialisation vector under the wrapping text).
//
// The data key of a new file is 55 characters, one short of the field: the
// zero behind it, enciphered under the password, tells a file that carries an
// integrity check from one written before the check existed (56 characters),
// so removing the check's marker does not make a new file pass for an old one
// (issue #233). A password on which the stored key schedule loses characters
// is refused when a block is written (issue #233); blocks written with one
// before still open.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zosEncryptionCredentials {
public:
    static constexpr size_t kHeaderSize = 384;
    static constexpr size_t kFieldSize = 57;
    static constexpr size_t kMaxTextLength = 56;
    static constexpr uint8_t kNoSecondaryId = 255;
    // The length of the data key a block is written with.
    static constexpr size_t kDataKeyLength = 55;
    // A password that the stored key schedule would weaken, refused on saving.
    static constexpr Error_t_t kErrPasswordRefused = 87;

    // Cipher modes: no block and no key, key in clear, wrapped under the
    // primary password, wrapped under primary and secondary passwords.
    static constexpr uint16_t kModePlain = 0;
    static constexpr uint16_t kModeKeyInClear = 1;
    static constexpr uint16_t kModePrimary = 2;
    static constexpr uint16_t kModePrimaryAndSecondary = 6;

    zosEncryptionCredentials();
    zosEncryptionCredentials(const zosEncryptionCredentials&) = delete;
    zosEncryptionCredentials& operator=(const zosEncryptionCredentials&) = delete;

    // --- virtual operations, in slot order ---
    virtual ~zosEncryptionCredentials();
    // Flags cleared, passwords and data key wiped, id 255, wrapped fields released.
    virtual void Reset();
    // The first 56 characters of text.
    virtual void SetPrimaryPassword(const zpString& text);
    // A non-empty text with an id below 255 sets the secondary password (first
    // 56 characters); anything else removes it.
    virtual void SetSecondaryPassword(uint8_t id, const zpString& text);

    // 0 without flag and key, 1 key in clear, 2 primary, 6 primary and secondary.
    uint16_t GetCipherMode() const noexcept;

    // Private copies of the secrets; the caller wipes them.
    void GetDataKey(zpString& rText) const;
    void GetPrimaryPassword(zpString& rText) const;
    void GetSecondaryPassword(zpString& rText) const;
    uint8_t GetSecondaryId() const noexcept { return mSecondaryId; }
    void GetInitVector(uint8_t out[8]) const noexcept;

    static size_t GetHeaderSize() noexcept { return kHeaderSize; }

    // Resets, then reads a block of GetHeaderSize() bytes. Not a credentials
    // block (tag, versions or kind): error 507.
    zpError ParseHeader(const uint8_t* block);
    // Draws a new data key and initialisation vector and writes a block of
    // GetHeaderSize() bytes. No strong random bytes: error 3. A primary or
    // secondary password that CheckPasswordForSaving refuses: error 87, and
    // nothing is drawn or written.
    zpError WriteHeader(uint8_t* block);

    // Whether a password (its first 56 characters) may wrap the data key of a
    // new file: refused with error 87 when a character of code 128 or more
    // stands where the stored key schedule lets it wipe the characters before
    // it, so that other passwords would open the file too. The error never
    // quotes the password.
    static zpError CheckPasswordForSaving(const zpStringBase& password);

    // Unwraps the data key with the primary (secondary) password, confirmed by
    // the password wrapped under it; on success the other password is learned.
    // False, with the data key unchanged, for a missing field or password or a
    // password that is not confirmed.
    bool PrepareKeys();
    bool PrepareKeysWithSecondary();

    // The tag and both version bytes: checked (false at the first mismatch) or
    // written; both advance the pointer over what they looked at.
    static bool CheckTag(const uint8_t*& p) noexcept;
    static void WriteTag(uint8_t*& p) noexcept;

private:
    using Field = std::array<uint8_t, kFieldSize>;

    // Unwraps the data key with password, confirms it by passwordUnderKey and
    // then learns the other password from otherUnderKey (when present).
    bool Unwrap(const Field* keyUnderPassword, const zpString& password, const Field* passwordUnderKey,
                const Field* otherUnderKey, zpString& rOther);

    uint8_t mPrimaryFlag;
    uint8_t mSecondaryFlag;
    std::unique_ptr<Field> mKeyUnderPrimary;
    std::unique_ptr<Field> mKeyUnderSecondary;
    std::unique_ptr<Field> mPrimaryUnderKey;
    std::unique_ptr<Field> mSecondaryUnderKey;
    uint8_t mInitVector[8];
    zpString mPrimaryPassword;
    zpString mSecondaryPassword;
    zpString mDataKey;
    uint8_t mSecondaryId;
    zpString mOtherText;
};
