/*
 * Runs the whole program logic forty times on generated input. Each round builds a folder with a
 * configuration, up to six netmails and an exported text, then lets HatchRun work on it with
 * scripted keys, a manual timer and a fixed clock, so neither a user nor real time is involved.
 * One seeded engine supplies all random data; adding or moving a draw therefore changes the input
 * of everything that follows.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "testing/scripted_backend.h"
#include "testing/temp_dir.h"
#include "driver/hatch_run.h"
#include "testing/netmail_builder.h"
#include "testing/file_bytes.h"
#include "support/clock.h"
#include "support/file_system_posix.h"
#include "support/interval_timer.h"
#include "tui/screen/key_codes.h"
#include "tui/views/toolkit.h"

// Whole runs on configurations, exported texts and netmails of random bytes:
// every run ends with 0 or 1 and the form never holds more than its fields.

namespace morvak::driver {
namespace {

namespace fs = std::filesystem;

TEST(HatchRunOnRandomInput, EveryRunEndsCleanly) {
  std::mt19937 engine(20240317);
  // Both bounds are inclusive, so a comparison with 0 holds in about one case out of four.
  std::uniform_int_distribution<int> coin(0, 3);
  std::uniform_int_distribution<int> count(0, 6);
  for (int round = 0; round < 40; ++round) {
    test::TempDir dir;
    const fs::path netmail = dir.Path() / "netmail";
    fs::create_directory(netmail);
    fs::create_directory(dir.Path() / "out");
    // A configuration that mostly names the folder, with noise around it.
    std::string config = test::RandomBytes(engine, 300);
    if (coin(engine) != 0) config += "\nNETMAIL " + netmail.string() + "\nOUTBOUND " + (dir.Path() / "out").string() + "\n";
    // The section is always written, with an address that has its own line, but noise on either
    // side may still disturb it.
    config += "[BOSS]\n" + test::RandomBytes(engine, 200) + "\nADRESSE 2:240/100\n" + test::RandomBytes(engine, 100);
    dir.Write("MORVAK.CFG", config);
    const int messages = count(engine);
    for (int number = 1; number <= messages; ++number) {
      std::string bytes;
      if (coin(engine) == 0) {
        bytes = test::RandomBytes(engine, 600);  // not even a whole header, often
      } else {
        test::Netmail mail;
        mail.FromName = test::RandomBytes(engine, 50);
        mail.ToName = test::RandomBytes(engine, 50);
        mail.Subject = test::RandomBytes(engine, 90);
        // Gives each message an eight-digit serial equal to its file number: 3.MSG carries
        // 00000003.
        mail.Serial = "0000000" + std::to_string(number);
        // The literal is split after \x01 because the F of FMPT would be read as a hex digit of
        // the escape.
        mail.Kludges = "\x01INTL " + test::RandomBytes(engine, 30) + "\r\x01" "FMPT " +
                       test::RandomBytes(engine, 8) + "\r";
        mail.Text = test::RandomBytes(engine, 700);
        bytes = test::NetmailBytes(mail);
      }
      test::WriteFile(netmail / (std::to_string(number) + ".MSG"), bytes);
    }
    // The serial cycles through 1 to 4: round 5 gives 1 + 5 % 4 = 2, hence 00000002. As a round
    // has between zero and six messages, some runs can find their netmail and others cannot.
    const std::string exported =
        dir.Write("exported.txt", test::RandomBytes(engine, 200) + "\n\x01MSGID: x 0000000" +
                                      std::to_string(1 + round % 4) + "\n" + test::RandomBytes(engine, 200));

    test::ScriptedBackend backend;
    // The random text is typed after the Tab, so noise also arrives through the keyboard and not
    // only from files.
    backend.Key(tui::kKeyEnter).Key(tui::kKeyEnter).Key(tui::kKeyTab).Type(test::RandomBytes(engine, 20));
    backend.Key(tui::kKeyEnter).Key(tui::kKeyEnter).Key(tui::kKeyEnter);
    support::ManualTimer timer;
    support::FixedClock clock;
    tui::Toolkit toolkit(backend, timer);
    toolkit.SetDelay([](unsigned) {});  // no box animation in tests
    support::PosixFileSystem files;
    // About one run in four gets no exported file at all, which stands for a call without an
    // argument.
    HatchRun run(toolkit, clock, files,
                 RunArguments{(dir.Path() / "MORVAK.CFG").string(),
                              coin(engine) == 0 ? std::nullopt : std::optional<std::string>(exported)});
    const int code = run.Run();
    EXPECT_TRUE(code == kExitDone || code == kExitFatal) << "round " << round;
    // These bounds must hold whatever the exit code was, so they are checked after failed runs
    // too.
    for (const auto& line : run.Descriptions()) EXPECT_LE(line.Size(), 79u);
    EXPECT_LE(run.Form().SenderAddress.Size(), 20u);
  }
}

}  // namespace
}  // namespace morvak::driver
