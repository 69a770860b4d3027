#pragma once
// The replies of the database workers. On success wParam carries the record or
// list (the receiver owns and deletes it) and lParam is 1; on failure both are 0.
#include "platform/WinTypes.h"

inline constexpr UINT UM_MEMO_ADDED = WM_USER + 3000;      // AddMemoRequest
inline constexpr UINT UM_DAYMEMOS_READY = WM_USER + 3001;  // DayMemoRequest
inline constexpr UINT UM_MEMO_READY = WM_USER + 3002;      // GetMemoRequest
inline constexpr UINT UM_MEMO_DELETED = WM_USER + 3003;    // DeleteMemoRequest
inline constexpr UINT UM_MEMO_UPDATED = WM_USER + 3004;    // UpdateMemoRequest
inline constexpr UINT UM_MARQUEE_READY = WM_USER + 3005;   // CMarqueeItemList
inline constexpr UINT UM_MEMOLIST_READY = WM_USER + 3007;  // CSearchHitList
