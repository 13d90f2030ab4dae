/*
 * A full type-ahead loses the newest key, not the queued ones.
 */
#include "console/console.h"

namespace giro {

void typeKey(Console& con, std::string key) {
  if (con.typeAhead.size() < kTypeAheadCapacity) con.typeAhead.push_back(std::move(key));
}

}  // namespace giro
