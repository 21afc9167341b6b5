// The view sizes the settings page offers: the editor's window at a percentage of the size the host's
// scale gives it, kept per user in the settings file.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace viewsize {

inline constexpr std::array<int, 5> kPercents{100, 125, 150, 175, 200};
inline constexpr int kDefaultPercent = 100;

// The percentage a settings text names ("150"), when it is one of those offered.
std::optional<int> fromText(const std::string& text);
// The settings text of a percentage ("150").
std::string toText(int percent);
// The selector's entry of a percentage ("150 %").
std::string entryText(int percent);
// The position of a percentage among those offered, 0 when it is none of them.
int indexOf(int percent);

} // namespace viewsize
