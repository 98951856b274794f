#include "support/buffered_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "support/file_system_posix.h"
#include "support/module_settings_scope.h"

namespace morvak::support {
namespace {

using testing::ModuleSettingsScope;
using test::TempDir;

// Makes repeatable test bytes. Since i * 31 alone repeats after 256 bytes, the i / 251 term shifts
// later stretches: with seed 1, byte 0 is 7 and byte 256 is 8. Data read from an offset wrong by
// 256 therefore does not pass as right.
std::string Pattern(std::size_t length, unsigned seed = 1) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 31 + seed * 7 + i / 251) & 0xFF);
  return bytes;
}

class BufferedFileTest : public ::testing::Test {
 protected:
  // Writes the content to disk before opening, so the object meets a file that already has its
  // full length. The check is EXPECT_TRUE because a fatal ASSERT cannot be used in a function that
  // returns a value.
  std::unique_ptr<BufferedFile> OpenOn(const std::string& name, std::string_view content,
                                       std::uint16_t window = 4000, std::uint8_t mode = kOpenReadWrite) {
    dir_.Write(name, content);
    auto file = BufferedFile::Init(files_, window);
    EXPECT_TRUE(file->Open(dir_.Join(name), mode));
    return file;
  }
  // Moves the file position, then cuts the string to the count Read reported. A read that ends
  // early thus shows up as a shorter string, and the caller compares length and content in one
  // step.
  std::string ReadAt(BufferedFile& file, std::int32_t pos, std::uint16_t count, bool expectOk = true) {
    std::string bytes(count, '\0');
    std::uint16_t got = 0;
    EXPECT_TRUE(file.Seek(pos));
    EXPECT_EQ(file.Read(bytes.data(), count, got), expectOk);
    bytes.resize(got);
    return bytes;
  }

  // Members are destroyed in reverse order and a test's local file object goes before them all, so
  // the directory outlives the files opened in it.
  TempDir dir_;
  PosixFileSystem files_;
  ModuleSettingsScope settings_;
};

TEST_F(BufferedFileTest, InitGivesAClosedObjectWithAnEmptyWindow) {
  auto file = BufferedFile::Init(files_, 4000);
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(file->IsOpen());
  EXPECT_FALSE(file->IsDirty());
  EXPECT_EQ(file->GetBufSize(), 4000);
  EXPECT_EQ(file->GetBufStart(), 0);
  EXPECT_EQ(file->GetBufCount(), 0);
  EXPECT_EQ(file->GetPos(), 0);
  // A window of no bytes could never move data, so Init refuses it with a null pointer.
  EXPECT_EQ(BufferedFile::Init(files_, 0), nullptr);
}

TEST_F(BufferedFileTest, OpenOfAMissingFileCreatesItEmpty) {
  auto file = BufferedFile::Init(files_, 4000);
  ASSERT_TRUE(file->Open(dir_.Join("new.msg"), kOpenReadWrite));
  EXPECT_TRUE(std::filesystem::exists(dir_.Join("new.msg")));
  EXPECT_EQ(file->Size(), 0);
  EXPECT_EQ(file->GetFileEnd(), 0);
  EXPECT_EQ(file->GetPos(), 0);
  char buffer[10];
  // The count starts at 99 so that the zero must come from Read itself. Reading at the end of a
  // file is a success that delivers nothing.
  std::uint16_t got = 99;
  EXPECT_TRUE(file->Read(buffer, 10, got));
  EXPECT_EQ(got, 0);
}

TEST_F(BufferedFileTest, OpenFailsWhereNoFileCanBe) {
  auto file = BufferedFile::Init(files_, 100);
  EXPECT_FALSE(file->Open(dir_.Join("no/such/dir/1.msg"), kOpenReadWrite));
  EXPECT_FALSE(file->IsOpen());
  // The same object is tried again after its first failure, this time with a path that exists but
  // is a directory.
  std::filesystem::create_directory(dir_.Join("sub"));
  EXPECT_FALSE(file->Open(dir_.Join("sub"), kOpenReadWrite));
  EXPECT_FALSE(file->IsOpen());
}

