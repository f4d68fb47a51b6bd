// Source accounts.
#include "Src/High/SS/Importables/imSrcAcct.h"

#include <strings.h>

#include "Src/High/SS/Importables/imInstRef.h"
#include "Src/High/SS/Importables/imSource.h"
#include "Src/High/SS/Importables/imSrcBnd.h"
#include "Src/High/SS/Importables/imUTag.h"


zimSourceAccount::zimSourceAccount(const char* sourceName) { mSourceName.Assign(sourceName); }

zimSourceAccount::zimSourceAccount(zpError& rError, const zimSource& source, const std::vector<zpString>& texts)
    : zimSourceAccount(source.GetName().GetText())
{
    for (size_t i = 0; i < texts.size() && rError.IsOK(); ++i) {
        const zimSourceIdentificationField* field = source.GetIdentificationField(uint16_t(i));
        AddIdentification(rError, texts[i].GetText(), field != nullptr ? field->IsKey() : 0);
    }
    for (uint16_t i = 0; i < source.GetSupportedImportableCount(); ++i) {
        const zimSource::SupportedImportable* importable = source.GetSupportedImportable(i);
        AddSupportedImportable(importable->GetName().GetText(), importable->GetReplaceFlag());
    }
}

zimSourceAccount::~zimSourceAccount() = default;

void zimSourceAccount::AddIdentification(zpError& rError, const char* text, uint16_t key)
{
    if (rError.IsError())
        return;
    zpString copy;
    rError = copy.Assign(text != nullptr ? text : "");
    if (rError.IsError())
        return;
    mTexts.push_back(copy);
    mKeys.push_back(key);
}

const zpString& zimSourceAccount::GetIdentificationText(uint16_t index) const
{
    static const zpString kEmpty;
    return index < mTexts.size() ? mTexts[index] : kEmpty;
}

void zimSourceAccount::AddSupportedImportable(const char* name, uint16_t replace)
{
    zpString text;
    text.Assign(name != nullptr ? name : "");
    mSupported.emplace_back(text, replace);
}

uint16_t zimSourceAccount::GetSupportedFlag(const char* name) const
{
    for (const auto& [supported, replace] : mSupported)
        if (name != nullptr && strcasecmp(supported.GetText(), name) == 0)
            return replace;
    return 0;
}

namespace {

// Equal references have equal descriptions and equal instance tags.
std::string RefBucketKey(const zimImportableInstanceRef& ref)
{
    std::string key = ref.GetDescription().GetText();
    key.push_back('\0');
    const zimSourceBinding* binding = ref.GetBinding();
    const zimUniqueInstanceTag* tag = binding != nullptr ? binding->GetUniqueInstanceTag() : nullptr;
    key.push_back(binding == nullptr ? 'B' : tag == nullptr ? 'N' : 'T');
    if (tag != nullptr)
        key.append(reinterpret_cast<const char*>(tag->GetBytes()), tag->GetLength());
    return key;
}

}  // namespace

bool zimSourceAccount::AddInstanceRef(zimImportableInstanceRef* ref)
{
    std::unique_ptr<zimImportableInstanceRef> owned(ref);
    if (owned == nullptr)
        return false;
    // The buckets cover every reference added here; any other change of the list makes them anew.
    if (mBucketedRefs != mRefs.size()) {
        mRefBuckets.clear();
        for (size_t i = 0; i < mRefs.size(); ++i)
            mRefBuckets[RefBucketKey(*mRefs[i])].push_back(i);
        mBucketedRefs = mRefs.size();
    }
    std::vector<size_t>& bucket = mRefBuckets[RefBucketKey(*owned)];
    for (size_t at : bucket)
        if (mRefs[at]->Compare(*owned) == 0)
            return false;
    mRefs.push_back(std::move(owned));
    bucket.push_back(mRefs.size() - 1);
    mBucketedRefs = mRefs.size();
    return true;
}
