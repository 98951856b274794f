#pragma once

// The name and directory half of the file services: existence tests,
// listing, unique names, making paths, deleting and renaming. Result codes
// are the file services' (support/io_codes.h).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/file_system.h"

namespace morvak::support {

// A regular file of that name exists (a name beginning with "." counts as
// hidden and is found too; directories are never files).
bool FileExists(FileSystem& files, std::string_view name);

// The same, but a symbolic link of that name is no file, whatever it leads to.
bool PlainFileExists(FileSystem& files, std::string_view name);

// The size of any kind of entry of that name: a regular file's length,
// 0 for a directory or device, -1 when there is none.
std::int32_t FileSizeOf(FileSystem& files, std::string_view name);

// `path` names a directory that can be entered. Never changes the current
// directory; an empty path is no directory.
bool DirExists(FileSystem& files, std::string_view path);

// Deletes the file; returns the result code.
std::uint16_t EraseFile(FileSystem& files, std::string_view name);
// Renames a file; like DOS, never replaces an existing `to` (code 5 then).
std::uint16_t RenameFile(FileSystem& files, std::string_view from, std::string_view to);

// A full path in `dir` (the current directory when empty) of a name that no
// file has at the moment of the call; empty on failure.
std::string UniqueFileName(FileSystem& files, std::string_view dir);

// `path` as an absolute path: unchanged when it begins with "/", otherwise
// after the current directory and a "/". Nothing is resolved or checked;
// nothing when the current directory has no name (it was removed).
std::optional<std::string> AbsolutePath(FileSystem& files, std::string_view path);

// Creates every missing level of `dir`; true when it is a directory afterwards.
bool MakePath(FileSystem& files, std::string_view dir);

// The name of the regular file in `dir` (the current directory when empty)
// whose name equals `name` when ASCII letter case is ignored; an exact match
// wins, otherwise the first in byte order. Here and in the two below, a
// symbolic link is never a regular file.
std::optional<std::string> FindFileIgnoreCase(FileSystem& files, std::string_view dir, std::string_view name);

// The names of the regular files in `dir`, in byte order; empty when the
// directory cannot be read.
std::vector<std::string> ListFileNames(FileSystem& files, std::string_view dir);

// Hands the name of every regular file in `dir` (the current directory when
// empty) to `visit`, in the directory's own order; false when the directory
// cannot be read. The name is valid during the call only.
bool ForEachFileName(FileSystem& files, std::string_view dir, const std::function<void(std::string_view)>& visit);

}  // namespace morvak::support
