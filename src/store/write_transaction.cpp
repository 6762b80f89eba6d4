/*
 * Keeps a write transaction that is rolled back when it goes out of scope uncommitted, and repeats
 * a whole attempt after a busy failure.
 */
#include "store/write_transaction.h"

#include <thread>

namespace {

constexpr int kBusyRetryMillis = 100;

}  // namespace

WriteTransaction::~WriteTransaction() {
  std::string ignored;
  if (open_) db_.execute("ROLLBACK", &ignored);
}

bool WriteTransaction::begin(std::string* err) {
  return open_ = db_.execute("BEGIN IMMEDIATE", err);
}

bool WriteTransaction::commit(std::string* err) {
  // A failed commit leaves open_ set, so the destructor still rolls back.
  if (!db_.execute("COMMIT", err)) return false;
  open_ = false;
  return true;
}

bool retryWhileBusy(Database& db, const std::function<bool()>& attempt) {
  const auto start = std::chrono::steady_clock::now();
  const auto wait = std::chrono::milliseconds(db.busyTimeoutMillis());
  for (;;) {
    if (attempt()) return true;
    // With a wait of 60,000 ms, a try that fails at 59,950 is followed by one last try.
    if (!db.lastFailureWasBusy() || std::chrono::steady_clock::now() - start >= wait) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kBusyRetryMillis));
  }
}
