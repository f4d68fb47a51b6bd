// Feeds the bytes to the FAQ attribute as its block: every look-up ends with
// lists or a coded error, and every list found can be walked to its texts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Src/Low/AT/Help/hhAtFAQs.h"
#include "Src/Low/AT/Help/hhAtFAQM.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    zhhAttFormFAQs faqs(nullptr, 0);
    faqs.Bind(bytes.data(), static_cast<uint32_t>(bytes.size()));
    const std::string form = "F", field = "Z";
    for (uint16_t given = 0; given < 2; ++given) {
        zpError error(0);
        zhhFAQLists lists;
        std::vector<zhhIDList> ids;
        uint16_t start = 0;
        faqs.CollectFAQLists(error, form, &field, given, lists, ids, start);
        for (const auto& list : lists)
            for (uint16_t i = 0; i < list->GetCount(); ++i) {
                zhhAttFAQ faq;
                list->GetFAQ(error, i, faq);
                if (faq.GetQuestion() != nullptr)
                    faq.GetQuestion()->GetContent(error, nullptr);
            }
    }
    zhhIDList forms;
    faqs.ListForms(forms);
    zhhAttSubfileFAQMap map(nullptr, 0);
    if (map.Bind(bytes.data(), static_cast<uint32_t>(bytes.size())).IsOK()) {
        zpError error(0);
        map.GetFAQList(error, "faq");
    }
    return 0;
}
