#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/netmail_builder.h"
#include "testing/temp_dir.h"
#include "msgbase/msg_base.h"
#include "support/clock.h"
#include "support/file_system_posix.h"
#include "testing/memory_file_system.h"

namespace morvak::msgbase::testing {

using test::MessageBytes;
using test::ReadFile;
using test::SampleHeader;
using test::WriteFile;

// A message base on a file system of type `Files`, with a fixed clock, and
// the checks its tests share.
template <typename Files>
class MsgBaseOn : public ::testing::Test {
 protected:
  MsgBaseOn() : base_(MsgBase::Init(clock_, files_)) {}

  // Scans the folder and opens message `number`.
  void Open(std::int32_t number) {
    ASSERT_EQ(base_->OpenFolder(), MsgOutcome::Ok);
    base_->SetLocator(number);
    base_->OpenMessage();
  }

  // Every line ReadLine gives with `maxLength` until AtEndOfText, the empty
  // line at the end left out. Stops after `limit` calls so that a fault
  // cannot hang the test.
  std::vector<std::string> ReadAllLines(std::uint16_t maxLength, std::size_t limit = 100000) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t calls = 0; calls < limit; ++calls) {
      base_->ReadLine(line, maxLength);
      if (base_->AtEndOfText()) {
        EXPECT_EQ(line, "");
        return lines;
      }
      lines.push_back(line);
    }
    ADD_FAILURE() << "ReadLine never reached the end of the text";
    return lines;
  }

  support::NetAddress Orig() {
    support::NetAddress address;
    base_->GetOrigAddress(address);
    return address;
  }

  support::NetAddress Dest() {
    support::NetAddress address;
    base_->GetDestAddress(address);
    return address;
  }

  const MsgBaseWork& Work() const { return *base_->Work(); }

  support::FixedClock clock_{support::LocalDateTime{1995, 3, 7, 14, 5, 9, 0}};
  Files files_;
  std::unique_ptr<MsgBase> base_;
};

// A message base on a fresh temporary folder of the real file system.
class MsgBaseTest : public MsgBaseOn<support::PosixFileSystem> {
 protected:
  MsgBaseTest() { base_->SetFolder(FolderText()); }

  // The folder as the message base takes it, ending in "/".
  std::string FolderText() const { return folder_.Path().string() + "/"; }

  // Writes message `name` ("7.msg") with the sample header and `text`.
  void Write(std::string_view name, std::string_view text, const MsgHeader& header = SampleHeader()) {
    test::WriteMessageFile(folder_ / name, header, text);
  }

  test::TempDir folder_;
};

// A message base on the folder "/netmail/" of a file system in memory, which
// makes faults on demand.
class MsgBaseInMemoryTest : public MsgBaseOn<test::MemoryFileSystem> {
 protected:
  static constexpr std::string_view kFolder = "/netmail/";

  MsgBaseInMemoryTest() {
    files_.AddDirectory(kFolder);
    base_->SetFolder(kFolder);
  }

  std::string PathOf(std::string_view name) const { return std::string(kFolder) + std::string(name); }

  // Writes message `name` ("7.msg") with the sample header and `text`.
  void Write(std::string_view name, std::string_view text, const MsgHeader& header = SampleHeader()) {
    files_.AddFile(PathOf(name), MessageBytes(header, text));
  }
};

inline support::NetAddress Address(std::uint16_t zone, std::uint16_t net, std::uint16_t node,
                                   std::uint16_t point = 0) {
  return support::NetAddress{zone, net, node, point};
}

}  // namespace morvak::msgbase::testing
