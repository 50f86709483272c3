#pragma once

class Run;

// The procedures, each the whole of its work on a run once the Start command's checks
// have passed and its banner is in the log (ProcedureTable.cpp names them for each
// procedure). A new procedure is a function here and a row in that table.
void GerarBackup(Run& run);
void GerearRestore(Run& run);
void Reindexa(Run& run);
// Restores the backup named in the path field into a scratch database and opens it.
void Verifica(Run& run);
// Brings a copy of the database's backup back from the run's copy destination, checked
// against its checksum, and restores it over the database as GerearRestore does.
void Recupera(Run& run);
// Rescues the backup named in the path field into a new database beside it (Rescue.h),
// which it names; the backup and the working database stay as they were.
void Resgata(Run& run);
// Has the server validate the database online, while its users work; the outcome is
// recorded with the database, and errors found make the procedure fail.
void Valida(Run& run);
