// bangbang-fuzz-seeds OUT_DIR: writes the fuzzers' seed corpora, one folder per target, from the
// project's own writers and data only: the built archive and level files, the shipped level
// sources, and small archives, pictures and levels made here in every form the readers know.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/replay.h"
#include "app/simulation.h"
#include "net/messages.h"
#include "net/peer_text.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "resources/archive_writer.h"
#include "resources/dib.h"
#include "resources/level_text.h"
#include "resources/map_file.h"
#include "resources/picture_collection.h"
#include "resources/picture_data.h"
#include "resources/zlib_codec.h"
#include "tests/resources/archive_builder.h"

namespace fs = std::filesystem;
using namespace bb;
using test::TBytes;

namespace {

using TBytesList = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// The seed's name becomes its file name, so names must differ within one list or the later seed
// takes the place of the earlier. Files from a former run are not removed here. An empty list
// still makes its folder and reports 0 seeds.
void WriteSeeds(const fs::path& folder, const TBytesList& seeds) {
  fs::create_directories(folder);
  for (const auto& [name, bytes] : seeds) files::WriteAll(folder / name, bytes);
  std::printf("%-12s %zu seeds\n", folder.filename().c_str(), seeds.size());
}

// Copies by iterator, not up to the first 0 byte, so strings with zeros inside keep their full
// length.
std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

// A picture of w x h pixels whose colours run through the picture (distinct enough to show any
// pixel that lands in the wrong place), with at most `colours` different values.
TPicture Gradient(int32_t w, int32_t h, uint32_t colours) {
  TPicture p;
  p.ClassName = "TDIB";
  p.Width = w;
  p.Height = h;
  p.BitCount = 24;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // Pixels are numbered row by row before the remainder is taken: 21 x 9 with 200 colours has
      // only 189 pixels, so no value repeats. The count must not be 0.
      const uint32_t i = uint32_t(y * w + x) % colours;
      // The factor is odd, so different indices below 2^24 stay different after the cut to 24
      // bits. Index 0 gives colour 0, so the first pixel is always 0.
      p.Pixels.push_back((i * 0x3F1D7) & 0xFFFFFF);
    }
  return p;
}

// ---- Pictures: DIBs of every depth and compression, BMP files ----

TBytes Info(int32_t w, int32_t h, uint16_t bits, uint32_t compression = 0, uint32_t used = 0,
            uint32_t sizeImage = 0) {
  return test::InfoHeader(w, h, bits, compression, used, sizeImage);
}

// Each entry takes four bytes, the last one 0. The products wrap to a byte: entry 37 starts with
// 259 - 256 = 3.
void Palette(TBytes& b, int entries) {
  for (int i = 0; i < entries; ++i)
    b.U8(uint8_t(i * 7)).U8(uint8_t(255 - i)).U8(uint8_t(i * 3)).U8(0);
}

// Here h must not be negative: cast to size_t it would become a huge row count. Callers with a
// top-down picture pass the absolute height.
void Rows(TBytes& b, int32_t w, int32_t h, int bits) {
  // DIB rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31)
  // / 32 = 4 words, so 16 bytes for 15 of pixels.
  const size_t stride = (size_t(w) * size_t(bits) + 31) / 32 * 4;
  // As 37 is odd, the byte values repeat only after 256 bytes, so neighbouring rows differ.
  for (size_t i = 0; i < stride * size_t(h); ++i) b.U8(uint8_t(i * 37 + 11));
}

// A negative height marks a top-down DIB. The header keeps the sign, while the pixel rows are
// counted with the absolute value.
std::vector<uint8_t> Dib(int32_t w, int32_t h, uint16_t bits, int paletteEntries) {
  TBytes b = Info(w, h, bits, 0, uint32_t(paletteEntries));
  Palette(b, paletteEntries);
  Rows(b, w, std::abs(h), bits);
  return b.bytes;
}

