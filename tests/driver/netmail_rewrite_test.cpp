#include "driver/netmail_rewrite.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "testing/temp_dir.h"
#include "support/file_system_posix.h"
#include "testing/netmail_builder.h"
#include "testing/planned_file_system.h"
#include "driver/netmail_import.h"
#include "msgbase/msg_header.h"

namespace morvak::driver {
namespace {

using test::Netmail;

class NetmailRewrite : public ::testing::Test {
 protected:
  NetmailRewrite() : clock_(support::LocalDateTime{2024, 3, 17, 14, 25, 36, 42}) {
    Netmail mail;
    mail.Kludges = "\x01INTL 2:240/100 2:240/5\r";
    // The Origin line behind the tear line is there to be cut: ExpectRewritten wants the stored
    // text to stop after "--- Termail\r".
    mail.Text = "Hallo,\r\rNODEDIFF ist neu\r--- Termail\r * Origin: Test (2:240/5.7)\r";
    test::WriteNetmail(dir_.Path(), 3, mail);
    test::WriteNetmail(dir_.Path(), 7, Netmail{});
    path_ = dir_.Path() / "3.MSG";
    // Read before any rewrite, so that ExpectRewritten can tell header bytes that must stay from
    // those that must change.
    original_ = test::ReadFile(path_);
    form_.RecipientName = "Hans Muster, Sysop";
    form_.SenderName = "Klaus B.";
    form_.FileName = "/srv/files/NODEDIFF.A12";
  }

  // Opens the folder and imports message 3, as the run does.
  std::unique_ptr<msgbase::MsgBase> Imported() { return Imported(files_); }
  std::unique_ptr<msgbase::MsgBase> Imported(support::FileSystem& files) {
    auto base = msgbase::MsgBase::Init(clock_, files);
    base->SetFolder(dir_.Path().string());
    EXPECT_EQ(base->OpenFolder(), msgbase::MsgOutcome::Ok);
    EXPECT_TRUE(TakeNetmail(*base, 0, 3));
    tic::HatchForm scratch;
    tic::DescriptionList lines;
    EXPECT_TRUE(ImportNetmail(*base, scratch, lines));
    return base;
  }

  // Compares names and subject with the form and the other header parts with original_, which must
  // therefore still hold the bytes from before the first rewrite. The date text stays, while the
  // saved stamp has to differ.
  void ExpectRewritten(const std::string& bytes, const tic::HatchForm& form) {
    EXPECT_EQ(test::HeaderField(bytes, msgbase::offset::kToName, 36), form.RecipientName.View());
    EXPECT_EQ(test::HeaderField(bytes, msgbase::offset::kFromName, 36), form.SenderName.View());
    EXPECT_EQ(test::HeaderField(bytes, msgbase::offset::kSubject, 72), form.FileName.View());
    EXPECT_EQ(test::StoredText(bytes),
              "\x01INTL 2:240/100 2:240/5\rHallo,\r\rNODEDIFF ist neu\r--- Termail\r");
    // Attributes stay; only names, subject, text end and stamps change.
    EXPECT_EQ(bytes.substr(msgbase::offset::kAttributes, 2), original_.substr(msgbase::offset::kAttributes, 2));
    EXPECT_EQ(bytes.substr(msgbase::offset::kDateTimeText, 20), original_.substr(msgbase::offset::kDateTimeText, 20));
    EXPECT_NE(bytes.substr(msgbase::offset::kDateSaved, 4), original_.substr(msgbase::offset::kDateSaved, 4));
  }

