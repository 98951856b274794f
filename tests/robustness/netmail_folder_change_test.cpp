// The netmail folder changes between its scan and the opening of its
// messages (Termail or a tosser works in it at the same time). Choosing,
// importing and rewriting the netmail go on without a crash: a vanished or
// broken message is passed over or read as empty, a message is rewritten
// only where it still is, and no other file is touched, emptied or added.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/netmail_import.h"
#include "driver/netmail_rewrite.h"
#include "msgbase/msg_base.h"
#include "msgbase/msg_header.h"
#include "robustness/hatch_scene.h"
#include "support/clock.h"
#include "support/file_system_posix.h"

namespace morvak::robustness {
namespace {

namespace fs = std::filesystem;

// Messages 1 to 5 with the serials 1 to 5 in a fresh folder, and a message
// base on it, not scanned yet.
struct ScannedFolder {
  ScannedFolder() {
    fs::create_directory(folder);
    for (int number = 1; number <= 5; ++number) {
      test::WriteFile((folder / (std::to_string(number) + ".msg")).string(), StoredNetmail(number, number));
    }
    if (base) {
      base->SetFolder(folder.string());
    }
  }

  test::TempDir root{"morvak-robust", test::TempDir::Access::OthersMayEnter};
  fs::path folder = root.Path() / "netmail";
  support::FixedClock clock{{2024, 3, 17, 14, 25, 36, 42}};
  support::PosixFileSystem files;
  std::unique_ptr<msgbase::MsgBase> base = msgbase::MsgBase::Init(clock, files);
};

struct FolderChange {
  const char* what;
  std::function<void(const fs::path& folder)> change;
  std::int32_t chosenNumber;  // 0: look for serial 4
  bool taken;
  std::string takenFile;      // the file then rewritten; empty: none
  std::string sender;         // the form's sender after the import
};

TEST(NetmailFolderChangedAfterItsScan, IsReadAsItIsNow) {
  const auto remove = [](const char* name) {
    return [name](const fs::path& folder) { fs::remove(folder / name); };
  };
  const auto cutTo = [](std::size_t size) {
    return [size](const fs::path& folder) { fs::resize_file(folder / "4.msg", size); };
  };
  const FolderChange changes[] = {
      {"an earlier message removed", remove("2.msg"), 0, true, "4.msg", "Absender 4"},
      {"the wanted message removed", remove("4.msg"), 0, false, "", ""},
      {"the wanted message replaced by a folder",
       [](const fs::path& folder) {
         fs::remove(folder / "4.msg");
         fs::create_directory(folder / "4.msg");
       },
       0, false, "", ""},
      {"the wanted message emptied", cutTo(0), 0, false, "", ""},
      {"the wanted message cut inside its header", cutTo(100), 0, false, "", ""},
      {"the wanted message cut to its header", cutTo(190), 0, false, "", ""},
      {"the wanted message now another one",
       [](const fs::path& folder) { test::WriteFile((folder / "4.msg").string(), StoredNetmail(4, 9)); }, 0, false,
       "", ""},
      {"the wanted message renamed in upper case",
       [](const fs::path& folder) { fs::rename(folder / "4.msg", folder / "4.MSG"); }, 0, true, "4.MSG",
       "Absender 4"},
      {"a message with the serial added",
       [](const fs::path& folder) {
         fs::remove(folder / "4.msg");
         test::WriteFile((folder / "6.msg").string(), StoredNetmail(6, 4));
       },
       0, false, "", ""},
      {"the chosen message removed", remove("3.msg"), 3, true, "", ""},
      {"the whole folder removed", [](const fs::path& folder) { fs::remove_all(folder); }, 0, false, "", ""},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    ScannedFolder scanned;
    const fs::path& folder = scanned.folder;
    auto& base = scanned.base;
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(base->OpenFolder(), msgbase::MsgOutcome::Ok);

    c.change(folder);
    const FolderFiles changed = FilesIn(folder.string());

    const bool taken = driver::TakeNetmail(*base, 4, c.chosenNumber);
    EXPECT_EQ(taken, c.taken);
    tic::HatchForm form;
    tic::DescriptionList lines;
    if (taken) {
      EXPECT_TRUE(driver::ImportNetmail(*base, form, lines));
      form.RecipientName = "Neuer Name";
      driver::RewriteNetmail(*base, form);
    }
    base.reset();
    EXPECT_EQ(form.SenderName.View(), c.sender);

    FolderFiles after = FilesIn(folder.string());
    FolderFiles expected = changed;
    if (!c.takenFile.empty()) {
      ASSERT_TRUE(after.count(c.takenFile));
      const std::string& rewritten = after[c.takenFile];
      ASSERT_GT(rewritten.size(), msgbase::kHeaderSize);
      const auto header = msgbase::DecodeHeader(
          std::span(reinterpret_cast<const std::uint8_t*>(rewritten.data()), msgbase::kHeaderSize));
      EXPECT_EQ(header.ToName, "Neuer Name");
      EXPECT_EQ(header.FromName, c.sender);
      expected[c.takenFile] = rewritten;
    }
    EXPECT_EQ(after, expected);
  }
}

// Between the import and the rewrite another program removes the netmail,
// or puts a new file in its place: the rewrite goes to the file that was
// read, and the folder keeps what the other program left.
TEST(NetmailChangedAfterItsImport, IsNotWrittenOverByTheRewrite) {
  const struct {
    const char* what;
    std::function<void(const fs::path& folder)> change;
  } changes[] = {
      {"removed", [](const fs::path& folder) { fs::remove(folder / "4.msg"); }},
      {"replaced through a rename",
       [](const fs::path& folder) {
         test::WriteFile((folder / "new.tmp").string(), StoredNetmail(7, 7));
         fs::rename(folder / "new.tmp", folder / "4.msg");
       }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    ScannedFolder scanned;
    const fs::path& folder = scanned.folder;
    auto& base = scanned.base;
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(base->OpenFolder(), msgbase::MsgOutcome::Ok);
    ASSERT_TRUE(driver::TakeNetmail(*base, 4, 0));
    tic::HatchForm form;
    tic::DescriptionList lines;
    ASSERT_TRUE(driver::ImportNetmail(*base, form, lines));
    EXPECT_EQ(form.SenderName.View(), "Absender 4");

    c.change(folder);
    const FolderFiles changed = FilesIn(folder.string());
    form.RecipientName = "Neuer Name";
    driver::RewriteNetmail(*base, form);
    base.reset();
    EXPECT_EQ(FilesIn(folder.string()), changed);
  }
}

}  // namespace
}  // namespace morvak::robustness
