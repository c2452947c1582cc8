// The files the tool's runs read (replays, input scripts, settings) refused at once when they are
// named pipes or devices, and one larger than any of its kind refused before it is parsed; and
// the record of a run that played no match never written over a kept one.
#include <sys/stat.h>

#include "tests/tools/tool_fixture.h"

namespace bb::test {
namespace {

struct TInputCase {
  const char* name;
  std::vector<std::string> args;  // "@" stands for the odd file
};

const TInputCase kInputs[] = {
    {"Replay", {"replay", "@", "--data", BB_BINARY_DIR}},
    {"InputScript",
     {"sim", "--level", "Classic", "--names", "a,b", "--data", BB_BINARY_DIR, "--input", "@"}},
    {"Settings",
     {"sim", "--level", "Classic", "--names", "a,b", "--data", BB_BINARY_DIR, "--settings", "@"}},
};

class OddInputTest : public ToolTest, public ::testing::WithParamInterface<TInputCase> {
 protected:
  TToolRun RunWith(const fs::path& odd) {
    std::vector<std::string> args = GetParam().args;
    for (std::string& arg : args)
      if (arg == "@") arg = odd.string();
    return Run(args);
  }
};

TEST_P(OddInputTest, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
  const fs::path pipe = dir / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const TToolRun run = RunWith(pipe);
  EXPECT_NE(run.Exit, 0);
  EXPECT_NE(run.Err.find("\"" + pipe.string() + "\". It is a named pipe, not a file to read"),
            std::string::npos)
      << run.Err;
}

TEST_P(OddInputTest, ALinkToADeviceIsRefusedWithoutReadingIt) {
  const fs::path link = dir / "zero";
  fs::create_symlink("/dev/zero", link);
  const TToolRun run = RunWith(link);
  EXPECT_NE(run.Exit, 0);
  EXPECT_NE(run.Err.find("\"" + link.string() + "\". It is a device, not a file to read"),
            std::string::npos)
      << run.Err;
}

TEST_P(OddInputTest, AFileLargerThanItsKindIsRefusedBeforeItIsRead) {
  // Past every cap of these kinds (16 MiB); sparse, so it takes no room on the disk.
  const fs::path huge = dir / "huge";
  WriteBytes(huge, {'#'});
  fs::resize_file(huge, (size_t(16) << 20) + 1);
  const TToolRun run = RunWith(huge);
  EXPECT_NE(run.Exit, 0);
  EXPECT_NE(run.Err.find("\"" + huge.string() + "\". It is larger than "), std::string::npos)
      << run.Err;
}

INSTANTIATE_TEST_SUITE_P(Files, OddInputTest, ::testing::ValuesIn(kInputs),
                         [](const auto& input) { return std::string(input.param.name); });

// A network run that never reaches a match keeps no record, and the replay kept before under
// that name stays as it was.
TEST_F(ToolTest, AFailedNetworkRunLeavesTheRecordFileAlone) {
  const fs::path record = dir / "match.replay";
  WriteBytes(record, {'k', 'e', 'e', 'p'});
  // Nobody answers on this port of the loopback address.
  const TToolRun run = Run({"sim", "--net", "join:127.0.0.1:9", "--level", "Classic", "--names",
                            "a,b", "--data", BB_BINARY_DIR, "--record", record.string()});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_NE(run.Err.find("no match was played; nothing recorded in " + record.string()),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(ReadText(record), "keep");
  EXPECT_EQ(Listing(dir), std::vector<std::string>{"match.replay"});
}

}  // namespace
}  // namespace bb::test