TEST_F(BufferedFileTest, ReadNearTheEndDeliversWhatIsThere) {
  auto file = OpenOn("f", Pattern(100));
  // Of the 100 bytes asked for, 95 to 99 exist, so five arrive and the position stops at 100, not
  // at 195.
  EXPECT_EQ(ReadAt(*file, 95, 100), Pattern(100).substr(95));
  EXPECT_EQ(file->GetPos(), 100);
  EXPECT_EQ(ReadAt(*file, 100, 10), "");
  EXPECT_EQ(ReadAt(*file, 500, 10), "");
}

TEST_F(BufferedFileTest, ReadsOneByteAtATimeAcrossWindows) {
  const std::string content = Pattern(10000);
  auto file = OpenOn("f", content, 4000);
  std::string collected;
  for (std::int32_t pos = 0; pos < 10000; ++pos) {
    char byte = 0;
    std::uint16_t got = 0;
    ASSERT_TRUE(file->Seek(pos));
    ASSERT_TRUE(file->Read(&byte, 1, got));
    ASSERT_EQ(got, 1) << pos;
    collected += byte;
  }
  EXPECT_EQ(collected, content);
  // This request is larger than the window of 4000, so a single Read has to refill the window on
  // its way and join the pieces without a gap or a repeat.
  EXPECT_EQ(ReadAt(*file, 3990, 5000), content.substr(3990, 5000));
}

TEST_F(BufferedFileTest, LargeWriteThroughTheWindowLandsExactly) {
  const std::string data = Pattern(10000, 3);
  auto file = BufferedFile::Init(files_, 4000);
  ASSERT_TRUE(file->Open(dir_.Join("big"), kOpenReadWrite));
  // The window holds 4000 bytes, so this one call must write back full windows while it runs. What
  // is left in the last window reaches the disk at Close.
  ASSERT_TRUE(file->Write(data.data(), 10000));
  EXPECT_EQ(file->GetPos(), 10000);
  ASSERT_TRUE(file->Close());
  EXPECT_FALSE(file->IsOpen());
  EXPECT_EQ(dir_.Read("big"), data);
}

TEST_F(BufferedFileTest, WriteInsideAFileKeepsTheBytesAround) {
  std::string expected = Pattern(10000);
  auto file = OpenOn("f", expected, 4000);
  const std::string patch = Pattern(5000, 9);
  ASSERT_TRUE(file->Seek(3500));
  ASSERT_TRUE(file->Write(patch.data(), 5000));
  ASSERT_TRUE(file->Seek(9990));
  ASSERT_TRUE(file->Write("0123456789ABCDEF", 16));
  ASSERT_TRUE(file->Close());
  expected.replace(3500, 5000, patch);
  // The write at 9990 replaces the last 10 bytes and adds 6 more. The model does the same by
  // replacing 10 bytes with 16, which gives a length of 10006.
  expected.replace(9990, 10, "0123456789ABCDEF");
  EXPECT_EQ(dir_.Read("f"), expected);
}

TEST_F(BufferedFileTest, SeekBeforeTheWindowWritesAChangedWindowBack) {
  auto file = OpenOn("f", Pattern(9000), 4000);
  ASSERT_TRUE(file->Seek(6000));
  ASSERT_TRUE(file->Write("XY", 2));
  EXPECT_TRUE(file->IsDirty());
  // The two bytes exist only in the window so far. The disk gets them when the next Seek leaves
  // this window, which then starts exactly at the target.
  EXPECT_NE(dir_.Read("f").substr(6000, 2), "XY");
  ASSERT_TRUE(file->Seek(10));
  EXPECT_FALSE(file->IsDirty());
  EXPECT_EQ(file->GetBufStart(), 10);
  EXPECT_EQ(dir_.Read("f").substr(6000, 2), "XY");
}

TEST_F(BufferedFileTest, WriteBackThatExtendsTheFileMovesItsEnd) {
  auto file = OpenOn("f", "abc", 50);
  ASSERT_TRUE(file->Seek(3));
  ASSERT_TRUE(file->Write("defgh", 5));
  // The reported end is that of the file on disk, not that of the window. It stays at 3 while the
  // five new bytes wait and becomes 8 once they are written back.
  EXPECT_EQ(file->GetFileEnd(), 3);
  ASSERT_TRUE(file->Flush());
  EXPECT_EQ(file->GetFileEnd(), 8);
  EXPECT_EQ(file->Size(), 8);
  EXPECT_EQ(dir_.Read("f"), "abcdefgh");
}

