#pragma once
// How far apart two words are, and the word of a list that a misspelt one was meant to be:
// the "did you mean ...?" of the scenario loader and of kelvane-sim. Header-only, so that
// the Windows tool, which reaches the stand-in only through its C API, can use it too.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// Optimal string alignment distance: insertions, deletions, substitutions and swaps of
// neighbours.
inline std::size_t EditDistance(const std::string& a, const std::string& b) {
    const std::size_t columns = b.size() + 1;
    std::vector<std::size_t> table((a.size() + 1) * columns);
    const auto d = [&](std::size_t i, std::size_t j) -> std::size_t& { return table[i * columns + j]; };
    for (std::size_t i = 0; i <= a.size(); ++i) d(i, 0) = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d(0, j) = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d(i, j) = std::min({d(i - 1, j) + 1, d(i, j - 1) + 1, d(i - 1, j - 1) + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d(i, j) = std::min(d(i, j), d(i - 2, j - 2) + 1);
            }
        }
    }
    return d(a.size(), b.size());
}

// The candidate nearest to the word, when it is near enough to be what was meant: at most
// two edits away, or half its own length.
inline std::optional<std::string> NearestWord(const std::string& word, const std::vector<std::string>& candidates) {
    const std::string* nearest = nullptr;
    std::size_t nearestDistance = 0;
    for (const std::string& candidate : candidates) {
        const std::size_t distance = EditDistance(word, candidate);
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = &candidate;
            nearestDistance = distance;
        }
    }
    if (nearest == nullptr || nearestDistance > std::max<std::size_t>(2, nearest->size() / 2)) return std::nullopt;
    return *nearest;
}

}  // namespace sim
