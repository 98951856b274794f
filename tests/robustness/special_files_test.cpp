// Special files where the program reads a file it is told of: the exported
// netmail, MORVAK.CFG, the description file and the file to send. A device
// that never ends, a FIFO (with or without another program writing into
// it), a directory or a link to a device is not read at all: each ends as a
// file that cannot be opened ends. A regular file that reads on without end
// is read only as far as the reader's bound. On the real file system, since
// the one in memory has no FIFO and no endless file; a watchdog ends a step
// that hangs.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"
#include "driver/configuration.h"
#include "driver/exported_serial.h"
#include "robustness/watchdog.h"
#include "support/clock.h"
#include "support/cp437.h"
#include "support/file_system_posix.h"
#include "tic/tic_writer.h"

namespace morvak::robustness {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Long enough for a loaded machine, short enough to tell a hang; never a
// measure of speed.
constexpr unsigned kWatchdogSeconds = 30;

enum class Special { DevZero, DevUrandom, Fifo, FifoWithText, Directory, LinkToDevZero };

struct SpecialCase {
  const char* Name;
  Special Kind;
};

void PrintTo(const SpecialCase& c, std::ostream* out) { *out << c.Name; }

// A scratch folder with a file to send and an outbound, and the special
// entry of the case for one of the four places.
class SpecialFiles : public ::testing::TestWithParam<SpecialCase> {
 protected:
  SpecialFiles() {
    fs::create_directory(Outbound());
    test::WriteFile(FileToSend(), "123456789");
  }
  ~SpecialFiles() override {
    if (fifoWriter_ >= 0) ::close(fifoWriter_);
  }

