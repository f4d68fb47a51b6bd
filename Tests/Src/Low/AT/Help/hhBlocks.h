// Test support: help attribute blocks written field by field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hhtest {

using Block = std::vector<uint8_t>;

inline void W(Block& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void L(Block& b, uint32_t v)
{
    W(b, static_cast<uint16_t>(v & 0xFFFF));
    W(b, static_cast<uint16_t>(v >> 16));
}
inline void Id(Block& b, const std::string& id)
{
    std::string s = id;
    s.resize(8, ' ');
    b.insert(b.end(), s.begin(), s.end());
}
inline void Str(Block& b, const std::string& s)
{
    b.push_back(static_cast<uint8_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}
inline void Add(Block& b, const Block& more) { b.insert(b.end(), more.begin(), more.end()); }
// A short content element holding text as stored.
inline Block Content(const Block& text)
{
    Block b;
    L(b, static_cast<uint32_t>(text.size()));
    L(b, static_cast<uint32_t>(text.size()));
    Add(b, text);
    return b;
}
inline Block Bytes(const std::string& s) { return Block(s.begin(), s.end()); }
// A FAQ list of count inline FAQs, each with a question and an answer.
inline Block FAQList(const std::string& title, int count)
{
    Block b;
    Str(b, "");
    Str(b, title);
    W(b, static_cast<uint16_t>(count));
    for (int i = 0; i < count; ++i) {
        b.push_back(1);
        b.push_back(1);
        Add(b, Content(Bytes(title + " Q" + std::to_string(i))));
        b.push_back(1);
        b.push_back(1);
        Add(b, Content(Bytes("A")));
    }
    return b;
}

}  // namespace hhtest
