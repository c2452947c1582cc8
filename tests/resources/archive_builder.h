#pragma once
// Hand-built archive bytes for the reader tests: a resource header, the component stream and
// its values, spelt out byte by byte so that malformed archives are as easy to make as good ones.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace bb::test {

class TBytes {
 public:
  std::vector<uint8_t> bytes;

  TBytes& U8(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  TBytes& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
  TBytes& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
  TBytes& Raw(const std::vector<uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  TBytes& Chars(const std::string& s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  TBytes& Short(const std::string& s) { return U8(uint8_t(s.size())).Chars(s); }

  // Values with their tags.
  TBytes& Int8(int8_t v) { return U8(2).U8(uint8_t(v)); }
  TBytes& Int16(int16_t v) { return U8(3).U16(uint16_t(v)); }
  TBytes& Int32(int32_t v) { return U8(4).U32(uint32_t(v)); }
  TBytes& Str(const std::string& s) { return U8(6).Short(s); }
  TBytes& Ident(const std::string& s) { return U8(7).Short(s); }
  TBytes& False() { return U8(8); }
  TBytes& True() { return U8(9); }
  TBytes& Binary(const std::vector<uint8_t>& data) {
    return U8(10).U32(uint32_t(data.size())).Raw(data);
  }
  TBytes& LongStr(const std::string& s) { return U8(12).U32(uint32_t(s.size())).Chars(s); }
  TBytes& WideStr(const std::u16string& s) {
    U8(18).U32(uint32_t(s.size()));
    for (char16_t c : s) U16(uint16_t(c));
    return *this;
  }
  TBytes& Utf8Str(const std::string& s) { return U8(20).U32(uint32_t(s.size())).Chars(s); }

  // A property: its path, then (by the caller) its value.
  TBytes& Prop(const std::string& path) { return Short(path); }
  TBytes& End() { return U8(0); }
  TBytes& ItemBegin() { return U8(1); }
  TBytes& CollectionBegin() { return U8(14); }

  // The resource header as the writers put it.
  TBytes& ResourceHeader(const std::string& resourceName = "TPICTURECOLLECTIONCOMPONENT") {
    return U8(0xFF).U16(10).Chars(resourceName).U8(0).U16(0x1030).U32(0);
  }
  // "TPF0", the root's class and name: the start of the component stream.
  TBytes& RootStart(const std::string& name = "") {
    return Chars("TPF0").Short("TPictureCollectionComponent").Short(name);
  }
};

// A whole archive: header, root, "List" holding the items that `items` adds, and the ends.
template <class Items>
std::vector<uint8_t> Archive(Items items, const std::string& rootName = "") {
  TBytes b;
  b.ResourceHeader().RootStart(rootName).Prop("List").CollectionBegin();
  items(b);
  b.End().End().End();  // collection, root properties, child objects
  return b.bytes;
}

// "Picture.Data" of a "TDIB" picture.
inline std::vector<uint8_t> DibPictureData(const std::vector<uint8_t>& dib) {
  TBytes b;
  b.Short("TDIB").Raw(dib);
  return b.bytes;
}

// A 40-byte info header.
inline TBytes InfoHeader(int32_t width, int32_t height, uint16_t bits, uint32_t compression = 0,
                         uint32_t colorsUsed = 0, uint32_t sizeImage = 0) {
  TBytes b;
  b.U32(40).U32(uint32_t(width)).U32(uint32_t(height)).U16(1).U16(bits).U32(compression);
  b.U32(sizeImage).U32(0).U32(0).U32(colorsUsed).U32(0);
  return b;
}

// A small 8-bit DIB: width x height pixels all of palette index 0, the palette given as
// 0x00RRGGBB colours.
inline std::vector<uint8_t> SolidDib8(int32_t width, int32_t height,
                                      std::initializer_list<uint32_t> palette) {
  TBytes b = InfoHeader(width, height, 8, 0, uint32_t(palette.size()));
  for (uint32_t c : palette) b.U8(uint8_t(c)).U8(uint8_t(c >> 8)).U8(uint8_t(c >> 16)).U8(0);
  const size_t stride = (size_t(width) + 3) & ~size_t(3);
  for (size_t i = 0; i < stride * size_t(height); ++i) b.U8(0);
  return b.bytes;
}

}  // namespace bb::test