  test::TempDir dir_;
  support::FixedClock clock_;
  support::PosixFileSystem files_;
  std::filesystem::path path_;
  std::string original_;
  tic::HatchForm form_;
};

TEST_F(NetmailRewrite, FormNamesAndSubjectAreStoredAndTheTextEndsAfterTheTearLine) {
  auto base = Imported();
  EXPECT_EQ(RewriteNetmail(*base, form_).Status, RewriteStatus::Written);
  // After a rewrite the base has no current message any more, so whatever is needed from it must
  // be fetched before.
  EXPECT_EQ(base->Work(), nullptr);
  ExpectRewritten(test::ReadFile(path_), form_);
  EXPECT_EQ(test::ReadFile(dir_.Path() / "7.MSG"), test::NetmailBytes(Netmail{}));
}

TEST_F(NetmailRewrite, RepeatedRewriteStoresTheCorrectedValues) {
  auto base = Imported();
  // Described before the rewrite, because Work() is null afterwards.
  TakenNetmail taken = DescribeTaken(*base);
  EXPECT_EQ(taken.Number, 3);
  RewriteNetmail(*base, form_);
  // Must see the form as it was just written, before the next lines change it: the file on disk
  // now holds the A12 name, and that is what the second rewrite will meet.
  NoteRewritten(taken, form_);
  form_.FileName = "/srv/files/NODEDIFF.A13";
  form_.RecipientName = "Hans";
  const RewriteResult again = RewriteNetmailAgain(clock_, files_, dir_.Path().string(), taken, form_);
  ASSERT_EQ(again.Status, RewriteStatus::Written);
  EXPECT_EQ(again.Path, path_.string());
  ExpectRewritten(test::ReadFile(path_), form_);
}

TEST_F(NetmailRewrite, RepeatedRewriteOfAVanishedMessageWritesNothing) {
  auto base = Imported();
  TakenNetmail taken = DescribeTaken(*base);
  RewriteNetmail(*base, form_);
  NoteRewritten(taken, form_);
  std::filesystem::remove(path_);
  EXPECT_EQ(RewriteNetmailAgain(clock_, files_, dir_.Path().string(), taken, form_).Status, RewriteStatus::NotFound);
  // The same description under a number whose file does exist, but with a folder that does not: a
  // missing folder also ends in NotFound.
  TakenNetmail seven = taken;
  seven.Number = 7;
  EXPECT_EQ(RewriteNetmailAgain(clock_, files_, (dir_.Path() / "gone").string(), seven, form_).Status,
            RewriteStatus::NotFound);
  // A description that was never filled from a base matches no message, although 7.MSG is still in
  // the folder.
  TakenNetmail none;
  EXPECT_EQ(RewriteNetmailAgain(clock_, files_, dir_.Path().string(), none, form_).Status, RewriteStatus::NotFound);
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_EQ(test::ReadFile(dir_.Path() / "7.MSG"), test::NetmailBytes(Netmail{}));
}

// Between the first rewrite and a repeated one, Termail renumbers or
// replaces messages, or a tosser marks the netmail sent. The repeated
// rewrite goes to the netmail taken, wherever it now is, or writes nothing;
// an unrelated netmail never gets the form's values.
TEST_F(NetmailRewrite, RepeatedRewriteFindsTheNetmailTakenOrWritesNothing) {
  // Differs from the netmail taken in both names, subject and text. The object is shared by the
  // cases below, so each change that writes it sets its serial first.
  Netmail unrelated;
  unrelated.FromName = "Petra Probe";
  unrelated.ToName = "Otto";
  unrelated.Subject = "Treffen am Freitag";
  unrelated.Text = "Hallo Otto,\r--- Termail\r";
  const auto moveTo = [this](int number) {
    std::filesystem::rename(path_, dir_.Path() / (std::to_string(number) + ".MSG"));
  };
  // With a serial, the netmail is followed to another number, 3 to 9. Without one, it is found
  // only under its old number and with its old texts; the last case, a plain renumbering, expects
  // nothing to be written.
  const struct Case {
    const char* what;
    const char* serial;  // of message 3 at the import; "" for none
    std::function<void()> change;
    int rewritten;  // the number rewritten again; 0: none
  } cases[] = {
      {"unchanged, with serial", "1a2b3c03", [] {}, 3},
      {"unchanged, without serial", "", [] {}, 3},
      {"marked sent by a tosser, without serial", "",
       [this] {
         std::string bytes = test::ReadFile(path_);
         // Only this header byte changes; names, subject and text stay, so the message still
         // counts as the one taken even without a serial.
         bytes[msgbase::offset::kAttributes] = 0x09;
         test::WriteFile(path_, bytes);
       },
       3},
      {"renumbered, with serial", "1a2b3c03",
       [&] {
         moveTo(9);
         unrelated.Serial = "00000777";
         test::WriteNetmail(dir_.Path(), 3, unrelated);
       },
       9},
      {"replaced, with serial", "1a2b3c03",
       [&] {
         unrelated.Serial = "00000777";
         test::WriteNetmail(dir_.Path(), 3, unrelated);
       },
       0},
      {"replaced by one with the same texts but another serial", "1a2b3c03",
       [this] {
         std::string bytes = test::ReadFile(path_);
         // The new serial has the same length and differs in its last digit alone, so nothing but
         // the serial can give the replacement away.
         bytes.replace(bytes.find("1a2b3c03"), 8, "1a2b3c04");
         test::WriteFile(path_, bytes);
       },
       0},
      {"replaced, without serial", "",
       [&] {
         // Earlier cases left "00000777" in the shared object; it has to go, or this message would
         // carry a serial.
         unrelated.Serial.clear();
         test::WriteNetmail(dir_.Path(), 3, unrelated);
       },
       0},
      {"renumbered, without serial", "", [&] { moveTo(9); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one folder, so files that the last case moved or replaced are cleared before
    // messages 3 and 7 are written anew.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) std::filesystem::remove(entry);
    Netmail mail;
    mail.Kludges = "\x01INTL 2:240/100 2:240/5\r";
    mail.Serial = c.serial;
    mail.Text = "Hallo,\r\rNODEDIFF ist neu\r--- Termail\r * Origin: Test (2:240/5.7)\r";
    test::WriteNetmail(dir_.Path(), 3, mail);
    test::WriteNetmail(dir_.Path(), 7, Netmail{});
    original_ = test::ReadFile(path_);

    auto base = Imported();
    TakenNetmail taken = DescribeTaken(*base);
    ASSERT_EQ(RewriteNetmail(*base, form_).Status, RewriteStatus::Written);
    NoteRewritten(taken, form_);
    c.change();
    // Taken after the first rewrite and the change, so any difference found later comes from the
    // second rewrite alone.
    std::map<std::string, std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
      before[entry.path().filename().string()] = test::ReadFile(entry.path());
    }

    form_.FileName = "/srv/files/NODEDIFF.A13";
    const RewriteResult again = RewriteNetmailAgain(clock_, files_, dir_.Path().string(), taken, form_);
    std::map<std::string, std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
      after[entry.path().filename().string()] = test::ReadFile(entry.path());
    }
    if (c.rewritten == 0) {
      EXPECT_EQ(again.Status, RewriteStatus::NotFound);
      EXPECT_EQ(after, before);
    } else {
      EXPECT_EQ(again.Status, RewriteStatus::Written);
      // The description follows the message: after the move from 3 to 9 it must say 9.
      EXPECT_EQ(taken.Number, c.rewritten);
      const std::string name = std::to_string(c.rewritten) + ".MSG";
      EXPECT_EQ(test::HeaderField(after[name], msgbase::offset::kSubject, 72), form_.FileName.View());
      // The rewritten file has had its subject checked and is now put back to its earlier bytes,
      // so that comparing the maps covers the other files, including any that were added or lost.
      after[name] = before[name];
      EXPECT_EQ(after, before);  // nothing else touched
    }
    // form_ outlives the case. Left at A13, the next case would store that name in its first
    // rewrite, and the second would have no new name to show.
    form_.FileName = "/srv/files/NODEDIFF.A12";
  }
}

// The base held open between rewrites tells whether 3.MSG is still the very
// file read: a copy renamed over it, byte for byte the same, is another
// file, which only its MSGID can take; each rewrite then holds the file it
// wrote, the one compared with next.
TEST_F(NetmailRewrite, EachRewriteComparesTheFileWithTheOneHeldOpen) {
  for (const char* serial : {"1a2b3c03", ""}) {
    SCOPED_TRACE(*serial == '\0' ? "without serial" : "with serial");
    Netmail mail;
    mail.Serial = serial;
    test::WriteNetmail(dir_.Path(), 3, mail);
    std::unique_ptr<msgbase::MsgBase> held = Imported();
    TakenNetmail taken = DescribeTaken(*held);
    const auto renamedOver = [this] {
      test::WriteFile(dir_.Path() / ".3.tmp", test::ReadFile(path_));
      std::filesystem::rename(dir_.Path() / ".3.tmp", path_);
    };
    const std::string dir = dir_.Path().string();
    EXPECT_EQ(RewriteTakenNetmail(clock_, files_, dir, taken, held, form_).Status, RewriteStatus::Written);
    NoteRewritten(taken, form_);
    EXPECT_EQ(RewriteTakenNetmail(clock_, files_, dir, taken, held, form_).Status, RewriteStatus::Written);
    renamedOver();
    const std::string before = test::ReadFile(path_);
    form_.FileName = "/srv/files/NODEDIFF.A13";
    const RewriteStatus status = RewriteTakenNetmail(clock_, files_, dir, taken, held, form_).Status;
    if (*serial == '\0') {
      EXPECT_EQ(status, RewriteStatus::NotFound);
      EXPECT_EQ(test::ReadFile(path_), before);
    } else {
      EXPECT_EQ(status, RewriteStatus::Written);
      EXPECT_EQ(test::HeaderField(test::ReadFile(path_), msgbase::offset::kSubject, 72), form_.FileName.View());
      NoteRewritten(taken, form_);
      EXPECT_EQ(RewriteTakenNetmail(clock_, files_, dir, taken, held, form_).Status, RewriteStatus::Written);
    }
    form_.FileName = "/srv/files/NODEDIFF.A12";
  }
}

// A save whose write fails leaves the header's new bytes unwritten. They
// are dropped at once: tried again at the close, they would reach the file
// after all (with the result saying they did not), or go over the next
// rewrite's own, so that the netmail names another file than the TIC.
TEST_F(NetmailRewrite, AFailedSaveWritesNothingLater) {
  test::PlannedFileSystem planned(files_);
  const auto failNextWrite = [&planned] {
    planned.Inject(test::FileFault::Fail(test::FileOperation::WriteAt, support::kIoDiskFull));
  };
  {
    SCOPED_TRACE("the rewrite of the imported base");
    auto base = Imported(planned);
    failNextWrite();
    EXPECT_EQ(RewriteNetmail(*base, form_).Status, RewriteStatus::Failed);
    EXPECT_EQ(base->Work(), nullptr);
    EXPECT_EQ(test::ReadFile(path_), original_);
  }
  SCOPED_TRACE("a failed confirmation, then a successful one");
  std::unique_ptr<msgbase::MsgBase> held = Imported(planned);
  const msgbase::MsgBase* imported = held.get();
  TakenNetmail taken = DescribeTaken(*held);
  const std::string dir = dir_.Path().string();
  form_.FileName = "/srv/files/FIRST.A12";
  failNextWrite();
  EXPECT_EQ(RewriteTakenNetmail(clock_, planned, dir, taken, held, form_).Status, RewriteStatus::Failed);
  EXPECT_EQ(held.get(), imported);
  EXPECT_EQ(test::ReadFile(path_), original_);
  NoteRewritten(taken, form_);
  form_.FileName = "/srv/files/SECOND.A13";
  EXPECT_EQ(RewriteTakenNetmail(clock_, planned, dir, taken, held, form_).Status, RewriteStatus::Written);
  const std::uint64_t writes = planned.Calls(test::FileOperation::WriteAt);
  ExpectRewritten(test::ReadFile(path_), form_);
  held.reset();
  EXPECT_EQ(planned.Calls(test::FileOperation::WriteAt), writes);
  ExpectRewritten(test::ReadFile(path_), form_);
}

}  // namespace
}  // namespace morvak::driver
