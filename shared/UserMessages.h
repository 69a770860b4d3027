#pragma once
// The private window messages of both programs. A message that passes between
// windows has one meaning everywhere; a pointer passed in one belongs to the
// receiver.
#include "platform/WinTypes.h"

// Between windows.
inline constexpr UINT UM_CONTROLPANEL_CLOSED = WM_USER + 1000;  // sheet -> owner; 0 / 1 = rebuild 3D devices
inline constexpr UINT UM_YEARDLG_CLOSED = WM_USER + 1001;       // year / month (0 / 0 after Cancel)
inline constexpr UINT UM_SEARCHDLG_CLOSED = WM_USER + 1002;
inline constexpr UINT UM_JUMP_TO_MONTH = WM_USER + 1003;  // year / month
inline constexpr UINT UM_MEMOLIST_CLOSED = WM_USER + 1004;
inline constexpr UINT UM_MEMOPAD_CLOSED = WM_USER + 1100;
inline constexpr UINT UM_ENDING_FINISHED = WM_USER + 2001;
inline constexpr UINT UM_MEMO_ADDED = WM_USER + 3000;  // request record / 1, or 0 / 0
inline constexpr UINT UM_DAYMEMOS_READY = WM_USER + 3001;
inline constexpr UINT UM_MEMO_READY = WM_USER + 3002;
inline constexpr UINT UM_MEMO_DELETED = WM_USER + 3003;
inline constexpr UINT UM_MEMO_UPDATED = WM_USER + 3004;
inline constexpr UINT UM_MARQUEE_READY = WM_USER + 3005;   // named-day list / 1, or 0 / 0
inline constexpr UINT UM_MEMOLIST_READY = WM_USER + 3007;  // hit list / 1, or 0 / 0
inline constexpr UINT UM_MAILRECV_CLOSED = WM_USER + 3008;
inline constexpr UINT UM_FPSFONT_CHANGED = WM_USER + 3103;
inline constexpr UINT UM_MEMOFONT_CHANGED = WM_USER + 3104;
inline constexpr UINT UM_MARQUEEFONT_CHANGED = WM_USER + 3105;
inline constexpr UINT UM_STREAMSPEED_CHANGED = WM_USER + 3106;
inline constexpr UINT UM_MEMOLIST_JUMP = WM_USER + 3400;  // year*100+month / 0
inline constexpr UINT UM_NEWMAILLIST_CLOSED = WM_USER + 3502;
inline constexpr UINT UM_SET_POLYGON_DETAIL = WM_USER + 3600;  // detail index / 9
inline constexpr UINT UM_SET_RENDER_MODE = WM_USER + 3601;     // fixed step / 0, or 0 / 1 for real time
inline constexpr UINT UM_READ_MAIL = WM_USER + 10000;
inline constexpr UINT UM_SCHEDULE_CHANGED = WM_USER + 10001;
inline constexpr UINT UM_NEXT_MAIL = WM_USER + 10002;
inline constexpr UINT UM_QUERY_VERSION = WM_USER + 10003;  // sent; the answer is 100
inline constexpr LRESULT kProtocolVersion = 100;

// Messages that reach one window only.
inline constexpr UINT UM_OLDMAIL_PROGRESS = WM_USER + 998;
inline constexpr UINT UM_HIDE_HOST = WM_USER + 999;
inline constexpr UINT UM_OLDMAIL_PREVIEW = WM_USER + 1234;
inline constexpr UINT UM_TRAY_NOTIFY = WM_USER + 2000;
inline constexpr UINT UM_NEXT_PROFILE = WM_USER + 3200;
inline constexpr UINT UM_HOST_RESOLVED = WM_USER + 3201;
inline constexpr UINT UM_POP3_FINISHED = WM_USER + 3300;
inline constexpr UINT UM_POP3_PROGRESS = WM_USER + 3301;
inline constexpr UINT UM_POP3_RETRIEVING = WM_USER + 3302;
inline constexpr UINT UM_CREATE_CHILD = WM_USER + 5000;