std::vector<uint8_t> Bitfields(int32_t w, int32_t h, uint16_t bits, uint32_t r, uint32_t g,
                               uint32_t bl) {
  // Compression 3 is BI_BITFIELDS: the three colour masks follow the 40-byte header directly and
  // must come before the pixels.
  TBytes b = Info(w, h, bits, 3);
  b.U32(r).U32(g).U32(bl);
  Rows(b, w, h, bits);
  return b.bytes;
}

// Run-length data that uses every code: runs, literals (odd and even), a move, line ends, the end.
std::vector<uint8_t> Rle(bool fourBit) {
  // The codes are built first because the header's image size field needs their length, 26 bytes.
  // The same bytes serve both depths but split differently, since a literal pixel takes a whole
  // byte at 8 bits and half a byte at 4.
  TBytes codes;
  codes.U8(5).U8(fourBit ? 0x12 : 3);                     // a run
  // At 4 bits the three literals fill only the bytes 1 and 2, so the bytes 3 and 0 are then read
  // as a run of three pixels of colour 0.
  codes.U8(0).U8(3).U8(1).U8(2).U8(3).U8(0);              // three literal pixels, padded
  codes.U8(0).U8(0);                                      // end of line
  codes.U8(0).U8(2).U8(2).U8(1);                          // move right 2, up 1
  // At 4 bits the four literals end after 0x67, which leaves 0x89 0xAB as a run of 137 pixels
  // alternating between colours 10 and 11.
  codes.U8(0).U8(4).U8(0x45).U8(0x67).U8(0x89).U8(0xAB);  // four literals
  codes.U8(200).U8(7);                                    // a run longer than the row
  codes.U8(0).U8(0).U8(0).U8(1);                          // end of line, end of picture
  // The codes start in row 0, the line end and the move lead to row 2, and the last line end
  // reaches row 3, so a height of 4 holds them all. Compression 1 is RLE8 and 2 is RLE4.
  TBytes b = Info(9, 4, fourBit ? 4 : 8, fourBit ? 2 : 1, 16, uint32_t(codes.bytes.size()));
  Palette(b, 16);
  b.Raw(codes.bytes);
  return b.bytes;
}

std::vector<uint8_t> CoreDib() {
  TBytes b;
  // The old 12-byte core header has 16-bit sizes: 5 x 3 pixels, one plane, 4 bits. Its palette
  // entries have three bytes, not four, which is why Palette is not used here.
  b.U32(12).U16(5).U16(3).U16(1).U16(4);
  for (int i = 0; i < 16; ++i) b.U8(uint8_t(i)).U8(uint8_t(16 * i)).U8(uint8_t(255 - i));
  Rows(b, 5, 3, 4);
  return b.bytes;
}

std::vector<uint8_t> BmpFile(const std::vector<uint8_t>& dib, uint32_t bitsOffset) {
  TBytes b;
  // The file header is 14 bytes: the mark, the whole file's size, two reserved 16-bit fields
  // written as one zero, and the offset of the pixels. That offset counts from the start of the
  // file, so callers add 14 to the size of what precedes the pixels.
  b.Chars("BM").U32(uint32_t(14 + dib.size())).U32(0).U32(bitsOffset).Raw(dib);
  return b.bytes;
}

// A BMP file with a 124-byte header holding its masks, as today's tools write them.
std::vector<uint8_t> V5Bmp() {
  TBytes b;
  b.U32(124).U32(4).U32(3).U16(1).U16(32).U32(3).U32(0).U32(0).U32(0).U32(0).U32(0);
  b.U32(0xFF0000).U32(0xFF00).U32(0xFF).U32(0xFF000000);
  // The fields up to here take 40 bytes and the four masks 16, so 68 zero bytes fill the header up
  // to 124. The masks lie inside the header, so the pixels follow it at once.
  for (int i = 0; i < 124 - 56; ++i) b.U8(0);
  Rows(b, 4, 3, 32);
  return BmpFile(b.bytes, 14 + 124);
}

std::vector<uint8_t> DibData(const std::vector<uint8_t>& dib) { return test::DibPictureData(dib); }

