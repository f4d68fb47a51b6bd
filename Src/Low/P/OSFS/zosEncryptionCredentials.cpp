// The credentials block: parsing, writing, and unwrapping the data key.
#include "Src/Low/P/OSFS/zosEncryptionCredentials.h"

#include <cstring>

#include "Platform/Win32/Win32Random.h"
#include "Src/Low/P/OSFS/osBlowfish.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Creates and reads the block that carries a data file's key, and recovers that key from a
// password. For writing, the passwords are set first and WriteHeader then draws a key and wraps it
// under them. For reading, ParseHeader comes first because it resets the object, passwords
// included; then a password is set and PrepareKeys or PrepareKeysWithSecondary unwraps the key.
// The wrapped fields and mInitVector carry the state from parsing to unwrapping. Texts are cut to
// 56 characters on the way in, so that a password compares equal to its stored copy.
static const char kThisFile[] = "Src/Low/P/OSFS/zosEncryptionCredentials";

namespace {

constexpr uint8_t kTag[4] = {'X', 'J', 'F', 'N'};
constexpr uint8_t kVersion = 1;
constexpr size_t kIvOffset = 6;
constexpr size_t kKindOffset = 14;
constexpr size_t kFirstField = 15;
// With the secondary mark present, the fields run on without gaps: 73 + 57 = 130 for the id, 131
// for the primary password under the key, and 131 + 57 = 188 for the secondary one.
constexpr size_t kSecondaryMarkOffset = 72;
constexpr size_t kKeyUnderSecondaryOffset = 73;
constexpr size_t kSecondaryIdOffset = 130;
constexpr size_t kPasswordsOffset = 131;
constexpr size_t kDataKeyLength = zosEncryptionCredentials::kDataKeyLength;
// Of a field, the bytes that are enciphered: seven blocks.
constexpr size_t kWrappedBytes = 56;

zpError Raised(Error_t_t code, uint32_t line, const char* text)
{
    return zpCodedError(code, kThisFile, line, text);
}

// Wipes a text that only this object holds, then lets it go. A block shared
// with another string is someone else's text too and is only released.
void WipeText(zpString& text) noexcept
{
    if (text.GetShareCount() == 1 && text.GetCapacity() > 0)
        fvplatform::SecureWipe(const_cast<char*>(text.GetText()), text.GetCapacity());
    text.Release();
}

// A password of 60 characters counts as its first 56. Storing, wrapping and the check before
// saving share this cut; if one of them differed, a long password would fail its confirmation.
size_t CutLength(const zpStringBase& text) noexcept
{
    return text.GetLength() < zosEncryptionCredentials::kMaxTextLength ? text.GetLength()
                                                                       : zosEncryptionCredentials::kMaxTextLength;
}

// Copies at most 56 characters into a private block of target, wiping the old text.
void SetSecret(zpString& target, const char* text, size_t length)
{
    // The old text goes before the new one is copied, so text must not point into target's own
    // block. The password setters compare addresses for this reason.
    WipeText(target);
    if (length > 0)
        target.Assign(text, length);
}

// Copies the text out into a private block, never sharing ours.
void CopyOut(const zpString& secret, zpString& rText)
{
    // Without this test, a call with the secret itself as the target would wipe it before it could
    // be copied.
    if (&secret == &rText)
        return;
    WipeText(rText);
    if (!secret.IsEmpty())
        rText.Assign(secret.GetText(), secret.GetLength());
}

// The text's first 56 characters, a zero byte, zero padding.
void MakeField(const char* text, size_t length, uint8_t* field) noexcept
{
    // The field has 57 bytes and at most 56 are copied, so the last byte stays zero even for a
    // text of full length.
    std::memset(field, 0, zosEncryptionCredentials::kFieldSize);
    if (length > zosEncryptionCredentials::kMaxTextLength)
        length = zosEncryptionCredentials::kMaxTextLength;
    std::memcpy(field, text, length);
}

zpCipherKey KeyOf(const zpStringBase& text)
{
    return zpCipherKey(text.GetText(), CutLength(text));
}

void WrapField(uint8_t* field, const zpCipherKey& key, const uint8_t iv[8]) noexcept
{
    // Each field starts afresh from the block's vector rather than continuing the chain of the one
    // before, so a field can be deciphered without the others. The 57th byte stays outside the
    // seven blocks and remains a plain zero.
    uint8_t chain[8];
    std::memcpy(chain, iv, 8);
    zpCipherKey::EncryptCBC(key, field, field, kWrappedBytes, chain);
}

// Writes text as a field wrapped under key.
void WriteWrapped(uint8_t* field, const zpStringBase& text, const zpCipherKey& key, const uint8_t iv[8])
{
    MakeField(text.GetText(), CutLength(text), field);
    WrapField(field, key, iv);
}

// Deciphers a wrapped field into rText (the text up to the first zero byte).
void UnwrapField(const uint8_t* field, const zpCipherKey& key, const uint8_t iv[8], zpString& rText)
{
    uint8_t plain[kWrappedBytes];
    uint8_t chain[8];
    std::memcpy(chain, iv, 8);
    zpCipherKey::DecryptCBC(key, field, plain, kWrappedBytes, chain);
    // A text of 56 characters has no zero byte within plain, so the length needs the bound. A
    // wrong key raises no error here; it just yields some other text, which Unwrap has to detect.
    SetSecret(rText, reinterpret_cast<const char*>(plain), strnlen(reinterpret_cast<const char*>(plain), kWrappedBytes));
    fvplatform::SecureWipe(plain, sizeof plain);
}

// A fresh data key: 55 characters, each from 1 to 127.
bool DrawDataKey(char* key)
{
    size_t have = 0;
    uint8_t pool[64];
    while (have < kDataKeyLength) {
        // One pool of 64 bytes normally suffices for 55 characters, as up to 9 bytes may be
        // dropped; with more dropped, the loop draws another pool. On failure key may be partly
        // filled, and the caller wipes it.
        if (!fvplatform::GetStrongRandomBytes(pool, sizeof pool)) {
            fvplatform::SecureWipe(pool, sizeof pool);
            return false;
        }
        // Seven random bits, zero redrawn: every character equally likely.
        for (size_t i = 0; i < sizeof pool && have < kDataKeyLength; ++i) {
            // 0xC1 becomes 0x41 and is kept, while 0x00 and 0x80 both become 0 and are dropped. A
            // zero inside the key would end the text early when the field is read back.
            uint8_t c = pool[i] & 0x7F;
            if (c != 0)
                key[have++] = static_cast<char>(c);
        }
    }
    fvplatform::SecureWipe(pool, sizeof pool);
    return true;
}

} // namespace

