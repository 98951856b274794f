#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "msgbase/msg_area_base.h"
#include "msgbase/msg_header.h"
#include "msgbase/number_map.h"
#include "support/bounded_text.h"
#include "support/buffered_file.h"
#include "support/clock.h"
#include "support/file_system.h"
#include "support/net_address.h"

namespace morvak::msgbase {

// Offset of the first text byte of every message file.
inline constexpr std::int32_t kTextStart = 190;
// Message numbers the folder scan accepts.
inline constexpr std::int32_t kFirstNumber = 1;
inline constexpr std::int32_t kLastNumber = 31999;
// KludgeMode that makes the address setters write INTL, TOPT and FMPT lines.
inline constexpr std::uint8_t kWriteKludges = 2;

// The working state of one MsgBase, allocated by Init and freed by Destroy.
struct MsgBaseWork {
  explicit MsgBaseWork(std::unique_ptr<support::BufferedFile> file) : File(std::move(file)) {}

  std::unique_ptr<support::BufferedFile> File;  // the open message file, 4000-byte window
  std::int32_t TextPosition = kTextStart;      // next text byte to read or write
  support::BoundedText<130> NewFileName;       // temporary file of a new message
  bool NewOpen = false;                        // a new message is being written
  bool MsgOpen = false;                        // an existing message is open
  MsgOutcome OpenError = MsgOutcome::Ok;       // of the last OpenMessage/CreateMessage
  support::BoundedText<128> Folder;            // ends in "/" unless empty
  support::NetAddress DestAddress{};
  support::NetAddress OrigAddress{};
  std::int32_t TextStart = kTextStart;
  std::int32_t TextEndFound = 0;               // working value of the text scan
  std::int32_t TextEnd = 0;                    // offset of the text's NUL, or the file size
  std::uint16_t DefaultZone = 1;
  support::BoundedText<8> DateText;            // "MM-DD-YY"
  support::BoundedText<5> TimeText;            // "HH:MM"
  bool EndOfText = false;
  std::int32_t CurrentNumber = 0;              // 0 = no current message
  support::BoundedText<35> SearchName1;        // upper case
  support::BoundedText<35> SearchName2;
  std::uint8_t KludgeMode = 0;
  NumberMap Numbers;
  std::int32_t MsgIdSerial = 0;
  std::optional<support::NetAddress> MsgIdAddress;  // the full address of the MSGID line
};

// The message base of one netmail folder of stored messages (N.msg): one
// current message at a time, read and changed in place through a buffered
// file, new messages written in a temporary file and numbered on saving,
// and the folder's read pointers ("LastRead"). Owned by the driver.
//
// Names are found whatever their letter case (7.msg, 7.MSG, 7.Msg); new
// messages get lower-case names. Dot-files are hidden: the scan skips them.
//
// The calls the driver makes, in order:
//   Init, SetFolder, OpenFolder                    make and scan
//   CountMessages, HighestNumber, MessageExists    bounds of the number prompt
//   SeekNumber, HasCurrent, NextMessage            step through the numbers
//   OpenMessage, GetMsgIdSerial                    identify the netmail
//   GetFromName, GetOrigAddress, GetToName,
//   GetDestAddress, GetSubject                     header and addresses
//   RewindText, ReadLine, AtEndOfText              the text, wrapped at 79
//   SetToName, SetFromName, SetSubject             rewrite the header in place
//   SaveMessage                                    end the text where reading stopped
//   Destroy                                        close and free
class MsgBase final : public MsgAreaBase {
 public:
  // A message base with no folder and no message open, default zone 1; null
  // when its memory cannot be had. `clock` stamps saved messages; every
  // file of the folder is reached through `files`.
  // Pre: `clock` and `files` outlive the object.
  static std::unique_ptr<MsgBase> Init(support::Clock& clock, support::FileSystem& files);
  ~MsgBase() override;

  // Whether `number` is from 1 to 31999 and present in the last scan.
  // Touches no file.
  bool MessageExists(std::int32_t number) const;
  // Rebuilds the number map from the folder's *.msg names (any case).
  void RescanFolder();

  // Closes the open message, deletes the temporary file of an unsaved new
  // message and frees the work record. Pre: afterwards only the destructor
  // is called (it does nothing more). The flag is kept for the table.
  void Destroy(std::uint16_t releaseFlag = 0) override;

  // Destroy, but writing nothing more: what the open message's window holds
  // unwritten is dropped. For a base whose save failed, so that its stale
  // bytes never reach the file at a later close.
  void Abandon();

