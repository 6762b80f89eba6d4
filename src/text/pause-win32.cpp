#include <conio.h>
#include <windows.h>

#include "text/pause.h"

namespace {

// _getch gives a key of the arrow and function block as two codes, the first 0 or 0xE0.
constexpr int kExtendedKeyPrefix = 0xE0;

}  // namespace

void waitForKey() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (input != INVALID_HANDLE_VALUE && input != nullptr && GetConsoleMode(input, &mode)) {
    const int key = _getch();
    if (key == 0 || key == kExtendedKeyPrefix) _getch();
    return;
  }
  // Redirected: one byte, or the end of the input. No handle at all means no input.
  if (input == INVALID_HANDLE_VALUE || input == nullptr) return;
  char byte = 0;
  DWORD n = 0;
  ReadFile(input, &byte, 1, &n, nullptr);
}
