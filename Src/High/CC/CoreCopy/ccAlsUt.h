// Small helpers the alias sources share: form aliases, alias tables and the
// alias side of value forms.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccFSAlias.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace ccalias {

// The last copy number of a path; 0 for the empty path.
inline uint16_t LastCopy(const zccCopyPath& path)
{
    return path.GetCount() == 0 ? 0 : path.GetAt(static_cast<uint16_t>(path.GetCount() - 1));
}

// An alias holds no data of its own: 554 with the text, unless an earlier
// error stands (11, nothing done yet, gives way).
inline void Refuse(zpError& rError, const char* file, uint32_t line, const char* text)
{
    if (rError.IsOK() || rError.GetCode() == 11)
        rError = zpCodedError(kccErrAliasHoldsNoData, file, line, text);
}

// Loads a map (Load/Unload) for the length of a scope. Some maps count a failed
// load as well and want their Unload after it (unloadFailed); missing() makes
// the error when there is no map.
template <class Map>
class ScopedMapLoad {
public:
    template <class Missing>
    ScopedMapLoad(Map* map, bool unloadFailed, Missing missing) : mMap(map), mUnloadFailed(unloadFailed)
    {
        mError = map != nullptr ? map->Load() : missing();
    }
    ~ScopedMapLoad()
    {
        if (mMap != nullptr && (mUnloadFailed || mError.IsOK()))
            mMap->Unload();
    }
    ScopedMapLoad(const ScopedMapLoad&) = delete;
    ScopedMapLoad& operator=(const ScopedMapLoad&) = delete;
    const zpError& GetError() const noexcept { return mError; }
    // True, with the error in rError, when the load failed.
    bool Failed(zpError& rError) const
    {
        if (mError.IsOK())
            return false;
        rError = mError;
        return true;
    }

private:
    Map* mMap;
    bool mUnloadFailed;
    zpError mError;
};

}  // namespace ccalias
