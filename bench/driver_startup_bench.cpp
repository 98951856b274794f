// Time from the start of a run to the entry screen being drawn (headless),
// when the wanted serial is in the last of 31999 stored netmails, against
// reading the bytes of those files with `cat` in the same run.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "bench_common.h"

#include "testing/scripted_backend.h"
#include "driver/hatch_run.h"
#include "msgbase/msg_header.h"
#include "support/clock.h"
#include "support/file_system_posix.h"
#include "support/interval_timer.h"
#include "testing/netmail_builder.h"
#include "testing/temp_dir.h"
#include "tui/views/toolkit.h"

namespace {

namespace fs = std::filesystem;
constexpr int kMessages = 31999;

// The folder made once for every benchmark of the run.
struct Sample {
  morvak::test::TempDir scratch{"morvak-bench"};
  fs::path dir = scratch.Path();
  std::string config;
  std::string exported;

  Sample() {
    fs::create_directories(dir / "netmail");
    fs::create_directories(dir / "out");
    config = (dir / "MORVAK.CFG").string();
    std::ofstream(config) << "NETMAIL " << (dir / "netmail").string() << "\nOUTBOUND " << (dir / "out").string()
                          << "\n[BOSS]\nNAME Hans Muster\nADRESSE 2:240/100\nPASSWORT GEHEIM\nFILEAREA NODEDIFF\n";
    morvak::msgbase::MsgHeader header;
    header.FromName = "Klaus Beispiel";
    header.ToName = "Hans Muster";
    header.DateTimeText = "17 Mar 24  14:25:36";
    header.OrigNet = 240;
    header.OrigNode = 5;
    header.DestNet = 240;
    header.DestNode = 100;
    for (int number = 1; number <= kMessages; ++number) {
      header.Subject = "files/FILE" + std::to_string(number) + ".ZIP";
      char serial[9];
      std::snprintf(serial, sizeof serial, "%08x", number);
      std::string text = "\x01INTL 2:240/100 2:240/5\r\x01" "FMPT 7\r\x01MSGID: 2:240/5.7 ";
      text += serial;
      text += "\r\x01PID: Termail\rHallo Hans,\r\rdie Datei ist neu.\r--- Termail\r * Origin: Test (2:240/5.7)\r";
      text += '\0';
      std::ofstream(dir / "netmail" / (std::to_string(number) + ".MSG"), std::ios::binary)
          << morvak::test::MessageBytes(header, text);
    }
    exported = (dir / "exported.txt").string();
    char serial[9];
    std::snprintf(serial, sizeof serial, "%08x", kMessages);
    std::ofstream(exported) << "\x01MSGID: 2:240/5.7 " << serial << "\r\n";
  }
};

Sample& TheSample() {
  static Sample sample;
  return sample;
}

// The whole run up to the drawn entry screen: the headless terminal answers
// the screen's first read with Esc, which ends the run at once.
void BM_StartToEntryScreen(benchmark::State& state) {
  Sample& sample = TheSample();
  for (auto _ : state) {
    morvak::test::ScriptedBackend backend;
    morvak::support::ManualTimer timer;
    morvak::support::FixedClock clock;
    morvak::tui::Toolkit toolkit(backend, timer);
    morvak::support::PosixFileSystem files;
    morvak::driver::HatchRun run(toolkit, clock, files, {sample.config, sample.exported});
    benchmark::DoNotOptimize(run.Run());
    if (run.Form().FileName.View() != "files/FILE31999.ZIP") state.SkipWithError("wrong netmail taken");
  }
}
BENCHMARK(BM_StartToEntryScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// `cat` of every stored netmail of the folder to /dev/null.
void BM_CatOfTheNetmails(benchmark::State& state) {
  Sample& sample = TheSample();
  const std::string command = "cd '" + (sample.dir / "netmail").string() + "' && cat -- *.MSG > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("cat failed");
  }
}
BENCHMARK(BM_CatOfTheNetmails)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
