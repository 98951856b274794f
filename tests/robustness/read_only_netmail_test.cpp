// A netmail folder this process may only read: mounted read-only, another
// user's, or without write permission. The import still fills the form;
// the confirmation reports that the netmail cannot be rewritten, at the
// first and at a repeated Enter, and no TIC file is made, so no mailer sends
// a file whose netmail does not name it.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "testing/scripted_backend.h"
#include "driver/hatch_run.h"
#include "robustness/hatch_scene.h"
#include "support/file_system_posix.h"
#include "support/clock.h"
#include "support/interval_timer.h"
#include "tui/screen/key_codes.h"
#include "tui/views/toolkit.h"
#include "testing/child_process.h"

namespace morvak::robustness {
namespace {

using test::RunIsolated;
using test::ChildReport;
using test::EnterPrivateMounts;
using test::BindReadOnly;
using test::BecomeNobody;

namespace fs = std::filesystem;

// MORVAK.CFG, three netmails of which the second names the file to hatch,
// the exported text naming it, and an outbound anyone may write to.
class ReadOnlyRunFolders {
 public:
  ReadOnlyRunFolders() {
    fs::create_directory(Netmail());
    fs::create_directory(Outbound());
    ::chmod(Outbound().c_str(), 0777);
    test::WriteFile(FileToHatch(), "Nodediff der Woche 12\r\n");
    for (int number = 1; number <= 3; ++number) {
      test::WriteFile(MessagePath(number), StoredNetmail(number, number, number == 2 ? FileToHatch() : "Netmail"));
    }
    test::WriteFile(ConfigPath(), "NETMAIL " + Netmail().string() + "\r\nOUTBOUND " + Outbound().string() +
                                      "\r\n[BOSS]\r\nNAME Hans Muster\r\nADRESSE 2:240/100\r\n"
                                      "PASSWORT GEHEIM\r\nFILEAREA NODEDIFF\r\n");
    test::WriteFile(Exported(), "Von: Absender 2\r\n\x01MSGID: 2:240/5 2\r\nText\r\n");
  }

  fs::path Netmail() const { return root_.Path() / "netmail"; }
  fs::path Outbound() const { return root_.Path() / "out"; }
  std::string MessagePath(int number) const { return (Netmail() / (std::to_string(number) + ".msg")).string(); }
  std::string FileToHatch() const { return root_.Join("NODEDIFF.A12"); }
  std::string ConfigPath() const { return root_.Join("MORVAK.CFG"); }
  std::string Exported() const { return root_.Join("exported.txt"); }

 private:
  test::TempDir root_{"morvak-robust", test::TempDir::Access::OthersMayEnter};
};

// What the child saw of its run, one fact a line.
std::string RunAndDescribe(const ReadOnlyRunFolders& folders) {
  test::ScriptedBackend backend{{.KeepScreens = true}};
  std::vector<int> rows;
  const auto noteRow = [&] { rows.push_back(backend.Cursor().Row); };
  backend.Key(tui::kKeyEnter).Key(tui::kKeyEnter).Do(noteRow);  // the box, closed
  backend.Key(tui::kKeyEnter).Key(tui::kKeyEnter).Do(noteRow);  // once more
  backend.Key(tui::kKeyEsc);
  const FolderFiles netmailBefore = FilesIn(folders.Netmail().string());

  support::FixedClock clock({2024, 3, 17, 14, 25, 36, 42});
  support::ManualTimer timer;
  tui::Toolkit toolkit(backend, timer);
  toolkit.SetDelay([](unsigned) {});
  support::PosixFileSystem files;
  driver::HatchRun run(toolkit, clock, files, {folders.ConfigPath(), folders.Exported()});
  const int exitCode = run.Run();

  // The box wraps the long text; the path ends on its second line.
  const std::string failed = "Fehler beim Schreiben von";
  std::string facts = "exit " + std::to_string(exitCode) + "\n";
  facts += "file name " + run.Form().FileName.Str() + "\n";
  facts += "sender " + run.Form().SenderName.Str() + "\n";
  facts += "rewrite failed shown " + std::to_string(backend.Appearances({failed}).size()) + "\n";
  facts += backend.EverShown("/netmail/2.msg !") ? "path shown\n" : "path not shown\n";
  facts += "rows";
  for (int row : rows) facts += " " + std::to_string(row);
  facts += "\n";
  facts += FilesIn(folders.Netmail().string()) == netmailBefore ? "netmails unchanged\n" : "netmails changed\n";
  facts += "outbound files " + std::to_string(FilesIn(folders.Outbound().string()).size()) + "\n";
  return facts;
}

bool IsRoot() { return ::geteuid() == 0; }

TEST(ReadOnlyNetmailFolder, FillsTheFormAndReportsTheFailedRewriteWithoutATicFile) {
  using Fault = std::function<bool(const ReadOnlyRunFolders&)>;
  const struct {
    const char* what;
    Fault fault;
  } ways[] = {
      {"mounted read-only",
       [](const ReadOnlyRunFolders& f) { return EnterPrivateMounts() && BindReadOnly(f.Netmail().string()); }},
      {"owned by another user", [](const ReadOnlyRunFolders&) { return BecomeNobody(); }},
      {"without write permission",
       [](const ReadOnlyRunFolders& f) {
         if (IsRoot()) return false;
         for (int number = 1; number <= 3; ++number) ::chmod(f.MessagePath(number).c_str(), 0444);
         return ::chmod(f.Netmail().c_str(), 0555) == 0;
       }},
  };
  int ran = 0;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    ReadOnlyRunFolders folders;
    const ChildReport report = RunIsolated([&]() -> std::optional<std::string> {
      if (!way.fault(folders)) return std::nullopt;
      return RunAndDescribe(folders);
    });
    ::chmod(folders.Netmail().c_str(), 0755);
    if (report.What == ChildReport::Status::SeamUnavailable) continue;
    ASSERT_EQ(report.What, ChildReport::Status::Ran) << "the child crashed or failed";
    ++ran;
    EXPECT_EQ(report.Output, "exit 0\n"
                             "file name " + folders.FileToHatch() + "\n"
                             "sender Absender 2\n"
                             "rewrite failed shown 2\n"
                             "path shown\n"
                             "rows 6 6\n"
                             "netmails unchanged\n"
                             "outbound files 0\n");
  }
  if (ran == 0) GTEST_SKIP() << "no way to make a folder read-only here";
}

}  // namespace
}  // namespace morvak::robustness
