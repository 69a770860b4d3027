#pragma once
// Resources built into the running program, found by (type, name or number);
// type and name compare without regard to case.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

using ResourceBytes = std::span<const unsigned char>;

std::optional<ResourceBytes> FindResource(std::string_view type, std::string_view name);
std::optional<ResourceBytes> FindResource(std::string_view type, unsigned id);

// The string table: the text of a number, as CP932; the empty text when the table
// has none.
std::string LoadString(unsigned id);
bool HasString(unsigned id);
