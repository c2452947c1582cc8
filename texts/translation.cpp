#include "texts/translation.h"

#include <libintl.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdlib>
#include <system_error>

#include "texts/texts.h"

// glibc's counter of catalogue changes: raising it makes gettext look every text up again (the
// GNU gettext manual's way of switching languages while a program runs).
extern "C" int _nl_msg_cat_cntr;

namespace bb {
namespace {

// More folders than this in a locale folder are not looked through (it is not ours alone).
constexpr size_t kMaxLocaleEntries = 4096;

std::string& Current() {
  static std::string language;
  return language;
}

std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

bool& FollowsLocale() {
  static bool follows = true;
  return follows;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Tells gettext that the catalogue to read is language's.
void PointGettextAt(const std::string& language) {
  setenv("LANGUAGE", language.c_str(), 1);
  ++_nl_msg_cat_cntr;
}

// The translation of original under context in the catalogue gettext reads now; empty when it
// has none.
std::string_view LookUp(std::string_view context, std::string_view original) {
  // A text with a context is looked up as "context\4text" (what pgettext does).
  std::string key(context);
  key += '\4';
  key += original;
  const char* translated = dgettext(kTextDomain, key.c_str());
  return translated == key.c_str() ? std::string_view() : std::string_view(translated);
}

std::string_view LookUp(TTextId id) { return LookUp(TextContext(id), OriginalText(id)); }

// Every text in the language shown now; an empty one shows the original.
std::array<std::string_view, size_t(TTextId::Count)>& Shown() {
  static std::array<std::string_view, size_t(TTextId::Count)> texts{};
  return texts;
}

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// gettext reads LANGUAGE only where the messages' locale is not C; C.UTF-8 is built into the C
// library, so a machine without the player's locale still shows the catalogue.
void LetGettextReadLanguage() {
  const char* now = std::setlocale(LC_MESSAGES, nullptr);
  const std::string_view name = now ? now : "C";
  if (name != "C" && name != "POSIX") return;
  if (!std::setlocale(LC_MESSAGES, "C.UTF-8"))
    throw ETranslationError("the C.UTF-8 locale is missing, so no catalogue can be shown");
}

}  // namespace

std::filesystem::path FindLocaleDir(const std::filesystem::path& programDir) {
  std::error_code error;
  if (std::filesystem::is_directory(programDir / "locale", error)) return programDir / "locale";
  return programDir / ".." / "share" / "locale";
}

bool IsLanguageName(std::string_view name) {
  size_t at = 0;
  while (at < name.size() && IsLower(name[at])) ++at;
  if (at < 2 || at > 3) return false;
  if (at < name.size() && name[at] == '_') {
    if (at + 3 > name.size() || !IsUpper(name[at + 1]) || !IsUpper(name[at + 2])) return false;
    at += 3;
  }
  if (at < name.size() && name[at] == '@') {
    const size_t begin = ++at;
    while (at < name.size() && IsLower(name[at])) ++at;
    if (at == begin || at - begin > 16) return false;
  }
  return at == name.size();
}

std::filesystem::path CatalogueFile(const std::filesystem::path& localeDir,
                                    std::string_view language) {
  return localeDir / std::string(language) / "LC_MESSAGES" / (std::string(kTextDomain) + ".mo");
}

std::vector<std::string> InstalledLanguages(const std::filesystem::path& localeDir) {
  std::vector<std::string> found;
  std::error_code error;
  std::filesystem::directory_iterator entries(localeDir, error);
  size_t seen = 0;
  for (; !error && entries != std::filesystem::directory_iterator() && seen < kMaxLocaleEntries;
       entries.increment(error), ++seen) {
    const std::string name = entries->path().filename().string();
    std::error_code fileError;
    if (IsLanguageName(name) &&
        std::filesystem::is_regular_file(CatalogueFile(localeDir, name), fileError))
      found.push_back(name);
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string AutoLanguage(const std::function<std::string(const char*)>& getEnv,
                         std::span<const std::string> installed) {
  std::string locale;
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = getEnv(variable);
    if (!locale.empty()) break;
  }
  if (locale == "C" || locale == "POSIX") return "";
  // The candidates in order: LANGUAGE's entries, then the locale itself.
  std::vector<std::string> candidates;
  const std::string list = getEnv("LANGUAGE");
  for (size_t begin = 0; begin <= list.size();) {
    const size_t end = std::min(list.find(':', begin), list.size());
    if (end > begin) candidates.push_back(list.substr(begin, end - begin));
    begin = end + 1;
  }
  candidates.push_back(locale);
  const auto isInstalled = [&](const std::string& name) {
    return std::find(installed.begin(), installed.end(), name) != installed.end();
  };
  for (const std::string& candidate : candidates) {
    // "ll_CC.codeset@modifier": the codeset says nothing of the language.
    const size_t at = candidate.find('@');
    const std::string modifier = at == candidate.npos ? "" : candidate.substr(at);
    std::string name = candidate.substr(0, std::min(candidate.find('.'), candidate.find('@')));
    if (name == "C" || name == "POSIX") return "";
    for (const std::string& tried : {name + modifier, name}) {
      if (IsLanguageName(tried) && isInstalled(tried)) return tried;
    }
    const std::string language = name.substr(0, name.find('_'));
    for (const std::string& tried : {language + modifier, language}) {
      if (IsLanguageName(tried) && isInstalled(tried)) return tried;
    }
  }
  return "";
}

void UseLanguage(const std::string& language, const std::filesystem::path& localeDir) {
  if (language.empty()) {
    Shown().fill({});
    Current().clear();
    return;
  }
  if (!IsLanguageName(language))
    throw ETranslationError("\"" + language + "\" is not the name of a language");
  std::error_code error;
  const std::filesystem::path file = CatalogueFile(localeDir, language);
  if (!std::filesystem::is_regular_file(file, error))
    throw ETranslationError("there is no catalogue of \"" + language + "\" (" + file.string() +
                            ")");
  LetGettextReadLanguage();
  if (!bindtextdomain(kTextDomain, localeDir.c_str()) ||
      !bind_textdomain_codeset(kTextDomain, "UTF-8"))
    throw ETranslationError("gettext cannot use the folder " + localeDir.string());
  PointGettextAt(language);
  std::array<std::string_view, size_t(TTextId::Count)> texts{};
  for (size_t index = 0; index < texts.size(); ++index) texts[index] = LookUp(TTextId(index));
  Shown() = texts;
  Current() = language;
}

bool UsesLatinFace(std::string_view language) {
  return !language.empty() && !language.starts_with("zh");
}

const std::string& CurrentLanguage() { return Current(); }

void SetLocaleDir(const std::filesystem::path& dir, TLocaleUse use) {
  Folder() = dir;
  FollowsLocale() = use == TLocaleUse::FollowLocale;
}

const std::filesystem::path& LocaleDir() { return Folder(); }

std::string LanguageOfSetting(std::string_view setting) {
  const std::vector<std::string> installed = InstalledLanguages(LocaleDir());
  if (std::find(installed.begin(), installed.end(), setting) != installed.end())
    return std::string(setting);
  if (!FollowsLocale()) return "";
  return AutoLanguage(Environment, installed);
}

std::vector<TLanguageChoice> LanguageChoices() {
  std::vector<TLanguageChoice> choices{{std::string(kAutoLanguage), ""}};
  const std::vector<std::string> installed = InstalledLanguages(LocaleDir());
  if (installed.empty()) return choices;
  try {
    LetGettextReadLanguage();
  } catch (const ETranslationError&) {
    return choices;  // no catalogue can be read, so none can be chosen
  }
  if (!bindtextdomain(kTextDomain, LocaleDir().c_str()) ||
      !bind_textdomain_codeset(kTextDomain, "UTF-8"))
    return choices;
  for (const std::string& language : installed) {
    PointGettextAt(language);
    const std::string_view name = LookUp(TTextId::LanguageName);
    choices.push_back({language, name.empty() ? language : std::string(name)});
  }
  // Back to the catalogue shown (its texts are already looked up; this is for the next lookup).
  if (!Current().empty()) PointGettextAt(Current());
  return choices;
}

std::string_view TranslatedText(size_t index, std::string_view original) {
  const auto& shown = Shown();
  return index < shown.size() && !shown[index].empty() ? shown[index] : original;
}

std::string TranslatedWord(std::string_view context, std::string_view original) {
  if (Current().empty()) return std::string(original);
  const std::string_view translated = LookUp(context, original);
  return std::string(translated.empty() ? original : translated);
}

}  // namespace bb
