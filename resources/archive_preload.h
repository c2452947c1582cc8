#pragma once
// The image archive loaded on a thread of its own while the program starts its window, so that
// both are ready together: reading and inflating it, reading its items, preparing them and
// building the colour table take about as long as opening the display.
#include <exception>
#include <thread>

#include "platform/files.h"
#include "resources/picture_collection.h"

namespace bb {

class TArchivePreload {
 public:
  // Starts loading the archive of dataDir (see ArchivePath) at once.
  explicit TArchivePreload(files::Path dataDir);
  // Waits for the loading thread.
  ~TArchivePreload();
  TArchivePreload(const TArchivePreload&) = delete;
  TArchivePreload& operator=(const TArchivePreload&) = delete;

  const files::Path& DataDir() const { return dataDir_; }
  // Whether TakeInto may still be called.
  bool Available() const { return !taken_; }

  // Waits for the load to end, then moves every item (prepared), the root name and the colour
  // table into collection, replacing what it had; or throws what loading there and then would
  // have thrown (the collection then keeps what it had). Once only.
  void TakeInto(TPictureCollection& collection);

 private:
  void Load();

  files::Path dataDir_;
  TPictureCollection loaded_;
  std::exception_ptr error_;
  bool taken_ = false;
  bool deferred_ = false;  // no thread could be started: TakeInto loads
  std::thread thread_;     // last: starts once everything it uses exists
};

}  // namespace bb
