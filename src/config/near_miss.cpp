/*
 * Counts the single-character edits between two words, stopping at a limit, for near-miss hints on
 * keys. It fills the optimal string alignment table row by row, keeping only three rows and the
 * band around the diagonal.
 */
#include "config/near_miss.h"

#include <algorithm>
#include <vector>

namespace kelvane {

std::size_t EditsBetween(std::string_view a, std::string_view b, std::size_t limit) {
    const std::size_t beyond = limit + 1;
    const std::size_t longer = std::max(a.size(), b.size());
    // The length difference alone needs that many edits; "Display.Sped" and "Display.Speed" differ
    // by 1.
    if (longer - std::min(a.size(), b.size()) > limit) return beyond;
    // Three rows of the table: the row before last (for swaps), the last and this one.
    // Cells outside the band stay at beyond.
    const std::size_t columns = b.size() + 1;
    std::vector<std::size_t> twoBack(columns, beyond), previous(columns, beyond), current(columns, beyond);
    for (std::size_t j = 0; j < columns && j <= limit; ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::fill(current.begin(), current.end(), beyond);
        const std::size_t first = i > limit ? i - limit : 0;
        const std::size_t last = std::min(b.size(), i + limit);
        if (first == 0) current[0] = i;
        std::size_t rowBest = current[0];
        for (std::size_t j = std::max<std::size_t>(first, 1); j <= last; ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            std::size_t cell = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            // Swapped neighbours cost one: for "ab" and "ba" this gives twoBack[0] + 1 = 1 rather
            // than 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) cell = std::min(cell, twoBack[j - 2] + 1);
            // Capping at beyond keeps every later + 1 small.
            current[j] = std::min(cell, beyond);
            rowBest = std::min(rowBest, current[j]);
        }
        // If no cell in this row is within limit, the count stops early and returns beyond.
        if (rowBest > limit) return beyond;
        std::swap(twoBack, previous);
        std::swap(previous, current);
    }
    // After the last swap, previous holds the final row.
    return std::min(previous[b.size()], beyond);
}

}  // namespace kelvane
