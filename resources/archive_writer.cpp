/*
 * Builds an archive in the layout ReadArchive accepts, as one growing byte vector. WriteArchive
 * puts down the resource header with an empty length field, then the component stream with the
 * colour table and the items, and fills in the length last. TStreamWriter picks the tag and size
 * of each value; WriteItem uses it for one item. WritePackedArchive compresses the finished bytes.
 */
#include "resources/archive_writer.h"

#include <string>

#include "resources/color_idents.h"
#include "resources/errors.h"
#include "resources/picture_collection.h"
#include "resources/picture_data.h"
#include "resources/stream_format.h"
#include "resources/zlib_codec.h"

namespace bb {

namespace {

// The resource name the writers put in the header (upper case, as resource names go).
constexpr const char* kResourceName = "TPICTURECOLLECTIONCOMPONENT";

class TStreamWriter {
 public:
  std::vector<uint8_t> Bytes;

  void U8(uint8_t v) { Bytes.push_back(v); }
  void U16(uint16_t v) {
    U8(uint8_t(v));
    U8(uint8_t(v >> 8));
  }
  void U32(uint32_t v) {
    // Lowest byte first: 258 is written as 02 01 00 00.
    for (int i = 0; i < 4; ++i) U8(uint8_t(v >> (8 * i)));
  }
  void Raw(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    Bytes.insert(Bytes.end(), p, p + n);
  }
  void ShortString(const std::string& s) {
    // Names we write are short; a longer one would not be read back as written.
    if (s.size() > 255) throw EWriteError("Stream write error");
    U8(uint8_t(s.size()));
    Raw(s.data(), s.size());
  }

  // Takes the smallest signed form that holds the value: 127 fits kValueInt8, but 200 needs
  // kValueInt16 and becomes C8 00.
  void Integer(int32_t v) {
    if (v >= -128 && v <= 127) {
      U8(kValueInt8);
      U8(uint8_t(int8_t(v)));
    } else if (v >= -32768 && v <= 32767) {
      U8(kValueInt16);
      U16(uint16_t(int16_t(v)));
    } else {
      U8(kValueInt32);
      U32(uint32_t(v));
    }
  }
  void Boolean(bool v) { U8(v ? kValueTrue : kValueFalse); }
  void Color(TColor c) {
    // A colour with a name is stored by that name, any other as a plain integer; ReadColor takes
    // both.
    if (const auto ident = IdentFromColor(c)) {
      U8(kValueIdent);
      ShortString(*ident);
    } else {
      Integer(int32_t(c));
    }
  }
  void String(const std::string& s) {
    bool ascii = true;
    for (char c : s) ascii = ascii && uint8_t(c) < 0x80;
    // The short form has a one-byte length, so 255 ASCII characters still fit and 256 need
    // kValueLString. Text with any other byte goes out as UTF-8 whatever its length, counted in
    // bytes.
    if (ascii && s.size() <= 255) {
      U8(kValueString);
      ShortString(s);
      return;
    }
    U8(ascii ? kValueLString : kValueUtf8String);
    U32(uint32_t(s.size()));
    Raw(s.data(), s.size());
  }
  void Binary(const std::vector<uint8_t>& data) {
    U8(kValueBinary);
    U32(uint32_t(data.size()));
    Raw(data.data(), data.size());
  }
};

void WriteItem(TStreamWriter& w, const TPictureCollectionItem& item) {
  w.U8(kValueList);
  w.ShortString("Name");
  w.String(item.Name());
  w.ShortString("PatternHeight");
  w.Integer(item.PatternHeight);
  w.ShortString("PatternWidth");
  w.Integer(item.PatternWidth);
  const std::vector<uint8_t> data = WritePictureData(item.Picture);
  // Without data the property is left out, and a reader leaves the new item's picture untouched.
  if (!data.empty()) {
    w.ShortString("Picture.Data");
    w.Binary(data);
  }
  // Zero is not stored, so a reader keeps whatever a new item starts with; the same goes for
  // SkipWidth.
  if (item.SkipHeight != 0) {
    w.ShortString("SkipHeight");
    w.Integer(item.SkipHeight);
  }
  if (item.SkipWidth != 0) {
    w.ShortString("SkipWidth");
    w.Integer(item.SkipWidth);
  }
  w.ShortString("SystemMemory");
  w.Boolean(item.SystemMemory);
  w.ShortString("Transparent");
  w.Boolean(item.Transparent);
  w.ShortString("TransparentColor");
  w.Color(item.TransparentColor());
  w.U8(kValueNull);
}

}  // namespace

std::vector<uint8_t> WriteArchive(const TPictureCollection& list) {
  const std::string& name = list.RootName();
  // The reader refuses such a name too, so it is stopped before any output is made.
  if (!name.empty() && !IsValidIdent(name))
    throw EComponentError("''" + name + "'' is not a valid component name");

  TStreamWriter w;
  // Room for the header and the colour table from the start; this also keeps GCC 12 at -O3 from
  // a false -Wstringop-overflow on the header's first small writes.
  w.Bytes.reserve(128 + list.ColorTable.size());
  w.U8(kResourceMarker);
  w.U16(kResourceTypeRawData);
  // The + 1 includes the terminating zero, at which the reader stops skipping the name.
  w.Raw(kResourceName, std::char_traits<char>::length(kResourceName) + 1);
  w.U16(kResourceFlags);
  // An index, not a pointer: the vector may move as it grows.
  const size_t lengthAt = w.Bytes.size();
  w.U32(0);
  const size_t streamStart = w.Bytes.size();

  w.Raw(kFilerSignature, 4);
  w.ShortString(kRootClassName);
  w.ShortString(name);
  w.ShortString("List.ColorTable");
  w.Binary(std::vector<uint8_t>(list.ColorTable.begin(), list.ColorTable.end()));
  w.ShortString("List");
  w.U8(kValueCollection);
  for (int32_t i = 0; i < list.Count(); ++i) WriteItem(w, list.Item(i));
  w.U8(kValueNull);  // end of the collection
  w.U8(kValueNull);  // end of the root's properties
  w.U8(kValueNull);  // no child objects

  // Counts from the signature through the last end marker, without the resource header.
  const uint32_t length = uint32_t(w.Bytes.size() - streamStart);
  for (int i = 0; i < 4; ++i) w.Bytes[lengthAt + size_t(i)] = uint8_t(length >> (8 * i));
  // A member of a local is not moved implicitly; without std::move the whole archive would be
  // copied.
  return std::move(w.Bytes);
}

std::vector<uint8_t> WritePackedArchive(const TPictureCollection& list) {
  return Deflate(WriteArchive(list));
}

}  // namespace bb
