// The stored form the QKN side's persistent text maps share (instance maps, group UUIDs, metadata).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Src/Low/P/Primary/pError.h"

class zosStream;

namespace qkn {

using PairSetter = std::function<void(const std::string&, const std::string&)>;

// True when neither text holds a tab or a line feed; a refused pair is logged (sizes only).
bool StorablePair(const char* className, const std::string& key, const std::string& value);
// Version, count, block length and the compressed "key TAB value LF" text of the entries, in order.
zpError StorePairText(zosStream& out, uint16_t version,
                      const std::vector<std::pair<const std::string*, const std::string*>>& entries);
zpError StorePairText(zosStream& out, uint16_t version,
                      const std::vector<std::pair<std::string_view, std::string_view>>& entries);
// After the base part. current: the version StorePairText writes; 1 .. current - 1 are read in the
// length-prefixed form; any other version sets keep to 0 and reads nothing. A count that differs from
// the lines read is code 5 (the pairs read stay set). unreadableBlockIsEmpty: a block that does not
// expand counts as an empty text instead of failing with its own code.
zpError LoadPairText(const char* className, zosStream& in, uint16_t& keep, uint16_t current, const PairSetter& set,
                     bool unreadableBlockIsEmpty = false);

} // namespace qkn