TEST_F(BufferedFileTest, SeekJustBeforeTheWindowsLastByteKeepsIt) {
  // End of file inside the window, valid bytes ending well before its last byte.
  const std::string content = Pattern(200);
  // The window covers 150 to 249. Seeking to 248 keeps it, while seeking to 249, its last byte,
  // starts a new window there.
  for (const auto& [distance, keeps] : {std::pair{2, true}, std::pair{1, false}}) {
    auto file = OpenOn("f", content, 100);
    ASSERT_TRUE(file->Seek(150));
    EXPECT_EQ(ReadAt(*file, 150, 10), content.substr(150, 10));
    ASSERT_EQ(file->GetBufStart(), 150);
    ASSERT_EQ(file->GetBufCount(), 50);
    const std::int32_t target = file->GetBufStart() + file->GetBufSize() - distance;
    ASSERT_TRUE(file->Seek(target));
    EXPECT_EQ(file->GetPos(), target);
    if (keeps) {
      EXPECT_EQ(file->GetBufStart(), 150) << distance;
      // The count grows from 50 to 98 at position 248: the bytes from 200 to 247, past the end of
      // the file, now count as valid window content.
      EXPECT_EQ(file->GetBufCount(), target - 150) << distance;
    } else {
      EXPECT_EQ(file->GetBufStart(), target) << distance;
      EXPECT_EQ(file->GetBufCount(), 0) << distance;
    }
  }
}

TEST_F(BufferedFileTest, CloseAfterAFailedWriteBackStaysOpen) {
  // Opened read only: the write lands in the window, its write-back fails.
  auto file = OpenOn("f", "abc", 100, kOpenReadOnly);
  ASSERT_TRUE(file->Seek(3));
  ASSERT_TRUE(file->Write("def", 3));
  EXPECT_FALSE(file->Close());
  // The code has to be looked at straight after Close, before another operation can set it anew.
  EXPECT_EQ(LastIoError, kIoNotOpenForOutput);
  EXPECT_TRUE(file->IsOpen());
  EXPECT_TRUE(file->IsDirty());
  // The unwritten bytes are still in the window.
  EXPECT_EQ(ReadAt(*file, 3, 2), "de");
  EXPECT_EQ(dir_.Read("f"), "abc");
}

// Discard after a write that has not reached the file: nothing of it ever
// does, neither at the discard nor when the object is opened anew or ends.
TEST_F(BufferedFileTest, DiscardClosesWithoutWritingTheWindowBack) {
  for (const bool changedOnly : {false, true}) {
    SCOPED_TRACE(changedOnly ? "changed bytes only" : "whole window");
    auto file = OpenOn("f", Pattern(100), 100);
    file->SetWriteBackChangedOnly(changedOnly);
    ASSERT_TRUE(file->Seek(10));
    ASSERT_TRUE(file->Write("XY", 2));
    ASSERT_TRUE(file->Seek(100));
    ASSERT_TRUE(file->Write("end", 3));
    file->Discard();
    EXPECT_FALSE(file->IsOpen());
    EXPECT_FALSE(file->IsDirty());
    EXPECT_EQ(dir_.Read("f"), Pattern(100));
    dir_.Write("g", "abc");
    ASSERT_TRUE(file->Open(dir_.Join("g"), kOpenReadWrite));
    EXPECT_EQ(ReadAt(*file, 0, 3), "abc");
    file.reset();
    EXPECT_EQ(dir_.Read("f"), Pattern(100));
    EXPECT_EQ(dir_.Read("g"), "abc");
  }
}

TEST_F(BufferedFileTest, AppendRightAfterOpenKeepsTheBytesBefore) {
  // The window is empty at the start of the file: the bytes up to the end are
  // not in it, so the write-back must not cover them.
  for (const std::uint16_t window : {4, 100, 4000}) {
    auto file = OpenOn("f", "abc", window);
    ASSERT_TRUE(file->Seek(3));
    ASSERT_TRUE(file->Write("defgh", 5));
    ASSERT_TRUE(file->Close());
    EXPECT_EQ(dir_.Read("f"), "abcdefgh") << window;
  }
}

