#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "testing/tmux_session.h"
#include "testing/netmail_builder.h"
#include "e2e/hatch_setup.h"
#include "msgbase/msg_header.h"

// The netmail folder is shared: while the entry screen is up, a tosser or
// a reader works on the netmail the program has open. Its changes survive
// the rewrite that Enter makes.

namespace morvak::e2e {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TmuxSession;

namespace offset = msgbase::offset;

// 09-06-89 19:30 (the fixtures' date text) packed: the stamp at offset 176.
constexpr std::uint32_t kSep6th1989At1930 = 0x13269BC0;

// Overwrites bytes of a file in place, as another program does.
void Patch(const fs::path& path, std::size_t at, const std::string& bytes) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(static_cast<std::streamoff>(at));
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What the rewrite of the hatch netmail (HatchSetup's, the form as
// imported) makes of `before`: its names, subject, stamp of the date text,
// and the NUL after the tear line. The saved stamp at 180 is taken from
// `after`, since it is the time of the save.
std::string AfterRewrite(std::string before, const std::string& subject, const std::string& after) {
  const auto put = [&before](std::size_t at, const std::string& bytes) { before.replace(at, bytes.size(), bytes); };
  put(offset::kFromName, std::string("Klaus Beispiel") + '\0');
  put(offset::kToName, std::string("Hans Muster") + '\0');
  put(offset::kSubject, subject + '\0');
  std::string written(4, '\0');
  for (int i = 0; i < 4; ++i) written[static_cast<std::size_t>(i)] = static_cast<char>(kSep6th1989At1930 >> (8 * i));
  put(offset::kDateWritten, written);
  put(offset::kDateSaved, after.substr(offset::kDateSaved, 4));
  put(before.find("--- Termail\r") + 12, std::string(1, '\0'));
  return before;
}

TEST(SharedNetmailInTmux, WhatAnotherProgramChangesWhileTheScreenIsUpStaysAfterEnter) {
  HatchSetup setup;
  setup.WriteNetmails(3, 2);
  setup.WriteExported("1a2b3c02");
  const fs::path netmail = setup.NetmailDir() / "2.MSG";
  TmuxSession tmux(setup.Dir(), setup.Command("exported.txt"));
  ASSERT_TRUE(tmux.WaitFor("┌ MORVAK v1.0 ")) << tmux.Screen();

  // A tosser marks it sent (0101h -> 0109h); a reader links replies.
  Patch(netmail, offset::kAttributes, std::string("\x09\x01", 2));
  Patch(netmail, offset::kReplyTo, std::string("\x07\x00", 2));
  Patch(netmail, offset::kNextReply, std::string("\x2A\x01", 2));
  const std::string changed = ReadFile(netmail);

  tmux.Keys({"Enter"});
  ASSERT_EQ(tmux.WaitExit(), 0) << tmux.Screen();
  const std::string after = ReadFile(netmail);
  EXPECT_EQ(after.substr(offset::kReplyTo, 6), std::string("\x07\x00\x09\x01\x2A\x01", 6));
  EXPECT_EQ(after, AfterRewrite(changed, setup.FileToSend(), after));
  EXPECT_NE(after.substr(offset::kDateSaved, 4), changed.substr(offset::kDateSaved, 4));
  EXPECT_EQ(setup.OutboundFiles().size(), 2u);  // the TIC file and its flow file
}

// crashmail, a tosser of *.msg netmail, exports the netmail while the entry
// screen is up and marks it sent. After Enter it finds nothing more to
// export: the rewrite left the Sent bit alone.
TEST(SharedNetmailInTmux, ANetmailCrashmailExportedMeanwhileIsExportedOnce) {
  ASSERT_EQ(std::system("command -v crashmail >/dev/null 2>&1"), 0)
      << "crashmail is not installed; scripts/install-deps installs it";
  HatchSetup setup;
  const fs::path dir = setup.Dir();
  for (const char* sub : {"cm", "cm/inbound", "cm/outbound", "cm/temp", "cm/packets", "cm/bad"}) {
    fs::create_directories(dir / sub);
  }
  // crashmail scans lower-case names only and never exports message 1, its
  // highwater mark.
  setup.WriteNetmails(2, 2);
  fs::rename(setup.NetmailDir() / "1.MSG", setup.NetmailDir() / "1.msg");
  fs::rename(setup.NetmailDir() / "2.MSG", setup.NetmailDir() / "2.msg");
  const fs::path netmail = setup.NetmailDir() / "2.msg";
  const fs::path cm = dir / "cm";
  std::ofstream(cm / "crashmail.prefs")
      << "SYSOP \"Klaus Beispiel\"\n"
      << "LOGFILE \"" << (cm / "crashmail.log").string() << "\"\n"
      << "LOGLEVEL 6\n"
      << "DUPEFILE \"" << (cm / "dupes").string() << "\" 200\n"
      << "INBOUND \"" << (cm / "inbound").string() << "\"\n"
      << "OUTBOUND \"" << (cm / "outbound").string() << "\"\n"
      << "TEMPDIR \"" << (cm / "temp").string() << "\"\n"
      << "CREATEPKTDIR \"" << (cm / "temp").string() << "\"\n"
      << "PACKETDIR \"" << (cm / "packets").string() << "\"\n"
      << "STATSFILE \"" << (cm / "stats").string() << "\"\n"
      << "AKA 2:240/5.7\n"
      << "DOMAIN \"fidonet\"\n"
      << "NODE 2:240/100 \"\" \"\"\n"
      << "ROUTE \"*:*/*.*\" \"2:240/100\" 2:240/5.7\n"
      << "NETMAIL \"NETMAIL\" 2:240/5.7 MSG \"" << setup.NetmailDir().string() << "\"\n"
      << "AREA \"BAD\" 2:240/5.7 MSG \"" << (cm / "bad").string() << "\"\n";
  const std::string scan = "cd " + test::ShellQuote(cm.string()) + " && timeout 60 crashmail SETTINGS " +
                           test::ShellQuote((cm / "crashmail.prefs").string()) + " SCAN >>" +
                           test::ShellQuote((cm / "console.txt").string()) + " 2>&1";
  const auto exports = [&] {
    const std::string log = ReadFile(cm / "crashmail.log");
    std::size_t count = 0;
    for (std::size_t at = log.find("Exporting message #2 "); at != std::string::npos;
         at = log.find("Exporting message #2 ", at + 1)) {
      ++count;
    }
    return count;
  };
  setup.WriteExported("1a2b3c02");
  TmuxSession tmux(setup.Dir(), setup.Command("exported.txt"));
  ASSERT_TRUE(tmux.WaitFor("┌ MORVAK v1.0 ")) << tmux.Screen();

  ASSERT_EQ(std::system(scan.c_str()), 0) << ReadFile(cm / "console.txt");
  ASSERT_EQ(exports(), 1u) << ReadFile(cm / "crashmail.log");
  const std::string exported = ReadFile(netmail);
  ASSERT_EQ(exported[offset::kAttributes] & 0x08, 0x08) << "crashmail did not mark it sent";

  tmux.Keys({"Enter"});
  ASSERT_EQ(tmux.WaitExit(), 0) << tmux.Screen();
  ASSERT_EQ(std::system(scan.c_str()), 0) << ReadFile(cm / "console.txt");
  EXPECT_EQ(exports(), 1u) << ReadFile(cm / "crashmail.log");
  const std::string after = ReadFile(netmail);
  EXPECT_EQ(after.substr(offset::kReplyTo, 6), exported.substr(offset::kReplyTo, 6));
  EXPECT_EQ(test::HeaderField(after, offset::kToName, 36), "Hans Muster");
  EXPECT_EQ(setup.OutboundFiles().size(), 2u);
}

}  // namespace
}  // namespace morvak::e2e
