#pragma once
// Work started on a thread of its own so that it runs while the caller does something else. A
// machine that cannot start one more thread (a memory or process limit) still gets the work
// done: then it runs when its result is first asked for.
#include <future>
#include <system_error>
#include <type_traits>

namespace bb {

template <class TWork>
std::future<std::invoke_result_t<TWork>> RunSoon(TWork work) {
  try {
    return std::async(std::launch::async, work);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, std::move(work));
  }
}

}  // namespace bb
