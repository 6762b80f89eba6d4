// Points one of the process's standard descriptors at /dev/null while it lives: the
// program's console output does not mix with the figures of a benchmark, and its pause
// prompt finds its input at the end at once instead of waiting for a key.
#pragma once

class NullRedirect {
 public:
  explicit NullRedirect(int descriptor);
  ~NullRedirect();
  NullRedirect(const NullRedirect&) = delete;
  NullRedirect& operator=(const NullRedirect&) = delete;

 private:
  int descriptor_;
  int saved_;
};
