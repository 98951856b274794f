/*
 * Gives tests a directory of their own and writes message files into it as an encoded header
 * followed by the text bytes. WriteMessage joins the two helpers below it: MessageBytes builds the
 * content and WriteFileBytes stores it. A TempFolder must outlive the files a test uses, since its
 * destructor deletes the whole tree.
 */
#include "msgbase/message_files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace morvak::msgbase::testing {

TempFolder::TempFolder() {
  // mkdtemp replaces the X characters in place, so the pattern has to be a writable string, and it
  // holds the real directory name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "msgbase-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // Errors go into this object because an exception leaving a destructor would end the program.
  std::error_code ignored;
  // Restore permissions a test took away, so that everything can go.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // This happens before the iterator advances, which is when it would descend into the entry, so
    // a locked directory can be entered.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  // The walk covers the entries below the folder but not the folder itself.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string MessageBytes(const MsgHeader& header, std::string_view text) {
  const auto head = EncodeHeader(header);
  std::string bytes(head.begin(), head.end());
  bytes.append(text);
  return bytes;
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string, not as an error.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteMessage(const TempFolder& folder, std::string_view name, const MsgHeader& header,
                  std::string_view text) {
  WriteFileBytes(folder / name, MessageBytes(header, text));
}

MsgHeader SampleHeader() {
  MsgHeader header;
  header.FromName = "Hans Meier";
  header.ToName = "Allfix";
  header.Subject = "/home/fido/files/NODELIST.Z23";
  header.DateTimeText = "06 Sep 89  19:30:00";
  header.DestNet = 240;
  header.DestNode = 100;
  header.OrigNet = 105;
  header.OrigNode = 42;
  return header;
}

}  // namespace morvak::msgbase::testing
