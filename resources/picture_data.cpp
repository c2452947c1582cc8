#include "resources/picture_data.h"

#include "platform/files.h"
#include "resources/byte_reader.h"
#include "resources/dib.h"

namespace bb {

TPicture ReadPictureData(std::span<const uint8_t> data) {
  TByteReader r(data);
  const std::string className = r.ShortString();
  TPicture picture;
  if (files::EqualsIgnoreCase(className, "TDIB")) {
    if (!r.AtEnd()) picture = DecodeDib(r.Rest());
  } else if (files::EqualsIgnoreCase(className, "TBitmap")) {
    const uint32_t length = r.U32();
    if (length != 0) {
      picture = DecodeBmpFile(r.Bytes(length));
      // A bitmap's palette is its colour table with the reserved bytes cleared.
      for (auto& entry : picture.Palette) entry[3] = 0;
    }
  } else {
    // Icons, metafiles and classes we do not know: no picture, and reading goes on.
    return picture;
  }
  picture.ClassName = className;
  return picture;
}

std::vector<uint8_t> WritePictureData(const TPicture& picture) {
  if (picture.Empty()) return {};
  const std::vector<uint8_t> dib = EncodeDib(picture);
  std::vector<uint8_t> out{4, 'T', 'D', 'I', 'B'};
  out.reserve(out.size() + dib.size());
  out.insert(out.end(), dib.begin(), dib.end());
  return out;
}

}  // namespace bb