TEST_F(BufferedFileTest, SeekPastTheEndCountsZerosAsData) {
  // A window used for another file before holds its bytes; none may leak.
  auto file = OpenOn("old", Pattern(100, 5), 100);
  // The first ten bytes of this pattern are all nonzero (35, 66, 97 and so on), so any that stayed
  // in the window would show in the gap before "end".
  EXPECT_EQ(ReadAt(*file, 0, 100).size(), 100u);
  ASSERT_TRUE(file->Open(dir_.Join("new"), kOpenReadWrite));
  ASSERT_TRUE(file->Seek(10));
  ASSERT_TRUE(file->Write("end", 3));
  ASSERT_TRUE(file->Close());
  EXPECT_EQ(dir_.Read("new"), std::string(10, '\0') + "end");
}

TEST_F(BufferedFileTest, FailedWriteBackOnAWindowMoveDropsTheWindow) {
  auto file = OpenOn("f", Pattern(300), 100, kOpenReadOnly);
  ASSERT_TRUE(file->Seek(10));
  ASSERT_TRUE(file->Write("Z", 1));
  // The move goes ahead although the write-back failed: the result is false, but the window is
  // already at 250 and empty. The changed byte is lost, unlike after a failed Close, which keeps
  // the window.
  EXPECT_FALSE(file->Seek(250));
  EXPECT_EQ(file->GetBufStart(), 250);
  EXPECT_EQ(file->GetBufCount(), 0);
  EXPECT_TRUE(file->IsDirty());
  // The object is still marked dirty, yet this Seek succeeds because the emptied window has
  // nothing to write. The old byte comes back from the disk instead of 'Z'.
  EXPECT_EQ(ReadAt(*file, 10, 1), Pattern(300).substr(10, 1));
}

// Another program changes bytes of the file while it is open here, after
// they came into the window. Writing back only the changed bytes keeps the
// other program's; writing back the whole window undoes them.
TEST_F(BufferedFileTest, WriteBackOfChangedBytesOnlyKeepsAnotherProgramsChanges) {
  const std::string content = Pattern(300);
  const struct Case {
    const char* what;
    std::vector<std::pair<std::int32_t, std::string>> writes;  // offset, bytes
  } cases[] = {
      {"one byte", {{10, "A"}}},
      {"runs apart, written out of order", {{150, "BB"}, {10, "A"}, {60, "CCC"}}},
      {"adjacent and overlapping runs", {{20, "DDDD"}, {24, "EE"}, {18, "FFF"}, {30, "G"}, {26, "HHHH"}}},
      {"a text byte by byte", {{40, "t"}, {41, "e"}, {42, "x"}, {43, "t"}}},
      {"one run covering others", {{50, "a"}, {55, "b"}, {48, "0123456789"}}},
      {"appended past the end", {{298, "end of it"}}},
  };
  // Offsets the writes leave alone; the other program changes them.
  const std::int32_t untouched[] = {0, 9, 11, 17, 32, 47, 100, 186, 187, 297};
  for (const bool changedOnly : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (changedOnly ? ", changed bytes only" : ", whole window"));
      auto file = OpenOn("f", content, 400);
      file->SetWriteBackChangedOnly(changedOnly);
      // One byte less than the file holds is asked for, yet the count is 300, because the fill
      // loads all that fits the window of 400 and not just the request.
      ASSERT_EQ(ReadAt(*file, 0, 299), content.substr(0, 299));  // all of it into the window
      ASSERT_EQ(file->GetBufCount(), 300);
      std::string expected = content;
      {
        // The inner block closes this stream, and so flushes its '#' bytes to the file, before the
        // write-back under test takes place.
        std::fstream other(dir_.Join("f"), std::ios::in | std::ios::out | std::ios::binary);
        for (const std::int32_t at : untouched) {
          other.seekp(at);
          other.put('#');
          expected[static_cast<std::size_t>(at)] = '#';
        }
      }
      for (const auto& [at, bytes] : c.writes) {
        ASSERT_TRUE(file->Seek(at));
        ASSERT_TRUE(file->Write(bytes.data(), static_cast<std::uint16_t>(bytes.size())));
        // The old bytes to replace are limited to those present. For the append at 298, two are
        // replaced by nine, so the model grows from 300 to 307.
        expected.replace(static_cast<std::size_t>(at), std::min(bytes.size(), expected.size() - at), bytes);
      }
      ASSERT_TRUE(file->Close());
      const std::string after = dir_.Read("f");
      if (changedOnly) {
        EXPECT_EQ(after, expected);
      } else {
        // The whole window overwrites the '#' bytes with what was loaded earlier. This half also
        // proves that the other program's changes do matter to the comparison above.
        EXPECT_NE(after, expected);
      }
    }
  }
}

