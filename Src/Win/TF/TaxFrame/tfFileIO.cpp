#include "Src/Win/TF/TaxFrame/tfFileIO.h"

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Win/TF/TaxFrame/tfactfs.h"

ztfFileIO::ztfFileIO(uint16_t filterId, uint16_t extensionId, uint16_t saveTitleId, uint16_t openTitleId,
                     uint32_t fifth, uint16_t untitledId, uint32_t seventh)
    : zafFileIO(filterId, extensionId, saveTitleId, openTitleId, fifth, untitledId, seventh != 0, 9018, "ztfFileIO")
{
}

ztfFileIO::~ztfFileIO() = default;

zccFormSetInfo* ztfFileIO::ChooseActiveFormSet(zccEntity* entity, zccFormSetInfoList& list)
{
    zpString recorded;
    ztfActiveFormSet::GetRecordedId(entity, recorded);
    zctFormSetList* templates = entity != nullptr ? entity->GetFormSetTemplateList() : nullptr;
    auto installed = [templates](const zccFormSetInfo* info) {
        return templates != nullptr && info != nullptr && templates->FindFormSet(info->GetName().GetText()) != nullptr;
    };
    if (!recorded.IsEmpty()) {
        zccFormSetInfo* entry = list.FindByName(recorded);
        if (installed(entry))
            return entry;
    }
    for (uint16_t i = 0; i < list.GetCount(); ++i)
        if (installed(list.GetAt(i)))
            return list.GetAt(i);
    return list.GetCount() != 0 ? list.GetAt(0) : nullptr;
}
