#include "driver/run_title.h"

namespace {

constexpr std::string_view kTitleStart = "epsharvest ";

}  // namespace

std::string runTitle(size_t place, size_t codes, std::string_view code) {
  std::string title(kTitleStart);
  title.append(std::to_string(place)).append("/").append(std::to_string(codes)).append(" ");
  return title.append(code);
}