TEST_F(BufferedFileTest, FailedWriteBackOfChangedBytesKeepsThemForTheNextTry) {
  auto file = OpenOn("f", Pattern(100), 100, kOpenReadOnly);
  file->SetWriteBackChangedOnly(true);
  ASSERT_TRUE(file->Seek(10));
  ASSERT_TRUE(file->Write("XY", 2));
  // A failed Flush must not forget which bytes are changed. If it did, the Close below would find
  // nothing to write and report success while "XY" was lost.
  EXPECT_FALSE(file->Flush());
  EXPECT_TRUE(file->IsDirty());
  EXPECT_EQ(ReadAt(*file, 10, 2), "XY");
  EXPECT_FALSE(file->Close());
  EXPECT_TRUE(file->IsOpen());
  EXPECT_EQ(dir_.Read("f"), Pattern(100));
}

TEST_F(BufferedFileTest, OpenOfAnotherFileClosesTheFirst) {
  auto file = OpenOn("a", "", 100);
  // Nothing is flushed here, so "first" can reach the disk only through the Open of the other file
  // below.
  ASSERT_TRUE(file->Write("first", 5));
  dir_.Write("b", "second");
  ASSERT_TRUE(file->Open(dir_.Join("b"), kOpenReadWrite));
  EXPECT_EQ(dir_.Read("a"), "first");
  EXPECT_EQ(file->GetFileName(), dir_.Join("b"));
  EXPECT_EQ(file->GetFileEnd(), 6);
  EXPECT_EQ(ReadAt(*file, 0, 6), "second");
}

TEST_F(BufferedFileTest, OpenKeepsTheFirstFileWhenItCannotBeClosed) {
  auto file = OpenOn("a", "abc", 100, kOpenReadOnly);
  ASSERT_TRUE(file->Seek(3));
  ASSERT_TRUE(file->Write("d", 1));
  dir_.Write("b", "other");
  // Open has to close the file at hand first. As the write-back of "d" fails, Open gives up and
  // the object stays bound to "a" instead of losing the byte.
  EXPECT_FALSE(file->Open(dir_.Join("b"), kOpenReadWrite));
  EXPECT_TRUE(file->IsOpen());
  EXPECT_EQ(file->GetFileName(), dir_.Join("a"));
}

TEST_F(BufferedFileTest, ClosedObjectRefusesEveryAccess) {
  auto file = BufferedFile::Init(files_, 100);
  char buffer[4];
  // The 9 shows that a refused Read still sets the count to zero, so a caller that looks at the
  // count alone sees no stale number.
  std::uint16_t got = 9;
  EXPECT_FALSE(file->Read(buffer, 4, got));
  EXPECT_EQ(got, 0);
  EXPECT_FALSE(file->Write("abcd", 4));
  EXPECT_FALSE(file->Seek(0));
  EXPECT_EQ(file->Size(), 0);
  // A file that was open once is tried too, since its window may still hold content that a
  // careless Read or Write could use.
  auto reopened = OpenOn("f", "abc", 100);
  ASSERT_TRUE(reopened->Close());
  EXPECT_FALSE(reopened->Write("x", 1));
  EXPECT_FALSE(reopened->Seek(1));
  EXPECT_EQ(dir_.Read("f"), "abc");
}

