#pragma once

#include <string>
#include <string_view>

#include "support/raw_file.h"
#include "tic/tic_name.h"

namespace morvak::tic {

// A TIC file this run has just created in the outbound. Creation never
// replaces a file: a TIC file of the same name may still wait for the
// mailer. Owns the open file; destroying it closes the file and leaves it.
class NewTicFile {
 public:
  // Creates "<outboundDir>/<name>" for the first stamp, from `first` on,
  // whose name is free. Check IsOpen(); Path() is then the file made, or
  // else the path of `first`. Pre: `files` outlives the object.
  static NewTicFile Create(support::FileSystem& files, std::string_view outboundDir, TicStamp first);

  NewTicFile(NewTicFile&& other) noexcept = default;
  NewTicFile& operator=(NewTicFile&& other) noexcept = default;
  NewTicFile(const NewTicFile&) = delete;
  NewTicFile& operator=(const NewTicFile&) = delete;
  ~NewTicFile() = default;

  bool IsOpen() const { return file_.IsOpen(); }
  const std::string& Path() const { return path_; }

  // Writes all of `bytes` at the end; false when any could not be written.
  bool Write(std::string_view bytes);
  // Closes the file; false when the close reported an error.
  bool Close();
  // Closes and deletes the file, for one that could not be written whole.
  void Remove();

 private:
  NewTicFile(support::RawFile file, std::string path) : file_(std::move(file)), path_(std::move(path)) {}

  support::RawFile file_;
  std::string path_;
};

}  // namespace morvak::tic
