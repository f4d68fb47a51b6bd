// The whole of zccEncryptedDataFileHelper and the process credentials it uses.

#include "Src/Win/TF/TaxFrame/dfpEncryptedDataFileHelper.h"

#include <memory>
#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosEncryptedIFileBuffer.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"
#include "Platform/Win32/Win32Random.h"

static const char kThisFile[] = "dfpEncryptedDataFileHelper";

namespace {

struct CredentialsInit {
    CredentialsInit() { ztfGetProcessCredentials(); }
} sCredentialsInit;

// A private copy of a secret, wiped when it goes.
class Secret {
public:
    Secret() = default;
    ~Secret()
    {
        if (mText.GetShareCount() == 1 && mText.GetCapacity() > 0)
            fvplatform::SecureWipe(const_cast<char*>(mText.GetText()), mText.GetCapacity());
        mText.Release();
    }
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    zpString& Get() noexcept { return mText; }

private:
    zpString mText;
};

// The first and second texts and the id of one credentials object into another.
void CopyTexts(const zosEncryptionCredentials& from, zosEncryptionCredentials& to)
{
    Secret first, second;
    from.GetPrimaryPassword(first.Get());
    from.GetSecondaryPassword(second.Get());
    to.SetPrimaryPassword(first.Get());
    to.SetSecondaryPassword(from.GetSecondaryId(), second.Get());
}

bool HasFirstText(const zosEncryptionCredentials& credentials)
{
    Secret text;
    credentials.GetPrimaryPassword(text.Get());
    return !text.Get().IsEmpty();
}

bool HasSecondText(const zosEncryptionCredentials& credentials)
{
    Secret text;
    credentials.GetSecondaryPassword(text.Get());
    return !text.Get().IsEmpty();
}

void Raise(const zpError& error)
{
    if (error.IsError())
        error.Throw();
}

} // namespace

zosEncryptionCredentials& ztfGetProcessCredentials()
{
    static zosEncryptionCredentials credentials;
    return credentials;
}

void ztfDocument::CopyCredentialsTo(zosEncryptionCredentials& target)
{
    CopyTexts(ztfGetProcessCredentials(), target);
}

void ztfDocument::CopyCredentialsFrom(const zosEncryptionCredentials& source)
{
    CopyTexts(source, ztfGetProcessCredentials());
}

zpError zccEncryptedDataFileHelper::LoadEntity(zpError& rError, zccEntity* entity, const zpString& path,
                                               bool takeNewCredentials)
{
    if (rError.IsError())
        return rError;
    rError = Error_t_t(0);
    zosEncryptionCredentials& process = ztfGetProcessCredentials();
    // Reading the file's header resets the process-wide credentials.
    zosEncryptionCredentials saved;
    CopyTexts(process, saved);
    try {
        zpError result(0);
        zccEncryptedDataFileLoader loader(result, entity, path);
        Raise(result);
        loader.Begin(result, &process);
        Raise(result);
        bool load = true;
        if (takeNewCredentials) {
            CopyTexts(saved, process);
        } else if ((process.GetCipherMode() & 2) != 0) {
            const bool first = HasFirstText(saved);
            const bool second = HasSecondText(saved);
            if (!first && !second) {
                result = zpCodedError(kdfpErrNoCredentials, kThisFile, 96, "the file is encrypted and no password was given");
                load = false;
            } else {
                result = zpCodedError(kdfpErrFirstTextRefused, kThisFile, 101, "the password does not open the file");
                CopyTexts(saved, process);
                if (first && process.PrepareKeys())
                    result = Error_t_t(0);
                if (result.IsError() && second) {
                    if (process.PrepareKeysWithSecondary())
                        result = Error_t_t(0);
                    else
                        result = zpCodedError(kdfpErrNoTextAccepted, kThisFile, 116, "neither password opens the file");
                }
                load = result.IsOK();
            }
        }
        if (load) {
            loader.Load(result, &process);
            Raise(result);
        }
        rError = result;
    } catch (const zpExceptionBase& e) {
        rError = zpError(e);
    } catch (...) {
        // Not ours: the entity may be half loaded, which must not pass for success.
        rError = zpCodedError(10250, kThisFile, __LINE__, "loading the encrypted file failed");
    }
    return rError;
}

zpError zccEncryptedDataFileHelper::StoreEntity(zpError& rError, zccEntity* entity, const zpString& path)
{
    if (rError.IsError())
        return rError;
    try {
        zpError result(0);
        if (entity == nullptr)
            Raise(zpCodedError(6, kThisFile, __LINE__, "no entity to store"));
        Raise(zccEncryptedDataFileSaver(entity, path)
                  .Save(&ztfGetProcessCredentials(), nullptr, 1, 0, nullptr, nullptr, 0));
        rError = result;
    } catch (const zpExceptionBase& e) {
        rError = zpError(e);
    } catch (...) {
        rError = zpCodedError(10250, kThisFile, __LINE__, "storing the encrypted file failed");
    }
    return rError;
}

zosIMStream* zccEncryptedDataFileHelper::OpenDecipheredStream()
{
    try {
        zpError result(0);
        auto buffer = std::unique_ptr<zosEncryptedIFileBuffer>(new (std::nothrow)
                                                                   zosEncryptedIFileBuffer(result, mDocumentPath));
        if (buffer == nullptr)
            Raise(zpCodedError(3, kThisFile, 204, "no memory for the deciphering buffer"));
        Raise(result);
        zosEncryptionCredentials local;
        Raise(buffer->Begin(&local));
        CopyTexts(ztfGetProcessCredentials(), local);
        Raise(buffer->SetCredentials(&local));
        Raise(buffer->Read());
        return buffer->TakeStream();
    } catch (...) {
        return nullptr;
    }
}
