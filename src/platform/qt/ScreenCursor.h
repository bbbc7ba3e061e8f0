#pragma once

// The application-wide mouse cursor as one setting, not a stack: busy shows the
// hourglass over every window of the program, not busy gives each its own cursor back.
void SetScreenCursorBusy(bool busy);
