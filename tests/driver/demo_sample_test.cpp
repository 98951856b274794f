#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/netmail_builder.h"
#include "testing/temp_dir.h"
#include "driver/configuration.h"
#include "driver/exported_serial.h"
#include "driver/line_words.h"
#include "support/file_system_posix.h"
#include "testing/memory_file_system.h"

// The demo sample must fit together: the exported netmail points at a stored
// netmail, whose subject names the file to hatch and whose recipient has a
// section in the configuration.

namespace morvak::driver {
namespace {

const std::filesystem::path kSample = std::filesystem::path(MORVAK_SOURCE_DIR) / "demo-data";

// Reads a 16-bit word with the low byte first: F0 00 gives 240. The casts to unsigned char stop a
// byte such as F0 from being sign-extended where char is signed. The caller must make sure that
// offset + 1 lies inside the message.
std::uint16_t HeaderWord(const std::string& message, std::size_t offset) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(message[offset]) |
                                    static_cast<unsigned char>(message[offset + 1]) << 8);
}

// Searches behind the 190 header bytes, cuts the line at its CR and converts its third word, after
// the keyword and the address. Returns 0 if there is no such line or the word is no serial.
std::int32_t StoredSerial(const std::string& message) {
  const std::size_t start = message.find("\x01MSGID: ", 190);
  if (start == std::string::npos) {
    return 0;
  }
  const std::string line = message.substr(start, message.find('\r', start) - start);
  return ParseHexSerial(WordAt(line, 3)).value_or(0);
}

Configuration ReadTemplate(const std::string& demoDir) {
  std::string text = test::ReadFile(kSample / "MORVAK.CFG.in");
  for (std::size_t at; (at = text.find("@DEMO@")) != std::string::npos;) {
    text.replace(at, 6, demoDir);
  }
  test::MemoryFileSystem files;
  files.AddFile("/MORVAK.CFG", text);
  Configuration config;
  EXPECT_EQ(ReadConfiguration(files, "/MORVAK.CFG", config), ConfigurationStatus::Read);
  return config;
}

TEST(DemoSample, ConfigurationPointsIntoTheCopy) {
  const Configuration config = ReadTemplate("/tmp/tmp.Ab12Cd34Ef");
  EXPECT_EQ(config.NetmailDir, "/tmp/tmp.Ab12Cd34Ef/netmail");
  EXPECT_EQ(config.OutboundDir, "/tmp/tmp.Ab12Cd34Ef/outbound");
  const BossEntry* boss = FindBossEntry(config.BossList, "2:240/100");
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->Name, "Hans Muster");
  EXPECT_FALSE(boss->Password.Empty());
  EXPECT_FALSE(boss->FileArea.Empty());
}

TEST(DemoSample, ExportedNetmailFindsTheHatchNetmail) {
  support::PosixFileSystem files;
  const std::int32_t serial = ReadExportedSerial(files, (kSample / "exported.txt").string());
  // StoredSerial also returns 0 for a netmail without a serial, so a zero here would match the
  // wrong messages.
  ASSERT_NE(serial, 0);
  int matches = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSample / "netmail")) {
    const std::string message = test::ReadFile(entry.path());
    // Guards the fixed-offset reads below, the highest of which touches byte 175.
    ASSERT_GT(message.size(), 190u) << entry.path();
    if (StoredSerial(message) != serial) {
      continue;
    }
    ++matches;
    EXPECT_TRUE(std::filesystem::is_regular_file(kSample / test::HeaderField(message, 72, 72)))
        << entry.path();
    EXPECT_EQ(HeaderWord(message, 174), 240);  // DestNet
    EXPECT_EQ(HeaderWord(message, 166), 100);  // DestNode
  }
  EXPECT_EQ(matches, 1);
}

TEST(DemoSample, GeneratorRebuildsTheCommittedFiles) {
  // Probes for the interpreter first, so that a machine without it skips the test instead of
  // failing it.
  if (std::system("python3 -c '' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3 is not installed";
  }
  test::TempDir dir;
  const std::string script =
      (std::filesystem::path(MORVAK_SOURCE_DIR) / "scripts" / "make-demo-netmail").string();
  ASSERT_EQ(std::system(("python3 '" + script + "' '" + dir.Path().string() + "'").c_str()), 0);
  for (const auto& entry : std::filesystem::directory_iterator(kSample / "netmail")) {
    EXPECT_EQ(test::ReadFile(dir.Path() / "netmail" / entry.path().filename()), test::ReadFile(entry.path()))
        << entry.path().filename();
  }
  EXPECT_EQ(test::ReadFile(dir.Path() / "exported.txt"), test::ReadFile(kSample / "exported.txt"));
}

}  // namespace
}  // namespace morvak::driver