// A failed Seek on a closed object still takes the position: only the
// result tells that no file is open.
TEST_F(BufferedFileTest, SeekOnAClosedObjectTakesThePositionAndFails) {
  auto file = BufferedFile::Init(files_, 100);
  EXPECT_FALSE(file->Seek(7));
  EXPECT_EQ(file->GetPos(), 7);
  auto reopened = OpenOn("f", "abcdef", 100);
  char byte = 0;
  std::uint16_t got = 0;
  ASSERT_TRUE(reopened->Read(&byte, 1, got));
  ASSERT_TRUE(reopened->Close());
  for (const std::int32_t pos : {0, 3, 250}) {
    EXPECT_FALSE(reopened->Seek(pos)) << pos;
    EXPECT_EQ(reopened->GetPos(), pos);
  }
  EXPECT_EQ(dir_.Read("f"), "abcdef");
}

TEST_F(BufferedFileTest, FileShortenedUnderneathEndsTheRead) {
  const std::string content = Pattern(10000);
  auto file = OpenOn("f", content, 4000);
  EXPECT_EQ(ReadAt(*file, 0, 10), content.substr(0, 10));
  std::filesystem::resize_file(dir_.Join("f"), 4500);
  // The first window still holds its bytes; what was cut off is gone.
  EXPECT_EQ(ReadAt(*file, 3000, 2000), content.substr(3000, 1500));
  EXPECT_EQ(ReadAt(*file, 6000, 100), "");
  EXPECT_EQ(file->GetFileEnd(), 4500);
}

TEST_F(BufferedFileTest, FileShortenedUnderneathTakesAWriteAtItsNewEnd) {
  auto file = OpenOn("f", Pattern(10000), 4000);
  std::filesystem::resize_file(dir_.Join("f"), 100);
  // The object learned a length of 10000 at the open, but the file now ends at 100. The write must
  // go by the real end, without restoring the old length or leaving a gap.
  ASSERT_TRUE(file->Seek(100));
  ASSERT_TRUE(file->Write("tail", 4));
  ASSERT_TRUE(file->Close());
  EXPECT_EQ(dir_.Read("f"), Pattern(100) + "tail");
}

TEST_F(BufferedFileTest, PositionsOutsideTheFileFailWithoutHarm) {
  auto file = OpenOn("f", "abc", 100);
  char buffer[10];
  std::uint16_t got = 0;
  // Before the start: the window moves there, but no read or write reaches the file.
  file->Seek(-5);
  EXPECT_FALSE(file->Read(buffer, 10, got));
  EXPECT_EQ(got, 0);
  EXPECT_FALSE(file->Write("xyz", 3));
  // At the last 32-bit position: no write may run past it.
  ASSERT_TRUE(file->Seek(2147483647 - 5));
  EXPECT_FALSE(file->Write("0123456789", 10));
  EXPECT_TRUE(file->Read(buffer, 10, got));
  EXPECT_EQ(got, 0);
  ASSERT_TRUE(file->Seek(0));
  EXPECT_EQ(ReadAt(*file, 0, 3), "abc");
  EXPECT_EQ(dir_.Read("f"), "abc");
}

// Every slot can be replaced; the other operations reach it through the slot.
class CountingFile : public BufferedFile {
 public:
  using BufferedFile::BufferedFile;
  // Counts the failing calls as well. A forced failure returns without reaching the base method,
  // so the window keeps its changes for a later try.
  bool Flush() override {
    ++flushes;
    return failFlush ? false : BufferedFile::Flush();
  }
  bool Fill() override {
    ++fills;
    return BufferedFile::Fill();
  }
  int flushes = 0;
  int fills = 0;
  bool failFlush = false;
};

TEST_F(BufferedFileTest, OperationsCallEachOtherThroughTheSlots) {
  dir_.Write("f", Pattern(300));
  CountingFile file(files_, 100);
  ASSERT_TRUE(file.Open(dir_.Join("f"), kOpenReadWrite));
  EXPECT_EQ(ReadAt(file, 0, 250), Pattern(300).substr(0, 250));
  // Windows of 100 starting at 0, 100 and 200 serve the 250 bytes. Open and Seek fill nothing by
  // themselves.
  EXPECT_EQ(file.fills, 3);
  ASSERT_TRUE(file.Write("x", 1));
  file.failFlush = true;
  EXPECT_FALSE(file.Close());
  EXPECT_TRUE(file.IsOpen());
  file.failFlush = false;
  EXPECT_TRUE(file.Close());
  // One call comes from the failed Close and one from the Close that worked. Moving an unchanged
  // window during the read called none.
  EXPECT_EQ(file.flushes, 2);
}

