#pragma once
// Icon 128 of the tray manager, from its resources.
#include <QIcon>

QIcon TraymateIcon();
