#pragma once

#include <cstdint>

namespace morvak::tui {

// A set of named option bits of one kind (window options, field options),
// combined with | and tested with Has. A set of one kind does not mix with
// another kind or with a plain number.
template <typename Kind>
class OptionSet {
 public:
  constexpr OptionSet() = default;
  // One option, by its bit; only the named options of a kind are made so.
  static constexpr OptionSet Bit(std::uint32_t bit) { return OptionSet(bit); }

  constexpr std::uint32_t Bits() const { return bits_; }
  // Whether every option of `options` is in the set.
  constexpr bool Has(OptionSet options) const { return (bits_ & options.bits_) == options.bits_; }

  friend constexpr OptionSet operator|(OptionSet a, OptionSet b) { return OptionSet(a.bits_ | b.bits_); }
  friend constexpr OptionSet operator&(OptionSet a, OptionSet b) { return OptionSet(a.bits_ & b.bits_); }
  friend constexpr OptionSet operator~(OptionSet a) { return OptionSet(~a.bits_); }
  friend constexpr bool operator==(OptionSet, OptionSet) = default;

 private:
  constexpr explicit OptionSet(std::uint32_t bits) : bits_(bits) {}

  std::uint32_t bits_ = 0;
};

}  // namespace morvak::tui