// Any mix of seeks, reads, writes and reopening within the file gives what
// a plain byte string would. Small windows put many boundaries in the way;
// positions near the end of the file, where the window grows, come often.
TEST_F(BufferedFileTest, BehavesLikeAByteStringUnderRandomAccess) {
  for (const bool changedOnly : {false, true})
  for (const std::uint16_t window : {1, 2, 7, 16, 64, 512}) {
    SCOPED_TRACE(changedOnly ? "changed bytes only" : "whole window");
    std::string model = Pattern(30, window);
    auto file = OpenOn("f", model, window);
    file->SetWriteBackChangedOnly(changedOnly);
    // The generator is seeded with the window size, so a failing step can be reproduced by running
    // the test again.
    std::mt19937 random(window);
    for (int step = 0; step < 3000; ++step) {
      const std::size_t size = model.size();
      const std::size_t back = random() % 12;
      // About half the positions lie within the last 11 bytes or at the end, the rest anywhere up
      // to the size. None lies past the end, so the model needs no zero bytes for gaps.
      const auto pos = static_cast<std::int32_t>(random() % 2 == 0 ? size - std::min(back, size)
                                                                  : random() % (size + 1));
      const auto count = static_cast<std::uint16_t>(random() % 3 == 0 ? random() % 3 : random() % 40);
      // Of 20 actions, 0 reopens the file, 1 to 7 write and 8 to 19 read.
      const auto action = random() % 20;
      if (action == 0) {
        // Reopen: an empty window at the start of a file that has bytes.
        ASSERT_TRUE(file->Close());
        ASSERT_TRUE(file->Open(dir_.Join("f"), kOpenReadWrite));
      } else if (action < 8) {
        const std::string data = Pattern(count, static_cast<unsigned>(step));
        ASSERT_TRUE(file->Seek(pos));
        ASSERT_TRUE(file->Write(data.data(), count));
        // With a size of 30, a position of 25 and a count of 20, five bytes are replaced and the
        // model grows to 45.
        model.replace(static_cast<std::size_t>(pos), std::min<std::size_t>(count, size - pos), data);
        ASSERT_EQ(file->GetPos(), pos + count);
      } else {
        ASSERT_EQ(ReadAt(*file, pos, count), model.substr(static_cast<std::size_t>(pos), count))
            << "window " << window << " step " << step;
      }
    }
    ASSERT_TRUE(file->Close());
    EXPECT_EQ(dir_.Read("f"), model) << "window " << window;
  }
}


TEST_F(BufferedFileTest, OpenExistingOpensOnlyWhatIsThereAtOneTry) {
  dir_.Write("f", "abc");
  std::filesystem::create_directory(dir_.Join("sub"));
  const struct {
    const char* what;
    const char* name;
    std::uint8_t mode;
    std::uint16_t retries;
    std::uint16_t code;
  } cases[] = {
      {"existing file", "f", kOpenReadWrite, 150, kIoOk},
      {"missing file", "missing", kOpenReadWrite, 150, kIoFileNotFound},
      {"directory", "sub", kOpenReadWrite, 150, kIoAccessDenied},
      {"bad mode", "f", 0x47, 150, kIoInvalidAccess},
      {"no tries allowed", "f", kOpenReadWrite, 0, kIoAccessDenied},
  };
  for (const auto& c : cases) {
    auto file = BufferedFile::Init(files_, 100);
    // The number of tries is a module-wide setting, so it is set anew for each case. With 0 the
    // open is refused although the file exists.
    ShareRetries = c.retries;
    // The 77 serves as a marker: finding it afterwards proves that the failed call did not store
    // its own code.
    LastIoError = 77;
    EXPECT_EQ(file->OpenExisting(dir_.Join(c.name), c.mode), c.code) << c.what;
    EXPECT_EQ(file->IsOpen(), c.code == kIoOk) << c.what;
    // A failure leaves the module's last code and the bound name alone.
    EXPECT_EQ(LastIoError, c.code == kIoOk ? kIoOk : 77) << c.what;
    EXPECT_EQ(file->GetFileName(), c.code == kIoOk ? dir_.Join(c.name) : "") << c.what;
    if (c.code == kIoOk) {
      EXPECT_EQ(file->GetFileEnd(), 3) << c.what;
      EXPECT_EQ(ReadAt(*file, 0, 10), "abc") << c.what;
    }
  }
  // Unlike Open, which creates a missing file, OpenExisting must leave the directory as it was.
  EXPECT_FALSE(std::filesystem::exists(dir_.Join("missing")));
}

