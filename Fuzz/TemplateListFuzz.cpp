// Feeds arbitrary attribute blocks to the in-place list readers of template data.
// The first byte chooses the reader (bits 0-2 list kind 0-4 or 5 fixed, bit 3 swap,
// bit 4 nested string list of each element); the rest is the block.
#include <cstddef>
#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/BaseAttr/ctAtStLP.h"
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Src/Low/CT/CTAlias/ctAlElem.h"
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"

// Binds one block to a list reader and reads it by index and by cursor as several element types,
// whatever the block was meant to hold. The variable-size branch also searches the list and can
// open elements as nested string lists; the fixed-size branch reads each index as three types.
// Element errors do not end the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    uint8_t mode = data[0];
    const uint8_t* block = data + 1;
    uint32_t length = uint32_t(size - 1);
    // A mode of 0x1A gives kind 2, swap 1 and the nested pass, because bit 4 is set. Kinds 5, 6
    // and 7 all take the fixed-size branch.
    uint8_t kind = mode & 7;
    uint8_t swap = (mode >> 3) & 1;
    char text[300];
    if (kind <= 4) {
        zctAttVarListPartBase list(kind, 1, swap);
        list.SetData(block, length);
        zctAttString s;
        (void)list.GetSize(s);
        uint16_t count = list.GetCount();
        // The index is wider than the 16-bit count, and the cap of 64 keeps a block that claims up
        // to 65535 elements from slowing the run.
        for (uint32_t i = 0; i < count && i < 64; ++i) {
            if (list.GetAt(uint16_t(i), s).IsOK())
                zctCopyAttString(s, text, sizeof text);
        }
        list.Find(s, s);
        while (list.GetNext(s))
            zctCopyAttString(s, text, sizeof text);
        zctAttFieldAddressWithTextPart named;
        // The loop before ran until GetNext gave nothing more, so the cursor must go back before
        // the same elements are read as another type.
        list.Rewind();
        while (list.GetNext(named)) {
        }
        zctAttVarFieldID id;
        list.Rewind();
        while (list.GetNext(id)) {
        }
        if (mode & 16) {
            zctAttListOfStringListElem nested;
            for (uint32_t i = 0; i < count && i < 16; ++i) {
                // An element can be read without error and still have no address, so both are
                // tested before its bytes are bound as a list of their own.
                if (list.GetAt(uint16_t(i), nested).IsError() || !nested.GetAddress())
                    continue;
                zctAttStringListPart part;
                part.SetData(nested.GetAddress(), nested.GetSize());
                zpString out;
                part.GetString(0, out);
            }
        }
        zctAttString inner;
        zctVarFieldIndex wrapped(inner);
        list.Rewind();
        while (list.GetNext(wrapped)) {
        }
    } else {
        zctAttFixListPartBase list(1, swap);
        list.SetData(block, length);
        zctAttFixFieldAddressPart address;
        zctFieldAlias alias;
        zctFormAlias form;
        uint16_t count = list.GetCount();
        for (uint32_t i = 0; i < count && i < 64; ++i) {
            list.GetAt(uint16_t(i), address);
            list.GetAt(uint16_t(i), alias);
            list.GetAt(uint16_t(i), form);
        }
        while (list.GetNext(alias)) {
        }
    }
    return 0;
}
