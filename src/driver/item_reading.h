// What this program's decoding rules make of one note item, in the form the history keeps:
// the batch run reads each item of a page so, and the re-read every stored item.
#pragma once

#include <string>

#include "store/history_reread.h"

// decodeGEXX's result for the item: "accepted" with its record, or the step that rejected it
// with the line the console prints for it (the record then holds what the steps before wrote,
// the note's date among it where its header has one).
ItemReading readItem(const std::string& item);
