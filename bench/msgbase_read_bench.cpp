// Opening every message of a folder of 31999 stored messages (1 to 3 KB,
// with kludge lines) and reading each text with ReadLine(79) to its end,
// against reading the same files' bytes with plain read() calls. Prints the
// ratio of the two at the end.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "bench_common.h"

#include "msgbase/msg_base.h"
#include "msgbase/msg_header.h"
#include "support/clock.h"
#include "support/file_system_posix.h"
#include "testing/netmail_builder.h"
#include "testing/temp_dir.h"

namespace {

namespace mb = morvak::msgbase;
constexpr int kMessages = 31999;

std::string gFolder;
double gMsgBaseSeconds = 0;
double gPlainSeconds = 0;

// Builds one message text: kludge lines, random body lines, then tear line, origin and Via. Lines
// end in a bare carriage return.
std::string MessageText(std::mt19937& random, int number) {
  static const char* const kWords[] = {"Nodelist", "update", "for", "the", "week", "with", "all",
                                       "changes", "of", "zone", "2", "and", "diff", "archive"};
  // The literal is split before FMPT because a hex escape takes every hex digit that follows:
  // unsplit, the F would become part of the character code. The serials run from 10001 to 41999,
  // five digits throughout, so the kludge block has the same length in every message.
  std::string text = "\x01INTL 2:240/100 1:105/42\r\x01" "FMPT 5\r\x01MSGID: 1:105/42.5 " +
                     std::to_string(10000 + number) + "\r\x01PID: Termail 4.00\r";
  // A target between 1024 and 3071 bytes. The body stops growing once it reaches the target less
  // 120, which leaves room for the 66 bytes of the closing lines: a target of 1024 ends the body
  // at 904 bytes or a little more.
  const std::size_t size = 1024 + random() % 2048;
  while (text.size() < size - 120) {
    std::string line;
    // The limit is drawn anew at every test and lies between 40 and 74. A line below 40 characters
    // always gets another word, one of 74 or more never does.
    while (line.size() < 40 + random() % 35) {
      line += kWords[random() % std::size(kWords)];
      line += ' ';
    }
    text += line + "\r";
  }
  text += "--- Termail\r * Origin: Bench (1:105/42.5)\r\x01Via 1:105/42 @20240101\r";
  return text;
}

bool MakeFolder(const morvak::test::TempDir& dir) {
  if (!dir.Made()) return false;
  gFolder = dir.Path().string() + "/";
  // The fixed seed gives the same folder in every run, so figures of different runs compare. The
  // one generator is passed on from message to message, which makes their texts differ.
  std::mt19937 random(42);
  mb::MsgHeader header;
  header.FromName = "Hans Meier";
  header.ToName = "Allfix";
  header.Subject = "/srv/files/nodediff.a23";
  header.DateTimeText = "06 Sep 89  19:30:00";
  header.DestNet = 240;
  header.DestNode = 100;
  header.OrigNet = 105;
  header.OrigNode = 42;
  for (int n = 1; n <= kMessages; ++n) {
    std::ofstream out(gFolder + std::to_string(n) + ".msg", std::ios::binary);
    // The text's closing NUL is added as a string of length 1; a plain "\0" literal would be taken
    // as an empty C string and add nothing.
    const std::string bytes = morvak::test::MessageBytes(header, MessageText(random, n) + std::string(1, '\0'));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  return true;
}

void BM_OpenMessageAndReadLines(benchmark::State& state) {
  morvak::support::SystemClock clock;
  morvak::support::PosixFileSystem files;
  auto base = mb::MsgBase::Init(clock, files);
  base->SetFolder(gFolder);
  if (base->OpenFolder() != mb::MsgOutcome::Ok || base->CountMessages() != kMessages) {
    state.SkipWithError("folder not as made");
    return;
  }
  std::chrono::steady_clock::duration elapsed{};
  std::int64_t lines = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::string line;
    for (base->SeekNumber(1); base->HasCurrent(); base->NextMessage()) {
      base->OpenMessage();
      benchmark::DoNotOptimize(base->GetMsgIdSerial());
      base->RewindText();
      for (base->ReadLine(line, 79); !base->AtEndOfText(); base->ReadLine(line, 79)) {
        ++lines;
      }
    }
    base->CloseMessage();
    elapsed += std::chrono::steady_clock::now() - start;
  }
  benchmark::DoNotOptimize(lines);
  gMsgBaseSeconds = std::chrono::duration<double>(elapsed).count() / double(state.iterations());
}

// Builds each path from its number instead of scanning the folder. The texts are about 3 KB at
// most, so a file normally takes one read() with data and a second that returns 0.
void BM_PlainRead(benchmark::State& state) {
  std::chrono::steady_clock::duration elapsed{};
  char buffer[4096];
  std::int64_t bytes = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int n = 1; n <= kMessages; ++n) {
      const std::string path = gFolder + std::to_string(n) + ".msg";
      const int handle = open(path.c_str(), O_RDONLY);
      if (handle < 0) continue;
      for (ssize_t got; (got = read(handle, buffer, sizeof buffer)) > 0;) {
        bytes += got;
      }
      close(handle);
    }
    elapsed += std::chrono::steady_clock::now() - start;
  }
  benchmark::DoNotOptimize(bytes);
  gPlainSeconds = std::chrono::duration<double>(elapsed).count() / double(state.iterations());
}

BENCHMARK(BM_OpenMessageAndReadLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const morvak::test::TempDir dir("morvak-msgbase-bench");
  if (!MakeFolder(dir)) {
    std::fprintf(stderr, "cannot make the message folder\n");
    return 1;
  }
  morvak::bench::RunAndPrintRatio(argc, argv, "OpenMessage + ReadLine(79) / plain read()", gMsgBaseSeconds,
                                  gPlainSeconds);
  return 0;
}
