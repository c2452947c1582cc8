// The tool's contract: exit codes, what goes to stdout and stderr, and inflate/deflate leaving
// no trace of a failure.
#include <gtest/gtest.h>

#include "resources/zlib_codec.h"
#include "tool_fixture.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

using test::ReadBytes;
using test::ToolTest;
using test::WriteBytes;

TEST_F(ToolTest, UsageErrorsExitWithTwoAndPrintTheUsage) {
  // The file exists, so a command that names it cannot fail merely because its input is missing.
  WriteBytes(dir / "a", {});
  // The empty list runs the tool with no arguments at all. The two draw cases have the right
  // number of arguments and fail on x and 1.5, which must count as usage errors too.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"frobnicate"},
      {"archive"},
      {"inflate", (dir / "a").string()},
      {"inflate", "a", "b", "c"},
      {"archive", "list", (dir / "a").string(), "--fast"},
      {"archive", "draw", (dir / "a").string(), "title", "x", (dir / "o.png").string()},
      {"archive", "draw", (dir / "a").string(), "title", "1.5", (dir / "o.png").string()},
  };
  for (const auto& args : bad) {
    const auto run = Run(args);
    EXPECT_EQ(run.Exit, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("usage"), std::string::npos) << run.Err;
  }
}

TEST_F(ToolTest, DeflateThenInflateGivesTheBytesBackAndLeavesNothingBehind) {
  std::vector<uint8_t> raw;
  // The product is unsigned and wraps from i = 65536 on, which is well defined, so the same bytes
  // come out on every run.
  for (uint32_t i = 0; i < 100000; ++i) raw.push_back(uint8_t(i * i % 251));
  WriteBytes(dir / "raw.bin", raw);
  EXPECT_EQ(Run({"deflate", (dir / "raw.bin").string(), (dir / "packed.dat").string()}).Exit, 0);
  // Unpacking with the library checks the packed file on its own; two matching mistakes in the
  // tool's own commands could otherwise cancel out.
  EXPECT_EQ(Inflate(ReadBytes(dir / "packed.dat")), raw);
  const auto run = Run({"inflate", (dir / "packed.dat").string(), (dir / "back.bin").string()});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(ReadBytes(dir / "back.bin"), raw);
  // Listing also shows hidden files, and Run has removed its own, so a leftover temporary file
  // would appear here.
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"back.bin", "packed.dat", "raw.bin"}));
}

TEST_F(ToolTest, EmptyPackedFileInflatesToAnEmptyFile) {
  WriteBytes(dir / "empty.map", {});
  EXPECT_EQ(Run({"inflate", (dir / "empty.map").string(), (dir / "out").string()}).Exit, 0);
  // Checked first because file_size throws when the file does not exist.
  EXPECT_TRUE(fs::exists(dir / "out"));
  EXPECT_EQ(fs::file_size(dir / "out"), 0u);
}

TEST_F(ToolTest, FailedInflateReportsOneLineAndLeavesTheOutputAlone) {
  std::vector<uint8_t> cut = Deflate(std::vector<uint8_t>(5000, 3));
  // With only the last byte gone, nearly the whole stream can be unpacked before the failure
  // shows. Output written along the way would already have damaged the existing file.
  cut.pop_back();
  WriteBytes(dir / "cut.dat", cut);
  WriteBytes(dir / "existing", {1, 2, 3});
  auto run = Run({"inflate", (dir / "cut.dat").string(), (dir / "existing").string()});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "error: EDecompressionError: Error\n");
  EXPECT_EQ(ReadBytes(dir / "existing"), (std::vector<uint8_t>{1, 2, 3}));
  run = Run({"inflate", (dir / "cut.dat").string(), (dir / "new").string()});
  EXPECT_EQ(run.Exit, 1);
  // Neither the requested output nor a temporary file may be left after the failure.
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"cut.dat", "existing"}));

  run = Run({"inflate", (dir / "missing.dat").string(), (dir / "new").string()});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Err, "error: EFOpenError: Cannot open file \"" + (dir / "missing.dat").string() +
                         "\". No such file or directory\n");
}

}  // namespace
}  // namespace bb
