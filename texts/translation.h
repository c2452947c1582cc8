#pragma once
// Which catalogue the texts are shown from: none, which shows the game's own Chinese exactly as
// the original does, or one GNU gettext catalogue (<localeDir>/<language>/LC_MESSAGES/
// bangbang.mo) read through the C library's gettext. Only the main thread switches catalogues.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bb {

// The gettext domain: the name of the game's catalogues.
inline constexpr const char* kTextDomain = "bangbang";

// A language that cannot be used: not a catalogue's name, or no such catalogue installed.
class ETranslationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The catalogues of a program in programDir: programDir/locale in a build tree, else
// programDir/../share/locale (an installed copy).
std::filesystem::path FindLocaleDir(const std::filesystem::path& programDir);

// The language setting that follows the locale.
inline constexpr std::string_view kAutoLanguage = "auto";

// A catalogue's name: "en", "zh_CN", "sr@latin" (two or three small letters, an optional "_"
// and two capitals, an optional "@" and small letters), nothing that could name another path.
bool IsLanguageName(std::string_view name);

// The catalogue of language in localeDir, whether it is installed or not.
std::filesystem::path CatalogueFile(const std::filesystem::path& localeDir,
                                    std::string_view language);

// The languages with a catalogue in localeDir, sorted; none when the folder is missing.
std::vector<std::string> InstalledLanguages(const std::filesystem::path& localeDir);

// The language "auto" means, in gettext's order: the entries of LANGUAGE, then the first set of
// LC_ALL, LC_MESSAGES and LANG, each matched to the installed languages as "ll_CC", then "ll".
// "" (the original texts) when the locale is C or POSIX, or when nothing matches. getEnv gives
// a variable's value, "" when it is unset. The locale need not exist on the machine.
std::string AutoLanguage(const std::function<std::string(const char*)>& getEnv,
                         std::span<const std::string> installed);

// Shows every text from language's catalogue in localeDir from now on; "" shows the original
// texts. A language that is not installed there throws ETranslationError and changes nothing.
void UseLanguage(const std::string& language, const std::filesystem::path& localeDir);

// Whether a language draws its letters with the Latin face: every one but the original texts
// ("") and Chinese, which keep the original's look.
bool UsesLatinFace(std::string_view language);

// The language shown now: "" for the original texts.
const std::string& CurrentLanguage();

// Whether "auto" follows the locale (the game) or always means the original texts (the tool's
// simulator, which draws the same on every machine).
enum class TLocaleUse { FollowLocale, SettingsOnly };

// The folder of the game's catalogues, set once at start (empty until then: none installed).
void SetLocaleDir(const std::filesystem::path& dir, TLocaleUse use = TLocaleUse::FollowLocale);
const std::filesystem::path& LocaleDir();

// The catalogue a language setting shows ("" the original texts): for "auto" AutoLanguage's
// choice from the process's environment (see TLocaleUse), for an installed catalogue of
// LocaleDir() that one; nothing else is shown, so anything else is "auto" too.
std::string LanguageOfSetting(std::string_view setting);

// A value of the language setting and its name as the options show it: the catalogue's name
// in its own language ("English", "中文"); "auto" has no name of its own (the screen says it
// in the language shown).
struct TLanguageChoice {
  std::string Setting;
  std::string Name;
  bool operator==(const TLanguageChoice&) const = default;
};
// "auto" first, then every catalogue installed in LocaleDir().
std::vector<TLanguageChoice> LanguageChoices();

// The text of the table's row index in the language shown now: its translation when the
// catalogue has one, else original.
std::string_view TranslatedText(size_t index, std::string_view original);

// A text that is not in the table (the words drawn into the art), in the language shown now:
// the catalogue's translation of original under context, else original.
std::string TranslatedWord(std::string_view context, std::string_view original);

}  // namespace bb
