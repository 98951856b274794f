#include "interop/crashmail_point.h"

#include <chrono>
#include <sstream>
#include <utility>
#include <vector>

#include "testing/file_bytes.h"

namespace morvak::interop {

namespace {

constexpr std::chrono::milliseconds kScanTimeout{30000};

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

}  // namespace

CrashmailPoint::CrashmailPoint(std::filesystem::path home, std::filesystem::path netmailDir,
                               std::filesystem::path outbound, std::string pointAddress, std::string bossAddress)
    : home_(std::move(home)),
      netmailDir_(std::move(netmailDir)),
      outbound_(std::move(outbound)),
      pointAddress_(std::move(pointAddress)),
      bossAddress_(std::move(bossAddress)) {}

std::string CrashmailPoint::PrefsText() const {
  std::ostringstream prefs;
  prefs << "SYSOP \"Klaus Beispiel\"\n"
        << "LOGFILE " << Quoted(home_ / "crashmail.log") << "\n"
        << "LOGLEVEL 4\n"
        << "DUPEFILE " << Quoted(home_ / "crashmail.dupes") << " 200\n"
        << "DUPEMODE IGNORE\n"
        << "DEFAULTZONE 2\n"
        << "INBOUND " << Quoted(home_ / "inbound") << "\n"
        << "OUTBOUND " << Quoted(outbound_) << "\n"
        << "TEMPDIR " << Quoted(home_ / "temp") << "\n"
        << "CREATEPKTDIR " << Quoted(home_ / "temp") << "\n"
        << "PACKETDIR " << Quoted(outbound_) << "\n"
        << "STATSFILE " << Quoted(home_ / "crashmail.stats") << "\n"
        // Files may be attached for the boss only.
        << "FILEATTACH \"" << bossAddress_ << "\"\n"
        << "AKA " << pointAddress_ << "\n"
        << "DOMAIN \"fidonet\"\n"
        // No packer: the netmail packet goes out as it is.
        << "NODE " << bossAddress_ << " \"\" \"\"\n"
        << "ROUTE \"" << bossAddress_ << "\" \"" << bossAddress_ << "\" " << pointAddress_ << "\n"
        << "NETMAIL \"NETMAIL\" " << pointAddress_ << " MSG " << Quoted(netmailDir_) << "\n";
  return prefs.str();
}

std::optional<int> CrashmailPoint::Scan(const std::filesystem::path& workDir, ProcessReaper& reaper) {
  std::error_code ignored;
  for (const char* dir : {"inbound", "temp"}) {
    std::filesystem::create_directories(home_ / dir, ignored);
  }
  test::WriteFile(PrefsPath(), PrefsText());
  const std::string program = test::FindProgram("crashmail");
  if (program.empty()) {
    return std::nullopt;
  }
  auto process = test::ChildProcess::Start({program, "SETTINGS", PrefsPath().string(), "SCAN"}, workDir,
                                           home_ / "console.txt", reaper);
  if (!process) {
    return std::nullopt;
  }
  std::optional<int> status = process->WaitForExit(kScanTimeout);
  process->Stop();
  return status;
}

std::string CrashmailPoint::Report() const {
  return "--- crashmail log:\n" + test::ReadFile(home_ / "crashmail.log") + "--- crashmail console:\n" +
         test::ReadFile(home_ / "console.txt");
}

}  // namespace morvak::interop
