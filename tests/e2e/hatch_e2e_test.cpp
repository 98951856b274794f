#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/netmail_builder.h"
#include "e2e/hatch_setup.h"
#include "testing/tmux_session.h"
#include "support/text_helpers.h"
#include "tic/crc32.h"

// The real program in a real terminal (tmux, 80x25), driven as an operator
// would, on folders the tests make.

namespace morvak::e2e {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TmuxSession;

// Text that CloseErrorBox expects on the screen beside the message itself.
constexpr const char* kBoxOk = "Fehlermeldung";

// The lines of a CR LF text.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Whatever follows the last CR LF is dropped, and an empty line is kept: "a\r\n\r\nb" gives "a"
  // and "".
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// The expected value of a TIC file's CRC line, computed here from the bytes of the file sent.
std::string Crc(const std::string& bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  return support::HexLong(tic::ReferenceCrc32(0, {data, bytes.size()}));
}

TEST(HatchInTmux, SerialOfMessage12Of20GoesStraightToTheScreenAndEnterHatches) {
  HatchSetup setup;
  setup.WriteNetmails(20, 12);
  setup.WriteExported("1a2b3c0c");
  const std::string before11 = setup.ReadNetmail(11);
  TmuxSession tmux(setup.Dir(), setup.Command("exported.txt"));
  ASSERT_TRUE(tmux.WaitFor("┌ MORVAK v1.0 ")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("Kann Mail nicht auswerten"), std::string::npos);

  // The frame at columns 4-76, rows 3-21, with its texts.
  EXPECT_EQ(tmux.TextAt(3, 4, 15), "┌ MORVAK v1.0 ─");
  EXPECT_EQ(tmux.TextAt(3, 76, 1), "┐");
  EXPECT_EQ(tmux.TextAt(21, 4, 1), "└");
  EXPECT_EQ(tmux.TextAt(21, 76, 1), "┘");
  EXPECT_EQ(tmux.TextAt(21, 12, 56), " <ENTER> Eingaben ok, TIC-File erstellen  <ESC> Abbruch ");
  for (int row : {2, 22}) EXPECT_EQ(tmux.TextAt(row, 5, 3), "░░░") << row;

  // Prompts and fields at their places (inner area from column 5, row 4).
  struct Place {
    int row;
    int column;
    std::string text;
  };
  const Place places[] = {
      {5, 7, "Name der zu verschickenden Datei"},
      {6, 7, setup.FileToSend()},
      {7, 7, "Ersatz für Datei (optional)"},
      {10, 7, "Beschreibung wurde aus dem Mailtext importiert"},
      {12, 7, "Empfänger    Hans Muster"},
      {13, 7, "Adresse      2:240/100"},
      {14, 7, "FileArea     NODEDIFF"},
      {16, 7, "Absender     Klaus Beispiel"},
      {17, 7, "Adresse      2:240/5.7"},
      {18, 7, "TIC-Passwort ****** "},
      {19, 7, "Outbound     " + setup.Outbound().string()},
  };
  for (const Place& p : places) {
    const std::size_t glyphs = std::count_if(p.text.begin(), p.text.end(),
                                             [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    EXPECT_EQ(tmux.TextAt(p.row, p.column, static_cast<int>(glyphs)), p.text) << "row " << p.row;
  }
  // Colors: current field, fields, read-only fields and their prompts, the
  // invisible prompt of the imported description.
  const auto cells = tmux.Cells();
  struct CellColor {
    const char* what;
    int row;
    int column;
    std::uint8_t attr;
  };
  const CellColor colors[] = {
      {"frame", 3, 4, 0x07},          {"title", 3, 6, 0x0F},
      {"current prompt", 5, 7, 0x0E}, {"current field", 6, 7, 0x1F},
      {"prompt", 12, 7, 0x03},        {"field", 12, 20, 0x1B},
      {"read-only prompt", 13, 7, 0x08}, {"read-only field", 13, 20, 0x0B},
      {"sender prompt", 16, 7, 0x08},  {"sender field", 16, 20, 0x0B},
      {"hidden prompt", 9, 7, 0x00},   {"imported description", 10, 7, 0x0B},
      {"password field", 18, 20, 0x1B}, {"background", 23, 40, 0x07},
  };
  for (const CellColor& c : colors) {
    EXPECT_EQ(static_cast<int>(cells[static_cast<std::size_t>(c.row - 1)][static_cast<std::size_t>(c.column - 1)].Attr),
              static_cast<int>(c.attr))
        << c.what;
  }

  tmux.Keys({"Enter"});
  ASSERT_EQ(tmux.WaitExit(), 0) << tmux.Screen();

  const std::string mail = setup.ReadNetmail(12);
  EXPECT_EQ(test::HeaderField(mail, 0, 36), "Klaus Beispiel");
  EXPECT_EQ(test::HeaderField(mail, 36, 36), "Hans Muster");
  EXPECT_EQ(test::HeaderField(mail, 72, 72), setup.FileToSend());
  EXPECT_TRUE(test::StoredText(mail).ends_with("Woche 12.\r\x01PID: Termail\r--- Termail\r"));
  EXPECT_NE(mail.substr(180, 4), std::string(4, '\0'));  // saved stamp renewed
  EXPECT_EQ(setup.ReadNetmail(11), before11);

  const auto files = setup.OutboundFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].filename(), "00F00064.CLO");
  const fs::path tic = files[1];
  EXPECT_TRUE(tic.filename().string().starts_with("MO"));
  EXPECT_EQ(tic.extension(), ".TIC");
  EXPECT_EQ(Lines(ReadFile(tic)),
            (std::vector<std::string>{"Area NODEDIFF", "Origin 2:240/5.7", "From 2:240/5.7", "To 2:240/100",
                                      "File NODEDIFF.A12", "Desc Hallo Hans,", "LDesc Hallo Hans,",
                                      "LDesc hier kommt der Nodediff der Woche 12.",
                                      "CRC " + Crc(ReadFile(setup.FileToSend())),
                                      "Size " + std::to_string(ReadFile(setup.FileToSend()).size()), "Pw GEHEIM",
                                      "Created by MOrvak v1.0 by Tarvelin", "Path 2:240/5.7", "Seenby 2:240/5.7",
                                      "Seenby 2:240/100"}));
  EXPECT_EQ(ReadFile(files[0]), "^" + tic.string() + "\r\n");
}

TEST(HatchInTmux, WithoutArgumentTheNumberIsAskedOverBannerAndUsage) {
  HatchSetup setup;
  setup.WriteNetmails(9, 2);
  TmuxSession tmux(setup.Dir(), setup.Command());
  ASSERT_TRUE(tmux.WaitFor("Bitte die Nummer des MSG-Files eingeben (1..9) :")) << tmux.Screen();
  const auto rows = tmux.Rows();
  // rows counts from 0, so rows[0] is the top line of the screen.
  EXPECT_TRUE(rows[0].starts_with("∙∙∙∙∙∙∙∙∙∙"));
  EXPECT_EQ(rows[1], "  MORVAK v1.0    TICer für Terminate/Termail");
  EXPECT_EQ(rows[3], "Aufruf:");
  EXPECT_EQ(rows[4], "  MORVAK TextMsgFile");
  EXPECT_EQ(rows[20], "    über die zu hatchende Datei enthält.");
  EXPECT_NE(tmux.Screen().find("Kann Mail nicht auswerten."), std::string::npos);

  // C-y empties the input first, so that the 7 is not added to a number already standing there.
  tmux.Keys({"C-y"});
  tmux.Literal("7");
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("┌ MORVAK v1.0 ")) << tmux.Screen();
  // The file name field shows text from message 7, which proves that the typed number was used and
  // not message 2, which WriteNetmails was given.
  EXPECT_EQ(tmux.TextAt(6, 7, 10), "Netmail 7 ");
  tmux.Keys({"Escape"});
  EXPECT_EQ(tmux.WaitExit(), 0);
}

