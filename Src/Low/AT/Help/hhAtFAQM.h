// The named FAQ lists of a help subfile (8011): names with their length in
// front, then one FAQ list per name; names match without regard to case and
// the first match wins.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/AT/Help/hhAtFAQs.h"
#include "Src/Low/CT/BaseAttr/ctAtBase.h"

inline constexpr uint16_t khhFAQMapAttribute = 8011;

class zhhAttSubfileFAQMap : public zctAttBase {
public:
    zhhAttSubfileFAQMap(zctFormSet* formSet, uint16_t subfile);
    zpError Load() override;
    zpError Unload() override;
    zpError Bind(const uint8_t* data, uint32_t size);
    uint16_t GetCount() const { return static_cast<uint16_t>(mNames.size()); }
    // Empty beyond the count.
    std::string GetName(uint16_t n) const { return n < mNames.size() ? mNames[n] : std::string(); }
    // The list of the first name equal to name without regard to case; null
    // when none (or a damaged block: rError 11315).
    std::unique_ptr<zhhAttFAQList> GetFAQList(zpError& rError, const std::string& name) const;
    static int CompareNames(const std::string& a, const std::string& b);
    static int CompareFAQListTitles(const zhhAttFAQList& a, const zhhAttFAQList& b);

private:
    const uint8_t* mData = nullptr;
    uint32_t mSize = 0;
    uint32_t mFirstList = 0;
    std::vector<std::string> mNames;
};
