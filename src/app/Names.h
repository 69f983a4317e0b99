#pragma once

// The names that tie screens together without their knowing each other: the node names and
// z-order under which modal dialogs sit on the running scene (the home scene's Back key finds
// them by name), and the named notifications with what their payload is.
namespace names {

// Modal dialogs of the home screens and the result scene, above everything else.
inline constexpr int kDialogZOrder = 1001;
// The level dialog and the unlocked songs that follow it.
inline constexpr const char* kLevelDialog = "level";
inline constexpr const char* kPurchaseDialog = "purchase";
inline constexpr const char* kRateDialog = "rate";
inline constexpr const char* kQuitDialog = "quit";

// The diamond count changed; an integer box with the change, negative when spent. Posted after
// the new count is in the game state store.
inline constexpr const char* kUpdateAniNotification = "update_ani";
// Experience was gained; an integer box with the amount.
inline constexpr const char* kXPNotification = "xp";
// Daily task progress may have changed; no payload.
inline constexpr const char* kTaskNotification = "task";
// The interface language changed; no payload.
inline constexpr const char* kLanguageNotification = "notify_language";
// Every piano note is ready to sound; no payload.
inline constexpr const char* kPreloadNotification = "preload";
// The diamond count changed, shown without animation; no payload.
inline constexpr const char* kUpdateNotification = "update";
// The running board should pause; no payload.
inline constexpr const char* kPauseNotification = "pause";

} // namespace names
