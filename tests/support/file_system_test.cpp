// The file systems answer every call alike: each case runs on the POSIX
// file system in a scratch directory, on the one in memory and on the
// planned one that passes its calls on to the POSIX one.
#include "support/file_system.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "testing/umask_scope.h"
#include "support/file_services.h"
#include "support/directory_services.h"
#include "support/file_system_posix.h"
#include "testing/memory_file_system.h"
#include "testing/planned_file_system.h"
#include "support/module_settings_scope.h"
#include "support/raw_file.h"

namespace morvak::support {
namespace {

using test::FileFault;
using test::FileOperation;
using test::MemoryFileSystem;
using test::PlannedFileSystem;

// A fresh directory on the real file system, with links and FIFOs made by
// the system's own calls.
class PosixPlace {
 public:
  FileSystem& Files() { return files_; }
  std::string Root() const { return dir_.Path().string(); }
  // Missing parent directories are made as well, so a test can add "dir/a.msg" without first
  // adding "dir".
  void AddFile(const std::string& path, std::string_view bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    test::WriteFile(path, bytes);
  }
  void AddDirectory(const std::string& path) { std::filesystem::create_directories(path); }
  // The library call takes the target first, the reverse of this method's order.
  void AddLink(const std::string& path, const std::string& target) { std::filesystem::create_symlink(target, path); }
  // A failed assertion returns from this method alone; the test that called it goes on.
  void AddSpecial(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }
  std::string Bytes(const std::string& path) const { return test::ReadFile(path); }

 private:
  // Declared first and so destroyed last: the directory outlives the file system object that works
  // in it.
  test::TempDir dir_;
  PosixFileSystem files_;
};

// The same through a PlannedFileSystem.
class PlannedPlace : public PosixPlace {
 public:
  FileSystem& Files() { return planned_; }
  test::CallPlan& Plan() { return planned_; }

 private:
  PlannedFileSystem planned_{PosixPlace::Files()};
};

// The same in memory, under "/root".
class MemoryPlace {
 public:
  MemoryPlace() { files_.AddDirectory("/root"); }
  FileSystem& Files() { return files_; }
  test::CallPlan& Plan() { return files_; }
  std::string Root() const { return "/root"; }
  void AddFile(const std::string& path, std::string_view bytes) { files_.AddFile(path, bytes); }
  void AddDirectory(const std::string& path) { files_.AddDirectory(path); }
  void AddLink(const std::string& path, const std::string& target) { files_.AddLink(path, target); }
  void AddSpecial(const std::string& path) { files_.AddSpecial(path); }
  std::string Bytes(const std::string& path) const { return files_.Bytes(path).value_or(""); }

 private:
  MemoryFileSystem files_;
};

// Each typed test is compiled once for each place, so an expectation in it holds for both file
// systems or fails for one by name. The base class depends on the type parameter, which is why
// test bodies reach its members through this->. Every test gets a new fixture and with it an empty
// place.
template <typename Place>
class FileSystemContract : public ::testing::Test {
 protected:
  std::string At(std::string_view name) const { return place_.Root() + "/" + std::string(name); }

  // Options not set here keep their defaults, among them following a link in the last part of the
  // path.
  std::uint16_t OpenWith(std::string_view name, FileAccess access, FileCreation creation, OpenedFile& opened,
                         bool regularOnly = true) {
    OpenOptions options;
    options.Access = access;
    options.Creation = creation;
    options.RegularOnly = regularOnly;
    return Files().Open(At(name), options, opened);
  }
  // For tests that want just the code: a file that did open is closed again, so no handle is left
  // over.
  std::uint16_t OpenCode(std::string_view name, FileAccess access, FileCreation creation, bool regularOnly = true) {
    OpenedFile opened;
    const std::uint16_t code = OpenWith(name, access, creation, opened, regularOnly);
    if (code == kIoOk) Files().Close(opened.Handle);
    return code;
  }
  // Reads from position 0 whatever was read or written before. The buffer bounds it to 100 bytes,
  // so it suits the short files of these tests; cutting the string to the count removes the
  // filler.
  std::string ReadAll(FileHandle file) {
    std::string bytes(100, '?');
    std::size_t got = 0;
    EXPECT_EQ(Files().ReadAt(file, 0, bytes.data(), bytes.size(), got), kIoOk);
    bytes.resize(got);
    return bytes;
  }
  // Collecting into a map makes the comparison independent of the order in which a directory is
  // listed.
  std::map<std::string, EntryKind> Listing(std::string_view name) {
    std::map<std::string, EntryKind> entries;
    EXPECT_EQ(Files().ListDirectory(At(name), [&](std::string_view entry, EntryKind kind) {
      entries.emplace(std::string(entry), kind);
    }),
              kIoOk);
    return entries;
  }
  FileSystem& Files() { return place_.Files(); }

