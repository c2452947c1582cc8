/*
 * Decodes an inflated archive in one forward pass over a byte reader that the steps share. Read
 * skips the resource header, checks the signature and the root's name, then hands each root
 * property to ReadProperty, which reads the path and lets a callback choose how the value is read.
 * The collection property nests the same scheme for its items, writing straight into the caller's
 * list. Inside a property, an unknown name or unexpected tag is not skipped: it ends the reading
 * with an exception.
 */
#include "resources/archive_reader.h"

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/utf8.h"
#include "resources/byte_reader.h"
#include "resources/color_idents.h"
#include "resources/errors.h"
#include "resources/picture_collection.h"
#include "resources/picture_data.h"
#include "resources/stream_format.h"

namespace bb {

namespace {

using files::EqualsIgnoreCase;

// "List.ColorTable" gives two names. An empty path gives one empty name, so callers may use
// path[0] without a test.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> names;
  size_t start = 0;
  for (;;) {
    const size_t dot = path.find('.', start);
    names.push_back(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) return names;
    start = dot + 1;
  }
}

[[noreturn]] void NoSuchProperty(const std::string& name) {
  throw EReadError("Property " + name + " does not exist");
}
// Being [[noreturn]], these helpers let the value readers below end a branch without a return.
[[noreturn]] void InvalidValue() { throw EReadError(kInvalidPropertyValue); }
[[noreturn]] void InvalidPath() { throw EReadError(kInvalidPropertyPath); }

// UTF-16 little-endian to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::span<const uint8_t> bytes) {
  std::string out;
  const size_t units = bytes.size() / 2;
  auto unit = [&](size_t i) { return uint32_t(bytes[2 * i] | (bytes[2 * i + 1] << 8)); };
  for (size_t i = 0; i < units; ++i) {
    const uint32_t u = unit(i);
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 &&
        unit(i + 1) < 0xE000) {
      // Each half carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The
      // extra ++i steps over the second half.
      utf8::Append(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u < 0xE000) {
      utf8::Append(out, 0xFFFD);
    } else {
      utf8::Append(out, u);
    }
  }
  return out;
}

class TArchiveReader {
 public:
  TArchiveReader(std::span<const uint8_t> bytes, TPictureCollection& list)
      : r_(bytes), list_(list) {}

  void Read() {
    // Emptied before the header is checked, so even a rejected archive leaves none of the old
    // items.
    list_.Clear();
    SkipResourceHeader();
    if (r_.String(4) != kFilerSignature) throw EReadError(kInvalidStreamFormat);
    const uint8_t prefix = r_.PeekU8();
    // The prefix byte is optional, hence the peek: without the high bits it is already the length
    // of the class name. A child position is read only to get past it.
    if ((prefix & 0xF0) == 0xF0) {
      r_.U8();
      if (prefix & kFilerFlagChildPos) ReadInteger();
    }
    r_.ShortString();  // the root's class; whatever it says, a collection is what we fill
    const std::string name = r_.ShortString();
    if (!name.empty() && !IsValidIdent(name))
      throw EComponentError("''" + name + "'' is not a valid component name");
    list_.SetRootName(name);
    const std::string owner = name.empty() ? std::string(kRootClassName) : name;
    // A property starts with its name's length byte, so kValueNull in that place ends the list.
    while (r_.PeekU8() != kValueNull)
      ReadProperty(owner, [&](const std::vector<std::string>& path) { ReadRootProperty(path); });
    r_.U8();
    // An archive's root has no child objects; we know no class to make them from.
    if (r_.U8() != kValueNull) throw EReadError(kInvalidStreamFormat);
  }

 private:
  void SkipResourceHeader() {
    // The length test comes first so that fewer than three bytes count as a missing header, not as
    // a stream that ends early.
    if (r_.Remaining() < 3 || r_.U8() != 0xFF || r_.U16() != 10)
      throw EInvalidImage(kInvalidStreamFormat);
    while (r_.U8() != 0) {
    }                // the resource name
    // The stated length is not compared with the data; the end markers alone decide where the
    // stream stops.
    r_.Skip(2 + 4);  // flags, length of the component stream
  }

  // One property: its path, then its value. Any error on the way is reported with the object
  // and the path it happened in.
  template <class Apply>
  void ReadProperty(const std::string& owner, Apply apply) {
    // Declared outside the try so that the handler can name it; still empty when the path itself
    // could not be read. Items are read inside "List", so their message gets two prefixes, the
    // root's outermost.
    std::string path;
    try {
      path = r_.ShortString();
      apply(SplitPath(path));
    } catch (const Exception& error) {
      throw EReadError("Error reading " + owner + "." + path + ": " + error.what());
    }
  }

  void ReadRootProperty(const std::vector<std::string>& path) {
    // The root's one stored property "List" holds the collection; the collection's own stored
    // data is "ColorTable".
    if (!EqualsIgnoreCase(path[0], "List")) NoSuchProperty(path[0]);
    if (path.size() == 1) return ReadCollection();
    if (!EqualsIgnoreCase(path[1], "ColorTable")) NoSuchProperty(path[1]);
    if (path.size() > 2) InvalidPath();  // the colour table is data, no object to go into
    // ReadBinary has already moved r_ past the whole value, so a table longer than ColorTable
    // loses its tail without upsetting what follows. A shorter one fails in Bytes before anything
    // is copied.
    TByteReader table(ReadBinary());
    const auto bytes = table.Bytes(list_.ColorTable.size());
    std::copy(bytes.begin(), bytes.end(), list_.ColorTable.begin());
  }

