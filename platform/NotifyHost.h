#pragma once
// Whether the desktop has a host for notification-area icons: an X11 system tray
// (the owner of the screen's _NET_SYSTEM_TRAY_S<n> selection) or a
// StatusNotifierItem host (registered with the StatusNotifierWatcher on the
// session bus).
//
// Qt picks the protocol of its tray icons once per process, at its first look:
// asked while no StatusNotifierItem host runs, it speaks only the X11 protocol
// from then on. So a program that wants an icon from a host that starts later
// asks here, and creates its Qt tray icon only once a host is present.
namespace notify_host {

bool IsPresent();

// Whether a host can appear for this process at all (a real window system, not
// the offscreen or minimal platform).
bool CanAppear();

}  // namespace notify_host
