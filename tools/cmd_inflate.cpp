// inflate / deflate: between packed files and their raw bytes.
#include "platform/files.h"
#include "resources/packed_file.h"
#include "resources/zlib_codec.h"
#include "tools/commands.h"
#include "tools/file_output.h"

namespace bb::tool {

namespace {

void RunInflate(const TArgs& args, std::ostream&) {
  std::vector<uint8_t> bytes;
  // Through the game's own protocol, so that the tool sees exactly what the game would.
  LoadPackedFile(args.Positional[0], [&](const files::Path&, std::span<const uint8_t> inflated) {
    bytes.assign(inflated.begin(), inflated.end());
  });
  WriteFileReplacing(args.Positional[1], bytes);
}

void RunDeflate(const TArgs& args, std::ostream&) {
  const std::vector<uint8_t> raw = files::ReadAll(args.Positional[0], kMaxToolInputBytes);
  WriteFileReplacing(args.Positional[1], Deflate(raw));
}

const TRegisterCommand kInflate({"inflate", "IN OUT", 2, {}, RunInflate});
const TRegisterCommand kDeflate({"deflate", "IN OUT", 2, {}, RunDeflate});

}  // namespace

}  // namespace bb::tool
