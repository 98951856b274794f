// Stored message files of arbitrary bytes: opening one (kludges, date, the
// end of the text), every header getter, and reading the text to its end
// with ReadLine, ReadTextLine and ReadChar. Every reading loop must end, and
// no line may carry a byte that reading drops.
//
// Input: two bytes choose the line length (1 to 300), one the default zone,
// four a text position to jump to at the end; the rest is the file, which
// lies in a file system in memory.
//
// One message base on one folder serves every input, as the program reads
// one message after another with one object: each input is the folder's
// only message, opened afresh.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "msgbase/msg_base.h"
#include "support/clock.h"
#include "testing/memory_file_system.h"
#include "testing/fuzz_check.h"

// The harness is no code under test: its own branches and comparisons get
// no coverage counters or comparison hooks, which would only slow down
// every input.
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)

namespace {

using morvak::msgbase::MsgBase;
using morvak::test::Check;

constexpr std::size_t kParameterBytes = 7;

void CheckLine(const std::string& line, std::uint16_t maxLength) {
  Check(line.size() <= std::min<std::uint16_t>(maxLength, 254));
  for (char ch : line) {
    Check(ch != '\r' && ch != '\n' && ch != '\0' && ch != static_cast<char>(0x8D));
  }
}

// Reads lines until the end of the text. Each call takes at least one byte
// or ends the text, so a file of `size` bytes ends within size + 2 calls.
template <typename ReadOne>
void ReadToEnd(MsgBase& base, std::size_t size, std::uint16_t maxLength, ReadOne readOne) {
  std::string line;
  std::size_t calls = 0;
  while (!base.AtEndOfText()) {
    Check(++calls <= size + 3);
    readOne(line);
    CheckLine(line, maxLength);
  }
  // Past the end every call gives an empty line.
  readOne(line);
  Check(line.empty() && base.AtEndOfText());
}

void CallGetters(MsgBase& base) {
  morvak::support::NetAddress address{};
  base.GetOrigAddress(address);
  base.GetDestAddress(address);
  Check(base.GetFromName().size() <= 35);
  Check(base.GetToName().size() <= 35);
  Check(base.GetSubject().size() <= 71);
  Check(base.GetDateText().size() <= 8);
  Check(base.GetTimeText().size() <= 5);
  (void)base.GetCost();
  (void)base.GetReplyTo();
  (void)base.GetNextReply();
  (void)base.GetMsgIdSerial();
  for (auto test : {&MsgBase::IsLocal, &MsgBase::IsCrash, &MsgBase::IsKillSent, &MsgBase::IsSent,
                    &MsgBase::IsFileAttach, &MsgBase::IsReceiptRequest, &MsgBase::IsAuditRequest,
                    &MsgBase::IsReceipt, &MsgBase::IsFileRequest, &MsgBase::IsReceived, &MsgBase::IsPrivate}) {
    (void)(base.*test)();
  }
}

// Opens the message of `bytes`, reads it in every way and, at the end,
// from `jump` on; leaves it open.
void ReadMessage(MsgBase& base, std::string_view bytes, std::uint16_t maxLength, std::int32_t jump) {
  base.OpenMessage();
  Check(base.Work()->TextEnd <= static_cast<std::int32_t>(bytes.size()));
  CallGetters(base);

  ReadToEnd(base, bytes.size(), maxLength, [&](std::string& line) { base.ReadLine(line, maxLength); });
  base.RewindText();
  ReadToEnd(base, bytes.size(), maxLength, [&](std::string& line) { base.ReadTextLine(line, maxLength); });
  base.RewindText();
  std::size_t chars = 0;
  while (base.ReadChar() != 0) {
    Check(++chars <= bytes.size());
  }
  Check(base.AtEndOfText());

  base.SetTextPosition(jump);
  base.SkipLineStart();
  std::string line;
  for (std::size_t calls = 0; calls <= bytes.size() + 3 && !base.AtEndOfText(); ++calls) {
    base.ReadLine(line, maxLength);
    CheckLine(line, maxLength);
  }
  Check(base.AtEndOfText());

  // Opening again over the open message starts afresh.
  base.OpenMessage();
  CallGetters(base);
  Check(!base.AtEndOfText());
}

// The folder "/" holding 1.msg, opened once.
struct Folder {
  Folder() {
    Files.AddFile("/1.msg", {});
    Base = MsgBase::Init(Clock, Files);
    Check(Base != nullptr);
    Base->SetFolder("/");
    Check(Base->OpenFolder() == morvak::msgbase::MsgOutcome::Ok);
  }

  morvak::test::MemoryFileSystem Files;
  morvak::support::FixedClock Clock;
  std::unique_ptr<MsgBase> Base;
};

}  // namespace

#pragma clang attribute pop

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kParameterBytes) {
    return 0;
  }
  const auto maxLength = static_cast<std::uint16_t>(1 + (data[0] | data[1] << 8) % 300);
  const auto zone = static_cast<std::uint16_t>(data[2]);
  const auto jump = static_cast<std::int32_t>(static_cast<std::uint32_t>(data[3]) | data[4] << 8 |
                                              data[5] << 16 | static_cast<std::uint32_t>(data[6]) << 24);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + kParameterBytes, size - kParameterBytes);

  static Folder folder;
  morvak::test::MemoryFileSystem& files = folder.Files;
  MsgBase* const base = folder.Base.get();
  files.AddFile("/1.msg", bytes);
  base->SetDefaultZone(zone);
  base->SeekNumber(1);
  Check(base->GetCurrentNumber() == 1);
  ReadMessage(*base, bytes, maxLength, jump);
  base->CloseMessage();
  Check(files.OpenHandles() == 0);
  return 0;
}
