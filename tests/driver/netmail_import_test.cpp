#include "driver/netmail_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "support/file_system_posix.h"
#include "testing/netmail_builder.h"
#include "driver/run_texts.h"
#include "support/clock.h"

namespace morvak::driver {
namespace {

using test::Netmail;

std::string SerialOf(int number) {
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", 0x1a2b3c00 + number);
  return digits;
}

class NetmailImport : public ::testing::Test {
 protected:
  // Writes messages `from` to `to`, each with its own serial and subject.
  void WriteNumbered(int from, int to) {
    for (int number = from; number <= to; ++number) {
      Netmail mail;
      mail.Serial = SerialOf(number);
      mail.Subject = "file" + std::to_string(number) + ".zip";
      test::WriteNetmail(dir_.Path(), number, mail);
    }
  }

  msgbase::MsgBase& Open() {
    base_ = msgbase::MsgBase::Init(clock_, files_);
    base_->SetFolder(dir_.Path().string());
    EXPECT_EQ(base_->OpenFolder(), msgbase::MsgOutcome::Ok);
    return *base_;
  }

  // Imports message `number` (chosen by number) into a fresh form.
  tic::HatchForm ImportNumber(int number, tic::DescriptionList& lines) {
    msgbase::MsgBase& base = Open();
    EXPECT_TRUE(TakeNetmail(base, 0, number));
    tic::HatchForm form;
    form.Description = kDefaultDescription;
    EXPECT_TRUE(ImportNetmail(base, form, lines));
    return form;
  }