zosEncryptionCredentials::zosEncryptionCredentials()
    : mPrimaryFlag(0), mSecondaryFlag(0), mInitVector{}, mSecondaryId(kNoSecondaryId)
{
}

zosEncryptionCredentials::~zosEncryptionCredentials()
{
    // Not virtual dispatch: a derived class is already gone here.
    zosEncryptionCredentials::Reset();
    // Reset does not touch this text, so it needs its own wipe.
    WipeText(mOtherText);
}

// mInitVector keeps its old value; ParseHeader and WriteHeader replace it when they succeed.
void zosEncryptionCredentials::Reset()
{
    mPrimaryFlag = 0;
    mSecondaryFlag = 0;
    WipeText(mPrimaryPassword);
    WipeText(mSecondaryPassword);
    WipeText(mDataKey);
    mSecondaryId = kNoSecondaryId;
    mKeyUnderPrimary.reset();
    mKeyUnderSecondary.reset();
    mPrimaryUnderKey.reset();
    mSecondaryUnderKey.reset();
}

void zosEncryptionCredentials::SetPrimaryPassword(const zpString& text)
{
    if (&text == &mPrimaryPassword)
        return;
    SetSecret(mPrimaryPassword, text.GetText(), CutLength(text));
}

void zosEncryptionCredentials::SetSecondaryPassword(uint8_t id, const zpString& text)
{
    if (!text.IsEmpty() && id < kNoSecondaryId) {
        mSecondaryFlag = 1;
        mSecondaryId = id;
        // When the caller passes the object's own secondary password, the text stays and just the
        // id changes.
        if (&text != &mSecondaryPassword)
            SetSecret(mSecondaryPassword, text.GetText(), CutLength(text));
    } else {
        mSecondaryFlag = 0;
        mSecondaryId = kNoSecondaryId;
        WipeText(mSecondaryPassword);
    }
}

uint16_t zosEncryptionCredentials::GetCipherMode() const noexcept
{
    if (mPrimaryFlag == 0)
        return mDataKey.IsEmpty() ? kModePlain : kModeKeyInClear;
    return mSecondaryFlag != 0 ? kModePrimaryAndSecondary : kModePrimary;
}

void zosEncryptionCredentials::GetDataKey(zpString& rText) const
{
    CopyOut(mDataKey, rText);
}

void zosEncryptionCredentials::GetPrimaryPassword(zpString& rText) const
{
    CopyOut(mPrimaryPassword, rText);
}

void zosEncryptionCredentials::GetSecondaryPassword(zpString& rText) const
{
    CopyOut(mSecondaryPassword, rText);
}

void zosEncryptionCredentials::GetInitVector(uint8_t out[8]) const noexcept
{
    std::memcpy(out, mInitVector, sizeof mInitVector);
}

