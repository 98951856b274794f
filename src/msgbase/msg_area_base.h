#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "msgbase/msg_outcome.h"
#include "support/net_address.h"

namespace morvak::msgbase {

// The general interface of a message area: 101 operations in a fixed slot
// order (the number before each one). A concrete format derives from it and
// supplies every slot that is not defined here; this type supplies the
// placeholders a stored-message folder does not need (6, 7, 47, 48, 82) and
// the operations built only on other slots (32, 37, 86, 89). The owner of a
// derived object holds it; nothing here owns resources.
//
// Texts are code page 437 bytes of at most 255 characters. Operations never
// throw and never show anything: failures show in results and in what the
// getters return.
class MsgAreaBase {
 public:
  // Virtual so that deleting through a MsgAreaBase pointer also runs the derived destructor, which
  // is where files and buffers are released. It can't call Destroy itself: by the time this body
  // runs the derived part is gone and slot 0 is pure here. A format therefore has to call its own
  // Destroy from its own destructor, as MsgBase does, and that Destroy must tolerate a second
  // call, because the owner may already have made the first.
  virtual ~MsgAreaBase() = default;
  // Copying is refused for the whole hierarchy, because two objects sharing one open file and one
  // text position would write over each other's work. Declaring this constructor also keeps the
  // compiler from adding a move constructor, so an object stays at the address where it was made
  // and is handed on by pointer, as the unique_ptr returned by MsgBase::Init shows.
  MsgAreaBase(const MsgAreaBase&) = delete;
  // Without this, assigning through two MsgAreaBase references would compile and do nothing: the
  // base has no members to copy, and the derived state would silently stay as it was.
  MsgAreaBase& operator=(const MsgAreaBase&) = delete;

