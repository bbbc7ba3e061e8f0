#pragma once
#include <functional>

// Runs the event loop until done() holds or ten seconds have passed; done()'s last answer.
bool WaitUntil(const std::function<bool()>& done);

// Runs the event loop for the given time, for what must not happen meanwhile.
void RunEventsFor(int ms);
