/*
 * SQLite takes file names in UTF-8, so the path is converted from GBK.
 */
#include "store/sqlite_database.h"
#include "text/gbk_conversion.h"

std::string sqliteFileName(const std::string& gbkPath) {
  return gbkToUtf8(gbkPath, CutCharacter::kReplace);
}
