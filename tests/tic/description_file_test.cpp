#include "tic/description_file.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tic/child_process.h"
#include "common/temp_dir.h"

namespace morvak::tic {
namespace {

using Lines = std::vector<std::string>;
using test::TempDir;

std::string Numbered(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += "Zeile " + std::to_string(i) + "\r\n";
  }
  return text;
}

TEST(ReadDescriptionFile, SplitsTheFirstLines) {
  const std::string longLine(300, 'L');
  struct Case {
    const char* what;
    std::string content;
    Lines lines;
  };
  Lines first31;
  for (int i = 1; i <= 31; ++i) {
    first31.push_back("Zeile " + std::to_string(i));
  }
  const Case cases[] = {
      {"empty file", "", {}},
      {"CR LF lines", "eins\r\nzwei\r\n", {"eins", "zwei"}},
      {"LF lines", "eins\nzwei\n", {"eins", "zwei"}},
      {"last line unended", "eins\r\nzwei", {"eins", "zwei"}},
      {"empty lines kept", "\r\neins\r\n\r\n", {"", "eins", ""}},
      {"end-of-file character", "eins\r\n\x1Anicht mehr\r\n", {"eins"}},
      {"unended line before it", "eins\x1A", {"eins"}},
      {"long line cut", longLine + "\r\nzwei\r\n", {std::string(255, 'L'), "zwei"}},
      {"line of 255", std::string(255, 'x') + "\r\n", {std::string(255, 'x')}},
      {"a CR inside a line stays", "a\rb\r\n", {"a\rb"}},
      {"40 lines give 31", Numbered(40), first31},
      {"31 lines", Numbered(31), first31},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = dir.Join("desc.txt");
    test::WriteFile(path, c.content);
    auto lines = ReadDescriptionFile(path);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, c.lines);
  }
}

TEST(ReadDescriptionFile, IsEmptyWhenTheFileCannotBeRead) {
  TempDir dir;
  EXPECT_FALSE(ReadDescriptionFile(dir.Join("missing")).has_value());
  EXPECT_FALSE(ReadDescriptionFile(dir.Path().string()).has_value());
  std::string path = dir.Join("desc.txt");
  test::WriteFile(path, "eins\r\n");
  int opened = testing::RunInChild([&] {
    testing::LimitOpenFiles(0);
    return ReadDescriptionFile(path).has_value() ? 1 : 0;
  });
  EXPECT_EQ(opened, 0);
}

}  // namespace
}  // namespace morvak::tic
