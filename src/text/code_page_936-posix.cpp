/*
 * Converts between GBK and UTF-16 through iconv, with one converter for each direction, opened on
 * first use and kept until the object is destroyed. Each call converts its whole input into a
 * buffer of its own and appends to *out only on success, so a refused character leaves *out as it
 * was.
 */
#include <iconv.h>

#include <cerrno>

#include "text/code_page_936.h"

namespace {

// iconv_open reports failure as -1, not null; a null member means not opened yet.
const iconv_t kNotOpen = reinterpret_cast<iconv_t>(-1);

// Opens the converter on first use; false when glibc lacks it.
bool open(void** converter, const char* to, const char* from) {
  if (*converter) return true;
  const iconv_t opened = iconv_open(to, from);
  if (opened == kNotOpen) return false;
  *converter = opened;
  return true;
}

// The whole input through the converter; false on any sequence it refuses.
bool convertAll(void* converter, std::string_view input, std::string* output) {
  auto* cd = static_cast<iconv_t>(converter);
  // Puts the kept converter back in its initial state, whatever an earlier, refused input left.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Twice the input is enough for ASCII, where one GBK byte becomes two of UTF-16.
  std::string converted(input.size() * 2 + 8, '\0');
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  size_t done = 0;
  while (inLeft > 0) {
    // Set anew on each pass, since the resize below may move the buffer; in and inLeft stay where
    // iconv stopped.
    char* out = converted.data() + done;
    size_t outLeft = converted.size() - done;
    const size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
    done = converted.size() - outLeft;
    if (result != static_cast<size_t>(-1)) continue;
    // Only a full buffer is worth another pass; a sequence that is invalid or cut off at the end
    // fails.
    if (errno != E2BIG) return false;
    converted.resize(converted.size() * 2);
  }
  converted.resize(done);
  *output = std::move(converted);
  return true;
}

}  // namespace

CodePage936::~CodePage936() {
  if (toUtf16_) iconv_close(static_cast<iconv_t>(toUtf16_));
  if (toGbk_) iconv_close(static_cast<iconv_t>(toGbk_));
}

bool CodePage936::appendAsUtf16(std::string_view characters, std::u16string* out) {
  std::string utf16le;
  if (!open(&toUtf16_, "UTF-16LE", "CP936") || !convertAll(toUtf16_, characters, &utf16le)) {
    return false;
  }
  // Low byte first: 0x66 0x6D becomes 0x6D66. The casts to unsigned char keep bytes from 0x80 up
  // from turning negative and setting the high bits.
  for (size_t i = 0; i + 1 < utf16le.size(); i += 2) {
    out->push_back(static_cast<char16_t>(static_cast<unsigned char>(utf16le[i]) |
                                         static_cast<unsigned char>(utf16le[i + 1]) << 8));
  }
  return true;
}

bool CodePage936::appendAsGbk(std::u16string_view characters, std::string* out) {
  std::string utf16le;
  utf16le.reserve(characters.size() * 2);
  for (const char16_t unit : characters) {
    utf16le.push_back(static_cast<char>(unit & 0xFF));
    utf16le.push_back(static_cast<char>(unit >> 8));
  }
  std::string gbk;
  if (!open(&toGbk_, "CP936", "UTF-16LE") || !convertAll(toGbk_, utf16le, &gbk)) return false;
  out->append(gbk);
  return true;
}
