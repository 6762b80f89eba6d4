// The two-byte GBK pairs that have no character of their own: the user-defined areas (lead
// bytes AA-AF and F8-FE with a trail byte A1-FE, lead bytes A1-A7 with a trail byte 40-A0)
// and the gaps GBK leaves in its symbol rows and at the end of its last row. Windows' code
// page 936 gives each of them a private-use character, U+E000 to U+E864; glibc's table has
// none of them. Mapped here, once for both platforms, a page holding such bytes gives the
// same characters and the same files on Linux as on Windows, and each pair round-trips.
#pragma once

#include <string>

// The private-use character of the pair, or 0 when the pair is not one of them.
//   privateUseOfPair(0xAA, 0xA1) == 0xE000, privateUseOfPair(0xC4, 0xEA) == 0
char16_t privateUseOfPair(unsigned char lead, unsigned char trail);

// True for every character of the private-use area U+E000 to U+F8FF.
bool isPrivateUse(char16_t character);

// The GBK pair of a private-use character, or the empty text when GBK has none for it
// (above U+E864).
//   pairOfPrivateUse(0xE000) == "\xAA\xA1", pairOfPrivateUse(0xF8F5) == ""
std::string pairOfPrivateUse(char16_t character);