// On a mismatch p is left at the byte that failed; on success it stands 6 bytes further on, at the
// initialisation vector.
bool zosEncryptionCredentials::CheckTag(const uint8_t*& p) noexcept
{
    for (uint8_t c : kTag) {
        if (*p != c)
            return false;
        ++p;
    }
    for (int i = 0; i < 2; ++i) {
        if (*p != kVersion)
            return false;
        ++p;
    }
    return true;
}

void zosEncryptionCredentials::WriteTag(uint8_t*& p) noexcept
{
    for (uint8_t c : kTag)
        *p++ = c;
    *p++ = kVersion;
    *p++ = kVersion;
}

zpError zosEncryptionCredentials::ParseHeader(const uint8_t* block)
{
    // Wipes passwords set earlier, so a password for opening this block has to be set after the
    // call.
    Reset();
    const uint8_t* p = block;
    if (block == nullptr || !CheckTag(p))
        return Raised(507, __LINE__, "no credentials block");
    std::memcpy(mInitVector, block + kIvOffset, sizeof mInitVector);

    const uint8_t kind = block[kKindOffset];
    if (kind == 'P') {
        mPrimaryFlag = 1;
        mKeyUnderPrimary = std::make_unique<Field>();
        std::memcpy(mKeyUnderPrimary->data(), block + kFirstField, kFieldSize);
        // Without the 'A' mark, the primary password's field follows directly at 72; with it, the
        // secondary key field and the id come first and move it to 131.
        size_t next = kSecondaryMarkOffset;
        if (block[kSecondaryMarkOffset] == 'A') {
            mSecondaryFlag = 1;
            mKeyUnderSecondary = std::make_unique<Field>();
            std::memcpy(mKeyUnderSecondary->data(), block + kKeyUnderSecondaryOffset, kFieldSize);
            mSecondaryId = block[kSecondaryIdOffset];
            // Id 255 means the secondary key field holds filler. Clearing the flag keeps
            // mSecondaryUnderKey empty, and PrepareKeysWithSecondary then returns false.
            if (mSecondaryId == kNoSecondaryId)
                mSecondaryFlag = 0;
            next = kPasswordsOffset;
        }
        mPrimaryUnderKey = std::make_unique<Field>();
        std::memcpy(mPrimaryUnderKey->data(), block + next, kFieldSize);
        if (mSecondaryFlag != 0) {
            mSecondaryUnderKey = std::make_unique<Field>();
            std::memcpy(mSecondaryUnderKey->data(), block + next + kFieldSize, kFieldSize);
        }
        return 0;
    }
    if (kind == 'K') {
        const char* text = reinterpret_cast<const char*>(block + kFirstField);
        // The bound of 56 also admits a key that fills the field up to its closing zero; a key of
        // 55 characters ends one byte sooner.
        SetSecret(mDataKey, text, strnlen(text, kMaxTextLength));
        return 0;
    }
    Reset();
    return Raised(507, __LINE__, "unknown kind of credentials block");
}

zpError zosEncryptionCredentials::CheckPasswordForSaving(const zpStringBase& password)
{
    if (zpCipherKey::SchedulesAgree(password.GetText(), CutLength(password)))
        return 0;
    return Raised(kErrPasswordRefused, __LINE__,
                  "the password cannot protect a file: a character above 127 in it (an accented letter, for "
                  "one) makes the key drop the characters before it, so other passwords would open the file; "
                  "choose a password of plain letters, digits and signs");
}

