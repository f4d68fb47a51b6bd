// The engine road's W-2 comparison: two saved employers loaded and the changed boxes listed.

#include "Tools/SampleHost/SampleChanges.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/Low/P/OSFS/osCmpBlk.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Tools/SampleHost/SampleEmployer.h"

namespace {

// A W-2's values as text by field id and row.
using Boxes = std::map<std::pair<std::string, uint16_t>, std::string>;

// Appends one Boxes map to w2s for each W-2 in the file's first form set, in form order. The texts
// are copied into strings, so they outlive the entity, which is destroyed on return.
bool LoadW2s(zccEntityList& list, const std::string& file, std::vector<Boxes>& w2s)
{
    // The host's bytes, read the way the library reads an employer from memory.
    std::ifstream in(file, std::ios::binary);
    // Declared ahead of stream and entity, so the buffer is destroyed after both of them.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed open sets the fail bit without the end-of-file bit, so both tests are false and the
    // function gives up here.
    if (!in.good() && !in.eof())
        return false;
    zpError error(0);
    std::unique_ptr<zosIMStream> stream(
        zccOpenEntityImage(error, bytes.data(), static_cast<uint32_t>(bytes.size())));
    if (error.IsError()) {
        std::fprintf(stderr, "SampleHost: %s fails its check (error %u)\n", file.c_str(), unsigned(error.GetCode()));
        return false;
    }
    auto entity = std::make_unique<zccEntity>(error, &list, nullptr);
    {
        zccFormSetInfoList directory;
        entity->ReadFormSetInfoListFromStream(error, *stream, directory);
    }
    stream->Flush();
    // The unique_ptr lets go of the stream only when the hand-over to the entity takes place;
    // after an error it still deletes the stream itself.
    if (error.IsOK())
        entity->AttachOwnedStream(error, stream.release());
    entity->LoadFormSets(error, nullptr, nullptr, 0, 0, 0);
    entity->LoadPersistentObjects(error, nullptr);
    // One test covers the whole load sequence, from reading the directory to the persistent
    // objects.
    if (error.IsError()) {
        std::fprintf(stderr, "SampleHost: loading %s failed with error %u\n", file.c_str(), unsigned(error.GetCode()));
        return false;
    }
    // Only the first form set is read. Without one the loop does not run, and the load succeeds
    // with no W-2s.
    zccFormSetBase* set = entity->GetFormSetAt(0);
    for (uint16_t i = 0; set != nullptr && i < set->GetFormCount(); ++i) {
        zccValueForm* form = zccValueForm::DynamicCast(set->GetFormAt(i));
        if (form == nullptr || !(form->GetFormID() == zctFormID("W2")))
            continue;
        Boxes boxes;
        form->LockValues(error);
        zctFormID field;
        uint16_t row = 0, position = 0;
        zccFormValue* value = nullptr;
        // An error ends the walk but not the function, so the unlock after the loop is reached
        // either way.
        while (error.IsOK() &&
               form->NextValueWithFieldID(error, field, row, value, position, form->GetFormTemplate())) {
            zpString text;
            if (value != nullptr)
                static_cast<const zccValue*>(value)->GetText(error, text, 1);
            char id[9] = {};
            field.GetText(id);
            std::string name = id;
            // Trailing blanks are cut because the ids serve as map keys and are compared with
            // plain names such as "EMPSSN".
            while (!name.empty() && name.back() == ' ')
                name.pop_back();
            boxes[{name, row}] = text.GetText();
        }
        form->UnlockValues();
        // After an error this map may be incomplete; the false returned below makes the caller
        // drop it.
        w2s.push_back(std::move(boxes));
    }
    if (error.IsError())
        std::fprintf(stderr, "SampleHost: reading the W-2s of %s failed with error %u\n", file.c_str(),
                     unsigned(error.GetCode()));
    return error.IsOK();
}

// Emptiness is tested before masking; otherwise a cleared SSN would print as "XXX-XX-XXXX" instead
// of "(empty)".
std::string Shown(const std::string& field, const std::string& text)
{
    if (text.empty())
        return "(empty)";
    return field == "EMPSSN" ? MaskedSsn(text) : text;
}

} // namespace

bool ChangedW2Values(zccEntityList& list, const std::string& beforeFile, const std::string& afterFile,
                     std::string& changes)
{
    std::vector<Boxes> before, after;
    // The library's employers are compressed: reading them needs a compression session.
    const bool session = zosCompressedBlock::BeginSession().IsOK();
    // The second file is not opened when the first one fails.
    const bool loaded = LoadW2s(list, beforeFile, before) && LoadW2s(list, afterFile, after);
    if (session)
        zosCompressedBlock::EndSession();
    // The session is already closed here, and changes still holds what the caller passed in.
    if (!loaded)
        return false;
    changes.clear();
    // Copies are paired by position, not by SSN. With 3 copies before and 4 after, the fourth is
    // compared with an empty map, so each of its non-empty boxes is listed.
    for (size_t copy = 0; copy < std::max(before.size(), after.size()); ++copy) {
        const Boxes none;
        const Boxes& was = copy < before.size() ? before[copy] : none;
        const Boxes& is = copy < after.size() ? after[copy] : none;
        Boxes keys = was;
        // The insert skips keys already present, which leaves the union of both sides' boxes. Only
        // the keys matter, sorted by field id and then row; the texts are looked up again below.
        keys.insert(is.begin(), is.end());
        for (const auto& [key, unused] : keys) {
            auto a = was.find(key);
            auto b = is.find(key);
            const std::string from = a == was.end() ? "" : a->second;
            const std::string to = b == is.end() ? "" : b->second;
            // The full texts are compared and masking comes later. A missing box counts as empty
            // text, so missing against empty is no change.
            if (from == to)
                continue;
            // The employee is named from the later file; a copy or SSN box absent there shows as
            // "?". If the second copy loses its SSN box, the line reads "  W-2 2 (employee ?):
            // EMPSSN XXX-XX-8912 -> (empty)".
            auto ssn = is.find({"EMPSSN", 0});
            changes += "  W-2 " + std::to_string(copy + 1) + " (employee " +
                       (ssn == is.end() ? std::string("?") : MaskedSsn(ssn->second)) + "): " + key.first +
                       (key.second != 0 ? " row " + std::to_string(key.second) : "") + " " + Shown(key.first, from) +
                       " -> " + Shown(key.first, to) + "\n";
        }
    }
    return true;
}
