#pragma once

// The modal dialogs of the home screens and the result scene sit on the running scene under
// these node names, above everything else; the home scene's Back key finds them by name.
constexpr int kDialogZOrder = 1001;
constexpr const char* kPurchaseDialogName = "purchase";
constexpr const char* kRateDialogName = "rate";
constexpr const char* kQuitDialogName = "quit";
