#pragma once

#include "ServerVersion.h"

#include <QString>

#include <cstdint>
#include <optional>

// Firebird 5.0 reads a backup's tables and loads a restore's data with several workers
// when asked; older servers are asked nothing.

// gbak's own ceiling.
inline constexpr int kMostParallelWorkers = 64;

// The workers a run asks for unless told: every processor but one for a run that has the
// machine to itself (the nightly command: the one left serves the command and the rest
// of the machine; on two processors, two workers made a 5.0 backup about 18 % slower
// than one), half of them for one beside the users' work (the window, in the day); at
// least 1 (none asked), at most gbak's ceiling.
int DefaultParallelWorkers(bool machineToItself);

// What a run's jobs ask of the server: `wanted` (1: none), for a server of `version`,
// within its MaxParallelWorkers when the database tells it (`ceiling`); and what the log
// says of it, once (empty: nothing).
struct WorkersChoice {
    uint32_t asked = 0;
    QString told;
};
WorkersChoice ChooseWorkers(int wanted, const ServerVersion& version, std::optional<int> ceiling);