  void ReadCollection() {
    if (r_.U8() != kValueCollection) InvalidValue();
    // An empty collection leaves the list as it is; one with items replaces those of an earlier
    // "List".
    if (r_.PeekU8() != kValueNull) list_.Clear();
    while (r_.PeekU8() != kValueNull) {
      const uint8_t next = r_.PeekU8();
      // An item may be preceded by an integer, which is read and dropped.
      if (next == kValueInt8 || next == kValueInt16 || next == kValueInt32) ReadInteger();
      // Added before its properties are read, so an item that fails halfway stays in the list with
      // what it got so far.
      TPictureCollectionItem& item = list_.Add();
      if (r_.U8() != kValueList) InvalidValue();
      while (r_.PeekU8() != kValueNull)
        ReadProperty(kItemClassName,
                     [&](const std::vector<std::string>& path) { ReadItemProperty(item, path); });
      r_.U8();
    }
    r_.U8();
  }

  void ReadItemProperty(TPictureCollectionItem& item, const std::vector<std::string>& path) {
    const std::string& first = path[0];
    if (path.size() > 1) {
      if (EqualsIgnoreCase(first, "Picture")) {
        // The picture object stores only its data.
        if (!EqualsIgnoreCase(path[1], "Data")) NoSuchProperty(path[1]);
        if (path.size() > 2) InvalidPath();  // the data holds no object to go into
        const auto data = ReadBinary();
        item.Picture = ReadPictureData(data);
        return;
      }
      // "Name.X" is a known property with nothing inside it, "Foo.X" an unknown one; each gets its
      // own message.
      if (IsItemProperty(first)) InvalidPath();
      NoSuchProperty(first);
    }
    if (EqualsIgnoreCase(first, "Name")) {
      item.SetName(ReadString());
    } else if (EqualsIgnoreCase(first, "PatternHeight")) {
      item.PatternHeight = ReadInteger();
    } else if (EqualsIgnoreCase(first, "PatternWidth")) {
      item.PatternWidth = ReadInteger();
    } else if (EqualsIgnoreCase(first, "SkipHeight")) {
      item.SkipHeight = ReadInteger();
    } else if (EqualsIgnoreCase(first, "SkipWidth")) {
      item.SkipWidth = ReadInteger();
    } else if (EqualsIgnoreCase(first, "SystemMemory")) {
      item.SystemMemory = ReadBoolean();
    } else if (EqualsIgnoreCase(first, "Transparent")) {
      item.Transparent = ReadBoolean();
    } else if (EqualsIgnoreCase(first, "TransparentColor")) {
      item.SetTransparentColor(ReadColor());
    } else if (EqualsIgnoreCase(first, "Picture")) {
      InvalidValue();  // an object is read through its own properties only
    } else {
      NoSuchProperty(first);
    }
  }

  // Keep in step with the names in ReadItemProperty. "Picture" is absent because the caller deals
  // with it first.
  static bool IsItemProperty(const std::string& name) {
    for (const char* known : {"Name", "PatternHeight", "PatternWidth", "SkipHeight", "SkipWidth",
                              "SystemMemory", "Transparent", "TransparentColor"})
      if (EqualsIgnoreCase(name, known)) return true;
    return false;
  }

  // Takes the tag and then as many bytes as it calls for, keeping the sign: kValueInt8 followed by
  // FE is -2.
  int32_t ReadInteger() {
    switch (r_.U8()) {
      case kValueInt8:
        return r_.I8();
      case kValueInt16:
        return r_.I16();
      case kValueInt32:
        return r_.I32();
      default:
        InvalidValue();
    }
  }

  bool ReadBoolean() {
    switch (r_.U8()) {
      case kValueFalse:
        return false;
      case kValueTrue:
        return true;
      case kValueIdent: {
        const std::string ident = r_.ShortString();
        if (EqualsIgnoreCase(ident, "False")) return false;
        if (EqualsIgnoreCase(ident, "True")) return true;
        InvalidValue();
      }
      default:
        InvalidValue();
    }
  }

  TColor ReadColor() {
    // Only peeked, because ReadInteger consumes the tag itself.
    const uint8_t tag = r_.PeekU8();
    if (tag != kValueIdent) return TColor(ReadInteger());
    r_.U8();
    if (const auto color = ColorFromIdent(r_.ShortString())) return *color;
    InvalidValue();
  }

  std::string ReadString() {
    switch (r_.U8()) {
      case kValueString:
        return r_.ShortString();
      case kValueLString:
      case kValueUtf8String:
        // The count is in bytes, and both kinds are taken as they stand, without conversion.
        return r_.String(r_.U32());
      case kValueWString: {
        // Held as size_t so that, where that is 64 bits wide, doubling a count of 2^31 or more
        // does not wrap.
        const size_t units = r_.U32();
        return Utf16ToUtf8(r_.Bytes(units * 2));
      }
      default:
        InvalidValue();
    }
  }

  std::span<const uint8_t> ReadBinary() {
    if (r_.U8() != kValueBinary) InvalidValue();
    return r_.Bytes(r_.U32());
  }

  TByteReader r_;
  TPictureCollection& list_;
};

}  // namespace

void ReadArchive(std::span<const uint8_t> archive, TPictureCollection& list) {
  TArchiveReader(archive, list).Read();
}

}  // namespace bb
