#include "tic/tic_text.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/cp437.h"

namespace morvak::tic {
namespace {

TEST(TicNamePart, IsTheUpperCaseNameAfterTheLastSlash) {
  // The name is cut to 64 bytes, so 70 a's give 64 A's.
  const std::string seventy(70, 'a');
  struct Case {
    std::string path;
    std::string name;
  };
  const Case cases[] = {
      {"/home/point/files/hatch.zip", "HATCH.ZIP"},
      {"files/Mixed.Tar.gz", "MIXED.TAR.GZ"},
      {"plain.txt", "PLAIN.TXT"},
      {"c:\\dos\\name.zip", "C:\\DOS\\NAME.ZIP"},  // backslash and colon are no separators here
      {"dir/", ""},
      {"", ""},
      {"x/" + seventy, std::string(64, 'A')},
      {std::string("d/gr") + std::string("öße.zip"_cp437), std::string("GR") + std::string("ößE.ZIP"_cp437)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TicNamePart(c.path), c.name) << c.path;
  }
}

HatchForm SampleForm() {
  HatchForm form;
  form.FileName = "files/hatch.zip";
  form.FileArea = "MYFILES";
  form.SenderAddress = "2:240/5";
  form.RecipientAddress = "2:240/100";
  // Stands in no expected line, so writing this name into the head or tail would fail a test.
  form.RecipientName = "Not Written";
  form.TicPassword = "geheim";
  return form;
}

TEST(TicText, HeadLinesCarryTheFormValuesAsTheyStand) {
  HatchForm form = SampleForm();
  form.FileArea = " spaced area ";
  EXPECT_EQ(TicHeadLines(form),
            "Area  spaced area \r\n"
            "Origin 2:240/5\r\n"
            "From 2:240/5\r\n"
            "To 2:240/100\r\n"
            "File HATCH.ZIP\r\n");
  form.Replaces = "old/alt.zip";
  EXPECT_TRUE(TicHeadLines(form).ends_with("File HATCH.ZIP\r\nReplaces ALT.ZIP\r\n"));
}

TEST(TicText, DescriptionLines) {
  const std::string long100(100, 'd');
  std::string text;
  AppendDescriptionText(text, long100);
  EXPECT_EQ(text, "Desc " + std::string(80, 'd') + "\r\n");

  text.clear();
  // Only Desc is cut at 80: the first line comes again whole as LDesc, and an empty line still
  // gets an LDesc of its own.
  std::vector<std::string_view> lines = {long100, "", "zwei"};
  AppendDescriptionLines(text, lines);
  EXPECT_EQ(text, "Desc " + std::string(80, 'd') + "\r\nLDesc " + long100 + "\r\nLDesc \r\nLDesc zwei\r\n");

  text.clear();
  AppendDescriptionLines(text, {});
  EXPECT_EQ(text, "");
}

TEST(TicText, TailLinesEndTheFile) {
  EXPECT_EQ(TicTailLines(SampleForm(), 0x0000ABCD, 4294967297),
            "CRC 0000ABCD\r\n"
            "Size 4294967297\r\n"
            "Pw geheim\r\n"
            "Created by MOrvak v1.0 by Tarvelin\r\n"
            "Path 2:240/5\r\n"
            "Seenby 2:240/5\r\n"
            "Seenby 2:240/100\r\n");
}

}  // namespace
}  // namespace morvak::tic
