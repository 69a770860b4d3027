#pragma once
// A runtime folder that cannot be used (made by another user, open to others, not
// makeable) stops every run with a message that names the folder and what to do;
// it must never look like "another instance runs".
#include <string>

#include "platform/RuntimeDir.h"
#include "shared/StopNotice.h"

// The message for a refused folder.
StopNoticeText RuntimeDirNotice(const RuntimeDirCheck& check);

// Checks the folder; when it is refused, shows the message (stop icon), writes it to
// standard error and returns false.
bool RuntimeDirUsableOrReport();
