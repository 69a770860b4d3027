/*
 * Reads the mail-check schedule, and reads and writes window rectangles, in the settings store.
 * The constructor fills one table of section names and one of value names, and the methods pick
 * their names from these by enum index. A rectangle travels as four 32-bit integers, lowest byte
 * first, which two helpers pack and unpack by shifting, so the stored bytes do not depend on the
 * byte order of the machine.
 */
#include "tray/TraymateProfileNames.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/ProfileKeys.h"
#include "platform/Registry.h"

namespace pk = profile_keys;

namespace {

std::string WindowValueName(int templateId) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "wndid%d", templateId);
  return buf;
}

void PutInt32(std::vector<std::uint8_t>* out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<std::uint8_t>((u >> shift) & 0xFF));
}

// Starts at the highest byte and shifts down to the lowest: 2C 01 00 00 gives 300. The caller must
// make sure that at + 3 lies inside the vector, as the index is not checked here.
std::int32_t GetInt32(const std::vector<std::uint8_t>& in, std::size_t at) {
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | in[at + static_cast<std::size_t>(i)];
  return static_cast<std::int32_t>(u);
}

}  // namespace

CTraymateProfileNames::CTraymateProfileNames()
    : m_sections{pk::kEmail1Page, "TraymateWnd"}, m_values{pk::kAccessMode, pk::kAccessList} {}

void CTraymateProfileNames::GetEmailSchedule(int* mode, int* interval, int times[kTimes]) const {
  const std::string& section = m_sections[secEmail1Page];
  *mode = GetProfileInt(section, m_values[valAccessMode], pk::kAccessModeDefault);
  *interval = GetProfileInt(section, m_values[valAccessList], pk::kAccessIntervalDefault);
  for (int i = 0; i < kTimes; ++i) {
    char name[32];
    // The slot number has two digits and starts at 00, so the twelve names end in _00 to _11.
    std::snprintf(name, sizeof name, "%s_%02d", m_values[valAccessList].c_str(), i);
    times[i] = GetProfileInt(section, name, pk::kAccessTimeDefault);
  }
}

BOOL CTraymateProfileNames::LoadWindowRect(int templateId, RECT* rect) const {
  std::vector<std::uint8_t> data;
  if (!GetProfileBinary(m_sections[secTraymateWnd], WindowValueName(templateId), &data)) return FALSE;
  // This size test is what keeps the reads at offsets 0 to 12 in range. On FALSE the caller's
  // rectangle is left untouched.
  if (data.size() != 16) return FALSE;
  rect->left = GetInt32(data, 0);
  rect->top = GetInt32(data, 4);
  rect->right = GetInt32(data, 8);
  rect->bottom = GetInt32(data, 12);
  return TRUE;
}

void CTraymateProfileNames::SaveWindowRect(int templateId, const RECT& rect) const {
  std::vector<std::uint8_t> data;
  for (int v : {rect.left, rect.top, rect.right, rect.bottom}) PutInt32(&data, v);
  WriteProfileBinary(m_sections[secTraymateWnd], WindowValueName(templateId), data);
}
