#pragma once
// The window system's connection.

// Sends what the program asked of the window system (a window's opacity, its
// place) to it now, without handling any event: a wait that must hold the thread
// (window animations) uses it where QGuiApplication::sync() would run the event
// loop.
void FlushWindowSystem();