std::vector<uint8_t> BitmapData(const std::vector<uint8_t>& bmp) {
  TBytes b;
  // The class name comes first with its length byte, then a 32-bit size, then the BMP file itself.
  // The seed named bitmap-empty is the same form with size 0.
  b.Short("TBitmap").U32(uint32_t(bmp.size())).Raw(bmp);
  return b.bytes;
}

// Literals holding 0 bytes are given with their length, as a plain C string would end at the first
// one: 1 + 7 + 4 = 12 for bitmap-empty. The size must be kept in step when such a literal is
// edited.
TBytesList PictureSeeds() {
  TBytesList seeds = {
      {"dib1", DibData(Dib(13, 5, 1, 2))},
      {"dib4", DibData(Dib(7, 3, 4, 16))},
      {"dib8", DibData(Dib(6, 4, 8, 0))},
      {"dib8-topdown", DibData(Dib(6, -4, 8, 5))},
      {"dib16-555", DibData(Dib(5, 3, 16, 0))},
      {"dib16-565", DibData(Bitfields(5, 3, 16, 0xF800, 0x07E0, 0x1F))},
      {"dib24", DibData(Dib(5, 3, 24, 0))},
      {"dib32", DibData(Bitfields(4, 2, 32, 0xFF0000, 0xFF00, 0xFF))},
      {"rle8", DibData(Rle(false))},
      {"rle4", DibData(Rle(true))},
      {"core", DibData(CoreDib())},
      {"empty-dib", Text(std::string("\x04TDIB", 5))},
      {"bitmap", BitmapData(BmpFile(Dib(3, 2, 24, 0), 14 + 40))},
      {"bitmap-v5", BitmapData(V5Bmp())},
      {"bitmap-empty", Text(std::string("\x07TBitmap\0\0\0\0", 12))},
      {"icon", Text(std::string("\x05TIcon\x01\x02", 8))},
      {"written", WritePictureData(Gradient(21, 9, 200))},
      {"written-24", WritePictureData(Gradient(9, 7, 1000))},
  };
  return seeds;
}

// ---- Archives ----

// Every tag, flag and property form the reader knows, in one small archive.
std::vector<uint8_t> EveryFormArchive() {
  TBytes b;
  b.ResourceHeader("GAMERES").Chars("TPF0").U8(0xF2).Int8(3);  // flags byte with its integer
  b.Short("TPictureCollectionComponent").Short("Images");
  // 256 entries of four bytes each.
  std::vector<uint8_t> table(1024);
  for (size_t i = 0; i < table.size(); ++i) table[i] = uint8_t(i * 5);
  b.Prop("List.ColorTable").Binary(table);
  b.Prop("List").CollectionBegin();
  // An integer before an item is optional in this format. The items here come with a 16-bit one,
  // with a 32-bit one and with none.
  b.Int16(0).ItemBegin();
  b.Prop("Name").Str("tile").Prop("PatternHeight").Int8(2).Prop("PatternWidth").Int16(3);
  b.Prop("Picture.Data").Binary(DibData(Dib(12, 4, 8, 16)));
  b.Prop("SkipHeight").Int32(1).Prop("SkipWidth").Int8(-1);
  b.Prop("SystemMemory").True().Prop("Transparent").Ident("False");
  b.Prop("TransparentColor").Ident("clFuchsia").End();
  // Property names are spelt in other letter cases from here on, and the flags come both as
  // boolean tokens and as the identifiers False and true.
  b.ItemBegin().Prop("name").LongStr("Box").Prop("transparent").False();
  b.Prop("TRANSPARENTCOLOR").Int32(0x00FF00).Prop("Picture.Data").Binary(DibData(Rle(true))).End();
  // The 7 is not this item's place in the list, which is 2 counted from 0.
  b.Int32(7).ItemBegin().Prop("Name").WideStr(u"\u7830\u7830").Prop("SystemMemory").Ident("true");
  b.Prop("Picture.Data").Binary(BitmapData(V5Bmp())).End();
  // This name and the next differ only in letter case. ArchiveOneInput demands that FindImage
  // return the last of such items, here the one without a picture.
  b.ItemBegin().Prop("Name").Utf8Str("P").Prop("Picture.Data").Binary(DibData(CoreDib())).End();
  b.ItemBegin().Prop("Name").Str("p").Prop("TransparentColor").Int16(-1).End();
  // Closes the collection, then the component's property list, then its empty list of children.
  // The items have closed themselves.
  b.End().End().End();
  return b.bytes;
}

