/*
 * Builds the window's title and limits how often it is shown, by the time of the last one.
 */
#include "driver/run_title.h"

#include "driver/wall_clock.h"

namespace {

constexpr std::string_view kTitleStart = "epsharvest ";

}  // namespace

std::string runTitle(size_t place, size_t codes, std::string_view code) {
  std::string title(kTitleStart);
  title.append(std::to_string(place)).append("/").append(std::to_string(codes)).append(" ");
  return title.append(code);
}

void RunTitle::at(size_t place, std::string_view code, bool waits) {
  const long long now = steadyMillis();
  // The first call shows its title at once, as shownAt_ is still empty. A skipped call leaves
  // shownAt_ alone, so the interval runs from the last title shown and steady calls cannot put the
  // next one off for ever.
  if (!waits && shownAt_ && now - *shownAt_ < kTitleMillis) return;
  title_.show(runTitle(place, codes_, code));
  shownAt_ = now;
}
