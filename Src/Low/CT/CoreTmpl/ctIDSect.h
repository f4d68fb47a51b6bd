// zctIDSection: reads the string list of a template id section held in a buffer.
//
// Form-set headers live at section ids 18500 to 18999, forms at 18000 upward
// and 11000 upward; the 11000 sections carry 4 bytes before their list. The
// reader keeps the buffer locked for its life (one query on the stack).
#pragma once

#include <cstdint>

#include "Src/Low/CT/CoreTmpl/ctFSetID.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/OSFS/osMovBuf.h"

class zctIDSection {
public:
    // 118 when the buffer cannot be locked; 207 when it holds 2 bytes or less.
    zctIDSection(zpError& rError, zosMoveableBuffer& buffer, uint16_t sectionID);
    ~zctIDSection();
    zctIDSection(const zctIDSection&) = delete;
    zctIDSection& operator=(const zctIDSection&) = delete;

    uint16_t GetCount() const;
    // Error 5 at or beyond the count.
    zpError GetString(uint16_t index, zpString& out) const;
    bool IsFormSection() const { return mFormSection != 0; }

private:
    zctFormIDSection mForms;
    zctFormSetIDSection mFormSets;
    uint16_t mFormSection = 0;
    zosMoveableBuffer& mBuffer;
    bool mLocked = false;
};
