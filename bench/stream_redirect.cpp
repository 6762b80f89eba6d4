/*
 * Puts a file in place of a descriptor and restores the saved duplicate on destruction.
 */
#include "stream_redirect.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

StreamRedirect::StreamRedirect(int descriptor, const char* path)
    : descriptor_(descriptor), saved_(dup(descriptor)) {
  // Text still buffered belongs to the old target, so it is flushed before dup2 switches the
  // descriptor.
  std::cout.flush();
  std::fflush(nullptr);
  const int target = open(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (target >= 0) {
    dup2(target, descriptor_);
    close(target);
  }
}

StreamRedirect::~StreamRedirect() {
  std::cout.flush();
  std::fflush(nullptr);
  if (saved_ >= 0) {
    dup2(saved_, descriptor_);
    close(saved_);
  }
}
