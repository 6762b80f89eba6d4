// The wait for a key press that ends a run and follows a file that cannot be opened.
// On Windows it is the command processor's "pause"; elsewhere the same prompt and wait.
#pragma once

// Prints the prompt, waits for one key (or one byte of piped input) and ends the line.
// Standard input at its end, closed or unreadable does not block: the run goes on at once.
void pauseForKey();
