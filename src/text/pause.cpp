/*
 * Returns at once on kSkip; otherwise the prompt precedes the blocking wait and its end follows.
 */
#include "text/pause.h"

#include <string_view>

#include "text/console.h"

namespace {

constexpr std::string_view kPausePrompt = "请按任意键继续. . .";

}  // namespace

void pauseForKey(KeyWait keyWait) {
  if (keyWait == KeyWait::kSkip) return;
  consolePrompt(kPausePrompt);
  waitForKey();
  consolePromptEnd();
}
