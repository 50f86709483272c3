#pragma once

// Qt reads the character type from the environment when it starts and, when that is
// not UTF-8 (LC_ALL=C, no LANG: a cron job, a container, a minimal server), switches
// to a UTF-8 one with a warning on standard error. This makes the same switch before
// Qt starts, in the environment Qt reads, so that it has nothing to warn about; every
// other category keeps what the environment gave it. Call first thing in main.
void UseUtf8CharacterType();
