/*
 * Makes throwaway data folders under the system temp directory, so a test can change or leave out
 * game files without touching the built ones.
 */
#include "form_test_support.h"

#include <unistd.h>

#include <random>

namespace bb::test {

namespace fs = std::filesystem;

TTempDir::TTempDir() {
  std::random_device device;
  path_ = fs::temp_directory_path() /
          ("bangbang-test-" + std::to_string(::getpid()) + "-" + std::to_string(device()));
  fs::create_directories(path_);
}

TTempDir::~TTempDir() {
  // With an error_code a failed removal is ignored; an exception leaving a destructor would end
  // the program.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void CopyData(const fs::path& to, bool withMaps) {
  fs::create_directories(to / "Data");
  fs::copy_file(BuiltDataDir() / "Data" / "gameRes.Dat", to / "Data" / "gameRes.Dat");
  fs::create_directories(to / "Map");
  if (withMaps) fs::copy(BuiltDataDir() / "Map", to / "Map", fs::copy_options::recursive);
}

}  // namespace bb::test