// Appends to the list without clearing it and returns the same list, so that the call can stand
// inside WriteArchive's argument.
TPictureCollection& Fill(TPictureCollection& list) {
  struct TPictureShape {
    const char* Name;
    int32_t W, H, PatternW, PatternH, SkipW, SkipH;
    uint32_t Colours;
  };
  // The shapes cover patterns that divide the picture evenly (80 x 40 into two of 40 x 40),
  // patterns that leave a rest, pattern size 0, a negative skip, and two names equal but for
  // letter case.
  const TPictureShape shapes[] = {
      {"tile", 80, 40, 40, 40, 0, 0, 4}, {"box", 40, 48, 20, 24, 0, 0, 30},
      {"odd", 17, 9, 5, 4, 1, 2, 300},   {"whole", 6, 6, 0, 0, 0, 0, 2},
      {"Box", 8, 8, 3, 3, -1, 7, 9},
  };
  for (const TPictureShape& s : shapes) {
    TPictureCollectionItem& item = list.Add();
    item.SetName(s.Name);
    item.Picture = Gradient(s.W, s.H, s.Colours);
    item.PatternWidth = s.PatternW;
    item.PatternHeight = s.PatternH;
    item.SkipWidth = s.SkipW;
    item.SkipHeight = s.SkipH;
    // Needs at least one pixel, so no shape in the table may have a width or height of 0.
    item.SetTransparentColor(item.Picture.Pixels[0]);
  }
  // Reaches the branch of the round-trip check where a picture is empty on both sides.
  list.Add().SetName("no picture");
  return list;
}

TBytesList ArchiveSeeds(const fs::path& builtArchive) {
  TPictureCollection list;
  TBytesList seeds = {
      {"every-form", EveryFormArchive()},
      {"written", WriteArchive(Fill(list))},
      {"empty-list", test::Archive([](TBytes&) {})},
      {"one-solid", test::Archive([](TBytes& b) {
         b.ItemBegin().Prop("Name").Str("x").Prop("Picture.Data");
         b.Binary(test::DibPictureData(test::SolidDib8(3, 2, {0xFF00FF, 0x123456}))).End();
       })},
  };
  // The built archive is optional, so the tool also works before it exists. It is inflated here
  // because the archive target hands its input straight to LoadArchive; the packed form goes to
  // the inflate seeds.
  if (files::Exists(builtArchive))
    seeds.push_back(
        {"gameRes", Inflate(files::ReadAll(builtArchive, kPackedFileLimits.FileBytes))});
  return seeds;
}

// ---- Levels ----

struct TLevelSource {
  std::string Name;
  std::string Text;
};

std::vector<TLevelSource> ShippedLevels(const fs::path& folder) {
  std::vector<TLevelSource> levels;
  for (const auto& entry : fs::directory_iterator(folder)) {
    // CMakeLists.txt has the same extension as the levels. Taken as one, it would reach
    // ParseLevelText in MapSeeds, where an error ends the whole run.
    if (entry.path().extension() != ".txt" || entry.path().filename() == "CMakeLists.txt") continue;
    const std::vector<uint8_t> bytes = files::ReadAll(entry.path(), kPackedFileLimits.FileBytes);
    levels.push_back({entry.path().stem().string(), std::string(bytes.begin(), bytes.end())});
  }
  return levels;
}

