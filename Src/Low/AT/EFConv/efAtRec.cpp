// The e-file code sections, user procedures and record list.
#include "Src/Low/AT/EFConv/efAtRec.h"

#include <cstring>
#include <string>

#include "Src/Low/P/Primary/pErrCtx.h"

static const char kThisFile[] = "efAtRec";

namespace {
constexpr zefOperandLength kOperandLengths[] = {
    {102, 9},  {103, 9},  {161, 9},  {162, 9},  {105, 8},  {106, 8},  {163, 8},  {164, 8},
    {107, 2},  {108, 2},  {120, 2},  {121, 2},  {165, 2},  {110, 10}, {168, 10}, {122, 3},
    {166, 3},  {167, 3},  {131, 16}, {141, 16},
};

// The same lengths by opcode: asked once per opcode the interpreter reads.
struct OperandLengthsByOpcode {
    uint16_t bytes[256];
    constexpr OperandLengthsByOpcode() : bytes()
    {
        for (uint16_t& b : bytes)
            b = 0xFFFF;
        for (const zefOperandLength& entry : kOperandLengths)
            bytes[entry.opcode] = entry.bytes;
    }
};
constexpr OperandLengthsByOpcode kByOpcode;

}  // namespace

const uint8_t* zefAttCodeSection::GetOperandLengths()
{
    struct Table {
        uint8_t bytes[256];
        Table()
        {
            MergeOperandLengths(bytes, [](uint8_t op) {
                const uint16_t own = zefGetEFileOperandLength(op);
                return own != 0xFFFF ? int(own) : -1;
            });
        }
    };
    static const Table table;
    return table.bytes;
}

const zefOperandLength* zefGetEFileOperandTable(size_t& count)
{
    count = sizeof(kOperandLengths) / sizeof(kOperandLengths[0]);
    return kOperandLengths;
}

uint16_t zefGetEFileOperandLength(uint8_t opcode)
{
    return kByOpcode.bytes[opcode];
}

zefAttCodeSection::~zefAttCodeSection() = default;

uint32_t zefAttCodeSection::GetOperandLength(uint8_t opcode)
{
    const uint16_t own = zefGetEFileOperandLength(opcode);
    return own != 0xFFFF ? own : zcpAttCodeSection::GetOperandLength(opcode);
}

zefAttUserProcedure::~zefAttUserProcedure() = default;

const uint8_t* zefAttUserProcedure::TranslateData(const uint8_t* block)
{
    mRecordProcedure = 0;
    if (block == nullptr || GetDataSize() < 1)
        return nullptr;
    mRecordProcedure = block[0];
    return block + 1;
}

uint32_t zefAttRecordMap::GetSize() const
{
    if (!mBound)
        return 2 + mName.GetSize();
    const uint32_t name = mName.GetSize();
    return name == kAttElemUnreadable ? name : 2 + name;
}

void zefAttRecordMap::SetData(const uint8_t* data, uint32_t avail)
{
    mBound = 0;
    mNumber = 0;
    mName.SetData(nullptr, 0);
    if (data == nullptr)
        return;
    mBound = 1;
    if (avail < 2) {
        mName.SetData(data, 0);
        return;
    }
    mNumber = uint16_t(data[0] | (data[1] << 8));
    mName.SetData(data + 2, avail - 2);
}

bool zefAttRecordMap::NameEqualsNoCase(const zpString& name) const
{
    zpString own;
    own.Assign(mName.GetText(), mName.GetLength());
    return own.EqualsNoCase(name);
}

namespace {
// The first element that match accepts: 1; 0 when none (a damaged list sets rError).
template <class Match>
bool FindElement(const zefAttRecordList& list, zpError& rError, zefAttRecordMap& element, Match match)
{
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        zpError error = list.GetAt(i, element);
        if (error.IsError()) {
            rError = error;
            return false;
        }
        if (match(element))
            return true;
    }
    return false;
}
}  // namespace

uint16_t zefAttRecordList::FindProcedure(zpError& rError, const zpString& name) const
{
    zefAttRecordMap element;
    zpError error(0);
    if (FindElement(*this, error, element, [&](const zefAttRecordMap& e) { return e.NameEqualsNoCase(name); }))
        return element.GetNumber();
    if (error.IsError()) {
        rError = error;
        return 0;
    }
    rError = zpError(zpExceptionBase(11652, kThisFile, 180, false));
    rError.AddContext(zpCStringContext(kThisFile, 183, (std::string("EF Procedure not found: ") + name.GetText()).c_str()));
    return 0;
}

std::string zefAttRecordList::GetProcedureName(uint16_t number) const
{
    zefAttRecordMap element;
    zpError error(0);
    if (!FindElement(*this, error, element, [&](const zefAttRecordMap& e) { return e.GetNumber() == number; }))
        return std::string();
    return std::string(element.GetName().GetText(), element.GetName().GetLength());
}

uint16_t zefAttRecordList::IsPORProcedure(zpError& rError, uint16_t number) const
{
    if (rError.IsError())
        return 0;
    zefAttRecordMap element;
    zpError error(0);
    if (FindElement(*this, error, element, [&](const zefAttRecordMap& e) { return e.GetNumber() == number; })) {
        const std::string name(element.GetName().GetText(), element.GetName().GetLength());
        const size_t at = name.find("EFPOR__");
        return name.size() >= 8 && at != std::string::npos && at + 7 == name.size() ? 1 : 0;
    }
    if (error.IsError()) {
        rError = error;
        return 0;
    }
    rError = zpError(zpExceptionBase(11652, kThisFile, 237, false));
    return 0;
}
