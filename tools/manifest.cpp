/*
 * Turns a manifest's JSON into a TManifest and writes one back as text. ReadManifest gives the
 * path to a reader object, which parses the whole file and then walks the root and its items key
 * by key, sending values through typed getters that check kind and range before converting. A
 * wrong value or an unknown key ends in Fail, whose exception carries the path, so a half-read
 * manifest is never returned. ManifestText goes the other way and writes the full set of item
 * keys, defaults included.
 */
#include "tools/manifest.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "resources/color_idents.h"
#include "tools/commands.h"
#include "tools/file_output.h"

namespace bb::tool {

namespace {

using nlohmann::json;

class TManifestReader {
 public:
  explicit TManifestReader(std::filesystem::path path) : path_(std::move(path)) {}

  // Marked noreturn because Color ends in a call to it instead of a return, and the code after
  // each check relies on it not coming back.
  [[noreturn]] void Fail(const std::string& what) const {
    throw EManifestError(path_.string() + ": " + what);
  }

  TManifest Read() {
    const std::vector<uint8_t> bytes = files::ReadAll(path_, kMaxToolInputBytes);
    json root;
    try {
      // Parser exceptions become EManifestError here; ReadAll stands outside the try, so its own
      // errors pass through unchanged.
      root = json::parse(bytes.begin(), bytes.end());
    } catch (const json::exception& e) {
      Fail(std::string("not valid JSON (") + e.what() + ")");
    }
    if (!root.is_object()) Fail("the manifest must be an object");
    TManifest manifest;
    // A json object keeps its keys sorted, so of several faults the first in key order is
    // reported, not the first in the file.
    for (const auto& [key, value] : root.items()) {
      if (key == "name") {
        manifest.Name = String(value, "\"name\"");
      } else if (key == "items") {
        if (!value.is_array()) Fail("\"items\" must be an array");
        for (size_t i = 0; i < value.size(); ++i) manifest.Items.push_back(Item(value[i], i));
      } else {
        Fail("unknown key \"" + key + "\"");
      }
    }
    return manifest;
  }

 private:
  TManifestItem Item(const json& value, size_t index) {
    const std::string where = "item " + std::to_string(index);
    if (!value.is_object()) Fail(where + " must be an object");
    TManifestItem item;
    for (const auto& [key, field] : value.items()) {
      const std::string what = where + " \"" + key + "\"";
      if (key == "name")
        item.Name = String(field, what);
      else if (key == "file")
        item.File = field.is_null() ? std::nullopt : std::optional(String(field, what));
      else if (key == "patternWidth")
        item.PatternWidth = Int32(field, what);
      else if (key == "patternHeight")
        item.PatternHeight = Int32(field, what);
      else if (key == "skipWidth")
        item.SkipWidth = Int32(field, what);
      else if (key == "skipHeight")
        item.SkipHeight = Int32(field, what);
      else if (key == "transparent")
        item.Transparent = Bool(field, what);
      else if (key == "transparentColor")
        item.TransparentColor = Color(field, what);
      else if (key == "systemMemory")
        item.SystemMemory = Bool(field, what);
      else
        Fail(where + ": unknown key \"" + key + "\"");
    }
    return item;
  }

  std::string String(const json& v, const std::string& what) const {
    if (!v.is_string()) Fail(what + " must be a string");
    return v.get<std::string>();
  }
  int32_t Int32(const json& v, const std::string& what) const {
    // Fractions are refused, and so is 1.0, which the parser stores as a floating-point number.
    if (!v.is_number_integer()) Fail(what + " must be a whole number");
    // The parser stores literals without a minus sign as unsigned. They are compared as uint64_t,
    // since a huge one read as int64_t would turn negative: 2147483647 passes, 2147483648 fails.
    if (v.is_number_unsigned()) {
      if (v.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max()))
        Fail(what + " is out of range");
      return int32_t(v.get<uint64_t>());
    }
    const auto n = v.get<int64_t>();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
      Fail(what + " is out of range");
    return int32_t(n);
  }
  bool Bool(const json& v, const std::string& what) const {
    if (!v.is_boolean()) Fail(what + " must be true or false");
    return v.get<bool>();
  }
  TColor Color(const json& v, const std::string& what) const {
    if (v.is_string()) {
      if (const auto color = ColorFromIdent(v.get<std::string>())) return *color;
      Fail(what + ": unknown colour \"" + v.get<std::string>() + "\"");
    }
    // Has to come before the is_number_integer test, which is true for unsigned values too. Here
    // the full 32 bits are allowed, up to 4294967295.
    if (v.is_number_unsigned()) {
      if (v.get<uint64_t>() > 0xFFFFFFFFull) Fail(what + " is out of range");
      return TColor(v.get<uint64_t>());
    }
    if (v.is_number_integer()) {
      // A negative number is the same 32 bits as stored (-1 is 0xFFFFFFFF).
      const auto n = v.get<int64_t>();
      if (n < std::numeric_limits<int32_t>::min()) Fail(what + " is out of range");
      return TColor(uint32_t(int32_t(n)));
    }
    Fail(what + " must be a number or a colour name");
  }

  std::filesystem::path path_;
};

}  // namespace

TManifest ReadManifest(const std::filesystem::path& path) { return TManifestReader(path).Read(); }

// ordered_json keeps keys in the order they are assigned below, where plain json would sort them.
std::string ManifestText(const TManifest& manifest) {
  using ordered = nlohmann::ordered_json;
  ordered items = ordered::array();
  for (const TManifestItem& item : manifest.Items) {
    ordered entry = ordered::object();
    entry["name"] = item.Name;
    // An item without a picture gets an explicit null, which Item reads back as no file.
    entry["file"] = item.File ? ordered(*item.File) : ordered(nullptr);
    entry["patternWidth"] = item.PatternWidth;
    entry["patternHeight"] = item.PatternHeight;
    entry["skipWidth"] = item.SkipWidth;
    entry["skipHeight"] = item.SkipHeight;
    entry["transparent"] = item.Transparent;
    entry["transparentColor"] = item.TransparentColor;
    entry["systemMemory"] = item.SystemMemory;
    items.push_back(entry);
  }
  ordered root = ordered::object();
  root["name"] = manifest.Name;
  root["items"] = items;
  return root.dump(2) + "\n";
}

}  // namespace bb::tool
