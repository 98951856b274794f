#include "robustness/hatch_scene.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "support/clock.h"
#include "support/file_system_posix.h"
#include "testing/file_bytes.h"
#include "testing/netmail_builder.h"
#include "tic/tic_writer.h"

namespace morvak::robustness {
namespace {

// The hatch runs at this fixed time so that its TIC file gets the name in kTicName, which FlowLine
// relies on.
const support::LocalDateTime kHatchTime{1996, 3, 17, 14, 25, 36, 42};

// Writes the length in decimal, a colon and the raw bytes: "abc" becomes 3:abc. Nothing needs
// escaping, so a text may itself hold colons, line ends or NUL bytes.
void PutText(std::string& out, std::string_view text) {
  out += std::to_string(text.size());
  out += ':';
  out += text;
}

// Takes one text off the front of `in`, leaving `in` at the next one. After a failure `in` may
// already have lost the length prefix, so callers give up the whole decoding instead of trying
// again.
bool TakeText(std::string_view& in, std::string& text) {
  const std::size_t colon = in.find(':');
  if (colon == std::string_view::npos || colon == 0) {
    return false;
  }
  std::size_t size = 0;
  for (char digit : in.substr(0, colon)) {
    if (digit < '0' || digit > '9') {
      return false;
    }
    // For "12:" the size goes from 1 to 1 * 10 + 2 = 12.
    size = size * 10 + static_cast<std::size_t>(digit - '0');
  }
  in.remove_prefix(colon + 1);
  // A length beyond the bytes left means that the data was cut short.
  if (size > in.size()) {
    return false;
  }
  text.assign(in.substr(0, size));
  in.remove_prefix(size);
  return true;
}

// The number of files goes first, as a text of its own, so that TakeFiles knows where this folder
// ends and the next part begins.
void PutFiles(std::string& out, const FolderFiles& files) {
  PutText(out, std::to_string(files.size()));
  for (const auto& [name, bytes] : files) {
    PutText(out, name);
    PutText(out, bytes);
  }
}

bool TakeFiles(std::string_view& in, FolderFiles& files) {
  std::string count;
  if (!TakeText(in, count)) {
    return false;
  }
  for (int i = std::atoi(count.c_str()); i > 0; --i) {
    std::string name;
    std::string bytes;
    if (!TakeText(in, name) || !TakeText(in, bytes)) {
      return false;
    }
    files[name] = bytes;
  }
  return true;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const HatchOutcome& outcome) {
  out << "result " << outcome.Result << ", shown {";
  for (const auto& text : outcome.Shown) {
    out << " \"" << text << '"';
  }
  out << " }, after:";
  for (const auto& [name, bytes] : outcome.After) {
    out << ' ' << name << " (" << bytes.size() << " bytes)";
  }
  return out;
}

std::string Encode(const HatchOutcome& outcome) {
  std::string out;
  PutText(out, std::to_string(outcome.Result));
  PutText(out, std::to_string(outcome.Shown.size()));
  for (const auto& text : outcome.Shown) {
    PutText(out, text);
  }
  PutFiles(out, outcome.Before);
  PutFiles(out, outcome.After);
  return out;
}

std::optional<HatchOutcome> Decode(std::string_view bytes) {
  HatchOutcome outcome;
  std::string result;
  std::string count;
  if (!TakeText(bytes, result) || !TakeText(bytes, count)) {
    return std::nullopt;
  }
  outcome.Result = std::atoi(result.c_str());
  for (int i = std::atoi(count.c_str()); i > 0; --i) {
    std::string text;
    if (!TakeText(bytes, text)) {
      return std::nullopt;
    }
    outcome.Shown.push_back(text);
  }
  // Bytes left over after the last file count as damage too. Before and After look alike in the
  // stream, so swapping them here would go unnoticed by the parser.
  if (!TakeFiles(bytes, outcome.Before) || !TakeFiles(bytes, outcome.After) || !bytes.empty()) {
    return std::nullopt;
  }
  return outcome;
}

FolderFiles FilesIn(const std::string& dir) {
  support::PosixFileSystem files;
  return FilesIn(files, dir);
}

FolderFiles FilesIn(support::FileSystem& files, const std::string& dir) {
  FolderFiles found = test::FilesIn(files, dir);
  // Does nothing when the folder has no filler.
  found.erase(std::string(kFillerName));
  return found;
}

std::string StoredNetmail(int number, int serial, std::string_view subject) {
  test::Netmail mail;
  mail.FromName = "Absender " + std::to_string(number);
  mail.ToName = "Hans Muster";
  mail.Subject = subject;
  mail.Attributes = 0;
  // The escape ends at the I, which is no hex digit. A kludge name starting with A to F would be
  // drawn into it.
  mail.Kludges = "\x01INTL 2:240/100 2:240/5\r";
  mail.MsgidAddress = "2:240/5";
  mail.Serial = std::to_string(serial);
  mail.Text = "Die Nodeliste der Woche " + std::to_string(number) + ".\r--- Termail\r * Origin: Test\r";
  return test::NetmailBytes(mail);
}

std::string EarlierFlowLines(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) {
    char line[40];
    // A line is 18 bytes up to the last slash, 12 for the name and 2 for the line end; with the
    // NUL, 33 of the 40 bytes are used. Number 10 gives MO00000A.TIC.
    std::snprintf(line, sizeof line, "^/var/spool/ftn/o/MO%06X.TIC\r\n", static_cast<unsigned>(i));
    lines += line;
  }
  return lines;
}

HatchScene::HatchScene()
    : scratch_(std::make_unique<test::TempDir>("morvak-robust", test::TempDir::Access::OthersMayEnter)),
      ownFiles_(std::make_unique<support::PosixFileSystem>()) {
  // Must come before Build, which writes through files_. The object itself belongs to ownFiles_,
  // which stays empty when the caller supplies the file system.
  files_ = ownFiles_.get();
  Build(scratch_->Path().string());
}

HatchScene::HatchScene(test::MemoryFileSystem& files) : files_(&files) { Build("/scene"); }

void HatchScene::Build(const std::string& root) {
  files_->MakeDirectory(root);  // the scratch folder is there already
  outbound_ = root + "/out";
  files_->MakeDirectory(outbound_);
  files_->MakeDirectory(root + "/files");
  fileToSend_ = root + "/files/nodediff.a42";
  test::WriteFile(*files_, fileToSend_, "123456789");
  form_.FileName = fileToSend_;
  form_.Description = "Die Nodeliste der Woche 42";
  form_.RecipientName = "Hans Muster";
  form_.RecipientAddress = "2:240/100";
  form_.FileArea = "NODEDIFF";
  form_.SenderName = "Erika Muster";
  form_.SenderAddress = "2:240/5";
  form_.TicPassword = "GEHEIM";
  form_.OutboundDir = outbound_;
}

std::string HatchScene::InOutbound(std::string_view name) const {
  return outbound_ + "/" + std::string(name);
}

void HatchScene::FillOutbound(std::string_view flow) const { PutInOutbound(kFlowName, flow); }

void HatchScene::PutInOutbound(std::string_view name, std::string_view bytes) const {
  test::WriteFile(*files_, InOutbound(name), bytes);
}

std::string HatchScene::FlowLine() const { return "^" + InOutbound(kTicName) + "\r\n"; }

HatchOutcome HatchScene::Hatch(int busyWaitMs, const std::function<void()>& onPause) const {
  HatchOutcome outcome;
  outcome.Before = FilesIn(*files_, outbound_);
  support::FixedClock clock(kHatchTime);
  tic::BusyWait wait;
  wait.Timeout = std::chrono::milliseconds(busyWaitMs);
  wait.Pause = std::chrono::milliseconds(20);
  if (onPause) {
    wait.Sleep = [&](std::chrono::milliseconds) { onPause(); };
  }
  const tic::TicResult result = tic::WriteTic(
      form_, {}, clock, *files_, [&](std::string_view text) { outcome.Shown.emplace_back(text); }, wait);
  outcome.Result = result ? static_cast<int>(*result) : -1;
  outcome.After = FilesIn(*files_, outbound_);
  return outcome;
}

}  // namespace morvak::robustness
