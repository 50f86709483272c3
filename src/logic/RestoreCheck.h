#pragma once

class FbRestore;

// A restore counts as done only when the database it left is usable, as the server
// itself tells when asked: online, so that every account may connect; every index it
// set out to activate active; and no line of its output telling of a part of the
// backup left out. The server's word that the job ended is not enough: Firebird 3.0
// ends a restore whose unique index could not be rebuilt as a success, and leaves the
// database in maintenance. Raises Exception, in the user's terms, when it is not.
void CheckRestored(const FbRestore& restore);
