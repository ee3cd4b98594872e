// How the process keeps memory it has freed.
#pragma once

namespace tresolin {

// The program reads whole files into lists of a few hundred kilobytes, again on every opening of
// a dialog or a chart. By default the C library maps each such block afresh from the system and
// gives it back when freed, so every opening pays a page fault per 4 KB page. Kept on the heap
// (blocks up to 8 MB, up to 16 MB held back when freed), the memory of one opening serves the
// next. Called once, first thing in a program's main.
void KeepFreedMemoryForReuse();

}  // namespace tresolin
