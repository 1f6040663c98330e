#pragma once
// "Did you mean ...?" for the keys of Kelvane.ini: how many typed characters apart two
// words are, counted only as far as a near miss goes.

#include <cstddef>
#include <string_view>

namespace kelvane {

// The optimal string alignment distance of a and b (a character too many, too few,
// wrong, or swapped with its neighbour counts one), or limit + 1 when it is more than
// limit. Only the band of the table within limit of its diagonal is computed, so a long
// line of garbage costs little.
std::size_t EditsBetween(std::string_view a, std::string_view b, std::size_t limit);

}  // namespace kelvane
