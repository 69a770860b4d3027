#pragma once
// Text bound for a store or a peer that holds CP932 only (a CP932 file layout, a
// field the server receives) is checked before anything is saved: when the code
// page lacks some of its characters, the user is told at once which ones, and the
// caller keeps everything as it was. The characters of a secret are never shown.
#include <string_view>

// True (after the message) when text holds characters CP932 lacks. fieldLabel
// names the field in the message (CP932).
bool RefuseOutsideCodePage(std::string_view fieldLabel, std::string_view text, bool secret = false);
