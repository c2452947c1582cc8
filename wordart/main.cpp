// bangbang-wordart LANGUAGE LOCALE_DIR MANIFEST OUT_DIR SVG...: the art's pictures whose words
// the language draws differently, for the build. Each such picture is drawn into
// OUT_DIR/<name>.png (its SVG as drawn beside it, OUT_DIR/<name>.svg), and OUT_DIR/manifest.json
// lists them as MANIFEST lists them, for `bangbang-tool archive pack`. A language that draws
// every word as the original does gets a manifest of no pictures.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/files.h"
#include "texts/translation.h"
#include "wordart/art_document.h"
#include "wordart/errors.h"
#include "wordart/svg_picture.h"
#include "wordart/word_fitting.h"

namespace fs = std::filesystem;

namespace bb {
namespace {

constexpr size_t kMaxManifestBytes = 1 << 20;

void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw EArtWordsError("cannot write " + file.string());
}

// MANIFEST with only the items of the pictures drawn.
nlohmann::ordered_json Manifest(const fs::path& from, const std::set<std::string>& drawn) {
  const std::vector<uint8_t> bytes = files::ReadAll(from, kMaxManifestBytes);
  nlohmann::ordered_json manifest = nlohmann::ordered_json::parse(bytes.begin(), bytes.end());
  nlohmann::ordered_json kept = nlohmann::ordered_json::array();
  for (const auto& item : manifest.at("items"))
    if (drawn.contains(item.at("name").get<std::string>())) kept.push_back(item);
  manifest["items"] = kept;
  return manifest;
}

int Run(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: bangbang-wordart LANGUAGE LOCALE_DIR MANIFEST OUT_DIR SVG...\n";
    return 2;
  }
  const std::string language = argv[1];
  const fs::path out = argv[4];
  UseLanguage(language, argv[2]);
  fs::create_directories(out);
  std::set<std::string> drawn;
  for (int i = 5; i < argc; ++i) {
    TArtDocument document{fs::path(argv[i])};
    if (document.Words().empty() || !TranslateWords(document, UsesLatinFace(language))) continue;
    const std::string svg = document.Text();
    WriteText(out / (document.Name() + ".svg"), svg);
    TSvgPicture(svg, document.DrawnFrom()).WritePng(out / (document.Name() + ".png"));
    drawn.insert(document.Name());
  }
  WriteText(out / "manifest.json", Manifest(argv[3], drawn).dump(2) + "\n");
  return 0;
}

}  // namespace
}  // namespace bb

int main(int argc, char** argv) {
  try {
    return bb::Run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "bangbang-wordart: " << error.what() << "\n";
    return 1;
  }
}