TEST_F(BufferedFileTest, OpenExistingWritesBackAndClosesTheFileBefore) {
  auto file = OpenOn("a", "", 100);
  ASSERT_TRUE(file->Write("first", 5));
  dir_.Write("b", "second");
  // The order matters: the window still holds "first" for file "a" and must be written there
  // before the object is bound to "b".
  ASSERT_EQ(file->OpenExisting(dir_.Join("b"), kOpenReadWrite), kIoOk);
  EXPECT_EQ(dir_.Read("a"), "first");
  EXPECT_EQ(ReadAt(*file, 0, 6), "second");
  // Nothing of that name: the file before is closed all the same.
  EXPECT_EQ(file->OpenExisting(dir_.Join("c"), kOpenReadWrite), kIoFileNotFound);
  EXPECT_FALSE(file->IsOpen());
}

TEST_F(BufferedFileTest, PeekAtShowsTheValidWindowBytesInPlace) {
  const std::string content = Pattern(300);
  auto file = OpenOn("f", content, 100);
  EXPECT_TRUE(file->PeekAt(0, 10).empty());  // nothing read in yet
  ASSERT_EQ(ReadAt(*file, 0, 10), content.substr(0, 10));
  const auto asText = [](std::span<const std::uint8_t> bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  };
  EXPECT_EQ(asText(file->PeekAt(5, 20)), content.substr(5, 20));
  EXPECT_EQ(asText(file->PeekAt(95, 20)), content.substr(95, 5));  // up to the window's end
  EXPECT_TRUE(file->PeekAt(100, 1).empty());
  EXPECT_TRUE(file->PeekAt(-1, 1).empty());
  EXPECT_EQ(file->GetPos(), 10);  // peeking moves nothing
  ASSERT_TRUE(file->Seek(20));
  ASSERT_TRUE(file->Write("XY", 2));
  EXPECT_EQ(asText(file->PeekAt(20, 2)), "XY");  // the window's changes, not yet in the file
  ASSERT_TRUE(file->Close());
  EXPECT_TRUE(file->PeekAt(0, 1).empty());
}

TEST_F(BufferedFileTest, FileGrownAfterTheOpenIsReadToItsNewEnd) {
  auto file = OpenOn("f", "abc", 100);
  ASSERT_EQ(file->GetFileEnd(), 3);
  // The temporary stream closes at the end of this statement, so the four bytes are in the file
  // before the read. The length of 3 noted at the open must not limit the fill.
  std::ofstream(dir_.Join("f"), std::ios::binary | std::ios::app) << "defg";
  EXPECT_EQ(ReadAt(*file, 0, 100), "abcdefg");
}

// A replaced Size decides the length at the open and whether a fill reads.
class LengthHidingFile : public BufferedFile {
 public:
  using BufferedFile::BufferedFile;
  std::int32_t Size() override {
    ++asked;
    return 0;
  }
  int asked = 0;
};

TEST_F(BufferedFileTest, OpenAndFillAskAReplacedSize) {
  dir_.Write("f", Pattern(100));
  LengthHidingFile file(files_, 50);
  ASSERT_TRUE(file.Open(dir_.Join("f"), kOpenReadWrite));
  EXPECT_EQ(file.GetFileEnd(), 0);
  EXPECT_EQ(file.asked, 1);
  ASSERT_TRUE(file.Seek(0));
  ASSERT_TRUE(file.Fill());
  EXPECT_EQ(file.GetBufCount(), 0);
  // Fill asked again after the open, believed the answer 0 and loaded nothing although 100 bytes
  // exist. The check is a lower bound because Seek may ask as well.
  EXPECT_GE(file.asked, 2);
}

}  // namespace
}  // namespace morvak::support
