// An environment variable set for the life of one object, then put back as it was.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Sets a variable of this process, or removes it.
void setVariable(const char* name, const std::string& value);
void unsetVariable(const char* name);

class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setVariable(name, value);
  }
  ~ScopedVariable() {
    if (old_) {
      setVariable(name_, *old_);
    } else {
      unsetVariable(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};