  // Folder and numbering.
  // Keeps the first 110 characters and appends "/" unless empty or ending in "/".
  void SetFolder(std::string_view path) override;
  // Scans the folder; 0, or 500 when it does not exist.
  MsgOutcome OpenFolder() override;
  // Creates the folder with its parents; 0 when it exists afterwards, else 1.
  MsgOutcome CreateFolder(std::uint32_t reserved = 0) override;
  bool FolderExists() override;
  std::int32_t HighestNumber() override;
  std::int32_t CountMessages() override;
  // Current := the lowest present number at or above `number`, else 0.
  void SeekNumber(std::int32_t number) override;
  // Current := the next present number above / below it, else 0.
  void NextMessage() override;
  void PreviousMessage() override;
  bool HasCurrent() override;
  std::int32_t GetCurrentNumber() override;
  std::int32_t GetLocator() override;
  // Current := `number`, without any check.
  void SetLocator(std::int32_t number) override;
  // Whether the file of the current number is missing.
  bool CurrentMissing() override;
  // Closes and deletes the current message and clears its number. Numbers
  // outside 1 to 32007 name no message: then only the close happens.
  void DeleteCurrent() override;
  // Stops, with the message open, on the next message above the current
  // one that is addressed to either name (any a-z case) and not Received;
  // otherwise the current number is 0.
  void FindFirstAddressed(std::string_view name1, std::string_view name2) override;
  void FindNextAddressed() override;
  bool FoundAddressed() override;
  // The read pointer of user slot `slot` in "LastRead"; 0 for any failure.
  std::int32_t GetLastRead(std::int32_t slot) override;
  // Writes the low 16 bits of `number` into slot `slot`, growing the file
  // with zeros first. Failures are not reported.
  void SetLastRead(std::int32_t slot, std::int32_t number) override;

  // Reading the current message.
  // Opens the current message, reads its addresses (header nets and nodes,
  // DefaultZone, then the kludge lines), MSGID serial, date and the end of
  // its text. A file this process may only read is opened read only (a
  // save then reports the failed write). A missing file gives OpenError
  // 200, an open failure 1000; the text is then empty.
  void OpenMessage() override;
  std::uint16_t CloseMessage() override;
  void RewindText() override;
  // The next line of the text, without its CR (LF and 0x8D dropped),
  // wrapped at the last blank before `maxLength` (at most 254). Never
  // delivers a byte at or after the text's end; at the end it gives an
  // empty line and AtEndOfText turns true. A read failure ends the text.
  void ReadLine(std::string& line, std::uint16_t maxLength) override;
  char ReadChar() override;
  bool AtEndOfText() override;
  bool LastLineWrapped() override;
  std::int32_t GetTextPosition() override;
  void SetTextPosition(std::int32_t position) override;
  // Steps over one LF and then one 0x01 at the text position.
  void SkipLineStart() override;
  // Header getters read the open file at each call; empty or 0 without one.
  std::string GetFromName() override;
  std::string GetToName() override;
  std::string GetSubject() override;
  std::uint16_t GetCost() override;
  std::string GetDateText() override;
  std::string GetTimeText() override;
  std::int32_t GetReplyTo() override;
  std::int32_t GetNextReply() override;
  void GetOrigAddress(support::NetAddress& address) override;
  void GetDestAddress(support::NetAddress& address) override;
  std::int32_t GetMsgIdSerial() override;
  // The full address (support::ParseFullAddress) the MSGID line names;
  // nothing without a MSGID line or when its origin is no full address.
  std::optional<support::NetAddress> GetMsgIdAddress() const { return work_->MsgIdAddress; }
  bool IsLocal() override;
  bool IsCrash() override;
  bool IsKillSent() override;
  bool IsSent() override;
  bool IsFileAttach() override;
  bool IsReceiptRequest() override;
  bool IsAuditRequest() override;
  bool IsReceipt() override;
  bool IsFileRequest() override;
  bool IsReceived() override;
  bool IsPrivate() override;
  // The zone the next OpenMessage gives both addresses.
  void SetDefaultZone(std::uint16_t zone) override;
  void ParseAddressKludge(std::string_view line) override;
  void ParsePointKludge(std::string_view line) override;
  void HandleKludgeLine(std::string_view line) override;
  bool ParseHeaderDate() override;
  std::uint16_t ReadHeaderWord(std::uint16_t offset) override;
  std::uint8_t ReadHeaderByte(std::uint16_t offset) override;
  void ReadHeaderString(std::string& text, std::uint16_t offset, std::uint16_t maxLength) override;

