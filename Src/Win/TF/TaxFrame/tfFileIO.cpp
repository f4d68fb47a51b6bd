#include "Src/Win/TF/TaxFrame/tfFileIO.h"

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Win/Af/AppFrame/afConfig.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/TF/TaxFrame/tfactfs.h"

#include "Platform/Win32/Win32File.h"

namespace {

zpString gProfileFile;

void WaitCursorOf(int code)
{
    if (CWinApp* application = AfxGetApp())
        application->DoWaitCursor(code);
}

}  // namespace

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

void ztfFileIO::SetProfileFile(const char* path)
{
    gProfileFile.Assign(path ? path : "");
}

zpString ztfFileIO::ReadProfileKey(const char* key)
{
    zafConfigString value(zafString(gProfileFile), zafString(zpString("DOCUMENT")), zafString(zpString(key)));
    return value;
}

void ztfFileIO::WriteProfileKey(const char* key, const char* text)
{
    zafConfigString value(zafString(gProfileFile), zafString(zpString("DOCUMENT")), zafString(zpString(key)));
    value = text ? text : "";
    (void)value.WriteValueAs(zafString(zpString(key)), zafString(zpString("DOCUMENT")));
}

void ztfFileIO::RecordRecoveryKeys(const char* recoveryFile, const char* documentPath)
{
    WriteProfileKey("TempFile", recoveryFile);
    WriteProfileKey("TempName", documentPath);
}

void ztfFileIO::ClearRecoveryKeys()
{
    WriteProfileKey("TempFile", "");
    WriteProfileKey("TempName", "");
}

bool ztfFileIO::SaveDocument(zpError& result, zafDocument* document)
{
    if (result.IsError() || document == nullptr)
        return false;
    if (IsUntitled(document))
        return SaveDocumentAs(result, document);
    return SafeSaveWithRecoveryKeys(result, document);
}

bool ztfFileIO::SaveDocumentAs(zpError& result, zafDocument* document)
{
    if (result.IsError() || document == nullptr)
        return false;
    zpString name;
    if (!PromptSaveName(result, document, name) || name.IsEmpty()) {
        // A cancelled name saves nothing and is no error.
        if (result.GetCode() == 25001)
            result = 0;
        return false;
    }
    document->SetPathName(name.GetText());
    return SafeSaveWithRecoveryKeys(result, document);
}

bool ztfFileIO::WriteTemporary(zpError& result, zafDocument* document, zpString& path, zpString& temporary)
{
    path = document->GetPathName();
    bool written = MakeTempName(result, path.GetText(), temporary) && !temporary.IsEmpty();
    if (!written && result.IsOK())
        result = 25807;
    if (written)
        written = WriteDocument(result, document, temporary.GetText()) && result.IsOK();
    if (!written && !temporary.IsEmpty())
        (void)fvplatform::CrtRemove(temporary.GetText());
    return written;
}

bool ztfFileIO::SafeSaveWithRecoveryKeys(zpError& result, zafDocument* document)
{
    if (result.IsError() || document == nullptr)
        return false;
    const bool wasModified = document->IsModified() != 0;
    WaitCursorOf(1);
    const uint32_t second = document->IsModified() ? 1 : 0;
    zpString path;
    zpString temporary;
    bool saved = WriteTemporary(result, document, path, temporary);
    if (saved) {
        RecordRecoveryKeys(temporary.GetText(), path.GetText());
        ReplaceFile(result, document, temporary.GetText(), path.GetText(), second);
        saved = result.IsOK();
        if (saved) {
            ClearRecoveryKeys();
            document->OnSaved(true, true);
        } else {
            (void)fvplatform::CrtRemove(temporary.GetText());
        }
    }
    if (!saved)
        document->SetStateFlag(wasModified ? 1 : 0);
    WaitCursorOf(-1);
    return saved;
}
