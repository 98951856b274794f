#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace morvak::support {

// A stored text of at most N code page 437 bytes, held by value. A longer
// value is cut to N bytes on construction and assignment, never refused.
// Invariant: Size() <= N; bytes past Size() are zero.
template <std::size_t N>
class BoundedText {
  static_assert(N > 0 && N <= 255, "texts hold at most 255 characters");

 public:
  static constexpr std::size_t kCapacity = N;

  constexpr BoundedText() = default;
  constexpr BoundedText(std::string_view text) { Assign(text); }
  constexpr BoundedText(const char* text) { Assign(std::string_view(text)); }
  BoundedText(const std::string& text) { Assign(std::string_view(text)); }

  constexpr BoundedText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  constexpr BoundedText& operator=(const char* text) { return *this = std::string_view(text); }
  BoundedText& operator=(const std::string& text) { return *this = std::string_view(text); }

  // Replaces the contents with the first N bytes of `text`.
  constexpr void Assign(std::string_view text) {
    const std::size_t kept = std::min(text.size(), N);
    std::copy_n(text.data(), kept, data_);
    std::fill(data_ + kept, data_ + N, '\0');
    size_ = kept;
  }

  // Appends as much of `text` as still fits.
  constexpr void Append(std::string_view text) {
    const std::size_t kept = std::min(text.size(), N - size_);
    std::copy_n(text.data(), kept, data_ + size_);
    size_ += kept;
  }

  constexpr void Clear() { Assign({}); }

  constexpr std::size_t Size() const { return size_; }
  constexpr bool Empty() const { return size_ == 0; }
  static constexpr std::size_t Capacity() { return N; }

  constexpr std::string_view View() const { return {data_, size_}; }
  std::string Str() const { return std::string(View()); }
  constexpr operator std::string_view() const { return View(); }

  constexpr char operator[](std::size_t index) const { return data_[index]; }

  // Compares with any text, including a BoundedText of another capacity.
  friend constexpr bool operator==(const BoundedText& a, std::string_view b) { return a.View() == b; }
  friend constexpr std::strong_ordering operator<=>(const BoundedText& a, std::string_view b) {
    return a.View() <=> b;
  }

  friend std::ostream& operator<<(std::ostream& out, const BoundedText& text) {
    return out << text.View();
  }

 private:
  char data_[N] = {};
  std::size_t size_ = 0;
};

// Two bounded texts, of any capacities: an exact match for both operands, so
// the text comparisons above and their reversed forms are not ambiguous.
template <std::size_t N, std::size_t M>
constexpr bool operator==(const BoundedText<N>& a, const BoundedText<M>& b) {
  return a.View() == b.View();
}
template <std::size_t N, std::size_t M>
constexpr std::strong_ordering operator<=>(const BoundedText<N>& a, const BoundedText<M>& b) {
  return a.View() <=> b.View();
}

}  // namespace morvak::support
