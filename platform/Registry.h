#pragma once
// The settings store (the registry of the system): sections of typed named values,
// shared by both programs and by tools, so its file and schema are fixed:
//   $XDG_CONFIG_HOME/<company>/Lumivera2001Application/registry.sqlite3
//   (~/.config when XDG_CONFIG_HOME is unset; the company key is "velminandcorlet")
//   reg_key(section TEXT PRIMARY KEY COLLATE NOCASE) STRICT
//   reg_value(section, name, type, data, PRIMARY KEY(section, name)) STRICT
// type 1 = text (UTF-8), 3 = binary (blob), 4 = 32-bit integer (its signed value);
// name '' is the section's unnamed default value. Names compare without regard to
// case. Every get reads the file and every set writes at once; each write is one
// transaction, so processes never lose each other's updates.
//
// Texts are CP932 at this interface; what CP932 lacks travels as stand-ins
// (Cp932.h) and is stored as real UTF-8, so it comes back as it was.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

namespace registry {

inline constexpr int REG_SZ = 1;
inline constexpr int REG_BINARY = 3;
inline constexpr int REG_DWORD = 4;

// The company key (the framework's SetRegistryKey); "velminandcorlet" by default.
void SetRegistryKey(const std::string& company);
std::string StoreFilePath();  // UTF-8

std::optional<std::int32_t> GetDword(std::string_view section, std::string_view name);
std::optional<std::string> GetString(std::string_view section, std::string_view name);
std::optional<std::vector<std::uint8_t>> GetBinary(std::string_view section, std::string_view name);
bool SetDword(std::string_view section, std::string_view name, std::int32_t value);
bool SetString(std::string_view section, std::string_view name, std::string_view value);
bool SetBinary(std::string_view section, std::string_view name, const std::vector<std::uint8_t>& value);
bool DeleteValue(std::string_view section, std::string_view name);
bool SectionExists(std::string_view section);

}  // namespace registry

// The framework's profile functions, over the store. A missing value (or one of
// another type) gives the default; failures are silent.
int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue);
std::string GetProfileString(std::string_view section, std::string_view entry, std::string_view defaultValue = {});
BOOL GetProfileBinary(std::string_view section, std::string_view entry, std::vector<std::uint8_t>* data);
BOOL WriteProfileInt(std::string_view section, std::string_view entry, int value);
BOOL WriteProfileString(std::string_view section, std::string_view entry, std::string_view value);
BOOL WriteProfileBinary(std::string_view section, std::string_view entry, const std::vector<std::uint8_t>& data);
