// The device list and the rule by which D3DMode and DriverName choose a device.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/rm/GlDevices.h"
#include "view3d/D3DDeviceEnum.h"
#include "view3d/DirectDrawWindow.h"

namespace {

// Short form of a list entry for the tables below; hardware is 1 for a hardware device and 0 for a
// software one.
struct Device {
  const char* name;
  int hardware;
};

// Builds a list without asking the engine, so the rules can be tried on combinations that no
// single machine offers. The order of the input is the order of the list, which decides between
// devices of one kind or of one name.
CD3DDeviceList ListOf(const std::vector<Device>& devices) {
  CD3DDeviceList list;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    auto e = std::make_unique<CD3DDeviceEntry>();
    e->m_name = devices[i].name;
    e->m_hardware = devices[i].hardware;
    // Counted from 1, and Position takes the 1 off again. The number 0 stays free, so a GUID that
    // was never filled in reads as -1 and not as the first device.
    e->m_guid.data1 = std::uint32_t(i + 1);  // the position, to tell equal names apart
    list.AddTail(std::move(e));
  }
  return list;
}

// Which entry a GUID belongs to: its position, or -1 for none.
int Position(const GUID* guid) { return guid ? int(guid->data1) - 1 : -1; }

// The expected values show two steps. The mode first settles the kind, then a driver name that
// matches exactly replaces the device but not the kind: "Software" under mode 0 in the mixed list
// gives position 0 with hardware still true. A name without a match falls back to the first device
// of the kind, so "opengl 2" gives position 1, not 2.
TEST(DeviceChoice, TableOverListsModesAndNames) {
  const std::vector<Device> none = {}, software = {{"Software", 0}}, hardware = {{"OpenGL", 1}},
                            both = {{"Software", 0}, {"OpenGL", 1}, {"OpenGL 2", 1}},
                            twins = {{"OpenGL", 1}, {"Software", 0}, {"OpenGL", 1}};
  struct Case {
    const char* name;
    const std::vector<Device>* list;
    DWORD mode;
    const char* driver;
    // With mode 1 or 2, ok can be true while device is -1: a kind that was asked for is accepted
    // even when the list has no such device, and the null GUID leaves the choice to the engine.
    bool ok, hardware;
    int device;  // position in the list, -1: none (the engine's default)
  } cases[] = {
      // D3DMode 0: hardware when the list has some, else software, else nothing.
      {"empty list", &none, 0, "", false, false, -1},
      {"software only", &software, 0, "", true, false, 0},
      {"hardware only", &hardware, 0, "", true, true, 0},
      {"both: hardware first", &both, 0, "", true, true, 1},
      {"a named hardware device", &both, 0, "OpenGL 2", true, true, 2},
      {"a name of the other kind: its device, the kind stays", &both, 0, "Software", true, true, 0},
      {"letter case counts", &both, 0, "opengl 2", true, true, 1},
      {"an unknown name", &both, 0, "Voodoo", true, true, 1},
      {"two of one name: the first", &twins, 0, "OpenGL", true, true, 0},
      // D3DMode 1 and 2 do not look at the list.
      {"hardware asked, none there", &software, 1, "", true, true, -1},
      {"hardware asked, empty list", &none, 1, "", true, true, -1},
      {"hardware asked, software named", &software, 1, "Software", true, true, 0},
      {"hardware asked", &both, 1, "", true, true, 1},
      {"software asked", &both, 2, "", true, false, 0},
      {"software asked, none there", &hardware, 2, "", true, false, -1},
      {"software asked, hardware named", &both, 2, "OpenGL 2", true, false, 2},
      {"software asked, empty list", &none, 2, "Software", true, false, -1},
      // Other modes are taken as the standard choice.
      {"mode 7, software only", &software, 7, "", true, false, 0},
      {"mode 7, empty list", &none, 7, "", false, false, -1},
  };
  for (const Case& c : cases) {
    const CD3DDeviceList list = ListOf(*c.list);
    const D3DDeviceChoice choice = ChooseD3DDevice(list, c.mode, c.driver);
    EXPECT_EQ(bool(choice.ok), c.ok) << c.name;
    // A failed choice promises nothing about its other fields, so they are not compared.
    if (!c.ok) continue;
    EXPECT_EQ(bool(choice.hardware), c.hardware) << c.name;
    EXPECT_EQ(Position(choice.guid), c.device) << c.name;
  }
}

