#include "e2e/hatch_setup.h"

#include <algorithm>
#include <cstdio>

#include "testing/tmux_session.h"

namespace morvak::e2e {

namespace fs = std::filesystem;
using test::Netmail;

HatchSetup::HatchSetup() {
  fs::create_directories(NetmailDir());
  fs::create_directories(Outbound());
  fs::create_directories(Dir() / "files");
  dir_.Write("files/NODEDIFF.A12", "Nodediff fuer die Woche 12\r\n");
  fs::copy_file(MORVAK_PROGRAM, Dir() / "morvak");
  WriteConfig(NetmailDir().string(), Outbound().string());
}

void HatchSetup::WriteConfig(const std::string& netmail, const std::string& outbound) {
  dir_.Write("MORVAK.CFG",
             "; e2e test setup\r\n"
             "NETMAIL " + netmail + "\r\n"
             "OUTBOUND " + outbound + "\r\n"
             "[BOSS]\r\n"
             "NAME Hans Muster\r\n"
             "ADRESSE 2:240/100\r\n"
             "PASSWORT GEHEIM\r\n"
             "FILEAREA NODEDIFF\r\n");
}

// fs::remove only returns false for a missing file, so a second call does no harm.
void HatchSetup::RemoveConfig() { fs::remove(Dir() / "MORVAK.CFG"); }

void HatchSetup::WriteNetmails(int count, int hatchNumber) {
  for (int number = 1; number <= count; ++number) {
    Netmail mail;
    char serial[9];
    // Eight hex digits and the NUL fill the buffer exactly; number 2 gives 1a2b3c02, the serial to
    // pass to WriteExported to select that netmail.
    std::snprintf(serial, sizeof serial, "%08x", 0x1a2b3c00 + number);
    mail.Serial = serial;
    // A hatchNumber outside 1..count leaves only the ordinary netmails.
    if (number == hatchNumber) {
      mail.ToName = "Hans";
      mail.Subject = FileToSend();
      mail.Text = "Hallo Hans,\r\rhier kommt der Nodediff der Woche 12.\r\x01PID: Termail\r"
                  "--- Termail\r * Origin: Testpunkt (2:240/5.7)\r";
    } else {
      mail.ToName = "Petra Probe";
      mail.DestNet = 2426;
      mail.DestNode = 1000;
      // The literal is split after \x01 because F is a hex digit: unsplit, \x01F would be read as
      // the single byte 1Fh.
      mail.Kludges = "\x01INTL 2:2426/1000 2:240/5\r\x01" "FMPT 7\r";
      mail.Subject = "Netmail " + std::to_string(number);
      mail.Text = "Text " + std::to_string(number) + "\r--- Termail\r";
    }
    WriteNetmail(number, mail);
  }
}

void HatchSetup::WriteNetmail(int number, const Netmail& mail) {
  test::WriteNetmail(NetmailDir(), number, mail);
}

void HatchSetup::WriteExported(const std::string& serial, const std::string& origin) {
  dir_.Write("exported.txt",
             "From: Klaus Beispiel 2:240/5.7\r\nTo:   Hans 2:240/100\r\n\r\n"
             "\x01MSGID: " + origin + " " + serial + "\r\nHallo Hans,\r\n");
}

std::string HatchSetup::ReadNetmail(int number) const {
  return test::ReadFile(NetmailDir() / (std::to_string(number) + ".MSG"));
}

std::vector<fs::path> HatchSetup::OutboundFiles() const {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(Outbound())) files.push_back(entry.path());
  // Directory order is unspecified; sorting lets tests rely on positions, such as 00F00064.CLO
  // (240 and 100 in hex) coming first.
  std::sort(files.begin(), files.end());
  return files;
}

std::string HatchSetup::Command(const std::string& arguments) const {
  // The arguments reach the shell unquoted, so a blank in them separates words.
  return "./morvak" + (arguments.empty() ? std::string{} : " " + arguments);
}

}  // namespace morvak::e2e
