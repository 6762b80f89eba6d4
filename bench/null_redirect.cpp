/*
 * Swaps a descriptor for /dev/null and back, flushing the output buffers before each switch so
 * that text goes where the descriptor pointed when printed.
 */
#include "null_redirect.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

NullRedirect::NullRedirect(int descriptor) : descriptor_(descriptor), saved_(dup(descriptor)) {
  std::cout.flush();
  std::fflush(nullptr);
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, descriptor_);
    close(null);
  }
}

NullRedirect::~NullRedirect() {
  std::cout.flush();
  std::fflush(nullptr);
  if (saved_ >= 0) {
    dup2(saved_, descriptor_);
    close(saved_);
  }
}