// Keys for a few hundred frames: both players walk about, lay bombs and wait for them.
std::vector<uint8_t> KeyScript() {
  // Two bytes per frame, player one's first, so 600 frames give 1200 bytes. The low four bits are
  // the directions and 16 is the bomb.
  std::vector<uint8_t> keys;
  const uint8_t moves[] = {1, 2, 4, 8};
  for (int f = 0; f < 600; ++f) {
    // The direction changes every 40 frames and a bomb key falls on frames 0, 97, 194 and so on.
    // Player two turns every 30 frames and starts two directions further, so the two do not move
    // in step.
    const uint8_t one = uint8_t(moves[(f / 40) % 4] | (f % 97 == 0 ? 16 : 0));
    const uint8_t two = uint8_t(moves[(f / 30 + 2) % 4] | (f % 131 == 5 ? 16 : 0));
    // The lag bits lie above the five key bits, so they can be added without changing a key: frame
    // 0 has 1 | 16 = 0x11 and is stored as 0x71.
    keys.push_back(f % 50 == 0 ? uint8_t(one | 0x60) : one);  // now and then a lag of 4
    keys.push_back(two);
  }
  return keys;
}

// Odd levels: values the editor never makes but a file can hold.
TLevel OddLevel() {
  TLevel level;
  int32_t n = 0;
  for (auto& column : level.Grid)
    for (TMapCell& cell : column) {
      // Runs from -2 to 4. The remainders in this loop have different divisors, so the fields fall
      // together in many combinations.
      cell.Ground = (n % 7) - 2;
      // Each eleventh cell gets 5; the others run from -3 to 9, so negative values occur here too.
      cell.Obstacle = n % 11 == 0 ? 5 : (n % 13) - 3;
      cell.Pushable = uint8_t(n % 3 == 0);
      cell.Breakable = uint8_t(n % 2 == 0 ? 1 : 0);
      // Only multiples of 17 carry a value, their own number; cell 0 therefore stays 0.
      cell.Reserved = uint16_t(n % 17 == 0 ? n : 0);
      ++n;
    }
  // One start has a negative coordinate, the other one far beyond an 800 x 600 surface.
  level.Start = {TPoint{-30, 555}, TPoint{100000, 7}};
  return level;
}

TBytesList MapSeeds(const std::vector<TLevelSource>& levels) {
  TBytesList seeds;
  const std::vector<uint8_t> keys = KeyScript();
  for (const TLevelSource& source : levels) {
    const TLevel level = ParseLevelText(source.Text);
    std::vector<uint8_t> bytes = SerializeMap(level.Grid, level.Start);
    seeds.push_back({source.Name, bytes});
    // The list holds its own copy of the bare map, so the keys appended here reach only the played
    // seed.
    bytes.insert(bytes.end(), keys.begin(), keys.end());
    seeds.push_back({source.Name + "-played", bytes});
    if (level.Seats() == 4) {
      // The same level for four: the flag byte, the starts of players three and four, and the
      // keys with two idle seats beside them.
      std::vector<uint8_t> four = SerializeLevel(level);
      // The flag byte goes in right after the first kMapFileBytes bytes and pushes the rest of the
      // level back. The serialized level must be at least that long, or the insert position is
      // invalid.
      four.insert(four.begin() + long(kMapFileBytes), 0x80);
      // Takes one frame's pair of keys at a time and writes four bytes for it, so 600 frames
      // become 2400 bytes. The bound k + 1 keeps an odd last byte from being read past.
      for (size_t k = 0; k + 1 < keys.size(); k += 2)
        four.insert(four.end(), {keys[k], keys[k + 1], 0, 0});
      seeds.push_back({source.Name + "-four-played", four});
    }
  }
  const TLevel odd = OddLevel();
  std::vector<uint8_t> bytes = SerializeMap(odd.Grid, odd.Start);
  bytes.insert(bytes.end(), keys.begin(), keys.end());
  seeds.push_back({"odd-played", bytes});
  // Cuts the odd level off after its grid, so that neither starts nor keys follow.
  seeds.push_back(
      {"grid-only", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(kMapGridBytes))});
  seeds.push_back({"empty", {}});
  return seeds;
}

TBytesList LevelTextSeeds(const std::vector<TLevelSource>& levels) {
  TBytesList seeds;
  for (const TLevelSource& source : levels) seeds.push_back({source.Name, Text(source.Text)});
  const TLevel odd = OddLevel();
  seeds.push_back({"odd", Text(LevelToText(odd.Grid, odd.Start))});
  return seeds;
}