  test::TempDir dir_;
  support::FixedClock clock_;
  support::PosixFileSystem files_;
  std::unique_ptr<msgbase::MsgBase> base_;
};

TEST_F(NetmailImport, SerialFindsItsMessageAmongTwenty) {
  WriteNumbered(1, 20);
  msgbase::MsgBase& base = Open();
  ASSERT_TRUE(TakeNetmail(base, 0x1a2b3c0c, 0));
  EXPECT_EQ(base.GetCurrentNumber(), 12);
  EXPECT_EQ(base.GetSubject(), "file12.zip");
}

TEST_F(NetmailImport, SerialWithHighBitSetIsComparedBitForBit) {
  Netmail mail;
  mail.Serial = "F00DCAFE";
  WriteNumbered(1, 3);
  test::WriteNetmail(dir_.Path(), 4, mail);
  msgbase::MsgBase& base = Open();
  ASSERT_TRUE(TakeNetmail(base, static_cast<std::int32_t>(0xF00DCAFEu), 0));
  EXPECT_EQ(base.GetCurrentNumber(), 4);
}

TEST_F(NetmailImport, SerialOfNoMessageTakesNone) {
  WriteNumbered(1, 5);
  msgbase::MsgBase& base = Open();
  EXPECT_FALSE(TakeNetmail(base, 0x7777, 0));
  EXPECT_FALSE(base.HasCurrent());
}

TEST_F(NetmailImport, FirstOfTwoMessagesWithTheSameSerialIsTaken) {
  Netmail mail;
  mail.Serial = "00000042";
  mail.Subject = "first";
  test::WriteNetmail(dir_.Path(), 3, mail);
  mail.Subject = "second";
  test::WriteNetmail(dir_.Path(), 8, mail);
  msgbase::MsgBase& base = Open();
  ASSERT_TRUE(TakeNetmail(base, 0x42, 0));
  EXPECT_EQ(base.GetSubject(), "first");
}

TEST_F(NetmailImport, NumberTakesTheFirstMessageAtOrAboveIt) {
  for (int number : {1, 2, 3, 7, 9}) {
    Netmail mail;
    mail.Subject = "n" + std::to_string(number);
    test::WriteNetmail(dir_.Path(), number, mail);
  }
  struct Case {
    int chosen;
    int taken;
  };
  for (const Case c : {Case{1, 1}, Case{7, 7}, Case{4, 7}, Case{9, 9}}) {
    msgbase::MsgBase& base = Open();
    ASSERT_TRUE(TakeNetmail(base, 0x12345, c.chosen)) << c.chosen;
    EXPECT_EQ(base.GetCurrentNumber(), c.taken) << c.chosen;
  }
}

TEST_F(NetmailImport, HeaderFieldsAndAddressesGoIntoTheForm) {
  Netmail mail;
  mail.FromName = "Klaus Beispiel";
  mail.ToName = "Hans Muster";
  mail.Subject = "C:\\FILES\\NODEDIFF.A12";
  test::WriteNetmail(dir_.Path(), 1, mail);
  tic::DescriptionList lines;
  const tic::HatchForm form = ImportNumber(1, lines);
  EXPECT_EQ(form.SenderName, "Klaus Beispiel");
  EXPECT_EQ(form.SenderAddress, "2:240/5.7");
  EXPECT_EQ(form.RecipientName, "Hans Muster");
  EXPECT_EQ(form.RecipientAddress, "2:240/100");
  EXPECT_EQ(form.FileName, "C:\\FILES\\NODEDIFF.A12");
}

TEST_F(NetmailImport, LongPointAddressIsCutToTheFormField) {
  Netmail mail;
  mail.OrigNet = 65000;
  mail.OrigNode = 65001;
  mail.Kludges = "\x01INTL 2:240/100 32767:65000/65001\r\x01" "FMPT 65002\r";
  test::WriteNetmail(dir_.Path(), 1, mail);
  tic::DescriptionList lines;
  const tic::HatchForm form = ImportNumber(1, lines);
  EXPECT_EQ(form.SenderAddress, "32767:65000/65001.65");
}

struct TextCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

class NetmailText : public NetmailImport, public ::testing::WithParamInterface<TextCase> {};

TEST_P(NetmailText, BecomesDescriptionLines) {
  Netmail mail;
  mail.Kludges.clear();
  mail.Text = GetParam().text;
  test::WriteNetmail(dir_.Path(), 1, mail);
  tic::DescriptionList lines;
  const tic::HatchForm form = ImportNumber(1, lines);
  std::vector<std::string> got;
  for (const auto& line : lines) got.push_back(line.Str());
  EXPECT_EQ(got, GetParam().lines);
  EXPECT_EQ(form.Description.View(),
            GetParam().lines.empty() ? kDefaultDescription : kImportedDescription);
}

const std::string k100(100, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, NetmailText,
    ::testing::Values(
        TextCase{"GreetingKludgeFileTearOrigin",
                 "Hallo Hans,\r\r\x01PID: Termail\rNODEDIFF.A12 ist da\r--- Termail 4.0\r * Origin: x\r",
                 {"Hallo Hans,", "NODEDIFF.A12 ist da"}},
        TextCase{"NoTearLineImportsEverything", "eins\r\rzwei\rdrei\r", {"eins", "zwei", "drei"}},
        TextCase{"AnyLineOfThreeMinusSignsStops", "eins\r----------\rzwei\r", {"eins"}},
        TextCase{"TearLineFirstImportsNothing", "---\rzwei\r", {}},
        TextCase{"EmptyText", "", {}},
        TextCase{"LongLineArrivesAsTwo", k100 + "\r", {std::string(79, 'x'), std::string(21, 'x')}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetmailImport, ImportStopsTheTextRightAfterTheTearLine) {
  Netmail mail;
  mail.Kludges.clear();
  mail.Text = "eins\r--- Termail\r * Origin: x\r";
  test::WriteNetmail(dir_.Path(), 1, mail);
  tic::DescriptionList lines;
  ImportNumber(1, lines);
  EXPECT_EQ(base_->GetTextPosition(),
            static_cast<std::int32_t>(msgbase::kHeaderSize + std::string("eins\r--- Termail\r").size()));
}

BossEntry Boss(std::string_view name, std::string_view address, std::string_view password,
               std::string_view area) {
  BossEntry entry;
  entry.Name = name;
  entry.Address = address;
  entry.Password = password;
  entry.FileArea = area;
  return entry;
}

TEST(CompleteFromBoss, FirstSectionWithTheSameAddressTextFillsTheForm) {
  const BossList bosses = {
      Boss("Andere", "2:240/1000", "X", "Y"),
      Boss("Hans Muster", "2:240/100", "GEHEIM", "DEMOFILES"),
      Boss("Zweiter", "2:240/100", "ZWEI", "ZWEI"),
  };
  tic::HatchForm form;
  form.RecipientName = "Hans";
  form.RecipientAddress = "2:240/100";
  CompleteFromBoss(bosses, form);
  EXPECT_EQ(form.RecipientName, "Hans Muster");
  EXPECT_EQ(form.TicPassword, "GEHEIM");
  EXPECT_EQ(form.FileArea, "DEMOFILES");
}

TEST(CompleteFromBoss, EmptyNameKeepsTheNetmailsNameButEmptyPasswordAndAreaReplace) {
  const BossList bosses = {Boss("", "2:240/100", "", "")};
  tic::HatchForm form;
  form.RecipientName = "Hans";
  form.RecipientAddress = "2:240/100";
  form.TicPassword = "alt";
  form.FileArea = "alt";
  CompleteFromBoss(bosses, form);
  EXPECT_EQ(form.RecipientName, "Hans");
  EXPECT_EQ(form.TicPassword, "");
  EXPECT_EQ(form.FileArea, "");
}

TEST(CompleteFromBoss, AddressesMatchOnlyAsExactTexts) {
  for (const char* written : {"2:240/100.0", "2:240/100 ", "2:240/10", ""}) {
    const BossList bosses = {Boss("Hans Muster", written, "GEHEIM", "DEMOFILES")};
    tic::HatchForm form;
    form.RecipientName = "Hans";
    form.RecipientAddress = "2:240/100";
    const tic::HatchForm before = form;
    CompleteFromBoss(bosses, form);
    EXPECT_EQ(form, before) << written;
  }
}

}  // namespace
}  // namespace morvak::driver