zpError zosEncryptionCredentials::WriteHeader(uint8_t* block)
{
    if (block == nullptr)
        return Raised(6, __LINE__, "no area for the credentials block");
    // A secondary password needs both a text and an id below 255. It counts just beside a primary
    // one: without a primary password the block is of kind 'K' and the secondary is neither
    // checked nor written.
    const bool secondary = mSecondaryId < kNoSecondaryId && !mSecondaryPassword.IsEmpty();
    if (!mPrimaryPassword.IsEmpty()) {
        for (const zpString* password : {&mPrimaryPassword, secondary ? &mSecondaryPassword : nullptr}) {
            if (password == nullptr)
                continue;
            // Checked before anything is drawn, so a refusal leaves the previous data key, the
            // vector and the caller's block untouched.
            zpError refused = CheckPasswordForSaving(*password);
            if (refused.IsError()) {
                refused.AddContext(zpCStringContext(kThisFile, __LINE__, password == &mPrimaryPassword
                                                                             ? "checking the primary password"
                                                                             : "checking the secondary password"));
                return refused;
            }
        }
    }
    char key[kDataKeyLength];
    uint8_t iv[8];
    // Key and vector stay in locals until both draws succeed, so a failure here does not leave the
    // object with a new key beside an old vector.
    if (!DrawDataKey(key) || !fvplatform::GetStrongRandomBytes(iv, sizeof iv)) {
        fvplatform::SecureWipe(key, sizeof key);
        return Raised(3, __LINE__, "no strong random bytes for the data key");
    }
    SetSecret(mDataKey, key, sizeof key);
    fvplatform::SecureWipe(key, sizeof key);
    std::memcpy(mInitVector, iv, sizeof iv);

    uint8_t* p = block;
    WriteTag(p);
    std::memcpy(block + kIvOffset, mInitVector, sizeof mInitVector);
    size_t filled;
    if (!mPrimaryPassword.IsEmpty()) {
        block[kKindOffset] = 'P';
        WriteWrapped(block + kFirstField, mDataKey, KeyOf(mPrimaryPassword), mInitVector);
        // The mark is written even without a secondary password, which keeps the password fields
        // at 131 and 188 in both cases. Random bytes then stand in for the wrapped key, and id 255
        // tells a reader to ignore them.
        block[kSecondaryMarkOffset] = 'A';
        if (secondary) {
            WriteWrapped(block + kKeyUnderSecondaryOffset, mDataKey, KeyOf(mSecondaryPassword), mInitVector);
        } else if (!fvplatform::GetStrongRandomBytes(block + kKeyUnderSecondaryOffset, kFieldSize)) {
            return Raised(3, __LINE__, "no strong random bytes for the credentials block");
        }
        block[kSecondaryIdOffset] = secondary ? mSecondaryId : kNoSecondaryId;
        // The roles turn round here: the data key wraps the passwords, which lets Unwrap confirm
        // one password and learn the other.
        zpCipherKey dataKey = KeyOf(mDataKey);
        WriteWrapped(block + kPasswordsOffset, mPrimaryPassword, dataKey, mInitVector);
        WriteWrapped(block + kPasswordsOffset + kFieldSize, secondary ? mSecondaryPassword : zpString(),
                     dataKey, mInitVector);
        filled = kPasswordsOffset + 2 * kFieldSize;
    } else {
        block[kKindOffset] = 'K';
        MakeField(mDataKey.GetText(), mDataKey.GetLength(), block + kFirstField);
        filled = kFirstField + kFieldSize;
    }
    // Fills the rest of the 384 bytes: 139 from offset 245 for kind 'P', or 312 from offset 72 for
    // kind 'K'.
    if (!fvplatform::GetStrongRandomBytes(block + filled, kHeaderSize - filled))
        return Raised(3, __LINE__, "no strong random bytes for the credentials block");
    return 0;
}

// Deciphers a candidate key with the password, then uses the candidate to decipher the stored copy
// of that password. The key is accepted if the copy equals the password given. mDataKey and rOther
// change after that point, so a wrong password leaves both as they were.
bool zosEncryptionCredentials::Unwrap(const Field* keyUnderPassword, const zpString& password,
                                      const Field* passwordUnderKey, const Field* otherUnderKey,
                                      zpString& rOther)
{
    if (keyUnderPassword == nullptr || passwordUnderKey == nullptr || password.IsEmpty())
        return false;
    zpString candidate;
    UnwrapField(keyUnderPassword->data(), KeyOf(password), mInitVector, candidate);
    bool confirmed = false;
    if (!candidate.IsEmpty()) {
        zpCipherKey candidateKey = KeyOf(candidate);
        zpString confirmation;
        UnwrapField(passwordUnderKey->data(), candidateKey, mInitVector, confirmation);
        confirmed = confirmation == password;
        WipeText(confirmation);
        if (confirmed) {
            SetSecret(mDataKey, candidate.GetText(), candidate.GetLength());
            // Blocks without a secondary password have no such field, and rOther then keeps its
            // text.
            if (otherUnderKey != nullptr)
                UnwrapField(otherUnderKey->data(), candidateKey, mInitVector, rOther);
        }
    }
    // Reached with and without confirmation, so a rejected candidate is wiped too.
    WipeText(candidate);
    return confirmed;
}

bool zosEncryptionCredentials::PrepareKeys()
{
    return Unwrap(mKeyUnderPrimary.get(), mPrimaryPassword, mPrimaryUnderKey.get(), mSecondaryUnderKey.get(),
                  mSecondaryPassword);
}

// Mirrors PrepareKeys with the roles exchanged: the secondary password is confirmed and the
// primary one is learned.
bool zosEncryptionCredentials::PrepareKeysWithSecondary()
{
    return Unwrap(mKeyUnderSecondary.get(), mSecondaryPassword, mSecondaryUnderKey.get(), mPrimaryUnderKey.get(),
                  mPrimaryPassword);
}