// The game's own effect and music sources.
TBytesList SoundSourceSeeds(const fs::path& assets) {
  // The folder name is put before each file name, so a sound and a piece of music with the same
  // file name do not collide.
  TBytesList seeds;
  for (const char* folder : {"sounds", "music"})
    for (const std::string& file : files::ListFiles(assets / folder, ".txt"))
      seeds.push_back({std::string(folder) + "-" + file,
                       files::ReadAll(assets / folder / file, kPackedFileLimits.FileBytes)});
  return seeds;
}

TBytesList InflateSeeds(const fs::path& binaryDir) {
  // The sizes lie on both sides of InflateOneInput's small cap of 4096 bytes: 8 bytes fit, 100000
  // zeros do not, though they pack into a small seed.
  TBytesList seeds = {
      {"empty", {}},
      {"short", Deflate(Text("BangBang"))},
      {"zeros", Deflate(std::vector<uint8_t>(100000, 0))},
      {"dictionary", {0x78, 0xBB, 0x00, 0x00, 0x00, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}},
  };
  const fs::path archive = binaryDir / "Data" / "gameRes.Dat";
  if (files::Exists(archive))
    seeds.push_back({"gameRes", files::ReadAll(archive, kPackedFileLimits.FileBytes)});
  // Built level files are read as they are, still packed, since this target does the inflating.
  for (const std::string& name : ListMapNames(binaryDir))
    seeds.push_back({name, files::ReadAll(MapFolder(binaryDir) / (name + kMapExtension),
                                          kPackedFileLimits.FileBytes)});
  return seeds;
}

// ---- Input scripts and replays ----

const char* kScripts[][2] = {
    {"walk-and-bomb",
     "# player one walks right and lays a bomb, player two waits\n"
     "0 down G\n40 up G\n41 down A\n42 up A\n50 down Up\n70 up Up\n"
     "80 down Slash\n81 up slash\n300 down KP8\n301 up kp8\n"},
    {"every-key-form",
     "5 down F1\n5 up VK186\n  7\tDOWN\tleft  # comment\n\n9 up Return\n10 down Escape\n"},
};

TBytesList SimScriptSeeds() {
  TBytesList seeds;
  for (const auto& script : kScripts) seeds.push_back({script[0], Text(script[1])});
  return seeds;
}

// A short recorded match of the real game on the first shipped level.
TBytesList ReplaySeeds(const fs::path& binaryDir) {
  TBytesList seeds;
  const std::vector<std::string> levels = ListMapNames(binaryDir);
  // Playing a match needs a built level and the archive. Without them the list stays empty and the
  // other targets still get their seeds.
  if (levels.empty() || !files::Exists(binaryDir / "Data" / "gameRes.Dat")) return seeds;
  TSimSetup setup;
  setup.Game.DataDir = binaryDir;
  setup.Level = levels.front();
  // A name outside ASCII and one with quotation marks and a space, both of which the replay's text
  // form has to carry.
  setup.Name1 = "甲";
  setup.Name2 = "Bo \"B\"";
  setup.Record = true;
  TSimulation sim(setup, ParseInputScript(kScripts[0][1], "seed"));
  // Stops after 120 frames, or earlier when PlayFrame returns false.
  for (int f = 0; f < 120 && sim.PlayFrame(); ++f) {
  }
  TReplay replay = sim.Recording();
  seeds.push_back({"recorded", Text(FormatReplay(replay))});
  replay.Rolls = {0, 3, -1};
  // Only ever shortens: with 120 frames 5 remain, with 3 all 3 do. An empty recording stays empty,
  // hence the checks before each use of Frames[0].
  replay.Frames.resize(std::min<size_t>(replay.Frames.size(), 5));
  if (!replay.Frames.empty()) {
    replay.Frames[0].Mouse = TPoint{12, -3};
    replay.Frames[0].Lag = 4;
    replay.Frames[0].ElapsedMs = 70;
    replay.Frames[0].Commands = {TPlayerCommand{true, false, false, true, true}, TPlayerCommand{}};
    replay.Frames[0].FormKeys = {vk::Return};
  }
  seeds.push_back({"edited", Text(FormatReplay(replay))});
  // Four seats: their count, the extra starts and a column each.
  TReplay seats = replay;
  // The four seats are set on a copy, so that replay still has its two seats for the first-version
  // seed below.
  seats.Version = kReplaySeatsVersion;
  seats.Seats = 4;
  seats.MoreStarts = {TPoint{0, 480}, TPoint{560, 0}};
  if (!seats.Frames.empty())
    seats.Frames[0].Commands = {TPlayerCommand{}, TPlayerCommand{},
                                TPlayerCommand{true, false, false, false, true},
                                TPlayerCommand{false, true, false, false, false}};
  seeds.push_back({"four-seats", Text(FormatReplay(seats))});
  // The first version, which kept keys and controllers.
  replay.Version = 1;
  if (!replay.Frames.empty()) {
    replay.Frames[0].Keys = {vk::Up, vk::Letter('A')};
    replay.Frames[0].Controllers = {TControllerState{true, false, false, true, true}};
  }
  seeds.push_back({"first-version", Text(FormatReplay(replay))});
  return seeds;
}

}  // namespace