TEST(HatchInTmux, EscapeInTheNumberPromptEndsAndTouchesNothing) {
  HatchSetup setup;
  setup.WriteNetmails(9, 7);
  const std::string before = setup.ReadNetmail(7);
  TmuxSession tmux(setup.Dir(), setup.Command());
  ASSERT_TRUE(tmux.WaitFor("(1..9) :")) << tmux.Screen();
  tmux.Keys({"Escape"});
  EXPECT_EQ(tmux.WaitExit(), 0);
  EXPECT_EQ(setup.ReadNetmail(7), before);
  EXPECT_TRUE(setup.OutboundFiles().empty());
}

// Waits for an error box holding `text`, checks the box, closes it with
// Enter and gives the cursor's row once the box is gone.
int CloseErrorBox(TmuxSession& tmux, const std::string& text) {
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
  // returns an int. After a missing box the remaining steps therefore still run.
  EXPECT_TRUE(tmux.WaitFor(text)) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find(kBoxOk), std::string::npos);
  tmux.Keys({"Enter"});
  EXPECT_TRUE(tmux.WaitGone(text)) << tmux.Screen();
  return tmux.Cursor().second;
}

TEST(HatchInTmux, RefusalsKeepTheCursorOnTheirField) {
  HatchSetup setup;
  setup.WriteNetmails(3, 2);
  setup.WriteExported("00000999", "-");  // no stored netmail has it, and no address is named
  const std::string missing = (setup.Dir() / "fehlt").string();
  TmuxSession tmux(setup.Dir(), setup.Command("exported.txt"));
  ASSERT_TRUE(tmux.WaitFor("┌ MORVAK v1.0 ")) << tmux.Screen();

  tmux.Keys({"Enter"});
  EXPECT_EQ(CloseErrorBox(tmux, "Kann  nicht finden !"), 6);
  tmux.Literal((setup.Dir() / "files").string());  // a directory is no file
  tmux.Keys({"Tab"});
  EXPECT_EQ(CloseErrorBox(tmux, "Kann " + (setup.Dir() / "files").string() + " nicht finden !"), 6);
  tmux.Keys({"C-y"});
  tmux.Literal(setup.FileToSend());
  tmux.Keys({"Enter"});
  EXPECT_EQ(CloseErrorBox(tmux, "Es muss eine Empfängername angegeben werden !"), 12);
  tmux.Literal("Hans");
  tmux.Keys({"Enter"});
  EXPECT_EQ(CloseErrorBox(tmux, "Es muss eine Zieladresse angegeben werden !"), 14);  // 4 is read-only
  tmux.Keys({"Tab", "Tab", "C-y"});
  tmux.Literal(missing);
  tmux.Keys({"Enter"});
  EXPECT_EQ(CloseErrorBox(tmux, missing + " existiert nicht !"), 19);
  tmux.Keys({"Escape"});
  EXPECT_EQ(tmux.WaitExit(), 0);
  EXPECT_TRUE(setup.OutboundFiles().empty());
}

