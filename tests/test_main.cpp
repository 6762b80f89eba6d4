#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
  // The program waits for a key after a file it cannot open; tests must never wait for one.
  if (!std::freopen("/dev/null", "r", stdin)) return 2;
  // Once, as the program's main does, before any download thread starts.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  curl_global_cleanup();
  return result;
}
