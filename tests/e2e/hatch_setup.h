#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "testing/netmail_builder.h"

namespace morvak::e2e {

// A folder the program is run in: the program copied next to its
// MORVAK.CFG, a netmail folder, an outbound and a file to hatch.
class HatchSetup {
 public:
  HatchSetup();

  const std::filesystem::path& Dir() const { return dir_.Path(); }
  std::filesystem::path NetmailDir() const { return Dir() / "netmail"; }
  std::filesystem::path Outbound() const { return Dir() / "outbound"; }
  // The file to hatch, absolute.
  std::string FileToSend() const { return (Dir() / "files" / "NODEDIFF.A12").string(); }

  // MORVAK.CFG with NETMAIL and OUTBOUND as given and one section for
  // 2:240/100 (GEHEIM, NODEDIFF).
  void WriteConfig(const std::string& netmail, const std::string& outbound);
  void RemoveConfig();

  // Netmails 1 to `count`, each with serial 1a2b3c00 + number; the
  // `hatchNumber`-th names the file to send and is addressed to 2:240/100.
  void WriteNetmails(int count, int hatchNumber);
  void WriteNetmail(int number, const test::Netmail& mail);
  // exported.txt with the MSGID serial `serial` (hexadecimal digits).
  // The exported text's MSGID line: `origin` (word 2), then `serial`.
  void WriteExported(const std::string& serial, const std::string& origin = "2:240/5.7");

  std::string ReadNetmail(int number) const;
  std::vector<std::filesystem::path> OutboundFiles() const;

  // The shell command that starts the copied program with `arguments`.
  std::string Command(const std::string& arguments = {}) const;

 private:
  test::TempDir dir_;
};

}  // namespace morvak::e2e
