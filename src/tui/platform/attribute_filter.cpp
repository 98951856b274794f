#include "attribute_filter.h"

#include <charconv>

namespace morvak::tui {
namespace {

constexpr char kEsc = '\x1b';

enum Field : std::size_t { kCharset, kBold, kDim, kItalic, kUnderline, kBlink, kReverse, kInvisible, kFg, kBg };

constexpr int kDefaultColor = -1;
constexpr int kIndexedColor = 1000;  // 38;5;n and 48;5;n, told apart from 30-37

// The length of the escape sequence at the start of `bytes`; 0 when it is
// cut off.
std::size_t SequenceLength(std::string_view bytes) {
  if (bytes.size() < 2) return 0;
  if (bytes[1] == '[') {
    for (std::size_t i = 2; i < bytes.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c >= 0x40 && c <= 0x7E) return i + 1;
    }
    return 0;
  }
  if (bytes[1] == '(' || bytes[1] == ')' || bytes[1] == '#') return bytes.size() < 3 ? 0 : 3;
  return 2;
}

// Whether a private mode sequence switches to or from the alternate
// screen, which brings back the attributes saved with the cursor.
bool SwitchesScreen(std::string_view csi) {
  std::string_view params = csi.substr(3, csi.size() - 4);
  for (;;) {
    const std::size_t end = params.find(';');
    const std::string_view mode = params.substr(0, end);
    if (mode == "47" || mode == "1047" || mode == "1048" || mode == "1049") return true;
    if (end == std::string_view::npos) return false;
    params.remove_prefix(end + 1);
  }
}

// Cursor moves and modes such as cursor visibility and autowrap: they
// neither use nor change the attributes.
bool IsMove(std::string_view csi) {
  const char final = csi.back();
  if (csi.size() > 2 && csi[2] == '?') return (final == 'h' || final == 'l') && !SwitchesScreen(csi);
  return std::string_view("HfABCDEFGd`ae").find(final) != std::string_view::npos;
}

// Erases, scrolls and the scrolling region: they use the attributes (an
// erase fills with the background) but keep them.
bool KeepsAttributes(std::string_view csi) {
  if (csi.size() > 2 && csi[2] == '?') return false;
  return std::string_view("XKJLMP@rST").find(csi.back()) != std::string_view::npos;
}

}  // namespace

AttributeFilter::State AttributeFilter::Unknown() {
  State state;
  state.fill(kUnknown);
  return state;
}

AttributeFilter::State AttributeFilter::Apply(const State& from, const std::vector<const Held*>& run) {
  State state = from;
  for (const Held* held : run) {
    for (std::size_t i = 0; i < kFields; ++i) {
      if (held->Sets[i] != kLeft) state[i] = held->Sets[i];
    }
  }
  return state;
}

void AttributeFilter::Hold(std::string_view sequence) {
  Held held{std::string(sequence), {}, false};
  held.Sets.fill(kLeft);
  if (sequence[1] != '[') {
    held.Sets[kCharset] = static_cast<unsigned char>(sequence[2]);
    held_.push_back(std::move(held));
    return;
  }
  std::vector<int> params;
  std::string_view rest = sequence.substr(2, sequence.size() - 3);
  for (;;) {
    const std::size_t end = rest.find(';');
    const std::string_view text = rest.substr(0, end);
    int value = 0;
    if (!text.empty()) {
      const auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (error != std::errc() || last != text.data() + text.size()) held.Opaque = true;
    }
    params.push_back(value);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  State& sets = held.Sets;
  for (std::size_t i = 0; i < params.size() && !held.Opaque; ++i) {
    const int p = params[i];
    if (p == 0) {
      for (std::size_t f = kBold; f < kFg; ++f) sets[f] = 0;
      sets[kFg] = sets[kBg] = kDefaultColor;
    } else if (p >= 1 && p <= 8 && p != 6) {
      constexpr Field kOn[] = {kBold, kDim, kItalic, kUnderline, kBlink, kBlink, kReverse, kInvisible};
      sets[kOn[p - 1]] = 1;
    } else if (p == 22) {
      sets[kBold] = sets[kDim] = 0;
    } else if (p >= 23 && p <= 28 && p != 26) {
      constexpr Field kOff[] = {kItalic, kUnderline, kBlink, kBlink, kReverse, kInvisible};
      sets[kOff[p - 23]] = 0;
    } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
      sets[kFg] = p < 90 ? p - 30 : p - 90 + 8;
    } else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) {
      sets[kBg] = p < 100 ? p - 40 : p - 100 + 8;
    } else if (p == 39 || p == 49) {
      sets[p == 39 ? kFg : kBg] = kDefaultColor;
    } else if ((p == 38 || p == 48) && i + 2 < params.size() && params[i + 1] == 5) {
      sets[p == 38 ? kFg : kBg] = kIndexedColor + params[i + 2];
      i += 2;
    } else {
      held.Opaque = true;
    }
  }
  held_.push_back(std::move(held));
}

