#include <string>

#include "console/keyboard.h"
#include "consultation/consultation.h"

namespace giro {

int waitDigitKey(Console& con, char highest) {
  const std::string last(1, highest);
  std::string key;
  do key = waitKey(con);
  while (key < "1" || key > last);  // byte-wise: only the single digits pass
  return key[0] - '0';
}

}  // namespace giro