// ---- Network packets: each message alone, and conversations cut as the target cuts them ----

void AppendPacket(std::vector<uint8_t>& out, const std::vector<uint8_t>& packet) {
  // The length byte and the number of bytes copied must use the same limit, or a reader would look
  // for the next packet in the wrong place. A packet of 300 bytes is stored as 255 and its first
  // 255 bytes.
  out.push_back(uint8_t(std::min<size_t>(packet.size(), 255)));
  out.insert(out.end(), packet.begin(),
             packet.begin() + std::ptrdiff_t(std::min<size_t>(packet.size(), 255)));
}

net::TInputMessage InputSeed(uint32_t sequence, uint32_t first, uint32_t count) {
  net::TInputMessage m;
  m.Sequence = sequence;
  // The comparison keeps the unsigned subtraction from wrapping: first 0 and count 5 give 3, while
  // a sum of 2 or less gives 0. The acknowledgement below is guarded the same way.
  m.SenderTick = first + count > 2 ? first + count - 2 : 0;
  m.Ack = sequence > 2 ? sequence - 2 : 0;
  m.FirstTick = first;
  // A command depends only on its tick, so packets that repeat a tick agree on it: tick 3 is 21 in
  // each. The remainder keeps the value within five bits.
  for (uint32_t i = 0; i < count; ++i) m.Commands.push_back(uint8_t((first + i) * 7 % 32));
  m.Lead = int8_t(sequence % 5) - 2;
  m.Stamp = sequence * 16;
  // For sequence 1 the echo stamp, 16 - 20, wraps round to a huge number, but no echo is flagged
  // there. From sequence 2 on it is positive, starting with 12.
  m.HasEcho = sequence > 1;
  m.EchoStamp = sequence * 16 - 20;
  m.EchoHoldMs = 3;
  m.HasChecksum = sequence % 3 == 0;
  m.ChecksumTick = first;
  m.Checksum = 0x1234 + sequence;
  return m;
}

