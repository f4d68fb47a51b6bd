// A help text layout with fixed metrics: every character is 10 wide; style 0
// is 12 high with ascent 9, every other style 16 high with ascent 12.
#pragma once

#include <algorithm>
#include <string>

#include "Src/High/SS/Hlx_Help/hbViewer.h"

namespace hbtest {

class FixedLayout : public zhbViewerBase {
public:
    static constexpr int32_t kCharWidth = 10;

    void MeasureElement(const zhbTextElement& element, int32_t& width, int32_t& ascent, int32_t& height) override
    {
        width = element.length * kCharWidth;
        height = element.style == 0 ? 12 : 16;
        ascent = element.style == 0 ? 9 : 12;
    }
    void GetFitCount(const zhbTextElement& element, int32_t width, uint16_t& count) override
    {
        count = static_cast<uint16_t>(std::clamp<int32_t>(width / kCharWidth, 0, element.length));
    }
    void Layout(zpError& rError) override
    {
        ++layouts;
        zhbViewerBase::Layout(rError);
    }

    // The element's characters.
    static std::string Text(const zhbTextElement& element)
    {
        return std::string(element.text->GetText() + element.start, element.length);
    }
    // "text@x,y" of every element.
    std::string Placed() const
    {
        std::string out;
        for (uint16_t i = 0; i < GetElementCount(); ++i) {
            const zhbTextElement* e = GetElement(i);
            out += (i ? " " : "") + Text(*e) + "@" + std::to_string(e->x) + "," + std::to_string(e->y);
        }
        return out;
    }

    int layouts = 0;
};

}  // namespace hbtest
