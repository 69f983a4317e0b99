#pragma once

// Where the modal dialogs of the home screens and the result scene sit on the running scene:
// above everything else.
constexpr int kModalDialogZOrder = 1001;
