// zhhAttVersionCheck: the version stamp of a help subfile (attribute 8001,
// one per subfile): the version of the subfile's help attributes and the id
// of the code its texts were compressed with. A subfile fits when its
// version is this engine's and its dictionary is the form set's code.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtBase.h"

class zhhAttCompression;

inline constexpr uint16_t khhVersionAttribute = 8001;
inline constexpr uint16_t zhhHelpEngineVersion = 13;
inline constexpr Error_t_t khhErrAttributeTooOld = 1109;
inline constexpr Error_t_t khhErrEngineTooOld = 1110;

class zhhAttVersionCheck : public zctAttBase {
public:
    zhhAttVersionCheck(zctFormSet* formSet, uint16_t subfile);

    // Reads the stamp; 1109 for an older version (also for a stamp that cannot
    // be read), 1110 for a newer one, unless the template options relax the
    // check; 11315 for a stamp shorter than its six bytes.
    zpError Load() override;
    // 1 when the version is this engine's and the dictionary id is that of
    // compression (0 without one).
    uint16_t IsCompatible(const zhhAttCompression* compression) const;

    uint16_t GetVersion() const noexcept { return mVersion; }
    uint32_t GetDictionaryID() const noexcept { return mDictionaryID; }

private:
    uint16_t mVersion = 0;
    uint32_t mDictionaryID = 0;
};
