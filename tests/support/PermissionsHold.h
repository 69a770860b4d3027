#pragma once
// File permissions that hold for the calling thread even when the tests run as
// root: root passes every read and write check by its capabilities
// CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, so a read-only folder made with chmod
// would stop nothing. While an object of this class lives, the calling thread has
// both set aside (they stay permitted and come back when it goes); other threads
// and processes keep theirs. Without them (not root) it changes nothing.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace lumitest {

class PermissionsHold {
 public:
  PermissionsHold() {
    if (!Get(m_saved)) return;
    __user_cap_data_struct data[2] = {m_saved[0], m_saved[1]};
    data[0].effective &= ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH);
    m_changed = Set(data);
  }
  ~PermissionsHold() {
    if (m_changed) Set(m_saved);
  }
  PermissionsHold(const PermissionsHold&) = delete;
  PermissionsHold& operator=(const PermissionsHold&) = delete;

 private:
  static bool Get(__user_cap_data_struct* data) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
  }
  static bool Set(__user_cap_data_struct* data) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};  // 0: this thread
    return syscall(SYS_capset, &header, data) == 0;
  }
  __user_cap_data_struct m_saved[2]{};
  bool m_changed = false;
};

}  // namespace lumitest
