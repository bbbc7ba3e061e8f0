#pragma once
#include <functional>
#include <string>

class QObject;

// Finds out, without blocking, whether a D-Bus daemon answers at an address, before
// Qt is let to connect: Qt's connection waits up to 25 s on a daemon that accepts and
// says nothing (a stopped one), and holds all of Qt's D-Bus traffic meanwhile.
// The probe connects to the first Unix socket of the address that takes a connection,
// begins the authentication and waits for any reply.
// It starts from the event loop; `done` runs once from there, with true when the
// daemon answered within timeoutMs, or when the address names no Unix socket (which
// cannot be checked ahead). The probe lives under `context`: destroying that drops
// it, and `done` never runs.
void StartBusProbe(const std::string& address, int timeoutMs, QObject& context,
                   std::function<void(bool answered)> done);