// The index counts within one kind, not over the list. Hardware is A and C, so index 1 is C at
// position 2; software is B and D, so index 1 is D at position 3. An index past the last of its
// kind gives null.
TEST(DeviceList, GuidsByKindAndPosition) {
  const CD3DDeviceList list = ListOf({{"A", 1}, {"B", 0}, {"C", 1}, {"D", 0}});
  EXPECT_EQ(Position(list.GetHardwareGuid(0)), 0);
  EXPECT_EQ(Position(list.GetHardwareGuid(1)), 2);
  EXPECT_EQ(list.GetHardwareGuid(2), nullptr);
  EXPECT_EQ(Position(list.GetSoftwareGuid(1)), 3);
  EXPECT_EQ(list.FindGuidByName(""), nullptr);
}

// A colour model in the hardware description settles the matter, whatever the emulation offers;
// emulation counts when hardware has none.
TEST(DeviceEnum, TheCallbackSortsDevicesByTheirColourModels) {
  struct Case {
    const char* name;
    DWORD hardware, emulation;
    int listedAs;  // 1 hardware, 0 software, -1 not listed
  } cases[] = {
      {"hardware", rm::kColorModelRgb, 0, 1},
      {"both: hardware", rm::kColorModelRgb, rm::kColorModelRgb, 1},
      {"emulation", 0, rm::kColorModelRgb, 0},
      {"neither", 0, 0, -1},
  };
  CD3DDeviceList list;
  for (const Case& c : cases) {
    GUID guid;
    // A mark to find again in the entry, which holds its own GUID and so does not depend on this
    // local one.
    guid.data1 = 42;
    D3DDEVICEDESC hw, emu;
    hw.colorModel = c.hardware;
    emu.colorModel = c.emulation;
    // The count before the call is also the index of an entry appended by it.
    const std::size_t before = list.GetCount();
    // The result is OK for a device that is not listed as well; any other answer would end the
    // enumeration and lose the devices after it.
    EXPECT_EQ(CD3DDeviceEnum::EnumCallback(&guid, "description", c.name, hw, emu, &list), D3DENUMRET_OK);
    if (c.listedAs < 0) {
      EXPECT_EQ(list.GetCount(), before) << c.name;
    } else {
      ASSERT_EQ(list.GetCount(), before + 1) << c.name;
      EXPECT_EQ(list.GetAt(before)->m_hardware, c.listedAs) << c.name;
      EXPECT_EQ(list.GetAt(before)->m_name, c.name);
      EXPECT_EQ(list.GetAt(before)->m_guid.data1, 42u);
    }
  }
}

TEST(DeviceEnum, ListsThisMachinesDevicesWithStableNames) {
  CDirectDrawWindow window;
  CD3DDeviceEnum devices;
  // Init needs the DirectDraw object that Create makes, and Enumerate needs a successful Init.
  // After the refusal the same two objects can be used in the proper order.
  EXPECT_FALSE(devices.Init(&window)) << "no DirectDraw object yet";
  EXPECT_FALSE(devices.Enumerate());
  ASSERT_TRUE(window.Create());
  ASSERT_TRUE(devices.Init(&window));
  EXPECT_EQ(devices.GetWindow(), &window);
  ASSERT_TRUE(devices.Enumerate());
  ASSERT_TRUE(devices.Enumerate()) << "a second enumeration starts from an empty list";
  std::vector<std::string> names;
  // TRUE starts again at the head and FALSE goes on from the last entry, so the position is kept
  // in the enumerator and two such loops cannot be nested.
  for (CD3DDeviceEntry* e = devices.GetNextDevice(TRUE); e; e = devices.GetNextDevice(FALSE)) {
    names.push_back(e->m_name);
    // rfind from position 0 is a test for a prefix: apart from "Software", every name has to begin
    // with "OpenGL".
    EXPECT_TRUE(e->m_name == "Software" ? e->m_hardware == 0 : e->m_name.rfind("OpenGL", 0) == 0) << e->m_name;
    EXPECT_EQ(*devices.FindGuidByName(e->m_name), rm::GuidFromName(e->m_name)) << "identifiers follow the names";
  }
  EXPECT_EQ(names.size(), devices.GetList().GetCount());
  ASSERT_FALSE(names.empty()) << "Mesa's software rasteriser at least";
  // The end is kept: asking on gives null again until TRUE restarts the walk.
  EXPECT_EQ(devices.GetNextDevice(FALSE), nullptr);
  EXPECT_EQ(devices.GetNextDevice(TRUE)->m_name, names.front());
  // A machine without GPU offers its software rasteriser to the standard choice.
  const D3DDeviceChoice choice = ChooseD3DDevice(devices.GetList(), 0, "");
  ASSERT_TRUE(choice.ok);
  // With mode 0 the kind has to agree with the list, whichever devices this machine has.
  EXPECT_EQ(bool(choice.hardware), devices.GetFirstHardwareGuid() != nullptr);
}

}  // namespace
