#pragma once
// The 3D devices of the machine, sorted into hardware and software devices,
// and the rule by which the settings D3DMode and DriverName choose one.
#include <memory>
#include <string>
#include <vector>

#include "view3d/RmWrapper.h"

class CDirectDrawWindow;

struct CD3DDeviceEntry {
  int m_hardware = 0;  // 1 hardware, 0 software (emulation)
  GUID m_guid;
  std::string m_name;  // what DriverName holds and the 3D page shows
};

// Entries in enumeration order; the list owns them.
class CD3DDeviceList {
 public:
  void DeleteAll() { m_entries.clear(); }
  void AddTail(std::unique_ptr<CD3DDeviceEntry> entry) { m_entries.push_back(std::move(entry)); }
  std::size_t GetCount() const { return m_entries.size(); }
  CD3DDeviceEntry* GetAt(std::size_t index) const {
    return index < m_entries.size() ? m_entries[index].get() : nullptr;
  }

  // The GUID of the n-th hardware (software) entry, counting from 0; nullptr
  // when there are not that many. Valid while the entry lives.
  const GUID* GetHardwareGuid(std::size_t n) const;
  const GUID* GetSoftwareGuid(std::size_t n) const;
  // The first entry whose name equals name exactly (letter case counts).
  const GUID* FindGuidByName(const std::string& name) const;

 private:
  std::vector<std::unique_ptr<CD3DDeviceEntry>> m_entries;
};

class CD3DDeviceEnum {
 public:
  CD3DDeviceEnum() = default;
  virtual ~CD3DDeviceEnum();
  CD3DDeviceEnum(const CD3DDeviceEnum&) = delete;
  CD3DDeviceEnum& operator=(const CD3DDeviceEnum&) = delete;

  BOOL Init(CDirectDrawWindow* window);
  // Starts from an empty list; an empty result is no failure.
  BOOL Enumerate();
  const GUID* GetFirstHardwareGuid() const { return m_list.GetHardwareGuid(0); }
  const GUID* GetFirstSoftwareGuid() const { return m_list.GetSoftwareGuid(0); }
  const GUID* FindGuidByName(const std::string& name) const { return m_list.FindGuidByName(name); }
  // The entries in order; restart TRUE begins again at the first. nullptr after the last.
  CD3DDeviceEntry* GetNextDevice(BOOL restart);
  CDirectDrawWindow* GetWindow() const { return m_pWindow; }
  const CD3DDeviceList& GetList() const { return m_list; }
  HRESULT GetLastResult() const { return m_hr; }

  // The enumeration callback: lists a device as hardware when its hardware
  // description has a colour model, else as software when its emulation
  // description has one, else not at all. context is the CD3DDeviceList.
  static HRESULT EnumCallback(const GUID* guid, const std::string& description, const std::string& name,
                              const D3DDEVICEDESC& hardware, const D3DDEVICEDESC& emulation, void* context);

 private:
  CD3DDeviceList m_list;
  CDirectDrawWindow* m_pWindow = nullptr;
  rm::Direct3D* m_pD3D = nullptr;
  HRESULT m_hr = 0;
  std::size_t m_position = 0;
};

// The device the settings choose from a list.
struct D3DDeviceChoice {
  BOOL ok = FALSE;             // FALSE: nothing can be chosen, the rebuild fails
  BOOL hardware = FALSE;       // where the back buffer and the Z-buffer lie
  const GUID* guid = nullptr;  // nullptr: the engine's default device
};

// D3DMode 0 (and any value but 1 and 2): hardware when the list has a hardware
// device, else software when it has a software device, else no choice.
// 1: hardware; 2: software (neither looks at the list). The device is the one
// named DriverName, else the first of the chosen kind.
D3DDeviceChoice ChooseD3DDevice(const CD3DDeviceList& devices, DWORD d3dMode, const std::string& driverName);
