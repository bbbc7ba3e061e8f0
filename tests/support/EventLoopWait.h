#pragma once
#include <functional>

// Runs the event loop until done() holds or ten seconds have passed; done()'s last answer.
bool WaitUntil(const std::function<bool()>& done);

// Runs the event loop for the given time, for what must not happen meanwhile.
void RunEventsFor(int ms);

// The same, but asleep whenever nothing is due, as the program's own loop is: the
// process's CPU time meanwhile is what the handlers used, not the polling above.
void BlockOnEventsFor(int ms);
