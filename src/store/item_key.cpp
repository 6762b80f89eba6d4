#include "store/item_key.h"

#include <array>
#include <cstdint>

namespace {

// FNV-1a over the bytes, then a finalizer that spreads every bit over the word; the two
// hashes start from different offsets and use different primes.
struct HashRule {
  uint64_t offset;
  uint64_t prime;
};

constexpr std::array<HashRule, 2> kRules = {{
    {0xCBF29CE484222325ULL, 0x00000100000001B3ULL},
    {0x84222325CBF29CE4ULL, 0x000001000000013BULL},
}};

uint64_t finalized(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ULL;
  return h ^ (h >> 33);
}

uint64_t hashOf(const HashRule& rule, std::string_view code, std::string_view identity) {
  uint64_t h = rule.offset;
  const auto add = [&](std::string_view bytes) {
    for (const char c : bytes) {
      h ^= static_cast<unsigned char>(c);
      h *= rule.prime;
    }
  };
  add(code);
  add(std::string_view("\0", 1));
  add(identity);
  return finalized(h ^ (code.size() + identity.size()));
}

}  // namespace

std::string itemKey(std::string_view code, std::string_view identity) {
  std::string key;
  key.reserve(8 * kRules.size());
  for (const HashRule& rule : kRules) {
    uint64_t h = hashOf(rule, code, identity);
    for (int byte = 0; byte < 8; ++byte, h >>= 8) key.push_back(static_cast<char>(h & 0xFF));
  }
  return key;
}
