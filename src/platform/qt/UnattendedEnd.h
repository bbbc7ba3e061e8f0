#pragma once

// The first steps of an end that nobody watches (a signal, the session's end): failures
// go to standard error from now on, every dialog on screen is answered as if cancelled,
// since nobody would answer it, and every running event loop is left.
void BeginUnattendedEnd();