  // Writing. Header setters write into the open message (new or existing)
  // at fixed offsets; text writers write at the text position. Without an
  // open file nothing is written.
  // Starts a new message with an all-zero header in a unique temporary
  // file of the folder; OpenError 1001 or 1002 when that fails.
  void CreateMessage() override;
  void SetFromName(std::string_view name) override;
  void SetToName(std::string_view name) override;
  void SetSubject(std::string_view subject) override;
  void SetCost(std::uint16_t cost) override;
  void SetReplyTo(std::int32_t number) override;
  void SetNextReply(std::int32_t number) override;
  // "MM-DD-YY": the date part of the header date text.
  void SetDateText(std::string_view monthDayYear) override;
  // "HH:MM": the time part of the header date text, seconds 00.
  void SetTimeText(std::string_view hoursMinutes) override;
  void SetLocal(bool on) override;
  void SetReceived(bool on) override;
  void SetPrivate(bool on) override;
  void SetCrash(bool on) override;
  void SetKillSent(bool on) override;
  void SetSent(bool on) override;
  void SetFileAttach(bool on) override;
  void SetReceiptRequest(bool on) override;
  void SetAuditRequest(bool on) override;
  void SetIsReceipt(bool on) override;
  void SetFileRequest(bool on) override;
  // With KludgeMode 2 these also write INTL (once both zones are known),
  // TOPT and FMPT lines at the text position.
  void SetDestAddress(const support::NetAddress& address) override;
  void SetOrigAddress(const support::NetAddress& address) override;
  void SetKludgeMode(std::uint8_t mode) override;
  void WriteText(std::string_view text) override;
  void WriteChar(char c) override;
  void WriteLine(std::string_view text) override;
  // A REPLY kludge line for `serial`, unless it is 0.
  void WriteReplyKludge(std::int32_t serial) override;
  // Ends the text at the text position, stamps the header and numbers the
  // message (highest + 1, re-scanning when that number is taken in any
  // letter case); a new message is renamed to it ("8.msg"), an existing one
  // keeps its name and its window is written back. Returns the first I/O
  // code that failed, 0 when none; 103 (and nothing changed) when no
  // message is open.
  std::uint16_t SaveMessage() override;

  // Placeholders of the table.
  bool ReservedFlag64() override;
  std::uint16_t ReservedWord79() override;
  void ReservedAction80() override;

  // The work record, for inspection; null after Destroy.
  const MsgBaseWork* Work() const { return work_.get(); }

 private:
  MsgBase(std::unique_ptr<MsgBaseWork> work, support::Clock& clock, support::FileSystem& files);

  // Header access: each seeks the file and transfers; nothing happens when
  // the seek fails or no file is open.
  void WriteHeaderByte(std::uint16_t offset, std::uint8_t value);
  void WriteHeaderWord(std::uint16_t offset, std::uint16_t value);
  void WriteHeaderLong(std::uint16_t offset, std::uint32_t value);
  void WriteHeaderText(std::uint16_t offset, std::string_view text, std::size_t maxLength);
  // Reads up to `count` bytes at a file offset; the number read (0 when the
  // seek or the read fails).
  std::uint16_t ReadBytesAt(std::int32_t position, char* buffer, std::uint16_t count);
  // The bytes ReadBytesAt would read, in place in the file's window when it
  // holds them all, otherwise copied into `scratch` (`count` bytes); valid
  // until the next access to the file.
  std::string_view BytesAt(std::int32_t position, std::uint16_t count, char* scratch);
  // The byte at a file offset; 0 when it cannot be read.
  std::uint8_t ReadFileByte(std::int32_t position);
  bool TestAttribute(Attribute attribute);
  void ChangeAttribute(Attribute attribute, bool on);
  void DiscardNewMessage();
  void CloseOpenMessage();
  // The path of the file of message `number` in any letter case; nothing
  // when there is none.
  std::optional<std::string> FindMessageFile(std::int32_t number) const;
  // Opens the message file of `number` by its lower-case or upper-case
  // name, as FindMessageFile then Open would; false when that needs the
  // search (the caller then takes FindMessageFile's way).
  bool OpenUsualMessageFile(std::int32_t number);
  // Opens the existing message file `path` read/write at one try, or read
  // only when writing is refused; the code of the open that counts.
  std::uint16_t OpenMessageFile(std::string_view path);
  std::string LastReadPath() const;
  void ScanText();
  // The two halves of ReadLine over a window of `got` bytes read at the
  // text position: the fast one for lines without bytes to drop (false
  // when it does not apply) and the byte-by-byte one.
  bool TakeOrdinaryLine(const char* window, std::size_t got, std::size_t limit, bool wasWrapped,
                        std::string& line);
  void TakeLine(const char* window, std::size_t got, std::size_t limit, bool wasWrapped, std::string& line);
  void StartKludgeLine();

  bool lastLineWrapped_ = false;
  std::string kludgeLine_;  // the text scan's line, kept from message to message
  std::unique_ptr<MsgBaseWork> work_;
  support::Clock* clock_;
  support::FileSystem* files_;
};

// A clean window serves the bytes in place; a changed one is left to
// ReadBytesAt, whose window moves write it back as they always did. Inline:
// every line of a text comes this way.
inline std::string_view MsgBase::BytesAt(std::int32_t position, std::uint16_t count, char* scratch) {
  const support::BufferedFile& file = *work_->File;
  if (!file.IsDirty()) {
    const auto window = file.PeekAt(position, count);
    if (window.size() == count) {
      return {reinterpret_cast<const char*>(window.data()), window.size()};
    }
  }
  return {scratch, ReadBytesAt(position, scratch, count)};
}

}  // namespace morvak::msgbase
