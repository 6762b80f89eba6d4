/*
 * Converts between GBK and UTF-16 with the Windows conversion functions, calling each twice: once
 * to measure, once to write straight into the room added at the end of *out. A character without
 * an exact counterpart fails the whole call, and *out is then cut back to its former length.
 */
#include <windows.h>

#include <climits>

#include "text/code_page_936.h"

namespace {

constexpr UINT kCodePage936 = 936;

}  // namespace

CodePage936::~CodePage936() = default;

bool CodePage936::appendAsUtf16(std::string_view characters, std::u16string* out) {
  // The Windows functions treat a length of 0 as an error, so empty input succeeds here.
  if (characters.empty()) return true;
  if (characters.size() > INT_MAX / 2) return false;
  const int length = static_cast<int>(characters.size());
  // Refusing what the table lacks, rather than putting in its default character, lets the
  // caller mark exactly those characters.
  const int wide = MultiByteToWideChar(kCodePage936, MB_ERR_INVALID_CHARS, characters.data(),
                                       length, nullptr, 0);
  if (wide <= 0) return false;
  const size_t at = out->size();
  out->resize(at + static_cast<size_t>(wide));
  if (MultiByteToWideChar(kCodePage936, MB_ERR_INVALID_CHARS, characters.data(), length,
                          reinterpret_cast<wchar_t*>(out->data() + at), wide) != wide) {
    out->resize(at);
    return false;
  }
  return true;
}

bool CodePage936::appendAsGbk(std::u16string_view characters, std::string* out) {
  if (characters.empty()) return true;
  // A UTF-16 unit gives at most two GBK bytes, so up to INT_MAX / 2 units the byte count still
  // fits an int.
  if (characters.size() > INT_MAX / 2) return false;
  const auto* wide = reinterpret_cast<const wchar_t*>(characters.data());
  const int length = static_cast<int>(characters.size());
  BOOL usedDefault = FALSE;
  // Without WC_NO_BEST_FIT_CHARS, Windows could put in a similar character and leave usedDefault
  // unset, so the loss would go unnoticed.
  const int bytes = WideCharToMultiByte(kCodePage936, WC_NO_BEST_FIT_CHARS, wide, length, nullptr,
                                        0, nullptr, &usedDefault);
  if (bytes <= 0 || usedDefault) return false;
  const size_t at = out->size();
  out->resize(at + static_cast<size_t>(bytes));
  if (WideCharToMultiByte(kCodePage936, WC_NO_BEST_FIT_CHARS, wide, length, out->data() + at, bytes,
                          nullptr, &usedDefault) != bytes ||
      usedDefault) {
    out->resize(at);
    return false;
  }
  return true;
}
