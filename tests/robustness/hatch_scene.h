#pragma once

// A hatch on folders made fresh for each case, on the real file system or
// on one in memory: a file to send, an outbound that already holds a flow
// file with two earlier lines, and a form filled in for them. A case breaks
// something, runs WriteTic and compares what the outbound holds before and
// after.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/file_system.h"
#include "testing/memory_file_system.h"
#include "testing/temp_dir.h"
#include "tic/hatch_form.h"

namespace morvak::robustness {

// Names in the outbound of the scene's hatch (17 March, 14:25:36.42, to
// 2:240/100).
inline constexpr std::string_view kTicName = "MO71CC95.TIC";
inline constexpr std::string_view kFlowName = "00F00064.CLO";
inline constexpr std::string_view kOurBusyName = "00f00064.bsy";

// A file that takes up room on a small file system; never listed.
inline constexpr std::string_view kFillerName = "zz-filler.bin";

// The files of a folder: name and bytes.
using FolderFiles = std::map<std::string, std::string>;

// What one hatch did: WriteTic's result, the texts it showed, and the
// outbound's files before and after.
struct HatchOutcome {
  int Result = 0;
  std::vector<std::string> Shown;
  FolderFiles Before;
  FolderFiles After;

  friend bool operator==(const HatchOutcome&, const HatchOutcome&) = default;
};

std::ostream& operator<<(std::ostream& out, const HatchOutcome& outcome);

// Bytes through the pipe of an isolated child, and back.
std::string Encode(const HatchOutcome& outcome);
std::optional<HatchOutcome> Decode(std::string_view bytes);

// Every regular file directly in `dir`, except the filler.
FolderFiles FilesIn(const std::string& dir);

// The same, through a file system.
FolderFiles FilesIn(support::FileSystem& files, const std::string& dir);

// The bytes of stored message `number` from "Absender <number>" to Hans
// Muster (2:240/5 to 2:240/100), with MSGID serial `serial` in decimal
// digits, `subject`, two text lines and a tear line.
std::string StoredNetmail(int number, int serial, std::string_view subject = "files/nodediff.a42");

// `count` earlier flow lines of 32 bytes each.
std::string EarlierFlowLines(int count);

class HatchScene {
 public:
  // On the real file system, in a fresh scratch folder.
  HatchScene();
  // On `files`, under "/scene". Pre: `files` outlives the scene.
  explicit HatchScene(test::MemoryFileSystem& files);

  support::FileSystem& Files() const { return *files_; }

  const std::string& Outbound() const { return outbound_; }
  const std::string& FileToSend() const { return fileToSend_; }
  std::string InOutbound(std::string_view name) const;
  const tic::HatchForm& Form() const { return form_; }
  tic::HatchForm& Form() { return form_; }

  // Puts the outbound's content in place: the flow file with `flow`.
  void FillOutbound(std::string_view flow) const;
  // Writes `bytes` as the file `name` of the outbound.
  void PutInOutbound(std::string_view name, std::string_view bytes) const;
  // Runs WriteTic on the form and records what it did. Another program's
  // busy file is waited for `busyWaitMs` milliseconds; given `onPause`, it
  // runs at each pause of that wait instead of the pause.
  HatchOutcome Hatch(int busyWaitMs = 300, const std::function<void()>& onPause = {}) const;

  // The flow line the hatch adds.
  std::string FlowLine() const;

 private:
  void Build(const std::string& root);

  std::unique_ptr<test::TempDir> scratch_;
  std::unique_ptr<support::FileSystem> ownFiles_;
  support::FileSystem* files_ = nullptr;
  std::string outbound_;
  std::string fileToSend_;
  tic::HatchForm form_;
};

}  // namespace morvak::robustness
