// Must not compile: the euro sign has no code page 437 form.
#include "support/cp437.h"

namespace morvak::driver {
std::string_view Price() { return "5 €"_cp437; }
}  // namespace morvak::driver
