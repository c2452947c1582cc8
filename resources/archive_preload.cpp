/*
 * Runs Load on a thread, or inside TakeInto when none could start, and hands over the result after
 * a join, so loaded_ and error_ need no lock.
 */
#include "resources/archive_preload.h"

#include <system_error>
#include <utility>

#include "resources/load_resources.h"
#include "resources/packed_file.h"

namespace bb {

TArchivePreload::TArchivePreload(files::Path dataDir) : dataDir_(std::move(dataDir)) {
  try {
    thread_ = std::thread([this] { Load(); });
  } catch (const std::system_error&) {
    // No thread to be had (a memory limit): the archive is loaded when it is taken.
    deferred_ = true;
  }
}

void TArchivePreload::Load() {
  try {
    ReadArchiveFile(loaded_, dataDir_);
    loaded_.ForEachItem([](TPictureCollectionItem& item) { item.Prepare(); });
    loaded_.BuildColorTable();
  } catch (...) {
    // An exception leaving the thread's function would end the program, so TakeInto rethrows it
    // instead.
    error_ = std::current_exception();
  }
}

TArchivePreload::~TArchivePreload() {
  if (thread_.joinable()) thread_.join();
}

void TArchivePreload::TakeInto(TPictureCollection& collection) {
  if (thread_.joinable()) thread_.join();
  if (std::exchange(deferred_, false)) Load();
  // Set before the rethrow, so a failed load counts as taken too.
  taken_ = true;
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
  collection.Adopt(loaded_);
}

}  // namespace bb