  Place place_;
};

using Places = ::testing::Types<PosixPlace, MemoryPlace, PlannedPlace>;
TYPED_TEST_SUITE(FileSystemContract, Places);

// The order of the checks shows in the codes. An exclusive create reports a FIFO or directory as a
// taken name, where other opens report its kind as access denied. A dangling link is taken for an
// exclusive create, which looks at the link itself, but is a missing file for a plain open, which
// follows it. A file used as a directory gives the path code, a missing directory the file code.
TYPED_TEST(FileSystemContract, OpeningTellsWhyNothingOpens) {
  this->place_.AddFile(this->At("file"), "abc");
  this->place_.AddDirectory(this->At("dir"));
  this->place_.AddSpecial(this->At("fifo"));
  this->place_.AddLink(this->At("dangling"), this->At("nowhere"));
  this->place_.AddLink(this->At("to-fifo"), this->At("fifo"));
  const struct {
    const char* name;
    FileAccess access;
    FileCreation creation;
    std::uint16_t code;
  } cases[] = {
      {"missing", FileAccess::Read, FileCreation::OpenExisting, kIoFileNotFound},
      {"nodir/file", FileAccess::Read, FileCreation::OpenExisting, kIoFileNotFound},
      {"nodir/file", FileAccess::ReadWrite, FileCreation::CreateIfMissing, kIoFileNotFound},
      {"file/inside", FileAccess::Read, FileCreation::OpenExisting, kIoPathNotFound},
      {"dir", FileAccess::Read, FileCreation::OpenExisting, kIoAccessDenied},
      {"dir", FileAccess::ReadWrite, FileCreation::OpenExisting, kIoAccessDenied},
      {"fifo", FileAccess::Read, FileCreation::OpenExisting, kIoAccessDenied},
      {"fifo", FileAccess::Write, FileCreation::OpenExisting, kIoAccessDenied},
      {"fifo", FileAccess::ReadWrite, FileCreation::CreateIfMissing, kIoAccessDenied},
      {"fifo", FileAccess::Write, FileCreation::CreateOrTruncate, kIoAccessDenied},
      {"fifo", FileAccess::ReadWrite, FileCreation::CreateExclusive, kIoFileExists},
      {"to-fifo", FileAccess::Read, FileCreation::OpenExisting, kIoAccessDenied},
      {"to-fifo", FileAccess::Write, FileCreation::OpenExisting, kIoAccessDenied},
      {"file", FileAccess::ReadWrite, FileCreation::CreateExclusive, kIoFileExists},
      {"dir", FileAccess::ReadWrite, FileCreation::CreateExclusive, kIoFileExists},
      {"dangling", FileAccess::ReadWrite, FileCreation::CreateExclusive, kIoFileExists},
      {"dangling", FileAccess::Read, FileCreation::OpenExisting, kIoFileNotFound},
      {"file", FileAccess::Read, FileCreation::OpenExisting, kIoOk},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(this->OpenCode(c.name, c.access, c.creation), c.code) << c.name;
  }
  // Not only regular files: a FIFO opens, a directory opens for reading.
  EXPECT_EQ(this->OpenCode("dir", FileAccess::Read, FileCreation::OpenExisting, false), kIoOk);
  EntryStatus status;
  // The refused exclusive create on the dangling link must not have made its target.
  EXPECT_EQ(this->Files().Stat(this->At("nowhere"), status), kIoFileNotFound);
  EXPECT_EQ(status.Kind, EntryKind::None);
}

TYPED_TEST(FileSystemContract, CreatingOpensEmptiesOrKeeps) {
  this->place_.AddFile(this->At("old"), "old bytes");
  OpenedFile opened;
  ASSERT_EQ(this->OpenWith("old", FileAccess::ReadWrite, FileCreation::CreateIfMissing, opened), kIoOk);
  // The open reports the size it found, so no separate call is needed; after a truncating open it
  // is 0.
  EXPECT_EQ(opened.Size, 9u);
  EXPECT_EQ(this->ReadAll(opened.Handle), "old bytes");
  EXPECT_EQ(this->Files().Close(opened.Handle), kIoOk);
  // CreateOrTruncate differs from the open above just in emptying a file that is there.
  ASSERT_EQ(this->OpenWith("old", FileAccess::ReadWrite, FileCreation::CreateOrTruncate, opened), kIoOk);
  EXPECT_EQ(opened.Size, 0u);
  EXPECT_EQ(this->Files().Close(opened.Handle), kIoOk);
  EXPECT_EQ(this->place_.Bytes(this->At("old")), "");
  ASSERT_EQ(this->OpenWith("new", FileAccess::Write, FileCreation::CreateExclusive, opened), kIoOk);
  EXPECT_EQ(this->Files().Close(opened.Handle), kIoOk);
  EntryStatus status;
  EXPECT_EQ(this->Files().Stat(this->At("new"), status), kIoOk);
  EXPECT_EQ(status.Kind, EntryKind::Regular);
  // Creating through a link that leads nowhere makes its target.
  this->place_.AddLink(this->At("link"), this->At("target"));
  ASSERT_EQ(this->OpenWith("link", FileAccess::Write, FileCreation::CreateIfMissing, opened), kIoOk);
  EXPECT_EQ(this->Files().Close(opened.Handle), kIoOk);
  // Stat on the target's own name proves that the file was made there and not in place of the
  // link.
  EXPECT_EQ(this->Files().Stat(this->At("target"), status), kIoOk);
}

TYPED_TEST(FileSystemContract, ReadsAndWritesAtPositions) {
  OpenedFile opened;
  ASSERT_EQ(this->OpenWith("f", FileAccess::ReadWrite, FileCreation::CreateExclusive, opened), kIoOk);
  FileSystem& files = this->Files();
  std::size_t done = 0;
  EXPECT_EQ(files.WriteAt(opened.Handle, 0, "abc", 3, done), kIoOk);
  EXPECT_EQ(done, 3u);
  EXPECT_EQ(files.WriteAt(opened.Handle, 5, "z", 1, done), kIoOk);  // a hole of zeros
  EXPECT_EQ(this->ReadAll(opened.Handle), std::string("abc\0\0z", 6));
  char byte = '?';
  // The file is 6 bytes long, so 6 is exactly its end. Reading there or far beyond is a success
  // with a count of 0.
  EXPECT_EQ(files.ReadAt(opened.Handle, 6, &byte, 1, done), kIoOk);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(files.ReadAt(opened.Handle, 1000, &byte, 1, done), kIoOk);
  EXPECT_EQ(done, 0u);
  std::uint64_t size = 0;
  EXPECT_EQ(files.Truncate(opened.Handle, 2), kIoOk);
  EXPECT_EQ(files.Size(opened.Handle, size), kIoOk);
  EXPECT_EQ(size, 2u);
  // Growing after a cut brings zeros, not the old bytes: "abc" cut to 2 and grown to 4 has lost
  // its "c".
  EXPECT_EQ(files.Truncate(opened.Handle, 4), kIoOk);
  EXPECT_EQ(this->ReadAll(opened.Handle), std::string("ab\0\0", 4));
  EXPECT_EQ(files.Close(opened.Handle), kIoOk);
  // The handle is dead after the first close, and a second close says so instead of passing as a
  // success.
  EXPECT_EQ(files.Close(opened.Handle), kIoInvalidHandle);
}

TYPED_TEST(FileSystemContract, AFileOpenOneWayRefusesTheOther) {
  this->place_.AddFile(this->At("f"), "abc");
  FileSystem& files = this->Files();
  OpenedFile reading;
  OpenedFile writing;
  ASSERT_EQ(this->OpenWith("f", FileAccess::Read, FileCreation::OpenExisting, reading), kIoOk);
  // The second open succeeds while the first handle is open: opening a file does not lock it.
  ASSERT_EQ(this->OpenWith("f", FileAccess::Write, FileCreation::OpenExisting, writing), kIoOk);
  char buffer[4];
  std::size_t done = 0;
  // The refusal comes from the way this handle was opened, not from the file, which the other
  // handle can write.
  EXPECT_EQ(files.WriteAt(reading.Handle, 0, "x", 1, done), kIoInvalidHandle);
  EXPECT_EQ(files.ReadAt(writing.Handle, 0, buffer, 1, done), kIoInvalidHandle);
  // Both handles see one file.
  EXPECT_EQ(files.WriteAt(writing.Handle, 1, "X", 1, done), kIoOk);
  EXPECT_EQ(this->ReadAll(reading.Handle), "aXc");
  files.Close(reading.Handle);
  files.Close(writing.Handle);
}

TYPED_TEST(FileSystemContract, EntriesAreTestedAndListedWithTheirKinds) {
  this->place_.AddFile(this->At("dir/a.msg"), "12345");
  this->place_.AddDirectory(this->At("dir/sub"));
  this->place_.AddSpecial(this->At("dir/fifo"));
  this->place_.AddLink(this->At("dir/link"), this->At("dir/a.msg"));
  this->place_.AddLink(this->At("dir/dirlink"), this->At("dir/sub"));
  this->place_.AddLink(this->At("dir/dangling"), this->At("dir/gone"));
  // A listing reports a link as a link, whatever it leads to.
  EXPECT_EQ(this->Listing("dir"), (std::map<std::string, EntryKind>{{"a.msg", EntryKind::Regular},
                                                                    {"sub", EntryKind::Directory},
                                                                    {"fifo", EntryKind::Other},
                                                                    {"link", EntryKind::Link},
                                                                    {"dirlink", EntryKind::Link},
                                                                    {"dangling", EntryKind::Link}}));
  FileSystem& files = this->Files();
  EntryStatus status;
  // Stat follows the link and so gives the kind and size of the file behind it; LinkStatus below
  // stops at the link.
  EXPECT_EQ(files.Stat(this->At("dir/link"), status), kIoOk);
  EXPECT_EQ(status.Kind, EntryKind::Regular);
  EXPECT_EQ(status.Size, 5u);
  const struct {
    const char* name;
    std::uint16_t code;
    EntryKind kind;
  } own[] = {
      {"dir/link", kIoOk, EntryKind::Link},       {"dir/dangling", kIoOk, EntryKind::Link},
      {"dir/a.msg", kIoOk, EntryKind::Regular},   {"dir/sub", kIoOk, EntryKind::Directory},
      {"dir/fifo", kIoOk, EntryKind::Other},      {"dir/gone", kIoFileNotFound, EntryKind::None},
      {"dir/dirlink/x", kIoFileNotFound, EntryKind::None},
  };
  for (const auto& c : own) {
    // The same status object is used for each row, so a failed call has to reset the kind to None
    // rather than leave the one before. In "dir/dirlink/x" the link is not the last part, so it is
    // followed and the name is looked for in "sub".
    EXPECT_EQ(files.LinkStatus(this->At(c.name), status), c.code) << c.name;
    EXPECT_EQ(status.Kind, c.kind) << c.name;
  }
  EXPECT_EQ(files.LinkStatus(this->At("dir/a.msg"), status), kIoOk);
  EXPECT_EQ(status.Size, 5u);
  // A slash at the end demands a directory: it is accepted after "sub" and gives the path code
  // after a regular file.
  EXPECT_EQ(files.Stat(this->At("dir/sub/"), status), kIoOk);
  EXPECT_EQ(status.Kind, EntryKind::Directory);
  EXPECT_EQ(files.Stat(this->At("dir/a.msg/"), status), kIoPathNotFound);
  EXPECT_EQ(files.Stat(this->At("dir/fifo"), status), kIoOk);
  EXPECT_EQ(status.Kind, EntryKind::Other);
  // The test for entering follows links, so a link to a directory counts as one.
  EXPECT_TRUE(files.CanEnter(this->At("dir/dirlink")));
  EXPECT_FALSE(files.CanEnter(this->At("dir/a.msg")));
  EXPECT_FALSE(files.CanEnter(this->At("dir/gone")));
  EXPECT_EQ(files.ListDirectory(this->At("dir/gone"), [](std::string_view, EntryKind) {}), kIoFileNotFound);
  EXPECT_EQ(files.ListDirectory(this->At("dir/a.msg"), [](std::string_view, EntryKind) {}), kIoPathNotFound);
  std::string target;
  EXPECT_EQ(files.ReadLink(this->At("dir/link"), target), kIoOk);
  // The link's text comes back as it was stored, with no path worked out from it.
  EXPECT_EQ(target, this->At("dir/a.msg"));
  EXPECT_EQ(files.ReadLink(this->At("dir/a.msg"), target), kIoGeneralFailure);
}

TYPED_TEST(FileSystemContract, DirectoriesAreMadeAndFilesRemovedAndRenamed) {
  FileSystem& files = this->Files();
  EXPECT_EQ(files.MakeDirectory(this->At("d")), kIoOk);
  EXPECT_EQ(files.MakeDirectory(this->At("d")), kIoAccessDenied);
  // One level is made at a time; a missing parent is an error and is not created.
  EXPECT_EQ(files.MakeDirectory(this->At("no/d")), kIoFileNotFound);
  this->place_.AddFile(this->At("d/a"), "a");
  this->place_.AddFile(this->At("d/b"), "b");
  // A taken name is never replaced, not even by way of a dangling link.
  this->place_.AddLink(this->At("d/dangling"), this->At("d/nowhere"));
  // At this level a taken name is reported as an existing file, whereas RenameFile in the file
  // services reports access denied.
  EXPECT_EQ(files.Rename(this->At("d/a"), this->At("d/b")), kIoFileExists);
  EXPECT_EQ(files.Rename(this->At("d/a"), this->At("d/dangling")), kIoFileExists);
  EXPECT_EQ(this->place_.Bytes(this->At("d/b")), "b");
  // The link leads nowhere, so success shows that the link itself is removed.
  EXPECT_EQ(files.Remove(this->At("d/dangling")), kIoOk);
  EXPECT_EQ(files.Rename(this->At("d/gone"), this->At("d/c")), kIoFileNotFound);
  EXPECT_EQ(files.Rename(this->At("d/a"), this->At("d/c")), kIoOk);
  EXPECT_EQ(this->place_.Bytes(this->At("d/c")), "a");
  EXPECT_EQ(files.Remove(this->At("d/gone")), kIoFileNotFound);
  // A directory is refused here.
  EXPECT_EQ(files.Remove(this->At("d")), kIoAccessDenied);
  // An open file goes on when its name is removed.
  OpenedFile opened;
  ASSERT_EQ(this->OpenWith("d/c", FileAccess::Read, FileCreation::OpenExisting, opened), kIoOk);
  // Removing takes away the name; the bytes stay reachable through the handle until it is closed.
  EXPECT_EQ(files.Remove(this->At("d/c")), kIoOk);
  EXPECT_EQ(this->ReadAll(opened.Handle), "a");
  files.Close(opened.Handle);
  EXPECT_EQ(this->Listing("d"), (std::map<std::string, EntryKind>{{"b", EntryKind::Regular}}));
}

TYPED_TEST(FileSystemContract, UniqueFilesAreNewAndDifferent) {
  FileSystem& files = this->Files();
  std::string first;
  std::string second;
  OpenedFile opened;
  // The given path is a prefix: six characters are added to make a free name, which comes back in
  // the string.
  ASSERT_EQ(files.CreateUnique(this->At("mv"), 0600, first, opened), kIoOk);
  files.Close(opened.Handle);
  ASSERT_EQ(files.CreateUnique(this->At("mv"), 0600, second, opened), kIoOk);
  files.Close(opened.Handle);
  EXPECT_NE(first, second);
  for (const std::string& path : {first, second}) {
    EXPECT_EQ(path.size(), this->At("mv").size() + 6) << path;
    EXPECT_TRUE(path.starts_with(this->At("mv"))) << path;
    EXPECT_EQ(this->place_.Bytes(path), "");
  }
  // The string still holds the name from the first call, so a failed call has to empty it, or the
  // caller could take it for a new file.
  EXPECT_EQ(files.CreateUnique(this->At("gone/mv"), 0600, first, opened), kIoFileNotFound);
  EXPECT_TRUE(first.empty());
  std::string current;
  EXPECT_EQ(files.CurrentDirectory(current), kIoOk);
  EXPECT_TRUE(current.starts_with("/")) << current;
}

// A regular-only open does not open a FIFO or device at all, so it neither
// releases a writer that waits for the FIFO's reader nor acts on a device:
// the FIFO sees no open, as inotify tells.
TEST(PosixFileSystem, ARegularOnlyOpenLeavesAFifoUnopened) {
  test::TempDir dir;
  const std::string fifo = dir.Join("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink(fifo, dir.Join("to-fifo"));
  // Without IN_NONBLOCK, reading the watch when nothing has happened would block; with it, the
  // read fails and the count below becomes 0.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, fifo.c_str(), IN_OPEN), 0);
  const auto opensSeen = [watch] {
    // The buffer must be aligned as the kernel's event structure requires.
    alignas(inotify_event) char events[4096];
    const ssize_t got = ::read(watch, events, sizeof events);
    // Events on a watched file carry no name: each is one inotify_event.
    return got > 0 ? static_cast<std::size_t>(got) / sizeof(inotify_event) : 0;
  };

  PosixFileSystem files;
  for (const char* name : {"fifo", "to-fifo"}) {
    // Both names are tried with three ways of access and three of creation, 18 opens in all. The
    // exclusive create is left out because it stops at the taken name with another code.
    for (const FileAccess access : {FileAccess::Read, FileAccess::Write, FileAccess::ReadWrite}) {
      for (const FileCreation creation :
           {FileCreation::OpenExisting, FileCreation::CreateIfMissing, FileCreation::CreateOrTruncate}) {
        OpenOptions options;
        options.Access = access;
        options.Creation = creation;
        OpenedFile opened;
        EXPECT_EQ(files.Open(dir.Join(name), options, opened), kIoAccessDenied) << name;
      }
    }
  }
  // The count is read after all the opens: one event from any of the 18 would show here.
  EXPECT_EQ(opensSeen(), 0u);
  // The watch does see an open.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // O_NONBLOCK lets a reader open a FIFO that has no writer; otherwise this open would wait
  // forever.
  ASSERT_GE(reader, 0);
  ::close(reader);
  // This proves that the zero above means no open rather than a watch that sees nothing.
  EXPECT_EQ(opensSeen(), 1u);
  ::close(watch);
}

TYPED_TEST(FileSystemContract, ALastLinkIsFollowedOnlyWhereTheOpenSaysSo) {
  this->place_.AddFile(this->At("dir/target"), "target");
  this->place_.AddLink(this->At("link"), this->At("dir/target"));
  this->place_.AddLink(this->At("dangling"), this->At("nowhere"));
  this->place_.AddLink(this->At("dirlink"), this->At("dir"));
  const struct {
    const char* name;
    FileAccess access;
    FileCreation creation;
    std::uint16_t code;
  } cases[] = {
      {"link", FileAccess::Read, FileCreation::OpenExisting, kIoPathNotFound},
      {"link", FileAccess::ReadWrite, FileCreation::CreateIfMissing, kIoPathNotFound},
      {"link", FileAccess::ReadWrite, FileCreation::CreateOrTruncate, kIoPathNotFound},
      {"dangling", FileAccess::Write, FileCreation::CreateIfMissing, kIoPathNotFound},
      {"dangling", FileAccess::ReadWrite, FileCreation::CreateExclusive, kIoFileExists},
      // Links above the last part are followed.
      {"dirlink/target", FileAccess::ReadWrite, FileCreation::OpenExisting, kIoOk},
      {"dir/target", FileAccess::ReadWrite, FileCreation::OpenExisting, kIoOk},
  };
  // A link in the last part gives the path code for each kind of creation except the exclusive
  // one, which finds the name taken first. The link's target is there in some rows and missing in
  // others, without effect on the refusal.
  for (const auto& c : cases) {
    OpenOptions options;
    options.Access = c.access;
    options.Creation = c.creation;
    options.FollowLastLink = false;
    OpenedFile opened;
    EXPECT_EQ(this->Files().Open(this->At(c.name), options, opened), c.code) << c.name;
    // The object is new for each row, so a handle in it can only come from this open; the rows
    // that fail have nothing to close.
    if (opened.Handle != kNoFile) this->Files().Close(opened.Handle);
  }
  // The row with CreateOrTruncate would have emptied the target had the link been followed.
  EXPECT_EQ(this->place_.Bytes(this->At("dir/target")), "target");
  EntryStatus status;
  EXPECT_EQ(this->Files().Stat(this->At("nowhere"), status), kIoFileNotFound);
  // With the default options the very same link opens.
  EXPECT_EQ(this->OpenCode("link", FileAccess::Read, FileCreation::OpenExisting), kIoOk);
}

// Another program's bytes come between two appends of ours; none is lost
// and each append reports where it went.
TYPED_TEST(FileSystemContract, AnAppendGoesToTheEndAsItIsAtThatMoment) {
  this->place_.AddFile(this->At("flow"), "one\n");
  FileSystem& files = this->Files();
  OpenOptions appending;
  // Reading is asked for as well, because the content is later checked through this same handle.
  appending.Access = FileAccess::ReadWrite;
  appending.Append = true;
  OpenedFile ours;
  OpenedFile other;
  ASSERT_EQ(files.Open(this->At("flow"), appending, ours), kIoOk);
  ASSERT_EQ(files.Open(this->At("flow"), appending, other), kIoOk);
  std::size_t written = 0;
  // Each append reports the offset it was written at. The file starts with 4 bytes, so the first
  // goes to 4, the other handle's 6 bytes to 8, and the third to 14, an end that our handle had
  // not moved there itself.
  std::uint64_t at = 0;
  EXPECT_EQ(files.Append(ours.Handle, "two\n", 4, written, at), kIoOk);
  EXPECT_EQ(written, 4u);
  EXPECT_EQ(at, 4u);
  EXPECT_EQ(files.Append(other.Handle, "three\n", 6, written, at), kIoOk);
  EXPECT_EQ(at, 8u);
  EXPECT_EQ(files.Append(ours.Handle, "four\n", 5, written, at), kIoOk);
  EXPECT_EQ(at, 14u);
  // Cutting the file moves the end the next append goes to.
  EXPECT_EQ(files.Truncate(ours.Handle, 8), kIoOk);
  // The cut was made through one handle and the append through the other, so the end belongs to
  // the file and is not remembered in a handle.
  EXPECT_EQ(files.Append(other.Handle, "five\n", 5, written, at), kIoOk);
  EXPECT_EQ(at, 8u);
  EXPECT_EQ(this->ReadAll(ours.Handle), "one\ntwo\nfive\n");
  files.Close(ours.Handle);
  files.Close(other.Handle);
  // A file created for appending.
  appending.Creation = FileCreation::CreateExclusive;
  // An exclusive create can be combined with appending; the new file is empty, so the first append
  // lands at 0.
  ASSERT_EQ(files.Open(this->At("new"), appending, ours), kIoOk);
  EXPECT_EQ(files.Append(ours.Handle, "x", 1, written, at), kIoOk);
  EXPECT_EQ(at, 0u);
  files.Close(ours.Handle);
  EXPECT_EQ(this->place_.Bytes(this->At("new")), "x");
}

// A file keeps its identity under a new name, and open handles keep
// reaching it; an exchange swaps what two names name in one step.
TYPED_TEST(FileSystemContract, AnExchangeSwapsTwoNamesAndIdentitiesFollowTheFiles) {
  this->place_.AddFile(this->At("d/a"), "a");
  this->place_.AddFile(this->At("d/b"), "b");
  this->place_.AddLink(this->At("d/link"), this->At("d/a"));
  FileSystem& files = this->Files();
  OpenedFile a;
  OpenedFile b;
  ASSERT_EQ(this->OpenWith("d/a", FileAccess::Read, FileCreation::OpenExisting, a), kIoOk);
  ASSERT_EQ(this->OpenWith("d/b", FileAccess::Read, FileCreation::OpenExisting, b), kIoOk);
  // Identities are compared between two files open at once, so neither can have taken over the
  // identity of a file already gone.
  EXPECT_NE(a.Identity, b.Identity);
  ASSERT_EQ(files.Exchange(this->At("d/a"), this->At("d/b")), kIoOk);
  EXPECT_EQ(this->place_.Bytes(this->At("d/a")), "b");
  EXPECT_EQ(this->place_.Bytes(this->At("d/b")), "a");
  // The handle stays with its file and still reads "a", although the name it was opened by now
  // leads to the other file.
  EXPECT_EQ(this->ReadAll(a.Handle), "a");
  OpenedFile again;
  ASSERT_EQ(this->OpenWith("d/b", FileAccess::Read, FileCreation::OpenExisting, again), kIoOk);
  // Found under the second name, the file has the identity it had under the first. The rename
  // below must keep it too.
  EXPECT_EQ(again.Identity, a.Identity);
  files.Close(again.Handle);
  ASSERT_EQ(files.Rename(this->At("d/b"), this->At("d/c")), kIoOk);
  ASSERT_EQ(this->OpenWith("d/c", FileAccess::Read, FileCreation::OpenExisting, again), kIoOk);
  EXPECT_EQ(again.Identity, a.Identity);
  files.Close(again.Handle);
  // A link is exchanged itself, not what it leads to.
  ASSERT_EQ(files.Exchange(this->At("d/link"), this->At("d/c")), kIoOk);
  EntryStatus status;
  EXPECT_EQ(files.LinkStatus(this->At("d/c"), status), kIoOk);
  EXPECT_EQ(status.Kind, EntryKind::Link);
  EXPECT_EQ(files.LinkStatus(this->At("d/link"), status), kIoOk);
  EXPECT_EQ(status.Kind, EntryKind::Regular);
  // Both names must exist; nothing changes otherwise.
  EXPECT_EQ(files.Exchange(this->At("d/a"), this->At("d/gone")), kIoFileNotFound);
  EXPECT_EQ(files.Exchange(this->At("d/gone"), this->At("d/a")), kIoFileNotFound);
  EXPECT_EQ(this->place_.Bytes(this->At("d/a")), "b");
  files.Close(a.Handle);
  files.Close(b.Handle);
}

// Every way a file is created takes its permission bits less the umask, as
// Unix tools create files.
TEST(PosixFileSystem, FilesGetTheirModeLessTheUmask) {
  // The expected bits are 0666 less the mask: 022 leaves 0644 and 077 leaves 0600.
  for (const auto& [mask, expected] : {std::pair<mode_t, mode_t>{002, 0664}, {022, 0644}, {077, 0600}}) {
    SCOPED_TRACE(mask);
    test::TempDir dir;
    PosixFileSystem files;
    // The umask belongs to the whole process, so it is changed within a scope, and after the
    // directory has been made.
    test::UmaskScope scope(mask);
    RawFile file(files);
    ASSERT_EQ(file.CreateExclusive(dir.Join("exclusive")), kIoOk);
    std::string unique;
    ASSERT_EQ(file.CreateUnique(dir.Join("u"), unique), kIoOk);
    file.Close();
    EXPECT_EQ(test::ModeOf(dir.Join("exclusive")), expected);
    EXPECT_EQ(test::ModeOf(unique), expected);
    OpenedFile opened;
    ASSERT_EQ(files.CreateUnique(dir.Join("v"), 0640, unique, opened), kIoOk);
    files.Close(opened.Handle);
    // A mode given by the caller is cut in the same way: 0640 stays whole under 022, which takes
    // away no bit it has, and becomes 0600 under 077.
    EXPECT_EQ(test::ModeOf(unique), 0640 & ~mask);
  }
}

// A plan meets the calls it names alike in memory and on real files: a
// fault from the Nth call on a path, a short read, actions before the Nth
// call of one operation and of any, told the call and its path (for a call
// on an open file the path it was opened by).
template <typename Place>
class CallPlanContract : public FileSystemContract<Place> {};

using PlannedPlaces = ::testing::Types<MemoryPlace, PlannedPlace>;
TYPED_TEST_SUITE(CallPlanContract, PlannedPlaces);

TYPED_TEST(CallPlanContract, FaultsAndActionsMeetTheCallsTheyName) {
  FileSystem& files = this->Files();
  test::CallPlan& plan = this->place_.Plan();
  this->place_.AddFile(this->At("a"), "abcdef");
  this->place_.AddFile(this->At("b"), "b");
  plan.Inject(FileFault::Fail(FileOperation::Open, kIoTooManyOpenFiles).FromCall(2).On(this->At("a")));
  plan.Inject(FileFault::Short(FileOperation::ReadAt, 2).On(this->At("a")));
  std::vector<std::string> told;
  for (std::uint64_t nth : {2, 3}) {
    plan.BeforeAnyCall(nth, [&](FileOperation call, std::string_view path) {
      told.push_back(std::string(test::OperationName(call)) + " " + std::string(path));
    });
  }
  plan.BeforeCall(FileOperation::Open, 3, [&] { EXPECT_EQ(files.Remove(this->At("b")), kIoOk); });

  OpenedFile a;
  ASSERT_EQ(this->OpenWith("a", FileAccess::Read, FileCreation::OpenExisting, a), kIoOk);
  char bytes[6];
  std::size_t got = 0;
  EXPECT_EQ(files.ReadAt(a.Handle, 0, bytes, sizeof bytes, got), kIoOk);
  EXPECT_EQ(got, 2u);
  EntryStatus status;
  EXPECT_EQ(files.Stat(this->At("b"), status), kIoOk);
  EXPECT_EQ(this->OpenCode("a", FileAccess::Read, FileCreation::OpenExisting), kIoTooManyOpenFiles);
  EXPECT_EQ(this->OpenCode("b", FileAccess::Read, FileCreation::OpenExisting), kIoFileNotFound);
  EXPECT_EQ(files.Close(a.Handle), kIoOk);

  EXPECT_EQ(told, (std::vector<std::string>{"ReadAt " + this->At("a"), "Stat " + this->At("b")}));
  EXPECT_EQ(plan.Calls(FileOperation::Open), 3u);
  EXPECT_EQ(plan.Calls(FileOperation::Remove), 1u);
}

// Faults of the file system in memory.

TEST(MemoryFileSystem, TheNthCallFailsWithTheGivenCode) {
  MemoryFileSystem files;
  files.AddFile("/a", "a");
  files.AddFile("/b", "b");
  // The fault starts at the second call and lasts for two, so of four opens the middle two fail,
  // whatever their path.
  files.Inject(FileFault::Fail(FileOperation::Open, kIoTooManyOpenFiles).FromCall(2).For(2));
  RawFile file(files);
  EXPECT_EQ(file.OpenRead("/a"), kIoOk);
  EXPECT_EQ(file.OpenRead("/a"), kIoTooManyOpenFiles);
  EXPECT_EQ(file.OpenRead("/b"), kIoTooManyOpenFiles);
  EXPECT_EQ(file.OpenRead("/b"), kIoOk);
  // Only the calls on the fault's path count and fail.
  files.Inject(FileFault::Fail(FileOperation::Stat, kIoGeneralFailure).Always().On("/b"));
  EntryStatus status;
  EXPECT_EQ(files.Stat("/a", status), kIoOk);
  EXPECT_EQ(files.Stat("/b", status), kIoGeneralFailure);
  EXPECT_EQ(files.Stat("/b", status), kIoGeneralFailure);
  // The counter covers every path and includes calls that failed: one on "/a" and two on "/b". It
  // is apart from the fault's own count, which looks at "/b" alone.
  EXPECT_EQ(files.Calls(FileOperation::Stat), 3u);
  EXPECT_EQ(files.Calls(FileOperation::Open), 4u);
}

// A fault at the seam takes the same way as a real one: the file services
// try again while access is denied.
TEST(MemoryFileSystem, ShareViolationsAreRetriedByTheFileServices) {
  // ShareRetries and LastIoError are outside any object, and the calls below change the latter.
  testing::ModuleSettingsScope settings;
  MemoryFileSystem files;
  files.AddFile("/f", "abc");
  // With no first call named, the fault begins at the next one: three opens fail, the fourth
  // succeeds, and the counter stands at 4.
  files.Inject(FileFault::Fail(FileOperation::Open, kIoAccessDenied).For(3));
  FileVar file(files);
  AssignFile(file, "/f");
  EXPECT_TRUE(ResetRetry(file, 1, kOpenReadOnly));
  EXPECT_EQ(LastIoError, kIoOk);
  EXPECT_EQ(files.Calls(FileOperation::Open), 4u);
  files.Inject(FileFault::Fail(FileOperation::ReadAt, kIoAccessDenied).Always());
  char buffer[3];
  std::uint16_t got = 0;
  EXPECT_FALSE(BlockReadRetry(file, buffer, 3, got));
  EXPECT_EQ(LastIoError, kIoAccessDenied);
  // Each try reaches the file system once, so a fault that does not end is met exactly as often as
  // the setting allows.
  EXPECT_EQ(files.Calls(FileOperation::ReadAt), std::uint64_t{ShareRetries});
}

TEST(MemoryFileSystem, AShortWriteWritesOnlyPartOfTheBytes) {
  MemoryFileSystem files;
  files.AddDirectory("/d");
  // Two bytes are written and the rest dropped, as when a disk fills in the middle of a write.
  files.Inject(FileFault::Short(FileOperation::WriteAt, 2));
  RawFile file(files);
  ASSERT_EQ(file.CreateExclusive("/d/f"), kIoOk);
  // The short count is turned into a disk-full error by RawFile, but the two bytes stay in the
  // file. The next write therefore goes on at 2.
  EXPECT_EQ(file.WriteAt(0, "abcdef"), kIoDiskFull);
  EXPECT_EQ(file.WriteAt(2, "cdef"), kIoOk);  // only the one write was short
  EXPECT_EQ(files.Bytes("/d/f"), "abcdef");
}

TEST(MemoryFileSystem, TheDiskFillsAfterItsFreeSpace) {
  MemoryFileSystem files;
  files.AddFile("/old", "0123456789");
  // The free space is set after "/old" was added, so the bytes of that file are not taken from the
  // 4.
  files.SetFreeSpace(4);
  RawFile file(files);
  ASSERT_EQ(file.CreateExclusive("/new"), kIoOk);
  // Four of the six bytes fit and stay in the file, although the call as a whole fails.
  EXPECT_EQ(file.WriteAll("abcdef"), kIoDiskFull);
  EXPECT_EQ(files.Bytes("/new"), "abcd");
  ASSERT_EQ(file.Close(), kIoOk);
  // Overwriting takes no room; removing gives it back.
  ASSERT_EQ(file.OpenReadWrite("/old"), kIoOk);
  // No room is left at this point, yet overwriting all ten bytes works because the file does not
  // grow; the eleventh byte fails.
  EXPECT_EQ(file.WriteAt(0, "ABCDEFGHIJ"), kIoOk);
  EXPECT_EQ(file.WriteAt(10, "K"), kIoDiskFull);
  ASSERT_EQ(file.Close(), kIoOk);
  // The file is closed and has no other name, so its 4 bytes become free, just enough for "wxyz".
  EXPECT_EQ(files.Remove("/new"), kIoOk);
  ASSERT_EQ(file.CreateExclusive("/new"), kIoOk);
  EXPECT_EQ(file.WriteAll("wxyz"), kIoOk);
}

TEST(MemoryFileSystem, FilesCannotGrowPastTheSizeLimit) {
  MemoryFileSystem files;
  files.SetFileSizeLimit(4);
  RawFile file(files);
  ASSERT_EQ(file.CreateExclusive("/f"), kIoOk);
  // The limit is on the file's length, not on the bytes written. Starting at 2, positions 2 and 3
  // are below the limit of 4, so "ab" is stored after two zeros and "c" is refused.
  EXPECT_EQ(file.WriteAt(2, "abc"), kIoDiskFull);  // short: two bytes fit
  EXPECT_EQ(file.WriteAt(4, "d"), kIoDiskFull);
  // Growing by truncation is held to the same limit, and the file is left as it was.
  EXPECT_EQ(file.TruncateTo(5), kIoDiskFull);
  EXPECT_EQ(files.Bytes("/f"), std::string("\0\0ab", 4));
}

TEST(MemoryFileSystem, AHookChangesFilesBetweenTwoCalls) {
  MemoryFileSystem files;
  files.AddFile("/f", "first");
  // The hook runs just before the second open and takes the file away, which lets a test place
  // another program's change between two exact calls.
  files.BeforeCall(FileOperation::Open, 2, [&] { files.RemoveEntry("/f"); });
  EXPECT_TRUE(FileExists(files, "/f"));
  RawFile file(files);
  // This is the first open; the existence check above did not count as one, or the file would be
  // gone already.
  EXPECT_EQ(file.OpenRead("/f"), kIoOk);
  EXPECT_EQ(file.OpenRead("/f"), kIoFileNotFound);
  // A hook may call the file system itself.
  files.AddFile("/g", "g");
  // The hook's call number counts from here on, not from the start. It fires inside the existence
  // check below, before the answer is worked out, so the file is already gone when it is looked
  // up.
  files.BeforeCall(FileOperation::Stat, 1, [&] { EXPECT_EQ(files.Remove("/g"), kIoOk); });
  EXPECT_FALSE(FileExists(files, "/g"));
}

TEST(MemoryFileSystem, AReadOnlyPlaceRefusesEveryChange) {
  MemoryFileSystem files;
  files.AddFile("/ro/f", "f");
  files.AddFile("/rw/g", "g");
  files.MakeReadOnly("/ro");
  RawFile file(files);
  // An open for writing is refused at once, before any write is tried.
  EXPECT_EQ(file.OpenReadWrite("/ro/f"), kIoWriteProtected);
  EXPECT_EQ(file.CreateExclusive("/ro/new"), kIoWriteProtected);
  EXPECT_EQ(files.Remove("/ro/f"), kIoWriteProtected);
  // The source may be changed, so it is the target's place that forbids the rename.
  EXPECT_EQ(files.Rename("/rw/g", "/ro/g"), kIoWriteProtected);
  EXPECT_EQ(files.MakeDirectory("/ro/d"), kIoWriteProtected);
  EXPECT_EQ(file.OpenRead("/ro/f"), kIoOk);
  EXPECT_EQ(file.OpenReadWrite("/rw/g"), kIoOk);
  // A single file can be closed to changes too, with a code of the caller's choice. It opened for
  // writing just before, so the later refusal comes from this call.
  files.MakeReadOnly("/rw/g", kIoAccessDenied);
  EXPECT_EQ(file.OpenReadWrite("/rw/g"), kIoAccessDenied);
}

TEST(MemoryFileSystem, RelativePathsStartAtTheCurrentDirectory) {
  MemoryFileSystem files;
  files.AddFile("/home/op/file", "x");
  files.SetCurrentDirectory("/home/op");
  EXPECT_TRUE(FileExists(files, "file"));
  // From "/home/op" the single dot stays put, ".." goes up to "/home", and "op" leads back; the
  // doubled slash counts as one.
  EXPECT_TRUE(FileExists(files, "./../op//file"));
  EXPECT_EQ(AbsolutePath(files, "file"), "/home/op/file");
  files.RemoveEntry("/home/op");
  // With the current directory gone there is nothing to build on, so the result is empty rather
  // than a path that leads nowhere.
  EXPECT_EQ(AbsolutePath(files, "file"), std::nullopt);
}

// Set-up over an existing entry makes a new file there: a handle open on
// the old one keeps its bytes, as on POSIX, and a link or directory of that
// name gives way rather than being written through.
TEST(MemoryFileSystem, AddingAFileReplacesWhatStandsThere) {
  MemoryFileSystem files;
  files.AddFile("/f", "old");
  RawFile held(files);
  ASSERT_EQ(held.OpenRead("/f"), kIoOk);
  // The handle is open across this step, which is what tells a new file from new bytes in the old
  // one.
  files.AddFile("/f", "new bytes");
  std::string bytes(20, '?');
  std::size_t got = 0;
  ASSERT_EQ(held.ReadAt(0, bytes.data(), bytes.size(), got), kIoOk);
  EXPECT_EQ(bytes.substr(0, got), "old");
  EXPECT_EQ(files.Bytes("/f"), "new bytes");
  ASSERT_EQ(held.Close(), kIoOk);
  // A shorter text than before shows that nothing of the old bytes remains behind it.
  files.AddFile("/f", "x");
  EXPECT_EQ(files.Bytes("/f"), "x");

  // A file made with other permissions gets those of a set-up file.
  std::string unique;
  OpenedFile opened;
  ASSERT_EQ(files.CreateUnique("/u", 0600, unique, opened), kIoOk);
  ASSERT_EQ(files.Close(opened.Handle), kIoOk);
  ASSERT_EQ(files.CreationModeOf(unique), 0600);
  files.AddFile(unique, "u");
  // Replacing the file replaces its mode as well: the 0600 it was made with gives way to 0644.
  EXPECT_EQ(files.CreationModeOf(unique), 0644);

  files.AddLink("/l", "/f");
  files.AddFile("/l", "through?");
  EXPECT_EQ(files.Bytes("/f"), "x");
  std::string target;
  // Reading it as a link now fails as for any regular file, so the link itself was replaced while
  // "/f" kept its "x".
  EXPECT_EQ(files.ReadLink("/l", target), kIoGeneralFailure);
  files.AddFile("/d/inside", "i");
  // Taking a directory's name for a file removes what was in it, since nothing can lie below a
  // regular file.
  files.AddFile("/d", "d");
  EXPECT_EQ(files.KindOf("/d"), EntryKind::Regular);
  EXPECT_EQ(files.KindOf("/d/inside"), EntryKind::None);
}

TEST(MemoryFileSystem, BytesAreLookedAtInPlace) {
  MemoryFileSystem files;
  files.AddFile("/f", "abc");
  files.AddDirectory("/d");
  const auto look = [&](std::string_view path) {
    // The callback gets a view of the stored bytes. They are copied into a string here, so the
    // result does not depend on the view staying valid after the callback returns.
    return files.LookAtBytes(path, [](std::optional<std::string_view> bytes) {
      return bytes ? std::optional<std::string>(*bytes) : std::nullopt;
    });
  };
  for (std::string_view path : {"/f", "/d", "/missing", "/f/under"}) {
    SCOPED_TRACE(path);
    // Both ways must agree on the bytes and also on when there are none.
    EXPECT_EQ(look(path), files.Bytes(path));
  }
  // One real value is pinned down as well, because the comparison above would also hold if both
  // sides were empty each time.
  EXPECT_EQ(look("/f"), "abc");
}

// One file system serving one run after another: the faults and hooks of
// the run before go, the files and the call counts stay.
TEST(MemoryFileSystem, ClearedFaultsAndHooksNoLongerFire) {
  MemoryFileSystem files;
  files.AddFile("/f", "f");
  files.Inject(FileFault::Fail(FileOperation::Stat, kIoGeneralFailure).Always());
  // This fault and the hook below are cleared before either has met a call, the Stat fault after
  // one. Clearing has to remove used and unused ones alike.
  files.Inject(FileFault::Short(FileOperation::ReadAt, 0).Always());
  bool hookRan = false;
  files.BeforeCall(FileOperation::Open, 1, [&] { hookRan = true; });
  EntryStatus status;
  EXPECT_EQ(files.Stat("/f", status), kIoGeneralFailure);
  files.ClearFaults();
  EXPECT_EQ(files.Stat("/f", status), kIoOk);
  OpenedFile opened;
  ASSERT_EQ(files.Open("/f", OpenOptions{}, opened), kIoOk);
  // The hook was waiting for the first open, which has now taken place without it.
  EXPECT_FALSE(hookRan);
  char bytes[2] = {};
  std::size_t got = 0;
  EXPECT_EQ(files.ReadAt(opened.Handle, 0, bytes, 2, got), kIoOk);
  EXPECT_EQ(got, 1u);  // the whole file, no short read
  ASSERT_EQ(files.Close(opened.Handle), kIoOk);
  // One Stat failed before the clearing and one succeeded after it; the total of 2 shows that the
  // counter was not set back.
  EXPECT_EQ(files.Calls(FileOperation::Stat), 2u);
  EXPECT_EQ(files.Calls(FileOperation::Open), 1u);
}

// Names are kept in byte order, bytes from 80h on after ASCII; a name that
// only starts with dots is a name like any other.
TEST(MemoryFileSystem, NamesSortByTheirBytes) {
  MemoryFileSystem files;
  // The names are added out of order, and each file holds its own name, so a mix-up would show in
  // the bytes.
  for (const char* name : {"b", "\xE4", "a", "B", "ab", ".x", "..y", "..."}) {
    files.AddFile(std::string("/d/") + name, name);
  }
  // A dot is 2Eh, "B" 42h and "a" 61h, which gives the order of the groups. Among the dotted names
  // the third byte decides between "..." and "..y", and "a" comes before "ab" as its beginning.
  // E4h comes last if bytes are compared as unsigned; as signed values it would be negative and
  // come first.
  EXPECT_EQ(files.NamesIn("/d"), (std::vector<std::string>{"...", "..y", ".x", "B", "a", "ab", "b", "\xE4"}));
  for (const char* name : {".x", "..y", "..."}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(files.Bytes(std::string("/d/") + name), name);
  }
  // Just the exact parts "." and ".." have their special meaning in a path.
  EXPECT_EQ(files.Bytes("/d/./ab"), "ab");
  EXPECT_EQ(files.Bytes("/d/../d/b"), "b");
}

TEST(MemoryFileSystem, ALinkLoopEndsTheSearch) {
  MemoryFileSystem files;
  files.AddLink("/a", "/b");
  files.AddLink("/b", "/a");
  EntryStatus status;
  // Following the two links would never end, so the search gives up with the path code, while a
  // link to a missing file gives the file code.
  EXPECT_EQ(files.Stat("/a", status), kIoPathNotFound);
  // The loop is met in a part above the last one here and ends the same way.
  EXPECT_EQ(files.Stat("/a/x", status), kIoPathNotFound);
}

}  // namespace
}  // namespace morvak::support