void AttributeFilter::Flush(std::string& out) {
  if (held_.empty()) return;
  std::vector<const Held*> run;
  bool opaque = false;
  for (const Held& held : held_) {
    run.push_back(&held);
    opaque = opaque || held.Opaque;
  }
  if (opaque) {
    for (const Held& held : held_) out += held.Bytes;
    held_.clear();
    actual_ = Unknown();
    return;
  }
  // Leaves out, first to last, each sequence without which the run still
  // ends in the same attributes.
  const State wanted = Apply(actual_, run);
  for (std::size_t i = 0; i < run.size();) {
    std::vector<const Held*> without = run;
    without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
    if (Apply(actual_, without) == wanted) {
      run = std::move(without);
    } else {
      ++i;
    }
  }
  for (const Held* held : run) out += held->Bytes;
  actual_ = wanted;
  held_.clear();
}

void AttributeFilter::Forget() { actual_ = Unknown(); }

void AttributeFilter::DropOutput() {
  Forget();
  carry_.clear();
}

void AttributeFilter::Pass(std::string_view bytes, std::string& out) {
  Flush(out);
  out += bytes;
}

void AttributeFilter::Feed(std::string_view bytes, std::string& out) {
  std::string joined;
  if (!carry_.empty()) {
    joined = std::move(carry_) + std::string(bytes);
    carry_.clear();
    bytes = joined;
  }
  while (!bytes.empty()) {
    if (bytes[0] != kEsc) {
      // Text and control characters up to the next sequence. Carriage
      // return, backspace and the bell move nothing else.
      std::size_t end = bytes.find(kEsc);
      if (end == std::string_view::npos) end = bytes.size();
      const std::string_view run = bytes.substr(0, end);
      if (run.find_first_not_of("\r\b\a") == std::string_view::npos) {
        out += run;
      } else {
        Pass(run, out);
      }
      bytes.remove_prefix(end);
      continue;
    }
    const std::size_t length = SequenceLength(bytes);
    if (length == 0) {
      carry_.assign(bytes);
      return;
    }
    const std::string_view sequence = bytes.substr(0, length);
    bytes.remove_prefix(length);
    const bool csi = sequence[1] == '[';
    if ((csi && sequence.back() == 'm' && sequence.size() > 2 && sequence[2] != '?' && sequence[2] != '>') ||
        (!csi && sequence.size() == 3 && sequence[1] == '(')) {
      Hold(sequence);
    } else if (csi && IsMove(sequence)) {
      out += sequence;
    } else if (csi && KeepsAttributes(sequence)) {
      Pass(sequence, out);
    } else {
      // A reset, a restored cursor with its attributes, what else: the
      // attributes may be anything afterwards.
      Pass(sequence, out);
      Forget();
    }
  }
}

}  // namespace morvak::tui
