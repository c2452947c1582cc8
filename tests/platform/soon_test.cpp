// Work started on a thread of its own still gets done where no thread can be started.
#include "platform/soon.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <system_error>
#include <thread>

namespace bb {
namespace {

// The bytes of address space this process has mapped now.
size_t MappedBytes() {
  size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  return pages * size_t(sysconf(_SC_PAGESIZE));
}

// In a child: an address-space limit a thread's stack does not fit under, then the work.
[[noreturn]] void RunUnderAThreadlessLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = MappedBytes() + (2 << 20);
  if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
  try {
    (void)std::async(std::launch::async, [] { return 0; });
    _exit(3);  // the limit did not stop a thread: nothing shown
  } catch (const std::system_error&) {
  }
  std::future<int> answer = RunSoon([] { return 42; });
  _exit(answer.get() == 42 ? 0 : 1);
}

TEST(RunSoonTest, WithoutAThreadTheWorkRunsWhenItsResultIsAskedFor) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunUnderAThreadlessLimit(), testing::ExitedWithCode(0), "");
}

TEST(RunSoonTest, WithAThreadTheWorkRunsOnIt) {
  const std::thread::id caller = std::this_thread::get_id();
  EXPECT_TRUE(RunSoon([] { return std::this_thread::get_id(); }).get() != caller);
}

}  // namespace
}  // namespace bb
