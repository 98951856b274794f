#include <gtest/gtest.h>

#include "msgbase/msg_base_fixture.h"

namespace morvak::msgbase::testing {
namespace {

class MsgBaseObject : public MsgBaseTest {};

TEST_F(MsgBaseObject, StartsWithNothingOpenAndDefaultZone1) {
  auto fresh = MsgBase::Init(clock_, files_);
  ASSERT_NE(fresh, nullptr);
  const MsgBaseWork& work = *fresh->Work();
  EXPECT_EQ(work.Folder.View(), "");
  // Message text starts at offset 190, right behind the header, so the read position points there
  // even before a message is opened.
  EXPECT_EQ(work.TextPosition, 190);
  EXPECT_EQ(work.DestAddress.Zone, 0);
  EXPECT_EQ(work.OrigAddress.Zone, 0);
  EXPECT_EQ(work.DefaultZone, 1);
  EXPECT_FALSE(work.NewOpen);
  EXPECT_FALSE(work.MsgOpen);
  EXPECT_EQ(work.KludgeMode, 0);
  EXPECT_EQ(work.File->GetBufSize(), 4000);
  EXPECT_FALSE(fresh->HasCurrent());
}

TEST_F(MsgBaseObject, PlaceholderSlotsAnswerFixedValues) {
  MsgAreaBase& area = *base_;
  EXPECT_FALSE(area.ReservedFlag6());
  EXPECT_FALSE(area.ReservedFlag7());
  EXPECT_EQ(area.ReservedNumber47(), 0);
  EXPECT_TRUE(area.ReservedFlag64());
  EXPECT_EQ(area.ReservedWord79(), 0);
  area.ReservedSet48(5);
  area.ReservedAction80();
  area.ReservedSet82(5);
  // The calls above must leave no trace, so there is still no current message.
  EXPECT_EQ(area.GetCurrentNumber(), 0);
}

TEST_F(MsgBaseObject, LocatorTakesAnyNumberAndOpeningAMissingOneRecords200) {
  ASSERT_EQ(base_->OpenFolder(), MsgOutcome::Ok);
  base_->SetLocator(12345);
  EXPECT_EQ(base_->GetLocator(), 12345);
  EXPECT_EQ(base_->GetNumberAlias(), 12345);
  base_->OpenMessage();
  EXPECT_EQ(Work().OpenError, MsgOutcome::MessageMissing);
}

TEST_F(MsgBaseObject, DriverCallsWorkThroughTheBaseType) {
  Write("3.msg", "\x01MSGID: 2:240/100.5 12ab\rline one\r--- tear\rrest\r");
  MsgAreaBase& area = *base_;
  ASSERT_EQ(area.OpenFolder(), MsgOutcome::Ok);
  area.SeekNumber(1);
  ASSERT_TRUE(area.HasCurrent());
  area.OpenMessage();
  EXPECT_EQ(area.GetMsgIdSerial(), 4779);
  area.RewindText();
  std::string line;
  area.ReadTextLine(line, 79);
  EXPECT_EQ(line, "line one");
  area.AppendLine("appended");
  EXPECT_EQ(area.SaveMessage(), 0);
  base_->Destroy();
  EXPECT_EQ(base_->Work(), nullptr);
  const char expected[] = "\x01MSGID: 2:240/100.5 12ab\rline one\rappended\r";
  EXPECT_EQ(ReadFile(folder_ / "3.msg").substr(190, sizeof expected), std::string(expected, sizeof expected));
}

}  // namespace
}  // namespace morvak::msgbase::testing
