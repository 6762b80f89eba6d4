#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
  // The program waits for a key after a file it cannot open; tests must never wait for one.
  if (!std::freopen("/dev/null", "r", stdin)) return 2;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
