// epsharvest --reread: the history database read again with this program's rules, without a
// download, a page or any file but the database. Its lines go to standard error, for the
// person at the console: one for each tenth of the work and one at the end.
#pragma once

#include "driver/settings.h"

// The exit status: 0 when the history was read again (or had nothing to read), 2 when no
// database is set, 1 when it could not be read again (a newer program's rules in it, a file
// that is no history, a database that another program holds); the database then stays as it
// was.
int runReread(const Settings& settings);
