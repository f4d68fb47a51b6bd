#include "Src/High/SS/Intrview/inIntMan.h"

#include <map>

namespace {

struct KindRow {
    const char* name;
    uint32_t code;
    uint8_t flag;
};

// In attach order.
const KindRow kKinds[zinInterviewItemManager::kKindCount] = {
    {"INTERVIEW", 1, 1},    {"PLANNER", 2, 1},     {"1040EZ", 3, 1},      {"REVIEW", 4, 0},
    {"OTHER", 5, 1},        {"EFINTERVIEW", 6, 1}, {"PROINTERVIEW", 7, 1}, {"INTERVIEW2", 8, 1},
    {"INTERVIEW3", 9, 1},   {"INTERVIEW4", 10, 1}, {"EFPOSTACK", 11, 1},  {"WRAPUP", 12, 1},
    {"FINALREVIEW", 13, 1}, {"AUDIT", 14, 1},      {"INTERVIEW5", 15, 1}, {"INTERVIEW6", 16, 1},
    {"GORVANTRY", 17, 1},   {"SUMMARY", 18, 1},
};

uint32_t CodeToKind(uint32_t code)
{
    if (code == 4)
        return 0;
    if (code >= 1 && code <= 3)
        return code;
    return code - 1;
}

const std::map<std::string, uint32_t>& NameMap()
{
    static const std::map<std::string, uint32_t> map = [] {
        std::map<std::string, uint32_t> m;
        for (const KindRow& row : kKinds)
            m.emplace(row.name, CodeToKind(row.code));
        m.emplace("NORMAL", 1);
        return m;
    }();
    return map;
}

const KindRow* RowForCode(uint32_t code)
{
    for (const KindRow& row : kKinds)
        if (row.code == code)
            return &row;
    return nullptr;
}

} // namespace

const char* zinInterviewItemManager::GetKindNameAt(uint8_t index) noexcept
{
    return index < kKindCount ? kKinds[index].name : nullptr;
}

uint32_t zinInterviewItemManager::GetKindCodeAt(uint8_t index) noexcept
{
    return index < kKindCount ? kKinds[index].code : 0;
}

uint8_t zinInterviewItemManager::GetKindFlag(uint32_t kindCode) noexcept
{
    const KindRow* row = RowForCode(kindCode);
    return row != nullptr ? row->flag : 0;
}

void zinInterviewItemManager::GetKindNameForCode(zpError& rError, zpString& name, uint32_t kindCode)
{
    if (rError.IsError())
        return;
    name.Assign("");
    if (const KindRow* row = RowForCode(kindCode))
        rError = name.Assign(row->name);
}

uint32_t zinInterviewItemManager::GetKindCodeForName(const zpString& name) noexcept
{
    for (const KindRow& row : kKinds)
        if (name.EqualsNoCase(row.name))
            return row.code;
    return 0;
}

uint32_t zinInterviewItemManager::KindFromName(const std::string& name)
{
    const auto& map = NameMap();
    auto it = map.find(name);
    return it != map.end() ? it->second : 0;
}

zpString* zinInterviewItemManager::NameFromKind(uint32_t kind)
{
    for (const auto& [name, value] : NameMap()) {
        if (value != kind)
            continue;
        auto* text = new zpString();
        text->Assign(name.c_str());
        return text;
    }
    return nullptr;
}

uint32_t zinInterviewItemManager::KindToCode(uint32_t kind) noexcept
{
    if (kind == 0)
        return 4;
    if (kind <= 3)
        return kind;
    if (kind <= 17)
        return kind + 1;
    return 0;
}

std::string zinInterviewItemManager::MakeManagerName(const std::string& formSetId, uint32_t kind)
{
    std::string name = formSetId.size() > 8 ? formSetId.substr(formSetId.size() - 8) : formSetId;
    name.push_back(static_cast<char>('a' + kind));
    return name;
}
