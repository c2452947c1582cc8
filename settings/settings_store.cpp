/*
 * Reads the settings file into settings and a warning, and writes it back when they have changed.
 * held_ links the two: Load sets it to the defaults or to what was parsed, and Save compares
 * against it, so saving unchanged settings touches nothing. When the file has problems, a
 * repairing Load backs it up before rewriting it.
 */
#include "settings/settings_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <span>
#include <system_error>

#include "platform/errors.h"
#include "platform/files.h"
#include "settings/settings_text.h"

namespace bb {

namespace {

// With 7 problems the warning lists five and ends in "; and 2 more".
constexpr size_t kMaxProblemsListed = 5;

// A view into text, which must outlive it; a temporary passed within one call expression lives
// long enough.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string ListProblems(const std::vector<std::string>& problems) {
  std::string text;
  for (size_t i = 0; i < problems.size() && i < kMaxProblemsListed; ++i)
    text += (i ? "; " : "") + problems[i];
  if (problems.size() > kMaxProblemsListed)
    text += "; and " + std::to_string(problems.size() - kMaxProblemsListed) + " more";
  return text;
}

}  // namespace

TSettingsStore::TSettingsStore(std::filesystem::path path) : path_(std::move(path)) {}

std::filesystem::path TSettingsStore::BackupPath() const {
  std::filesystem::path backup = path_;
  backup += ".bak";
  return backup;
}

TSettingsStore::TLoaded TSettingsStore::Load(bool repair) {
  held_ = TSettings{};
  // Zeroed so that a stat that fails for a reason other than a missing file skips the size test
  // below and leaves it to ReadAll to report the failure.
  struct stat info {};
  if (::stat(path_.c_str(), &info) != 0 && errno == ENOENT) return {held_, {}};
  const std::string where = "Settings file \"" + files::FullPath(path_) + "\"";
  if (S_ISREG(info.st_mode) && uint64_t(info.st_size) > kMaxSettingsFileBytes)
    return {held_, where + " is too large to be one; the defaults are used"};

  std::string text;
  try {
    const std::vector<uint8_t> bytes = files::ReadAll(path_, kMaxSettingsFileBytes);
    text.assign(bytes.begin(), bytes.end());
  } catch (const std::exception& e) {
    return {held_, where + " cannot be read; the defaults are used. " + e.what()};
  }
  TParsedSettings parsed = ParseSettings(text);
  held_ = parsed.Settings;
  if (parsed.Problems.empty()) return {std::move(parsed.Settings), {}};

  std::string warning =
      where + ": " + std::to_string(parsed.Problems.size()) +
      (parsed.Problems.size() == 1 ? " entry keeps its default" : " entries keep their defaults") +
      " (" + ListProblems(parsed.Problems) + ").";
  if (!repair) return {std::move(parsed.Settings), std::move(warning)};
  try {
    files::RemoveStaleReplacements(path_);
    // The backup comes first: when it throws, the damaged file is not rewritten and the warning
    // says why.
    files::WriteReplacing(BackupPath(), Bytes(text));
    files::WriteReplacing(path_, Bytes(FormatSettings(parsed.Settings)));
    warning += " The file as it was is kept as \"" + files::FullPath(BackupPath()) + "\".";
  } catch (const std::exception& e) {
    warning += std::string(" It could not be repaired: ") + e.what();
  }
  return {std::move(parsed.Settings), std::move(warning)};
}

bool TSettingsStore::Save(const TSettings& settings) {
  if (settings == held_) return false;
  std::error_code error;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), error);
  if (error)
    throw EFCreateError("Cannot create file \"" + files::FullPath(path_) + "\". " +
                        error.message());
  // A save that was killed half-way left its new file beside this one: gone with the next save.
  files::RemoveStaleReplacements(path_);
  files::WriteReplacing(path_, Bytes(FormatSettings(settings)));
  // Set after the write, so that a save that threw is tried again the next time.
  held_ = settings;
  return true;
}

}  // namespace bb
