#pragma once
// The memo pad's tool tips by control or command id, from the string table; any
// other id gets no text.
#include <string>

#include "platform/Resources.h"

inline std::string MemoPadTipOf(int id) {
  switch (id) {
    case 1:
      return LoadString(120);
    case 1003:
      return LoadString(121);
    case 1028:
      return LoadString(122);
    case 1006:
      return LoadString(123);
    case 1007:
      return LoadString(124);
    case 1004:
      return LoadString(125);
    case 1005:
      return LoadString(126);
    case 1029:
      return LoadString(127);
    case 1023:
      return LoadString(128);
    default:
      return std::string();
  }
}
