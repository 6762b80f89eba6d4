#include "store/item_key.h"

#include <array>
#include <cstdint>

namespace {

// Two hashes over the bytes taken eight at a time (lowest byte first, the last word filled
// with zeros), each word mixed in with a finalizer that spreads every bit over the word; they
// start from different seeds, and the count of bytes ends each.
constexpr std::array<uint64_t, 2> kSeeds = {0x9E3779B97F4A7C15ULL, 0xC2B2AE3D27D4EB4FULL};

uint64_t mixed(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ULL;
  return h ^ (h >> 33);
}

class TwoHashes {
 public:
  void add(std::string_view bytes) {
    for (const char c : bytes) {
      word_ |= static_cast<uint64_t>(static_cast<unsigned char>(c)) << (8 * filled_);
      ++count_;
      if (++filled_ == 8) flush();
    }
  }

  std::string key() {
    if (filled_ > 0) flush();
    std::string key;
    for (uint64_t h : hashes_) {
      h = mixed(h ^ count_);
      for (int byte = 0; byte < 8; ++byte, h >>= 8) key.push_back(static_cast<char>(h & 0xFF));
    }
    return key;
  }

 private:
  void flush() {
    for (uint64_t& h : hashes_) h = mixed(h ^ word_) + word_;
    word_ = 0;
    filled_ = 0;
  }

  std::array<uint64_t, 2> hashes_ = kSeeds;
  uint64_t word_ = 0;
  int filled_ = 0;
  uint64_t count_ = 0;
};

}  // namespace

std::string itemKey(std::string_view code, std::string_view identity) {
  TwoHashes hashes;
  hashes.add(code);
  hashes.add(std::string_view("\0", 1));
  hashes.add(identity);
  return hashes.key();
}
