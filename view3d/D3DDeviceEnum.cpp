/*
 * Collects the 3D devices that the DirectDraw window's Direct3D object reports and picks one of
 * them by the settings. Init must succeed before Enumerate, which fills the list through a static
 * callback; ChooseD3DDevice then only reads that list. The GUID pointers handed out point into the
 * list's entries and end with the next enumeration.
 */
#include "view3d/D3DDeviceEnum.h"

#include "view3d/DirectDrawWindow.h"

namespace {

// n counts down on entries of the wanted kind only. For a list of software, hardware, hardware and
// n = 1, the first hardware entry brings n to 0 and the second is returned.
const GUID* NthOfKind(const CD3DDeviceList& list, std::size_t n, int hardware) {
  for (std::size_t i = 0; i < list.GetCount(); ++i) {
    const CD3DDeviceEntry* e = list.GetAt(i);
    if ((e->m_hardware != 0) != (hardware != 0)) continue;
    if (n-- == 0) return &e->m_guid;
  }
  return nullptr;
}

}  // namespace

const GUID* CD3DDeviceList::GetHardwareGuid(std::size_t n) const { return NthOfKind(*this, n, 1); }
const GUID* CD3DDeviceList::GetSoftwareGuid(std::size_t n) const { return NthOfKind(*this, n, 0); }

const GUID* CD3DDeviceList::FindGuidByName(const std::string& name) const {
  for (const auto& e : m_entries)
    if (e->m_name == name) return &e->m_guid;
  return nullptr;
}

CD3DDeviceEnum::~CD3DDeviceEnum() {
  if (m_pD3D) m_pD3D->Release();
}

BOOL CD3DDeviceEnum::Init(CDirectDrawWindow* window) {
  // A repeated Init gives back the earlier reference first; otherwise it would be lost when the
  // pointer is overwritten.
  if (m_pD3D) {
    m_pD3D->Release();
    m_pD3D = nullptr;
  }
  m_pWindow = window;
  if (!window || !window->GetDirectDraw()) {
    m_hr = rm::kBadObject;
    return FALSE;
  }
  m_hr = window->GetDirectDraw()->QueryDirect3D(&m_pD3D);
  if (Failed(m_hr)) {
    m_pD3D = nullptr;
    return FALSE;
  }
  return TRUE;
}

BOOL CD3DDeviceEnum::Enumerate() {
  // Cleared before the check, so a failed call leaves an empty list and not the previous devices.
  m_list.DeleteAll();
  m_position = 0;
  if (!m_pD3D) {
    m_hr = rm::kNotInitialized;
    return FALSE;
  }
  m_hr = m_pD3D->EnumDevices(&CD3DDeviceEnum::EnumCallback, &m_list);
  return Succeeded(m_hr) ? TRUE : FALSE;
}

HRESULT CD3DDeviceEnum::EnumCallback(const GUID* guid, const std::string&, const std::string& name,
                                     const D3DDEVICEDESC& hardware, const D3DDEVICEDESC& emulation, void* context) {
  auto* list = static_cast<CD3DDeviceList*>(context);
  int kind = -1;
  if (hardware.colorModel != rm::kColorModelNone) {
    kind = 1;
  } else if (emulation.colorModel != rm::kColorModelNone) {
    kind = 0;
  }
  if (kind >= 0 && guid && list) {
    auto entry = std::make_unique<CD3DDeviceEntry>();
    entry->m_hardware = kind;
    entry->m_guid = *guid;
    entry->m_name = name;
    list->AddTail(std::move(entry));
  }
  // Skipped devices return this too, so one unusable device does not end the enumeration.
  return D3DENUMRET_OK;
}

CD3DDeviceEntry* CD3DDeviceEnum::GetNextDevice(BOOL restart) {
  if (restart) m_position = 0;
  CD3DDeviceEntry* e = m_list.GetAt(m_position);
  // The position stops behind the last entry, so further calls keep returning nullptr until a
  // restart.
  if (e) ++m_position;
  return e;
}

D3DDeviceChoice ChooseD3DDevice(const CD3DDeviceList& devices, DWORD d3dMode, const std::string& driverName) {
  D3DDeviceChoice choice;
  switch (d3dMode) {
    case 1:
      choice.hardware = TRUE;
      break;
    case 2:
      choice.hardware = FALSE;
      break;
    default:
      if (devices.GetHardwareGuid(0)) {
        choice.hardware = TRUE;
      } else if (devices.GetSoftwareGuid(0)) {
        choice.hardware = FALSE;
      } else {
        return choice;  // nothing to choose from
      }
      break;
  }
  choice.ok = TRUE;
  // With mode 1 and an empty list both lookups find nothing: ok is TRUE and guid stays nullptr.
  choice.guid = devices.FindGuidByName(driverName);
  if (!choice.guid) choice.guid = choice.hardware ? devices.GetHardwareGuid(0) : devices.GetSoftwareGuid(0);
  return choice;
}
