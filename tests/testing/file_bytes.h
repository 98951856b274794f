#pragma once

// Whole files as bytes, on the real file system or through a FileSystem,
// and bytes made up for tests and benchmarks.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/file_system.h"

namespace morvak::test {

// Writes `bytes` unchanged as the whole file; false when that failed.
bool WriteFile(const std::filesystem::path& path, std::string_view bytes);
// The bytes of a file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// The same through `files`: the write makes or truncates the file and
// reports a failure as a test failure.
bool WriteFile(support::FileSystem& files, const std::string& path, std::string_view bytes);
std::string ReadFile(support::FileSystem& files, const std::string& path);
// The regular files directly in `dir`: name and bytes.
std::map<std::string, std::string> FilesIn(support::FileSystem& files, const std::string& dir);

// The names in `dir`, sorted.
std::vector<std::string> NamesIn(const std::filesystem::path& dir);

// Deterministic pseudo-random bytes.
std::string RandomBytes(std::size_t count, std::uint32_t seed);
// Random bytes of a random length up to `maxLength`, from a seeded engine so
// that a failing case can be replayed.
std::string RandomBytes(std::mt19937& engine, std::size_t maxLength);
// Writes `size` pseudo-random bytes (a fixed sequence for `seed`) to `path`
// in blocks of 1 MiB, for files too big to hold in memory.
bool WriteRandomFile(const std::string& path, std::uint64_t size, std::uint32_t seed);

}  // namespace morvak::test
