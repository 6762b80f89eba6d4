// The platform's own code page 936 tables, behind the GBK conversions: glibc's iconv
// ("CP936") on Linux, MultiByteToWideChar and WideCharToMultiByte on Windows. One object
// serves one conversion, so that a text of many pieces opens the tables once.
#pragma once

#include <string>
#include <string_view>

class CodePage936 {
 public:
  CodePage936() = default;
  ~CodePage936();
  CodePage936(const CodePage936&) = delete;
  CodePage936& operator=(const CodePage936&) = delete;

  // Appends the UTF-16 of characters, a run of whole GBK characters (0x80 and lead and
  // trail pairs; ASCII too). False, with out unchanged, when the table lacks one of them.
  bool appendAsUtf16(std::string_view characters, std::u16string* out);

  // Appends the GBK bytes of characters, UTF-16 without lone surrogates. False, with out
  // unchanged, when one of them has no GBK form.
  bool appendAsGbk(std::u16string_view characters, std::string* out);

 private:
  void* toUtf16_ = nullptr;  // opened on first use, where the platform needs it
  void* toGbk_ = nullptr;
};
