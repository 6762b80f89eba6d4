#include "text/gbk_private_use.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

constexpr char16_t kFirstPrivateUse = 0xE000;
constexpr char16_t kLastPrivateUse = 0xF8FF;

// A user-defined area: its lead bytes, each with the same run of trail bytes (0x7F, never a
// trail byte, left out), numbered lead by lead from firstCharacter on.
struct Area {
  unsigned char firstLead, lastLead, firstTrail, lastTrail;
  char16_t firstCharacter;

  int trailsPerLead() const {
    return lastTrail - firstTrail + 1 - (firstTrail <= 0x7F && lastTrail >= 0x7F ? 1 : 0);
  }
  int size() const { return (lastLead - firstLead + 1) * trailsPerLead(); }
};

constexpr Area kAreas[] = {
    {0xAA, 0xAF, 0xA1, 0xFE, 0xE000},
    {0xF8, 0xFE, 0xA1, 0xFE, 0xE234},
    {0xA1, 0xA7, 0x40, 0xA0, 0xE4C6},
};

// A run of pairs of one lead byte that GBK leaves without a character, none across 0x7F;
// code page 936 numbers them on from the end of the areas, in byte order.
struct Gap {
  uint16_t firstPair, lastPair;  // lead byte * 256 + trail byte
  char16_t firstCharacter;
};

constexpr Gap kGaps[] = {
    {0xA2AB, 0xA2B0, 0xE766}, {0xA2E3, 0xA2E4, 0xE76C}, {0xA2EF, 0xA2F0, 0xE76E},
    {0xA2FD, 0xA2FE, 0xE770}, {0xA4F4, 0xA4FE, 0xE772}, {0xA5F7, 0xA5FE, 0xE77D},
    {0xA6B9, 0xA6C0, 0xE785}, {0xA6D9, 0xA6DF, 0xE78D}, {0xA6EC, 0xA6ED, 0xE794},
    {0xA6F3, 0xA6F3, 0xE796}, {0xA6F6, 0xA6FE, 0xE797}, {0xA7C2, 0xA7D0, 0xE7A0},
    {0xA7F2, 0xA7FE, 0xE7AF}, {0xA896, 0xA8A0, 0xE7BC}, {0xA8BC, 0xA8BC, 0xE7C7},
    {0xA8BF, 0xA8BF, 0xE7C8}, {0xA8C1, 0xA8C4, 0xE7C9}, {0xA8EA, 0xA8FE, 0xE7CD},
    {0xA958, 0xA958, 0xE7E2}, {0xA95B, 0xA95B, 0xE7E3}, {0xA95D, 0xA95F, 0xE7E4},
    {0xA989, 0xA995, 0xE7E7}, {0xA997, 0xA9A3, 0xE7F4}, {0xA9F0, 0xA9FE, 0xE801},
    {0xD7FA, 0xD7FE, 0xE810}, {0xFE50, 0xFE7E, 0xE815}, {0xFE80, 0xFEA0, 0xE844},
};

constexpr char16_t kLastMapped = 0xE864;

char16_t gapCharacterOf(uint16_t pair) {
  const auto after = std::upper_bound(std::begin(kGaps), std::end(kGaps), pair,
                                      [](uint16_t p, const Gap& gap) { return p < gap.firstPair; });
  if (after == std::begin(kGaps)) return 0;
  const Gap& gap = *std::prev(after);
  return pair <= gap.lastPair ? static_cast<char16_t>(gap.firstCharacter + (pair - gap.firstPair))
                              : 0;
}

std::string pairText(int lead, int trail) {
  return {static_cast<char>(lead), static_cast<char>(trail)};
}

}  // namespace

char16_t privateUseOfPair(unsigned char lead, unsigned char trail) {
  // The common characters first: the rows of Chinese characters hold no gap.
  if (lead < 0xA1 || (lead >= 0xB0 && lead <= 0xF7 && lead != 0xD7)) return 0;
  if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return 0;
  for (const Area& area : kAreas) {
    if (lead < area.firstLead || lead > area.lastLead || trail < area.firstTrail ||
        trail > area.lastTrail) {
      continue;
    }
    const int trailIndex = trail - area.firstTrail - (trail > 0x7F && area.firstTrail < 0x7F);
    return static_cast<char16_t>(area.firstCharacter +
                                 (lead - area.firstLead) * area.trailsPerLead() + trailIndex);
  }
  return gapCharacterOf(static_cast<uint16_t>(lead << 8 | trail));
}

bool isPrivateUse(char16_t character) {
  return character >= kFirstPrivateUse && character <= kLastPrivateUse;
}

std::string pairOfPrivateUse(char16_t character) {
  for (const Area& area : kAreas) {
    const int index = character - area.firstCharacter;
    if (index < 0 || index >= area.size()) continue;
    const int lead = area.firstLead + index / area.trailsPerLead();
    int trail = area.firstTrail + index % area.trailsPerLead();
    if (area.firstTrail < 0x7F && trail >= 0x7F) ++trail;
    return pairText(lead, trail);
  }
  if (character > kLastMapped) return "";
  for (const Gap& gap : kGaps) {
    const int index = character - gap.firstCharacter;
    if (index >= 0 && index <= gap.lastPair - gap.firstPair) {
      const int pair = gap.firstPair + index;
      return pairText(pair >> 8, pair & 0xFF);
    }
  }
  return "";
}
