/*
 * SQLite gets the path's bytes unchanged, with no conversion here.
 */
#include "store/sqlite_database.h"

std::string sqliteFileName(const std::string& gbkPath) { return gbkPath; }
