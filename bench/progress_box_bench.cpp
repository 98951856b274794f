// Bytes the terminal backend sends for the progress box of a long CRC pass
// on a pseudo-terminal of 80x25 with TERM=xterm-256color: opening it over
// the light shade of the entry screen's background, one update of the share
// (one percent more), and a resize while it is shown: from 80x25 to 132x43
// and back (argument 0), or to the same size, a full redraw (argument 1).
// The figures are the "bytes" counters.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <thread>

#include <benchmark/benchmark.h>

#include "dialogs/progress_box.h"
#include "support/interval_timer.h"
#include "terminal_backend.h"
#include "tui/views/toolkit.h"

namespace {

using namespace morvak;
using namespace morvak::tui;

constexpr std::uint64_t kTotal = 100000;

// A pseudo-terminal whose output a thread of its own reads and drops, so
// that a redraw larger than the terminal's buffer never blocks.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    winsize size{};
    size.ws_row = kScreenRows;
    size.ws_col = kScreenWidth;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    reader_ = std::thread([this] {
      while (!stop_) {
        pollfd output{master_, POLLIN, 0};
        if (::poll(&output, 1, 10) > 0) Drain();
      }
    });
  }
  ~PseudoTerminal() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int Slave() const { return slave_; }
  void SetSize(int columns, int rows) const {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(master_, TIOCSWINSZ, &size);
  }
  void Drain() {
    char bytes[65536];
    while (::read(master_, bytes, sizeof bytes) > 0) {
    }
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

// A progress box on the pseudo-terminal. The toolkit's timer moves a
// quarter of a second at every reading, so that every report may update the
// box; the backend keeps the real clock for its input timing.
struct Session {
  Session() {
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    backend = TerminalBackend::Open(inputTimer, pty.Slave(), pty.Slave());
    if (!backend) return;
    toolkit = std::make_unique<Toolkit>(*backend, timer);
    toolkit->GetScreen().Fill(0xB0, 0x07);
    toolkit->Flush();
    pty.Drain();
    box = std::make_unique<dialogs::ProgressBox>(*toolkit, "/var/spool/files/NODELIST.Z12");
  }
  ~Session() {
    box.reset();
    toolkit.reset();
    if (backend) backend->Close();
    pty.Drain();
  }
  // Reports until the box is open; the bytes that took.
  std::uint64_t Open() {
    const std::uint64_t before = backend->BytesWritten();
    while (!box->IsShown()) box->Report(0, kTotal);
    pty.Drain();
    return backend->BytesWritten() - before;
  }

  PseudoTerminal pty;
  support::MonotonicTimer inputTimer;
  support::ManualTimer timer{0, support::IntervalTimer::kCountsPerSecond / 4 + 1};
  std::unique_ptr<TerminalBackend> backend;
  std::unique_ptr<Toolkit> toolkit;
  std::unique_ptr<dialogs::ProgressBox> box;
};

void BM_ProgressBoxOpens(benchmark::State& state) {
  std::uint64_t bytes = 0;
  std::uint64_t opened = 0;
  for (auto _ : state) {
    Session session;
    if (!session.box) {
      state.SkipWithError("no pseudo-terminal");
      return;
    }
    bytes += session.Open();
    ++opened;
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(opened));
}
BENCHMARK(BM_ProgressBoxOpens)->Iterations(20);

void BM_ProgressBoxUpdate(benchmark::State& state) {
  Session session;
  if (!session.box) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  session.Open();
  std::uint64_t updates = 0;
  std::uint64_t done = 0;
  const std::uint64_t before = session.backend->BytesWritten();
  for (auto _ : state) {
    done = (done + kTotal / 100) % kTotal;
    session.box->Report(done, kTotal);
    session.pty.Drain();
    ++updates;
  }
  state.counters["bytes"] = benchmark::Counter(
      static_cast<double>(session.backend->BytesWritten() - before) / static_cast<double>(updates));
}
BENCHMARK(BM_ProgressBoxUpdate);

void BM_ResizeRedrawWithTheBoxShown(benchmark::State& state) {
  Session session;
  if (!session.box) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  session.Open();
  std::uint64_t redraws = 0;
  const std::uint64_t before = session.backend->BytesWritten();
  const bool sameSize = state.range(0) != 0;
  const std::pair<int, int> larger = sameSize ? std::pair{80, 25} : std::pair{132, 43};
  for (auto _ : state) {
    for (const auto& [columns, rows] : {larger, std::pair{80, 25}}) {
      session.pty.SetSize(columns, rows);
      // The pseudo-terminal is not this process's terminal: its SIGWINCH is
      // sent here by hand. The box's next look at the keys reads the resize.
      ::raise(SIGWINCH);
      const std::uint64_t start = session.backend->BytesWritten();
      for (int tries = 0; tries < 100 && (session.toolkit->GetScreen().Columns() != columns ||
                                          session.backend->BytesWritten() == start); ++tries) {
        session.box->Report(0, kTotal);
      }
      session.pty.Drain();
      ++redraws;
    }
  }
  state.counters["bytes"] = benchmark::Counter(
      static_cast<double>(session.backend->BytesWritten() - before) / static_cast<double>(redraws));
}
BENCHMARK(BM_ResizeRedrawWithTheBoxShown)->Arg(0)->Arg(1)->ArgName("same_size")->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
