#pragma once
// The packed-file protocol shared by the image archive and the level files: the whole file is
// read and inflated piece by piece into a temporary file, the consumer reads that file, and the
// temporary file is deleted again.
#include <cstdint>
#include <functional>
#include <span>

#include "platform/files.h"
#include "resources/zlib_codec.h"

namespace bb {

// What a packed file of one kind may hold: its size on disk and once inflated.
struct TPackedFileLimits {
  size_t FileBytes;
  size_t InflatedBytes;
};
// The image archive and any packed file the tool is handed: far above the game's own.
inline constexpr TPackedFileLimits kPackedFileLimits{size_t(64) << 20, kMaxInflatedBytes};

// Receives the temporary file's path and the inflated bytes read back from it. The bytes come
// from our own handle on the file, so a second program loading the same packed file at the same
// moment (it uses the same temporary name) can never hand us its half-written copy.
using TPackedFileConsumer =
    std::function<void(const files::Path& temporary, std::span<const uint8_t> inflated)>;

// Runs the protocol on the packed file `path`.
//
// The temporary file is `path` + ".tmp" beside it. It is always created afresh (exclusively,
// mode 0600, never through a symbolic link): a stale regular file of that name is removed
// first. When the data folder is not writable, or the name there is taken by anything but a
// regular file (a symbolic link, a folder, a FIFO: never followed and never removed), the
// temporary file goes to a private folder of ours instead ($XDG_RUNTIME_DIR/bangbang-<uid>,
// else <temp dir>/bangbang-<uid>), with the same name.
//
// Throws EFOpenError "Cannot open file "<path>". <reason>" when the file cannot be read (no
// regular file, or larger than limits.FileBytes), EDecompressionError "Error" when it is no
// valid zlib stream or inflates past limits.InflatedBytes,
// EFCreateError "Cannot create file "<temp>". <reason>" when the temporary file cannot be made,
// EWriteError / EReadError when it cannot be written or read back, and whatever the consumer
// throws. An empty packed file is empty content, not an error. The temporary file is deleted
// on every path, success or failure, but only while its name still stands for our own file.
void LoadPackedFile(const files::Path& path, const TPackedFileLimits& limits,
                    const TPackedFileConsumer& consume);
inline void LoadPackedFile(const files::Path& path, const TPackedFileConsumer& consume) {
  LoadPackedFile(path, kPackedFileLimits, consume);
}

// Where the temporary file goes when the data folder is not writable: <base>/bangbang-<uid>
// (created 0700 when missing, closed up when others could enter it), where base is
// $XDG_RUNTIME_DIR, else the temporary directory. When that name is someone else's folder or
// anything but a folder of ours, a folder of an unguessable name made for this run
// (<base>/bangbang-<uid>-XXXXXX) instead. Throws EFCreateError naming `forFile` when neither can
// be made.
files::Path PrivateTempFolder(const files::Path& forFile);

}  // namespace bb
