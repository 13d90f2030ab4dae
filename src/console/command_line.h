#pragma once
// The command line every host's program answers before it takes the screen.

#include <string>
#include <string_view>

namespace giro {

enum class Asked { Play, Help, Version };

// The first --help or --version decides; every other argument is ignored,
// as the program always did.
Asked askedFor(int argc, const char* const* argv);

// What --version prints: the name and version, then the copyright and the
// licence.
std::string versionText(std::string_view version);

}  // namespace giro
