// The wait for a key press that ends a run and follows a file that cannot be opened: the
// prompt that the command processor's "pause" shows on a Chinese Windows, and one key.
#pragma once

// Whether the program waits for keys at all. A run that no one watches, started by a
// scheduler, skips every wait: the key wait of a hidden console would never end.
enum class KeyWait { kWait, kSkip };

// Prints the prompt, waits for one key (or one byte of piped input) and ends the line.
// Standard input at its end, closed or unreadable does not block: the run goes on at once.
// With KeyWait::kSkip it does nothing, and prints no prompt.
void pauseForKey(KeyWait keyWait = KeyWait::kWait);

// Waits for one key press on a console or terminal, else reads one byte of standard input;
// its end, or a read error, ends the wait at once. Nothing is echoed.
void waitForKey();
