/*
 * Picks a default number of workers from the processor count, and fits a wanted number to the
 * server's version and ceiling.
 */
#include "run/ParallelWorkers.h"

#include "texts/LogicTexts.h"

#include <QThread>

#include <algorithm>

int DefaultParallelWorkers(bool machineToItself)
{
    const int processors = std::max(1, QThread::idealThreadCount());
    // One processor gives 0 either way, which the clamp raises to 1.
    return std::clamp(machineToItself ? processors - 1 : processors / 2, 1, kMostParallelWorkers);
}

WorkersChoice ChooseWorkers(int wanted, const ServerVersion& version, std::optional<int> ceiling)
{
    wanted = std::min(wanted, kMostParallelWorkers);
    if (wanted <= 1 || version.major < 5) return {};
    if (ceiling && *ceiling <= 1) return {0, OneWorkerOnlyText(wanted)};
    // Wanting 8 under a ceiling of 4 asks for 4.
    const int asked = ceiling ? std::min(wanted, *ceiling) : wanted;
    return {uint32_t(asked), WorkersAskedText(asked, ceiling)};
}
