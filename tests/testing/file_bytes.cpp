#include "testing/file_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "support/file_services.h"
#include "support/directory_services.h"

namespace morvak::test {

bool WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(support::FileSystem& files, const std::string& path, std::string_view bytes) {
  support::OpenOptions options;
  options.Access = support::FileAccess::Write;
  options.Creation = support::FileCreation::CreateOrTruncate;
  support::OpenedFile opened;
  if (files.Open(path, options, opened) != support::kIoOk) {
    ADD_FAILURE() << "cannot write " << path;
    return false;
  }
  std::size_t done = 0;
  // Starting `written` at 1 only lets the first pass begin. Each pass resets it to 0, so a call
  // that stores nothing ends the loop. Ten bytes taken as 6 and then 4 move `done` 0, 6, 10. Empty
  // input skips the loop and leaves an empty file.
  for (std::size_t written = 1; done < bytes.size() && written > 0; done += written) {
    written = 0;
    files.WriteAt(opened.Handle, done, bytes.data() + done, bytes.size() - done, written);
  }
  // Close comes first in the condition so that the handle is released after a short write too.
  return files.Close(opened.Handle) == support::kIoOk && done == bytes.size();
}

std::string ReadFile(support::FileSystem& files, const std::string& path) {
  support::OpenedFile opened;
  if (files.Open(path, {}, opened) != support::kIoOk) {
    return {};
  }
  // The size reported at the open fixes how much is read; bytes added to the file later are not
  // seen.
  std::string bytes(opened.Size, '\0');
  std::size_t got = 0;
  for (std::size_t done = 0; done < bytes.size(); done += got) {
    if (files.ReadAt(opened.Handle, done, bytes.data() + done, bytes.size() - done, got) != support::kIoOk ||
        got == 0) {
      // An error or an early end keeps the bytes read so far and cuts the unread zeros off.
      bytes.resize(done);
      break;
    }
  }
  files.Close(opened.Handle);
  return bytes;
}

std::map<std::string, std::string> FilesIn(support::FileSystem& files, const std::string& dir) {
  std::map<std::string, std::string> found;
  for (const std::string& name : support::ListFileNames(files, dir)) {
    found[name] = ReadFile(files, dir + "/" + name);
  }
  return found;
}

std::vector<std::string> NamesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator gives entries in no fixed order, so sorting makes the result comparable.
  // Subdirectories are listed too.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

std::uint8_t NextRandomByte(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  // The top byte is taken because the low bits of such a generator repeat quickly: with an odd
  // factor and an odd increment the lowest bit just alternates. State 0 becomes 1013904223, which
  // gives 60.
  return static_cast<std::uint8_t>(state >> 24);
}

}  // namespace

std::string RandomBytes(std::size_t count, std::uint32_t seed) {
  std::string bytes(count, '\0');
  // The odd factor maps different seeds to different states, and spreads neighbouring seeds apart.
  std::uint32_t state = seed * 2654435761u + 1;
  for (auto& b : bytes) {
    b = static_cast<char>(NextRandomByte(state));
  }
  return bytes;
}

std::string RandomBytes(std::mt19937& engine, std::size_t maxLength) {
  std::uniform_int_distribution<std::size_t> length(0, maxLength);
  std::uniform_int_distribution<int> byte(0, 255);
  // The length is drawn before the bytes and may be 0. Both advance the caller's engine, so a
  // replay needs the same calls in the same order.
  std::string bytes(length(engine), '\0');
  for (char& ch : bytes) {
    ch = static_cast<char>(byte(engine));
  }
  return bytes;
}

bool WriteRandomFile(const std::string& path, std::uint64_t size, std::uint32_t seed) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  std::vector<std::uint8_t> block(1 << 20);
  // The seed is used directly here, so the same seed starts from another state than in
  // RandomBytes.
  std::uint32_t state = seed;
  bool ok = true;
  for (std::uint64_t written = 0; ok && written < size; written += block.size()) {
    for (auto& b : block) {
      b = NextRandomByte(state);
    }
    // The last block is cut to what is left: for 1572864 bytes the second pass writes 524288. A
    // short write counts as a failure.
    const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - written));
    ok = ::write(fd, block.data(), part) == static_cast<ssize_t>(part);
  }
  return ::close(fd) == 0 && ok;
}

}  // namespace morvak::test
