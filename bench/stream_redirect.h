// Points one of the process's standard descriptors at a file while it lives, /dev/null unless
// told otherwise: the program's console output does not mix with the figures of a benchmark,
// and its pause prompt finds its input at the end at once instead of waiting for a key.
#pragma once

class StreamRedirect {
 public:
  explicit StreamRedirect(int descriptor, const char* path = "/dev/null");
  ~StreamRedirect();
  StreamRedirect(const StreamRedirect&) = delete;
  StreamRedirect& operator=(const StreamRedirect&) = delete;

 private:
  int descriptor_;
  int saved_;
};