  // The entry of the case, named `name` where it is made here; a FIFO with
  // text gets `text` waiting in it, as another program would have written.
  std::string Make(const std::string& name, const std::string& text) {
    const std::string path = dir_.Join(name);
    switch (GetParam().Kind) {
      case Special::DevZero: return "/dev/zero";
      case Special::DevUrandom: return "/dev/urandom";
      case Special::Fifo: EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0); return path;
      case Special::FifoWithText:
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        // Read and write at once: the open waits for no other end.
        fifoWriter_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(fifoWriter_, 0);
        EXPECT_EQ(::write(fifoWriter_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        return path;
      case Special::Directory: fs::create_directory(path); return path;
      case Special::LinkToDevZero: fs::create_symlink("/dev/zero", path); return path;
    }
    return path;
  }

  std::string Outbound() const { return dir_.Join("out"); }
  std::string FileToSend() const { return dir_.Join("HATCH.ZIP"); }

  tic::HatchForm Form() const {
    tic::HatchForm form;
    form.FileName = FileToSend();
    form.Description = "Ein Testfile";
    form.RecipientAddress = "2:240/100";
    form.FileArea = "MYFILES";
    form.SenderAddress = "2:240/5";
    form.TicPassword = "GEHEIM";
    form.OutboundDir = Outbound();
    return form;
  }

  tic::TicResult Hatch(const tic::HatchForm& form) {
    support::FixedClock clock({1996, 3, 17, 14, 25, 36, 42});
    const tic::BusyWait wait{milliseconds(200), milliseconds(100), [](milliseconds) {}, {}};
    return tic::WriteTic(
        form, {}, clock, files_, [this](std::string_view text) { errors_.emplace_back(text); }, wait);
  }

  std::string TicPath() const { return Outbound() + "/MO71CC95.TIC"; }

  test::TempDir dir_;
  support::PosixFileSystem files_;
  std::vector<std::string> errors_;
  int fifoWriter_ = -1;
};

std::string CannotOpen(const std::string& path) { return "Kann " + path + std::string(" nicht öffnen"_cp437); }

TEST_P(SpecialFiles, AsTheConfigurationItCannotBeOpened) {
  const std::string path = Make("MORVAK.CFG", "NETMAIL /fido/netmail\r\nOUTBOUND /fido/out\r\n");
  Watchdog watchdog(kWatchdogSeconds, std::string("configuration ") + GetParam().Name);
  driver::Configuration config;
  config.NetmailDir = "before";
  const driver::ConfigurationStatus status = driver::ReadConfiguration(files_, path, config);
  EXPECT_EQ(status, driver::ConfigurationStatus::CannotOpen);
  EXPECT_EQ(driver::ConfigurationFailureText(status, path), CannotOpen(path));
  EXPECT_EQ(config.NetmailDir.View(), "before");
  EXPECT_TRUE(config.OutboundDir.Empty());
}

TEST_P(SpecialFiles, AsTheExportedNetmailItGivesNoSerial) {
  const std::string path = Make("exported.txt", "\x01MSGID: 2:240/5 1a2b3c02\r\n");
  Watchdog watchdog(kWatchdogSeconds, std::string("exported netmail ") + GetParam().Name);
  EXPECT_EQ(driver::ReadExportedSerial(files_, path), 0);
}

// A directory is no description file: its name is the description text.
TEST_P(SpecialFiles, AsTheDescriptionFileItCannotBeOpened) {
  tic::HatchForm form = Form();
  form.Description = Make("desc.txt", "Zeile 1\r\nZeile 2\r\n");
  Watchdog watchdog(kWatchdogSeconds, std::string("description file ") + GetParam().Name);
  const tic::TicResult result = Hatch(form);
  if (GetParam().Kind == Special::Directory) {
    EXPECT_EQ(result, tic::kTicWritten);
    EXPECT_TRUE(errors_.empty());
    EXPECT_NE(test::ReadFile(TicPath()).find("\r\nDesc " + form.Description.Str() + "\r\nCRC "),
              std::string::npos);
    return;
  }
  EXPECT_EQ(result, tic::HatchField::Description);
  EXPECT_EQ(errors_, std::vector<std::string>{CannotOpen(form.Description.Str())});
  // The description file is read before anything is made: no TIC file, no
  // flow line.
  EXPECT_EQ(test::NamesIn(Outbound()), std::vector<std::string>{});
}

TEST_P(SpecialFiles, AsTheFileToSendItCannotBeOpened) {
  tic::HatchForm form = Form();
  form.FileName = Make("NODEDIFF.A12", "Nodediff\r\n");
  Watchdog watchdog(kWatchdogSeconds, std::string("file to send ") + GetParam().Name);
  EXPECT_EQ(Hatch(form), tic::HatchField::FileName);
  EXPECT_EQ(errors_, std::vector<std::string>{CannotOpen(form.FileName.Str())});
  EXPECT_TRUE(test::NamesIn(Outbound()).empty());
}

INSTANTIATE_TEST_SUITE_P(Entries, SpecialFiles,
                         ::testing::Values(SpecialCase{"DevZero", Special::DevZero},
                                           SpecialCase{"DevUrandom", Special::DevUrandom},
                                           SpecialCase{"Fifo", Special::Fifo},
                                           SpecialCase{"FifoWithText", Special::FifoWithText},
                                           SpecialCase{"Directory", Special::Directory},
                                           SpecialCase{"LinkToDevZero", Special::LinkToDevZero}),
                         [](const auto& info) { return std::string(info.param.Name); });

// /proc/self/pagemap is a regular file of length 0 that reads on for
// hundreds of gibibytes (eight bytes for every page of the address space,
// zeros where nothing is mapped). As a text file it is read up to the
// reader's bound and no further; it holds no setting, no serial and only an
// empty description line.
TEST(EndlessRegularFile, IsReadAsATextFileOnlyUpToTheBound) {
  constexpr const char* kEndless = "/proc/self/pagemap";
  // (It takes reads of whole entries only: a stream's odd-sized reads fail.)
  const int probe = ::open(kEndless, O_RDONLY | O_CLOEXEC);
  std::string start(4096, '\xFF');
  const bool readable = probe >= 0 && ::pread(probe, start.data(), start.size(), 0) == 4096;
  if (probe >= 0) ::close(probe);
  if (!readable || start != std::string(start.size(), '\0')) {
    GTEST_SKIP() << kEndless << " cannot be read here, or not as zeros";
  }
  support::PosixFileSystem files;
  Watchdog watchdog(kWatchdogSeconds, "an endless regular file as a text file");

  driver::Configuration config;
  EXPECT_EQ(driver::ReadConfiguration(files, kEndless, config), driver::ConfigurationStatus::Read);
  EXPECT_TRUE(config.NetmailDir.Empty());
  EXPECT_TRUE(config.BossList.empty());

  EXPECT_EQ(driver::ReadExportedSerial(files, kEndless), 0);

  test::TempDir dir;
  fs::create_directory(dir / "out");
  test::WriteFile(dir / "HATCH.ZIP", "123456789");
  tic::HatchForm form;
  form.FileName = dir.Join("HATCH.ZIP");
  form.Description = kEndless;
  form.RecipientAddress = "2:240/100";
  form.FileArea = "MYFILES";
  form.SenderAddress = "2:240/5";
  form.TicPassword = "GEHEIM";
  form.OutboundDir = dir.Join("out");
  support::FixedClock clock({1996, 3, 17, 14, 25, 36, 42});
  std::vector<std::string> errors;
  const tic::BusyWait wait{milliseconds(200), milliseconds(100), [](milliseconds) {}, {}};
  EXPECT_EQ(tic::WriteTic(form, {}, clock, files, [&](std::string_view text) { errors.emplace_back(text); }, wait),
            tic::kTicWritten);
  EXPECT_TRUE(errors.empty());
  const std::string tic = test::ReadFile(dir / "out" / "MO71CC95.TIC");
  EXPECT_NE(tic.find("File HATCH.ZIP\r\nDesc \r\nLDesc \r\nCRC CBF43926\r\n"), std::string::npos) << tic;
}

}  // namespace
}  // namespace morvak::robustness
