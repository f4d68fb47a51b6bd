// Loads random bytes as one of the update conversions' records (the first
// byte chooses the class) and stores what loaded: any input must end in a
// coded error or a record, never a read past the bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/ConvCalc/cvPElem.h"
#include "Src/High/SS/ConvCalc/cvPOrder.h"
#include "Src/High/SS/ConvCalc/cvSaved.h"
#include "Src/Low/P/OSFS/osMStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    std::unique_ptr<zccPersistentBase> object;
    switch (data[0] % 4) {
    case 0: object = std::make_unique<zcvUpdateDataVersion>(); break;
    case 1: object = std::make_unique<zcvPersistentRecordOrder>(); break;
    case 2: object = std::make_unique<zcvSaved>(); break;
    default: object = std::make_unique<zcvPersistentElement>(); break;
    }
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    uint16_t keep = 0;
    if (object->Load(in, keep).IsOK() && keep != 0) {
        zpError w(0);
        zosOMStream out(w, 256, zosStream::kBinary | zosStream::kOutput);
        object->Store(out);
    }
    return 0;
}
