// Loads an entity from the bytes (plain or compressed entity stream) on a small
// value form set, then stores it again: the first byte picks a load of
// everything or a lazy one of the first stored form set (the others are
// carried over from the damaged stream). Seeds: entities written by the store.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Fuzz/FuzzTemplateWorld.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

// The form set the seeds were written on.
const char kTemplate[] = R"(<template byteOrder="0">
  <home group="1">
    <formSet id="18500" set="FZ" number="1" flags="0"/>
    <strings id="7000"><s>W3</s></strings>
  </home>
  <home group="2">
    <form id="18000" form="W2" set="FZ" number="1" setNumber="1" copyType="2"/>
    <fields id="1900">
      <field id="EMPSSN" kind="8"/>
      <field id="ERNAME" kind="7"/>
      <field id="WAGES" kind="11"/>
      <field id="FEDWH" kind="11"/>
    </fields>
  </home>
  <home group="3">
    <form id="18000" form="W3" set="FZ" number="2" setNumber="1" copyType="1"/>
    <fields id="1900">
      <field id="TOTAL" kind="11"/>
      <field id="NOTE" kind="7"/>
    </fields>
  </home>
</template>)";

zccEntityList* MakeList()
{
    return fvfuzz::MakeEntityList(fvfuzz::WriteTemplates("EntityLoadFuzz", {{"fz.tpl", kTemplate}}));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static zccEntityList* list = MakeList();
    if (list == nullptr)
        std::abort();
    if (size < 1)
        return 0;
    const bool lazy = (data[0] & 1) != 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zpError error(0);
    std::unique_ptr<zccEntity> entity(new zccEntity(error, list, nullptr));
    entity->AttachStream(error, &in);
    if (error.IsError())
        return 0;
    zpArrayList problems(true, 0, 1);
    if (lazy) {
        zccFormSetInfoList directory;
        entity->ReadFormSetInfoList(error, directory);
        if (error.IsOK() && directory.GetCount() != 0)
            entity->LoadFormSets(error, directory.GetAt(0), &problems, 0, 0, 0);
    } else {
        entity->LoadFormSets(error, nullptr, &problems, 0, 0, 0);
    }
    zpError objects(0);
    entity->LoadPersistentObjects(objects, &problems);
    zpError stored(0);
    zosOMStream out(stored, 4096, zosStream::kBinary | zosStream::kOutput);
    entity->Store(stored, out, nullptr, 0, 0, &problems, nullptr, 0);
    problems.DeleteAll();
    entity->DetachStream();
    return 0;
}
