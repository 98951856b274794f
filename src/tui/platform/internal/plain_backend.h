#pragma once

#include "input_decoder.h"
#include "tui/screen/backend.h"

namespace morvak::tui {

// The backend of a run without a terminal (standard output is not one):
// console text goes to standard output as UTF-8 lines, no window can open
// (no screen size), and a key is read from standard input, where end of
// input counts as a key, so such a run never hangs.
class PlainBackend final : public Backend {
 public:
  PlainBackend() = default;

  int Columns() const override { return 0; }
  int Rows() const override { return 0; }
  bool HasColors() const override { return false; }
  bool HasMouse() const override { return false; }
  void Present(std::span<const ScreenRow>, const CursorState&) override {}
  std::optional<Event> ReadEvent(int timeoutMs) override;
  void DiscardInput() override;
  bool IsInputEnded() const override { return inputEnded_; }
  void Bell() override;
  // Without a terminal nothing is pasted.
  void DropRestOfPaste() override {}
  void EchoConsoleText(std::string_view text) override;

 private:
  bool ReadBytes(int timeoutMs);

  InputDecoder decoder_;
  std::vector<Event> events_;
  bool inputEnded_ = false;
};

}  // namespace morvak::tui
