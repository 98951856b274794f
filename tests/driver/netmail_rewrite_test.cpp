#include "driver/netmail_rewrite.h"

#include <gtest/gtest.h>

#include <string>

#include "common/temp_dir.h"
#include "support/file_system_posix.h"
#include "driver/netmail_folder.h"
#include "driver/netmail_import.h"
#include "msgbase/msg_header.h"

namespace morvak::driver {
namespace {

using fixtures::Netmail;

class NetmailRewrite : public ::testing::Test {
 protected:
  NetmailRewrite() : clock_(support::LocalDateTime{2024, 3, 17, 14, 25, 36, 42}) {
    Netmail mail;
    mail.Kludges = "\x01INTL 2:240/100 2:240/5\r";
    mail.Text = "Hallo,\r\rNODEDIFF ist neu\r--- Termail\r * Origin: Test (2:240/5.7)\r";
    fixtures::WriteNetmail(dir_.Path(), 3, mail);
    fixtures::WriteNetmail(dir_.Path(), 7, Netmail{});
    path_ = dir_.Path() / "3.MSG";
    original_ = fixtures::ReadBytes(path_);
    form_.RecipientName = "Hans Muster, Sysop";
    form_.SenderName = "Klaus B.";
    form_.FileName = "/srv/files/NODEDIFF.A12";
  }

  // Opens the folder and imports message 3, as the run does.
  std::unique_ptr<msgbase::MsgBase> Imported() {
    auto base = msgbase::MsgBase::Init(clock_, files_);
    base->SetFolder(dir_.Path().string());
    EXPECT_EQ(base->OpenFolder(), 0);
    EXPECT_TRUE(TakeNetmail(*base, 0, 3));
    tic::HatchForm scratch;
    tic::DescriptionList lines;
    EXPECT_TRUE(ImportNetmail(*base, scratch, lines));
    return base;
  }

  void ExpectRewritten(const std::string& bytes, const tic::HatchForm& form) {
    EXPECT_EQ(fixtures::HeaderField(bytes, msgbase::offset::kToName, 36), form.RecipientName.View());
    EXPECT_EQ(fixtures::HeaderField(bytes, msgbase::offset::kFromName, 36), form.SenderName.View());
    EXPECT_EQ(fixtures::HeaderField(bytes, msgbase::offset::kSubject, 72), form.FileName.View());
    EXPECT_EQ(fixtures::StoredText(bytes),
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
  RewriteNetmail(*base, form_);
  EXPECT_EQ(base->Work(), nullptr);
  ExpectRewritten(fixtures::ReadBytes(path_), form_);
  EXPECT_EQ(fixtures::ReadBytes(dir_.Path() / "7.MSG"), fixtures::NetmailBytes(Netmail{}));
}

TEST_F(NetmailRewrite, RepeatedRewriteStoresTheCorrectedValues) {
  auto base = Imported();
  RewriteNetmail(*base, form_);
  form_.FileName = "/srv/files/NODEDIFF.A13";
  form_.RecipientName = "Hans";
  ASSERT_TRUE(RewriteNetmailAgain(clock_, files_, dir_.Path().string(), 3, form_));
  ExpectRewritten(fixtures::ReadBytes(path_), form_);
}

TEST_F(NetmailRewrite, RepeatedRewriteOfAVanishedMessageWritesNothing) {
  auto base = Imported();
  RewriteNetmail(*base, form_);
  std::filesystem::remove(path_);
  EXPECT_FALSE(RewriteNetmailAgain(clock_, files_, dir_.Path().string(), 3, form_));
  EXPECT_FALSE(RewriteNetmailAgain(clock_, files_, (dir_.Path() / "gone").string(), 7, form_));
  EXPECT_FALSE(RewriteNetmailAgain(clock_, files_, dir_.Path().string(), 0, form_));
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_EQ(fixtures::ReadBytes(dir_.Path() / "7.MSG"), fixtures::NetmailBytes(Netmail{}));
}

}  // namespace
}  // namespace morvak::driver