TEST(HatchInTmux, EmptyFieldsAreReportedInOrderUntilTheFormIsComplete) {
  HatchSetup setup;
  // A configuration without any section, and a netmail without text.
  std::ofstream(setup.Dir() / "MORVAK.CFG")
      << "NETMAIL " << setup.NetmailDir().string() << "\nOUTBOUND " << setup.Outbound().string() << "\n";
  test::Netmail mail;
  mail.Serial = "00000042";
  mail.Subject = setup.FileToSend();
  mail.Text = "--- Termail\r";
  setup.WriteNetmail(1, mail);
  setup.WriteExported("00000042");
  TmuxSession tmux(setup.Dir(), setup.Command("exported.txt"));
  ASSERT_TRUE(tmux.WaitFor("┌ MORVAK v1.0 ")) << tmux.Screen();

  tmux.Keys({"Tab", "Tab", "C-y", "Enter"});
  EXPECT_EQ(CloseErrorBox(tmux, "Es muss eine Beschreibung angegeben werden !"), 10);
  tmux.Literal("Neuer Nodediff");
  tmux.Keys({"Enter"});
  EXPECT_EQ(CloseErrorBox(tmux, "Es muss eine FileArea angegeben werden !"), 14);
  tmux.Literal("NODEDIFF");
  tmux.Keys({"Enter"});
  EXPECT_EQ(CloseErrorBox(tmux, "Es muss ein TIC-Passwort angegeben werden !"), 18);
  tmux.Literal("geheim");
  EXPECT_TRUE(tmux.WaitFor("TIC-Passwort ****** "));
  tmux.Keys({"Enter"});
  ASSERT_EQ(tmux.WaitExit(), 0) << tmux.Screen();
  const auto files = setup.OutboundFiles();
  ASSERT_EQ(files.size(), 2u);
  const auto lines = Lines(ReadFile(files[1]));
  EXPECT_EQ(lines[0], "Area NODEDIFF");
  EXPECT_EQ(lines[5], "Desc Neuer Nodediff");
  EXPECT_EQ(lines[8], "Pw geheim");
}

