// The tray manager. Not built yet: it starts and ends at once, so that the
// calendar's first start (which launches it) works.
int main() { return 0; }
