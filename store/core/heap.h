// How the process keeps memory it has freed.
#pragma once

namespace tresolin {

// The program reads whole files into lists of a few hundred kilobytes, again on every opening of
// a dialog or a chart. By default the C library maps such blocks afresh from the system, with a
// page fault per 4 KB page, until a larger block has been freed; how fast an opening is would
// depend on what ran before it. Kept on the heap (blocks up to 8 MB, up to 16 MB held back when
// freed), the memory of one opening serves the next. Called once, first thing in a program's main.
void KeepFreedMemoryForReuse();

}  // namespace tresolin