struct FatalCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything; what they need
  // comes in through the setup.
  void (*Prepare)(HatchSetup&);
  std::string arguments;
  // Empty when the program is expected to end before it asks for a number.
  std::string typed;  // into the number prompt
  std::string text;   // @ stands for the test folder
};

class FatalInTmux : public ::testing::TestWithParam<FatalCase> {};

TEST_P(FatalInTmux, ShowsItsTextAndEndsWithOneAfterAKey) {
  const FatalCase& c = GetParam();
  HatchSetup setup;
  c.Prepare(setup);
  std::string text = c.text;
  // The test folder is known only once the setup exists, so it is filled in here. Only the first @
  // is replaced.
  if (const auto at = text.find('@'); at != std::string::npos) text.replace(at, 1, setup.Dir().string());
  TmuxSession tmux(setup.Dir(), setup.Command(c.arguments));
  if (!c.typed.empty()) {
    ASSERT_TRUE(tmux.WaitFor(") :")) << tmux.Screen();
    tmux.Keys({"C-y"});
    tmux.Literal(c.typed);
    tmux.Keys({"Enter"});
  }
  ASSERT_TRUE(tmux.WaitFor("Beliebige Taste drücken...")) << tmux.Screen();
  const std::string screen = tmux.Screen();
  // The blank line between text and key prompt is part of the check, so further output between the
  // two would fail it.
  EXPECT_NE(screen.find(text + "\n\nBeliebige Taste drücken..."), std::string::npos) << screen;
  // No exit within 300 ms shows that the program is held by the prompt; only the key typed next
  // may end it, with code 1.
  EXPECT_FALSE(tmux.WaitExit(std::chrono::milliseconds(300)).has_value());  // it waits for the key
  tmux.Literal("x");
  EXPECT_EQ(tmux.WaitExit(), 1);
  EXPECT_TRUE(setup.OutboundFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, FatalInTmux,
    ::testing::Values(
        FatalCase{"MissingFolder",
                  [](HatchSetup& s) { s.WriteConfig((s.Dir() / "fehlt").string(), s.Outbound().string()); },
                  "", "", "Kann Netmailverzeichnis \"@/fehlt\" nicht finden"},
        FatalCase{"EmptyFolder", [](HatchSetup&) {}, "", "", "Kann keine Netmails finden"},
        FatalCase{"NumberOfNoMessage",
                  [](HatchSetup& s) {
                    s.WriteNetmails(3, 2);
                    // Leaves 1, 2 and 9, so 5 lies below the highest number and still has no file.
                    fs::rename(s.NetmailDir() / "3.MSG", s.NetmailDir() / "9.MSG");
                  },
                  "", "5", "Kann 5.MSG nicht finden"},
        FatalCase{"MissingConfigurationGoesOnInTheCurrentFolder", [](HatchSetup& s) { s.RemoveConfig(); }, "", "",
                  "Kann @/MORVAK.CFG nicht öffnen\nKann keine Netmails finden"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HatchInTmux, EscapeInTheEntryScreenTouchesNothing) {
  HatchSetup setup;
  setup.WriteNetmails(3, 2);
  setup.WriteExported("1a2b3c02");
  const std::string before = setup.ReadNetmail(2);
  TmuxSession tmux(setup.Dir(), setup.Command("exported.txt"));
  ASSERT_TRUE(tmux.WaitFor("┌ MORVAK v1.0 ")) << tmux.Screen();
  // Changes the file name field first, so that Esc has an edit to throw away; the message must
  // still be the same byte for byte.
  tmux.Literal("x");
  tmux.Keys({"Escape"});
  EXPECT_EQ(tmux.WaitExit(), 0);
  EXPECT_EQ(setup.ReadNetmail(2), before);
  EXPECT_TRUE(setup.OutboundFiles().empty());
}

}  // namespace
}  // namespace morvak::e2e
