#pragma once
// What a window too small for the screen shows instead: the notice, in rows
// that fit its width, broken between words and never inside one.

#include <string>
#include <vector>

namespace giro {

// The notice's rows for a window of `cols` columns and `rows` rows: the whole
// notice where it fits in two rows at most, else a short form ("Servono
// 80x24", wrapped where needed, or "80x24"); none where not even that fits.
// Rows of one text are made as even as the width allows.
std::vector<std::string> smallWindowNotice(int cols, int rows);

}  // namespace giro
