#pragma once
// Section and value names of the settings, shared by both programs and by tools
// (the tray manager reads the mail schedule with code of its own, so the names and
// defaults of the schedule live here for both).
namespace profile_keys {

inline constexpr const char* kMainWindow = "MainWindow";
inline constexpr const char* kMemoPad = "MemoPad";
inline constexpr const char* kFontPage = "FontPage";
inline constexpr const char* kMusicPage = "MusicPage";
inline constexpr const char* kGeneral = "General";
inline constexpr const char* kStaffScroll = "StaffScroll";
inline constexpr const char* kBackGroundImage = "BackGroundImage";
inline constexpr const char* kDirect3D = "Direct3D";
inline constexpr const char* kColorPage = "ColorPage";
inline constexpr const char* kEmail1Page = "Email1Page";
inline constexpr const char* kEmail2Page = "Email2Page";
inline constexpr const char* kNewMailDlgColumn = "NewMailDlgColumn";
inline constexpr const char* kLumiveraGeneralWnd = "LumiveraGeneralWnd";
inline constexpr const char* kDispAddress = "DispAddress";
inline constexpr const char* kNotDispAddress = "NotDispAddress";

// The mail-check schedule (section Email1Page).
inline constexpr const char* kAccessMode = "AccessMode";
inline constexpr const char* kAccessList = "AccessList";  // the interval; "%s_%02d" names the times
inline constexpr const char* kDisplayDialog = "DisplayDialog";
inline constexpr int kAccessModeDefault = 0;
inline constexpr int kAccessIntervalDefault = 60;
inline constexpr int kAccessTimeDefault = -1;
inline constexpr int kDisplayDialogDefault = 1;
inline constexpr int kScheduleTimes = 12;

}  // namespace profile_keys
