#include <gtest/gtest.h>

#include <cstdio>

// The program waits for a key after a file it cannot open; tests must never wait for one.
int main(int argc, char** argv) {
  if (!std::freopen("/dev/null", "r", stdin)) return 2;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
