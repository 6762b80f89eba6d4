// Generated page files as the download stores them (GBK, CR LF line ends) and the code list
// that names them, in a folder that goes when the benchmark ends: a run over pages that are
// already stored, without a host.
#pragma once

#include <cstddef>

#include "driver/settings.h"
#include "support/program_run.h"

struct StoredPages {
  StoredPages(int pageFiles, size_t notesPerPage);

  TemporaryFolder folder;
  Settings settings;  // the code list and the page files, no host
  size_t items = 0;  // note items in all the pages
  size_t bytes = 0;  // of all the page files
};
