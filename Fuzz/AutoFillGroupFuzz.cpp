// Reads auto-fill group blocks made of the fuzz bytes: the first byte picks the
// group list (2117) or the membership list (2113); every element the counts
// promise is bound and copied out. Seeds: the builder's two blocks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/High/SS/Edit/edAFGrp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0xFFFF)
        return 0;
    const uint8_t* block = data + 1;
    const uint32_t length = uint32_t(size - 1);
    zctAttVarListPartBase list(4, 0, 0);
    list.SetData(block, length);
    const uint16_t count = list.GetCount();
    if (data[0] & 1) {
        for (uint16_t i = 0; i < count; ++i) {
            zedAutoFillMembershipInfo info;
            zctVarFieldIndex entry(info);
            if (list.GetAt(i, entry).IsError())
                break;
            std::vector<uint16_t> groups;
            info.GetGroups(groups);
        }
        return 0;
    }
    for (uint16_t i = 0; i < count; ++i) {
        zedAttAutoFillFieldGroup group;
        if (list.GetAt(i, group).IsError())
            break;
        std::vector<zedAutoFillMember> members;
        (void)group.GetName();
        (void)group.GetMembers(members);
    }
    return 0;
}
