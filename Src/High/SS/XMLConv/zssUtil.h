// Utilities that several higher subsystems share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// True when one of the texts occurs in the first 1000 bytes of data (fewer
// when it is shorter), read as a text that ends at the first zero byte.
bool zssBufferHeadContainsAny(const std::vector<std::string>& texts, const std::vector<uint8_t>& data);
