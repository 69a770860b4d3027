#pragma once
// Handles of windows that live in other processes (see WindowFind.h). Internal to
// the window layer.
#include <string>

#include "platform/WinTypes.h"

namespace remote_window {

// Frames on a window socket: 4-byte magic, op, message, wParam, lParam.
enum Op : std::uint32_t { kPost = 1, kSend = 2, kCaption = 3 };
inline constexpr std::uint32_t kMagic = 0x4C574D31;  // "LWM1"
inline constexpr int kSendTimeoutMs = 5000;

bool IsRemoteHandle(HWND h);
HWND HandleForSocket(const std::string& socketPath);
bool IsAlive(HWND h);
bool Post(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT Send(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace remote_window