  /*   0 */ virtual void Destroy(std::uint16_t releaseFlag = 0) = 0;
  /*   1 */ virtual void SetFolder(std::string_view path) = 0;
  /*   2 */ virtual MsgOutcome OpenFolder() = 0;
  /*   3 */ virtual std::uint16_t CloseMessage() = 0;
  /*   4 */ virtual MsgOutcome CreateFolder(std::uint32_t reserved = 0) = 0;
  /*   5 */ virtual bool FolderExists() = 0;
  /*   6 */ virtual bool ReservedFlag6();
  /*   7 */ virtual bool ReservedFlag7();
  /*   8 */ virtual void SetDestAddress(const support::NetAddress& address) = 0;
  /*   9 */ virtual void SetOrigAddress(const support::NetAddress& address) = 0;
  /*  10 */ virtual void SetFromName(std::string_view name) = 0;
  /*  11 */ virtual void SetToName(std::string_view name) = 0;
  /*  12 */ virtual void SetSubject(std::string_view subject) = 0;
  /*  13 */ virtual void SetCost(std::uint16_t cost) = 0;
  /*  14 */ virtual void SetReplyTo(std::int32_t number) = 0;
  /*  15 */ virtual void SetNextReply(std::int32_t number) = 0;
  /*  16 */ virtual void SetDateText(std::string_view monthDayYear) = 0;
  /*  17 */ virtual void SetTimeText(std::string_view hoursMinutes) = 0;
  /*  18 */ virtual void SetLocal(bool on) = 0;
  /*  19 */ virtual void SetReceived(bool on) = 0;
  /*  20 */ virtual void SetPrivate(bool on) = 0;
  /*  21 */ virtual void SetCrash(bool on) = 0;
  /*  22 */ virtual void SetKillSent(bool on) = 0;
  /*  23 */ virtual void SetSent(bool on) = 0;
  /*  24 */ virtual void SetFileAttach(bool on) = 0;
  /*  25 */ virtual void SetReceiptRequest(bool on) = 0;
  /*  26 */ virtual void SetAuditRequest(bool on) = 0;
  /*  27 */ virtual void SetIsReceipt(bool on) = 0;
  /*  28 */ virtual void SetFileRequest(bool on) = 0;
  /*  29 */ virtual void WriteText(std::string_view text) = 0;
  /*  30 */ virtual void WriteChar(char c) = 0;
  /*  31 */ virtual void WriteLine(std::string_view text) = 0;
  /*  32 */ virtual void AppendLine(std::string_view text);
  /*  33 */ virtual std::uint16_t SaveMessage() = 0;
  /*  34 */ virtual char ReadChar() = 0;
  /*  35 */ virtual bool AtEndOfText() = 0;
  /*  36 */ virtual void ReadLine(std::string& line, std::uint16_t maxLength) = 0;
  /*  37 */ virtual void ReadTextLine(std::string& line, std::uint16_t maxLength);
  /*  38 */ virtual bool LastLineWrapped() = 0;
  /*  39 */ virtual std::string GetFromName() = 0;
  /*  40 */ virtual std::string GetToName() = 0;
  /*  41 */ virtual std::string GetSubject() = 0;
  /*  42 */ virtual std::uint16_t GetCost() = 0;
  /*  43 */ virtual std::string GetDateText() = 0;
  /*  44 */ virtual std::string GetTimeText() = 0;
  /*  45 */ virtual std::int32_t GetReplyTo() = 0;
  /*  46 */ virtual std::int32_t GetNextReply() = 0;
  /*  47 */ virtual std::int32_t ReservedNumber47();
  /*  48 */ virtual void ReservedSet48(std::int32_t value);
  /*  49 */ virtual std::int32_t GetCurrentNumber() = 0;
  /*  50 */ virtual void GetOrigAddress(support::NetAddress& address) = 0;
  /*  51 */ virtual void GetDestAddress(support::NetAddress& address) = 0;
  /*  52 */ virtual bool IsLocal() = 0;
  /*  53 */ virtual bool IsCrash() = 0;
  /*  54 */ virtual bool IsKillSent() = 0;
  /*  55 */ virtual bool IsSent() = 0;
  /*  56 */ virtual bool IsFileAttach() = 0;
  /*  57 */ virtual bool IsReceiptRequest() = 0;
  /*  58 */ virtual bool IsAuditRequest() = 0;
  /*  59 */ virtual bool IsReceipt() = 0;
  /*  60 */ virtual bool IsFileRequest() = 0;
  /*  61 */ virtual bool IsReceived() = 0;
  /*  62 */ virtual bool IsPrivate() = 0;
  /*  63 */ virtual bool CurrentMissing() = 0;
  /*  64 */ virtual bool ReservedFlag64() = 0;
  /*  65 */ virtual std::int32_t GetLocator() = 0;
  /*  66 */ virtual void SetLocator(std::int32_t number) = 0;
  /*  67 */ virtual void OpenMessage() = 0;
  /*  68 */ virtual void RewindText() = 0;
  /*  69 */ virtual void CreateMessage() = 0;
  /*  70 */ virtual void SeekNumber(std::int32_t number) = 0;
  /*  71 */ virtual void NextMessage() = 0;
  /*  72 */ virtual void PreviousMessage() = 0;
  /*  73 */ virtual bool HasCurrent() = 0;
  /*  74 */ virtual void FindFirstAddressed(std::string_view name1, std::string_view name2) = 0;
  /*  75 */ virtual void FindNextAddressed() = 0;
  /*  76 */ virtual bool FoundAddressed() = 0;
  /*  77 */ virtual std::int32_t HighestNumber() = 0;
  /*  78 */ virtual void SetKludgeMode(std::uint8_t mode) = 0;
  /*  79 */ virtual std::uint16_t ReservedWord79() = 0;
  /*  80 */ virtual void ReservedAction80() = 0;
  /*  81 */ virtual void DeleteCurrent() = 0;
  /*  82 */ virtual void ReservedSet82(std::uint16_t value);
  /*  83 */ virtual std::int32_t CountMessages() = 0;
  /*  84 */ virtual std::int32_t GetLastRead(std::int32_t slot) = 0;
  /*  85 */ virtual void SetLastRead(std::int32_t slot, std::int32_t number) = 0;
  /*  86 */ virtual std::int32_t GetNumberAlias();
  /*  87 */ virtual std::int32_t GetTextPosition() = 0;
  /*  88 */ virtual void SetTextPosition(std::int32_t position) = 0;
  /*  89 */ virtual std::int32_t SeekLast();
  /*  90 */ virtual std::int32_t GetMsgIdSerial() = 0;
  /*  91 */ virtual void WriteReplyKludge(std::int32_t serial) = 0;
  /*  92 */ virtual void SetDefaultZone(std::uint16_t zone) = 0;
  /*  93 */ virtual void SkipLineStart() = 0;
  /*  94 */ virtual void ParseAddressKludge(std::string_view line) = 0;
  /*  95 */ virtual void ParsePointKludge(std::string_view line) = 0;
  /*  96 */ virtual void HandleKludgeLine(std::string_view line) = 0;
  /*  97 */ virtual bool ParseHeaderDate() = 0;
  /*  98 */ virtual std::uint16_t ReadHeaderWord(std::uint16_t offset) = 0;
  /*  99 */ virtual std::uint8_t ReadHeaderByte(std::uint16_t offset) = 0;
  /* 100 */ virtual void ReadHeaderString(std::string& text, std::uint16_t offset, std::uint16_t maxLength) = 0;

 protected:
  // Has to be written out, because the deleted copy constructor above counts as a declared
  // constructor and suppresses the implicit default one; without it no derived class could be
  // built. It must not call a slot: while it runs the object is still a plain MsgAreaBase, so
  // overrides are not reached yet.
  MsgAreaBase() = default;
};

}  // namespace morvak::msgbase