TBytesList PacketSeeds() {
  const std::vector<uint8_t> level = {'B', 'B', 'M', 'A', 'P', 1, 2, 3};
  // The hash and the size are taken from the same bytes that the level message carries, so the two
  // agree within the handshake.
  const net::TWelcomeMessage welcome{
      net::kProtocolVersion,  "1.0.0", "Ann", "Classic", net::Fnv1a64(level),
      uint32_t(level.size()), 42,      1000};
  TBytesList seeds = {
      {"hello", net::EncodeMessage(net::THelloMessage{net::kProtocolVersion, "1.0.0", "Bob"})},
      {"welcome", net::EncodeMessage(welcome)},
      {"level", net::EncodeMessage(net::TLevelDataMessage{level})},
      {"bye", net::EncodeMessage(net::TByeMessage{"finished"})},
      {"input", net::EncodeMessage(InputSeed(3, 0, 5))},
  };
  // The host's side of a handshake, the level sent.
  std::vector<uint8_t> handshake;
  AppendPacket(handshake, net::EncodeMessage(welcome));
  AppendPacket(handshake, net::EncodeMessage(net::TLevelDataMessage{level}));
  AppendPacket(handshake, net::EncodeMessage(net::TStartMessage{}));
  seeds.emplace_back("handshake", handshake);
  // A stream of play, each packet repeating what is not yet acknowledged.
  std::vector<uint8_t> play;
  // The first tick rises once in three packets while the count varies from 3 to 6, so the ranges
  // overlap: packet 2 holds ticks 0 to 4, packet 3 holds 1 to 6 and packet 4 only 1 to 3.
  for (uint32_t seq = 1; seq <= 12; ++seq)
    AppendPacket(play, net::EncodeMessage(InputSeed(seq, seq / 3, 3 + seq % 4)));
  seeds.emplace_back("play", play);
  // Three machines: a welcome of their seats, the roster, and play from the two other sides in
  // turn (seats 1 and 2), one of them leaving and the other telling what it held.
  net::TWelcomeMessage three = welcome;
  // Three owners make three seats, so the lists of kinds has three entries and one more start is
  // given beyond the usual two.
  three.Owners = {net::kHostOwner, 1, 2};
  three.Kinds = {"", "", ""};
  three.MoreStarts = {{0, 480}};
  three.JoinIndex = 2;
  seeds.emplace_back("welcome-three", net::EncodeMessage(three));
  seeds.emplace_back("roster", net::EncodeMessage(net::TRosterMessage{
                                   7, {{1, "Ann", "127.0.0.1", 4000}, {2, "Bob", "", 0}}}));
  std::vector<uint8_t> mesh;
  for (uint32_t seq = 1; seq <= 12; ++seq) {
    net::TInputMessage m = InputSeed(seq, seq / 3, 3 + seq % 4);
    // One bit per seat: odd sequences come from seat 1 and even ones from seat 2, so each side's
    // own sequence numbers rise by 2.
    m.Seats = uint8_t(seq % 2 == 1 ? 0b010 : 0b100);
    AppendPacket(mesh, net::EncodeMessage(m));
  }
  AppendPacket(mesh, net::EncodeMessage(net::TGoodbyeMessage{net::TGoodbyeReason::Left, 0}));
  AppendPacket(mesh, net::EncodeMessage(net::TSeatsLeftMessage{0b010, 5, 2, {1, 2, 3}}));
  seeds.emplace_back("mesh", mesh);
  return seeds;
}

int main(int argc, char** argv) {
  // A wrong call ends with 2 and a failure while making seeds with 1, so a build step can tell
  // them apart.
  if (argc != 2) {
    std::fprintf(stderr, "usage: bangbang-fuzz-seeds OUT_DIR\n");
    return 2;
  }
  try {
    const fs::path out = argv[1];
    const fs::path binaryDir = BB_BINARY_DIR;
    // Read once and shared by the map and level text seeds. A missing folder throws here, before
    // anything is written.
    const auto levels = ShippedLevels(fs::path(BB_SOURCE_DIR) / "assets" / "maps");
    // The folders are written one after another, so an error in a later one leaves the earlier
    // ones in place.
    WriteSeeds(out / "inflate", InflateSeeds(binaryDir));
    WriteSeeds(out / "archive", ArchiveSeeds(binaryDir / "Data" / "gameRes.Dat"));
    WriteSeeds(out / "picture", PictureSeeds());
    WriteSeeds(out / "map", MapSeeds(levels));
    WriteSeeds(out / "level_text", LevelTextSeeds(levels));
    WriteSeeds(out / "sound_source", SoundSourceSeeds(fs::path(BB_SOURCE_DIR) / "assets"));
    WriteSeeds(out / "sim_script", SimScriptSeeds());
    WriteSeeds(out / "replay", ReplaySeeds(binaryDir));
    WriteSeeds(out / "packet", PacketSeeds());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bangbang-fuzz-seeds: %s\n", error.what());
    return 1;
  }
  return 0;
}
