// Bytes the terminal backend sends to an 80x25 pseudo-terminal
// (TERM=xterm-256color) during a real hatch run, step by step: from the
// start to the first entry screen, Tab to the next field, a typed
// character, opening and closing an error box (Enter with the recipient
// name missing), and the redraw after a resize. The figures are the
// counters, in bytes per step; the time is that of the whole run.
//
// BM_PasteOfOneMegabyteOnTerminal: the time from the start of a bracketed
// paste of 1 MB into the entry screen's first field to the key typed after
// it: the field takes its fill, and the rest of the paste is dropped.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_common.h"
#include "driver/hatch_run.h"
#include "msgbase/msg_header.h"
#include "support/file_system_posix.h"
#include "support/clock.h"
#include "support/interval_timer.h"
#include "testing/netmail_builder.h"
#include "testing/temp_dir.h"
#include "terminal_backend.h"
#include "tui/views/toolkit.h"

namespace {

using namespace morvak;

// A pseudo-terminal of 80x25 whose output a thread reads and drops, so
// that the program never blocks on a full terminal.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    drain_ = std::thread([this] {
      char bytes[65536];
      while (!stop_) {
        pollfd ready{master_, POLLIN, 0};
        if (::poll(&ready, 1, 20) > 0 && ::read(master_, bytes, sizeof bytes) <= 0) break;
      }
    });
  }
  ~PseudoTerminal() {
    stop_ = true;
    if (drain_.joinable()) drain_.join();
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool IsOpen() const { return master_ >= 0; }
  int Slave() const { return slave_; }
  // Bytes as if typed on the terminal.
  void Type(std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t n = ::write(master_, bytes.data(), bytes.size());
      if (n <= 0) std::abort();
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  // The terminal is given a size; the program hears of it as from its terminal.
  void Resize(int columns, int rows) const {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(master_, TIOCSWINSZ, &size);
    ::raise(SIGWINCH);
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::thread drain_;
};

// One step of the operator: what is typed (or done) when the program waits
// for the `n`th time, named by the figure it gives.
struct Step {
  const char* Figure;  // the bytes sent from the previous wait to this one
  std::string Typed;   // empty: resize
};

// The steps of the run, in order. The first figure is the start of the run
// up to the entry screen's first wait.
const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = {
      {"entry_screen", "\t"},  // Tab from the file name to the next field
      {"tab", "x"},            // typed into the optional field
      {"char", "\r"},          // confirm: the recipient name is missing
      {"box_open", "\r"},      // close the error box
      {"box_close", ""},       // resize to the same size: a full redraw
      {"resize", "\x1b"},      // end the run
  };
  return steps;
}

// The terminal backend of a run with an operator in front of it: every
// call goes to the terminal; an operator acts when the program waits.
class AtTerminal : public tui::Backend {
 public:
  AtTerminal(tui::TerminalBackend& terminal, const PseudoTerminal& pty) : terminal_(terminal), pty_(pty) {}

  int Columns() const override { return terminal_.Columns(); }
  int Rows() const override { return terminal_.Rows(); }
  bool HasColors() const override { return terminal_.HasColors(); }
  bool HasMouse() const override { return terminal_.HasMouse(); }
  void Present(std::span<const tui::ScreenRow> rows, const tui::CursorState& cursor) override {
    terminal_.Present(rows, cursor);
  }
  void PresentStep(std::span<const tui::ScreenRow> rows, const tui::CursorState& cursor, unsigned stepMs) override {
    terminal_.PresentStep(rows, cursor, stepMs);
  }
  std::optional<tui::Event> ReadEvent(int timeoutMs) override { return terminal_.ReadEvent(timeoutMs); }
  void DiscardInput() override { terminal_.DiscardInput(); }
  void DropRestOfPaste() override { terminal_.DropRestOfPaste(); }
  bool IsInputEnded() const override { return terminal_.IsInputEnded(); }
  void Bell() override { terminal_.Bell(); }
  void EchoConsoleText(std::string_view text) override { terminal_.EchoConsoleText(text); }

 protected:
  tui::TerminalBackend& terminal_;
  const PseudoTerminal& pty_;
};

// Each time the program waits for an event, the bytes sent so far are noted
// and the next step is typed.
class OperatorAtTerminal final : public AtTerminal {
 public:
  using AtTerminal::AtTerminal;

  std::optional<tui::Event> ReadEvent(int timeoutMs) override {
    if (timeoutMs < 0 && step_ < Steps().size()) {
      const Step& step = Steps()[step_++];
      marks_.push_back(terminal_.BytesWritten());
      if (step.Typed.empty()) {
        pty_.Resize(80, 25);
      } else {
        pty_.Type(step.Typed);
      }
    }
    return terminal_.ReadEvent(timeoutMs);
  }

  // Bytes at each wait, from the start.
  const std::vector<std::uint64_t>& Marks() const { return marks_; }

 private:
  std::size_t step_ = 0;
  std::vector<std::uint64_t> marks_;
};

// A netmail folder whose one netmail names an existing file and has no
// recipient name; the configuration has no recipient section.
struct Sample {
  test::TempDir dir{"morvak-term"};
  std::string config;
  std::string exported;

  Sample() {
    const std::string root = dir.Path().string();
    std::filesystem::create_directories(root + "/netmail");
    std::filesystem::create_directories(root + "/out");
    std::ofstream(root + "/NODEDIFF.A12") << "Nodediff\r\n";
    config = root + "/MORVAK.CFG";
    std::ofstream(config) << "NETMAIL " << root << "/netmail\nOUTBOUND " << root << "/out\n";
    msgbase::MsgHeader header;
    header.FromName = "Klaus Beispiel";
    header.Subject = root + "/NODEDIFF.A12";
    header.DateTimeText = "17 Mar 24  14:25:36";
    header.OrigNet = 240;
    header.OrigNode = 5;
    header.DestNet = 240;
    header.DestNode = 100;
    const std::string text =
        "\x01INTL 2:240/100 2:240/5\r\x01" "FMPT 7\r\x01MSGID: 2:240/5.7 00000001\r"
        "Hallo Hans,\r\rhier kommt der Nodediff.\r--- Termail\r";
    std::ofstream(root + "/netmail/1.MSG", std::ios::binary) << test::MessageBytes(header, text + '\0');
    exported = root + "/exported.txt";
    std::ofstream(exported) << "\x01MSGID: 2:240/5.7 00000001\r\n";
  }
};

// Runs a hatch of `sample` on a fresh pseudo-terminal with an `Operator` in
// front of it, and hands that operator to `ended` once the run is over.
// False when no pseudo-terminal opens.
template <typename Operator, typename Ended>
bool RunOnTerminal(const Sample& sample, Ended&& ended) {
  PseudoTerminal pty;
  support::MonotonicTimer timer;
  support::FixedClock clock;
  auto terminal = pty.IsOpen() ? tui::TerminalBackend::Open(timer, pty.Slave(), pty.Slave()) : nullptr;
  if (!terminal) {
    return false;
  }
  Operator backend(*terminal, pty);
  {
    tui::Toolkit toolkit(backend, timer);
    toolkit.SetDelay([](unsigned) {});
    support::PosixFileSystem files;
    driver::HatchRun run(toolkit, clock, files, {sample.config, sample.exported});
    run.Run();
  }
  terminal->Close();
  ended(backend);
  return true;
}

void BM_HatchRunOnTerminal(benchmark::State& state) {
  ::setenv("TERM", "xterm-256color", 1);
  ::setenv("LANG", "C.UTF-8", 1);
  Sample sample;
  std::vector<double> totals(Steps().size(), 0);
  std::uint64_t runs = 0;
  for (auto _ : state) {
    bool whole = true;
    const bool ran = RunOnTerminal<OperatorAtTerminal>(sample, [&](const OperatorAtTerminal& backend) {
      const auto& marks = backend.Marks();
      whole = marks.size() == Steps().size();
      for (std::size_t i = 0; whole && i < marks.size(); ++i) {
        totals[i] += static_cast<double>(marks[i] - (i ? marks[i - 1] : 0));
      }
    });
    if (!ran || !whole) {
      state.SkipWithError(ran ? "the run ended early" : "no pseudo-terminal");
      return;
    }
    ++runs;
  }
  for (std::size_t i = 0; i < Steps().size(); ++i) {
    state.counters[Steps()[i].Figure] = benchmark::Counter(totals[i] / static_cast<double>(runs));
  }
}
BENCHMARK(BM_HatchRunOnTerminal)->Unit(benchmark::kMillisecond)->UseRealTime();

// The operator pastes 1 MB into the first field and types Tab after it,
// then Esc until the run ends.
class PasterAtTerminal final : public AtTerminal {
 public:
  static constexpr std::size_t kPasteBytes = 1 << 20;
  static constexpr int kMostEscapes = 20;

  using AtTerminal::AtTerminal;
  ~PasterAtTerminal() override {
    if (writer_.joinable()) writer_.join();
  }
  PasterAtTerminal(const PasterAtTerminal&) = delete;
  PasterAtTerminal& operator=(const PasterAtTerminal&) = delete;

  std::optional<tui::Event> ReadEvent(int timeoutMs) override {
    if (timeoutMs < 0 && !started_) {
      started_ = true;
      start_ = std::chrono::steady_clock::now();
      // The pseudo-terminal takes only a few kilobytes ahead of the
      // program: the paste is typed while the program reads it.
      writer_ = std::thread([this] { pty_.Type("\x1b[200~" + std::string(kPasteBytes, 'x') + "\x1b[201~\t"); });
    } else if (timeoutMs < 0 && tookTab_ && ++escapes_ <= kMostEscapes) {
      if (writer_.joinable()) writer_.join();
      pty_.Type("\x1b");
    }
    std::optional<tui::Event> event = terminal_.ReadEvent(timeoutMs);
    const auto* key = event ? std::get_if<tui::KeyEvent>(&*event) : nullptr;
    if (key != nullptr && key->Code == tui::kKeyTab && !key->Pasted && !tookTab_) {
      tookTab_ = true;
      seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    return event;
  }

  // Seconds from the paste's start to the Tab after it; none when the Tab
  // never came.
  std::optional<double> PasteSeconds() const { return tookTab_ ? std::optional<double>(seconds_) : std::nullopt; }

 private:
  bool started_ = false;
  bool tookTab_ = false;
  int escapes_ = 0;
  std::chrono::steady_clock::time_point start_;
  double seconds_ = 0;
  std::thread writer_;
};

void BM_PasteOfOneMegabyteOnTerminal(benchmark::State& state) {
  ::setenv("TERM", "xterm-256color", 1);
  ::setenv("LANG", "C.UTF-8", 1);
  Sample sample;
  for (auto _ : state) {
    std::optional<double> seconds;
    if (!RunOnTerminal<PasterAtTerminal>(sample, [&](const PasterAtTerminal& backend) {
          seconds = backend.PasteSeconds();
        })) {
      state.SkipWithError("no pseudo-terminal");
      return;
    }
    if (!seconds) {
      state.SkipWithError("the key after the paste never came");
      return;
    }
    state.SetIterationTime(*seconds);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PasterAtTerminal::kPasteBytes));
}
BENCHMARK(BM_PasteOfOneMegabyteOnTerminal)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
