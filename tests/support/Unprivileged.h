#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

// The profile class refuses a file the process may not write; root may write any
// file, so while one of these lives, a test running as root acts as the user
// "nobody" (65534) would. Files and folders it must reach need to be open to others.
class Unprivileged {
 public:
  Unprivileged() : wasRoot_(::geteuid() == 0) {
    if (wasRoot_) {
      EXPECT_EQ(::seteuid(65534), 0);
    }
  }
  ~Unprivileged() {
    if (wasRoot_) {
      EXPECT_EQ(::seteuid(0), 0);
    }
  }
  Unprivileged(const Unprivileged&) = delete;
  Unprivileged& operator=(const Unprivileged&) = delete;

 private:
  bool wasRoot_;
};
